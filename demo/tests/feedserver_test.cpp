/*
 * Tests the demo feed server from both sides: in process, through a FeedServer built from
 * FeedOptions, and as a child process started from KORVANE_DEMOFEED. The telnet tests connect a
 * Client, send a call and examine the lines after the node's prompt; the HTTP tests go through
 * get(), and the option tests call parseFeedOptions directly. An in-process server is created on
 * the test's own thread, so waits run through waitUntil, which keeps events flowing for server and
 * client alike. Expected lines rest on fixed seeds and on prompts that carry a fixed date and
 * time.
 */
#include "demo/feedserver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace korvane::demo {
namespace {

// Upper limit of one wait in milliseconds. A wait ends as soon as its condition holds, so the
// length costs time only when a test fails.
constexpr int kWaitMs = 10000;

// Runs the event loop until pred holds. Unlike QTest::qWaitFor it never
// sleeps, so the feed's 1 ms timer for cut writes runs at its pace.
template <class Pred> bool waitUntil(Pred pred, int ms = kWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds at once, and
    // one that came true in the last turn still counts although the time is over.
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        // The timer ends the nested loop after about 5 ms, so pred is tested again even when no
        // other event arrives. Socket and timer events due in that time are handled inside exec().
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// A telnet-like client of the feed that collects everything it receives.
class Client {
public:
    bool connectTo(quint16 port)
    {
        // This only starts the connection; it completes in the event loop that waitUntil runs.
        socket.connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs);
    }
    template <class Pred> bool waitFor(Pred pred)
    {
        return waitUntil(
            [&] {
                // Appending before each test lets pred see the whole session from its first byte,
                // so a text split over several reads is still found. Bytes that arrive between two
                // waits stay in the socket until the next one.
                received += socket.readAll();
                return pred(received);
            },
            kWaitMs);
    }
    bool waitForText(const QByteArray& text)
    {
        // Matches text received earlier too, since the buffer is not emptied between waits. To
        // wait for a second copy of a text, count its occurrences with waitFor instead.
        return waitFor([&](const QByteArray& r) { return r.contains(text); });
    }
    void send(const QByteArray& text)
    {
        socket.write(text);
        // Hands the bytes to the system now instead of at the next turn of the event loop.
        socket.flush();
    }
    // Complete lines received after `marker`, without their CR LF.
    std::vector<std::string> linesAfter(const QByteArray& marker) const
    {
        std::vector<std::string> lines;
        // Takes the first occurrence, so later copies of the marker appear among the lines
        // returned. A missing marker gives an empty list, just like a marker with no complete line
        // after it.
        qsizetype from = received.indexOf(marker);
        if (from < 0)
            return lines;
        from += marker.size();
        for (;;) {
            const qsizetype end = received.indexOf("\r\n", from);
            // An unfinished last line is left out: with the marker "M\r\n", the text
            // "M\r\nab\r\ncd" gives only "ab".
            if (end < 0)
                break;
            lines.push_back(received.mid(from, end - from).toStdString());
            from = end + 2;
        }
        return lines;
    }
    QTcpSocket socket;
    QByteArray received;
};

// Columns count from 1 and both ends are included: cols("abcdef", 2, 4) gives "bcd". A line that
// ends before `to` gives what there is of it; `from` must be at least 1.
std::string cols(const std::string& line, std::size_t from, std::size_t to)
{
    // Without this test substr would throw for a start beyond the end of the line; a short line
    // gives an empty field and fails the caller's check instead.
    if (line.size() < from)
        return {};
    return line.substr(from - 1, to - from + 1);
}

// Strips blanks only, so a CR or a bell at either end stays. A field of nothing but blanks becomes
// empty.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Counts starts of lines, not the bare words: a "DX de " at the very beginning of r, with no line
// end before it, is not counted.
int countSpots(const QByteArray& r) { return static_cast<int>(r.count("\r\nDX de ")); }

// Every line feed comes after a carriage return.
bool crLfOnly(const QByteArray& r)
{
    for (qsizetype i = 0; i < r.size(); ++i)
        if (r[i] == '\n' && (i == 0 || r[i - 1] != '\r'))
            return false;
    return true;
}

// Common options of the in-process tests. The seed makes the generated lines repeatable; callers
// change single fields, such as count or webInterval, on the returned copy.
FeedOptions seeded(std::uint64_t seed)
{
    FeedOptions o;
    o.seed = seed;
    o.pace = 100;
    o.rbnPace = 200;
    return o;
}

std::unique_ptr<FeedServer> startFeed(const FeedOptions& o)
{
    auto feed = std::make_unique<FeedServer>(o);
    QString error;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed listen is
    // recorded here and the caller goes on to fail when it connects.
    EXPECT_TRUE(feed->listen(error)) << error.toStdString();
    return feed;
}

// Ends with its CR LF, so linesAfter(kClusterPrompt) starts at the next full line. The call is in
// capitals although most tests send it in small letters, so a match also shows that the node
// upper-cases it.
const QByteArray kClusterPrompt = "DL1ABC de DEMO-1  16-Dec-2026 1829Z dxspider >\r\n";

TEST(DemoFeed, ClusterNodeAsksForTheCallGreetsAndStreamsSpotLines)
{
    auto feed = startFeed(seeded(5));
    Client c;
    ASSERT_TRUE(c.connectTo(feed->clusterPort()));
    // The question has no line end, so the test looks at the end of the text and not for a
    // complete line.
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return r.endsWith("login: "); })) << c.received.toStdString();
    c.send("dl1abc\r\n");
    ASSERT_TRUE(c.waitForText(kClusterPrompt)) << c.received.toStdString();
    EXPECT_TRUE(c.received.contains("Hello DL1ABC, this is DEMO-1"));
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return countSpots(r) >= 10; }));
    EXPECT_TRUE(crLfOnly(c.received));
    int spots = 0;
    for (std::string line : c.linesAfter(kClusterPrompt)) {
        // Bells would count as columns in the checks below, so they are removed from this copy of
        // the line.
        std::erase(line, '\a');
        if (!line.starts_with("DX de "))
            continue;
        ++spots;
        SCOPED_TRACE(line);
        // Fields are found by column: 17 to 24 hold a number with one decimal, 27 to 37 the call
        // and 71 to 75 the time. The time is compared untrimmed, so a line shifted by a single
        // column fails.
        EXPECT_TRUE(std::regex_match(trim(cols(line, 17, 24)), std::regex("\\d{2,6}\\.\\d")));
        EXPECT_TRUE(std::regex_match(trim(cols(line, 27, 37)), std::regex("[A-Z0-9/]+")));
        EXPECT_TRUE(std::regex_match(cols(line, 71, 75), std::regex("\\d{4}Z")));
    }
    EXPECT_GE(spots, 10);
}

