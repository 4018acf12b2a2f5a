/*
 * Turns comma-separated lines into a hash map from prefix to DXCC number, then gives a country
 * table's entities their numbers from it. Both steps upper-case the prefix, so "3Y/b" in either
 * file is looked up as "3Y/B".
 */
#include "country/ctycsv.h"

#include <charconv>

#include "base/text.h"
#include "base/textfile.h"

namespace korvane {

DxccNumbers readDxccNumbers(std::string_view bytes)
{
    DxccNumbers numbers;
    for (std::string_view line : splitLines(bytes)) {
        if (numbers.size() >= kMaxEntities)
            break;
        std::string_view rest = line;
        std::string_view prefix = trimmedView(takeCommaField(rest));
        takeCommaField(rest);  // the name
        const std::string_view number = trimmedView(takeCommaField(rest));
        if (!prefix.empty() && prefix.front() == '*')
            prefix.remove_prefix(1);
        unsigned value = 0;
        // Parsing stops at the first character that is no digit: "12a" gives 12 without an error,
        // and only the comparison of end with the field's end rejects it.
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (prefix.empty() || prefix.size() > kMaxAliasLength || ec != std::errc() ||
            end != number.data() + number.size() || value == 0 || value > kMaxDxccNumber)
            continue;
        // emplace() leaves an existing key alone, so the first line of a prefix counts.
        numbers.emplace(upperCased(prefix), static_cast<std::uint16_t>(value));
    }
    return numbers;
}

std::size_t numberEntities(CountryTable& table, const DxccNumbers& numbers)
{
    std::size_t numbered = 0;
    for (Entity& e : table.entities) {
        const auto it = numbers.find(upperCased(e.prefix));
        e.dxcc = it == numbers.end() ? 0 : it->second;
        numbered += e.dxcc != 0;
    }
    return numbered;
}

}  // namespace korvane
