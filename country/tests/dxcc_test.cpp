// The DXCC numbers of the entities, from the cty.csv beside the country file.
#include "country/ctycsv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "country/countryfile.h"
#include "country/lookup.h"
#include "stamped_files.h"

namespace korvane {
namespace {

std::string readSource(const std::string& relative)
{
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DxccNumbers, LinesThatDoNotReadAsPrefixNameNumberAreSkipped)
{
    // The lines cover a carriage return at the end, the star of "*IT9" and the small letter of
    // "3Y/b", which is expected as "3Y/B". 10000 is one above the highest number taken, "12a" is a
    // number only in part, and 0 is refused because it stands for not known.
    const DxccNumbers n = readDxccNumbers("DL,Fed. Rep. of Germany,230,EU,14,28,51.00,-10.00,-1.0,DA DB;\r\n"
                                          "*IT9,Sicily,248,EU,15,28,37.50,-14.00,-1.0,IT9;\n"
                                          "3Y/b,Bouvet,24,AF,38,67,-54.42,-3.38,-1.0,=3Y0C;\n"
                                          "XX,No number,,EU\n"
                                          "YY,Letters,12a,EU\n"
                                          "ZZ,Too high,10000,EU\n"
                                          "Q0,Zero,0,EU\n"
                                          ",No prefix,5,EU\n"
                                          "garbage without commas\n");
    const DxccNumbers expected{{"DL", 230}, {"IT9", 248}, {"3Y/B", 24}};
    EXPECT_EQ(n, expected);
}

TEST(DxccNumbers, EveryEntityOfTheTestFileHasItsNumber)
{
    CountryTable table = readCountryFile(readSource("country/tests/data/cty.dat")).table;
    // The numbers have to be set before the table goes into the lookup, which holds it as const.
    const std::size_t numbered = numberEntities(table, readDxccNumbers(readSource("country/tests/data/cty.csv")));
    // If both data files were missing this would compare 0 with 0 and pass; the calls looked up
    // below would then fail.
    EXPECT_EQ(numbered, table.entities.size());
    const CountryLookup lookup(std::make_shared<const CountryTable>(std::move(table)));
    // The entities of the WAE list carry their DXCC entity's number.
    const std::map<std::string, std::uint16_t> calls{{"DL1ABC", 230}, {"IT9ABC", 248}, {"I1ABC", 248}, {"3Y0J", 24},
                                                     {"4U1A", 206},   {"UA0AA", 15},   {"KH6XY", 110}};
    for (const auto& [call, number] : calls) {
        // Names the call in a failure, which the loop would otherwise hide.
        SCOPED_TRACE(call);
        const auto place = lookup.find(call);
        ASSERT_TRUE(place);
        EXPECT_EQ(lookup.entity(*place).dxcc, number);
    }
}

TEST(DxccNumbers, SystemFileNumbersEveryEntityOfTheSystemCountryFile)
{
    std::ifstream dat(kCountryFileSystem, std::ios::binary);
    std::ifstream csv(kDxccFileSystem, std::ios::binary);
    if (!dat || !csv)
        GTEST_SKIP() << "the system's country files are not installed";
    std::stringstream d, c;
    d << dat.rdbuf();
    c << csv.rdbuf();
    CountryTable table = readCountryFile(d.str()).table;
    EXPECT_EQ(numberEntities(table, readDxccNumbers(c.str())), table.entities.size());
}

using test::StampedFiles;

const std::string kGermany = "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DL;\n";

// Gives 0 for a call without an entity as well as for an entity without a number, so a 0 alone
// does not prove that the call was found.
std::uint16_t numberOf(const CountryFile& country, std::string_view call)
{
    const auto place = country.lookup().find(call);
    return place ? country.lookup().entity(*place).dxcc : 0;
}

TEST(CountryFileNumbers, BesideTheFileThenTheSystemsAndReadAgainWhenTheyChange)
{
    StampedFiles files;
    std::string setting = "mine/cty.dat";
    CountryFile country(files, setting);
    files.put("mine/cty.dat", kGermany, 1);
    country.refresh();
    EXPECT_EQ(numberOf(country, "DL1ABC"), 0);  // no cty.csv anywhere
    EXPECT_EQ(country.numbersPath(), "");

    // The country file keeps its stamp here; a numbers file that turns up must be enough to bring
    // the number in.
    files.put(kDxccFileSystem, "DL,Germany,230,EU\n", 1);
    country.refresh();
    EXPECT_EQ(numberOf(country, "DL1ABC"), 230);
    EXPECT_EQ(country.numbersPath(), kDxccFileSystem);

    // 231 and later 232 differ from the system file's 230, so the number itself tells which file
    // and which version of it was used.
    files.put("mine/cty.csv", "DL,Germany,231,EU\n", 1);
    country.refresh();
    EXPECT_EQ(numberOf(country, "DL1ABC"), 231);
    EXPECT_EQ(country.numbersPath(), "mine/cty.csv");

    const int reads = files.reads["mine/cty.dat"];
    country.refresh();
    EXPECT_EQ(files.reads["mine/cty.dat"], reads);  // nothing changed: nothing read
    // Same path and same length, only the stamp and the last digit differ, so the change must be
    // noticed by the time of writing.
    files.put("mine/cty.csv", "DL,Germany,232,EU\n", 2);
    country.refresh();
    EXPECT_EQ(numberOf(country, "DL1ABC"), 232);
}

TEST(CountryFileNumbers, PlacesOfTheNumbersFile)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(CountryFile::numbersCandidates("files/cty.dat"), (V{"files/cty.csv", kDxccFileSystem}));
    // The whole file name is replaced, giving "cty.csv" and not "mycty.csv", and without a
    // directory the result has none either.
    EXPECT_EQ(CountryFile::numbersCandidates("mycty.dat"), (V{"cty.csv", kDxccFileSystem}));
    // Beside the system's country file lies the system's numbers file itself, so the place is
    // listed once, not twice.
    EXPECT_EQ(CountryFile::numbersCandidates(kCountryFileSystem), V{kDxccFileSystem});
}

}  // namespace
}  // namespace korvane