TEST(DemoFeed, RbnNodeAsksForTheCallGreetsAndStreamsSpotLines)
{
    auto feed = startFeed(seeded(6));
    Client c;
    ASSERT_TRUE(c.connectTo(feed->rbnPort()));
    // Equality, not endsWith: this node may send nothing before its question.
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return r == "Please enter your call: "; }))
        << c.received.toStdString();
    // A bare line feed ends the answer here, while the cluster tests send CR LF.
    c.send("dl1abc\n");
    ASSERT_TRUE(c.waitForText("Hello, DL1ABC! Connected.\r\n")) << c.received.toStdString();
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return countSpots(r) >= 20; }));
    EXPECT_TRUE(crLfOnly(c.received));
    int spots = 0;
    // The marker is the end of the greeting, so the node's prompt line is among the lines too and
    // is skipped by the test for "DX de ".
    for (const std::string& line : c.linesAfter("Connected.\r\n")) {
        if (!line.starts_with("DX de "))
            continue;
        ++spots;
        SCOPED_TRACE(line);
        EXPECT_TRUE(std::regex_match(trim(cols(line, 17, 24)), std::regex("\\d{4,5}\\.\\d{1,2}")));
        EXPECT_FALSE(trim(cols(line, 27, 37)).empty());
        // The mode field is four columns wide and compared with its padding, hence the two blanks
        // after CW.
        EXPECT_TRUE(cols(line, 42, 45) == "CW  " || cols(line, 42, 45) == "RTTY");
        EXPECT_TRUE(std::regex_match(cols(line, 71, 75), std::regex("\\d{4}Z")));
    }
    EXPECT_GE(spots, 20);
}

struct ShowDxCase {
    const char* name;
    const char* command;
    // Spot lines expected in the answer, without the prompt that ends it.
    std::size_t lines;
    const char* call;  // every answer line names it; empty: any call
};

