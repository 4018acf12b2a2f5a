/*
 * Feeds text to the cluster receiver in pieces and checks that the spot lines and bulletins come
 * out whole wherever the text was cut. The table tests call receive() read by read, then compare
 * MemoDX and the text still pending; the bound tests do the same around kMaxKept. The connection
 * tests put a disconnect and a connect between two groups of reads. The session tests join the
 * fixture files into one long recording, cut it by size and compare the result with a run of one
 * read per line. The same recording also goes through the replay command, whose JSON output must
 * hold the same spot lines.
 */
#include "cluster/receive.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "json_reader.h"
#include "receive_support.h"

namespace korvane {
namespace {

using test::fixtureLine;
using test::fixtureLines;
using test::onWire;
using test::shownSpot;
using test::spotLinesOf;
using test::startUp;
using test::StartUpRig;

using Lines = std::vector<std::string>;

// A receiver on its own context, so that the kept text can be looked at.
struct Receiver {
    // No start-up runs here, so MemoDX begins empty and a test can compare the whole view. The
    // high cap keeps its lines from dropping out.
    Receiver() { h.views.setCap(100000); }
    Lines dx() const { return h.linesOf(ViewId::MemoDX); }

    StartUpRig h;
    // Both references point into h, so h has to stay declared above them. A copied Receiver would
    // still refer to the h of the first one.
    ClusterReceiver& rx = h.clusterReceiver;
    ServerBar& bar = h.bar;
};

struct ReadsCase {
    std::string name;
    std::vector<std::string> reads;
    // A spot line is an entry of its own. A chunk of other text has an empty entry in front, so a
    // lone prompt gives {"", prompt}.
    Lines dx;             // MemoDX afterwards
    std::string pending;  // text kept for the next read
};

std::ostream& operator<<(std::ostream& os, const ReadsCase& c) { return os << c.name; }

class Reassembly : public testing::TestWithParam<ReadsCase> {};

TEST_P(Reassembly, LinesAcrossReads)
{
    const ReadsCase& c = GetParam();
    Receiver r;
    for (const auto& read : c.reads)
        r.rx.receive(read);
    EXPECT_EQ(r.dx(), c.dx);
    EXPECT_EQ(r.rx.pending(), c.pending);
}

std::vector<ReadsCase> reassemblyCases()
{
    const std::string s1 = fixtureLine("cluster-spots.txt", 1);
    const std::string s2 = fixtureLine("cluster-spots.txt", 2);
    const std::string hello = fixtureLine("session-db0sue.txt", 3);
    const std::string running = fixtureLine("session-db0sue.txt", 4);
    const std::string prompt = fixtureLine("session-db0sue.txt", 10);
    const std::string login = "login: ";
    const std::string wx = fixtureLine("announcements.txt", 2);  // WX de OZ4AEC: FULL
    // Text waits as long as it can still become a known head: "W", "WC" and "WCY d" are kept,
    // while "Hel" fits no head and is shown at once. In CrBellsThenLf the CR ends s1, the bells
    // between the reads count for nothing, and the LF still belongs to that CR. Without that link
    // an empty line would appear between s1 and s2.
    return {
        {"SplitInsideHead", {"DX", s1.substr(2) + "\r\n"}, {s1}, ""},
        {"SplitInsideLine", {s1.substr(0, 30), s1.substr(30, 20), s1.substr(50) + "\r\n"}, {s1}, ""},
        {"CrLfSplitBetweenReads", {s1 + "\r", "\n" + s2 + "\r\n"}, {s1, s2}, ""},
        {"CrBellsThenLf", {s1 + "\r", "\a\a", "\n" + s2 + "\r\n"}, {s1, s2}, ""},
        {"CrOnly", {s1 + "\r" + s2 + "\r"}, {s1, s2}, ""},
        {"LfOnly", {s1 + "\n" + s2 + "\n"}, {s1, s2}, ""},
        // LF CR is two line ends with an empty line between.
        {"LfCrIsTwoLineEnds", {s1 + "\n\r" + s2 + "\r\n"}, {s1, "", "", s2}, ""},
        {"LineEndsOnlyAfterKeptText", {"DX de K4VTE:", "\r\n"}, {"DX de K4VTE:"}, ""},
        {"OnlyKeptTextChangesNoView", {"DX de K4V"}, {}, "DX de K4V"},
        {"KeptTextGrows", {"W", "C", "Y d"}, {}, "WCY d"},
        {"SecondLineKeptBehindFirst", {s1 + "\r\n" + s2.substr(0, 20)}, {s1}, s2.substr(0, 20)},
        {"PromptShownAtOnce", {login}, {"", login}, ""},
        {"PromptJoinsTheRepliesOfItsRead",
         {hello + "\r\n" + running + "\r\n" + login},
         {"", hello + "\r\n" + running + "\r\n" + login},
         ""},
        {"PromptAfterSpotIsItsOwnChunk", {s1 + "\r\n" + prompt}, {s1, "", prompt}, ""},
        {"SpotAfterShownPrompt", {prompt, s1 + "\r\n"}, {"", prompt, s1}, ""},
        // "W" may still become a bulletin; "WX" cannot.
        {"HeadPrefixThatTurnsOther", {"W", wx.substr(1) + "\r\n"}, {"", wx}, ""},
        {"OtherTextSplitIsShownInPieces", {"Hel", "lo\r\n"}, {"", "Hel", "", "lo"}, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, Reassembly, testing::ValuesIn(reassemblyCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ReassemblyBound, EndlessLineIsHandledPast1024Bytes)
{
    Receiver r;
    // Six bytes of head and 2994 of filler make 3000 bytes, or 30 reads of 100. Ten reads keep
    // 1000 bytes; the eleventh would make 1100, more than 1024, so the text is handled as a spot
    // line without its line end.
    const std::string endless = "DX de " + std::string(2994, 'x');
    for (std::size_t i = 0; i < endless.size(); i += 100) {
        r.rx.receive(endless.substr(i, 100));
        EXPECT_LE(r.rx.pending().size(), ClusterReceiver::kMaxKept);
    }
    const Lines dx = r.dx();
    Lines spots;
    for (const auto& l : dx)
        if (startsWith(l, "DX de"))
            spots.push_back(l);
    // The spot is shown once, cut to 120 bytes. The later reads hold nothing but "x", which starts
    // no head, so they must not give further spot lines.
    EXPECT_EQ(spots, Lines{endless.substr(0, 120)});
    // What follows is shown as it comes, nothing of it is kept.
    EXPECT_TRUE(r.rx.pending().empty());
    EXPECT_FALSE(dx.empty());
    EXPECT_EQ(dx.back(), std::string(100, 'x'));
}

TEST(ReassemblyBound, KeptTextOfExactly1024BytesStillWaits)
{
    Receiver r;
    // The 6 is the length of "DX de ", which makes the text exactly kMaxKept bytes long. The limit
    // itself still waits; the one byte "y" goes past it and empties the kept text.
    const std::string text = "DX de " + std::string(ClusterReceiver::kMaxKept - 6, 'x');
    r.rx.receive(text);
    EXPECT_TRUE(r.dx().empty());
    EXPECT_EQ(r.rx.pending(), text);
    r.rx.receive("y");
    EXPECT_EQ(r.dx(), Lines{text.substr(0, 120)});
    EXPECT_TRUE(r.rx.pending().empty());
}

TEST(ReassemblyBulletin, SplitWcyBulletinSetsTheLabelsOnce)
{
    Receiver r;
    const std::string wcy = fixtureLine("bulletins.txt", 1);
    // The cuts fall right after "WCY" and 30 bytes later. The labels must stay hidden until the
    // third read brings the line end, since values taken from half a bulletin would be incomplete.
    r.rx.receive(wcy.substr(0, 3));
    r.rx.receive(wcy.substr(3, 30));
    EXPECT_FALSE(r.bar.wcyShown);
    r.rx.receive(wcy.substr(33) + "\r\n");
    EXPECT_TRUE(r.bar.wcyShown);
    EXPECT_EQ(r.bar.wcyLine1, "wcy 19z:  k=2  a=5");
    const auto& wcyView = r.h.views.view(ViewId::MemoWCY).lines();
    // One entry in the view shows that the three reads were routed as a single bulletin.
    EXPECT_EQ(Lines(wcyView.begin(), wcyView.end()), Lines{wcy});
}

// ---- a new connection ----

struct NewConnectionCase {
    std::string name;
    std::vector<std::string> before;  // reads of the connection that went away
    std::vector<std::string> after;   // reads of the next one
    Lines dx;                         // MemoDX after "Connected!"
};

std::ostream& operator<<(std::ostream& os, const NewConnectionCase& c) { return os << c.name; }

class NewConnection : public testing::TestWithParam<NewConnectionCase> {};

TEST_P(NewConnection, StartsWithNothingKeptFromTheLastOne)
{
    const NewConnectionCase& c = GetParam();
    StartUpRig h;
    startUp(h);
    for (const auto& read : c.before)
        h.clusterReceiver.receive(read);
    // The kept text and the memory of a final CR both have to be gone after this pair of calls.
    // Otherwise the first bytes of the next connection would be joined to a line whose rest will
    // not come.
    h.cluster.onDisconnected();
    h.cluster.onConnected();
    // Taken after onConnected(), so "Connected!" is the entry at from - 1 and the new reads begin
    // at from.
    const std::size_t from = h.lines(ViewId::MemoDX).size();
    for (const auto& read : c.after)
        h.clusterReceiver.receive(read);
    const Lines dx = h.linesOf(ViewId::MemoDX);
    // Stops the test before from - 1 would wrap around at zero.
    ASSERT_GE(from, 1u);
    EXPECT_EQ(dx[from - 1], "Connected!");
    EXPECT_EQ(Lines(dx.begin() + static_cast<long>(from), dx.end()), c.dx);
}

std::vector<NewConnectionCase> newConnectionCases()
{
    const std::string s1 = fixtureLine("cluster-spots.txt", 1);
    const std::string s2 = fixtureLine("cluster-spots.txt", 2);
    const std::string hello = fixtureLine("session-db0sue.txt", 3);
    // In CrAtTheEnd the LF that opens the new connection ends an empty line of its own, which
    // gives "", "" before s2. Within one connection the same bytes would give no such entry.
    return {
        {"PartOfASpotLine", {s1.substr(0, 30)}, {hello + "\r\n"}, {"", hello}},
        {"PartOfAHead", {"DX"}, {hello + "\r\n"}, {"", hello}},
        {"SpotLineAfterPartOfOne", {s1.substr(0, 30)}, {s2 + "\r\n"}, {s2}},
        // A CR that ended the last read does not swallow the first LF.
        {"CrAtTheEnd", {hello + "\r"}, {"\n" + s2 + "\r\n"}, {"", "", s2}},
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, NewConnection, testing::ValuesIn(newConnectionCases()),
                         [](const auto& info) { return info.param.name; });

// ---- the same session cut into reads of different sizes ----

// A recorded session: a login banner with its prompt, spot lines, bulletins,
// announcements, a show command with its reply, and a prompt at the end.
std::string recordedSession()
{
    const Lines banner = fixtureLines("session-db0sue.txt");
    const Lines spots = fixtureLines("cluster-spots.txt");
    const Lines bulletins = fixtureLines("bulletins.txt");
    const Lines announcements = fixtureLines("announcements.txt");
    // Takes the half-open range from..to, counted from 0. A bound past the end of the fixture
    // would give invalid iterators.
    auto slice = [](const Lines& l, std::size_t from, std::size_t to) {
        return Lines(l.begin() + static_cast<long>(from), l.begin() + static_cast<long>(to));
    };
    std::string s = banner[0] + "\r\n" + banner[1];  // "login: " came without a line end
    s += onWire(slice(banner, 2, 10));
    // The spot slices 0-15, 15-30 and 30-56 join without a gap, and expectedSpots() reads the
    // whole file. A spot line added to the fixture needs the last bound moved too.
    s += onWire(slice(spots, 0, 15));
    s += onWire(slice(bulletins, 0, 4));
    s += onWire(slice(spots, 15, 30));
    s += onWire(announcements);
    s += onWire(fixtureLines("reply-sh-dxcc.txt"));
    s += onWire(slice(spots, 30, 56));
    s += onWire(slice(bulletins, 4, 9));
    s += banner[9];  // the prompt, waiting for the user
    return s;
}

Lines expectedSpots()
{
    Lines l;
    for (const auto& s : fixtureLines("cluster-spots.txt"))
        l.push_back(shownSpot(s));
    return l;
}

// The views a session fills by its whole lines.
constexpr ViewId kLineViews[] = {ViewId::Memo2200m, ViewId::Memo160m, ViewId::Memo80m,  ViewId::Memo60m,
                                 ViewId::Memo40m,   ViewId::Memo30m,  ViewId::Memo20m,  ViewId::Memo17m,
                                 ViewId::Memo15m,   ViewId::Memo12m,  ViewId::Memo10m,  ViewId::Memo6m,
                                 ViewId::Memo2m,    ViewId::MemoUHF,  ViewId::MemoDigi, ViewId::MemoCOTA,
                                 ViewId::MemoALL,   ViewId::MemoWWV,  ViewId::MemoWCY,  ViewId::MemoAlerts};

struct SessionRun {
    StartUpRig h;
    explicit SessionRun(std::size_t chunkBytes)
    {
        startUp(h, "call=D66D,ALL\n", "DIGITAL,FT8,DIGI,N\nCOTA,CW,COTA,N\n");
        // A chunk size of 0 gives one read per line, the reference the other sizes are held
        // against.
        for (const auto& read : cutIntoReads(recordedSession(), chunkBytes))
            h.clusterReceiver.receive(read);
    }
};

class ChunkSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(ChunkSizes, SameSpotLinesInDxView)
{
    SessionRun run(GetParam());
    EXPECT_EQ(spotLinesOf(run.h, ViewId::MemoDX), expectedSpots());
    EXPECT_TRUE(run.h.errors.messages.empty());
}

TEST_P(ChunkSizes, SameRoutingAsOneReadPerLine)
{
    SessionRun run(GetParam());
    SessionRun perLine(0);
    // MemoDX is not in this list, because text that is no spot appears there in the pieces it
    // arrived in and so depends on the read size.
    for (ViewId id : kLineViews) {
        EXPECT_EQ(run.h.linesOf(id), perLine.h.linesOf(id)) << viewSpec(id).name;
    }
    // Two empty views would compare equal, so these checks make sure that band routing and the
    // alert took place.
    EXPECT_FALSE(perLine.h.lines(ViewId::Memo20m).empty());
    EXPECT_FALSE(perLine.h.lines(ViewId::MemoAlerts).empty());
    EXPECT_EQ(run.h.bar.wcyLine1, perLine.h.bar.wcyLine1);
    EXPECT_EQ(run.h.bar.wcyLine2, perLine.h.bar.wcyLine2);
    EXPECT_EQ(run.h.sound.requests, perLine.h.sound.requests);
}

// Size 1 separates each CR from its LF and splits the heads byte by byte, while 1500 puts many
// lines into one read.
INSTANTIATE_TEST_SUITE_P(Session, ChunkSizes, testing::Values(1, 7, 100, 1500, 0), [](const auto& info) {
    return info.param == 0 ? std::string("OneReadPerLine") : "Bytes" + std::to_string(info.param);
});

// ---- the replay command ----

std::string runReplayTool(const std::string& args)
{
    // Error output is dropped so that the returned text is the JSON alone. The shell splits args
    // at blanks.
    const std::string cmd = std::string(KORVANE_REPLAY) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {};
    std::string out;
    char buf[4096];
    // fread gives no closing zero byte, so the count n decides how much is appended.
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    pclose(p);
    return out;
}

TEST(ReplayCommand, PrintsTheSpotLinesOfMemoDXForAnyReadSize)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "korvane-receive-replay";
    fs::create_directories(dir / "images");
    // Binary mode keeps the CR LF bytes as they are. The stream is a temporary, so the file is
    // closed before the tool is started.
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    write(dir / "korvane.cfg", "maxlines=100000\n");
    write(dir / "kralert.cfg", "");
    write(dir / "krpattern.cfg", "");
    write(dir / "images/green.bmp", "BM");
    write(dir / "images/red.bmp", "BM");
    write(dir / "session.txt", recordedSession());

    // The empty string runs the tool without the option, at its own default read size.
    for (const std::string chunk : {"", "--chunk-bytes 7", "--chunk-bytes 1500"}) {
        SCOPED_TRACE(chunk);
        const std::string out =
            runReplayTool("--dir " + dir.string() + " --cluster " + (dir / "session.txt").string() + " " + chunk);
        std::string error;
        auto doc = test::parseJson(out, &error);
        ASSERT_TRUE(doc) << error;
        Lines spots;
        for (const auto& l : (*doc)["views"]["MemoDX"].strings())
            if (startsWith(l, "DX de"))
                spots.push_back(l);
        EXPECT_EQ(spots, expectedSpots());
    }
}

TEST(Reads, LocalEchoNeverJoinsALineTheClusterIsStillSending)
{
    StartUpRig h;
    startUp(h);
    const std::string spot = "DX de K4VTE:     21142.3  VE6KIX                                      1829Z";
    // The first 30 bytes stay kept while the echo is handled on its own. Joined to them, "sh/dx"
    // would spoil the spot line and the command would not turn on the capture.
    h.clusterReceiver.receive(spot.substr(0, 30));
    h.clusterReceiver.localEcho("sh/dx\r\n");
    h.clusterReceiver.receive(spot.substr(30) + "\r\n");

    EXPECT_EQ(spotLinesOf(h, ViewId::MemoDX), Lines{spot});
    EXPECT_TRUE(h.clusterReceiver.infoCapture());
    EXPECT_EQ(h.linesOf(ViewId::MemoInfo), Lines{"sh/dx"});
    EXPECT_EQ(h.linesOf(ViewId::Memo15m), Lines{spot});
}

}  // namespace
}  // namespace korvane
