#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "country/lookup.h"

namespace korvane {

// The tooltip of a word of a spot view that is a call of a known entity: the
// entity and its primary prefix, continent, CQ and ITU zone, the bearing and
// distance from the locator myloc (when it is one), and the local time there
// at utcSeconds. Empty for any other word (a frequency, "DX", a comment).
std::string countryToolTip(const CountryLookup& lookup, std::string_view word, std::string_view myloc,
                           std::int64_t utcSeconds);

}  // namespace korvane
