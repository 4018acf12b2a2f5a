/*
 * Runs TelnetConnection against a server on the loopback address and checks which text and events
 * its handlers get, in what order and in what pieces, and which bytes the server gets back. Most
 * tests build a Session, check its ok flag, let the server write raw bytes and then spin the Qt
 * event loop with qWaitFor until the record has what they wait for. Without that spinning nothing
 * would arrive, since the connection reads and delivers from timers. To show that something does
 * not happen, a test waits a short fixed time and then compares the whole record. One group puts
 * the core Client on top and looks at the lines in its view instead.
 */
#include "telnet/qt/telnetconnection.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <libtelnet.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <optional>

#include "base/textfile.h"
#include "replay/fakes.h"
#include "root/client.h"
#include "support.h"
#include "telnet/qt/tests/telnetbytes.h"
#include "telnet/qt/tests/testserver.h"

namespace korvane {
namespace {

using test::TestServer;

using test::bytes;
using test::IAC;

// The three lines differ in call signs and frequency, so a lost, doubled or swapped line shows in
// a plain string comparison.
const std::string kSpotA = "DX de K4VTE:     21142.3  VE6KIX                                      1829Z\r\n";
const std::string kSpotB = "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z\r\n";
const std::string kSpotC = "DX de AB9YC:     14018.6  OR2M         CW                             1830Z\r\n";

// The start of MCCP2 compression, which we refused.
const std::string kCompressStart = bytes({IAC, TELNET_SB, TELNET_TELOPT_COMPRESS2, IAC, TELNET_SE});

// A terminal-type sub-negotiation of about 20 KB, longer than libtelnet's
// buffer, with escaped IAC bytes here and there.
std::string longSubnegotiation()
{
    std::string sb = bytes({IAC, TELNET_SB, TELNET_TELOPT_TTYPE, TELNET_TTYPE_IS});
    // Each round adds ten bytes on the wire, 20000 in all. In 286 of the 2000 rounds the last two
    // are an escaped IAC that counts as one byte once unescaped, so 19714 bytes remain, still
    // above 16 KiB.
    for (int i = 0; i < 2000; ++i)
        sb += i % 7 == 0 ? "xxxxxxxx" + bytes({IAC, IAC}) : std::string("xxxxxxxxxx");
    // IAC SE ends the sub-negotiation; without it the text a case puts behind it would be skipped
    // as well.
    return sb + bytes({IAC, TELNET_SE});
}

// Everything a connection reports, in order.
struct Recorder {
    // The handlers keep a pointer to this recorder, so it has to stay in place for as long as the
    // connection can deliver events.
    void attach(TelnetConnection& c)
    {
        // The last handler, the one for echoes, stays empty, so local echo falls through to the
        // received handler and lands in data too.
        c.setHandlers({
            [this] { events.push_back("connected"); },
            [this] { events.push_back("disconnected"); },
            [this](const std::string& m) { events.push_back("error: " + m); },
            [this](std::string_view t) {
                // The view is valid only during the call, so the text is copied: once as a piece
                // of its own, to show how the stream was cut, and once joined.
                reads.emplace_back(t);
                data += t;
            },
            nullptr,
        });
    }
    // Compares whole entries, so an error is found only by its full text with the "error: "
    // prefix.
    bool has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    std::vector<std::string> events;
    std::vector<std::string> reads;
    std::string data;
};

// A connection to a TestServer, connected and with the peer accepted.
struct Session {
    // Returns only after both ends are up or a wait has run out. A constructor cannot use the
    // ASSERT macros, so the result goes to ok and each test has to check it before it goes on.
    explicit Session(bool localEcho = true) : conn(localEcho)
    {
        rec.attach(conn);
        conn.connectTo("127.0.0.1", server.port());
        // The server can accept before the connection has delivered its own connected event.
        // Waiting for both makes "connected" the first entry of every record.
        ok = server.waitForPeer() && QTest::qWaitFor([this] { return rec.has("connected"); });
    }
    // Declared before the connection and so destroyed after it: the client end closes while the
    // server still stands.
    TestServer server;
    TelnetConnection conn;
    Recorder rec;
    bool ok = false;
};

TEST(Telnet, RealSpotLinesInRandomPiecesArriveWholeOnceAndInOrder)
{
    const std::string spots = test::readSourceFile("telnet/qt/tests/data/cluster-spots.txt");
    // A nearly empty recording would pass the comparison below without proving much.
    ASSERT_GT(spots.size(), 3000u);
    for (unsigned seed : {1u, 7u, 42u}) {
        // Names the seed in a failure message, so the same run can be repeated.
        SCOPED_TRACE(seed);
        Session s;
        ASSERT_TRUE(s.ok);
        s.server.writeInPieces(spots, seed);
        // Waits for at least the expected size, not for equal text: doubled text then ends the
        // wait too and is caught by the comparison.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.rec.data.size() >= spots.size(); }));
        EXPECT_EQ(s.rec.data, spots);
        // More than one piece shows that the text really was split on its way.
        EXPECT_GT(s.rec.reads.size(), 1u);
        EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
    }
}

// A core client whose cluster connection is a real telnet connection.
struct ClientOnTelnet {
    explicit ClientOnTelnet(const std::string& settings)
        : cluster(true), client(Ports{cluster, rbn, sound, http, opener, errors, files})
    {
        // The client gets the server's address only through this settings text, so the files have
        // to be filled before startUp() is called.
        files.files = {{"korvane.cfg", settings},
                       {"kralert.cfg", ""},
                       {"krpattern.cfg", ""},
                       {"images/green.bmp", "BM"},
                       {"images/red.bmp", "BM"}};
        // Does the job of the program's own wiring: each event is passed on under the cluster's
        // link id. Echoes have no handler of their own and so reach onText() like received text.
        cluster.setHandlers({
            [this] { client.onConnected(LinkId::Cluster); },
            [this] { client.onDisconnected(LinkId::Cluster); },
            [this](const std::string& m) { client.onError(LinkId::Cluster, m); },
            [this](std::string_view t) { client.onText(LinkId::Cluster, t); },
            nullptr,
        });
        client.startUp();
    }
    // Returns a copy, so a caller holds a fixed snapshot while later passes of the event loop add
    // lines to the view.
    std::vector<std::string> memoDx() const
    {
        const auto& l = client.views().view(ViewId::MemoDX).lines();
        return {l.begin(), l.end()};
    }

