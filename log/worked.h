#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "country/ctyfile.h"
#include "log/qso.h"
#include "spots/modes.h"

namespace korvane {

// What one log holds for the marks: per entity (DXCC number) the bands and
// mode groups worked, the band and group pairs worked and confirmed; per
// call the band and group pairs worked.
class WorkedTable {
public:
    // One bit per band label and mode group: bit band * 3 + group.
    static std::uint64_t pairBit(std::size_t band, ModeGroup group)
    {
        return std::uint64_t{1} << (band * 3 + static_cast<std::size_t>(group));
    }

    struct EntityWork {
        std::uint32_t bands = 0;  // one bit per band label, any mode
        std::uint8_t groups = 0;  // one bit per mode group, any band
        std::uint64_t pairs = 0;  // band and group pairs worked
        std::uint64_t confirmed = 0;
    };

    // Adds a QSO of the entity numbered entity (0: none known): the entity
    // counts as worked whatever band and mode it has.
    void add(const Qso& qso, std::uint16_t entity);

    // nullptr for an entity never worked.
    const EntityWork* entity(std::uint16_t dxcc) const;
    // The band and group pairs the call was worked in; 0 when never.
    std::uint64_t callPairs(std::string_view upperCall) const;

    std::size_t qsos() const { return qsos_; }
    std::size_t entities() const { return entities_.size(); }

private:
    std::unordered_map<std::uint16_t, EntityWork> entities_;
    std::unordered_map<std::string, std::uint64_t, TextHash, std::equal_to<>> calls_;
    std::size_t qsos_ = 0;
};

// The mark of a spot, the first that applies: the entity never worked, never
// on this band, never in this mode group; the call worked on this band in
// this group. UNCONFIRMED goes with it (or stands alone) when the entity was
// worked on this band in this group but no such QSO is confirmed.
enum class LogMark : std::uint8_t { None, New, NewBand, NewMode, Worked };

struct SpotMark {
    LogMark mark = LogMark::None;
    bool unconfirmed = false;
    bool operator==(const SpotMark&) const = default;
    // "NEW", "NEW BAND", "NEW MODE", "WORKED", "WORKED UNCONFIRMED",
    // "UNCONFIRMED"; empty for none.
    std::string text() const;
};

// The mark of a spot of call (upper-cased) of the entity numbered dxcc
// (none: not known, and then only WORKED can apply) on the band label band
// (none: the spot lies in no band) in group, over the tables of all logs.
SpotMark markOf(std::span<const WorkedTable* const> tables, std::string_view upperCall,
                std::optional<std::uint16_t> dxcc, std::optional<std::size_t> band, ModeGroup group);

}  // namespace korvane
