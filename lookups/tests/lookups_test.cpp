/*
 * Checks how a click in a text pane becomes a lookup: the word or reference under the column, then
 * the page opened for it or the sh/dx command sent to the cluster and the RBN. Tables of cases
 * drive the parameterised tests, and shared helpers build the settings, the connection states and
 * the expected actions they compare with. Later tests sweep clicks over lines with control
 * characters and line breaks, then cover line splitting, UTF-16 positions, option parsing and the
 * copying of settings.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "config/settings.h"
#include "lookups/lookups.h"

namespace korvane::lookups {
namespace {

// Each field set here has its own value, so a builder that reads the wrong one yields a different
// address. The base addresses carry no closing slash because the paths put after them begin with
// one.
LookupSettings settings()
{
    LookupSettings s;
    s.ctyinfo = "cty.example.org/info/cty.php";
    s.myloc = "JO31";
    s.locator = "JO31AB";
    s.circles = "3";
    s.miles = "no";
    s.refresh = "5";
    s.lookupurl = "https://lookup.example.org";
    s.iotaurl = "https://iota.example.org";
    s.sotainfourl = "https://sota.example.org";
    s.gmainfourl = "https://gma.example.org";
    s.sotamapurl = "https://map.example.org";
    return s;
}

// The first flag stands for the cluster, the second for the RBN; swapping them would make the two
// one-sided SOTAwatch cases below fail.
constexpr Connections kNone{false, false};
constexpr Connections kClusterOnly{true, false};
constexpr Connections kRbnOnly{false, true};
constexpr Connections kBoth{true, true};

// A SOTAwatch line as the poller builds it: head filled to 16, frequency in
// 10, mode in 5, activator in 13, reference in 11, comment.
constexpr const char* kWatchLine = "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now";
// Counted from 1, the frequency starts at column 19, the call fills 28 to 37, 38 is blank, and
// 1234Z runs from 67 to the end at 71.
constexpr const char* kSpotLine = "DX de DL2XYZ:     14025.0  EA8/DL1ABC   up 2 tnx qso              1234Z";

// --- the word under the pointer ---------------------------------------------

struct WordCase {
    // Becomes the last part of the test's name, so gtest needs it unique in its table and made of
    // letters, digits or underscores.
    const char* name;
    const char* text;
    int column;
    const char* word;
    int start;   // selection start
    int length;  // selection length
};

// gtest prints the parameter through this when a case fails; without it the raw bytes of the
// struct would be shown.
std::ostream& operator<<(std::ostream& os, const WordCase& c) { return os << c.name; }

class SelectedWordTest : public ::testing::TestWithParam<WordCase> {};

TEST_P(SelectedWordTest, TakesTheRunOfNonBlankCharactersAroundTheClick)
{
    const auto& c = GetParam();
    const TakenText t = selectedWord({c.text, 7, c.column});
    EXPECT_EQ(t.text, c.word);
    EXPECT_EQ(t.selection, (Selection{7, c.start, c.length}));
}

// Columns count characters, not bytes: in "Zürich DL1ABC" the call starts at 8 although the ü
// takes two bytes. Columns outside the line are pulled to its edge, so 500 on DL1ABC gives start 7
// and length 0, as does a column behind a line break. The literal with \xFC is split because the b
// and e after it would otherwise be read as hex digits.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SelectedWordTest,
    ::testing::Values(WordCase{"CallInTheMiddle", kSpotLine, 31, "EA8/DL1ABC", 28, 10},
                      WordCase{"FirstCharacterOfAWord", kSpotLine, 28, "EA8/DL1ABC", 28, 10},
                      WordCase{"LastCharacterOfAWord", kSpotLine, 37, "EA8/DL1ABC", 28, 10},
                      WordCase{"FirstWordOfTheLine", kSpotLine, 1, "DX", 1, 2},
                      WordCase{"LastWordOfTheLine", kSpotLine, 71, "1234Z", 67, 5},
                      WordCase{"OnABlankTakesNothing", kSpotLine, 38, "", 38, 0},
                      WordCase{"PastTheEndTakesNothing", "DL1ABC", 7, "", 7, 0},
                      WordCase{"FarPastTheEnd", "DL1ABC", 500, "", 7, 0},
                      WordCase{"ColumnZeroTakesNothing", "DL1ABC", 0, "", 1, 0}, WordCase{"EmptyLine", "", 1, "", 1, 0},
                      WordCase{"TabEndsAWord", "DL1ABC\tEA8XYZ", 9, "EA8XYZ", 8, 6},
                      WordCase{"OtherControlsEndAWord", "DL1\x1b[2JABC", 2, "DL1", 1, 3},
                      WordCase{"CrLfEndsTheLine", "DL1ABC\r\nEA8XYZ", 4, "DL1ABC", 1, 6},
                      WordCase{"NothingAfterTheLineBreak", "DL1ABC\r\nEA8XYZ", 9, "", 7, 0},
                      WordCase{"LoneLfEndsTheLine", "DL1ABC\nEA8XYZ", 3, "DL1ABC", 1, 6},
                      WordCase{"LoneCrEndsTheLine", "DL1ABC\rEA8XYZ", 3, "DL1ABC", 1, 6},
                      WordCase{"ColumnsCountCharacters", "Zürich DL1ABC", 9, "DL1ABC", 8, 6},
                      WordCase{"ClickOnAMultiByteCharacter", "Zürich DL1ABC", 2, "Zürich", 1, 6},
                      WordCase{"InvalidByteCountsAsOneCharacter",
                               "\xFC"
                               "ber DL1ABC",
                               6, "DL1ABC", 6, 6},
                      WordCase{"PunctuationBelongsToTheWord", "see <DL1ABC>, ok", 6, "<DL1ABC>,", 5, 9}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReferenceCase {
    const char* name;
    const char* text;
    int column;
    // False keeps the letters as shown. The click cases below expect both forms: EU-005 from
    // eu-005 in the IOTA view, but dl1abc/p unchanged in a SOTAwatch command.
    bool upper;
    const char* reference;
    int start;
    // Counts the characters taken from the word start, at most 12 and not past the line end, so it
    // can exceed the reference: EU-005 gives 12 when a comment follows.
    int length;
};

std::ostream& operator<<(std::ostream& os, const ReferenceCase& c) { return os << c.name; }

class SelectedReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(SelectedReferenceTest, TakesTheFirstWordOfTwelveCharactersFromTheWordStart)
{
    const auto& c = GetParam();
    const TakenText t = selectedReference({c.text, 3, c.column}, c.upper);
    EXPECT_EQ(t.text, c.reference);
    EXPECT_EQ(t.selection, (Selection{3, c.start, c.length}));
}

// In "xx g/ld-001 summit" a click at 9 goes back to the word start at 4 and takes twelve
// characters up to column 15, "g/ld-001 sum"; the first word of these is the reference. A blank
// before a line break still counts for the selection, so "EU-5 " gives length 5. Upper-casing
// leaves the ä alone.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SelectedReferenceTest,
    ::testing::Values(ReferenceCase{"ReferenceFollowedByAComment", "EU-005 island qrv", 3, true, "EU-005", 1, 12},
                      ReferenceCase{"UpperCased", "eu-005 island", 1, true, "EU-005", 1, 12},
                      ReferenceCase{"KeptAsShownWhenAsked", "eu-005 island", 1, false, "eu-005", 1, 12},
                      ReferenceCase{"ClickInsideStartsAtTheWord", "xx g/ld-001 summit", 9, true, "G/LD-001", 4, 12},
                      ReferenceCase{"LongerThanTwelveIsCut", "ABCDEFGHIJKLMNOPQ rest", 15, true, "ABCDEFGHIJKL", 1, 12},
                      ReferenceCase{"LastWordStopsAtTheLineEnd", "14025.0 EU-005", 10, true, "EU-005", 9, 6},
                      ReferenceCase{"NextLineNeverJoins", "14025.0 EU-005\r\nEU-006 x", 10, true, "EU-005", 9, 6},
                      ReferenceCase{"NextLineAfterABlank", "x EU-5 \nAB", 3, true, "EU-5", 3, 5},
                      ReferenceCase{"TwelveCharactersNotBytes", "äöüäöüäöüäöüxyz", 1, true, "äöüäöüäöüäöü", 1, 12},
                      ReferenceCase{"OnlyAsciiLettersUpperCased", "dl/äb-001", 1, true, "DL/äB-001", 1, 9},
                      ReferenceCase{"OnABlankTakesNothing", "EU-005  x", 7, true, "", 7, 0},
                      ReferenceCase{"PastTheEndTakesNothing", "EU-005", 9, true, "", 7, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- double clicks ------------------------------------------------------------

struct ClickCase {
    const char* name;
    ViewId view;
    const char* text;
    int column;
    Connections up;
    LookupAction expected;
};

std::ostream& operator<<(std::ostream& os, const ClickCase& c) { return os << c.name; }

class DoubleClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(DoubleClickTest, GivesTheSelectionAddressesCommandsAndNotices)
{
    const auto& c = GetParam();
    const auto action = doubleClick(c.view, {c.text, 5, c.column}, settings(), c.up);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(*action, c.expected);
}

LookupAction opens(Selection sel, std::string address)
{
    LookupAction a;
    a.selection = sel;
    a.open.push_back(std::move(address));
    return a;
}

// Expected action of a call clicked in the SOTAwatch view. One notice stands for each connection
// that is down, so the rows pass 2 for kNone, 1 when one side is up and 0 for kBoth.
LookupAction sends(Selection sel, std::vector<std::string> cluster, std::vector<std::string> rbn, int notices,
                   const std::string& call)
{
    LookupAction a;
    a.selection = sel;
    a.toCluster = std::move(cluster);
    a.toRbn = std::move(rbn);
    for (int i = 0; i < notices; ++i)
        a.notices.push_back({ViewId::MemoSOTAwatch, "*** DXC NOT CONNECTED => sh/dx " + call});
    return a;
}

const Selection kActivator{5, 34, 12};  // "dl1abc/p    " in kWatchLine

// Call views encode the whole word; the reference views take at most twelve characters and
// upper-case them. Clicking on nothing still acts, with an empty value: column 20 on "DX de X:"
// selects nothing at 9 and opens "call=". In the SOTAwatch view a reference opens its page, while
// a call or spotter goes as a command to the sides that are up. The command is not
// percent-encoded, so the spotter keeps its colon, and it ends with CR LF.
INSTANTIATE_TEST_SUITE_P(
    Views, DoubleClickTest,
    ::testing::Values(
        ClickCase{"DxCall", ViewId::MemoDX, kSpotLine, 31, kNone,
                  opens({5, 28, 10}, "http://cty.example.org/info/cty.php?call=EA8%2FDL1ABC&loc=JO31")},
        ClickCase{"BandViewCall", ViewId::Memo20m, kSpotLine, 28, kBoth,
                  opens({5, 28, 10}, "http://cty.example.org/info/cty.php?call=EA8%2FDL1ABC&loc=JO31")},
        ClickCase{"DxPastTheEndOpensAnEmptyCall", ViewId::MemoDX, "DX de X:", 20, kNone,
                  opens({5, 9, 0}, "http://cty.example.org/info/cty.php?call=&loc=JO31")},
        ClickCase{"DxOnNothing", ViewId::MemoDX, "   ", 2, kNone,
                  opens({5, 2, 0}, "http://cty.example.org/info/cty.php?call=&loc=JO31")},
        ClickCase{"DxOddCharactersEncoded", ViewId::MemoDX, "x a&b#c?d/e%f=g+h y", 5, kNone,
                  opens({5, 3, 15}, "http://cty.example.org/info/cty.php?call=a%26b%23c%3Fd%2Fe%25f%3Dg%2Bh&loc=JO31")},
        ClickCase{"DxNonAsciiEncodedAsUtf8", ViewId::MemoDX, "Zürich", 1, kNone,
                  opens({5, 1, 6}, "http://cty.example.org/info/cty.php?call=Z%C3%BCrich&loc=JO31")},
        ClickCase{"InfosCall", ViewId::MemoInfo, "DL1ABC     14025.0 16-Dec-2026 1234Z", 3, kNone,
                  opens({5, 1, 6}, "https://lookup.example.org/db/DL1ABC")},
        ClickCase{"InfosCallKeepsItsCase", ViewId::MemoInfo, "dl1abc/p", 3, kNone,
                  opens({5, 1, 8}, "https://lookup.example.org/db/dl1abc%2Fp")},
        ClickCase{"IotaReferenceWithComment", ViewId::MemoIOTA, "eu-005 great britain", 2, kNone,
                  opens({5, 1, 12}, "https://iota.example.org/info/search.php?q=EU-005")},
        ClickCase{"IotaLastWordOfTheLine", ViewId::MemoIOTA, "IOTA eu-5", 7, kNone,
                  opens({5, 6, 4}, "https://iota.example.org/info/search.php?q=EU-5")},
        ClickCase{"IotaOnNothing", ViewId::MemoIOTA, "EU-005 ", 7, kNone,
                  opens({5, 7, 0}, "https://iota.example.org/info/search.php?q=")},
        ClickCase{"SotaReference", ViewId::MemoSOTA, "spot g/ld-001 summit", 8, kNone,
                  opens({5, 6, 12}, "https://sota.example.org/data/sotainfo.php?id=G%2FLD-001")},
        ClickCase{"SotaReferenceLongerThanTwelve", ViewId::MemoSOTA, "HB/VS-1234567890", 1, kNone,
                  opens({5, 1, 12}, "https://sota.example.org/data/sotainfo.php?id=HB%2FVS-123456")},
        ClickCase{"GmaReference", ViewId::MemoGMA, "DL/AL-123 x", 4, kNone,
                  opens({5, 1, 11}, "https://gma.example.org/gmainfo.php?id=DL%2FAL-123")},
        ClickCase{"WatchReferenceUpperCased", ViewId::MemoSOTAwatch, "12:34  X:  7.0 CW  g/ld-001   hi", 22, kNone,
                  opens({5, 20, 12}, "https://sota.example.org/data/sotainfo.php?id=G%2FLD-001")},
        ClickCase{"WatchReferenceInAPolledLine", ViewId::MemoSOTAwatch, kWatchLine, 50, kBoth,
                  opens({5, 47, 12}, "https://sota.example.org/data/sotainfo.php?id=G%2FLD-001")},
        ClickCase{"WatchCallNeitherConnected", ViewId::MemoSOTAwatch, kWatchLine, 36, kNone,
                  sends(kActivator, {}, {}, 2, "dl1abc/p")},
        ClickCase{"WatchCallClusterConnected", ViewId::MemoSOTAwatch, kWatchLine, 36, kClusterOnly,
                  sends(kActivator, {"sh/dx dl1abc/p\r\n"}, {}, 1, "dl1abc/p")},
        ClickCase{"WatchCallRbnConnected", ViewId::MemoSOTAwatch, kWatchLine, 36, kRbnOnly,
                  sends(kActivator, {}, {"sh/dx dl1abc/p\r\n"}, 1, "dl1abc/p")},
        ClickCase{"WatchCallBothConnected", ViewId::MemoSOTAwatch, kWatchLine, 36, kBoth,
                  sends(kActivator, {"sh/dx dl1abc/p\r\n"}, {"sh/dx dl1abc/p\r\n"}, 0, "dl1abc/p")},
        ClickCase{"WatchSpotterKeepsItsColon", ViewId::MemoSOTAwatch, kWatchLine, 9, kBoth,
                  sends({5, 8, 12}, {"sh/dx DL2XYZ:\r\n"}, {"sh/dx DL2XYZ:\r\n"}, 0, "DL2XYZ:")},
        ClickCase{"WatchSpotterNeitherConnected", ViewId::MemoSOTAwatch, kWatchLine, 8, kNone,
                  sends({5, 8, 12}, {}, {}, 2, "DL2XYZ:")},
        ClickCase{"WatchCallOnTheLastWordStopsAtTheLineEnd", ViewId::MemoSOTAwatch, "x dl1abc\r\nsh/dx", 4, kBoth,
                  sends({5, 3, 6}, {"sh/dx dl1abc\r\n"}, {"sh/dx dl1abc\r\n"}, 0, "dl1abc")},
        ClickCase{"WatchOnNothing", ViewId::MemoSOTAwatch, kWatchLine, 200, kClusterOnly,
                  sends({5, 65, 0}, {"sh/dx \r\n"}, {}, 1, "")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubleClick, TheThirteenCallViewsShareOneAction)
{
    const std::vector<ViewId> family{ViewId::MemoDX,  ViewId::Memo2200m, ViewId::Memo160m, ViewId::Memo80m,
                                     ViewId::Memo60m, ViewId::Memo40m,   ViewId::Memo30m,  ViewId::Memo20m,
                                     ViewId::Memo17m, ViewId::Memo15m,   ViewId::Memo12m,  ViewId::Memo10m,
                                     ViewId::MemoDigi};
    const ClickedLine click{kSpotLine, 2, 30};
    for (ViewId v : family) {
        SCOPED_TRACE(std::string(viewSpec(v).name));
        EXPECT_EQ(lookupKindOf(v), LookupKind::CallInfo);
        EXPECT_EQ(doubleClick(v, click, settings(), kNone), clickCallView(click, settings()));
    }
}

TEST(DoubleClick, OnlyTheCataloguedViewsAct)
{
    int family = 0;
    for (const auto& spec : viewCatalogue()) {
        SCOPED_TRACE(std::string(spec.name));
        const LookupKind kind = lookupKindOf(spec.id);
        // The catalogue's flag, lookupKindOf and doubleClick must agree, so a view added to the
        // catalogue is tested without a change to this loop.
        EXPECT_EQ(kind != LookupKind::None, spec.doubleClick);
        family += kind == LookupKind::CallInfo;
        const auto action = doubleClick(spec.id, {kSpotLine, 1, 30}, settings(), kBoth);
        EXPECT_EQ(action.has_value(), spec.doubleClick);
    }
    // Guards the hand-written list of the test above: a fourteenth call view would fail here until
    // both are extended.
    EXPECT_EQ(family, 13);
}

TEST(DoubleClick, CallInformationWithoutCtyinfoFollowsTheSchemeDirectly)
{
    LookupSettings s = settings();
    s.ctyinfo.clear();
    s.myloc.clear();
    EXPECT_EQ(DoubleClickChecks("DL1ABC", s).open, std::vector<std::string>{"http://?call=DL1ABC&loc="});
}

TEST(DoubleClick, CtyinfoIsUsedAsGivenAndMylocIsEncoded)
{
    LookupSettings s = settings();
    s.ctyinfo = "host.example:8080/a b/cty.php";
    // Left as they are, the & and = would start a parameter of their own, so they come back as %26
    // and %3D.
    s.myloc = "JO31 &x=1";
    // The blank of the setting is the one thing encoded: an opened address
    // never holds a blank.
    EXPECT_EQ(DoubleClickChecks("DL1ABC", s).open,
              std::vector<std::string>{"http://host.example:8080/a%20b/cty.php?call=DL1ABC&loc=JO31%20%26x%3D1"});
}

// Base addresses with blanks and control characters (a settings line may
// hold a tab, a stray control byte or a blank inside its value): the
// addresses opened hold none of them, whichever page is opened.
struct UnsafeBaseCase {
    const char* name;
    const char* base;
    const char* opened;  // the IOTA search of EU-005 on this base
};

std::ostream& operator<<(std::ostream& os, const UnsafeBaseCase& c) { return os << c.name; }

class UnsafeBaseTest : public ::testing::TestWithParam<UnsafeBaseCase> {};

TEST_P(UnsafeBaseTest, OpensTheAddressWithThemEncoded)
{
    const UnsafeBaseCase& c = GetParam();
    LookupSettings s = settings();
    s.iotaurl = c.base;
    s.sotamapurl = c.base;
    s.ctyinfo = std::string(c.base).substr(std::string_view(c.base).find("//") + 2);
    EXPECT_EQ(clickIotaView({"EU-005", 1, 1}, s).open, std::vector<std::string>{c.opened});
    const std::vector<std::string> others = {openSotaMap(s).open.at(0), DoubleClickChecks("DL1ABC", s).open.at(0)};
    // The cast is needed because char may be signed: the bytes of é in LetterStaysAsItIs would
    // then be negative and compare below the blank.
    for (const std::string& address : others)
        for (char ch : address)
            EXPECT_GT(static_cast<unsigned char>(ch), ' ') << address;
}

// The control character U+0085 takes two bytes, and each is encoded, giving %C2%85, while é keeps
// its bytes. In the Tab row the base ends in a slash and the path starts with one; both stay,
// hence %09//info.
INSTANTIATE_TEST_SUITE_P(
    Bases, UnsafeBaseTest,
    ::testing::Values(
        UnsafeBaseCase{"Blank", "http://www.x.com/a b", "http://www.x.com/a%20b/info/search.php?q=EU-005"},
        UnsafeBaseCase{"Tab", "https://x.org\t/", "https://x.org%09//info/search.php?q=EU-005"},
        UnsafeBaseCase{"ControlByte", "https://x.org/\x01", "https://x.org/%01/info/search.php?q=EU-005"},
        UnsafeBaseCase{"Delete", "https://x.org/\x7F", "https://x.org/%7F/info/search.php?q=EU-005"},
        UnsafeBaseCase{"NextLineC1", "https://x.org/\xC2\x85", "https://x.org/%C2%85/info/search.php?q=EU-005"},
        UnsafeBaseCase{"LetterStaysAsItIs", "https://x.org/\xC3\xA9",
                       "https://x.org/\xC3\xA9/info/search.php?q=EU-005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoubleClick, BaseAddressesAreUsedAsGiven)
{
    LookupSettings s = settings();
    s.iotaurl = "HTTPS://Iota.Example.org:8443/base";
    EXPECT_EQ(clickIotaView({"EU-005", 1, 1}, s).open,
              std::vector<std::string>{"HTTPS://Iota.Example.org:8443/base/info/search.php?q=EU-005"});
}

// An address whose base is not a web address is not returned; the selection
// is shown all the same.
struct SchemeCase {
    const char* name;
    const char* base;
};

std::ostream& operator<<(std::ostream& os, const SchemeCase& c) { return os << c.name; }

class NonWebBaseTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(NonWebBaseTest, OpensNothing)
{
    LookupSettings s = settings();
    s.lookupurl = s.iotaurl = s.sotainfourl = s.gmainfourl = s.sotamapurl = GetParam().base;
    for (ViewId v : {ViewId::MemoInfo, ViewId::MemoIOTA, ViewId::MemoSOTA, ViewId::MemoGMA, ViewId::MemoSOTAwatch}) {
        SCOPED_TRACE(std::string(viewSpec(v).name));
        const auto a = doubleClick(v, {"EU-005 x", 1, 1}, s, kBoth);
        ASSERT_TRUE(a.has_value());
        EXPECT_TRUE(a->open.empty());
        EXPECT_EQ(a->selection.has_value(), true);
    }
    EXPECT_TRUE(openSotaMap(s).open.empty());
}

// The rows break the rule in different ways: no scheme at all, another scheme, a single slash
// after the colon, or a blank in front, which shows that the base is not trimmed before the test.
INSTANTIATE_TEST_SUITE_P(Bases, NonWebBaseTest,
                         ::testing::Values(SchemeCase{"Empty", ""}, SchemeCase{"File", "file:///etc"},
                                           SchemeCase{"Javascript", "javascript:alert(1)//"},
                                           SchemeCase{"Ftp", "ftp://files.example.org"},
                                           SchemeCase{"NoScheme", "www.example.org"},
                                           SchemeCase{"OneSlash", "https:/www.example.org"},
                                           SchemeCase{"SchemeWithABlank", " https://www.example.org"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WebAddress, HttpAndHttpsOnly)
{
    EXPECT_TRUE(isWebAddress("http://example.org"));
    EXPECT_TRUE(isWebAddress("https://example.org/x?y=1"));
    EXPECT_TRUE(isWebAddress("HtTpS://example.org"));
    EXPECT_TRUE(isWebAddress("http://?call=&loc="));
    EXPECT_FALSE(isWebAddress("httpx://example.org"));
    EXPECT_FALSE(isWebAddress("mailto:a@example.org"));
    EXPECT_FALSE(isWebAddress("/db/DL1ABC"));
    EXPECT_FALSE(isWebAddress(""));
}

// --- the SOTA map -------------------------------------------------------------

TEST(SotaMap, HoldsTheSixSettingsInOrder)
{
    const LookupAction a = openSotaMap(settings());
    EXPECT_FALSE(a.selection.has_value());
    // The whole address is compared, so the order of the parameters counts too. Here l carries the
    // locator and k the circles.
    EXPECT_EQ(a.open, std::vector<std::string>{"https://map.example.org/sotakr/index.php?myloc=JO31&l=JO31AB&k=3&"
                                               "miles=no&refresh=5"});
    EXPECT_TRUE(a.toCluster.empty() && a.toRbn.empty() && a.notices.empty());
}

// A parameter stays in the address when its setting is empty, so the same five names appear in the
// same order however many settings are filled.
TEST(SotaMap, EmptySettingsGiveEmptyValues)
{
    LookupSettings s;
    s.sotamapurl = "https://map.example.org";
    EXPECT_EQ(openSotaMap(s).open,
              std::vector<std::string>{"https://map.example.org/sotakr/index.php?myloc=&l=&k=&miles=&refresh="});
    s.locator = "JO31AB";
    s.refresh = "5";
    EXPECT_EQ(openSotaMap(s).open,
              std::vector<std::string>{"https://map.example.org/sotakr/index.php?myloc=&l=JO31AB&k=&miles=&refresh=5"});
}

// The values carry characters that have a meaning in an address. myloc comes out as
// JO31%26l%3Devil, so the query still has a single l parameter, the one made from the locator.
TEST(SotaMap, ValuesCannotAddParameters)
{
    LookupSettings s = settings();
    s.myloc = "JO31&l=evil";
    s.locator = "a#b";
    s.circles = "1 2";
    s.miles = "y?es";
    s.refresh = "5/%";
    EXPECT_EQ(openSotaMap(s).open, std::vector<std::string>{"https://map.example.org/sotakr/index.php?myloc="
                                                            "JO31%26l%3Devil&l=a%23b&k=1%202&miles=y%3Fes&"
                                                            "refresh=5%2F%25"});
}

// --- safe forms -----------------------------------------------------------------

struct EncodeCase {
    const char* name;
    const char* value;
    const char* encoded;
};

std::ostream& operator<<(std::ostream& os, const EncodeCase& c) { return os << c.name; }

class PercentEncodedTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodedTest, KeepsUnreservedCharactersOnly)
{
    EXPECT_EQ(percentEncoded(GetParam().value), GetParam().encoded);
}

// The percent sign is encoded like the others, so %41 turns into %2541; a value must be passed in
// raw and encoded once. The lone byte FC is not valid UTF-8 and is read as a Windows-1252 ü,
// giving the same %C3%BC as the ü in the NonAscii row.
INSTANTIATE_TEST_SUITE_P(
    Values, PercentEncodedTest,
    ::testing::Values(EncodeCase{"Unreserved", "AZaz09-._~", "AZaz09-._~"}, EncodeCase{"Blank", "a b", "a%20b"},
                      EncodeCase{"Ampersand", "a&b", "a%26b"}, EncodeCase{"Hash", "a#b", "a%23b"},
                      EncodeCase{"Question", "a?b", "a%3Fb"}, EncodeCase{"Slash", "a/b", "a%2Fb"},
                      EncodeCase{"Percent", "100%", "100%25"}, EncodeCase{"PercentLookingEncoded", "%41", "%2541"},
                      EncodeCase{"PlusAndEquals", "+=", "%2B%3D"}, EncodeCase{"Colon", "DL1ABC:", "DL1ABC%3A"},
                      EncodeCase{"NonAscii", "Zürich", "Z%C3%BCrich"}, EncodeCase{"Euro", "€", "%E2%82%AC"},
                      EncodeCase{"Windows1252ByteAsUtf8", "Z\xFCrich", "Z%C3%BCrich"},
                      EncodeCase{"Controls", "a\r\n\t\x7f", "a%0D%0A%09%7F"}, EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The text ends at the control character rather than losing just that character, so "bye" goes as
// well. Otherwise a break inside a clicked word would end the command and start a second one. The
// result may be empty, as for a lone CR.
TEST(CommandSafe, CutsAtTheFirstControlCharacter)
{
    EXPECT_EQ(commandSafe("DL1ABC"), "DL1ABC");
    EXPECT_EQ(commandSafe("DL1ABC\r\nbye"), "DL1ABC");
    EXPECT_EQ(commandSafe("DL1ABC\nbye"), "DL1ABC");
    EXPECT_EQ(commandSafe("DL1\x1b[2J"), "DL1");
    EXPECT_EQ(commandSafe("DL1\x7f"), "DL1");
    EXPECT_EQ(commandSafe("DL1\xC2\x85x"), "DL1");   // NEL
    EXPECT_EQ(commandSafe("Zürich/P"), "Zürich/P");  // multi-byte characters stay
    EXPECT_EQ(commandSafe("\r"), "");
}

// Whatever is clicked, every command is one "sh/dx" line and the text taken
// never holds anything of the next line.
TEST(SafeForms, EveryClickInAHostileLineSendsSingleCommands)
{
    // The literal is broken up after \x7f and \x85 because the e and f that follow are hex digits
    // and would be drawn into the escape.
    static constexpr char kRaw[] = "a\x1b[2Jb c\td\x7f"
                                   "e\xC2\x85"
                                   "f g\x01h\x00i j\r\nNEXT-1 bye\nNEXT2 \rNEXT3";
    // The length is given because a string built from the pointer alone would stop at the zero
    // byte between h and i; the minus one drops the terminating zero.
    const std::string line(kRaw, sizeof kRaw - 1);
    // Starts left of the line and ends behind it: the size counts bytes, so it is at least the
    // number of characters.
    for (int column = 0; column <= static_cast<int>(line.size()) + 2; ++column) {
        SCOPED_TRACE(column);
        const auto a = doubleClick(ViewId::MemoSOTAwatch, {line, 1, column}, settings(), kBoth);
        ASSERT_TRUE(a.has_value());
        EXPECT_TRUE(a->open.empty());
        ASSERT_EQ(a->toCluster.size(), 1u);
        EXPECT_EQ(a->toRbn, a->toCluster);
        const std::string& cmd = a->toCluster[0];
        // Eight is the length of a command with an empty call: "sh/dx " has six characters and CR
        // LF two. It also keeps the subtraction in the substr below from wrapping.
        ASSERT_GE(cmd.size(), 8u);
        EXPECT_EQ(cmd.substr(0, 6), "sh/dx ");
        EXPECT_EQ(cmd.substr(cmd.size() - 2), "\r\n");
        // Leaves out the closing CR LF, which are the control characters a command has to contain.
        for (std::size_t i = 0; i + 2 < cmd.size(); ++i)
            EXPECT_FALSE(static_cast<unsigned char>(cmd[i]) < 32 || cmd[i] == 0x7F) << "at " << i;
        EXPECT_EQ(cmd.find("NEXT"), std::string::npos);
        // U+0085 needs a check of its own, as both of its bytes are above 0x7F and pass the loop.
        EXPECT_EQ(cmd.find("\xC2\x85"), std::string::npos);
    }
}

TEST(SafeForms, TheNextLineIsNeverPartOfACallOrReference)
{
    const std::string line = "EU-005 qrv DL1ABC\r\nEU-006 OTHER\nthird";
    for (const auto& spec : viewCatalogue()) {
        for (int column = 1; column <= static_cast<int>(line.size()); ++column) {
            // With both connections down, a call clicked in the SOTAwatch view turns into notices,
            // whose text is searched below just like the addresses.
            const auto a = doubleClick(spec.id, {line, 1, column}, settings(), kNone);
            if (!a)
                continue;
            SCOPED_TRACE(std::string(spec.name) + " column " + std::to_string(column));
            for (const auto& address : a->open) {
                EXPECT_EQ(address.find("006"), std::string::npos) << address;
                EXPECT_EQ(address.find("OTHER"), std::string::npos) << address;
                EXPECT_EQ(address.find("third"), std::string::npos) << address;
            }
            for (const auto& n : a->notices)
                EXPECT_EQ(n.text.find("OTHER"), std::string::npos) << n.text;
            ASSERT_TRUE(a->selection.has_value());
            // The first line has 17 characters, so 18 is the furthest start: the place just behind
            // the text, used when the click hits nothing.
            EXPECT_LE(a->selection->start, 18);
            if (a->selection->length > 0) {
                // The last selected column is start plus length minus 1; for a reference click on
                // DL1ABC that is 12 + 6 - 1 = 17.
                EXPECT_LE(a->selection->start + a->selection->length - 1, 17);
            }
        }
    }
}

// --- screen lines and settings ----------------------------------------------------

TEST(ScreenLines, CountLinesAsThePaneShowsThem)
{
    // Five texts make nine screen lines. CR LF, LF and a lone CR each count as one break, an empty
    // text is a line of its own, and the break after "seven" opens an empty ninth line.
    const std::deque<std::string> texts{"one", "two\r\nthree", "four\rfive\nsix", "", "seven\r\n"};
    const std::vector<std::string> expected{"one", "two", "three", "four", "five", "six", "", "seven", ""};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(screenLineOf(texts, static_cast<int>(i) + 1), expected[i]) << "line " << i + 1;
    // Line numbers start at 1; numbers outside the lines give an empty text, not an error.
    EXPECT_EQ(screenLineOf(texts, 0), "");
    EXPECT_EQ(screenLineOf(texts, 10), "");
    EXPECT_EQ(screenLineOf(std::deque<std::string>{}, 1), "");
    EXPECT_EQ(screenLineOf("a\r\n\r\nb", 3), "b");
    EXPECT_EQ(screenLineOf("a\r\n\r\nb", 2), "");
}

TEST(Utf16Positions, MapToCharacterColumnsAndBack)
{
    // "a", "ü" (two bytes, one unit), "😀" (four bytes, two units), "b"
    const std::string line = "a\xC3\xBC\xF0\x9F\x98\x80"
                             "b";
    // The place in this list is the UTF-16 index. Indexes 2 and 3 are the two halves of the emoji
    // and both give column 3; 5 is the end of the text, and 6 is held there.
    const std::vector<int> columnOfIndex{1, 2, 3, 3, 4, 5, 5};
    for (std::size_t i = 0; i < columnOfIndex.size(); ++i)
        EXPECT_EQ(columnAt(line, static_cast<int>(i)), columnOfIndex[i]) << "index " << i;
    // The way back gives the first unit of a character: column 4 is the b at index 4, since the
    // emoji takes 2 and 3. Column 0 is treated as 1, and 6 is held at the end.
    const std::vector<int> indexOfColumn{0, 0, 1, 2, 4, 5, 5};
    for (std::size_t c = 0; c < indexOfColumn.size(); ++c)
        EXPECT_EQ(utf16Index(line, static_cast<int>(c)), indexOfColumn[c]) << "column " << c;
    EXPECT_EQ(columnAt("ab\r\ncd", 3), 3);  // the line ends at its break
    EXPECT_EQ(selectedWord({line, 1, columnAt(line, 3)}).text, line);
}

TEST(DoubleClick, OnTheLinesOfAView)
{
    const std::deque<std::string> texts{"WWV de X <12>:   SFI=150\nmore", "x EU-005 y\r\nEU-006"};
    const auto a = doubleClickOnLines(ViewId::MemoIOTA, texts, 3, 4, settings(), kNone);
    ASSERT_TRUE(a.has_value());
    // Eight characters are left between column 3 and the line end, hence 8 and not 12.
    EXPECT_EQ(*a, opens({3, 3, 8}, "https://iota.example.org/info/search.php?q=EU-005"));
    const auto past = doubleClickOnLines(ViewId::MemoIOTA, texts, 9, 1, settings(), kNone);
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(*past, opens({9, 1, 0}, "https://iota.example.org/info/search.php?q="));
    EXPECT_FALSE(doubleClickOnLines(ViewId::MemoWFF, texts, 3, 4, settings(), kNone).has_value());
}

TEST(ClickOption, ParsesViewLineAndColumn)
{
    EXPECT_EQ(parseClickOption("MemoDX:3:12"), (ClickOption{ViewId::MemoDX, 3, 12}));
    EXPECT_EQ(parseClickOption("MemoSOTAwatch:1:40"), (ClickOption{ViewId::MemoSOTAwatch, 1, 40}));
    // Parsing does not ask whether the view reacts to a double click; MemoWFF does not.
    EXPECT_EQ(parseClickOption("MemoWFF:2:2"), (ClickOption{ViewId::MemoWFF, 2, 2}));
    // The view name must match in full and in case, so DX and memodx fail. Line and column are
    // plain digits from 1 up; signs, a further part and a number too large for 32 bits are
    // refused.
    for (const char* bad : {"", "MemoDX", "MemoDX:1", "MemoDX:1:", "MemoDX::1", ":1:1", "MemoXX:1:1", "memodx:1:1",
                            "MemoDX:0:1", "MemoDX:1:0", "MemoDX:-1:1", "MemoDX:+1:1", "MemoDX:1:+1", "MemoDX:a:1",
                            "MemoDX:1:1:1", "MemoDX:1:99999999999", "DX:1:1"})
        EXPECT_FALSE(parseClickOption(bad).has_value()) << bad;
}

// The values all differ, so two settings swapped in the copy are noticed.
TEST(LookupSettings, TakesTheValuesOfTheMainSettings)
{
    MainSettings m;
    m.ctyinfo = "c";
    m.myloc = "m";
    m.locator = "l";
    m.circles = "k";
    m.miles = "mi";
    m.refresh = "r";
    m.lookupurl = "https://lookup";
    m.iotaurl = "https://iota";
    m.sotainfourl = "https://sotainfo";
    m.gmainfourl = "https://gmainfo";
    m.sotamapurl = "https://sotamap";
    const LookupSettings s = lookupSettingsFrom(m);
    EXPECT_EQ(s.ctyinfo, "c");
    EXPECT_EQ(s.myloc, "m");
    EXPECT_EQ(s.locator, "l");
    EXPECT_EQ(s.circles, "k");
    EXPECT_EQ(s.miles, "mi");
    EXPECT_EQ(s.refresh, "r");
    EXPECT_EQ(s.lookupurl, "https://lookup");
    EXPECT_EQ(s.iotaurl, "https://iota");
    EXPECT_EQ(s.sotainfourl, "https://sotainfo");
    EXPECT_EQ(s.gmainfourl, "https://gmainfo");
    EXPECT_EQ(s.sotamapurl, "https://sotamap");
}

}  // namespace
}  // namespace korvane::lookups