    TelnetConnection cluster;
    RecordingConnection rbn;
    RecordingSoundPlayer sound;
    ScriptedHttpClient http;
    RecordingOpener opener;
    RecordingErrorReport errors;
    MemoryFiles files;
    // Comes last because it is built from the members above. They are constructed in the order of
    // declaration and destroyed in reverse, so the client never outlives its ports.
    Client client;
};

// The spot lines of a recording as the DX view shows them: bells removed.
std::vector<std::string> spotLinesOf(const std::string& recording)
{
    std::vector<std::string> out;
    for (std::string_view line : splitLines(recording)) {
        // Bells are taken out before the prefix is looked at, so a line that begins with a bell
        // and then "DX de" still counts as a spot.
        std::string l;
        for (char c : line)
            if (c != '\a')
                l += c;
        if (l.starts_with("DX de"))
            out.push_back(l);
    }
    return out;
}

TEST(Telnet, RealSpotLinesInRandomPiecesReachTheDxViewOnceAndInOrder)
{
    const std::string spots = test::readSourceFile("telnet/qt/tests/data/cluster-spots.txt");
    const std::vector<std::string> expected = spotLinesOf(spots);
    ASSERT_GT(expected.size(), 50u);
    for (unsigned seed : {3u, 11u, 2024u}) {
        SCOPED_TRACE(seed);
        TestServer server;
        // The port is known only once the server runs, so the settings are put together here for
        // each round.
        ClientOnTelnet c("maxlines=1000\nDXC=127.0.0.1:" + std::to_string(server.port()) + "\n");
        c.client.connect(LinkId::Cluster);
        ASSERT_TRUE(server.waitForPeer());
        // The view has to show the connection as its last line before the server writes, or the
        // spots could mix with the lines about connecting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.memoDx().size() >= 2 && c.memoDx().back() == "Connected!"; }));

        server.writeInPieces(spots, seed);
        // The view also holds lines that are not spots, such as "Connected!", so only those with
        // the spot prefix are compared.
        auto shown = [&] {
            std::vector<std::string> s;
            for (const auto& l : c.memoDx())
                if (l.starts_with("DX de"))
                    s.push_back(l);
            return s;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown().size() >= expected.size(); }));
        // The wait above ends as soon as enough lines are there. This short extra time lets a line
        // shown twice turn up before the exact comparison.
        QTest::qWait(20);
        EXPECT_EQ(shown(), expected);
        EXPECT_TRUE(c.errors.messages.empty());
    }
}

// One exchange with the server. Data and answer are compared in full, so a stray byte in either
// direction fails the case.
struct NegotiationCase {
    std::string name;
    std::vector<std::string> writes;  // what the server writes, piece by piece
    std::string data;                 // what reaches the receive handler
    std::string answer;               // what the client writes back
    // The state after the last write; a case that switches echo on and off again expects false.
    bool serverEchoes = false;
};

