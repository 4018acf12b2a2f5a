#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "log/adif.h"
#include "spots/modes.h"

namespace korvane {

// What a log record says for the marks: the call, the band as the program
// labels bands, the mode group, the entity and whether it is confirmed.
struct Qso {
    std::string call;                   // trimmed, upper-cased
    std::optional<std::size_t> band;    // an index into kBandLabels; none: no band, or one without a label
    std::optional<ModeGroup> group;     // none: no mode written
    std::optional<std::uint16_t> dxcc;  // the DXCC field; 0: no entity (/MM); none: not written
    bool confirmed = false;             // QSL_RCVD or LOTW_QSL_RCVD is Y
};

// A call longer than this is no call; such a record is no QSO.
inline constexpr std::size_t kMaxQsoCallLength = 40;

// The band label (an index into kBandLabels) of an ADIF BAND ("20m", "2190m",
// "70cm", any letter case): the bands above 70 cm are all UHF; 630m, 560m,
// 8m, 5m and 1.25m have no label. nullopt also for a text that is no band.
std::optional<std::size_t> adifBandLabel(std::string_view band);
// The band label of an ADIF FREQ (MHz, "14.025"), by the program's band table.
std::optional<std::size_t> frequencyBandLabel(std::string_view mhz);

// The QSO of a record; nullopt for a record without a call. The band is the
// BAND's, else the FREQ's; the group is MODE with SUBMODE.
std::optional<Qso> qsoOf(const AdifRecord& record);

}  // namespace korvane
