/*
 * Checks what the cluster receiver makes of whole lines, from the cut of a single spot line to the
 * views, labels, log and sounds that a read changes. The first tests call cutSpot, removechars and
 * lineKindOf directly. The others run a start-up on a rig of their own, pass wire text to
 * receive() and compare complete views, so startUp() has to come before the first read. Spot lines
 * go on to band, pattern and alert views, while bulletins, announcements and show replies go to
 * theirs. The last group enters lines through receiveTestLine(), which must act like a received
 * line without touching one in progress.
 */
#include "cluster/receive.h"

#include <gtest/gtest.h>

#include "alerts/alerter.h"
#include "receive_support.h"

namespace korvane {
namespace {

using test::fixtureLine;
using test::fixtureLines;
using test::onWire;
using test::startUp;
using test::StartUpRig;

using Lines = std::vector<std::string>;

// A real spot line with columns 17 to 24 or 40 to 69 replaced.
std::string withColumns(std::string line, std::size_t from, std::size_t width, std::string_view text)
{
    std::string field(text);
    // Pads or cuts the text to the column width, so that the columns behind it keep their place.
    field.resize(width, ' ');
    // Columns count from 1, string positions from 0. A start more than one past the end of the
    // line makes replace throw.
    line.replace(from - 1, width, field);
    return line;
}

// ---- cutting the fields of one line ----

struct CutCase {
    std::string name;
    std::string line;
    std::string freqText;
    std::string call;
    std::string comment;
    // The whole kHz before the ".", so 7046.5 gives 7046. It is 0 when there is no ".", when
    // nothing stands before it or when that part is not a number.
    std::int32_t kHz;
};

std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

std::vector<CutCase> cutCases()
{
    const auto spot = [](std::size_t n) { return fixtureLine("cluster-spots.txt", n); };
    const std::string base = spot(52);  // DX de DF2MX:     18160.0  DL8AW/P      EU-156 Tombelaine Isl. ...
    // The expected comment begins with a blank, is in upper case and has blanks for commas: "iota
    // eu-005, qsl" becomes " IOTA EU-005  QSL", with two blanks where the comma and its own blank
    // stood. The nine-character case writes columns 16 to 24, but the field starts at 17, so
    // "1296000.0" is read as "296000.0" and gives 296000 kHz.
    return {
        {"EmptyComment", spot(1), "21142.3", "VE6KIX", " ", 21142},
        {"VhfFrequency", spot(4), "144350.0", "IU4JJJ", " 50 DIPLOMA RADIO FLASH MOB AWA", 144350},
        {"ColonInComment", spot(22), "7093.0", "OT6V/P", " ONFF 0230   RENE", 7093},
        {"SpotterWithoutColon", spot(21), "7046.5", "EI55WAW", " SES RTTY", 7046},
        {"CommasAndColons", spot(56), "14065.0", "SM7IUN", " CW   29DB Q 9* Z 14 15 20", 14065},
        {"BellsAtTheEndAreNoField", test::shownSpot(spot(33)), "24915.0", "JR3UIC", " FT8 KM18VC -> PM75 73 T U",
         24915},
        // A line as short as its head: every column lies past its end.
        {"LineCutShortAfterHead", spot(30), "", "", " ", 0},
        // Columns shifted by a node: the frequency column holds no ".".
        {"ShiftedColumnsGiveNoKHz", spot(32), "1427", "0  W1XZZ", " US-8382\xC3\xAF\xC2\xBF\xC2\xBDREHOBOTH STAT", 0},
        {"CommentPrepared", withColumns(base, 40, 30, "iota eu-005, qsl via bureau"), "18160.0", "DL8AW/P",
         " IOTA EU-005  QSL VIA BUREAU", 18160},
        {"FrequencyWithoutDot", withColumns(base, 17, 8, "   18160"), "18160", "DL8AW/P", " EU-156 TOMBELAINE ISL.", 0},
        // A nine-character frequency overruns the column by its first digit.
        {"NineCharacterFrequency", withColumns(base, 16, 9, "1296000.0"), "296000.0", "DL8AW/P",
         " EU-156 TOMBELAINE ISL.", 296000},
        {"FrequencyNotANumber", withColumns(base, 17, 8, " 18I60.0"), "18I60.0", "DL8AW/P", " EU-156 TOMBELAINE ISL.",
         0},
        {"EmptyBeforeDot", withColumns(base, 17, 8, "      .5"), ".5", "DL8AW/P", " EU-156 TOMBELAINE ISL.", 0},
    };
}

class CutSpot : public testing::TestWithParam<CutCase> {};

TEST_P(CutSpot, CutsTheColumns)
{
    const CutCase& c = GetParam();
    const ClusterSpot s = cutSpot(c.line);
    // The kept line is the input up to 120 bytes, also where the columns are shifted or lie past
    // its end.
    EXPECT_EQ(s.line, c.line.substr(0, 120));
    EXPECT_EQ(s.freqText, c.freqText);
    EXPECT_EQ(s.call, c.call);
    EXPECT_EQ(s.comment, c.comment);
    EXPECT_EQ(s.kHz, c.kHz);
}

INSTANTIATE_TEST_SUITE_P(RealLines, CutSpot, testing::ValuesIn(cutCases()),
                         [](const auto& info) { return info.param.name; });

TEST(CutSpotLength, KeepsTheFirst120Bytes)
{
    std::string line = fixtureLine("cluster-spots.txt", 10);
    // The fixture line is shorter than 130 bytes, so this fills it up with "x" and the cut at 120
    // falls into the filler.
    line.resize(130, 'x');
    EXPECT_EQ(cutSpot(line).line, line.substr(0, 120));

    StartUpRig h;
    startUp(h);
    // The same cut has to show when the line comes in through receive(), with nothing of the last
    // ten bytes left over as a second entry.
    h.clusterReceiver.receive(line + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line.substr(0, 120)});
}

TEST(Removechars, BlanksCommaPlusAndColon)
{
    // One blank takes the place of one byte, so the length stays the same: ",,++::" becomes six
    // blanks. Other punctuation, such as "-", ";", "." and "/", is left alone.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a,b+c:d", "a b c d"}, {",,++::", "      "}, {"EU-005 ; . / *", "EU-005 ; . / *"}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(removechars(in), out) << in;
    }
}