// Used by the test framework to print a parameter; without it a failure would show the raw bytes
// of the struct.
std::ostream& operator<<(std::ostream& os, const NegotiationCase& c) { return os << c.name; }

class Negotiation : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(Negotiation, IsAnsweredAndNeverReachesTheData)
{
    const NegotiationCase& c = GetParam();
    Session s;
    ASSERT_TRUE(s.ok);
    for (const auto& w : c.writes) {
        s.server.write(w);
        // Gives each write time to leave on its own, so a command cut between two writes is not
        // simply joined again on the way.
        QTest::qWait(10);
    }
    // The marker shows that everything before it has been read.
    s.server.write("<end>");
    // The marker is plain text that none of the cases contains, so finding it at the end means the
    // parser is back in text mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with("<end>"); }));
    // An empty answer gives nothing to wait for; that none was sent is shown by the comparison
    // after the fixed wait.
    if (!c.answer.empty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.server.received.size() >= c.answer.size(); }));
    }
    QTest::qWait(20);
    EXPECT_EQ(s.rec.data, c.data + "<end>");
    EXPECT_EQ(s.server.received, c.answer);
    EXPECT_EQ(s.conn.serverEchoes(), c.serverEchoes);
    EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
}

// A WILL is answered with DO or DONT, a DO with WILL or WONT: WILL 200 gives DONT 200, and DO 201
// gives WONT 201. Only echo by the server and suppress-go-ahead are accepted. After a CR the NUL
// is dropped, even when it comes in the next write. In IAC DONT IAC the second IAC is the option
// byte, so the SB behind it is plain data. The table is built from kSpotA and kCompressStart at
// program start, so they have to be defined above it in this file.
const NegotiationCase kNegotiations[] = {
    {"RefusesTerminalType",
     {"ab" + bytes({IAC, TELNET_DO, TELNET_TELOPT_TTYPE}) + "cd"},
     "abcd",
     bytes({IAC, TELNET_WONT, TELNET_TELOPT_TTYPE})},
    {"AcceptsServerEcho",
     {bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}) + "Password: "},
     "Password: ",
     bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO}),
     true},
    {"EchoOnAndOffAgain",
     {bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}), "x", bytes({IAC, TELNET_WONT, TELNET_TELOPT_ECHO})},
     "x",
     bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO, IAC, TELNET_DONT, TELNET_TELOPT_ECHO}),
     false},
    {"AcceptsSuppressGoAheadBothWays",
     {bytes({IAC, TELNET_WILL, TELNET_TELOPT_SGA, IAC, TELNET_DO, TELNET_TELOPT_SGA})},
     "",
     bytes({IAC, TELNET_DO, TELNET_TELOPT_SGA, IAC, TELNET_WILL, TELNET_TELOPT_SGA})},
    {"NeverEchoesForTheServer",
     {bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO})},
     "",
     bytes({IAC, TELNET_WONT, TELNET_TELOPT_ECHO})},
    {"RefusesWindowSizeLinemodeBinary",
     {bytes({IAC, TELNET_DO, TELNET_TELOPT_NAWS, IAC, TELNET_DO, TELNET_TELOPT_LINEMODE, IAC, TELNET_WILL,
             TELNET_TELOPT_BINARY})},
     "",
     bytes({IAC, TELNET_WONT, TELNET_TELOPT_NAWS, IAC, TELNET_WONT, TELNET_TELOPT_LINEMODE, IAC, TELNET_DONT,
            TELNET_TELOPT_BINARY})},
    {"RefusesUnknownOption",
     {bytes({IAC, TELNET_WILL, 200, IAC, TELNET_DO, 201})},
     "",
     bytes({IAC, TELNET_DONT, 200, IAC, TELNET_WONT, 201})},
    {"RefusesCompression",
     {"DX" + bytes({IAC, TELNET_WILL, TELNET_TELOPT_COMPRESS2}) + " de"},
     "DX de",
     bytes({IAC, TELNET_DONT, TELNET_TELOPT_COMPRESS2})},
    {"CommandSplitAcrossReads",
     {"ab" + bytes({IAC}), bytes({TELNET_DO}), bytes({TELNET_TELOPT_TTYPE}) + "cd"},
     "abcd",
     bytes({IAC, TELNET_WONT, TELNET_TELOPT_TTYPE})},
    {"SubnegotiationOfRefusedOption",
     {"a" + bytes({IAC, TELNET_SB, TELNET_TELOPT_TTYPE, TELNET_TTYPE_SEND, IAC, TELNET_SE}) + "b"},
     "ab",
     ""},
    {"GoAheadAndNoOperation", {"a" + bytes({IAC, TELNET_GA}) + "b" + bytes({IAC, TELNET_NOP}) + "c"}, "abc", ""},
    {"EscapedIacIsOneDataByte",
     {"a" + bytes({IAC, IAC}) + "b"},
     "a\xff"
     "b",
     ""},
    {"CrNulIsABareCr", {"a\r" + bytes({0}) + "b\r", bytes({0}) + "c\r\n"}, "a\rb\rc\r\n", ""},
    {"CompressionStartIgnored", {kSpotA + kCompressStart + kSpotB + kSpotC}, kSpotA + kSpotB + kSpotC, ""},
    {"CompressionStartSplitAcrossReads",
     {kSpotA + bytes({IAC}), bytes({TELNET_SB}), bytes({TELNET_TELOPT_COMPRESS2, IAC}), bytes({TELNET_SE}) + kSpotB},
     kSpotA + kSpotB,
     ""},
    {"CompressionStartInsideAnotherSubnegotiation",
     {kSpotA + bytes({IAC, TELNET_SB, TELNET_TELOPT_TTYPE}) + kCompressStart + kSpotB},
     kSpotA + kSpotB,
     ""},
    {"EscapedIacBeforeSbIsData",
     {"a" + bytes({IAC, IAC, TELNET_SB, TELNET_TELOPT_COMPRESS2}) + "b"},
     "a" + bytes({IAC, TELNET_SB, TELNET_TELOPT_COMPRESS2}) + "b",
     ""},
    {"OptionByteIacBeforeSbIsNoCommand",
     {"a" + bytes({IAC, TELNET_DONT, IAC, TELNET_SB, TELNET_TELOPT_COMPRESS2}) + "b"},
     "a" + bytes({TELNET_SB, TELNET_TELOPT_COMPRESS2}) + "b",
     ""},
    {"LongSubnegotiationDroppedWhole", {kSpotA + longSubnegotiation() + kSpotB}, kSpotA + kSpotB, ""},
    {"SubnegotiationCutShortByACommand",
     {"a" + bytes({IAC, TELNET_SB, TELNET_TELOPT_TTYPE}) + "xyz" + bytes({IAC, TELNET_DO, TELNET_TELOPT_TTYPE}) + "b"},
     "ab",
     bytes({IAC, TELNET_WONT, TELNET_TELOPT_TTYPE})},
    {"RepeatedRequestAnsweredOnce",
     {bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}), bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO})},
     "",
     bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO}),
     true},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Telnet, Negotiation, ::testing::ValuesIn(kNegotiations),
                         [](const auto& info) { return info.param.name; });

