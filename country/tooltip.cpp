#include "country/tooltip.h"

#include <cmath>
#include <cstdio>

#include "base/text.h"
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

bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The length (4 or 6) of a locator that starts text and ends at a word's
// end, or 0.
std::size_t locatorAtStart(std::string_view text)
{
    for (std::size_t n : {6u, 4u})
        if (text.size() >= n && (text.size() == n || !isAlnum(text[n])) && locatorCentre(text.substr(0, n)))
            return n;
    return 0;
}

// The length (4 or 6) of a locator that ends text and starts at a word's
// start, or 0.
std::size_t locatorAtEnd(std::string_view text)
{
    for (std::size_t n : {6u, 4u})
        if (text.size() >= n && (text.size() == n || !isAlnum(text[text.size() - n - 1])) &&
            locatorCentre(text.substr(text.size() - n)))
            return n;
    return 0;
}

// The first word of text; without one, the empty view at text's end, so
// that what follows a word is always measured from within text.
std::string_view firstWord(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return text.substr(text.size());
    text.remove_prefix(from);
    return text.substr(0, text.find(' '));
}

bool sameCall(std::string_view a, std::string_view b) { return !a.empty() && upperCased(a) == upperCased(b); }

}  // namespace

std::string_view spotLocatorOf(std::string_view line, std::string_view call)
{
    constexpr std::string_view kSpot = "DX de ";
    if (!line.starts_with(kSpot))
        return {};
    const std::size_t colon = line.find(':', kSpot.size());
    if (colon == std::string_view::npos)
        return {};
    const std::string_view spotter = line.substr(kSpot.size(), colon - kSpot.size());
    std::string_view rest = line.substr(colon + 1);
    const std::string_view frequency = firstWord(rest);
    rest.remove_prefix(static_cast<std::size_t>(frequency.data() + frequency.size() - rest.data()));
    const std::string_view dx = firstWord(rest);
    if (dx.empty())
        return {};
    const std::string_view comment = rest.substr(static_cast<std::size_t>(dx.data() + dx.size() - rest.data()));
    const bool isSpotter = sameCall(call, spotter);
    if (!isSpotter && !sameCall(call, dx))
        return {};
    // "LOC<MODE>LOC": a short mode word between the two angle brackets.
    for (std::size_t open = comment.find('<'); open != std::string_view::npos; open = comment.find('<', open + 1)) {
        const std::size_t close = comment.find('>', open + 1);
        if (close == std::string_view::npos || close - open > 8)
            continue;
        const std::string_view before = comment.substr(0, open);
        const std::string_view after = comment.substr(close + 1);
        const std::size_t own = locatorAtEnd(before);
        const std::size_t other = locatorAtStart(after);
        if (own && other)
            return isSpotter ? before.substr(before.size() - own) : after.substr(0, other);
    }
    return {};
}

std::string countryToolTip(const CountryLookup& lookup, std::string_view word, std::string_view myloc,
                           std::int64_t utcSeconds, std::string_view line)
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
        const std::string_view own = spotLocatorOf(line, word);
        const auto there = locatorCentre(own);
        const Path p = pathBetween(*home, there ? *there : LatLon{place->latitude, place->longitude});
        text += "\nBearing " + std::to_string(p.bearing) + "\xC2\xB0, " + std::to_string(p.km) + " km";
        if (there)
            text += " (" + std::string(own) + ")";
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
