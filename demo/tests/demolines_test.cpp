/*
 * Tests the demo line makers in two ways. Fields cut out of recorded lines go back through the
 * layout functions and must give the same line again, while generated lines are cut by column and
 * held against band tables, patterns and minimum counts. The small helpers at the top do the
 * cutting and turn bad input into values that fail a later check instead of throwing. A LineMaker
 * carries its state from call to call, so both the seed and the order of calls shape what a test
 * sees. Times are passed in, counted from kDemoEpoch, so no result depends on the clock.
 */
#include "demo/demolines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::demo {
namespace {

// Drops blanks and control characters (codes below 33) from the end. The cast to unsigned char
// matters where char is signed: bytes of 128 and up would otherwise be negative, count as below 33
// and be cut off.
std::string rtrim(std::string s)
{
    while (!s.empty() && static_cast<unsigned char>(s.back()) < 33)
        s.pop_back();
    return s;
}

std::string trim(std::string s)
{
    s = rtrim(std::move(s));
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 33)
        ++i;
    // For a text of blanks only, i equals the size, which substr accepts and answers with an empty
    // string.
    return s.substr(i);
}

// Columns counted from 1, as the client cuts them; a range past the end takes what is there.
std::string cols(const std::string& line, std::size_t from, std::size_t to)
{
    // substr throws when its start lies past the end, so short lines are answered here. For 71 to
    // 74 the call below is substr(70, 4), and substr itself shortens a count that runs past the
    // end.
    if (line.size() < from)
        return {};
    return line.substr(from - 1, to - from + 1);
}

// Returns -1 for text that is not a number with a decimal point. That lies outside the ranges of
// the band checks, so a misplaced column fails there as an ordinary expectation.
double freqOf(const std::string& text)
{
    const std::string f = trim(text);
    if (f.find('.') == std::string::npos)
        return -1;
    try {
        std::size_t used = 0;
        const double v = std::stod(f, &used);
        // stod stops quietly at the first character it cannot use. "14025.0x" gives used = 7
        // against a size of 8 and is refused.
        return used == f.size() ? v : -1;
    } catch (...) {
        return -1;
    }
}

// Amateur bands in kHz, 2200 m to 70 cm.
bool inAmateurBand(double kHz)
{
    static const std::vector<std::pair<double, double>> bands = {
        {135.7, 137.8}, {1810, 2000},   {3500, 4000},   {5351.5, 5366.5}, {7000, 7300},
        {10100, 10150}, {14000, 14350}, {18068, 18168}, {21000, 21450},   {24890, 24990},
        {28000, 29700}, {50000, 54000}, {70000, 70500}, {144000, 148000}, {430000, 440000},
    };
    for (const auto& [lo, hi] : bands)
        if (kHz >= lo && kHz <= hi)
            return true;
    return false;
}

// The RBN band table of the client (bounds exclusive).
bool inRbnBand(double kHz)
{
    static const std::vector<std::pair<int, int>> bands = {
        {1000, 2000},   {3000, 4000},   {5000, 6000},   {6999, 8000},   {10000, 11000}, {13999, 15000},
        {18000, 19000}, {20999, 22000}, {24500, 25500}, {27999, 30000}, {49000, 51000},
    };
    // The fraction is cut off before the comparison, so with the lower bound 13999 a spot on
    // 14000.0 passes, while 13999.9 becomes 13999 and fails.
    const int k = static_cast<int>(kHz);
    for (const auto& [lo, hi] : bands)
        if (k > lo && k < hi)
            return true;
    return false;
}

// A bell takes a place in the string but none in the column layout, so it has to go before columns
// are counted.
std::string withoutBells(std::string s)
{
    std::erase(s, '\a');
    return s;
}

// ---- time texts ----

struct TimeCase {
    const char* name;
    UtcSeconds t;
    const char* hhmm;
    const char* date;
    const char* date2;
    const char* iso;
    const char* compact;
};