TEST(TelnetCompression, StartedByTheServerAloneNeverChangesHowTheStreamIsRead)
{
    Session s;
    ASSERT_TRUE(s.ok);
    // A zlib stream of two spot lines; no IAC or CR in it, so as text it stays as it is.
    const std::string compressed = qCompress(QByteArray::fromStdString(kSpotB + kSpotC)).mid(4).toStdString();
    // qCompress puts a four-byte length in front, which mid(4) has taken off. The result depends
    // on the zlib in use, so it is checked: an IAC would start a command, and a NUL after a CR
    // would be dropped, and then the text could not come out unchanged.
    ASSERT_EQ(compressed.find_first_of("\xff\r"), std::string::npos);
    s.server.write(kSpotA + kCompressStart);
    s.server.write(compressed);
    s.server.write(kSpotB + kSpotC);
    // The second condition ends the wait as soon as an error or a disconnect is recorded, instead
    // of letting it run to its timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with(kSpotB + kSpotC) || s.rec.events.size() > 1; }));
    QTest::qWait(20);
    // The compressed bytes are only bytes, and what comes after them is read as before.
    EXPECT_EQ(s.rec.data, kSpotA + compressed + kSpotB + kSpotC);
    EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
    EXPECT_TRUE(s.conn.isConnected());
}

// Spot lines, repeated to the given size.
std::string burstOf(std::size_t size)
{
    const std::string spots = test::readSourceFile("telnet/qt/tests/data/cluster-spots.txt");
    std::string burst;
    // Appends whole recordings, so the result can be longer than asked for, and callers compare
    // with its real size. The recording must not be empty, or the loop would not end.
    while (burst.size() < size)
        burst += spots;
    return burst;
}

