#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "base/ports.h"
#include "country/ctycsv.h"
#include "country/ctyfile.h"
#include "stamped_files.h"

// What the tests of the logs share: files in memory with stamps, and the
// country table of the test files with its DXCC numbers.
namespace korvane::test {

inline std::string sourceText(const std::string& relative)
{
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The test country file with the numbers of its cty.csv.
inline std::shared_ptr<const CountryTable> numberedTestCountry()
{
    CountryTable table = readCountryFile(sourceText("country/tests/data/cty.dat")).table;
    numberEntities(table, readDxccNumbers(sourceText("country/tests/data/cty.csv")));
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