TEST(LineKind, ByTheFirstFiveBytes)
{
    EXPECT_EQ(lineKindOf("DX de K4VTE:"), LineKind::Spot);
    // Five bytes are enough and the letter case counts. "DX d" is one byte short, and "WX de" has
    // the length but is no known head.
    EXPECT_EQ(lineKindOf("DX de"), LineKind::Spot);
    EXPECT_EQ(lineKindOf("DX d"), LineKind::Other);
    EXPECT_EQ(lineKindOf("dx de K4VTE:"), LineKind::Other);
    EXPECT_EQ(lineKindOf("To ALL de IK8CNT:"), LineKind::Announcement);
    EXPECT_EQ(lineKindOf("WWV de VE7CC"), LineKind::Wwv);
    EXPECT_EQ(lineKindOf("WCY de DK0WCY-2"), LineKind::Wcy);
    EXPECT_EQ(lineKindOf("WX de OZ4AEC: FULL"), LineKind::Other);
    EXPECT_EQ(lineKindOf(""), LineKind::Other);
}

// ---- spot lines through the views and the routing ----

TEST(ReceiveSpots, OneLineReachesDxViewBandViewAndLog)
{
    StartUpRig h;
    startUp(h);
    const std::string line = fixtureLine("cluster-spots.txt", 10);  // 14037.4 TZ4AM
    // 14037.4 kHz belongs to the 20 m band, so one read has to fill both MemoDX and Memo20m.
    h.clusterReceiver.receive(line + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line});
    EXPECT_EQ(h.linesOf(ViewId::Memo20m), Lines{line});
    // The trace is the last thing this read writes to the log, which is why back() finds it.
    EXPECT_EQ(h.linesOf(ViewId::MemoProto).back(), "REPEAT: " + line);
    EXPECT_TRUE(h.clusterReceiver.testLine().empty());
}

