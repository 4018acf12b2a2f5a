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
// The bearing and distance go to the entity's position, or to the station's
// own locator where line (the screen line the word is on) gives one.
std::string countryToolTip(const CountryLookup& lookup, std::string_view word, std::string_view myloc,
                           std::int64_t utcSeconds, std::string_view line = {});

// The locator a spot line gives for one of its calls. VHF and up spots carry
// both stations' locators in the comment as "JO31<ES>JN58": the spotter's,
// the mode of propagation, the spotted station's. Empty when the line is no
// "DX de" spot, call is neither its spotter nor its spotted call, or the
// comment holds no such pair.
std::string_view spotLocatorOf(std::string_view line, std::string_view call);

}  // namespace korvane
