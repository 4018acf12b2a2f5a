#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The reader of ADIF, the exchange format logging programs write: an
// optional header up to <EOH>, then records of fields <NAME:LENGTH>data or
// <NAME:LENGTH:TYPE>data, each record ended by <EOR>. Names and the two marks
// in any letter case; text outside the fields is ignored.
namespace korvane {

// Bounds of what a file can make the reader do: a field announced longer
// than this ends the reading (what was read before it stays), and a file
// larger than kMaxAdifFileBytes is not read at all.
inline constexpr std::size_t kMaxAdifFieldBytes = 1024 * 1024;
inline constexpr std::uintmax_t kMaxAdifFileBytes = 1024ull * 1024 * 1024;
// A tag longer than this ("<" to ">") is taken for text.
inline constexpr std::size_t kMaxAdifTagBytes = 256;

struct AdifField {
    std::string_view name;  // as written
    std::string_view value;
};

// One record: its fields in file order. The views point into the bytes read
// and live as long as the call that hands the record on.
class AdifRecord {
public:
    // The value of the first field of that name, any letter case; empty when
    // there is none. upperName is written in capitals.
    std::string_view field(std::string_view upperName) const;
    const std::vector<AdifField>& fields() const { return fields_; }

private:
    friend class AdifReader;
    std::vector<AdifField> fields_;
};

// What a read came to: the records handed on, and why the reading stopped
// early, if it did ("line N: …").
struct AdifReadResult {
    std::size_t records = 0;
    std::optional<std::string> problem;
};

// Reads bytes as ADIF, handing each record with at least one field to
// onRecord, in file order. A LENGTH counts bytes; where the bytes it counts
// end inside a UTF-8 character, the writer counted characters, and that many
// characters are taken. A record the file ends without <EOR> counts too.
AdifReadResult readAdif(std::string_view bytes, const std::function<void(const AdifRecord&)>& onRecord);

}  // namespace korvane