TEST(ReceiveSpots, EverySpotLineOfOneReadIsRouted)
{
    StartUpRig h;
    // Both comments hold "HEARD IN"; the watched call is on the first line only.
    startUp(h, "call=TZ4AM,ALL\n", "COTA,HEARD IN,COTA,N\n");
    const std::string first = fixtureLine("cluster-spots.txt", 10);   // 14037.4 TZ4AM Heard in PA
    const std::string second = fixtureLine("cluster-spots.txt", 18);  // 3525.1 E51DWC Heard in WA
    // Both lines arrive in one call, so routing that stopped after the first line would leave
    // Memo80m empty.
    h.clusterReceiver.receive(first + "\r\n" + second + "\r\n");

    // The second line begins at its own first byte: no line feed in front.
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{first, second}));
    EXPECT_EQ(h.linesOf(ViewId::Memo20m), Lines{first});
    EXPECT_EQ(h.linesOf(ViewId::Memo80m), Lines{second});
    // The once-per-line guard opens again for the next line.
    EXPECT_EQ(h.linesOf(ViewId::MemoCOTA), (Lines{first, second}));
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), Lines{first});
    // The log traces each line as it is cut.
    const Lines proto = h.linesOf(ViewId::MemoProto);
    ASSERT_GE(proto.size(), 2u);
    EXPECT_NE(std::find(proto.begin(), proto.end(), "REPEAT: " + first), proto.end());
    EXPECT_NE(std::find(proto.begin(), proto.end(), "REPEAT: " + second), proto.end());
}