// googletest finds this by argument type, so it must stay in the namespace of TimeCase. Without it
// a failure would show the struct as raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeTexts : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTexts, MatchTheClusterForms)
{
    const TimeCase& c = GetParam();
    EXPECT_EQ(hhmm(c.t), c.hhmm);
    EXPECT_EQ(clusterDate(c.t), c.date);
    EXPECT_EQ(clusterDate2(c.t), c.date2);
    EXPECT_EQ(isoTime(c.t), c.iso);
    EXPECT_EQ(compactDate(c.t), c.compact);
}

// The two cluster dates differ only for days below 10, which the second and fourth cases cover.
// The leap day ends in 59 seconds to show that hhmm drops seconds and does not round up to the
// next day. The names become part of the test names, where googletest takes only letters, digits
// and underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(
    Demo, TimeTexts,
    testing::Values(
        TimeCase{"DemoEpoch", kDemoEpoch, "1829", "16-Dec-2026", "16-Dec-2026", "2026-12-16T18:29:00", "20261216"},
        TimeCase{"SingleDigitDay", 1769933100, "0805", "1-Feb-2026", " 1-Feb-2026", "2026-02-01T08:05:00", "20260201"},
        TimeCase{"LeapDay", 1835481599, "2359", "29-Feb-2028", "29-Feb-2028", "2028-02-29T23:59:59", "20280229"},
        TimeCase{"Start", 0, "0000", "1-Jan-1970", " 1-Jan-1970", "1970-01-01T00:00:00", "19700101"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- layouts against the recordings ----

TEST(DemoLayout, ClusterLinesRebuiltFromTheirFieldsEqualTheRecordings)
{
    int rebuilt = 0;
    for (const std::string& raw : recordedClusterSpots()) {
        const std::string line = withoutBells(raw);
        const std::string spotterField = cols(line, 7, 16);
        const auto colon = spotterField.find(':');
        if (colon == std::string::npos)
            continue;  // a spotter without a colon (two skimmer dialects)
        // The spotter goes in without its colon because the layout function adds it. The comment
        // is trimmed on the right only: blanks at its start belong to the recorded layout and
        // would be lost with trim.
        const std::string rebuiltLine =
            clusterSpotLine(spotterField.substr(0, colon), trim(cols(line, 17, 24)), trim(cols(line, 27, 38)),
                            rtrim(cols(line, 40, 69)), cols(line, 71, 74));
        // Only the 75 columns of the layout are compared; a recording may carry more text after
        // the time.
        EXPECT_EQ(rebuiltLine, line.substr(0, 75)) << raw;
        ++rebuilt;
    }
    // Guards the skip above: if the recordings or the column cuts changed so that most lines were
    // passed over, the loop alone would still succeed.
    EXPECT_GE(rebuilt, 45);
}

TEST(DemoLayout, RbnLinesRebuiltFromTheirFieldsEqualTheRecordings)
{
    int rebuilt = 0;
    for (const std::string& line : recordedRbnSpots()) {
        const std::string unit = cols(line, 57, 60);
        if (unit != " WPM" && unit != " BPS")
            continue;  // a skimmer dialect without the mode column
        const std::string spotterField = cols(line, 7, 16);
        // With no colon in the field, find gives npos and substr takes the whole field. stoi skips
        // leading blanks, so a one-digit " 9" reads as 9, but it throws on a field without digits,
        // which fails the test.
        const std::string rebuiltLine =
            rbnSpotLine(spotterField.substr(0, spotterField.find(':')), trim(cols(line, 17, 24)),
                        trim(cols(line, 27, 41)), trim(cols(line, 42, 45)), std::stoi(cols(line, 48, 49)),
                        std::stoi(cols(line, 55, 56)), trim(cols(line, 63, 70)), cols(line, 71, 74));
        // Unlike the cluster test this compares the whole line, so extra text after the time
        // counts as a difference.
        EXPECT_EQ(rebuiltLine, line) << line;
        ++rebuilt;
    }
    EXPECT_GE(rebuilt, 15);
}

struct ShowDxCase {
    const char* name;
    const char* freq;
    const char* call;
    UtcSeconds t;
    const char* comment;
    const char* spotter;
    const char* expected;
};

void PrintTo(const ShowDxCase& c, std::ostream* os) { *os << c.name; }

class ShowDxLayout : public testing::TestWithParam<ShowDxCase> {};

TEST_P(ShowDxLayout, MatchesTheNodesAnswer)
{
    const ShowDxCase& c = GetParam();
    EXPECT_EQ(showDxLine(c.freq, c.call, c.t, c.comment, c.spotter), c.expected);
}

// Answers of a DXSpider node to sh/dx and sh/dxcc, as recorded.
INSTANTIATE_TEST_SUITE_P(
    Demo, ShowDxLayout,
    testing::Values(ShowDxCase{"LongSpotter", "7029.0", "PP5KP", 1776734640, "CQ BSB", "PU2TJQ",
                               "   7029.0 PP5KP       21-Apr-2026 0124Z CQ BSB                       <PU2TJQ>"},
                    ShowDxCase{"ShortSpotter", "7140.0", "ZW2K", 1776734640 - 60, "CQ BRASILIA", "PY3CT",
                               "   7140.0 ZW2K        21-Apr-2026 0123Z CQ BRASILIA                   <PY3CT>"},
                    ShowDxCase{"SingleDigitDay", "21029.0", "WP4TZ", 1788981540, "CW", "AG3I",
                               "  21029.0 WP4TZ        9-Sep-2026 1919Z CW                             <AG3I>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- generated lines ----

TEST(DemoLines, ClusterItemsKeepTheClusterColumns)
{
    // Counts items by their first five characters, so an announcement to "To ALL" is counted under
    // "To AL". The key "with BEL" is an extra tally and not a line head.
    std::map<std::string, int> heads;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        LineMaker maker(seed);
        for (int i = 0; i < 200; ++i) {
            const std::string item = maker.clusterItem(kDemoEpoch + i);
            ASSERT_EQ(item.find_first_of("\r\n"), std::string::npos) << item;
            ASSERT_LE(item.size(), 120u) << item;
            if (!item.starts_with("DX de ")) {
                heads[item.substr(0, 5)]++;
                if (item.find('\a') != std::string::npos)
                    heads["with BEL"]++;
                continue;
            }
            heads["DX de"]++;
            const std::string line = withoutBells(item);
            SCOPED_TRACE(line);
            ASSERT_GE(line.size(), 75u);
            // The spotter must start right in column 7, and the two blanks in 25 and 26 show that
            // the frequency did not run over its field.
            EXPECT_NE(line[6], ' ');
            EXPECT_EQ(cols(line, 25, 26), "  ");
            EXPECT_TRUE(inAmateurBand(freqOf(cols(line, 17, 24))));
            const std::string call = trim(cols(line, 27, 37));
            EXPECT_FALSE(call.empty());
            EXPECT_EQ(call.find(' '), std::string::npos);
            EXPECT_TRUE(std::regex_match(cols(line, 70, 75), std::regex(" \\d{4}Z")));
            // The time must be that of this very call. With one second per item, 200 items run
            // from 1829 to 1832, so a time kept from an earlier call would show.
            EXPECT_EQ(cols(line, 71, 74), hhmm(kDemoEpoch + i));
        }
    }
    EXPECT_GT(heads["DX de"], 3000);
    EXPECT_GT(heads["To AL"], 50);
    EXPECT_GT(heads["WWV d"], 10);
    EXPECT_GT(heads["WCY d"], 10);
    EXPECT_GT(heads["with BEL"], 5);  // some announcements ring the bell
    // Must come before the loop below, which accepts only real line heads and would fail on this
    // tally.
    heads.erase("with BEL");
    for (const auto& [head, n] : heads)
        EXPECT_TRUE(head == "DX de" || head == "To AL" || head == "WWV d" || head == "WCY d" || head == "WX de")
            << head;
}

// The upper-cased comment as the client's pattern rules see it: one blank in
// front, "," "+" ":" made blanks.
std::string patternComment(const std::string& comment)
{
    // The cut to 30 characters matches the comment field in columns 40 to 69. Trimming before the
    // blank is added leaves exactly one in front, so " SOTA" also matches at the very start:
    // "sota+qrp" becomes " SOTA QRP". No blank is left at the end, so a pattern such as "AU "
    // needs more text after it.
    std::string c = " " + trim(comment.substr(0, 30));
    for (char& ch : c) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
        if (ch == ',' || ch == '+' || ch == ':')
            ch = ' ';
    }
    return c;
}

// The patterns are searched for anywhere in the text, so a leading blank in one is what ties it to
// the start of a word.
struct Category {
    const char* name;
    const char* pattern;  // on the pattern comment, or on the call for "call:"
};

TEST(DemoLines, EveryCategoryOfTheExampleRulesShowsUpWithinFortySpots)
{
    // What the example krpattern.cfg and kralert.cfg look for.
    const std::vector<Category> categories = {
        {"IOTA", " (EU|AF|AN|AS|NA|OC|SA)-\\d{3}"},
        {"WFF", "FF-\\d{4}"},
        {"RDA", " RDA"},
        {"COTA", " (COTA|WCA|CASTLE)"},
        {"SOTA", " SOTA"},
        {"GMA", " GMA"},
        {"WLOTA", " (WLOTA|LH-\\d{4})"},
        {"DIGITAL", "(FT8|FT4|RTTY|PSK| JT65)"},
        {"AURORA", " (AURORA|AU )"},
        {"EME", " EME"},
        {"SAT", "( SAT|QO-100| AO-\\d\\d)"},
        {"MS", "( MSK144| MS )"},
        {"ALERTS", "(DXPEDITION|NEW ONE| ATNO)"},
        {"WatchedCall", "call:(3Y0J|VP8|FT8WW|E51|D6)"},
    };
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        LineMaker maker(seed);
        // Fresh for each seed: all categories must turn up in the first 40 spots of one maker, not
        // in the 400 of all seeds together.
        std::map<std::string, int> found;
        for (int i = 0; i < 40; ++i) {
            const ClusterSpot s = maker.clusterSpot();
            const std::string comment = patternComment(s.comment);
            for (const Category& c : categories) {
                std::string pattern = c.pattern;
                const bool onCall = pattern.starts_with("call:");
                if (onCall)
                    pattern = pattern.substr(5);
                if (std::regex_search(onCall ? s.call : comment, std::regex(pattern)))
                    found[c.name]++;
            }
            // The call and the comment have to fit together, so a spot whose comment opens with
            // RDA needs a call starting with R or U.
            if (comment.starts_with(" RDA")) {
                EXPECT_TRUE(s.call[0] == 'R' || s.call[0] == 'U') << s.call;
            }
        }
        // Reading a missing key from the map creates it with 0, so a category that never matched
        // fails here under its own name.
        for (const Category& c : categories)
            EXPECT_GT(found[c.name], 0) << c.name << " with seed " << seed;
    }
}

TEST(DemoLines, SpotsReachEveryBandFrom160mTo70cm)
{
    // These ranges serve only to count. A frequency outside all of them is passed over here; the
    // cluster column test is the one that rejects it.
    const std::vector<std::pair<const char*, std::pair<double, double>>> bands = {
        {"160m", {1810, 2000}},  {"80m", {3500, 4000}},   {"40m", {7000, 7300}},    {"30m", {10100, 10150}},
        {"20m", {14000, 14350}}, {"17m", {18068, 18168}}, {"15m", {21000, 21450}},  {"12m", {24890, 24990}},
        {"10m", {28000, 29700}}, {"6m", {50000, 54000}},  {"2m", {144000, 148000}}, {"70cm", {430000, 440000}},
        {"60m", {5351, 5367}},   {"4m", {70000, 70500}},
    };
    LineMaker maker(42);
    std::map<std::string, int> found;
    for (int i = 0; i < 600; ++i) {
        const double f = freqOf(maker.clusterSpot().freq);
        for (const auto& [name, range] : bands)
            if (f >= range.first && f <= range.second)
                found[name]++;
    }
    for (const auto& [name, range] : bands)
        EXPECT_GT(found[name], 0) << name;
}

TEST(DemoLines, RbnLinesKeepTheRbnColumnsAndBands)
{
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        LineMaker maker(seed);
        for (int i = 0; i < 300; ++i) {
            const std::string line = maker.rbnLine(kDemoEpoch + i);
            SCOPED_TRACE(line);
            // An assertion and not an expectation, since the column checks that follow mean little
            // on a line of another length.
            ASSERT_EQ(line.size(), 75u);
            ASSERT_TRUE(line.starts_with("DX de "));
            EXPECT_TRUE(inRbnBand(freqOf(cols(line, 17, 24))));
            EXPECT_FALSE(trim(cols(line, 27, 41)).empty());
            const std::string mode = trim(cols(line, 42, 45));
            EXPECT_TRUE(mode == "CW" || mode == "RTTY");
            EXPECT_EQ(cols(line, 50, 52), " dB");
            EXPECT_EQ(cols(line, 57, 60), mode == "RTTY" ? " BPS" : " WPM");
            EXPECT_TRUE(std::regex_match(cols(line, 71, 75), std::regex("\\d{4}Z")));
        }
    }
}

// The RBN reports a station calling CQ from many skimmers: within a few
// hundred lines some station is heard by three or more, within half a kHz.
TEST(DemoLines, SomeStationsAreHeardBySeveralSkimmers)
{
    LineMaker maker(1);
    std::map<std::string, std::set<std::string>> skimmersOf;
    std::map<std::string, std::pair<double, double>> spread;
    for (int i = 0; i < 300; ++i) {
        const std::string line = maker.rbnLine(kDemoEpoch + i);
        const std::string call = trim(cols(line, 27, 41));
        const double f = freqOf(cols(line, 17, 24));
        skimmersOf[call].insert(trim(cols(line, 7, 16)));
        // The first sighting enters f as both lowest and highest, and later ones widen the range.
        // Heard on 14025.0, 14025.2 and 14024.9, a station spans 0.3 kHz and still counts as one
        // frequency.
        auto [it, fresh] = spread.try_emplace(call, f, f);
        it->second = {std::min(it->second.first, f), std::max(it->second.second, f)};
    }
    // Counts stations, not lines. The skimmers are kept in a set, so the same skimmer reporting a
    // call three times is still one.
    int folded = 0;
    for (const auto& [call, skimmers] : skimmersOf)
        if (skimmers.size() >= 3 && spread[call].second - spread[call].first <= 0.5)
            ++folded;
    EXPECT_GE(folded, 5);
}

TEST(DemoLines, TheSameSeedGivesTheSameLinesAndAnotherSeedOthers)
{
    // Builds a new maker on each call, so two runs with one seed agree only if nothing carries
    // over between makers.
    auto run = [](std::uint64_t seed) {
        LineMaker m(seed);
        std::ostringstream out;
        for (int i = 0; i < 100; ++i)
            out << m.clusterItem(kDemoEpoch + i) << '\n' << m.rbnLine(kDemoEpoch + i) << '\n';
        out << sotaJson({m.sotaSpot(1, kDemoEpoch)}) << gmaCsv({m.gmaSpot(kDemoEpoch)}, kDemoEpoch);
        for (const auto& l : m.showDx(5, "", kDemoEpoch))
            out << l << '\n';
        return out.str();
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(DemoLines, ShowDxAnswersNameTheAskedCall)
{
    LineMaker maker(3);
    // A call this short leaves most of its field blank, so the fixed length of 77 below also
    // checks the padding.
    const auto lines = maker.showDx(4, "3Y0J", kDemoEpoch);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) {
        EXPECT_EQ(l.size(), 77u) << l;
        EXPECT_EQ(trim(cols(l, 11, 21)), "3Y0J") << l;
        EXPECT_EQ(l.back(), '>') << l;
    }
}

// ---- web feeds ----

TEST(DemoWeb, SotaJsonHasTheKeysOfThePublicApiNewestFirst)
{
    LineMaker maker(5);
    std::vector<SotaSpot> spots;
    for (int i = 0; i < 30; ++i)
        spots.insert(spots.begin(), maker.sotaSpot(100 + i, kDemoEpoch + i * 60));
    // Puts the two characters that JSON must escape into the newest spot. The parser undoes the
    // escaping, so the last check of this test compares plain text, and by reading doc[0] it also
    // confirms that the newest spot comes first.
    spots.front().comments = "quote \" and back\\slash";
    const auto doc = nlohmann::json::parse(sotaJson(spots));
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), 30u);
    // ISO times have fixed widths and sort as text in time order, and "9999" sorts after any time
    // made here, so the first spot passes.
    std::string previous = "9999";
    for (const auto& s : doc) {
        // contains has to be asked first: on a const JSON object, looking up a missing key with []
        // is undefined.
        for (const char* key : {"timeStamp", "callsign", "activatorCallsign", "associationCode", "summitCode",
                                "summitDetails", "frequency", "mode", "comments", "activatorName"})
            ASSERT_TRUE(s.contains(key) && s[key].is_string()) << key << " in " << s.dump();
        ASSERT_TRUE(s["id"].is_number_integer());
        ASSERT_TRUE(s.contains("highlightColor"));
        const std::string ts = s["timeStamp"];
        EXPECT_TRUE(std::regex_match(ts, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"))) << ts;
        EXPECT_LE(ts, previous);
        previous = ts;
        EXPECT_TRUE(std::regex_match(s["frequency"].get<std::string>(), std::regex("\\d+\\.\\d+")));
        EXPECT_FALSE(s["summitCode"].get<std::string>().empty());
    }
    EXPECT_EQ(doc[0]["comments"], "quote \" and back\\slash");
}

TEST(DemoWeb, GmaCsvHasTwoHeaderLinesThenOneQuotedSpotALine)
{
    LineMaker maker(6);
    std::vector<GmaSpot> spots;
    for (int i = 0; i < 40; ++i)
        spots.insert(spots.begin(), maker.gmaSpot(kDemoEpoch + i * 60));
    const std::string csv = gmaCsv(spots, kDemoEpoch + 2400);
    std::vector<std::string> lines;
    std::istringstream in(csv);
    // getline splits at the line feed and leaves the carriage return, so the check proves that
    // each line ends in both, the last one included.
    for (std::string l; std::getline(in, l);) {
        ASSERT_TRUE(!l.empty() && l.back() == '\r');
        lines.push_back(l.substr(0, l.size() - 1));
    }
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[1], "date,time,spotter,activator,comment,reference,frequency,mode,band");
    // The raw string needs the delimiter "re" because the pattern itself holds a parenthesis
    // followed by a quote, which would end a plain raw string early.
    const std::regex form(R"re((\d{8}),(\d{4}),([^,"]+),([^,"]+),"([^"]*)",([^,"]+),(\d+\.\d+),([A-Z0-9]+),(\w+))re");
    // Date and time have fixed widths, so the joined stamps compare as text, and this one sorts
    // after any real stamp.
    std::string previous = "99999999,9999";
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::smatch m;
        // Group 5 is the comment. In 20261216,1829,AB1C,CD2E,"CQ",... the first ," is at index 23,
        // the comment starts at 25 and its closing quote is at 27, which is 23 + 2 + 2.
        ASSERT_TRUE(std::regex_match(lines[i], m, form)) << lines[i];
        // The client ends the comment at the first double quote followed by a comma.
        EXPECT_EQ(lines[i].find("\","), lines[i].find(",\"") + 2 + m[5].length()) << lines[i];
        const std::string stamp = m[1].str() + "," + m[2].str();
        EXPECT_LE(stamp, previous);
        previous = stamp;
    }
}

}  // namespace
}  // namespace korvane::demo