TEST(TelnetBurst, ArrivesInBoundedPiecesInOrderAndTimersRunBetweenThem)
{
    Session s;
    ASSERT_TRUE(s.ok);
    const std::string burst = burstOf(4 * 1024 * 1024);

    // Like the window's redraw: text arriving starts a short single-shot timer
    // unless one is waiting. The handler takes long enough for it to be due
    // before the next piece could come.
    QTimer mirror;
    mirror.setSingleShot(true);
    mirror.setInterval(1);
    int ticksSincePiece = 0;
    int pieces = 0;
    // Counts the pieces that came without a timer tick since the piece before; a single one means
    // the burst kept the timers waiting.
    int piecesAfterNoTick = 0;
    std::size_t largest = 0;
    QObject::connect(&mirror, &QTimer::timeout, [&] { ++ticksSincePiece; });
    std::string data;
    // Replaces the session's recorder, so from here on s.rec gets nothing more.
    s.conn.setHandlers({nullptr, nullptr, nullptr,
                        [&](std::string_view t) {
                            // The first piece has none before it, so it is not judged.
                            if (pieces++ > 0 && ticksSincePiece == 0)
                                ++piecesAfterNoTick;
                            ticksSincePiece = 0;
                            largest = std::max(largest, t.size());
                            data += t;
                            // Started before the sleep: after 2 ms in the handler a 1 ms timer is
                            // already due when the handler returns, so the next pass of the event
                            // loop has to run it.
                            if (!mirror.isActive())
                                mirror.start();
                            QThread::msleep(2);
                        },
                        nullptr});
    // Run as the program's own event loop runs (qWaitFor pauses between passes).
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (data.size() >= burst.size())
            loop.quit();
    });
    check.start(5);
    // A way out when text gets lost: the loop ends after a minute and the size check fails,
    // instead of the test hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    s.server.write(burst);
    loop.exec();
    ASSERT_EQ(data.size(), burst.size());
    // Compared as a bool so that a failure does not print megabytes of text.
    EXPECT_TRUE(data == burst);
    EXPECT_LE(largest, TelnetConnection::kMaxPieceBytes);
    // With at least 4 MiB of text and at most 16 KiB in a piece there have to be 256 pieces or
    // more.
    EXPECT_GE(pieces, static_cast<int>(burst.size() / TelnetConnection::kMaxPieceBytes));
    EXPECT_EQ(piecesAfterNoTick, 0) << "of " << pieces << " pieces";
}

// What the handler of the first piece of a burst does to the connection.
struct MidBurstCase {
    std::string name;
    bool reconnect;  // connect to another server, else disconnect
};

std::ostream& operator<<(std::ostream& os, const MidBurstCase& c) { return os << c.name; }

class TelnetMidBurst : public ::testing::TestWithParam<MidBurstCase> {};

TEST_P(TelnetMidBurst, NothingOfTheOldConnectionArrivesAfterIt)
{
    Session s;
    ASSERT_TRUE(s.ok);
    TestServer second;
    // 1 MiB is at least 64 pieces, so most of the burst is still to come when the handler of the
    // first piece acts.
    const std::string burst = burstOf(1024 * 1024);
    int pieces = 0;
    std::string after;
    s.conn.setHandlers({[&] { s.rec.events.push_back("connected"); }, [&] { s.rec.events.push_back("disconnected"); },
                        [&](const std::string& m) { s.rec.events.push_back("error: " + m); },
                        [&](std::string_view t) {
                            // Only the first piece changes the connection; whatever comes later is
                            // collected and must belong to the new connection.
                            if (pieces++ > 0) {
                                after += t;
                                return;
                            }
                            // Runs inside deliverOne(). Both calls clear the queued events and cut
                            // the old socket off from the connection, so the rest of the burst is
                            // gone, while the events of a new connection wait for a later pass.
                            if (GetParam().reconnect)
                                s.conn.connectTo("127.0.0.1", second.port());
                            else
                                s.conn.disconnect();
                        },
                        nullptr});
    s.server.write(burst);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pieces > 0; }));
    if (GetParam().reconnect) {
        ASSERT_TRUE(second.waitForPeer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.events.size() >= 2; }));
        second.write("fresh\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return after.ends_with("fresh\r\n"); }));
        EXPECT_EQ(after, "fresh\r\n");
        // Two connects with nothing between them: leaving the first server by connecting anew is
        // not reported as a disconnect.
        EXPECT_EQ(s.rec.events, (std::vector<std::string>{"connected", "connected"}));
    } else {
        // Nothing is expected, so there is no condition to wait for; the time lets leftover pieces
        // show up if there are any.
        QTest::qWait(100);
        EXPECT_EQ(after, "");
        EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
    }
}

INSTANTIATE_TEST_SUITE_P(Telnet, TelnetMidBurst,
                         ::testing::Values(MidBurstCase{"Disconnect", false}, MidBurstCase{"Reconnect", true}),
                         [](const auto& info) { return info.param.name; });