// A long read of spot lines traces each line once and only that line: the
// trace no longer carries the rest of the read, so the log grows with the
// read, not with its square.
TEST(ReceiveSpots, LongReadTracesOneRepeatLinePerSpotLine)
{
    StartUpRig h;
    startUp(h);
    ASSERT_TRUE(h.views.protoShown());
    std::vector<std::string> sent;
    const std::vector<std::string> spots = fixtureLines("cluster-spots.txt");
    for (int round = 0; round < 5; ++round)
        sent.insert(sent.end(), spots.begin(), spots.end());
    // One single call, since the point is how much log text a long read makes.
    h.clusterReceiver.receive(onWire(sent));

    std::vector<std::string> repeats;
    for (const auto& l : h.linesOf(ViewId::MemoProto))
        if (startsWith(l, "REPEAT: "))
            repeats.push_back(l);
    // The loop below indexes repeats by the positions of sent, so unequal sizes must end the test
    // here.
    ASSERT_EQ(repeats.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(repeats[i], "REPEAT: " + test::shownSpot(sent[i])) << "line " << i;  // no line is over 120 bytes
}

TEST(ReceiveSpots, SpotSoundOncePerSpotChunk)
{
    const std::string a = fixtureLine("cluster-spots.txt", 1);
    const std::string b = fixtureLine("cluster-spots.txt", 2);
    const std::string wcy = fixtureLine("bulletins.txt", 1);
    struct Case {
        std::string name;
        std::string read;
        std::size_t sounds;
    } cases[] = {
        {"ThreeSpotLines", onWire({a, b, a}), 1},
        {"SpotsAroundABulletin", onWire({a, wcy, b}), 2},
        {"SpotsAroundAReply", onWire({a, "No WWV entries", b}), 2},
        {"NoSpotLine", onWire({wcy}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartUpRig h;
        // The alert file switches the spot sound on with "dx=on".
        startUp(h, "dx=on\n");
        h.clusterReceiver.receive(c.read);
        std::size_t dx = 0;
        for (const auto& r : h.sound.requests) {
            EXPECT_EQ(r.file, kSoundDx);
            EXPECT_FALSE(r.wait);
            ++dx;
        }
        EXPECT_EQ(dx, c.sounds);
    }
}

TEST(ReceiveSpots, BellsAreRemovedBeforeTheColumnsAreCut)
{
    StartUpRig h;
    startUp(h);
    const std::string line = fixtureLine("cluster-spots.txt", 45);  // ... 2218Z EL88 BEL BEL
    // Makes sure the fixture still ends in two bells; without them the test would prove nothing
    // about their removal.
    ASSERT_EQ(line.substr(line.size() - 2), "\a\a");
    // The bell in front matters most: left in place it would make the first five bytes "\aDX d",
    // which is no spot head, and would move the columns by one.
    h.clusterReceiver.receive("\a" + line + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line.substr(0, line.size() - 2)});
    EXPECT_EQ(h.linesOf(ViewId::Memo20m), Lines{line.substr(0, line.size() - 2)});
}

TEST(ReceiveSpots, ReadOfBellsOnlyChangesNoView)
{
    StartUpRig h;
    startUp(h);
    // Compares the number of appends, so that even an added empty entry would be noticed.
    const auto dxBefore = h.views.view(ViewId::MemoDX).appendedTotal();
    h.clusterReceiver.receive("\a\a");
    EXPECT_EQ(h.views.view(ViewId::MemoDX).appendedTotal(), dxBefore);
    EXPECT_TRUE(h.lines(ViewId::MemoInfo).empty());
}

TEST(ReceiveSpots, EmptyReadOnlyWritesTheLogLine)
{
    StartUpRig h;
    startUp(h);
    const std::size_t proto = h.lines(ViewId::MemoProto).size();
    h.clusterReceiver.receive("");
    EXPECT_TRUE(h.lines(ViewId::MemoDX).empty());
    // The read itself is logged before anything is cut from it, so an empty read still adds one
    // empty log line.
    ASSERT_EQ(h.lines(ViewId::MemoProto).size(), proto + 1);
    EXPECT_EQ(h.lines(ViewId::MemoProto).back(), "");
}

TEST(ReceiveSpots, SpotLineWithoutLineEndWaitsForItsEnd)
{
    StartUpRig h;
    startUp(h);
    const std::string line = fixtureLine("cluster-spots.txt", 7);
    // The line is complete in its text, but the receiver can't know that before a line end
    // arrives, so neither view may change yet.
    h.clusterReceiver.receive(line);
    EXPECT_TRUE(h.lines(ViewId::MemoDX).empty());
    h.clusterReceiver.receive("\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line});
    EXPECT_EQ(h.linesOf(ViewId::Memo12m), Lines{line});
}

// ---- announcements and bulletins ----

TEST(ReceiveOther, AnnouncementsGoToAllView)
{
    StartUpRig h;
    startUp(h);
    const Lines lines = fixtureLines("announcements.txt");
    h.clusterReceiver.receive(onWire(lines));
    // "WX de" is no announcement; the trailing blanks of the last one stay.
    EXPECT_EQ(h.linesOf(ViewId::MemoALL), (Lines{lines[0], lines[2]}));
    // MemoDX gets all three lines, and the "WX de" line between the two announcements splits them
    // into chunks with an empty entry in front of each.
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{"", lines[0], "", lines[1], "", lines[2]}));
}

TEST(ReceiveOther, WwvBulletinsGoToWwvView)
{
    StartUpRig h;
    startUp(h);
    const std::string wwv = fixtureLine("bulletins.txt", 7);  // ends in a blank
    h.clusterReceiver.receive(wwv + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoWWV), Lines{wwv});
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{"", wwv}));
    // A WWV bulletin goes to its view but must not bring up the WCY labels.
    EXPECT_FALSE(h.bar.wcyShown);
}

struct WcyCase {
    std::string name;
    std::string bulletin;
    std::string wcyLine1;
    std::string wcyLine2;
    std::string trace;  // the last log line: k|a|sfi|au
};

std::ostream& operator<<(std::ostream& os, const WcyCase& c) { return os << c.name; }

class WcyBulletin : public testing::TestWithParam<WcyCase> {};

TEST_P(WcyBulletin, SetsTheLabels)
{
    const WcyCase& c = GetParam();
    StartUpRig h;
    startUp(h);
    // The labels have to be hidden at first, or the check after the read would not show that the
    // bulletin brought them up.
    EXPECT_FALSE(h.bar.wcyShown);
    h.clusterReceiver.receive(c.bulletin + "\r\n");
    EXPECT_EQ(h.bar.wcyLine1, c.wcyLine1);
    EXPECT_EQ(h.bar.wcyLine2, c.wcyLine2);
    EXPECT_TRUE(h.bar.wcyShown);
    // The views hold the text as UTF-8, so the expected value goes through the same conversion as
    // the received bytes.
    EXPECT_EQ(h.linesOf(ViewId::MemoWCY), Lines{wireToUtf8(c.bulletin)});
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{"", wireToUtf8(c.bulletin)}));
    EXPECT_EQ(h.linesOf(ViewId::MemoProto).back(), c.trace);
}

