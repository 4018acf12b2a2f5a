/*
 * Resolves a call to its place in the country table. find() answers from the kept results or asks
 * resolve(), which normalises the text, tries an exact call, takes the '/' parts apart and falls
 * back on the longest prefix. find() is const but writes kept_, so threads sharing one object must
 * lock around it.
 */
#include "country/lookup.h"

#include <array>
#include <vector>

namespace korvane {

namespace {

constexpr std::array<std::string_view, 8> kDroppedSuffixes = {"P", "M", "QRP", "A", "B", "R", "LH", "LGT"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isDropped(std::string_view part)
{
    for (std::string_view s : kDroppedSuffixes)
        if (part == s)
            return true;
    return false;
}

// K1ABC with area 4 is K4ABC: the digits that end the call's prefix (the call
// up to its last digit) become the area's. A call without a digit gets it
// appended.
std::string movedToArea(std::string_view call, char area)
{
    std::size_t last = call.find_last_of("0123456789");
    // The whole run of digits is replaced, not just the last one: DL75ABC with area 4 becomes
    // DL4ABC.
    if (last == std::string_view::npos)
        return std::string(call) + area;
    std::size_t first = last;
    while (first > 0 && isDigit(call[first - 1]))
        --first;
    std::string moved(call.substr(0, first));
    moved += area;
    moved.append(call.substr(last + 1));
    return moved;
}

std::optional<Place> longestPrefix(const CountryTable& t, std::string_view text)
{
    // Goes from long to short so that the first hit is the most specific. With a longest prefix of
    // 4, DL1ABC is tried as DL1A, DL1, DL and D.
    for (std::size_t n = std::min(text.size(), t.longestPrefix); n > 0; --n)
        if (auto hit = t.prefixes.find(text.substr(0, n)); hit != t.prefixes.end())
            return hit->second;
    return std::nullopt;
}

std::optional<Place> exactCall(const CountryTable& t, std::string_view text)
{
    if (auto hit = t.exactCalls.find(text); hit != t.exactCalls.end())
        return hit->second;
    return std::nullopt;
}

}  // namespace

std::optional<Place> CountryLookup::find(std::string_view call) const
{
    if (!table_ || call.size() > kMaxCallLength)
        return std::nullopt;
    // The key is the text as given, before upper-casing, so "dl1abc" and "DL1ABC" are kept apart.
    // Misses are kept too.
    if (auto hit = kept_.find(call); hit != kept_.end())
        return hit->second;
    if (kept_.size() >= kMaxKept)
        kept_.clear();
    const std::optional<Place> found = resolve(call);
    kept_.emplace(std::string(call), found);
    return found;
}

std::optional<Place> CountryLookup::resolve(std::string_view raw) const
{
    const CountryTable& t = *table_;
    std::string call;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        call += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // A skimmer's suffix: "-#", "-1", "-12".
    if (const std::size_t dash = call.rfind('-'); dash != std::string::npos) {
        const std::string_view tail = std::string_view(call).substr(dash + 1);
        bool skimmer = tail == "#" || (!tail.empty() && tail.size() <= 2);
        for (char c : tail)
            skimmer = skimmer && (tail == "#" || isDigit(c));
        // A tail that is not cut, as in "DL1ABC-123", leaves the '-' in the call, and the
        // character check below then refuses it.
        if (skimmer)
            call.resize(dash);
    }
    for (char c : call)
        if (!((c >= 'A' && c <= 'Z') || isDigit(c) || c == '/'))
            return std::nullopt;
    if (call.empty())
        return std::nullopt;
    // Comes before the '/' rules, so an exact entry that includes a suffix beats them, even for
    // /MM.
    if (auto exact = exactCall(t, call))
        return exact;

    // The parts are views into call, which must not change from here on.
    std::vector<std::string_view> parts;
    std::string_view rest = call;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty())
            continue;
        if (part == "MM" || part == "AM")
            return std::nullopt;
        // The first part is the call or a prefix, never a suffix.
        if (!parts.empty() && isDropped(part))
            continue;
        parts.push_back(part);
    }
    if (parts.empty())
        return std::nullopt;

    // CALL/digit: the call moves to that call area.
    std::string moved;
    // Suffixes are already gone, so K1ABC/4/P also arrives here as two parts and becomes K4ABC.
    // moved is declared outside this block because parts then points into it.
    if (parts.size() == 2 && parts[1].size() == 1 && isDigit(parts[1][0])) {
        moved = movedToArea(parts[0], parts[1][0]);
        parts = {moved};
    }
    if (parts.size() == 1) {
        // This second try finds DL1ABC for DL1ABC/P, and a moved call under its new area.
        if (auto exact = exactCall(t, parts[0]))
            return exact;
        return longestPrefix(t, parts[0]);
    }
    // The shorter part is the prefix; of two as long, the first.
    std::string_view prefix = parts[0];
    for (std::string_view p : parts)
        if (p.size() < prefix.size())
            prefix = p;
    // Exact calls are not tried here, since the prefix part and not the call decides the place.
    return longestPrefix(t, prefix);
}

}  // namespace korvane
