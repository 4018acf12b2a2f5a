/*
 * Checks how raw RBN text turns into view lines, alerts and sounds. The first tests take
 * cutRbnSpot and the band table alone; the later ones feed reads to a receiver on recording ports
 * and compare what the views and the sound player hold afterwards. Where a read ends matters
 * throughout: the flood count and a run of spot lines end with it, while an unfinished spot line
 * is carried into the next one. The parameterised suites pair a case struct with one test body, so
 * a further case is usually one more row.
 */
#include "rbn/receive.h"

#include <gtest/gtest.h>

#include "base/lineassembler.h"
#include "rbn_support.h"
#include "spots/bands.h"
#include "startup_rig.h"

namespace korvane {
namespace {

using test::crlf;
using test::Lines;
using test::rbnLine;
using test::RbnRig;

// A real line with its frequency field replaced (same width kept where it fits).
std::string withFrequency(std::string_view freq)
{
    std::string line = rbnLine(2);  // DX de KM3T-2-#:  14100.0  CS3B ...
    // If the fixture line no longer held 14100.0, find would give npos and replace would throw
    // out_of_range, so the cases would fail instead of running on an unchanged line.
    const std::size_t at = line.find("14100.0");
    // The seven old bytes go whatever the length of the new text: '14100' pulls the rest of the
    // line two columns to the left, and the call must still be found there.
    line.replace(at, 7, std::string(freq));
    return line;
}

// ---- reading a spot line ----

struct CutCase {
    std::string name;
    std::string line;
    std::string freqText;
    std::string call;
    // Whole kHz with the decimals cut off, not rounded: 144433.60 gives 144433. It is 0 when the
    // text has no dot, nothing before the dot, or a letter among the digits.
    std::int32_t kHz;
};

// gtest prints a parameter through this operator; without it a failing case would show up as a
// dump of bytes.
std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

class RbnCut : public testing::TestWithParam<CutCase> {};

TEST_P(RbnCut, FieldsByTheLinesStructure)
{
    const CutCase& c = GetParam();
    const RbnSpot s = cutRbnSpot(c.line);
    // The spot keeps at most 120 bytes of its line; substr returns a shorter line whole.
    EXPECT_EQ(s.line, c.line.substr(0, 120));
    EXPECT_EQ(s.freqText, c.freqText);
    EXPECT_EQ(s.call, c.call);
    EXPECT_EQ(s.kHz, c.kHz);
}

std::vector<CutCase> cutCases()
{
    // A frequency that gives no kHz still comes back as text, and the call after it is still read.
    // In the last row the head takes 10 bytes and the blanks 110, so the frequency starts right
    // after byte 120 and both fields stay empty. CallCutTo11 shortens a call of 14 characters to
    // its first 11.
    return {
        {"SkimmerWithSuffix", rbnLine(2), "14100.0", "CS3B", 14100},
        {"ShortSpotter", rbnLine(1), "7018.3", "RW1M", 7018},
        {"FrequencyRightAfterColon", rbnLine(20), "144433.60", "9A0BVH", 144433},
        {"LongSpotterShiftsColumns", rbnLine(11), "3507.0", "JA1QE", 3507},
        {"TwoDecimals", rbnLine(14), "7029.70", "UT1KT", 7029},
        {"PortableCall", rbnLine(21), "7047.1", "OE/PE1NYQ", 7047},
        {"FrequencyWithoutDot", withFrequency("14100"), "14100", "CS3B", 0},
        {"FrequencyNotANumber", withFrequency("14a00.0"), "14a00.0", "CS3B", 0},
        {"NothingBeforeTheDot", withFrequency(".5"), ".5", "CS3B", 0},
        {"SpotterEndsAtBlank", "DX de DL9GTB  14027.1  HB9CCL  CW", "14027.1", "HB9CCL", 14027},
        {"CallCutTo11", "DX de DL9GTB-#: 14027.1  HB9CCL/P/QRP/X  CW", "14027.1", "HB9CCL/P/QR", 14027},
        {"OnlyTheSpotter", "DX de KM3T-2-#:", "", "", 0},
        {"LineOfOnlyTheHead", "DX de", "", "", 0},
        {"FieldsFromTheFirst120Bytes", "DX de X-#:" + std::string(110, ' ') + "14000.0  K1AB", "", "", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Lines, RbnCut, testing::ValuesIn(cutCases()),
                         [](const auto& info) { return info.param.name; });

// ---- the band table ----

struct BandCase {
    std::int32_t kHz;
    std::string label;  // empty: no band view
    ViewId view;
};

std::ostream& operator<<(std::ostream& os, const BandCase& c) { return os << c.kHz; }

class RbnBandBounds : public testing::TestWithParam<BandCase> {};

TEST_P(RbnBandBounds, ExactExclusiveBounds)
{
    const BandCase& c = GetParam();
    const BandRow* b = bandOf(c.kHz);
    if (c.label.empty()) {
        // A frequency without a band view may have no row at all or a row whose rbnView is unset;
        // both are accepted.
        EXPECT_TRUE(b == nullptr || !b->rbnView);
        return;
    }
    // A missing row has to stop the test here, because the next checks dereference b.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->label, c.label);
    EXPECT_EQ(b->rbnView, c.view);
}

// Filler for rows with an empty label: the test returns before it compares the view, so this value
// is not an expected result.
constexpr ViewId kNone = ViewId::MemoRBNAll;

// Every row's bounds: the bound itself lies outside, one kHz inside lies in.
INSTANTIATE_TEST_SUITE_P(
    Rows, RbnBandBounds,
    testing::Values(BandCase{1000, "", kNone}, BandCase{1001, "160", ViewId::Memo160RBN},
                    BandCase{1999, "160", ViewId::Memo160RBN}, BandCase{2000, "", kNone}, BandCase{3000, "", kNone},
                    BandCase{3001, "80", ViewId::Memo80RBN}, BandCase{3999, "80", ViewId::Memo80RBN},
                    BandCase{4000, "", kNone}, BandCase{5000, "", kNone}, BandCase{5001, "60", ViewId::Memo60RBN},
                    BandCase{5999, "60", ViewId::Memo60RBN}, BandCase{6000, "", kNone}, BandCase{6999, "", kNone},
                    BandCase{7000, "40", ViewId::Memo40RBN}, BandCase{7999, "40", ViewId::Memo40RBN},
                    BandCase{8000, "", kNone}, BandCase{10000, "", kNone}, BandCase{10001, "30", ViewId::Memo30RBN},
                    BandCase{10999, "30", ViewId::Memo30RBN}, BandCase{11000, "", kNone}, BandCase{13999, "", kNone},
                    BandCase{14000, "20", ViewId::Memo20RBN}, BandCase{14999, "20", ViewId::Memo20RBN},
                    BandCase{15000, "", kNone}, BandCase{18000, "", kNone}, BandCase{18001, "17", ViewId::Memo17RBN},
                    BandCase{18999, "17", ViewId::Memo17RBN}, BandCase{19000, "", kNone}, BandCase{20999, "", kNone},
                    BandCase{21000, "15", ViewId::Memo15RBN}, BandCase{21999, "15", ViewId::Memo15RBN},
                    BandCase{22000, "", kNone}, BandCase{24500, "", kNone}, BandCase{24501, "12", ViewId::Memo12RBN},
                    BandCase{25499, "12", ViewId::Memo12RBN}, BandCase{25500, "", kNone}, BandCase{27999, "", kNone},
                    BandCase{28000, "10", ViewId::Memo10RBN}, BandCase{29999, "10", ViewId::Memo10RBN},
                    BandCase{30000, "", kNone}, BandCase{49000, "", kNone}, BandCase{49001, "6M", ViewId::Memo6RBN},
                    BandCase{50999, "6M", ViewId::Memo6RBN}, BandCase{51000, "", kNone}, BandCase{0, "", kNone},
                    BandCase{-7000, "", kNone}, BandCase{144433, "", kNone}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a test name, so the sign is spelled
        // out: -7000 becomes Minus7000kHz.
        const std::int32_t k = info.param.kHz;
        return (k < 0 ? "Minus" + std::to_string(-k) : std::to_string(k)) + "kHz";
    });

struct RoutedCase {
    std::string name;
    std::string line;
    ViewId view;  // MemoRBNAll: no band view
    std::string label;
    std::int32_t kHz;
};

std::ostream& operator<<(std::ostream& os, const RoutedCase& c) { return os << c.name; }

class RbnRouting : public testing::TestWithParam<RoutedCase> {};

TEST_P(RbnRouting, LineGoesToAllAndItsBandAndTheCheck)
{
    // Cases without a band watch CS3B on ALL, so a missing alert there cannot come from a watch
    // entry for some other band.
    const RoutedCase& c = GetParam();
    RbnRig r;
    // Watched on the expected band only: the check gets the row's label.
    r.watch({"CS3B," + (c.label.empty() ? std::string("ALL") : c.label)});
    r.receive(c.line + "\r\n");
    EXPECT_EQ(r.all(), Lines{c.line});
    // Counting over all band views, besides comparing the expected one, catches a line that was
    // also written to a wrong band.
    std::size_t inBands = 0;
    for (const BandRow& b : bandTable()) {
        if (!b.rbnView)
            continue;
        const Lines l = r.lines(*b.rbnView);
        inBands += l.size();
        if (*b.rbnView == c.view) {
            EXPECT_EQ(l, Lines{c.line});
        }
    }
    if (c.view == ViewId::MemoRBNAll) {
        EXPECT_EQ(inBands, 0u);
        EXPECT_TRUE(r.alerts().empty());
    } else {
        EXPECT_EQ(inBands, 1u);
        EXPECT_EQ(r.alerts(), Lines{c.line});
        // Spelling plays one waited sound per character, so CS3B gives four requests in this
        // order.
        EXPECT_EQ(r.spelled(), (Lines{"sound/C.wav", "sound/S.wav", "sound/3.wav", "sound/B.wav"}));
    }
    // The cue does not depend on the band: a spot that reaches no band view still sounds it once.
    EXPECT_EQ(r.cues(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, RbnRouting,
    testing::Values(RoutedCase{"LowerEdgeOf20m", withFrequency("14000.5"), ViewId::Memo20RBN, "20", 14000},
                    RoutedCase{"LowerEdgeOf15m", withFrequency("21000.0"), ViewId::Memo15RBN, "15", 21000},
                    RoutedCase{"SixMetres", withFrequency("50090.0"), ViewId::Memo6RBN, "6M", 50090},
                    RoutedCase{"NoDotNoBand", withFrequency("14100"), ViewId::MemoRBNAll, "", 0},
                    RoutedCase{"TwoMetresNoBand", withFrequency("144050.0"), ViewId::MemoRBNAll, "", 144050}),
    [](const auto& info) { return info.param.name; });

// ---- the flood limit ----

struct FloodCase {
    std::string name;
    std::int32_t limit;  // rbndxflood
    std::string read;
    Lines all;           // MemoRBNAll
    Lines proto;         // the Proto log
    // Works as a count of the spots handled, since the rig watches each real call on all bands and
    // these lines are all routed to one.
    std::size_t alerts;  // call alerts (every real call is watched)
    int cues;
};

std::ostream& operator<<(std::ostream& os, const FloodCase& c) { return os << c.name; }

class RbnFlood : public testing::TestWithParam<FloodCase> {};

// The exit line names the spot line that broke the limit, so it shows the limit plus one, or 1 for
// a negative limit. It is written to both views, and the spot that caused it is neither shown nor
// checked for alerts.
TEST_P(RbnFlood, LimitsTheSpotLinesOfOneRead)
{
    const FloodCase& c = GetParam();
    RbnRig r(c.limit);
    r.receive(c.read);
    EXPECT_EQ(r.all(), c.all);
    EXPECT_EQ(r.proto(), c.proto);
    EXPECT_EQ(r.alerts().size(), c.alerts);
    EXPECT_EQ(r.cues(), c.cues);
}

std::vector<FloodCase> floodCases()
{
    const Lines s = {rbnLine(1), rbnLine(2), rbnLine(3), rbnLine(4), rbnLine(5)};
    const std::string five = crlf(s);
    const std::string hello = "Hello, MM3NDH! Connected.";
    // The cue belongs to a finished run, and an exit leaves the run unfinished: ThreeOfFive shows
    // three spots and plays nothing. In RestOfTheReadDropped the greeting finishes the run of
    // s[0], which gives the single cue. Then s[1] counts as the second spot and s[2] as the third,
    // so the exit drops s[2] and the last greeting.
    return {
        {"ZeroStopsAtTheFirstLine", 0, five, {"*** EXIT @ 1 lines"}, {"*** EXIT @ 1 lines"}, 0, 0},
        {"NegativeCountsAsZero", -4, five, {"*** EXIT @ 1 lines"}, {"*** EXIT @ 1 lines"}, 0, 0},
        {"ThreeOfFive", 3, five, {s[0], s[1], s[2], "*** EXIT @ 4 lines"}, {"*** EXIT @ 4 lines"}, 3, 0},
        {"ExactlyTheLimit", 5, five, s, {}, 5, 1},
        {"OtherTextIsNotCounted",
         2,
         hello + "\r\n" + crlf({s[0], s[1]}) + hello + "\r\n",
         Lines{hello, s[0], s[1], hello},
         {},
         2,
         1},
        // Past the limit the rest of the read goes, other text included.
        {"RestOfTheReadDropped",
         2,
         crlf({s[0]}) + hello + "\r\n" + crlf({s[1], s[2]}) + hello + "\r\n",
         Lines{s[0], hello, s[1], "*** EXIT @ 3 lines"},
         {"*** EXIT @ 3 lines"},
         2,
         1},
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, RbnFlood, testing::ValuesIn(floodCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RbnFloodPerRead, EveryReadCountsAfresh)
{
    // Six spots at a limit of 3: a count carried over from the first read would exit at the
    // fourth.
    RbnRig r(3);
    r.receive(crlf({rbnLine(1), rbnLine(2), rbnLine(3)}));
    r.receive(crlf({rbnLine(4), rbnLine(5), rbnLine(6)}));
    EXPECT_EQ(r.all().size(), 6u);
    EXPECT_TRUE(r.proto().empty());
    EXPECT_EQ(r.cues(), 2);
}

TEST(RbnFloodPerRead, TheKeptStartOfALineSurvivesTheDrop)
{
    RbnRig r(1);
    const std::string s3 = rbnLine(3);
    // The second spot breaks the limit of 1, but the 30 bytes behind it must be kept all the same.
    // The next read completes them, and s3 is then the first spot counted in that read.
    r.receive(crlf({rbnLine(1), rbnLine(2)}) + s3.substr(0, 30));
    r.receive(s3.substr(30) + "\r\n");
    EXPECT_EQ(r.all(), (Lines{rbnLine(1), "*** EXIT @ 2 lines", s3}));
}

TEST(RbnFloodPerRead, NoSuchSettingCountsAsZero)
{
    test::StartUpRig h;
    // The settings leave out rbndxflood, so the very first spot line has to exceed the limit.
    h.basicDir("maxlines=100\n");
    h.run();
    h.rbnReceiver.receive(crlf({rbnLine(1), rbnLine(2)}));
    EXPECT_EQ(h.linesOf(ViewId::MemoRBNAll), Lines{"*** EXIT @ 1 lines"});
    // Only the last line is compared, so anything logged earlier does not disturb the test.
    EXPECT_EQ(h.linesOf(ViewId::MemoProto).back(), "*** EXIT @ 1 lines");
}

// ---- the spot cue and the toggles ----

struct CueCase {
    std::string name;
    bool rbnSwitch;
    bool muteAll;
    bool muteRbn;
    int cues;
    bool spelled;  // the watched call is spelled
};

std::ostream& operator<<(std::ostream& os, const CueCase& c) { return os << c.name; }

class RbnCue : public testing::TestWithParam<CueCase> {};

TEST_P(RbnCue, SwitchAndToggles)
{
    const CueCase& c = GetParam();
    RbnRig r;
    // The alerter already exists when the switch changes, so the test also relies on it seeing the
    // config as it is when the spot arrives.
    r.config.rbn = c.rbnSwitch;
    r.alerter.setMuteAll(c.muteAll);
    r.alerter.setMuteRbn(c.muteRbn);
    r.watch({"CS3B,ALL"});
    r.receive(crlf({rbnLine(2)}));
    EXPECT_EQ(r.cues(), c.cues);
    EXPECT_EQ(!r.spelled().empty(), c.spelled);
    // The Alerts line is written whatever the toggles say.
    EXPECT_EQ(r.alerts(), Lines{rbnLine(2)});
}

// The rbn switch silences the cue alone and leaves the spelling on; either mute silences both.
INSTANTIATE_TEST_SUITE_P(Toggles, RbnCue,
                         testing::Values(CueCase{"SwitchOnTogglesUp", true, false, false, 1, true},
                                         CueCase{"SwitchOff", false, false, false, 0, true},
                                         CueCase{"MuteAll", true, true, false, 0, false},
                                         CueCase{"MuteRbn", true, false, true, 0, false}),
                         [](const auto& info) { return info.param.name; });

// ---- lines and runs ----

struct ReadsCase {
    std::string name;
    std::vector<std::string> reads;
    Lines all;
    int cues;
};

std::ostream& operator<<(std::ostream& os, const ReadsCase& c) { return os << c.name; }

class RbnRuns : public testing::TestWithParam<ReadsCase> {};

TEST_P(RbnRuns, EachLineClassifiedByItself)
{
    const ReadsCase& c = GetParam();
    RbnRig r;
    // All reads go to one receiver, so what it has kept or already shown after one read decides
    // how the next one is handled.
    for (const auto& read : c.reads)
        r.receive(read);
    EXPECT_EQ(r.all(), c.all);
    EXPECT_EQ(r.cues(), c.cues);
}

std::vector<ReadsCase> runsCases()
{
    const std::string s1 = rbnLine(1);
    const std::string s2 = rbnLine(2);
    const std::string s22 = rbnLine(22);  // ends in two bells
    const std::string prompt = "Please enter your call: ";
    const std::string hello = "Hello, MM3NDH! Connected.";
    const std::string skimmer = "MM3NDH de SKIMMER 2025-11-22 07:13Z CwSkimmer >";
    // Needs s1 to be no longer than 130 bytes: the subtraction is unsigned and would wrap to a
    // huge count.
    const std::string long130 = s1 + std::string(130 - s1.size(), 'z');
    // Views show a line without its bells, so the expected text drops them as well.
    std::string s22Shown = s22;
    std::erase(s22Shown, '\a');
    // Two cues mean two finished runs: the end of a read closes a run, and so does other text
    // between spots. In CrLfAcrossReads the CR alone already ends s1, so the LF that opens the
    // second read must not add an empty line.
    return {
        // The second line does not begin with the first one's LF, so the
        // run ends with a spot line and the cue plays.
        {"TwoLinesCrLf", {s1 + "\r\n" + s2 + "\r\n"}, {s1, s2}, 1},
        {"TwoLinesCrOnly", {s1 + "\r" + s2 + "\r"}, {s1, s2}, 1},
        {"TwoLinesLfOnly", {s1 + "\n" + s2 + "\n"}, {s1, s2}, 1},
        {"CrLfAcrossReads", {s1 + "\r", "\n" + s2 + "\r\n"}, {s1, s2}, 2},
        {"LineWithoutCrWaitsForItsEnd", {s1.substr(0, 40), s1.substr(40) + "\r\n"}, {s1}, 1},
        // A rest of ten bytes or more without a line end is no endless loop.
        {"RestOfALineKept", {s1 + "\r\n" + s2.substr(0, 40), s2.substr(40) + "\r\n"}, {s1, s2}, 2},
        {"PromptAfterSpotsIsNoSpot", {s1 + "\r\n" + s2 + "\r\n" + prompt}, {s1, s2, prompt}, 1},
        // A prompt is shown at once and completed in place when its rest arrives.
        {"PromptShownAtOnceThenItsRest", {prompt, "MM3NDH\r\n" + hello + "\r\n"}, {prompt + "MM3NDH", hello}, 0},
        {"PromptGrowsOverReads", {"Plea", "se enter", " your call: ", "MM3NDH", "\r\n"}, {prompt + "MM3NDH"}, 0},
        {"LineEndAfterAShownPromptAddsNothing", {prompt, "\r\n"}, {prompt}, 0},
        {"GreetingLineByLine", {hello + "\r\n" + skimmer + "\r\n"}, {hello, skimmer}, 0},
        {"TextBetweenTwoRuns", {s1 + "\r\n" + hello + "\r\n" + s2 + "\r\n"}, {s1, hello, s2}, 2},
        {"EmptyLineIsOtherText", {s1 + "\r\n\r\n"}, {s1, ""}, 1},
        {"BellsBeforeTheHead", {"\a\a" + s1 + "\r\n"}, {s1}, 1},
        {"BellsAtTheEnd", {s22 + "\r\n"}, {s22Shown}, 1},
        {"BellsInOtherText", {"Hel\alo\a\r\n"}, {"Hello"}, 0},
        {"OnlyBells", {"\a\a\a"}, {}, 0},
        {"NothingRead", {""}, {}, 0},
        {"LongLineCutTo120", {long130 + "\r\n"}, {long130.substr(0, 120)}, 1},
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, RbnRuns, testing::ValuesIn(runsCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RbnRunsStream, NewStreamDropsTheKeptStartOfALine)
{
    RbnRig r;
    // The start of a spot line is held back until its end arrives. Without newStream these 30
    // bytes would be joined to the line of the next stream.
    r.receive(rbnLine(1).substr(0, 30));
    EXPECT_FALSE(r.rx().pending().empty());
    r.rx().newStream();
    EXPECT_TRUE(r.rx().pending().empty());
    r.receive(rbnLine(2) + "\r\n");
    EXPECT_EQ(r.all(), Lines{rbnLine(2)});
}

TEST(RbnRunsBound, SpotHeadWithoutLineEndIsHandledPast1024Bytes)
{
    RbnRig r;
    // 1106 bytes without a line end, sent as eleven reads of 100 bytes and one of 6, so the held
    // text outgrows the bound on the way.
    const std::string endless = "DX de " + std::string(1100, 'x');
    for (std::size_t i = 0; i < endless.size(); i += 100)
        r.receive(endless.substr(i, 100));
    const Lines all = r.all();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0], endless.substr(0, 120));
    // How the later pieces are shown is left open; what counts is that the receiver does not go on
    // collecting without limit.
    EXPECT_LE(r.rx().pending().size(), LineAssembler::kMaxKept);
}

// ---- show command capture ----

struct ShowCase {
    std::string text;
    bool captures;
};

std::ostream& operator<<(std::ostream& os, const ShowCase& c) { return os << c.text; }

class RbnShowCommand : public testing::TestWithParam<ShowCase> {};

// The command line itself switches the capture on and is the first line copied. For a text that is
// no command, the flag stays off and Infos stays empty.
TEST_P(RbnShowCommand, AnyLetterCase)
{
    RbnRig r;
    r.receive(GetParam().text + "\r\n");
    EXPECT_EQ(r.rx().rbnInfoCapture(), GetParam().captures);
    EXPECT_EQ(r.info(), GetParam().captures ? Lines{GetParam().text} : Lines{});
}

// The texts hold slashes and blanks, which a gtest name may not, so the names use the index. 'show
// dx' is the near miss: without the slash it starts no capture.
INSTANTIATE_TEST_SUITE_P(Texts, RbnShowCommand,
                         testing::Values(ShowCase{"sh/dx", true}, ShowCase{"SH/DX 20", true}, ShowCase{"Sho/dx", true},
                                         ShowCase{"show/wwv", true}, ShowCase{"SHOW/DX", true},
                                         ShowCase{"show dx", false}, ShowCase{"Hello, MM3NDH! Connected.", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(RbnShowCapture, ReplyThenBlankSeparatorThenNothing)
{
    RbnRig r;
    const Lines reply = test::rbnFixture("reply-sh-sun.txt");
    Lines expected;
    // Infos gets the reply without trailing blanks, so the expected lines are trimmed the same
    // way.
    for (const auto& l : reply)
        expected.emplace_back(trimmedRightView(l));
    expected.push_back(" ");

    r.receive("Hello, MM3NDH! Connected.\r\n");
    EXPECT_TRUE(r.info().empty());
    // The greeting before this was not copied because the flag was off; the reply begins with the
    // echoed command, which sets it.
    r.receive(crlf(reply));
    EXPECT_TRUE(r.rx().rbnInfoCapture());
    r.receive("   \r\n");  // blank text is not copied
    // The spot line ends the reply: it adds the line of one blank and clears the flag, so the
    // greeting that follows is not copied.
    r.receive(crlf({rbnLine(1)}));
    EXPECT_FALSE(r.rx().rbnInfoCapture());
    r.receive("Hello again\r\n");
    // Line by line, with the blank line after the reply.
    EXPECT_EQ(r.info(), expected);
}

TEST(RbnShowCapture, StaysSetWhenTheFloodLimitEndsTheSpotRunFirst)
{
    // At limit 0 the read is left at its first spot line, before the step that closes the capture.
    // The flag therefore stays set and no separator is written.
    RbnRig r(0);
    r.receive("sh/dx\r\n");
    r.receive(crlf({rbnLine(1)}));
    EXPECT_TRUE(r.rx().rbnInfoCapture());
    EXPECT_EQ(r.info(), Lines{"sh/dx"});
}

TEST(RbnShowCapture, CommandEchoedInPiecesIsSeenWhole)
{
    RbnRig r;
    // Seven reads of one byte each. The text grows in place in the All view, and Infos must get
    // the command once, as a whole, not once per piece.
    for (char c : std::string("sh/dx\r\n"))
        r.receive(std::string(1, c));
    EXPECT_TRUE(r.rx().rbnInfoCapture());
    EXPECT_EQ(r.info(), Lines{"sh/dx"});
    EXPECT_EQ(r.all(), Lines{"sh/dx"});
}

TEST(RbnShowCapture, PromptIsCopiedWithItsAnswerWhenItsLineEnds)
{
    RbnRig r;
    r.receive("sh/dx\r\nCwSkimmer >");
    // The unfinished prompt is not copied yet; a copy made now would leave Infos with a half line
    // and then the full one.
    EXPECT_EQ(r.info(), Lines{"sh/dx"});
    r.receive("bye\r\n");
    EXPECT_EQ(r.info(), (Lines{"sh/dx", "CwSkimmer >bye"}));
    EXPECT_EQ(r.all(), (Lines{"sh/dx", "CwSkimmer >bye"}));
}

// A line shown before its end arrived is completed in place; a character of
// several bytes cut in two by the reads must read as it does in one read, not
// as Windows-1252 bytes on either side of the cut.
struct ShownSplitCase {
    const char* name;
    std::string text;  // arrives without a line end, then the rest of the line
};

std::ostream& operator<<(std::ostream& os, const ShownSplitCase& c) { return os << c.name; }

class RbnShownLineSplit : public testing::TestWithParam<ShownSplitCase> {};

TEST_P(RbnShownLineSplit, ReadsAsInOneReadWhereverTheReadsCut)
{
    const std::string& text = GetParam().text;
    // The single read is the reference, so no expected text has to be spelled out for broken or
    // Windows-1252 bytes: the cuts just must not change the result.
    RbnRig whole;
    whole.receive(text + "\r\n");
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        // When second equals cut the middle read is empty, and when it equals the size the last
        // read holds only the line end. The 10 bytes of BrokenSequences give 54 such pairs.
        for (std::size_t second = cut; second <= text.size(); ++second) {
            // Each pair needs a rig of its own, since both the receiver and the views keep what
            // earlier reads left.
            RbnRig pieces;
            pieces.receive(text.substr(0, cut));
            pieces.receive(text.substr(cut, second - cut));
            pieces.receive(text.substr(second) + "\r\n");
            ASSERT_EQ(pieces.all(), whole.all()) << "reads cut at " << cut << " and " << second;
        }
    }
}

// Two of the literals are split before the letter e because a hex escape takes every hex digit
// that follows: \x9F and e would otherwise be read as one number.
INSTANTIATE_TEST_SUITE_P(Texts, RbnShownLineSplit,
                         testing::Values(ShownSplitCase{"TwoByteCharacter", "Gr\xC3\xBC\xC3\x9F"
                                                                            "e: "},
                                         ShownSplitCase{"ThreeByteCharacter", "call \xE2\x80\x94 please: "},
                                         ShownSplitCase{"FourByteCharacter", "ant \xF0\x9F\x93\xA1 call: "},
                                         ShownSplitCase{"Windows1252Bytes", "Gr\xFC\xDF"
                                                                            "e \xE9: "},
                                         ShownSplitCase{"BrokenSequences", "a\xE2\x80 b\xF0\x9F c\xC3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