// In the typical case the hour 18 comes from "<18>", and k is found by " K=" with its blank, so
// "expK=2" does not match. The values are in lower case in the labels and in upper case in the
// trace: "Au=no" gives "au=no" and "NO".
INSTANTIATE_TEST_SUITE_P(
    Bulletins, WcyBulletin,
    testing::Values(
        WcyCase{"Typical", "WCY de XX0XX <18> : K=2 expK=2 A=8 R=0 SFI=68 SA=qui GMF=qui Au=no", "wcy 18z:  k=2  a=8",
                "sfi=68   au=no", "2|8|68|NO"},
        // Without " K=" the value is the first word after the "<".
        WcyCase{"WithoutK", "WCY de XX0XX <18> : expK=2 A=8 R=0 SFI=68 SA=qui GMF=qui Au=no", "wcy 18z:  k=18>  a=8",
                "sfi=68   au=no", "18>|8|68|NO"},
        WcyCase{"RealDk0wcy2", fixtureLine("bulletins.txt", 1), "wcy 19z:  k=2  a=5", "sfi=141   au=no", "2|5|141|NO"},
        WcyCase{"RealActive", fixtureLine("bulletins.txt", 5), "wcy 08z:  k=1  a=22", "sfi=214   au=no", "1|22|214|NO"},
        // Without "<" nothing is cut in front and there is no hour.
        WcyCase{"WithoutHour", "WCY de DK0WCY-1 : K=3 A=9 SFI=70 Au=AK", "wcy z:  k=3  a=9", "sfi=70   au=ak",
                "3|9|70|AK"},
        // A byte that is no UTF-8 reaches the labels as its Windows-1252 character.
        WcyCase{"EightBitValue", "WCY de DK0WCY-1 <12> : K=2 A=5 SFI=7\xB0 Au=no", "wcy 12z:  k=2  a=5",
                "sfi=7\xC2\xB0   au=no", "2|5|7\xC2\xB0|NO"}),
    [](const auto& info) { return info.param.name; });

TEST(ReceiveOther, LabelsShowTheLastBulletin)
{
    StartUpRig h;
    startUp(h);
    // Both bulletins come in one read. The labels are overwritten by the second, while the view
    // keeps both.
    h.clusterReceiver.receive(onWire({fixtureLine("bulletins.txt", 1), fixtureLine("bulletins.txt", 2)}));
    EXPECT_EQ(h.bar.wcyLine1, "wcy 12z:  k=2  a=13");
    EXPECT_EQ(h.bar.wcyLine2, "sfi=72   au=no");
    EXPECT_EQ(h.lines(ViewId::MemoWCY).size(), 2u);
}

// ---- show-command replies ----

