// The HTTP adapter through the real QNetworkAccessManager against a server on
// 127.0.0.1 that answers by hand.
#include "feeds/qt/httpclient.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace korvane {
namespace {

// Answers each request by its path from a table; a path not in the table gets
// no answer at all (the connection stays open until the server stops).
class Server {
public:
    explicit Server(std::map<std::string, QByteArray> routes) : routes_(std::move(routes))
    {
        // Port 0 lets the system pick a free port, which url() reads back, so no fixed port has to
        // be free.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            // One buffer per connection, shared with the handler, because a request may arrive in
            // several pieces.
            auto request = std::make_shared<std::string>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                *request += s->readAll().toStdString();
                // The blank line ends the headers, and a GET has no body to wait for.
                if (request->find("\r\n\r\n") == std::string::npos)
                    return;
                // Recorded before the table lookup, so a request that gets no answer, such as
                // /slow, is still seen by the test.
                requests.push_back(*request);
                // The path lies between the first two blanks: in "GET /moved HTTP/1.1" it starts
                // at index 4 and runs 6 characters to the blank at 10.
                const std::size_t from = request->find(' ') + 1;
                const std::string path = request->substr(from, request->find(' ', from) - from);
                request->clear();
                const auto it = routes_.find(path);
                if (it == routes_.end())
                    return;
                s->write(it->second);
                // Closes only after the written bytes have gone out, so a large body is not cut
                // short.
                s->disconnectFromHost();
            });
        });
    }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    std::vector<std::string> requests;

private:
    std::map<std::string, QByteArray> routes_;
    QTcpServer server_;
};

// Each extra header must bring its own CR LF, because the blank line that ends the headers follows
// directly.
QByteArray response(const QByteArray& status, const QByteArray& body, const QByteArray& headers = {})
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// The redirect carries a five-byte body of its own, so the cases that follow it also show that
// none of "moved" ends up in the delivered page.
QByteArray redirect(const QByteArray& to)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved";
}

// Short enough to keep the unanswered case quick, and far below the 5000 ms the tests wait, so the
// adapter's time-out comes first.
constexpr int kTimeoutMs = 300;
constexpr qint64 kLimit = 1000;

// One path and the outcome expected for it; body stays empty for a failure, as the adapter
// delivers no partial text.
struct Case {
    std::string name;
    std::string path;
    bool ok;
    std::string body;
};

// Lets gtest print a case by its name.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class HttpAdapter : public ::testing::TestWithParam<Case> {};

const std::map<std::string, QByteArray> kRoutes = {
    {"/spots.php", response("200 OK", "<html>spots\r\n</html>")},
    {"/moved", redirect("/spots.php")},
    {"/moved-twice", redirect("/moved")},
    {"/loop", redirect("/loop")},
    // Any HTTP status brings its page.
    {"/missing", response("404 Not Found", "no such page")},
    {"/broken", response("500 Internal Server Error", "<h1>Internal Server Error</h1>")},
    {"/at-limit", response("200 OK", QByteArray(kLimit, 'a'))},
    {"/over-limit", response("200 OK", QByteArray(kLimit + 1, 'a'))},
    // No length announced: the body is counted as it arrives.
    {"/over-limit-unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(kLimit * 4, 'b')},
    // "/slow" is not in the table: the server never answers.
};

TEST_P(HttpAdapter, AnswersLaterWithTheOutcome)
{
    const Case& c = GetParam();
    Server server(kRoutes);
    QtHttpClient http(nullptr, kTimeoutMs, kLimit);
    std::optional<HttpResult> result;
    http.get(server.url(c.path), [&](HttpResult r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value());  // never inside get()
    // Server and client share this thread, so the exchange only moves forward while this wait runs
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(result->ok, c.ok);
    EXPECT_EQ(result->body, c.body);
    EXPECT_EQ(result->error.empty(), c.ok) << result->error;  // a failure says why
    ASSERT_FALSE(server.requests.empty());
    EXPECT_NE(server.requests[0].find("\r\nUser-Agent: Korvane/"), std::string::npos) << server.requests[0];
}

// The limit itself still passes: 1000 bytes are delivered, while 1001 fail on the announced length
// and the unannounced 4000 fail while being counted. /loop fails once the allowed redirects are
// used up.
const Case kCases[] = {
    {"Page", "/spots.php", true, "<html>spots\r\n</html>"},
    {"Redirect", "/moved", true, "<html>spots\r\n</html>"},
    {"TwoRedirects", "/moved-twice", true, "<html>spots\r\n</html>"},
    {"EndlessRedirects", "/loop", false, ""},
    {"NotFoundPage", "/missing", true, "no such page"},
    {"ServerErrorPage", "/broken", true, "<h1>Internal Server Error</h1>"},
    {"BodyAtTheLimit", "/at-limit", true, std::string(kLimit, 'a')},
    {"BodyOverTheLimit", "/over-limit", false, ""},
    {"UnannouncedBodyOverTheLimit", "/over-limit-unannounced", false, ""},
    {"SlowerThanTheTimeOut", "/slow", false, ""},
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Feeds, HttpAdapter, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// A 10 ms ticker counts while the unanswered request runs into its 300 ms time-out. A get() that
// blocked until then would leave the count at zero; asking for just one tick keeps a slow machine
// from failing the test.
TEST(HttpAdapterWaiting, TheEventLoopKeepsRunningWhileARequestWaits)
{
    Server server(kRoutes);
    QtHttpClient http(nullptr, kTimeoutMs, kLimit);
    std::optional<bool> ok;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!ok)
            ++ticks;
    });
    ticker.start(10);
    http.get(server.url("/slow"), [&](HttpResult r) { ok = r.ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }, 5000));
    EXPECT_FALSE(*ok);
    EXPECT_GT(ticks, 0);
}

TEST(HttpAdapterFailure, RefusedConnectionFailsLater)
{
    int port = 0;
    {
        // Borrows a free port from the system and gives it up at the end of the block, so the
        // request goes to a port this test no longer listens on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QtHttpClient http(nullptr, kTimeoutMs, kLimit);
    std::optional<bool> ok;
    http.get("http://127.0.0.1:" + std::to_string(port) + "/gma_spots.csv", [&](HttpResult r) { ok = r.ok; });
    EXPECT_FALSE(ok.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
}

// Keeps the default 30 s time-out, which is longer than the wait below, so the failure has to come
// from the address itself. It must still arrive through the event loop, although no connection is
// needed to detect it.
TEST(HttpAdapterFailure, AnAddressThatCannotBeFetchedFailsLater)
{
    QtHttpClient http;
    std::optional<bool> ok;
    http.get("nosuchscheme://x/y", [&](HttpResult r) { ok = r.ok; });
    EXPECT_FALSE(ok.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
}

TEST(HttpAdapterSetup, NamesKorvaneAndCanSpeakTls)
{
    EXPECT_TRUE(QtHttpClient::userAgent().startsWith("Korvane/"));
    // Fetching https addresses needs a TLS backend at run time; on failure the message lists the
    // backends Qt found.
    EXPECT_TRUE(QSslSocket::supportsSsl())
        << "no TLS backend: " << QSslSocket::availableBackends().join(",").toStdString();
}

}  // namespace
}  // namespace korvane
