// Hostile peers: the real window, offscreen, against servers on 127.0.0.1
// that send what no cluster, RBN node or web server should, and against
// configuration and data files far past any sane size. In every case the
// window must keep answering (a 10 ms heartbeat timer measures the longest
// gap between its ticks: a freeze check, not a speed test), keep its memory
// bounded and keep what it showed. Each case prints one line of figures.
#include <QAction>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "feeds/qt/httpclient.h"
#include "gui/tests/windowfixture.h"
#include "root/client.h"
#include "support.h"
#include "telnet/qt/telnetconnection.h"
#include "telnet/qt/tests/telnetbytes.h"
#include "telnet/qt/tests/testserver.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

#ifdef KORVANE_SANITIZED
// Sanitizers keep freed memory in quarantine: growth says nothing there.
constexpr bool kMemoryChecked = false;
#else
constexpr bool kMemoryChecked = true;
#endif

// The longest the window may go without running its timers.
constexpr qint64 kMaxGapMs = 1000;

long rssKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The descriptors open in this process, without the event descriptors of
// threads: Qt's pools start threads (each with its eventfd) up to the
// machine's core count and end them when idle, which is no leak.
int openFds()
{
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.native() == "anon_inode:[eventfd]")
            continue;
        ++n;
    }
    return n;
}

struct Figures {
    qint64 gapMs = 0;
    double rssMiB = 0;
    int extraFds = 0;
    qint64 tookMs = 0;
};

// A 10 ms timer that records the longest gap between its ticks, with the
// memory and descriptors of the process when it started.
class Heartbeat {
public:
    Heartbeat() : rss_(rssKiB()), fds_(openFds())
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        timer_.start(10);
    }
    Figures finish()
    {
        tick();  // a freeze up to now counts as well
        timer_.stop();
        return {longest_, static_cast<double>(rssKiB() - rss_) / 1024.0, openFds() - fds_, clock_.elapsed()};
    }

private:
    void tick()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    long rss_;
    int fds_;
};

void report(const std::string& name, const Figures& f, const std::string& more = {})
{
    char line[256];
    std::snprintf(line, sizeof line, "hostile %s: gap %lld ms, rss %+.1f MiB, fds %+d, took %lld ms", name.c_str(),
                  static_cast<long long>(f.gapMs), f.rssMiB, f.extraFds, static_cast<long long>(f.tookMs));
    std::cout << line << (more.empty() ? "" : ", ") << more << std::endl;
}

void expectFigures(const Figures& f, double boundMiB, bool gapChecked = true)
{
    if (gapChecked) {
        EXPECT_LE(f.gapMs, kMaxGapMs) << "the window stopped answering";
    }
    if (kMemoryChecked) {
        EXPECT_LT(f.rssMiB, boundMiB) << "memory grew past the bound";
    }
}

// Text the way it goes out: pieces of a generator for TestServer::stream.
std::function<std::string()> repeat(std::string piece, std::size_t total)
{
    auto left = std::make_shared<std::size_t>(total);
    return [piece = std::move(piece), left] {
        const std::size_t n = std::min(piece.size(), *left);
        *left -= n;
        return piece.substr(0, n);
    };
}

// Printable text without a line end, 64 KiB a piece.
std::string filler(char first)
{
    std::string s(64 * 1024, ' ');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = i % 9 == 8 ? ' ' : static_cast<char>(first + i % 23);
    return s;
}

using test::bytes;
using test::IAC;
constexpr int SB = TELNET_SB, SE = TELNET_SE, WILL = TELNET_WILL, DO = TELNET_DO;

// ---------------------------------------------------------------------------
// The two telnet links of the window.

enum class Link { Cluster, Rbn };

// A spot line of the link's layout, distinct for each i.
std::string spotLine(Link link, int i)
{
    char call[8];
    std::snprintf(call, sizeof call, "K%04d", i % 10000);
    if (link == Link::Cluster)
        return std::string("DX de W3LPL:     14025.0  ") + call + "        Heard in PA                    1832Z";
    return std::string("DX de KM3T-2-#:  14100.0  ") + call + "          CW    24 dB  22 WPM  CQ      2259Z";
}