TEST(ReceiveOther, ShowCommandTurnsOnInfoCapture)
{
    struct Case {
        std::string name;
        std::vector<std::string> reads;
        Lines info;
    };
    const std::string reply = onWire(fixtureLines("reply-sh-dxcc.txt"));
    // The final CR LF ends the reply and is not shown, but those between its lines stay in the
    // text.
    const std::string replyText = reply.substr(0, reply.size() - 2);
    const std::string spot = fixtureLine("cluster-spots.txt", 1);
    // The text that holds the command is the first to be captured, and what came before it is not
    // added later: "Hello" ahead of "sh/dx" is missing, the one after it is there. Neither "s/h"
    // nor "sh dx" counts as a command.
    const Case cases[] = {
        {"NoShowCommand", {"No WWV entries\r\n"}, {}},
        {"ReplyWithItsCommand", {reply}, {replyText}},
        {"MixedCase", {"Sh/Dx\r\n", "No WWV entries\r\n"}, {"Sh/Dx", "No WWV entries"}},
        {"ShowWord", {"show/wwv\r\n"}, {"show/wwv"}},
        {"ShoWord", {"sho/wwv\r\n"}, {"sho/wwv"}},
        {"BeforeTheCommandNothing", {"Hello\r\n", "sh/dx\r\n", "Hello\r\n"}, {"sh/dx", "Hello"}},
        // Spot lines and blank text stay out; trailing blanks are cut.
        {"SpotsAndBlanksStayOut",
         {"sh/dx \r\n", spot + "\r\n", "   \r\n", "To ALL de X: hi  \r\n"},
         {"sh/dx", "To ALL de X: hi"}},
        {"SlashAloneIsNoCommand", {"s/h\r\n", "sh dx\r\n"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartUpRig h;
        startUp(h);
        for (const auto& r : c.reads)
            h.clusterReceiver.receive(r);
        EXPECT_EQ(h.linesOf(ViewId::MemoInfo), c.info);
        // Capture is on exactly when something was captured, because the command itself goes to
        // the view.
        EXPECT_EQ(h.clusterReceiver.infoCapture(), !c.info.empty());
    }
}

TEST(ReceiveOther, ReplyLinesOfOneReadAreOneText)
{
    StartUpRig h;
    startUp(h);
    const Lines reply = fixtureLines("reply-sh-dxcc.txt");
    const std::string wire = onWire(reply);
    h.clusterReceiver.receive(wire);
    // The lines form one entry with CR LF inside, not one entry per line, and a single empty entry
    // stands in front.
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{"", wire.substr(0, wire.size() - 2)}));
}

// ---- the hidden TEST page ----

TEST(TestPage, LineIsHandledAsIfReceived)
{
    StartUpRig h;
    startUp(h, "call=TZ4AM,ALL\n");
    const std::string line = fixtureLine("cluster-spots.txt", 10);
    // Passed without a line end; the receiver adds it. The log shows the line with a CR behind it.
    h.clusterReceiver.receiveTestLine(line);
    EXPECT_TRUE(h.clusterReceiver.testLine().empty());
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line});
    EXPECT_EQ(h.linesOf(ViewId::Memo20m), Lines{line});
    EXPECT_EQ(h.linesOf(ViewId::MemoAlerts), Lines{line});
    // The first log line of the event is the test line itself.
    const Lines proto = h.linesOf(ViewId::MemoProto);
    EXPECT_NE(std::find(proto.begin(), proto.end(), line + "\r"), proto.end());
}

TEST(TestPage, LineCutTo100BytesIsStillOneLine)
{
    StartUpRig h;
    startUp(h);
    std::string line = fixtureLine("cluster-spots.txt", 10);
    // 110 bytes are ten more than the test page takes. The rest must neither appear as a second
    // line nor stay behind in testLine().
    line.resize(110, 'x');
    h.clusterReceiver.receiveTestLine(line);
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{line.substr(0, 100)});
    EXPECT_TRUE(h.clusterReceiver.testLine().empty());
}

TEST(TestPage, LeavesALineInProgressAlone)
{
    StartUpRig h;
    startUp(h);
    const std::string network = fixtureLine("cluster-spots.txt", 1);
    const std::string typed = fixtureLine("cluster-spots.txt", 2);
    // Leaves 30 bytes of a network line waiting. If the typed line were handled through the same
    // kept text, it would be glued to them and both lines would be lost.
    h.clusterReceiver.receive(network.substr(0, 30));
    h.clusterReceiver.receiveTestLine(typed);
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), Lines{typed});
    h.clusterReceiver.receive(network.substr(30) + "\r\n");
    // The typed line comes first because it was complete first, although the network line had
    // begun earlier.
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{typed, network}));
}

TEST(TestPage, EmptyLineIsAnEmptyReply)
{
    StartUpRig h;
    startUp(h);
    h.clusterReceiver.receiveTestLine("");
    // One empty entry is the one in front of a chunk and the other is the empty line itself.
    // receive("") adds neither, since no line end comes with it.
    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{"", ""}));
}

}  // namespace
}  // namespace korvane