TEST(TelnetEvents, ServerThatNeverReadsOurAnswersIsDropped)
{
    Session s;
    ASSERT_TRUE(s.ok);
    s.server.stopReading();
    // Requests to refuse, each answered anew; the answers are as long.
    std::string requests;
    // 20000 requests of three bytes make 60000 bytes a batch, and up to 200 batches about 12 MB.
    // The client stops reading above 64 KiB unsent, and one read adds at most about as much again.
    // The answers so stay near 128 KiB, well below kMaxUnsentBytes, and it is the stall timer that
    // ends the connection.
    for (int i = 0; i < 20000; ++i)
        requests += bytes({IAC, TELNET_DO, TELNET_TELOPT_TTYPE});
    // Well past the bound plus what the buffers on the way hold, then we stop.
    for (int sent = 0; sent < 200 && s.rec.events.size() < 2; ++sent) {
        s.server.write(requests);
        (void)QTest::qWaitFor([&] { return s.rec.events.size() >= 2; }, 10);
    }
    // The limit has to be longer than kStalledMs, since the connection is dropped only 3 seconds
    // after the last of its bytes went out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.has("disconnected"); }, 10'000));
    EXPECT_EQ(s.rec.events,
              (std::vector<std::string>{"connected", std::string("error: ") + TelnetConnection::kNotReadingError,
                                        "disconnected"}));
    EXPECT_FALSE(s.conn.isConnected());
}

// A server that floods requests far faster than our answers travel, but
// reads them: we read no faster than our answers go out, so the answers
// never pile up, the connection stays and the text after the flood arrives.
// Another timer runs meanwhile, as the window's do.
TEST(TelnetEvents, FloodOfRequestsFromAServerThatReadsIsAnsweredInStep)
{
    Session s;
    ASSERT_TRUE(s.ok);
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [] {});
    beat.start(10);
    // The answers are not compared here, so the server is told not to record them.
    s.server.recordReceived = false;
    std::string requests;
    // Goes through the options in pairs, DO 0, WILL 0, DO 1, WILL 1 and so on up to 255. The loop
    // stops at 21846 requests, which are 65538 bytes, so a batch always ends on a whole command.
    for (int i = 0; requests.size() < 64 * 1024; ++i)
        requests += bytes({IAC, i % 2 ? TELNET_WILL : TELNET_DO, (i / 2) % 256});
    int left = 64;  // 4 MiB
    // Hands out 64 batches, then the closing text once while left is 0, and from then on an empty
    // string as there is no more to send.
    s.server.stream([&]() -> std::string {
        if (left < 0)
            return {};
        return left-- > 0 ? requests : std::string("after the flood\r\n");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.find("after the flood") != std::string::npos; }, 30'000))
        << (s.rec.events.empty() ? "" : s.rec.events.back());
    EXPECT_EQ(s.rec.data, "after the flood\r\n");
    // A single event also shows that the stall timer never ran out, although reading may have been
    // held back many times.
    EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
    EXPECT_TRUE(s.conn.isConnected());
}

// The value of a socket option of this process's TCP socket with the given local port.
std::optional<int> socketOptionOfLocalPort(int port, int level, int option)
{
    // The connection does not give out its socket, so it is looked up among the open descriptors
    // of this process. /proc/self/fd exists on Linux only.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = 0;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET ||
            ntohs(addr.sin_port) != port)
            continue;
        int value = 0;
        socklen_t size = sizeof value;
        if (getsockopt(fd, level, option, &value, &size) == 0)
            return value;
    }
    return std::nullopt;
}

TEST(TelnetEvents, KeepAliveIsOnOnceConnected)
{
    Session s;
    ASSERT_TRUE(s.ok);
    // The port the server sees at the far end is the local port of the client. The server's
    // accepted socket has the listening port instead, so it is not mistaken for the one under
    // test.
    const std::optional<int> keepAlive = socketOptionOfLocalPort(s.server.peer->peerPort(), SOL_SOCKET, SO_KEEPALIVE);
    ASSERT_TRUE(keepAlive.has_value());
    EXPECT_NE(*keepAlive, 0);
}

