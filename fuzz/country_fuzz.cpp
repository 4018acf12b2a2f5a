// Fuzzes the country file reader and the lookup: the input is read as a
// country file, and every word of it (and a few calls) is looked up in the
// table read. Besides not crashing, every result lies within its ranges: CQ
// zone 1 to 40, ITU zone 1 to 90, one of the seven continents, latitude and
// longitude in range, a UTC offset within 14 hours, an entity of the table;
// the problems are bounded. Its lines are also read as spot lines for the
// locators of their calls.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "country/ctyfile.h"
#include "country/lookup.h"
#include "country/tooltip.h"

namespace {

#define check(ok) ((ok) ? void() : fail(#ok))
[[noreturn]] void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

void checkPlace(const korvane::CountryLookup& lookup, std::string_view call)
{
    const auto p = lookup.find(call);
    if (!p)
        return;
    check(p->entity < lookup.table()->entities.size());
    check(p->cq >= 1 && p->cq <= 40);
    check(p->itu >= 1 && p->itu <= 90);
    check(static_cast<int>(p->continent) <= static_cast<int>(korvane::Continent::SA));
    check(p->latitude >= -90 && p->latitude <= 90);
    check(p->longitude >= -180 && p->longitude <= 180);
    check(p->utcOffset >= -14 && p->utcOffset <= 14);
    korvane::countryToolTip(lookup, call, "JO62QM", 0);
}

// The input's lines read as spot lines: the locator found for a call is one
// of 4 or 6 characters taken from the line.
void checkSpotLocators(std::string_view input)
{
    std::size_t from = 0;
    for (int lines = 0; from < input.size() && lines < 50; ++lines) {
        const std::size_t end = input.find('\n', from);
        const std::string_view line =
            input.substr(from, end == std::string_view::npos ? input.size() - from : end - from);
        for (std::string_view call : {"DL1XYZ", "PA3ABC"}) {
            const std::string_view loc = korvane::spotLocatorOf(line, call);
            check(loc.empty() || ((loc.size() == 4 || loc.size() == 6) && loc.data() >= line.data() &&
                                  loc.data() + loc.size() <= line.data() + line.size()));
        }
        if (end == std::string_view::npos)
            break;
        from = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    korvane::CountryReadResult r = korvane::readCountryFile(input);
    check(r.problems.size() <= korvane::kMaxProblems + 1);
    check(r.table.entities.size() <= korvane::kMaxEntities);
    for (const auto& e : r.table.entities)
        check(!e.prefix.empty() && e.prefix.size() <= korvane::kMaxAliasLength);
    checkSpotLocators(input);
    const korvane::CountryLookup lookup(std::make_shared<const korvane::CountryTable>(std::move(r.table)));

    for (std::string_view call : {"PA3ABC", "K1ABC/4", "PA/DL1XYZ", "W1AW/MM", "DL1ABC-#", "3D2C", "UA0AA"})
        checkPlace(lookup, call);
    std::size_t from = 0;
    for (int words = 0; from < input.size() && words < 200; ++words) {
        const std::size_t end = input.find_first_of(" ,;\n", from);
        const std::string_view word =
            input.substr(from, end == std::string_view::npos ? input.size() - from : end - from);
        checkPlace(lookup, word);
        checkPlace(lookup, std::string(word) + "/P");
        if (end == std::string_view::npos)
            break;
        from = end + 1;
    }
    return 0;
}
