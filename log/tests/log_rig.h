#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/ports.h"
#include "country/ctycsv.h"
#include "country/ctyfile.h"
#include "stamped_files.h"
#include "support.h"

// What the tests of the logs share: files in memory with stamps, and the
// country table of the test files with its DXCC numbers.
namespace korvane::test {

// The test country file with the numbers of its cty.csv.
inline std::shared_ptr<const CountryTable> numberedTestCountry()
{
    CountryTable table = readCountryFile(readSourceFile("country/tests/data/cty.dat")).table;
    numberEntities(table, readDxccNumbers(readSourceFile("country/tests/data/cty.csv")));
    return std::make_shared<const CountryTable>(std::move(table));
}

// One ADIF record of the fields given as NAME, value pairs.
inline std::string adifRecord(std::initializer_list<std::pair<std::string_view, std::string_view>> fields)
{
    std::string r;
    for (const auto& [name, value] : fields)
        r += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value) + " ";
    return r + "<EOR>\n";
}

}  // namespace korvane::test