// GoogleTest finds this overload by the type's namespace and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ShowDxCase& c, std::ostream* os) { *os << c.name; }

class DemoFeedShowDx : public testing::TestWithParam<ShowDxCase> {};

TEST_P(DemoFeedShowDx, AnswersWithSpotLinesAndThePrompt)
{
    const ShowDxCase& tc = GetParam();
    FeedOptions o = seeded(7);
    o.count = 1;  // one streamed line, then only answers
    auto feed = startFeed(o);
    Client c;
    ASSERT_TRUE(c.connectTo(feed->clusterPort()));
    c.send("DL1ABC\r\n");
    ASSERT_TRUE(c.waitFor([&](const QByteArray&) { return !c.linesAfter(kClusterPrompt).empty(); }));
    const std::size_t before = c.linesAfter(kClusterPrompt).size();
    // The erase further down takes exactly one streamed line off the front, so this must hold
    // before the command is sent.
    ASSERT_EQ(before, 1u);
    c.send(QByteArray(tc.command) + "\r\n");
    // The first prompt belongs to the login; the second one closes the answer, so by then the
    // answer is complete.
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return r.count(kClusterPrompt) == 2; }))
        << c.received.toStdString();
    std::vector<std::string> answer = c.linesAfter(kClusterPrompt);
    answer.erase(answer.begin());  // the streamed line
    // The prompt is a line of its own. For SH/DX/3 the lines after the first prompt are one
    // streamed, three answers and the prompt; without the streamed one, four are left, which is 3
    // + 1.
    ASSERT_EQ(answer.size(), tc.lines + 1) << c.received.toStdString();
    EXPECT_EQ(answer.back() + "\r\n", kClusterPrompt.toStdString());
    answer.pop_back();
    for (const std::string& line : answer) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.size(), 77u);
        // The 40 characters also fix the width of the frequency: call 11, date 11, time 5 and four
        // single blanks make 31, so nine columns remain for the number, with leading blanks.
        EXPECT_TRUE(std::regex_match(line.substr(0, 40), std::regex(" *\\d+\\.\\d [A-Z0-9/ ]{11} [ 0-9]\\d-Dec-2026 "
                                                                    "\\d{4}Z ")));
        if (*tc.call) {
            EXPECT_EQ(trim(cols(line, 11, 21)), tc.call);
        }
    }
}

