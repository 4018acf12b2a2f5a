#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "country/ctyfile.h"

namespace korvane {

// The companion of the country file in comma-separated form, cty.csv: one
// line per entity, its primary prefix first (with the WAE mark, "*IT9") and
// its DXCC number third. Only the numbers are taken from it; the entities
// of the WAE list carry the number of the DXCC entity they belong to (Sicily
// that of Italy).
inline constexpr const char* kDxccFileName = "cty.csv";
inline constexpr const char* kDxccFileSystem = "/usr/share/hamradio-files/cty.csv";

// The highest number taken; DXCC numbers stay far below it.
inline constexpr std::uint16_t kMaxDxccNumber = 9999;

// The numbers by primary prefix, upper-cased and without the WAE mark; at
// most kMaxEntities of them. Lines that do not read as prefix, name, number
// are skipped.
using DxccNumbers = std::unordered_map<std::string, std::uint16_t, TextHash, std::equal_to<>>;
DxccNumbers readDxccNumbers(std::string_view bytes);

// Gives every entity of the table whose primary prefix has a number that
// number (Entity::dxcc); returns how many got one.
std::size_t numberEntities(CountryTable& table, const DxccNumbers& numbers);

}  // namespace korvane
