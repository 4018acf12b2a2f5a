/*
 * Turns the bytes of a country file into a CountryTable and a list of problems. readCountryFile()
 * walks the lines with two states: outside an alias list a line goes to readEntity(), inside one
 * it is split at ',' and ';' and the tokens go to readAlias(). Both return the reason for a
 * failure, or nothing on success, and lean on the field parsers above them for trimming and
 * ranges. Failures are gathered in Problems and reading goes on with the next token or line.
 */
#include "country/ctyfile.h"

#include <array>
#include <charconv>
#include <optional>

#include "base/text.h"

namespace korvane {

namespace {

// The order must match the enumerators of Continent: continent() casts an index of this array to
// the enum, and continentName() uses the enum as an index.
constexpr std::array<std::string_view, 7> kContinentNames = {"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

// '\r' counts as blank, so lines ending in CR LF are read like those ending in LF alone.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view stripped(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

template <typename T> std::optional<T> number(std::string_view s)
{
    s = stripped(s);
    // std::from_chars does not accept a leading '+', so it is taken off here.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: as an int, "14" is read, while "14x" and "14.5" are refused.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint8_t> zone(std::string_view s, int highest)
{
    const auto n = number<int>(s);
    if (!n || *n < 1 || *n > highest)
        return std::nullopt;
    return static_cast<std::uint8_t>(*n);
}

std::optional<float> degrees(std::string_view s, double limit)
{
    const auto d = number<double>(s);
    // Written as a negated range test so that NaN, which std::from_chars can read from "nan",
    // fails it; comparing with < and > would let it through.
    if (!d || !(*d >= -limit && *d <= limit))
        return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<Continent> continent(std::string_view s)
{
    s = stripped(s);
    for (std::size_t i = 0; i < kContinentNames.size(); ++i)
        if (s == kContinentNames[i])
            return static_cast<Continent>(i);
    return std::nullopt;
}

// Collects the problems: the first kMaxProblems in words, the rest counted.
class Problems {
public:
    void add(std::size_t line, std::string text)
    {
        if (++count_ <= kMaxProblems)
            list_.push_back("line " + std::to_string(line) + ": " + std::move(text));
    }
    void addGeneral(std::string text)
    {
        if (++count_ <= kMaxProblems)
            list_.push_back(std::move(text));
    }
    std::vector<std::string> take()
    {
        // With 13 problems added, the list holds the first 10 and then "and 3 more problems". The
        // list is moved out, so this is the last call to make on the object.
        if (count_ > kMaxProblems)
            list_.push_back("and " + std::to_string(count_ - kMaxProblems) + " more problems");
        return std::move(list_);
    }

private:
    std::size_t count_ = 0;
    std::vector<std::string> list_;
};

// The start of a text shown in a problem: printable ASCII, at most 24 bytes.
std::string shown(std::string_view s)
{
    std::string out;
    for (char c : cut(s, 24))
        out += (c >= ' ' && c < 127) ? c : '?';
    if (s.size() > 24)
        out += "...";
    return "\"" + out + "\"";
}

// An entity line: eight fields, each ended by ':'. Why not, or nothing.
std::optional<std::string> readEntity(std::string_view line, Entity& e)
{
    // The views point into the caller's line; only the name and the prefix are copied out at the
    // end.
    std::array<std::string_view, 8> f;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const std::size_t colon = line.find(':');
        // The index equals the number of fields already ended, so a line with three colons is
        // reported as having 3.
        if (colon == std::string_view::npos)
            return "an entity line needs eight fields each ended by ':', this one has " + std::to_string(i);
        f[i] = stripped(line.substr(0, colon));
        line.remove_prefix(colon + 1);
    }
    if (!stripped(line).empty())
        return "text after the eighth field of an entity line";
    const auto cq = zone(f[1], 40);
    const auto itu = zone(f[2], 90);
    const auto cont = continent(f[3]);
    const auto lat = degrees(f[4], 90);
    const auto lon = degrees(f[5], 180);
    const auto offset = degrees(f[6], 14);
    if (!cq)
        return "CQ zone " + shown(f[1]) + " is not 1 to 40";
    if (!itu)
        return "ITU zone " + shown(f[2]) + " is not 1 to 90";
    if (!cont)
        return "continent " + shown(f[3]) + " is none of AF AN AS EU NA OC SA";
    if (!lat || !lon)
        return "position " + shown(f[4]) + " " + shown(f[5]) + " is not a latitude and longitude";
    if (!offset)
        return "UTC offset " + shown(f[6]) + " is not -14 to 14 hours";
    std::string_view prefix = f[7];
    e.waeOnly = !prefix.empty() && prefix.front() == '*';
    if (e.waeOnly)
        prefix.remove_prefix(1);
    if (prefix.empty() || prefix.size() > kMaxAliasLength)
        return "primary prefix " + shown(f[7]) + " is empty or too long";
    for (char c : prefix)
        if (static_cast<unsigned char>(c) > 126 || static_cast<unsigned char>(c) <= ' ')
            return "primary prefix " + shown(f[7]) + " holds a character other than letters, digits and '/'";
    e.name = wireToUtf8(cut(f[0], kMaxNameLength));
    e.prefix = std::string(prefix);
    // The entity index 0 is a placeholder that readCountryFile() fills in. Longitude and offset
    // change sign because the file counts west as positive: a field of -10.00 becomes 10 degrees
    // east, and an offset of -1.0 becomes one hour east of UTC.
    e.place = {0, *cq, *itu, *cont, *lat, -*lon, -*offset};
    return std::nullopt;
}

// One alias: "=CALL" or "PREFIX" and its overrides "(cq)", "[itu]",
// "<lat/lon>", "{continent}", "~offset~". Why not, or nothing.
std::optional<std::string> readAlias(std::string_view token, std::string& name, bool& exact, Place& place)
{
    // On entry place holds the entity's own values, and each override replaces just its field.
    // After a failure name and place may be half changed, so the caller must drop them.
    exact = !token.empty() && token.front() == '=';
    if (exact)
        token.remove_prefix(1);
    std::size_t end = 0;
    // The name runs up to the first opening bracket or '~'. In "=K1ABC(5)[8]" that leaves K1ABC as
    // the name, and "(5)[8]" for the loop below.
    while (end < token.size() && std::string_view("([<{~").find(token[end]) == std::string_view::npos)
        ++end;
    if (end == 0 || end > kMaxAliasLength)
        return "alias " + shown(token) + " is empty or longer than " + std::to_string(kMaxAliasLength);
    name.clear();
    for (char c : token.substr(0, end)) {
        // Upper case matters because the look-up upper-cases a call before it compares.
        const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/'))
            return "alias " + shown(token) + " holds a character other than letters, digits and '/'";
        name += u;
    }
    std::string_view rest = token.substr(end);
    while (!rest.empty()) {
        const char open = rest.front();
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '<' ? '>' : open == '{' ? '}' : '~';
        // The search starts after the opening character because '~' both opens and closes an
        // offset; from 0 it would find itself.
        const std::size_t stop = rest.find(close, 1);
        if (stop == std::string_view::npos)
            return "alias " + shown(token) + " has an override without its closing '" + std::string(1, close) + "'";
        const std::string_view value = rest.substr(1, stop - 1);
        rest.remove_prefix(stop + 1);
        bool ok = true;
        if (open == '(') {
            const auto z = zone(value, 40);
            ok = z.has_value();
            // A bad value leaves the field as it was; ok then makes the whole alias fail below.
            place.cq = z.value_or(place.cq);
        } else if (open == '[') {
            const auto z = zone(value, 90);
            ok = z.has_value();
            place.itu = z.value_or(place.itu);
        } else if (open == '{') {
            const auto c = continent(value);
            ok = c.has_value();
            place.continent = c.value_or(place.continent);
        } else if (open == '~') {
            const auto o = degrees(value, 14);
            ok = o.has_value();
            // The sign is turned as in readEntity(), so overrides and entity values can be
            // compared directly.
            place.utcOffset = o ? -*o : place.utcOffset;
        } else {
            // Both halves must be in range before either is stored. "<50.0/-10.0>" gives latitude
            // 50 and longitude 10 east; without a '/' there is no longitude and the override is
            // bad.
            const std::size_t slash = value.find('/');
            const auto lat = degrees(value.substr(0, slash), 90);
            const auto lon = slash == std::string_view::npos ? std::nullopt : degrees(value.substr(slash + 1), 180);
            ok = lat && lon;
            if (ok) {
                place.latitude = *lat;
                place.longitude = -*lon;
            }
        }
        if (!ok)
            return "alias " + shown(token) + " has a bad override " + shown(value);
    }
    return std::nullopt;
}

}  // namespace

std::string_view continentName(Continent c) { return kContinentNames[static_cast<std::size_t>(c)]; }

CountryReadResult readCountryFile(std::string_view bytes)
{
    CountryReadResult r;
    CountryTable& t = r.table;
    Problems problems;
    // Between an entity line and the ';' that ends its aliases; when the
    // entity line was bad, its aliases are skipped.
    bool inAliases = false;
    // Says whether the aliases being passed belong to an entity in the table. It must be true only
    // while t.entities.back() is that entity, since aliases take their place from it.
    bool keeping = false;
    std::size_t entityLine = 0;
    std::size_t aliasCount = 0;
    bool full = false;
    std::string name;

    std::size_t lineNumber = 0;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(from, end - from);
        // On a last line without a newline this goes one past the size, which ends the loop.
        from = end + 1;
        ++lineNumber;
        if (stripped(line).empty())
            continue;
        // An entity line starts at the margin; alias lines are indented. An
        // entity line where aliases were expected means a missing ';'.
        const bool atMargin = !isBlank(line.front());
        // The ':' is needed as well as the margin, so an alias line that is not indented is still
        // read as aliases. When keeping is false nothing is said, as the entity was already
        // reported or lies beyond a limit.
        if (inAliases && atMargin && line.find(':') != std::string_view::npos) {
            if (keeping)
                problems.add(entityLine, "the aliases of this entity do not end with ';'");
            inAliases = false;
        }
        if (!inAliases) {
            // Set before the line is checked, so that after a bad entity line, or one beyond the
            // limit, the following lines are passed over as its aliases up to the ';'.
            inAliases = true;
            entityLine = lineNumber;
            keeping = false;
            if (t.entities.size() >= kMaxEntities) {
                // full is shared with the alias limit: whichever limit is met first is reported,
                // and neither is reported again.
                if (!full)
                    problems.add(lineNumber,
                                 "more than " + std::to_string(kMaxEntities) + " entities; the rest is left out");
                full = true;
                continue;
            }
            Entity e;
            if (auto why = readEntity(line, e)) {
                problems.add(lineNumber, *why);
                continue;
            }
            // The index must be taken before push_back, while the size is still the position the
            // entity will get.
            e.place.entity = static_cast<std::uint32_t>(t.entities.size());
            t.entities.push_back(std::move(e));
            keeping = true;
            continue;
        }
        std::string_view rest = line;
        while (!rest.empty() && inAliases) {
            std::size_t stop = rest.find_first_of(",;");
            const bool last = stop != std::string_view::npos && rest[stop] == ';';
            const std::string_view token = stripped(rest.substr(0, stop));
            rest = stop == std::string_view::npos ? std::string_view() : rest.substr(stop + 1);
            if (last)
                inAliases = false;
            // Empty tokens are normal: a line ending in ',' leaves nothing behind it. Tokens of a
            // dropped entity are still split, because the ';' has to be found.
            if (token.empty() || !keeping)
                continue;
            if (aliasCount >= kMaxAliases) {
                if (!full)
                    problems.add(lineNumber,
                                 "more than " + std::to_string(kMaxAliases) + " aliases; the rest is left out");
                full = true;
                // Stops the rest of this entity's aliases. Later entities are still added, but
                // their first alias meets the limit again and none is stored.
                keeping = false;
                continue;
            }
            // Starts from a copy of the entity's place, so an alias without overrides takes all
            // its values from the entity.
            Place place = t.entities.back().place;
            bool exact = false;
            if (auto why = readAlias(token, name, exact, place)) {
                problems.add(lineNumber, *why);
                continue;
            }
            // Counts accepted aliases, including one that replaces an earlier entry of the same
            // name; the last one in the file wins.
            ++aliasCount;
            if (exact) {
                t.exactCalls.insert_or_assign(name, place);
            } else {
                // The look-up starts at this length, so it must not be less than the length of any
                // key in prefixes.
                t.longestPrefix = std::max(t.longestPrefix, name.size());
                t.prefixes.insert_or_assign(name, place);
            }
        }
        // Only text after a ';' is left over here. It is not read, even if it holds another
        // entity; the next line is taken as the entity line.
        if (!rest.empty() && !stripped(rest).empty())
            problems.add(lineNumber, "text after the ';' that ends the aliases");
    }
    if (inAliases && keeping)
        problems.add(entityLine, "the aliases of this entity do not end with ';' before the end of the file");
    // The result is still returned with an empty table, which callers must tell apart from a file
    // that could not be read.
    if (t.entities.empty())
        problems.addGeneral("no entity in the file");
    r.problems = problems.take();
    return r;
}

}  // namespace korvane