TEST(TelnetEcho, SentTextComesBackUntilTheServerEchoes)
{
    Session s(true);
    ASSERT_TRUE(s.ok);

    s.conn.send("sh/dx\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.server.received == "sh/dx\r\n"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data == "sh/dx\r\n"; }));

    // A password prompt: the server echoes, we do not.
    s.server.write(bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}) + "password: ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.conn.serverEchoes(); }));
    // The answer to WILL ECHO may still be on its way and arrive after this clear, so the next
    // wait looks only at the end of what was received.
    s.server.received.clear();
    s.conn.send("secret\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.server.received.ends_with("secret\r\n"); }));
    s.server.write("\r\nlogged in\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with("logged in\r\n"); }));
    // The first command is there through local echo and the prompt and reply come from the server;
    // the line sent in between left no trace.
    EXPECT_EQ(s.rec.data, "sh/dx\r\npassword: \r\nlogged in\r\n");
    EXPECT_EQ(s.rec.data.find("secret"), std::string::npos);

    // The server hands echoing back.
    s.server.write(bytes({IAC, TELNET_WONT, TELNET_TELOPT_ECHO}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.conn.serverEchoes(); }));
    s.conn.send("bye\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with("bye\r\n"); }));
}

TEST(TelnetEcho, KeptApartFromTheReceivedTextWhenAsked)
{
    Session s(true);
    ASSERT_TRUE(s.ok);
    std::string echoed;
    s.conn.setHandlers({
        [] {},
        [] {},
        [](const std::string&) {},
        [&](std::string_view t) { s.rec.data += t; },
        [&](std::string_view t) { echoed += t; },
    });
    // The line is cut in the middle of a call sign, so an echo put into the received text would
    // land inside it.
    s.server.write("DX de K4VTE:     21142.3  VE6K");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with("VE6K"); }));
    s.conn.send("sh/dx\r\n");
    // The echo has to be delivered before the server sends the rest, or the test would not show
    // that it stays out of an open line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return echoed == "sh/dx\r\n"; }));
    s.server.write("IX\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data.ends_with("IX\r\n"); }));
    EXPECT_EQ(s.rec.data, "DX de K4VTE:     21142.3  VE6KIX\r\n");
}

TEST(TelnetEcho, OffForTheRbnConnection)
{
    Session s(false);
    ASSERT_TRUE(s.ok);
    s.conn.send("sh/dx\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.server.received == "sh/dx\r\n"; }));
    // An echo would have been queued during send(), ahead of any reply, so once this reply is the
    // only text there was no echo.
    s.server.write("ok\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.rec.data.empty(); }));
    EXPECT_EQ(s.rec.data, "ok\r\n");
}

TEST(TelnetSend, DoublesIacBytesOnTheWire)
{
    Session s;
    ASSERT_TRUE(s.ok);
    // The literal is split because b is a hex digit and would otherwise become part of the \xff
    // escape.
    s.conn.send("a\xff"
                "b\r\n");
    // Five bytes are sent and six arrive, as the 0xff goes out twice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.server.received.size() >= 6; }));
    EXPECT_EQ(s.server.received, "a\xff\xff"
                                 "b\r\n");
}

// A handler that sends (and so echoes) or disconnects is not entered again
// before it has returned.
TEST(TelnetEvents, HandlersAreNeverNested)
{
    Session s;
    ASSERT_TRUE(s.ok);
    int depth = 0;
    int maxDepth = 0;
    int reads = 0;
    s.conn.setHandlers({
        nullptr,
        nullptr,
        nullptr,
        [&](std::string_view) {
            // Counts how many calls of the handler are open at once; delivering the echo from
            // inside send() would make it 2.
            maxDepth = std::max(maxDepth, ++depth);
            // Only the first call sends. The echo comes back to this same handler, so sending each
            // time would go on without end.
            if (++reads == 1)
                s.conn.send("again\r\n");
            --depth;
        },
        nullptr,
    });
    s.server.write("hello\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads >= 2; }));
    EXPECT_EQ(maxDepth, 1);
}

TEST(TelnetEvents, ConnectReportsNothingBeforeItReturns)
{
    TestServer server;
    TelnetConnection conn(true);
    Recorder rec;
    rec.attach(conn);
    conn.connectTo("127.0.0.1", server.port());
    EXPECT_TRUE(rec.events.empty());
    // connectToHost only starts the attempt; the state changes once the event loop runs.
    EXPECT_FALSE(conn.isConnected());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.has("connected"); }));
    EXPECT_TRUE(conn.isConnected());
}

TEST(TelnetEvents, RefusedConnectionIsAnErrorWithoutDisconnect)
{
    int port = 0;
    {
        // Port 0 lets the system pick a free port, and closing the probe at the end of the block
        // leaves nobody listening on it.
        QTcpServer probe;  // a port that nobody listens on any more
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TelnetConnection conn(true);
    Recorder rec;
    rec.attach(conn);
    conn.connectTo("127.0.0.1", port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.events.empty(); }));
    // Gives a disconnected event time to appear; a connection that never came up must report the
    // error alone.
    QTest::qWait(50);
    EXPECT_EQ(rec.events, std::vector<std::string>{"error: Connection refused"});
    EXPECT_FALSE(conn.isConnected());
}

