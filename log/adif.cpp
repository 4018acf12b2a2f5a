/*
 * Reads log text in one pass from front to back and hands each finished record to a callback. One
 * reader object serves one call: run looks for brackets, tag decides what a bracketed piece means
 * and returns where to go on, and emit passes on the gathered fields and empties them for the next
 * record. Field names and values are views into the caller's bytes, so nothing is copied on the
 * way.
 */
#include "log/adif.h"

#include <algorithm>

#include "base/utf8.h"

namespace korvane {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds only the first argument; a small letter in upperText would never match.
bool sameNoCase(std::string_view text, std::string_view upperText)
{
    return text.size() == upperText.size() &&
           std::equal(text.begin(), text.end(), upperText.begin(), [](char a, char b) { return upper(a) == b; });
}

// Tries only positions holding '<', so the needle must begin with one. Near the end substr comes
// out shorter and the size check rejects it.
std::size_t findNoCase(std::string_view text, std::string_view upperNeedle)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1))
        if (sameNoCase(text.substr(at, upperNeedle.size()), upperNeedle))
            return at;
    return std::string_view::npos;
}

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number a run of digits writes, held at max + 1 when it is larger.
std::size_t lengthOf(std::string_view digits, std::size_t max)
{
    std::size_t n = 0;
    for (char c : digits) {
        n = n * 10 + static_cast<std::size_t>(c - '0');
        // Stopping at the first excess keeps n from overflowing, however many digits follow: with
        // max 1048576, "99999999" ends at its seventh digit and gives 1048577.
        if (n > max)
            return max + 1;
    }
    return n;
}

std::size_t lineAt(std::string_view bytes, std::size_t at)
{
    return 1 +
           static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

std::string_view AdifRecord::field(std::string_view upperName) const
{
    for (const AdifField& f : fields_)
        if (sameNoCase(f.name, upperName))
            return f.value;
    return {};
}

class AdifReader {
public:
    AdifReader(std::string_view bytes, const std::function<void(const AdifRecord&)>& onRecord)
        : bytes_(bytes), onRecord_(onRecord)
    {
    }

    AdifReadResult run()
    {
        std::size_t pos = 0;
        // A header is the text up to <EOH> of a file that does not begin
        // with a field; without an <EOH> the whole file is records.
        if (!bytes_.empty() && bytes_.front() != '<')
            if (const std::size_t eoh = findNoCase(bytes_, "<EOH>"); eoh != std::string_view::npos)
                pos = eoh + 5;
        while (pos < bytes_.size()) {
            const std::size_t open = bytes_.find('<', pos);
            if (open == std::string_view::npos)
                break;
            // A tag holds no second '<' and ends within its bound; anything
            // else is text between fields.
            const std::size_t limit = std::min(bytes_.size(), open + 1 + kMaxAdifTagBytes);
            // The cut prefix bounds the search for each '<' and keeps indexes equal to those in
            // bytes_.
            const std::size_t close = bytes_.substr(0, limit).find_first_of("<>", open + 1);
            if (close == std::string_view::npos) {
                pos = open + 1;
                continue;
            }
            if (bytes_[close] == '<') {
                // The second '<' may open a real tag: in "a < b <CALL:4>" the first is dropped and
                // reading resumes at the second.
                pos = close;
                continue;
            }
            // The returned position is always past open, so the loop ends.
            pos = tag(open, close);
            // Leaves without emit, so the fields of the record being gathered are dropped.
            if (result_.problem)
                return result_;
        }
        emit();
        return result_;
    }

private:
    // The tag from open to close: a mark or a field, and where reading goes on.
    std::size_t tag(std::size_t open, std::size_t close)
    {
        const std::string_view inside = bytes_.substr(open + 1, close - open - 1);
        const std::size_t colon = inside.find(':');
        if (colon == std::string_view::npos) {
            if (sameNoCase(inside, "EOR"))
                emit();
            else if (sameNoCase(inside, "EOH"))
                record_.fields_.clear();  // header fields of a file that began with one
            return close + 1;
        }
        const std::string_view name = inside.substr(0, colon);
        std::string_view length = inside.substr(colon + 1);
        // Cuts off a type: "CALL:5:S" gives the name CALL and the length "5".
        length = length.substr(0, length.find(':'));
        if (name.empty() || !allDigits(length))
            return close + 1;
        const std::size_t n = lengthOf(length, kMaxAdifFieldBytes);
        if (n > kMaxAdifFieldBytes) {
            result_.problem = "line " + std::to_string(lineAt(bytes_, open)) + ": the field " + std::string(name) +
                              " is " + std::string(length) +
                              " bytes long, over the 1 MB a field may have; the rest of the file is not read";
            return bytes_.size();
        }
        const std::size_t start = close + 1;
        // At the end of the file the value is what is left; n is bounded by now, so the sum cannot
        // wrap.
        std::size_t end = std::min(bytes_.size(), start + n);
        // The byte count ends inside a character: the writer counted characters.
        if (end < bytes_.size() && isUtf8Continuation(static_cast<unsigned char>(bytes_[end]))) {
            // Counts again from the start, a lead byte with its continuation bytes as one
            // character. "José" announced as 4 would end after the first byte of the é; recounted,
            // it takes 5 bytes.
            end = start;
            for (std::size_t chars = 0; chars < n && end < bytes_.size(); ++chars) {
                ++end;
                while (end < bytes_.size() && isUtf8Continuation(static_cast<unsigned char>(bytes_[end])))
                    ++end;
            }
        }
        record_.fields_.push_back({name, bytes_.substr(start, end - start)});
        return end;
    }

    void emit()
    {
        // Repeated end marks, or one right after a header, make no record.
        if (record_.fields_.empty())
            return;
        ++result_.records;
        // The same record object is reused, so the callback must not keep a reference to it.
        onRecord_(record_);
        record_.fields_.clear();
    }

    std::string_view bytes_;
    const std::function<void(const AdifRecord&)>& onRecord_;
    AdifRecord record_;
    AdifReadResult result_;
};

AdifReadResult readAdif(std::string_view bytes, const std::function<void(const AdifRecord&)>& onRecord)
{
    return AdifReader(bytes, onRecord).run();
}

}  // namespace korvane
