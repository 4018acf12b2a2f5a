#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane {

// The seven continents of the country file, in its spelling.
enum class Continent : std::uint8_t { AF, AN, AS, EU, NA, OC, SA };
std::string_view continentName(Continent c);

// Where an alias or an exact call puts a station: its entity (an index into
// CountryTable::entities) with the zones, continent, position and UTC
// offset, the entity's own or the alias's overrides. Positions are in degrees
// with north and east positive, the offset in hours east of UTC (the file
// writes both longitude and offset with west positive).
struct Place {
    std::uint32_t entity = 0;
    std::uint8_t cq = 0;   // 1..40
    std::uint8_t itu = 0;  // 1..90
    Continent continent = Continent::EU;
    float latitude = 0;
    float longitude = 0;
    float utcOffset = 0;
};

// One entity line: its name, its primary prefix as the file writes it (a
// name, not a call: "3D2/c", "VP8/s"; without the WAE mark) and its own place.
struct Entity {
    std::string name;
    std::string prefix;
    bool waeOnly = false;  // "*IT9": an entity of the WAE list only
    Place place;
    std::uint16_t dxcc = 0;  // its DXCC number from cty.csv; 0: not known
};

// Hashes std::string keys and finds them by std::string_view.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using PlaceMap = std::unordered_map<std::string, Place, TextHash, std::equal_to<>>;

// The country file in memory: the entities, the prefixes (aliases without
// '=') and the whole calls (aliases with '='), upper-cased.
struct CountryTable {
    std::vector<Entity> entities;
    PlaceMap prefixes;
    PlaceMap exactCalls;
    std::size_t longestPrefix = 0;
};

// Bounds of what a country file can make the reader hold. The Debian file
// has about 350 entities and 26,000 aliases, none over 20 characters.
inline constexpr std::size_t kMaxEntities = 2000;
inline constexpr std::size_t kMaxAliases = 200000;
inline constexpr std::size_t kMaxAliasLength = 32;
inline constexpr std::size_t kMaxNameLength = 64;
// Problems listed one by one; the rest are counted in one last line.
inline constexpr std::size_t kMaxProblems = 10;

// The table read from the file's bytes, and what was wrong with them ("line
// N: …"), at most kMaxProblems lines and one that counts the rest. A bad
// entity line drops its entity and its aliases, a bad alias only itself; the
// rest of the file is read.
struct CountryReadResult {
    CountryTable table;
    std::vector<std::string> problems;
};
CountryReadResult readCountryFile(std::string_view bytes);

}  // namespace korvane