// Without a count five lines are expected; a count may follow a slash or a blank. The command is
// spelled in small, capital and mixed letters, and the call sent as 3y0j has to come back as 3Y0J.
INSTANTIATE_TEST_SUITE_P(Demo, DemoFeedShowDx,
                         testing::Values(ShowDxCase{"Plain", "sh/dx", 5, ""},
                                         ShowDxCase{"CountInCommand", "SH/DX/3", 3, ""},
                                         ShowDxCase{"CountAsArgument", "show/dx 2", 2, ""},
                                         ShowDxCase{"ForACall", "Sho/Dx 3y0j", 5, "3Y0J"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFeed, OtherCommandsGetAShortAnswerAndByeCloses)
{
    FeedOptions o = seeded(8);
    o.count = 1;
    auto feed = startFeed(o);
    Client c;
    ASSERT_TRUE(c.connectTo(feed->clusterPort()));
    c.send("\r\n");  // an empty answer asks again
    // One question from the connection and one from the empty answer.
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return r.count("login: ") == 2; })) << c.received.toStdString();
    // Both lines go out in one write, so the command may reach the node together with the call. It
    // has to be taken as a second line and not dropped with the login.
    c.send("dl1abc\r\nset/name Tom\r\n");
    ASSERT_TRUE(c.waitForText("Sorry, the demo node answers only sh/dx and bye\r\n" + kClusterPrompt));
    c.send("bye\r\n");
    // The client does not disconnect itself, so this state is reached only when the node closes
    // the connection.
    ASSERT_TRUE(waitUntil([&] { return c.socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
    // This wait looked at the state and not at the text, so the farewell is still in the socket,
    // where it stays readable after the close.
    c.received += c.socket.readAll();
    EXPECT_TRUE(c.received.contains("73 DL1ABC de DEMO-1\r\n"));
}

// The streamed lines of the first cluster connection, up to the count.
std::vector<std::string> streamOf(const FeedOptions& o, bool rbn)
{
    // A new server for each call makes the connection below its first, which is what two runs must
    // share to be comparable.
    auto feed = startFeed(o);
    Client c;
    EXPECT_TRUE(c.connectTo(rbn ? feed->rbnPort() : feed->clusterPort()));
    c.send("DL1ABC\r\n");
    const QByteArray greetingEnd = rbn ? "Connected.\r\nDL1ABC de DEMO-RBN  16-Dec-2026 1829Z >\r\n" : kClusterPrompt;
    EXPECT_TRUE(c.waitFor([&](const QByteArray& r) {
        const qsizetype at = r.indexOf(greetingEnd);
        // Counts line ends after the greeting only, so the greeting's own lines do not pass for
        // streamed ones.
        return at >= 0 && r.mid(at + greetingEnd.size()).count("\r\n") >= o.count;
    }));
    // Once the answer to sh/dx is there, every streamed line sent before it is too.
    c.send("sh/dx/1\r\n");
    // Only the start of the prompt is matched, once for the greeting and once for the answer. The
    // test for ">\r\n" at the end then makes sure that the second prompt has arrived whole.
    const QByteArray prompt = rbn ? "\r\nDL1ABC de DEMO-RBN" : "\r\nDL1ABC de DEMO-1";
    EXPECT_TRUE(c.waitFor([&](const QByteArray& r) { return r.count(prompt) >= 2 && r.endsWith(">\r\n"); }));
    std::vector<std::string> lines = c.linesAfter(greetingEnd);
    // With a count of 40 there are 42 lines here and 40 remain. Lines streamed beyond the count
    // would stay in the list and fail the caller's size check.
    lines.resize(lines.size() - 2);  // the answer line and the prompt
    return lines;
}

struct StreamCase {
    const char* name;
    bool rbn;
    bool fast;
    int burst;
    int chunkBytes;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class DemoFeedStream : public testing::TestWithParam<StreamCase> {};

TEST_P(DemoFeedStream, SendsTheSameLinesForTheSameSeedAndStopsAtTheCount)
{
    const StreamCase& tc = GetParam();
    FeedOptions reference = seeded(9);
    reference.count = 40;
    // The copy keeps seed and count and differs only in how the lines are delivered. Equal results
    // therefore show that fast, burst and chunkBytes do not change which lines are sent.
    FeedOptions o = reference;
    o.fast = tc.fast;
    o.burst = tc.burst;
    o.chunkBytes = tc.chunkBytes;
    const auto expected = streamOf(reference, tc.rbn);
    ASSERT_EQ(expected.size(), 40u);
    EXPECT_EQ(streamOf(o, tc.rbn), expected);
    FeedOptions other = o;
    // Another seed must still stop at 40 lines but give different ones; a generator that ignored
    // its seed would pass the comparison above and fail here.
    other.seed = 10;
    const auto different = streamOf(other, tc.rbn);
    EXPECT_EQ(different.size(), 40u);
    EXPECT_NE(different, expected);
}

// Pieces of 3, 7 or 11 bytes are far shorter than a spot line, so the client has to join lines
// that arrive in several parts.
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoFeedStream,
    testing::Values(StreamCase{"ClusterPaced", false, false, 0, 0}, StreamCase{"ClusterFast", false, true, 0, 0},
                    StreamCase{"ClusterBurstsInSmallPieces", false, false, 5, 7},
                    StreamCase{"ClusterFastInPieces", false, true, 3, 3}, StreamCase{"RbnPaced", true, false, 0, 0},
                    StreamCase{"RbnFastBursts", true, true, 16, 0}, StreamCase{"RbnInPieces", true, false, 0, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- HTTP ----

struct Reply {
    // Also 0 after a request that got no HTTP answer, because the missing attribute converts to 0.
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

Reply get(QNetworkAccessManager& net, quint16 port, const QString& path)
{
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1%2").arg(port).arg(path))));
    // Waiting in the event loop lets a server in this process answer while the request is open. A
    // 404 finishes the reply as well, so callers judge by the status.
    EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }, kWaitMs));
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    r.body = reply->readAll();
    // The reply belongs to the manager and is deleted once the event loop runs again; all that the
    // caller needs has been copied into r by then.
    reply->deleteLater();
    return r;
}

struct PathCase {
    const char* name;
    const char* path;
    int status;
    const char* contentType;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class DemoFeedHttp : public testing::TestWithParam<PathCase> {};

TEST_P(DemoFeedHttp, AnswersThePathsOfTheWebFeeds)
{
    const PathCase& tc = GetParam();
    auto feed = startFeed(seeded(11));
    QNetworkAccessManager net;
    const Reply r = get(net, feed->httpPort(), tc.path);
    EXPECT_EQ(r.status, tc.status);
    // Only the beginning is compared, so a character set after the type is allowed.
    EXPECT_TRUE(r.contentType.startsWith(tc.contentType)) << r.contentType.toStdString();
}

// A query after the path is ignored and a negative number is accepted, but the path must fit as a
// whole: a further segment or a missing /all gives 404.
INSTANTIATE_TEST_SUITE_P(Demo, DemoFeedHttp,
                         testing::Values(PathCase{"SotaApi", "/api/spots/20/all", 200, "application/json"},
                                         PathCase{"SotaApiHours", "/api/spots/-24/all", 200, "application/json"},
                                         PathCase{"SotaPage", "/spots.php", 200, "application/json"},
                                         PathCase{"GmaFile", "/gma_spots.csv", 200, "text/csv"},
                                         PathCase{"GmaFileWithQuery", "/gma_spots.csv?x=1", 200, "text/csv"},
                                         PathCase{"Root", "/", 404, "text/plain"},
                                         PathCase{"Unknown", "/gma_spots.csv/more", 404, "text/plain"},
                                         PathCase{"SotaApiOtherForm", "/api/spots/20", 404, "text/plain"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DemoFeed, SotaSpotsAreJsonOfThePublicApiNewestFirst)
{
    auto feed = startFeed(seeded(12));
    QNetworkAccessManager net;
    // With -1 the answer must hold all the spots the feed has, as the size check shows; a positive
    // number, as in the request for 5 below, limits it to that many of the newest.
    const Reply all = get(net, feed->httpPort(), "/api/spots/-1/all");
    const auto doc = nlohmann::json::parse(all.body.toStdString());
    ASSERT_TRUE(doc.is_array());
    ASSERT_EQ(doc.size(), feed->sotaSpots().size());
    ASSERT_GE(doc.size(), 10u);
    for (const auto& s : doc)
        for (const char* key : {"id", "timeStamp", "callsign", "activatorCallsign", "associationCode", "summitCode",
                                "summitDetails", "frequency", "mode", "comments", "highlightColor", "activatorName"})
            EXPECT_TRUE(s.contains(key)) << key;
    EXPECT_GE(doc[0]["timeStamp"].get<std::string>(), doc[1]["timeStamp"].get<std::string>());
    const auto five = nlohmann::json::parse(get(net, feed->httpPort(), "/api/spots/5/all").body.toStdString());
    ASSERT_EQ(five.size(), 5u);
    // Holds only if no new spot arrives between the two requests.
    EXPECT_EQ(five[0], doc[0]);
}

TEST(DemoFeed, NewWebSpotsAppearOverTime)
{
    FeedOptions o = seeded(13);
    o.webInterval = 0.05;
    auto feed = startFeed(o);
    QNetworkAccessManager net;
    const QList<QByteArray> before = get(net, feed->httpPort(), "/gma_spots.csv").body.split('\n');
    const std::string sotaBefore = get(net, feed->httpPort(), "/spots.php").body.toStdString();
    // Read after the first download, so that file has at most this many spots, and growth beyond
    // it makes the second file longer.
    const auto countBefore = feed->gmaSpots().size();
    ASSERT_TRUE(waitUntil([&] { return feed->gmaSpots().size() > countBefore + 1; }, kWaitMs));
    const QList<QByteArray> after = get(net, feed->httpPort(), "/gma_spots.csv").body.split('\n');
    ASSERT_GT(after.size(), before.size());
    // The header stays; the spots of before follow the new ones.
    EXPECT_EQ(after[1], before[1]);
    // Index 2 is the first line after the two headers, so the spot that was on top must have moved
    // down. A line that is gone gives -1 and fails too.
    EXPECT_TRUE(after.indexOf(before[2]) > 2);
    const auto sotaAfter = nlohmann::json::parse(get(net, feed->httpPort(), "/spots.php").body.toStdString());
    // Ids must rise with time, newest first. The wait above watched the GMA list alone, so a SOTA
    // spot must have come in as well by then.
    EXPECT_GT(sotaAfter[0]["id"].get<int>(), nlohmann::json::parse(sotaBefore)[0]["id"].get<int>());
}

TEST(DemoFeed, GmaFileHasTwoHeaderLinesAndOneSpotALine)
{
    auto feed = startFeed(seeded(14));
    QNetworkAccessManager net;
    const QByteArray body = get(net, feed->httpPort(), "/gma_spots.csv").body;
    const QList<QByteArray> lines = body.split('\n');
    // Two header lines and the empty piece after the last line feed make the 3: ten spots give 13
    // pieces.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(feed->gmaSpots().size()) + 3);  // and the empty rest
    EXPECT_TRUE(lines[0].startsWith("GMA spots"));
    EXPECT_EQ(lines[1], "date,time,spotter,activator,comment,reference,frequency,mode,band\r");
    // Nine fields, as in the header line. Only the comment is quoted, so only it may contain
    // commas; the CR is left over from splitting at the line feed.
    const std::regex form(R"re(\d{8},\d{4},[^,"]+,[^,"]+,"[^"]*",[^,"]+,\d+\.\d+,[A-Z0-9]+,\w+\r)re");
    for (qsizetype i = 2; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i].toStdString(), form)) << lines[i].toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
}

// ---- the program ----

struct Program {
    // QProcess kills a child that is still running when it is destroyed, so a test that stops at a
    // failed assertion leaves no server behind.
    QProcess process;
    nlohmann::json ports;

    bool start(const QStringList& args)
    {
        process.start(KORVANE_DEMOFEED, args);
        if (!process.waitForStarted(kWaitMs))
            return false;
        // Waits for a whole line, because half of the JSON would not parse. A program that ends
        // without printing a line lets this run into the time limit.
        if (!waitUntil([&] { return process.canReadLine(); }, kWaitMs))
            return false;
        const QByteArray line = process.readLine();
        // The last argument turns exceptions off: text that is no JSON gives a discarded value,
        // for which is_object() is false.
        ports = nlohmann::json::parse(line.toStdString(), nullptr, false);
        return ports.is_object();
    }
    bool finished()
    {
        QSignalSpy spy(&process, &QProcess::finished);
        // The state is checked first because the signal is not sent again: for a process that has
        // already ended, spy.wait would only time out.
        return process.state() == QProcess::NotRunning || spy.wait(kWaitMs);
    }
};

TEST(DemoFeedProgram, PrintsItsPortsServesAndStopsAfterTheDuration)
{
    QTemporaryDir dir;
    const QString portFile = dir.filePath("ports.json");
    Program p;
    // The client must log in and see three spots before the duration is over, hence the raised
    // pace.
    ASSERT_TRUE(p.start({"--seed", "3", "--duration", "1.5", "--pace", "20", "--port-file", portFile}));
    ASSERT_EQ(p.ports.size(), 3u) << p.ports.dump();
    for (const char* key : {"cluster", "rbn", "http"})
        ASSERT_TRUE(p.ports.contains(key) && p.ports[key].is_number_integer() && p.ports[key] > 0) << key;
    QFile file(portFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read right after the printed line, so the program must have the file complete before it
    // prints.
    EXPECT_EQ(nlohmann::json::parse(file.readAll().toStdString()), p.ports);

    Client c;
    ASSERT_TRUE(c.connectTo(static_cast<quint16>(p.ports["cluster"].get<int>())));
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return r.endsWith("login: "); }));
    c.send("dl1abc\r\n");
    ASSERT_TRUE(c.waitFor([](const QByteArray& r) { return countSpots(r) >= 3; }));
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.process.exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return c.socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
}

TEST(DemoFeedProgram, StopsWhenItsStandardInputCloses)
{
    Program p;
    // The duration is far longer than the wait in finished(), so an end within that wait can only
    // come from the closed input.
    ASSERT_TRUE(p.start({"--stop-on-stdin-eof", "--duration", "120"}));
    p.process.closeWriteChannel();
    ASSERT_TRUE(p.finished());
    EXPECT_EQ(p.process.exitCode(), 0);
}

TEST(DemoFeedProgram, ThePortsAreTheOnesAskedFor)
{
    // Free ports, found by listening once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // The program can listen on this port only after the probe has let go of it.
    probe.close();
    Program p;
    ASSERT_TRUE(p.start({"--http-port", QString::number(port), "--duration", "0.5"}));
    EXPECT_EQ(p.ports["http"], port);
    ASSERT_TRUE(p.finished());
}

TEST(DemoFeedProgram, APortInUseEndsWithAnError)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    QProcess process;
    process.start(KORVANE_DEMOFEED, {"--rbn-port", QString::number(busy.serverPort()), "--duration", "5"});
    // This blocks without the event loop, which is fine here: the busy port needs only to stay
    // open, not to answer.
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot listen for the RBN"));
    // No ports may be printed on failure, since a reader such as Program::start takes the first
    // line as a sign that the server is up.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

struct BadArgs {
    const char* name;
    QStringList args;
    const char* message;
};

void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

class DemoFeedOptions : public testing::TestWithParam<BadArgs> {};

TEST_P(DemoFeedOptions, RefusesBadValues)
{
    QString error;
    EXPECT_FALSE(parseFeedOptions(GetParam().args, error).has_value());
    EXPECT_TRUE(error.contains(GetParam().message)) << error.toStdString();
}

// Most messages must name the option with its dashes; for an unknown option or a missing value the
// bare name is enough. 70000 is refused because ports end at 65535.
INSTANTIATE_TEST_SUITE_P(Demo, DemoFeedOptions,
                         testing::Values(BadArgs{"PaceZero", {"--pace", "0"}, "--pace"},
                                         BadArgs{"PaceText", {"--pace", "x"}, "--pace"},
                                         BadArgs{"PortTooLarge", {"--cluster-port", "70000"}, "--cluster-port"},
                                         BadArgs{"BurstZero", {"--burst", "0"}, "--burst"},
                                         BadArgs{"NegativeChunk", {"--chunk-bytes", "-1"}, "--chunk-bytes"},
                                         BadArgs{"CountZero", {"--count", "0"}, "--count"},
                                         BadArgs{"SeedNegative", {"--seed", "-3"}, "--seed"},
                                         BadArgs{"DurationNegative", {"--duration", "-1"}, "--duration"},
                                         BadArgs{"UnknownOption", {"--colour"}, "colour"},
                                         BadArgs{"MissingValue", {"--pace"}, "pace"},
                                         BadArgs{"StrayArgument", {"fast"}, "unexpected argument"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameterised cases run as Demo/DemoFeedOptions, so this plain test is a suite of its own in
// spite of the shared name.
TEST(DemoFeedOptions, ReadsEveryOption)
{
    QString error;
    const auto o = parseFeedOptions({"--cluster-port",
                                     "7300",
                                     "--rbn-port",
                                     "7000",
                                     "--http-port",
                                     "8080",
                                     "--pace",
                                     "2.5",
                                     "--rbn-pace",
                                     "30",
                                     "--fast",
                                     "--burst",
                                     "8",
                                     "--chunk-bytes",
                                     "16",
                                     "--seed",
                                     "42",
                                     "--duration",
                                     "9.5",
                                     "--stop-on-stdin-eof",
                                     "--count",
                                     "1000",
                                     "--port-file",
                                     "/tmp/p.json",
                                     "--web-interval",
                                     "3"},
                                    error);
    ASSERT_TRUE(o.has_value()) << error.toStdString();
    EXPECT_EQ(o->clusterPort, 7300);
    EXPECT_EQ(o->rbnPort, 7000);
    EXPECT_EQ(o->httpPort, 8080);
    EXPECT_DOUBLE_EQ(o->pace, 2.5);
    EXPECT_DOUBLE_EQ(o->rbnPace, 30);
    EXPECT_TRUE(o->fast);
    EXPECT_EQ(o->burst, 8);
    EXPECT_EQ(o->chunkBytes, 16);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_DOUBLE_EQ(o->duration, 9.5);
    EXPECT_TRUE(o->stopOnStdinEof);
    EXPECT_EQ(o->count, 1000);
    EXPECT_EQ(o->portFile, "/tmp/p.json");
    EXPECT_DOUBLE_EQ(o->webInterval, 3);

    const auto defaults = parseFeedOptions({}, error);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->clusterPort, 0);
    // Left unset, which differs from a seed of 0.
    EXPECT_FALSE(defaults->seed.has_value());
    EXPECT_FALSE(defaults->fast);
    // --count 0 is refused above, so 0 here can only mean that no count was given.
    EXPECT_EQ(defaults->count, 0);
}

}  // namespace
}  // namespace korvane::demo