TEST(TelnetEvents, InvalidPortIsAnError)
{
    // 0 and 65536 lie just outside the valid range of 1 to 65535. The check comes before a socket
    // is made, so no server is needed.
    for (int port : {0, -1, 65536}) {
        SCOPED_TRACE(port);
        TelnetConnection conn(true);
        Recorder rec;
        rec.attach(conn);
        conn.connectTo("127.0.0.1", port);
        // The fault is known at once, but it too is reported only from the event loop.
        EXPECT_TRUE(rec.events.empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.events.empty(); }));
        EXPECT_EQ(rec.events, std::vector<std::string>{"error: Invalid port number " + std::to_string(port)});
    }
}

TEST(TelnetEvents, EmptyHostIsNotFound)
{
    TelnetConnection conn(true);
    Recorder rec;
    rec.attach(conn);
    conn.connectTo("", 7300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.events.empty(); }));
    // With an empty host the message has no colon and name behind it.
    EXPECT_EQ(rec.events, std::vector<std::string>{"error: Host not found"});
}

// After a read the socket wakes us only for many bytes or after a short
// while: a short line that comes right after one read, and one after a quiet
// spell, still arrive (by the gather timer and at once).
TEST(TelnetGather, ShortLinesAfterAReadAndAfterAQuietSpellArrive)
{
    Session s;
    ASSERT_TRUE(s.ok);
    s.server.write(kSpotA);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data == kSpotA; }));
    // The read of the first line raised the wake-up mark to 16 KiB for 20 ms. This line is far
    // shorter, so if it comes within that time it waits until the gather timer lowers the mark to
    // one byte.
    s.server.write(kSpotB);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data == kSpotA + kSpotB; }));
    // 60 ms is three gather times, so the mark is back at one byte and the next line is reported
    // as it comes.
    QTest::qWait(3 * TelnetConnection::kGatherMs);
    s.server.write(kSpotC);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.data == kSpotA + kSpotB + kSpotC; }));
    // 48 KiB is above both the mark and the largest piece, so it arrives in several pieces, and
    // only the total size is compared.
    s.server.write(std::string(3 * TelnetConnection::kGatherBytes, 'x'));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return s.rec.data.size() == kSpotA.size() + kSpotB.size() + kSpotC.size() + 3 * TelnetConnection::kGatherBytes;
    }));
}

TEST(TelnetEvents, ServerClosingIsReportedThenDisconnects)
{
    Session s;
    ASSERT_TRUE(s.ok);
    s.server.write("bye\r\n");
    // Closes right behind the text, so the last bytes and the end of the stream can reach the
    // client together; they are drained before the error is queued.
    s.server.peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.has("disconnected"); }));
    EXPECT_EQ(s.rec.data, "bye\r\n");
    // Qt reports the close by the server as an error first and as a disconnect after it, and both
    // are passed on in that order.
    EXPECT_EQ(s.rec.events,
              (std::vector<std::string>{"connected", "error: Connection closed by the server", "disconnected"}));
    EXPECT_FALSE(s.conn.isConnected());
}

TEST(TelnetEvents, DisconnectAskedForClosesWithoutEventAndDropsLaterSends)
{
    Session s;
    ASSERT_TRUE(s.ok);
    s.conn.send("bye\r\n");
    // Also clears the queued events, among them the local echo of "bye", which is why the recorded
    // text stays empty at the end.
    s.conn.disconnect();
    // The connection lets go of its socket at once, even while the socket itself still sends what
    // is left.
    EXPECT_FALSE(s.conn.isConnected());
    // What was sent before still goes out; then the server sees the close.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return s.server.peer && s.server.peer->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(s.server.received, "bye\r\n");
    // With no current socket send() returns early, so the text is neither sent later nor echoed.
    s.conn.send("lost\r\n");
    QTest::qWait(50);
    EXPECT_EQ(s.rec.events, std::vector<std::string>{"connected"});
    EXPECT_EQ(s.rec.data, "");
}

TEST(TelnetEvents, ReconnectStartsAFreshSession)
{
    Session s;
    ASSERT_TRUE(s.ok);
    s.server.write(bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.conn.serverEchoes(); }));

    TestServer second;
    // Called while the first connection is still open: it is dropped without a disconnected event
    // and its telnet state is replaced by a new one.
    s.conn.connectTo("127.0.0.1", second.port());
    ASSERT_TRUE(second.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rec.events.size() >= 2; }));
    EXPECT_EQ(s.rec.events, (std::vector<std::string>{"connected", "connected"}));
    // The first server had taken over echoing. If that were carried over, the echo expected below
    // would not come.
    EXPECT_FALSE(s.conn.serverEchoes());
    s.conn.send("x\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.received == "x\r\n"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.rec.data == "x\r\n"; }));
}

}  // namespace
}  // namespace korvane
