/*
 * Derives a spot's band label and mode group, turning its Hz into whole kHz in one helper that
 * both lookups share.
 */
#include "spots/spotevent.h"

#include <limits>

#include "base/text.h"
#include "spots/bands.h"

namespace korvane {

namespace {

std::int32_t kHzOfSpot(const SpotEvent& spot)
{
    const std::int64_t kHz = spot.hz / 1000;
    // Clamped before narrowing: a negative hz becomes 0, and a huge one stays at the largest int32
    // instead of wrapping.
    return kHz > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(kHz < 0 ? 0 : kHz);
}

}  // namespace

std::string_view bandLabelOf(const SpotEvent& spot)
{
    const BandRow* band = bandOf(kHzOfSpot(spot));
    return band ? band->label : std::string_view();
}

ModeGroup modeGroupOf(const SpotEvent& spot)
{
    // A mode field naming no known word falls through to the comment.
    if (auto w = modeWordOf(trimmedView(spot.mode)))
        return w->group;
    return spotModeGroup(spot.comment, kHzOfSpot(spot));
}

}  // namespace korvane