// The window with one link to a test server.
class Session {
public:
    explicit Session(Link link, const std::string& more = "maxlines=5000\nrbndxflood=100000\n")
        : link_(link), dir_(settings(more))
    {
        server.dropClosedPeers = true;
        server.recordReceived = false;
        w = std::make_unique<test::Window>(dir_);
    }
    ViewId view() const { return link_ == Link::Cluster ? ViewId::MemoDX : ViewId::MemoRBNAll; }
    const LineStore& lines() { return w->client().views().view(view()).lines(); }
    QAction* connectAction() { return w->action(link_ == Link::Cluster ? "MenuItem6" : "MenuItem4"); }
    QAction* disconnectAction() { return w->action(link_ == Link::Cluster ? "MenuItem7" : "MenuItem5"); }
    std::string spot(int i) const { return spotLine(link_, i); }

    std::size_t count(const std::string& line)
    {
        return static_cast<std::size_t>(std::count(lines().begin(), lines().end(), line));
    }
    bool has(const std::string& line) { return count(line) > 0; }
    // Connects through the window's menu and waits for the connect event.
    bool connect()
    {
        const std::size_t before = count("Connected!");
        w->form.mirror();  // the menu as the user sees it
        connectAction()->trigger();
        return server.waitForPeer() && QTest::qWaitFor([&] { return count("Connected!") > before; }, 10'000);
    }
    // Sends whole lines and waits until the last one is shown.
    bool sendLines(const Lines& spots)
    {
        std::string data;
        for (const auto& l : spots)
            data += l + "\r\n";
        server.write(data);
        return QTest::qWaitFor([&] { return has(spots.back()); }, 30'000);
    }
    bool waitFor(const std::string& line, int ms = 30'000)
    {
        return QTest::qWaitFor([&] { return has(line); }, ms);
    }
    // The last lines of the view, for failure messages.
    std::string tail()
    {
        std::string t;
        const auto& v = lines();
        for (std::size_t i = v.size() > 6 ? v.size() - 6 : 0; i < v.size(); ++i)
            t += "| " + std::string(v[i].substr(0, 100)) + "\n";
        return t;
    }
    // The connection as the menu shows it.
    bool shownConnected()
    {
        w->form.mirror();
        return !connectAction()->isEnabled() && disconnectAction()->isEnabled();
    }

    test::TestServer server;
    std::unique_ptr<test::Window> w;

private:
    std::string settings(const std::string& more)
    {
        const std::string address = "127.0.0.1:" + std::to_string(server.port()) + "\n";
        return more + (link_ == Link::Cluster ? "DXC=" : "rbnhost=") + address;
    }
    Link link_;
    test::WorkDir dir_;
};

// What a case expects once its fault has passed.
struct Outcome {
    Lines after;            // lines sent after the fault: each must be shown
    bool connected = true;  // the link as the menu shows it afterwards
    std::string message;    // a line the view must hold (the drop's message)
    std::string notAfter;   // text no line after the last connect may hold
    std::string more;       // figures of the case's own
};

using Fault = std::function<void(Session&, Outcome&)>;

struct LinkCase {
    std::string name;
    Link link;
    double boundMiB;  // growth of the resident memory allowed
    Fault fault;
};

std::ostream& operator<<(std::ostream& os, const LinkCase& c) { return os << c.name; }

class HostilePeer : public ::testing::TestWithParam<LinkCase> {};

// The shape every link case shares: a few spot lines, the fault, then the
// checks: the window answered throughout, the lines from before are still in
// the view and on screen, the lines after arrived, and the link shows the
// right state.
TEST_P(HostilePeer, WindowKeepsAnsweringAndKeepsWhatItShowed)
{
    const LinkCase& c = GetParam();
    Session s(c.link);
    ASSERT_TRUE(s.w->started);
    Heartbeat beat;
    ASSERT_TRUE(s.connect());
    const Lines before = {s.spot(1), s.spot(2), s.spot(3)};
    ASSERT_TRUE(s.sendLines(before));

    Outcome out;
    c.fault(s, out);
    for (const auto& l : out.after)
        EXPECT_TRUE(s.waitFor(l)) << "never shown: " << l;
    QTest::qWait(50);
    s.w->form.mirror();
    const Figures f = beat.finish();
    report(c.name, f, out.more);

    const QString pane = s.w->paneText(s.view());
    for (const auto& l : before) {
        EXPECT_EQ(s.count(l), 1u) << l;
        EXPECT_TRUE(pane.contains(QString::fromStdString(l))) << "no longer on screen: " << l;
    }
    if (!out.message.empty()) {
        EXPECT_TRUE(s.has(out.message)) << out.message;
    }
    if (!out.notAfter.empty()) {
        const auto& v = s.lines();
        auto last = std::find(v.rbegin(), v.rend(), std::string("Connected!"));
        for (auto it = v.rbegin(); it != last; ++it)
            EXPECT_EQ((*it).find(out.notAfter), std::string::npos) << *it;
    }
    EXPECT_EQ(s.shownConnected(), out.connected) << s.tail();
    expectFigures(f, c.boundMiB);
}

// 10 MB of text that never ends its line, then a spot line.
void longTextWithoutLineEnd(Session& s, Outcome& out)
{
    constexpr std::size_t kTotal = 10 * 1000 * 1000;
    auto text = repeat(filler('a'), kTotal);
    s.server.stream([&s, text, ended = false]() mutable {
        std::string piece = text();
        if (piece.empty() && !ended) {
            ended = true;
            piece = "\r\n" + s.spot(100) + "\r\n";
        }
        return piece;
    });
    out.after = {s.spot(100)};
}

void oneLongLine(Session& s, Outcome& out)
{
    s.server.write(std::string(100'000, 'y') + "\r\n" + s.spot(100) + "\r\n");
    out.after = {s.spot(100)};
}

// The same as a spot line: its head is waited for, its body is not.
void oneLongSpotLine(Session& s, Outcome& out)
{
    s.server.write(s.spot(99) + std::string(100'000, 'y') + "\r\n" + s.spot(100) + "\r\n");
    out.after = {s.spot(100)};
}

// Requests for every option, over and over, which the window answers; then
// spot lines.
void negotiationFlood(Session& s, Outcome& out)
{
    std::string piece;
    for (int i = 0; piece.size() < 64 * 1024; ++i)
        piece += bytes({IAC, i % 2 ? WILL : DO, (i / 2) % 256});
    // Whole commands only: the flood ends where a command ends.
    auto flood = repeat(piece, piece.size() * 64);
    s.server.stream([&s, flood, ended = false]() mutable {
        std::string next = flood();
        if (next.empty() && !ended) {
            ended = true;
            next = s.spot(100) + "\r\n" + s.spot(101) + "\r\n";
        }
        return next;
    });
    out.after = {s.spot(100), s.spot(101)};
    out.more = std::to_string(piece.size() * 64 / 1024) + " KiB of IAC DO/WILL";
}

// The start of compression (which we never agreed to), then plain lines:
// they must still read as text.
void compressionStart(Session& s, Outcome& out)
{
    s.server.write(bytes({IAC, SB, 86, IAC, SE}) + s.spot(100) + "\r\n" + s.spot(101) + "\r\n");
    out.after = {s.spot(100), s.spot(101)};
}

void longSubnegotiation(Session& s, Outcome& out)
{
    s.server.write(bytes({IAC, SB, 24}) + std::string(20'000, 'z') + bytes({IAC, SE}) + s.spot(100) + "\r\n");
    out.after = {s.spot(100)};
    out.notAfter = "zzzz";
}

// NUL bytes, bytes that are no UTF-8 and terminal escapes inside and between
// spot lines: the clean lines arrive as sent, the dirty ones as spot lines.
void controlBytes(Session& s, Outcome& out)
{
    const std::string junk = std::string("\x1b[2J\x1b[1;31m\0\0\xc3\x28\xa0\xa1\xf0\x28\x8c\xbc\xfe", 19);
    std::string data;
    for (int i = 100; i < 110; ++i) {
        std::string line = s.spot(i);
        if (i % 2)
            line.insert(40, junk);  // inside the comment
        else
            data += junk + "\x1b]0;title\a\r\n";  // a line of its own before it
        data += line + "\r\n";
    }
    s.server.write(data);
    for (int i = 100; i < 110; i += 2)
        out.after.push_back(s.spot(i));
    const std::string lastCall = "K0109";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(s.lines().begin(), s.lines().end(), [&](std::string_view l) {
                return l.rfind("DX de", 0) == 0 && l.find(lastCall) != std::string::npos;
            });
        },
        10'000));
}

// The server closes in the middle of a spot line; the user connects again
// and more lines come: nothing of the half line joins them.
void midLineClose(Session& s, Outcome& out)
{
    s.server.write(s.spot(1).substr(0, 30) + "HALF");
    QTest::qWait(100);
    s.server.close();
    ASSERT_TRUE(s.waitFor("Disconnected!", 10'000));
    ASSERT_FALSE(s.shownConnected());
    ASSERT_TRUE(s.connect());
    s.server.write("PA 1832Z\r\n" + s.spot(100) + "\r\n" + s.spot(101) + "\r\n");
    out.after = {s.spot(100), s.spot(101)};
    out.notAfter = "HALF";
}

// 200 connects and disconnects through the menu: descriptors and memory
// stay flat.
void connectCycles(Session& s, Outcome& out)
{
    const int fds = openFds();
    for (int i = 0; i < 200; ++i) {
        s.w->form.mirror();
        s.disconnectAction()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.server.peer.isNull(); }, 10'000)) << "cycle " << i;
        ASSERT_TRUE(s.connect()) << "cycle " << i << "\n" << s.tail();
    }
    s.w->form.mirror();
    s.disconnectAction()->trigger();
    // The sockets of both sides go once their close is through.
    (void)QTest::qWaitFor([&] { return openFds() <= fds - 2; }, 5'000);
    const int extra = openFds() - (fds - 2);
    EXPECT_LE(extra, 0) << "descriptors left open after 200 cycles";
    out.more =
        "200 cycles, " + std::to_string(s.server.connections) + " connections, fds left " + std::to_string(extra);
    out.connected = false;
}

// The server asks and asks and never reads the answers: the link is dropped
// with its message, the memory stays bounded.
void neverReads(Session& s, Outcome& out)
{
    s.server.stopReading();
    std::string piece;
    while (piece.size() < 64 * 1024)
        piece += bytes({IAC, DO, 24});
    s.server.stream(repeat(piece, std::size_t{512} * 1024 * 1024));
    EXPECT_TRUE(s.waitFor("Disconnected!", 30'000));
    out.message = TelnetConnection::kNotReadingError;
    out.connected = false;
    out.more = std::to_string(s.server.sent / (1024 * 1024)) + " MiB sent before the drop";
}

// Bounds: of the 10 MB without a line end only the first 64 KiB are shown;
// the others hold little beyond their buffers.
const LinkCase kLinkCases[] = {
    {"TenMegabytesWithoutLineEnd", Link::Cluster, 20, longTextWithoutLineEnd},
    {"HundredThousandCharacterLine", Link::Cluster, 40, oneLongLine},
    {"HundredThousandCharacterSpotLine", Link::Cluster, 40, oneLongSpotLine},
    {"NegotiationFlood", Link::Cluster, 40, negotiationFlood},
    {"CompressionStart", Link::Cluster, 20, compressionStart},
    {"LongSubnegotiation", Link::Cluster, 20, longSubnegotiation},
    {"ControlBytesAndBadUtf8", Link::Cluster, 20, controlBytes},
    {"MidLineCloseThenReconnect", Link::Cluster, 20, midLineClose},
    {"TwoHundredConnectCycles", Link::Cluster, 30, connectCycles},
    {"NeverReadsOurAnswers", Link::Cluster, 40, neverReads},
    {"RbnTenMegabytesWithoutLineEnd", Link::Rbn, 20, longTextWithoutLineEnd},
    {"RbnNegotiationFlood", Link::Rbn, 40, negotiationFlood},
    {"RbnCompressionStart", Link::Rbn, 20, compressionStart},
    {"RbnLongSubnegotiation", Link::Rbn, 20, longSubnegotiation},
    {"RbnMidLineCloseThenReconnect", Link::Rbn, 20, midLineClose},
};

INSTANTIATE_TEST_SUITE_P(Links, HostilePeer, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The web feeds: the SOTA poll of the window through its real HTTP adapter.

enum class Answer { Good, Never, HundredMegabytes, HundredMegabytesAnnounced, RedirectLoop };

// Answers the feed requests well until it is told to answer another way.
class FeedServer {
public:
    FeedServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            auto request = std::make_shared<std::string>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                *request += s->readAll().toStdString();
                if (request->find("\r\n\r\n") == std::string::npos)
                    return;
                const std::size_t from = request->find(' ') + 1;
                const std::string path = request->substr(from, request->find(' ', from) - from);
                request->clear();
                answer(s, path);
            });
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

    Answer mode = Answer::Good;
    int goodAnswers = 0;
    int hostileRequests = 0;
    std::uint64_t sent = 0;  // body bytes handed over by the hostile answers

private:
    void answer(QTcpSocket* s, const std::string& path)
    {
        constexpr std::size_t kHundredMegabytes = 100 * 1000 * 1000;
        if (mode != Answer::Good)
            ++hostileRequests;
        switch (mode) {
        case Answer::Good: {
            const std::string body =
                test::readSourceFile(path.find("gma") != std::string::npos ? "feeds/tests/data/gma_spots.csv"
                                                                           : "feeds/tests/data/sota_page.html");
            write(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
            ++goodAnswers;
            break;
        }
        case Answer::Never:
            break;  // the connection stays open, unanswered
        case Answer::HundredMegabytes:
        case Answer::HundredMegabytesAnnounced: {
            std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (mode == Answer::HundredMegabytesAnnounced)
                head += "Content-Length: " + std::to_string(kHundredMegabytes) + "\r\n";
            write(s, head + "\r\n");
            test::streamTo(s, repeat(filler('A') + "\n", kHundredMegabytes), &sent);
            break;
        }
        case Answer::RedirectLoop:
            write(s, "HTTP/1.1 302 Found\r\nLocation: " + path +
                         "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
            s->disconnectFromHost();
            break;
        }
    }
    static void write(QTcpSocket* s, const std::string& text)
    {
        s->write(text.data(), static_cast<qint64>(text.size()));
    }

    QTcpServer server_;
};

struct HttpCase {
    std::string name;
    Answer answer;
    double boundMiB;
};

std::ostream& operator<<(std::ostream& os, const HttpCase& c) { return os << c.name; }

class HostileFeed : public ::testing::TestWithParam<HttpCase> {};

// After a good start-up poll the SOTA server turns hostile: each poll ends
// with its failure (nothing shown, nothing lost), the next tick polls again,
// and the window answers throughout.
TEST_P(HostileFeed, PollFailsAndTheNextTickPollsAgain)
{
    const HttpCase& c = GetParam();
    FeedServer server;
    test::WorkDir dir("maxlines=500\nsotaurl=" + server.base() + "\ngmaurl=" + server.base() + "\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    WebFeeds& feeds = w.client().webFeeds();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.goodAnswers == 2 && !feeds.poller(Feed::Gma).waiting(); }, 10'000));
    QTest::qWait(50);
    w.form.mirror();
    const auto& held = w.client().views().view(ViewId::MemoSOTAwatch).lines();
    const std::vector<std::string> shown(held.begin(), held.end());
    ASSERT_FALSE(shown.empty());
    const QString shownPane = w.paneText(ViewId::MemoSOTAwatch);

    // A short time-out for the polls from now on; the ticks come quickly.
    auto* http = &w.app.http();
    ASSERT_NE(http, nullptr);
    http->setTimeoutMs(500);
    server.mode = c.answer;
    Heartbeat beat;
    auto* timer1 = w.child<QTimer>("Timer1");
    timer1->start(300);
    // A second request proves the first one ended: a tick while a poll waits
    // is skipped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.hostileRequests >= 2; }, 20'000));
    timer1->stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !feeds.poller(Feed::Sota).waiting(); }, 10'000));
    w.form.mirror();
    const Figures f = beat.finish();
    report("Feed" + c.name, f,
           std::to_string(server.hostileRequests) + " polls, " + std::to_string(server.sent / (1024 * 1024)) +
               " MiB sent");

    EXPECT_EQ(w.client().views().view(ViewId::MemoSOTAwatch).lines(), shown);
    EXPECT_EQ(w.paneText(ViewId::MemoSOTAwatch), shownPane);
    if (c.answer == Answer::HundredMegabytes || c.answer == Answer::HundredMegabytesAnnounced) {
        // Aborted at the limit, not read to the end: far less than the
        // hundred megabytes of each answer went out.
        EXPECT_LT(server.sent, std::uint64_t{50} * 1024 * 1024 * static_cast<unsigned>(server.hostileRequests));
    }
    expectFigures(f, c.boundMiB);
}

const HttpCase kHttpCases[] = {
    {"NeverAnswers", Answer::Never, 20},
    {"HundredMegabyteAnswer", Answer::HundredMegabytes, 60},
    {"HundredMegabyteAnswerAnnounced", Answer::HundredMegabytesAnnounced, 60},
    {"RedirectLoop", Answer::RedirectLoop, 20},
};

INSTANTIATE_TEST_SUITE_P(Feeds, HostileFeed, ::testing::ValuesIn(kHttpCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Configuration and reference data files of a million lines or of binary
// garbage, read through the window's own handlers, then a few spots.

// A cluster spot line with the call and comment in their columns.
std::string spotWith(const std::string& call, const std::string& comment)
{
    std::string line = "DX de W3LPL:     14025.0  ";
    line += call + std::string(13 - call.size(), ' ');
    line += comment + std::string(30 - comment.size(), ' ');
    return line + " 1832Z";
}

std::string millionLines(const char* format)
{
    std::string text;
    text.reserve(40 * 1'000'000);
    char line[64];
    for (int i = 0; i < 1'000'000; ++i) {
        std::snprintf(line, sizeof line, format, i);
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string garbage(std::size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(rng());
    return text;
}

enum class Apply { StartUp, ReloadPatterns, ReloadAlerts, FirstSpots };

struct FileCase {
    std::string name;
    const char* file;
    std::function<std::string()> content;
    Apply apply;
    double boundMiB;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) { return os << c.name; }

class HostileFile : public ::testing::TestWithParam<FileCase> {};

// The spots every file case sends: one for each reference view.
const std::string kIotaSpot = spotWith("K0001", "IOTA EU-005");
const std::string kWffSpot = spotWith("K0002", "WFF DLFF-0001");
const std::string kRdaSpot = spotWith("UA3ABC", "RDA MO-01");
const std::string kPatterns = "IOTA, EU-###,IOTA,N\nWFF,FF-,WFF,N\nRDA,RDA,RDA,N\n";

// No crash, bounded memory, the spots still reach their views. The time the
// files cost is measured and printed, not checked: a handler reading a file
// of a million lines holds the window while it reads, by design.
TEST_P(HostileFile, ReadThroughTheWindowAndSpotsStillRouted)
{
    const FileCase& c = GetParam();
    test::TestServer server;
    const std::string settings =
        "maxlines=500\niotafile=iota.csv\nDXC=127.0.0.1:" + std::to_string(server.port()) + "\n";
    test::WorkDir dir(settings);
    dir.write("krpattern.cfg", kPatterns);
    dir.mkdir("files");
    dir.write("files/iota.csv", "EU-005,G,Test Island\n");
    dir.write("files/wff.csv", "DLFF-0001,Test Park,DL,EU,JO42CV,\n");
    dir.write("files/rda_eng.txt", "Moscow Oblast (MO)\nMO-01 Test District\n");
    const std::string big = c.content();
    std::string written = big;
    if (c.apply == Apply::StartUp)
        written = settings + big;  // the server first: the window must still find it
    else if (c.apply == Apply::ReloadPatterns)
        written = kPatterns + big;
    if (c.apply == Apply::StartUp || c.apply == Apply::FirstSpots)
        dir.write(c.file, written);

    Heartbeat beat;
    QElapsedTimer load;
    load.start();
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    if (c.apply == Apply::ReloadPatterns || c.apply == Apply::ReloadAlerts) {
        dir.write(c.file, written);
        load.restart();
        w.action(c.apply == Apply::ReloadPatterns ? "MenuItem2" : "MenuItem1")->trigger();
    }
    w.form.mirror();
    const qint64 loadMs = load.elapsed();

    QElapsedTimer spots;
    spots.start();
    w.action("MenuItem6")->trigger();
    ASSERT_TRUE(server.waitForPeer());
    server.write(kIotaSpot + "\r\n" + kWffSpot + "\r\n" + kRdaSpot + "\r\n");
    auto shown = [&](ViewId id, const std::string& line) {
        const auto& v = w.client().views().view(id).lines();
        return std::find(v.begin(), v.end(), line) != v.end();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(ViewId::MemoDX, kRdaSpot); }, 60'000));
    const qint64 spotsMs = spots.elapsed();
    w.form.mirror();
    const Figures f = beat.finish();
    report("File" + c.name, f,
           "load " + std::to_string(loadMs) + " ms, 3 spots " + std::to_string(spotsMs) + " ms, file " +
               std::to_string(big.size() / (1024 * 1024)) + " MiB");

    for (const auto& [id, line] : {std::pair{ViewId::MemoIOTA, kIotaSpot}, std::pair{ViewId::MemoWFF, kWffSpot},
                                   std::pair{ViewId::MemoRDA, kRdaSpot}}) {
        EXPECT_TRUE(shown(ViewId::MemoDX, line)) << line;
        EXPECT_TRUE(shown(id, line)) << "not routed: " << line;
    }
    expectFigures(f, c.boundMiB, false);
}

const FileCase kFileCases[] = {
    {"SettingsMillionServers", "korvane.cfg", [] { return millionLines("DXC=h%d.example.org:7300"); }, Apply::StartUp,
     1024},
    {"SettingsGarbage", "korvane.cfg", [] { return garbage(4 << 20, 1); }, Apply::StartUp, 100},
    {"PatternsMillionRules", "krpattern.cfg", [] { return millionLines("DIGITAL, FT%d ,DIGITAL,N"); },
     Apply::ReloadPatterns, 600},
    {"PatternsGarbage", "krpattern.cfg", [] { return garbage(4 << 20, 2); }, Apply::ReloadPatterns, 300},
    {"AlertsMillionCalls", "kralert.cfg", [] { return millionLines("call=K%dXYZ,20,CW"); }, Apply::ReloadAlerts, 600},
    {"AlertsGarbage", "kralert.cfg", [] { return garbage(4 << 20, 3); }, Apply::ReloadAlerts, 100},
    {"IotaMillionLines", "files/iota.csv", [] { return millionLines("XX-%d,G,Nowhere Island") + "EU-005,G,Last\n"; },
     Apply::FirstSpots, 300},
    {"WffMillionLines", "files/wff.csv",
     [] { return millionLines("XXFF-%d,Park,DL,EU,JO42CV,") + "DLFF-0001,Last,DL,EU,JO42CV,\n"; }, Apply::FirstSpots,
     300},
    {"RdaMillionLines", "files/rda_eng.txt",
     [] { return millionLines("District %d (XX)") + "Moscow Oblast (MO)\nMO-01 Last\n"; }, Apply::FirstSpots, 300},
    {"IotaGarbage", "files/iota.csv", [] { return garbage(4 << 20, 4); }, Apply::FirstSpots, 100},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
