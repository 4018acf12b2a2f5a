/*
 * Takes the country code from bytes to answers: text goes through readCountryFile() into a table,
 * a CountryLookup finds calls in it, and the result is compared with the expected entity, zones
 * and overrides. One list of calls is put to a lookup built from a file of the source tree and to
 * one built from the system's file, which is skipped where it is not installed. Damaged files,
 * locators, paths and spot lines have case tables of their own. The CountryFile tests work on
 * StampedFiles, where contents and stamps are set by hand, so their order of put() and refresh()
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "country/countryfile.h"
#include "country/ctyfile.h"
#include "country/locator.h"
#include "country/lookup.h"
#include "country/tooltip.h"
#include "stamped_files.h"

namespace korvane {
namespace {

using namespace std::string_literals;

// Opened in binary so that the reader gets the bytes and line ends as they are on disk. A file
// that cannot be opened gives an empty string, not an error of its own; the tests then fail on
// what they look up.
std::string readSource(const std::string& relative)
{
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The problems of the read are dropped here. The table moves into the shared pointer and owns its
// strings, so the bytes need not outlive the call.
CountryLookup lookupOf(std::string_view bytes)
{
    return CountryLookup(std::make_shared<const CountryTable>(readCountryFile(bytes).table));
}

// Read at the first call and shared by the tests of one process, together with the answers the
// lookup has kept. A test must therefore not count on a fresh lookup.
const CountryLookup& handLookup()
{
    static const CountryLookup lookup = lookupOf(readSource("country/tests/data/cty.dat"));
    return lookup;
}

// Tried once per process, at the first call; nullopt, when the file cannot be opened, is what lets
// the tests skip instead of fail.
const std::optional<CountryLookup>& debianLookup()
{
    static const std::optional<CountryLookup> lookup = []() -> std::optional<CountryLookup> {
        std::ifstream in(kCountryFileSystem, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return lookupOf(s.str());
    }();
    return lookup;
}

// A call and what its lookup gives: the entity's primary prefix as the file
// writes it (empty: no entity), zones and continent; handOnly for the cases
// whose answer only the test file gives.
struct LookupCase {
    std::string name;
    std::string call;
    // Here a WAE entity keeps its star ("*IT9"), unlike in Entity::prefix; checkLookup() puts the
    // two parts together again before comparing.
    std::string prefix;
    int cq = 0;
    int itu = 0;
    std::string continent;
    bool handOnly = false;
};

// GoogleTest prints a failing parameter with this operator; without it the case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) { return os << c.name << " \"" << c.call << "\""; }

// A case with an empty prefix passes when nothing is found, and its zones and continent are not
// looked at. The ASSERT lines leave only this function, so a caller that did more work after it
// would still go on.
void checkLookup(const CountryLookup& lookup, const LookupCase& c)
{
    const auto place = lookup.find(c.call);
    if (c.prefix.empty()) {
        // The message is evaluated only when the expectation fails, that is when there is a place,
        // so an empty optional is not dereferenced.
        EXPECT_FALSE(place) << "found " << lookup.entity(*place).prefix;
        return;
    }
    ASSERT_TRUE(place);
    const Entity& e = lookup.entity(*place);
    EXPECT_EQ((e.waeOnly ? "*" : "") + e.prefix, c.prefix) << e.name;
    EXPECT_EQ(place->cq, c.cq);
    EXPECT_EQ(place->itu, c.itu);
    EXPECT_EQ(continentName(place->continent), c.continent);
    // A second lookup, from what was kept, gives the same.
    const auto again = lookup.find(c.call);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->entity, place->entity);
    EXPECT_EQ(again->cq, place->cq);
}

// Neighbouring cases differ in one rule. "3D2C" is an exact call, while "3D2CRX" only shares its
// beginning and falls to the prefix 3D2. "UA1ABC/9" becomes UA9ABC and changes entity, "K1ABC/4"
// becomes K4ABC and does not. In "PA/DL1XYZ" the two characters of PA are the shorter part, on
// either side of the slash. A new case runs against both files unless its last field is true.
const std::vector<LookupCase> kLookupCases = {
    {"Prefix", "PA3ABC", "PA", 14, 27, "EU"},
    {"LowerCaseAndBlanks", "  pa3abc ", "PA", 14, 27, "EU"},
    {"ExactCallBeatsPrefix", "3D2C", "3D2/c", 32, 56, "OC"},
    {"ExactCallOnlyWhole", "3D2CRX", "3D2", 32, 56, "OC"},
    {"ExactCallWithOverride", "VP8DKF", "CE9", 12, 74, "SA"},
    {"ExactCallWithSlashBeatsMaritime", "R1ANF/MM", "VP8/h", 13, 73, "SA"},
    {"MaritimeMobile", "W1AW/MM", ""},
    {"AeronauticalMobile", "DL1ABC/AM", ""},
    {"PortableSuffix", "DL1XYZ/P", "DL", 14, 28, "EU"},
    {"QrpSuffix", "G4ABC/QRP", "G", 14, 27, "EU"},
    {"MobileAndLighthouse", "JA1ABC/M/LH", "JA", 25, 45, "AS"},
    {"PrefixBeforeCall", "PA/DL1XYZ", "PA", 14, 27, "EU"},
    {"PrefixAfterCall", "DL1XYZ/PA", "PA", 14, 27, "EU"},
    {"EntityPrefixAfterCall", "K1ABC/KH6", "KH6", 31, 61, "OC"},
    {"CallArea", "UA1ABC/9", "UA9", 17, 30, "AS"},
    {"CallAreaSameEntity", "K1ABC/4", "K", 5, 8, "NA"},
    {"LongestPrefix", "EA8ABC", "EA8", 33, 36, "AF"},
    {"ShorterPrefix", "EA1ABC", "EA", 14, 37, "EU"},
    {"OverrideOfLongestPrefix", "UA0AA", "UA9", 18, 32, "AS"},
    {"OverrideOfShorterPrefix", "UA0DA", "UA9", 19, 33, "AS"},
    {"EntityZones", "UA9AA", "UA9", 17, 30, "AS"},
    {"ItuOverride", "AY2ZB", "CE9", 13, 73, "SA"},
    {"WaeEntity", "IT9ABC", "*IT9", 15, 28, "EU"},
    {"NotWae", "I1ABC", "I", 15, 28, "EU"},
    {"SlashInPrimaryPrefix", "VP8STI", "VP8/s", 13, 73, "SA"},
    {"BesideSlashPrefix", "VP8ABC", "VP8", 13, 16, "SA"},
    {"Bouvet", "3Y0J", "3Y/b", 38, 67, "AF"},
    {"SkimmerHash", "DL1ABC-#", "DL", 14, 28, "EU"},
    {"SkimmerNumber", "W3LPL-2", "K", 5, 8, "NA"},
    {"Empty", "", ""},
    {"NotACall", "14025.0", ""},
    {"OnlySlashes", "//", ""},
    {"HandOverrides", "4U9TEST", "*4U1V", 15, 28, "AF", true},
};

// The fixture holds nothing; it is there so that the same cases can run under two suite names,
// each with its own lookup.
class LookupOnTestFile : public testing::TestWithParam<LookupCase> {};
TEST_P(LookupOnTestFile, FindsTheEntity) { checkLookup(handLookup(), GetParam()); }
// The case's name becomes part of the test's name, so it has to be unique in the list and made of
// letters and digits only, without blanks or signs.
INSTANTIATE_TEST_SUITE_P(Country, LookupOnTestFile, testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return info.param.name; });

// The same answers from the file Debian ships, where it is installed.
class LookupOnSystemFile : public testing::TestWithParam<LookupCase> {};
TEST_P(LookupOnSystemFile, FindsTheEntity)
{
    // This check comes first because the optional is dereferenced below.
    if (!debianLookup())
        GTEST_SKIP() << kCountryFileSystem << " is not installed";
    if (GetParam().handOnly)
        GTEST_SKIP() << "an answer of the test file only";
    checkLookup(*debianLookup(), GetParam());
}
INSTANTIATE_TEST_SUITE_P(Country, LookupOnSystemFile, testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return info.param.name; });

TEST(CountryLookup, PositionContinentAndOffsetOverridesReplaceTheEntitys)
{
    // The overrides differ from the values of 4U1VIC further down in every field compared: 48.25
    // against 48.20, 16.40 against 16.30, 3.5 hours against 1, AF against EU. An override that was
    // ignored would therefore show. The 3.5 also proves that half hours survive.
    const auto place = handLookup().find("4U9TEST");
    ASSERT_TRUE(place);
    EXPECT_FLOAT_EQ(place->latitude, 48.25f);
    EXPECT_FLOAT_EQ(place->longitude, 16.40f);  // the file's west longitude turned east
    EXPECT_FLOAT_EQ(place->utcOffset, 3.5f);
    EXPECT_EQ(place->continent, Continent::AF);
    const auto own = handLookup().find("4U1VIC");
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(own->latitude, 48.20f);
    EXPECT_FLOAT_EQ(own->longitude, 16.30f);
    EXPECT_FLOAT_EQ(own->utcOffset, 1.0f);
    EXPECT_EQ(own->continent, Continent::EU);
}

TEST(CountryLookup, SystemFileIsReadWithoutProblems)
{
    std::ifstream in(kCountryFileSystem, std::ios::binary);
    if (!in)
        GTEST_SKIP() << kCountryFileSystem << " is not installed";
    std::stringstream s;
    s << in.rdbuf();
    const CountryReadResult r = readCountryFile(s.str());
    EXPECT_EQ(r.problems, std::vector<std::string>{});
    // Lower bounds only, since the installed file may be of any edition. Below, prefixes and exact
    // calls are added up because an alias goes into one map or the other, depending on its '='.
    EXPECT_GT(r.table.entities.size(), 300u);
    EXPECT_GT(r.table.prefixes.size() + r.table.exactCalls.size(), 10000u);
}

// A bad file and what reading it gives: entities kept, a problem naming the
// fault (empty: none), and a call still found (with its primary prefix).
struct BadFileCase {
    std::string name;
    // Not used when large is set.
    std::string bytes;
    std::size_t entities = 0;
    // Part of the text is enough, but it is looked for in the first problem only, so the fault
    // meant must be the first one in the file.
    std::string problem;
    // Empty: no call is looked up, as in the cases where no entity is left.
    std::string call;
    std::string prefix;
    // Makes the bytes of a large file when the test runs, not when the test
    // program starts: every test process would build them again.
    std::string (*large)() = nullptr;
};

std::ostream& operator<<(std::ostream& os, const BadFileCase& c) { return os << c.name; }

// An entity line without its aliases. The cases add their own list, or leave its end out to make
// the fault.
const std::string kNetherlands = "Netherlands:  14:  27:  EU:   52.28:    -5.47:    -1.0:  PA:\n";
const std::string kGermany = "Germany:  14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n";

// Writes DL0, DL1 and so on up to n - 1, then a plain DL. With a million that DL lies beyond the
// 200000 aliases allowed, so the case looks up DL1999, which is itself the 2000th alias and is
// read before the limit.
std::string manyAliases(std::size_t n)
{
    std::string s = kGermany + "    ";
    for (std::size_t i = 0; i < n; ++i)
        s += "DL" + std::to_string(i) + ",";
    s += "DL;\n";
    return s;
}

class BadCountryFile : public testing::TestWithParam<BadFileCase> {};

TEST_P(BadCountryFile, GivesAClearMessageOrAPartialTable)
{
    const BadFileCase& c = GetParam();
    // The conditional makes a temporary string that lives to the end of this statement. That is
    // long enough, because the result holds strings of its own and no views into the bytes.
    const CountryReadResult r = readCountryFile(c.large ? c.large() : c.bytes);
    EXPECT_EQ(r.table.entities.size(), c.entities);
    if (c.problem.empty()) {
        // Comparing with an empty list, rather than asking empty(), prints the unexpected problems
        // when the test fails.
        EXPECT_EQ(r.problems, std::vector<std::string>{});
    } else {
        ASSERT_FALSE(r.problems.empty());
        EXPECT_NE(r.problems.front().find(c.problem), std::string::npos) << r.problems.front();
    }
    // Holds for every case, however bad the file: ten listed problems and the line that counts the
    // rest.
    EXPECT_LE(r.problems.size(), kMaxProblems + 1);
    if (!c.call.empty()) {
        const CountryLookup lookup(std::make_shared<const CountryTable>(r.table));
        const auto place = lookup.find(c.call);
        ASSERT_TRUE(place);
        EXPECT_EQ(lookup.entity(*place).prefix, c.prefix);
    }
}

// Most cases put something good after the fault and look it up, to prove that reading went on: in
// BadOverride three aliases fail and PD is still taken. Bytes above 127 are refused in an alias
// but allowed in a name. NulBytes needs the s suffix, since a plain literal would end at its first
// zero byte when turned into a string.
INSTANTIATE_TEST_SUITE_P(
    Country, BadCountryFile,
    testing::Values(
        BadFileCase{"Empty", "", 0, "no entity in the file"},
        BadFileCase{"OnlyBlankLines", "\n \r\n\t\n", 0, "no entity in the file"},
        BadFileCase{"TruncatedEntityLine", "Netherlands:  14:  27:  EU:\n    PA;\n" + kGermany + "    DL;\n", 1,
                    "line 1: an entity line needs eight fields each ended by ':', this one has 4", "DL1ABC", "DL"},
        BadFileCase{"CutInTheMiddle", kNetherlands + "    PA,PB,P", 1, "line 1: the aliases of this entity do not end",
                    "PB1ABC", "PA"},
        BadFileCase{"MissingSemicolon", kNetherlands + "    PA,PB\n" + kGermany + "    DL;\n", 2,
                    "line 1: the aliases of this entity do not end with ';'", "DL1ABC", "DL"},
        BadFileCase{"ZoneOutOfRange", "Nowhere:  99:  27:  EU:  52:  -5:  -1:  XX:\n    XX;\n" + kGermany + "    DL;\n",
                    1, "CQ zone \"99\" is not 1 to 40", "DL1ABC", "DL"},
        BadFileCase{"UnknownContinent", "Nowhere:  14:  27:  XY:  52:  -5:  -1:  XX:\n    XX;\n", 0,
                    "continent \"XY\" is none of"},
        BadFileCase{"BadOverride", kNetherlands + "    PA(77),PB[x],PC<1>,PD;\n", 1, "bad override", "PD1ABC", "PA"},
        BadFileCase{"OverlongAlias", "", 1, "is empty or longer than 32", "PA1ABC", "PA",
                    [] { return kNetherlands + "    " + std::string(1 << 20, 'P') + ",PA;\n"; }},
        BadFileCase{"OverlongLineOfBlanks", "", 1, "", "PA1ABC", "PA",
                    [] { return std::string(1 << 20, ' ') + "\n" + kNetherlands + "    PA;\n"; }},
        BadFileCase{"BytesAbove127InAlias", kNetherlands + "    P\xC4,\xFF\xFE,PA;\n", 1,
                    "holds a character other than", "PA1ABC", "PA"},
        BadFileCase{"BytesAbove127InName", "\xC5land\xFF:  15:  18:  EU:  60:  -20:  -2:  OH0:\n    OH0;\n", 1, "",
                    "OH0A", "OH0"},
        BadFileCase{"NulBytes", "Net\0x:  14:  27:  EU:  52:  -5:  -1:  PA:\n    PA,\0;\n"s, 1,
                    "holds a character other than", "PA1ABC", "PA"},
        BadFileCase{"AMillionAliases", "", 1, "more than 200000 aliases", "DL1999", "DL",
                    [] { return manyAliases(1000000); }}),
    [](const auto& info) { return info.param.name; });

TEST(CountryFileReader, NamesAreUtf8AndProblemsAreCounted)
{
    // The byte C5 is the letter Å in Windows-1252; in UTF-8 it takes the two bytes C3 85 expected
    // below.
    const CountryReadResult r = readCountryFile("\xC5land:  15:  18:  EU:  60:  -20:  -2:  OH0:\n    OH0;\n");
    ASSERT_EQ(r.table.entities.size(), 1u);
    EXPECT_EQ(r.table.entities[0].name, "\xC3\x85land");  // Windows-1252 read as such

    // The '!' makes 25 bad aliases. Ten are listed and the last line counts the other 15, which
    // makes eleven lines.
    std::string many = kNetherlands + "    ";
    for (int i = 0; i < 25; ++i)
        many += "P!" + std::to_string(i) + ",";
    many += "PA;\n";
    const CountryReadResult counted = readCountryFile(many);
    ASSERT_EQ(counted.problems.size(), kMaxProblems + 1);
    EXPECT_EQ(counted.problems.back(), "and 15 more problems");
}

// Maidenhead locators and the paths between them, against figures worked out
// by hand on the 6371 km sphere.
TEST(Locator, CentresOfFourAndSixCharacters)
{
    // Longitude: J is 9, so 9 x 20 - 180 = 0; 6 x 2 adds 12; Q is 16, and 16 x 5 minutes plus half
    // a step of 2.5 gives 1.375, together 13.375. Latitude: O is 14, so 140 - 90 = 50; 2 more; M
    // is 12, and 12 x 2.5 minutes plus 1.25 gives 0.5208.
    const auto berlin = locatorCentre("JO62QM");
    ASSERT_TRUE(berlin);
    EXPECT_NEAR(berlin->latitude, 52.5208, 1e-3);
    EXPECT_NEAR(berlin->longitude, 13.375, 1e-3);
    // With four characters the centre is that of the whole square, half of 2 degrees and half of 1
    // degree in: 12 + 1 and 52 + 0.5. These figures are exact, hence the narrow tolerance.
    const auto square = locatorCentre("jo62");
    ASSERT_TRUE(square);
    EXPECT_NEAR(square->latitude, 52.5, 1e-9);
    EXPECT_NEAR(square->longitude, 13.0, 1e-9);
    // Wrong lengths (0, 3, 5 and 7), fields past R, a letter for a digit, a subsquare past X, and
    // a digit for a letter.
    for (const char* bad : {"", "JO6", "JO62Q", "JO62QMX", "SZ62", "JO6A", "JO62YZ", "1O62"})
        EXPECT_FALSE(locatorCentre(bad)) << bad;
}

struct PathCase {
    std::string name;
    LatLon from;
    LatLon to;
    int bearing;
    int km;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.name; }

class LocatorPath : public testing::TestWithParam<PathCase> {};
TEST_P(LocatorPath, BearingAndDistance)
{
    const Path p = pathBetween(GetParam().from, GetParam().to);
    EXPECT_EQ(p.bearing, GetParam().bearing);
    EXPECT_EQ(p.km, GetParam().km);
}
// A quarter of the circle is 6371 x pi / 2 = 10007.5 km and 20 degrees are 2223.9 km, so the
// expected 10008 and 2224 are rounded, not cut. The locators are dereferenced unchecked while the
// cases are built, so they must be valid.
INSTANTIATE_TEST_SUITE_P(
    Country, LocatorPath,
    testing::Values(PathCase{"EastAlongTheEquator", {0, 0}, {0, 90}, 90, 10008},
                    PathCase{"ToThePole", {0, 0}, {90, 0}, 0, 10008},
                    PathCase{"WestAlongTheEquator", {0, 10}, {0, -10}, 270, 2224},
                    PathCase{"BerlinToLondon", *locatorCentre("JO62QM"), *locatorCentre("IO91WM"), 268, 929},
                    PathCase{"BerlinToConnecticut", *locatorCentre("JO62QM"), *locatorCentre("FN31PR"), 296, 6227}),
    [](const auto& info) { return info.param.name; });

TEST(CountryToolTip, NamesEntityZonesPathAndLocalTime)
{
    // 2026-12-16 20:00 UTC.
    const std::int64_t utc = 1797451200;
    EXPECT_EQ(countryToolTip(handLookup(), "PA3ABC", "JO62QM", utc),
              "Netherlands (PA), EU\nCQ zone 14, ITU zone 27\nBearing 270\xC2\xB0, 537 km\nLocal time 21:00 (UTC+1)");
    // The colon that follows a spotter's call in a spot line is ignored, and without an own
    // locator the bearing line is left out.
    EXPECT_EQ(countryToolTip(handLookup(), "IT9ABC:", "", utc),
              "Sicily (*IT9), EU\nCQ zone 15, ITU zone 28\nLocal time 21:00 (UTC+1)");
    // 20:00 and 3.5 hours give 23:30; the minutes of the offset are written only when there are
    // some.
    EXPECT_EQ(countryToolTip(handLookup(), "4U9TEST", "jo62", utc),
              "Vienna Intl Ctr (*4U1V), AF\nCQ zone 15, ITU zone 28\nBearing 152\xC2\xB0, 530 km\nLocal time 23:30 "
              "(UTC+3:30)");
    // The first 20 characters end just before the zone number, so this checks only the name,
    // prefix and continent.
    EXPECT_EQ(countryToolTip(handLookup(), "KH6ABC", "JO62QM", utc).substr(0, 20), "Hawaii (KH6), OC\nCQ ");
    EXPECT_NE(countryToolTip(handLookup(), "KH6ABC", "JO62QM", utc).find("Local time 10:00 (UTC-10)"),
              std::string::npos);
    for (const char* word : {"DX", "de", "14025.0", "CW", "W1AW/MM", "", "Q"})
        EXPECT_EQ(countryToolTip(handLookup(), word, "JO62QM", utc), "") << word;
    // A spot line that gives the station's own locator: the path goes there.
    const std::string vhf = "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>JO62                   1200Z";
    // The path runs from the centre of JO62QM to that of JO62, 0.375 degrees further west, hence
    // only 25 km. The locator in brackets tells that the path does not go to the entity's
    // position.
    EXPECT_EQ(
        countryToolTip(handLookup(), "DL1XYZ", "JO62QM", utc, vhf),
        "Fed. Rep. of Germany (DL), EU\nCQ zone 14, ITU zone 28\nBearing 265\xC2\xB0, 25 km (JO62)\nLocal time 21:00 "
        "(UTC+1)");
}

struct SpotLocatorCase {
    const char* name;
    const char* line;
    const char* call;
    const char* locator;
};

// In JO22<ES>JO62QM the locator before the mode belongs to the spotter and the one after it to the
// spotted call, so the same line gives different answers for the two calls. The later cases break
// one part of the pattern at a time, or end the line early, and expect an empty locator.
constexpr SpotLocatorCase kSpotLocatorCases[] = {
    {"SpottedCall", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>JO62QM  tnx", "DL1XYZ", "JO62QM"},
    {"Spotter", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>JO62QM  tnx", "PA3ABC", "JO22"},
    {"SpotterWithSkimmerSuffix", "DX de PA3ABC-#: 144300.0 DL1XYZ JO22<TR>JO62", "PA3ABC-#", "JO22"},
    {"LetterCaseOfTheCall", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>JO62", "dl1xyz", "JO62"},
    {"OtherCall", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>JO62", "G4ABC", ""},
    {"NoPair", "DX de PA3ABC:   144300.0  DL1XYZ       JO62 up 2", "DL1XYZ", ""},
    {"NoLocatorAfter", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<ES>here", "DL1XYZ", ""},
    {"LocatorInsideAWord", "DX de PA3ABC:   144300.0  DL1XYZ       XJO22<ES>JO62X", "DL1XYZ", ""},
    {"LongModeWord", "DX de PA3ABC:   144300.0  DL1XYZ       JO22<AURORAXYZ>JO62", "DL1XYZ", ""},
    {"NotASpotLine", "PA3ABC de JO22<ES>JO62 DL1XYZ", "DL1XYZ", ""},
    {"NoColon", "DX de PA3ABC 144300.0 DL1XYZ JO22<ES>JO62", "DL1XYZ", ""},
    {"Empty", "", "DL1XYZ", ""},
    {"NothingAfterTheColon", "DX de PA3ABC:", "PA3ABC", ""},
    {"OnlyBlanksAfterTheColon", "DX de PA3ABC:     ", "PA3ABC", ""},
    {"NoCallAfterTheFrequency", "DX de PA3ABC:   144300.0", "PA3ABC", ""},
};

class SpotLocator : public testing::TestWithParam<SpotLocatorCase> {};
TEST_P(SpotLocator, IsTheOneOfTheCall)
{
    const SpotLocatorCase& c = GetParam();
    EXPECT_EQ(spotLocatorOf(c.line, c.call), c.locator);
}
INSTANTIATE_TEST_SUITE_P(Country, SpotLocator, testing::ValuesIn(kSpotLocatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

using test::StampedFiles;

// Built at program start from kNetherlands, which therefore has to be defined above it in this
// file.
const std::string kSmallFile = kNetherlands + "    PA;\n";

TEST(CountryFile, IsReadOnceAndAgainWhenItsStampChanges)
{
    StampedFiles files;
    // CountryFile keeps a reference to this string, so it must be a variable that outlives the
    // object, even when empty.
    std::string setting;
    CountryFile country(files, setting);
    files.put(kCountryFileLocal, kSmallFile, 1);

    EXPECT_EQ(country.refresh(), std::vector<std::string>{});
    EXPECT_EQ(country.path(), kCountryFileLocal);
    // Both calls are asked for before the file changes, so that the lookup has an answer kept for
    // each. An answer carried over to the new table would then show up below.
    EXPECT_TRUE(country.lookup().find("PA1ABC"));
    EXPECT_FALSE(country.lookup().find("DL1ABC"));
    country.refresh();
    country.refresh();
    EXPECT_EQ(files.reads[kCountryFileLocal], 1);

    // The same size, a new time of writing: read again.
    files.put(kCountryFileLocal, kGermany + "    DL;\n", 2);
    country.refresh();
    EXPECT_EQ(files.reads[kCountryFileLocal], 2);
    EXPECT_TRUE(country.lookup().find("DL1ABC"));
    EXPECT_FALSE(country.lookup().find("PA1ABC"));  // nothing kept from the old table
}

TEST(CountryFile, SettingThenLocalThenSystemFile)
{
    StampedFiles files;
    std::string setting = "mine/cty.dat";
    CountryFile country(files, setting);
    // The files appear from the last place to the first, all with the same contents and stamp.
    // Each refresh() must move up to the better place although the file in hand has not changed.
    files.put(kCountryFileSystem, kSmallFile, 1);
    country.refresh();
    EXPECT_EQ(country.path(), kCountryFileSystem);
    files.put(kCountryFileLocal, kSmallFile, 1);
    country.refresh();
    EXPECT_EQ(country.path(), kCountryFileLocal);
    files.put("mine/cty.dat", kSmallFile, 1);
    country.refresh();
    EXPECT_EQ(country.path(), "mine/cty.dat");
}

TEST(CountryFile, MissingFileIsReportedOnceUntilOneIsFound)
{
    StampedFiles files;
    std::string setting = "mine/cty.dat";
    CountryFile country(files, setting);
    const std::vector<std::string> missing = {
        "*** country file: not found (looked for mine/cty.dat, files/cty.dat, /usr/share/hamradio-files/cty.dat); "
        "calls are shown without their country"};
    EXPECT_EQ(country.refresh(), missing);
    EXPECT_EQ(country.refresh(), std::vector<std::string>{});
    EXPECT_TRUE(country.lookup().empty());
    EXPECT_FALSE(country.lookup().find("PA1ABC"));

    // "Bad: 1:" has two fields, so that entity is dropped with a notice while the Netherlands
    // after it are read. Finding a file also ends the silence about a missing one, which the
    // clear() below relies on.
    files.put("mine/cty.dat", "Bad: 1:\n" + kSmallFile, 1);
    EXPECT_EQ(country.refresh(),
              std::vector<std::string>{"*** country file: mine/cty.dat line 1: an entity line needs eight fields "
                                       "each ended by ':', this one has 2"});
    EXPECT_TRUE(country.lookup().find("PA1ABC"));
    EXPECT_EQ(country.refresh(), std::vector<std::string>{});  // the problems once per read

    files.files.clear();
    EXPECT_EQ(country.refresh(), missing);  // gone again: told again, once
    EXPECT_EQ(country.refresh(), std::vector<std::string>{});
    // The old table is not held on to once its file is gone.
    EXPECT_FALSE(country.lookup().find("PA1ABC"));
}

TEST(CountryLookup, KeptAnswersAreBounded)
{
    const CountryLookup& lookup = handLookup();
    // 8202 different calls, more than are kept, so the answers are forgotten at least once on the
    // way and PA3ABC must still be found afterwards.
    for (std::size_t i = 0; i < CountryLookup::kMaxKept + 10; ++i)
        lookup.find("PA" + std::to_string(i));
    const auto place = lookup.find("PA3ABC");
    ASSERT_TRUE(place);
    EXPECT_EQ(lookup.entity(*place).prefix, "PA");
    // 41 characters, one more than a call may have.
    EXPECT_FALSE(lookup.find(std::string(CountryLookup::kMaxCallLength + 1, 'P')));
}

}  // namespace
}  // namespace korvane
