/*
 * Checks how korvane.cfg is read and applied, mostly through loadSettings on the harness and in a
 * few tests through readSettings alone. The tests pin an order: the lines take effect one after
 * another, then the alert file is loaded, and after that the first server is selected and the
 * heading of the GMA view is written. A failure keeps what was done before it and skips the rest,
 * so the failure tests look at the later steps to see where the load stopped.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include "startup_rig.h"

namespace korvane {
namespace {

using test::StartUpRig;

// Loads settings (with an empty alert file) and returns the harness.
struct Loaded {
    explicit Loaded(std::string settings)
    {
        // The alert file has to exist even where a test does not care about it, because
        // loadSettings reads it too and fails when it is missing.
        h.basicDir(std::move(settings));
        ok = h.guarded([&] { h.startUp.loadSettings(); });
    }
    StartUpRig h;
    bool ok = false;
};

struct SwitchCase {
    std::string_view line;
    // The name as pageName gives it, not the key in the line.
    std::string_view hiddenPage;  // empty: nothing hidden
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) { return os << c.line; }

class PageSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Goes through the pages and expects a page to be visible exactly when its name differs from
// hiddenPage. An empty hiddenPage therefore asks for all checked pages to stay visible.
TEST_P(PageSwitch, HidesItsPageOnly)
{
    Loaded l(std::string(GetParam().line) + "\n");
    ASSERT_TRUE(l.ok);
    for (PageIndex p = 0; p < kPageCount; ++p) {
        if (p == kTestPage)
            continue;
        EXPECT_EQ(l.h.views.pageVisible(p), pageName(p) != GetParam().hiddenPage) << pageName(p);
    }
}

// The line is matched from its first character, with letter case, and "of" is enough: "Aurora=of"
// and "IOTA=offline" hide their pages, while "aurora=off" and "IOTA = off" do nothing. These keys
// are separate from the lower-case switches of kralert.cfg.
const SwitchCase kSwitches[] = {
    {"IOTA=off", "TabSheet3"},
    {"WFF=off", "TabSheet4"},
    {"RDA=off", "TabSheet5"},
    {"WLOTA=off", "TabSheet43"},
    {"COTA=off", "TabSheet7"},
    {"SOTA=off", "TabSheet8"},
    {"ALL=off", "TabSheet14"},
    {"WWV=off", "TabSheet31"},
    {"Digi=off", "TabSheet10"},
    {"EME=off", "TabSheet39"},
    {"Aurora=off", "TabSheet38"},
    {"Aurora=of", "TabSheet38"},
    {"Proto=off", "TabSheet12"},
    {"IOTA=offline", "TabSheet3"},
    {"aurora=off", ""},
    {" IOTA=off", ""},
    {"IOTA = off", ""},
    {"Spots=off", ""},
    {"Spots=on", ""},
};

// No name generator is given, because the lines hold characters such as "=" that a test name may
// not contain; the cases are numbered instead.
INSTANTIATE_TEST_SUITE_P(Keys, PageSwitch, ::testing::ValuesIn(kSwitches));

TEST(Settings, ValueKeysStoreTrimmedCutValuesAndLogThem)
{
    Loaded l("maxlines=200\n"
             "rbndxflood= 42 \n"
             "mycall=ABCDEFGHIJKLMNOPQRSTUVWXY\n"
             "myloc=JO62QM\n"
             "miles=1\n"
             "locator=JO62\n"
             "refresh=30\n"
             "circles=4\n"
             "ctyinfo=example.org/cty.php\n"
             "iotafile=  iota.csv\t\n"
             "maxlines = 300\n");
    ASSERT_TRUE(l.ok);
    const MainSettings& s = l.h.settings;
    // The last line, "maxlines = 300", does not match the key because of its blanks, so 200 stays.
    EXPECT_EQ(s.maxlines, 200);
    EXPECT_EQ(l.h.views.cap(), 200);
    EXPECT_EQ(s.rbndxflood, 42);
    // The file gives 25 letters, A to Y; the field keeps the first 20, up to T.
    EXPECT_EQ(s.mycall, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(s.myloc, "JO62QM");
    EXPECT_EQ(s.miles, "1");
    EXPECT_EQ(s.locator, "JO62");
    EXPECT_EQ(s.refresh, "30");
    EXPECT_EQ(s.circles, "4");
    EXPECT_EQ(s.ctyinfo, "example.org/cty.php");
    EXPECT_EQ(s.iotafile, "iota.csv");

    // A recognised key logs two lines, the stored value and then the line as written, so the cut
    // shows in the first and the full call in the second. The unmatched "maxlines = 300" is logged
    // once, as written.
    const std::vector<std::string> expected{
        "maxlines = 200",
        "maxlines=200",
        "RBN DX Flood = 42",
        "rbndxflood= 42 ",
        "mycall = ABCDEFGHIJKLMNOPQRST",
        "mycall=ABCDEFGHIJKLMNOPQRSTUVWXY",
        "myloc = JO62QM",
        "myloc=JO62QM",
        "miles = 1",
        "miles=1",
        "locator = JO62",
        "locator=JO62",
        "refresh = 30",
        "refresh=30",
        "circles = 4",
        "circles=4",
        "ctyinfo = example.org/cty.php",
        "ctyinfo=example.org/cty.php",
        "IOTA data = iota.csv",
        "iotafile=  iota.csv\t",
        "maxlines = 300",
    };
    EXPECT_EQ(l.h.linesOf(ViewId::MemoProto), expected);
}

TEST(Settings, TextFieldsCutAtTheirWidths)
{
    const std::string longText(150, 'x');
    // All three values are 150 characters long, beyond the width of each field.
    Loaded l("ctyinfo=" + longText + "\niotafile=" + longText + "\nlocator=" + longText + "\n");
    EXPECT_EQ(l.h.settings.ctyinfo.size(), 100u);
    EXPECT_EQ(l.h.settings.iotafile.size(), 100u);
    EXPECT_EQ(l.h.settings.locator.size(), 20u);
}

TEST(Settings, ServerListInFileOrderFirstSelected)
{
    Loaded l("DXC=a.example:7300\nDXC= b.example:23 \nDXC=c.example:8000\n");
    EXPECT_EQ(l.h.bar.hosts, (std::vector<std::string>{"a.example:7300", "b.example:23", "c.example:8000"}));
    // The selection is an index into hosts; with an empty list it is -1, as the next test shows.
    EXPECT_EQ(l.h.bar.hostIndex, 0);
}

TEST(Settings, NoServersNoSelectionAndDefaultsWithoutKeys)
{
    Loaded l("nothing here\n");
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.h.bar.hosts.empty());
    EXPECT_EQ(l.h.bar.hostIndex, -1);
    EXPECT_EQ(l.h.settings.maxlines, 0);
    EXPECT_EQ(l.h.settings.rbndxflood, 0);
    EXPECT_EQ(l.h.settings.rbnhost, "telnet.reversebeacon.net");
    EXPECT_EQ(l.h.settings.sotaapi, "");  // the SOTA page under sotaurl
    // No cap line: every capped append keeps only the newest text.
    l.h.views.append(ViewId::Memo20m, "1");
    l.h.views.append(ViewId::Memo20m, "2");
    EXPECT_EQ(l.h.linesOf(ViewId::Memo20m), std::vector<std::string>{"2"});
}

TEST(Settings, ServiceAddressesAreKeysOfTheSameFile)
{
    Loaded l("rbnhost=rbn.example\nsotaurl=http://sota.example\ngmaurl=http://gma.example\n"
             "lookupurl=http://calls.example\niotaurl=http://iota.example\n"
             "sotainfourl=http://si.example\ngmainfourl=http://gi.example\nsotamapurl=http://map.example\n"
             "sotaapi= http://api.example/api/spots/50/all \n");
    const MainSettings& s = l.h.settings;
    EXPECT_EQ(s.rbnhost, "rbn.example");
    EXPECT_EQ(s.sotaurl, "http://sota.example");
    EXPECT_EQ(s.sotaapi, "http://api.example/api/spots/50/all");
    EXPECT_EQ(s.gmaurl, "http://gma.example");
    EXPECT_EQ(s.lookupurl, "http://calls.example");
    EXPECT_EQ(s.iotaurl, "http://iota.example");
    EXPECT_EQ(s.sotainfourl, "http://si.example");
    EXPECT_EQ(s.gmainfourl, "http://gi.example");
    EXPECT_EQ(s.sotamapurl, "http://map.example");
    // The heading carries the address from gmaurl=. It is written late in the load, which is why
    // other tests take an empty MemoGMAwatch as the sign of a load that stopped early.
    EXPECT_EQ(l.h.linesOf(ViewId::MemoGMAwatch),
              std::vector<std::string>{"German Mountain Award - http://gma.example"});
}

TEST(Settings, ProtoOffFirstLogsNothing)
{
    // The page is hidden as soon as its line is read, so the maxlines line after it is not logged
    // either.
    Loaded l("Proto=of\nmaxlines=10\n");
    EXPECT_FALSE(l.h.views.pageVisible(pageOf(ViewId::MemoProto)));
    EXPECT_TRUE(l.h.linesOf(ViewId::MemoProto).empty());
}

TEST(Settings, ProtoOffLaterKeepsTheLinesBeforeIt)
{
    Loaded l("maxlines=10\nProto=off\nmycall=X\n");
    // The Proto line itself is missing from the log, since the page is already hidden when that
    // line would be written.
    EXPECT_EQ(l.h.linesOf(ViewId::MemoProto), (std::vector<std::string>{"maxlines = 10", "maxlines=10"}));
}

struct BadInteger {
    std::string_view name;
    std::string settings;
    std::string message;
    // Shows that lines before the bad one stay applied: 7 in the Decimal case, otherwise the
    // default 0.
    std::int32_t maxlinesAfter;
    std::string notice;  // the DX view's line of what was left unread
};

std::ostream& operator<<(std::ostream& os, const BadInteger& c) { return os << c.name; }

class BadIntegers : public ::testing::TestWithParam<BadInteger> {};

TEST_P(BadIntegers, StopTheReadingWithTheConversionMessage)
{
    const BadInteger& c = GetParam();
    StartUpRig h;
    // The alert file would switch dx on, so dx still being off proves that the file was not
    // reached.
    h.basicDir(c.settings, "dx=on\n");
    EXPECT_FALSE(h.guarded([&] { h.startUp.loadSettings(); }));
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), std::vector<std::string>{c.notice});
    EXPECT_EQ(h.settings.maxlines, c.maxlinesAfter);
    // The lines after it, the alert file and the server selection are not reached.
    EXPECT_FALSE(h.alerts.dx);
    EXPECT_EQ(h.bar.hostIndex, -1);
    EXPECT_TRUE(h.linesOf(ViewId::MemoGMAwatch).empty());
}

const BadInteger kBadIntegers[] = {
    {"Letters", "DXC=a:1\nmaxlines=abc\nmycall=X\n", "korvane.cfg line 2: \"abc\" is an invalid integer", 0,
     "*** korvane.cfg line 2: reading stopped; the lines after it (1 setting) were not read"},
    {"Decimal", "maxlines=7\nrbndxflood=1.5\n", "korvane.cfg line 2: \"1.5\" is an invalid integer", 7,
     "*** korvane.cfg line 2: reading stopped; it was the last line"},
    {"Empty", "maxlines=\nDXC=a:1\n", "korvane.cfg line 1: \"\" is an invalid integer", 0,
     "*** korvane.cfg line 1: reading stopped; the lines after it (1 DXC= server) were not read"},
    {"TooLarge", "maxlines=2147483648\n", "korvane.cfg line 1: \"2147483648\" is an invalid integer", 0,
     "*** korvane.cfg line 1: reading stopped; it was the last line"},
    {"Idle", "\nidle=soon\nDXC=a:1\nDXC=b:2\nlogin=N0CALL\n", "korvane.cfg line 2: \"soon\" is an invalid integer", 0,
     "*** korvane.cfg line 2: reading stopped; the lines after it (2 DXC= servers, 1 other setting) were not read"},
    {"Spotage", "spotage=30m\nmaxlines=5\n", "korvane.cfg line 1: \"30m\" is an invalid integer", 0,
     "*** korvane.cfg line 1: reading stopped; the lines after it (1 setting) were not read"},
};

INSTANTIATE_TEST_SUITE_P(Values, BadIntegers, ::testing::ValuesIn(kBadIntegers),
                         [](const auto& info) { return std::string(info.param.name); });

// The spot board's age: 30 minutes unless spotage= names one, the last line
// counting; read afresh at every load like the care keys.
TEST(Settings, SpotageIsThirtyMinutesUnlessSetAndReadAfresh)
{
    EXPECT_EQ(readSettings("maxlines=5\n").settings.spotage, 30);
    const SettingsResult r = readSettings("spotage=45\nspotage= 90 \n");
    EXPECT_EQ(r.settings.spotage, 90);
    // The settings with 90 are passed in, yet the result is the default again and not the old
    // value.
    EXPECT_EQ(readSettings("maxlines=5\n", r.settings).settings.spotage, 30);
    Loaded l("maxlines=10\nspotage=15\n");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.h.linesOf(ViewId::MemoProto),
              (std::vector<std::string>{"maxlines = 10", "maxlines=10", "spotage = 15", "spotage=15"}));
}

// The spot board is off unless a line begins "Spots=on" (letter case counts,
// as for every key); read afresh at every load.
TEST(Settings, SpotsOnTurnsTheBoardOn)
{
    struct Case {
        std::string_view text;
        bool on;
    };
    // As with the page keys, the beginning of the line decides, so "Spots=onward" counts, while a
    // blank in front or around the equals sign does not.
    const Case cases[] = {
        {"maxlines=5\n", false}, {"Spots=on\n", true},   {"Spots=onward\n", true}, {"spots=on\n", false},
        {" Spots=on\n", false},  {"Spots=off\n", false}, {"Spots = on\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(readSettings(c.text).settings.spotBoard, c.on);
    }
    const SettingsResult r = readSettings("Spots=on\n");
    EXPECT_FALSE(readSettings("maxlines=5\n", r.settings).settings.spotBoard);
}

TEST(Settings, NegativeMaxlinesIsStoredAndCapsAsZero)
{
    Loaded l("maxlines=-3\n");
    // The setting keeps the number from the file; the views turn it into a cap of 0, under which a
    // view still holds its newest text.
    EXPECT_EQ(l.h.settings.maxlines, -3);
    EXPECT_EQ(l.h.views.cap(), 0);
    l.h.views.append(ViewId::MemoDX, "a");
    l.h.views.append(ViewId::MemoDX, "b");
    EXPECT_EQ(l.h.linesOf(ViewId::MemoDX), std::vector<std::string>{"b"});
}

TEST(Settings, MissingFileAppliesNothing)
{
    StartUpRig h;
    // The alert file is there and would switch dx on, so dx being off shows that the load ended
    // before it.
    h.file("kralert.cfg", "dx=on\n");
    EXPECT_FALSE(h.guarded([&] { h.startUp.loadSettings(); }));
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_FALSE(h.alerts.dx);
    EXPECT_TRUE(h.linesOf(ViewId::MemoGMAwatch).empty());
}

TEST(Settings, MissingAlertFileStopsAfterTheSettings)
{
    StartUpRig h;
    h.file("korvane.cfg", "maxlines=5\nDXC=a:1\n");
    EXPECT_FALSE(h.guarded([&] { h.startUp.loadSettings(); }));
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    EXPECT_EQ(h.settings.maxlines, 5);
    EXPECT_EQ(h.bar.hosts.size(), 1u);
    // Servers join the list while the lines are read, but the selection waits until the alert file
    // has loaded, so here the list is filled and nothing is selected.
    EXPECT_EQ(h.bar.hostIndex, -1);
    EXPECT_TRUE(h.linesOf(ViewId::MemoGMAwatch).empty());
}

}  // namespace
}  // namespace korvane
