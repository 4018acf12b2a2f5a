#include "country/tooltip.h"

#include <cmath>
#include <cstdio>

#include "country/locator.h"

namespace korvane {

namespace {

// A call holds a letter and a digit; words of a spot line that do not
// ("DX", "de", "14025.0", "CW") get no tooltip.
bool looksLikeCall(std::string_view w)
{
    bool letter = false, digit = false;
    for (char c : w) {
        letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        digit = digit || (c >= '0' && c <= '9');
    }
    return w.size() >= 3 && letter && digit;
}

std::string twoDigits(long n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

// "UTC+1", "UTC-3:30", "UTC".
std::string offsetText(double hours)
{
    const long minutes = std::lround(hours * 60);
    if (minutes == 0)
        return "UTC";
    const long a = minutes < 0 ? -minutes : minutes;
    std::string s = std::string("UTC") + (minutes < 0 ? "-" : "+") + std::to_string(a / 60);
    if (a % 60)
        s += ":" + twoDigits(a % 60);
    return s;
}

}  // namespace

std::string countryToolTip(const CountryLookup& lookup, std::string_view word, std::string_view myloc,
                           std::int64_t utcSeconds)
{
    // The word as the pane cut it may keep a ':' of "DX de CALL:".
    while (!word.empty() && (word.back() == ':' || word.back() == ','))
        word.remove_suffix(1);
    if (!looksLikeCall(word))
        return {};
    const auto place = lookup.find(word);
    if (!place)
        return {};
    const Entity& e = lookup.entity(*place);
    std::string text =
        e.name + " (" + (e.waeOnly ? "*" : "") + e.prefix + "), " + std::string(continentName(place->continent));
    text += "\nCQ zone " + std::to_string(place->cq) + ", ITU zone " + std::to_string(place->itu);
    if (const auto home = locatorCentre(myloc)) {
        const Path p = pathBetween(*home, {place->latitude, place->longitude});
        text += "\nBearing " + std::to_string(p.bearing) + "\xC2\xB0, " + std::to_string(p.km) + " km";
    }
    const long minutes = std::lround(place->utcOffset * 60);
    std::int64_t local = (utcSeconds / 60 + minutes) % (24 * 60);
    if (local < 0)
        local += 24 * 60;
    text += "\nLocal time " + twoDigits(static_cast<long>(local / 60)) + ":" +
            twoDigits(static_cast<long>(local % 60)) + " (" + offsetText(place->utcOffset) + ")";
    return text;
}

}  // namespace korvane
