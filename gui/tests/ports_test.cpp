// The small Qt adapters of the ports: HTTP GET and the address opener.
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

#include "feeds/qt/httpclient.h"
#include "lookups/qt/addressopener.h"
#include "nobrowser.h"

namespace korvane {
namespace {

// Answers every request on 127.0.0.1 with one fixed response and closes.
class HttpServer {
public:
    // Everything runs on the test's own thread: the lambdas fire only while the event loop turns,
    // so a caller has to wait with something like QTest::qWaitFor. They capture this, so the
    // object has to stay where it was built.
    explicit HttpServer(std::string response) : response_(std::move(response))
    {
        // Port 0 lets the system pick a free port; url() reads the chosen one back from the
        // server.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // A request may arrive in several pieces, so the pieces are collected and nothing
                // is sent until the blank line that ends the headers is there.
                request += s->readAll().toStdString();
                if (request.find("\r\n\r\n") == std::string::npos)
                    return;
                s->write(response_.data(), static_cast<qint64>(response_.size()));
                // Closes only after the pending bytes are written, so the response goes out whole.
                s->disconnectFromHost();
            });
        });
    }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    // The raw bytes received so far, kept for the test to check the request line.
    std::string request;

private:
    std::string response_;
    QTcpServer server_;
};

// One canned response and what the client has to make of it; body is compared only when ok is
// true.
struct HttpCase {
    std::string name;
    std::string response;
    bool ok;
    std::string body;
};

std::ostream& operator<<(std::ostream& os, const HttpCase& c) { return os << c.name; }

class HttpGet : public ::testing::TestWithParam<HttpCase> {};

TEST_P(HttpGet, ReportsSuccessAndBodyLater)
{
    const HttpCase& c = GetParam();
    HttpServer server(c.response);
    QtHttpClient http;
    // Stays empty until the callback has run, which tells "no answer yet" from a failed answer.
    std::optional<std::pair<bool, std::string>> result;
    http.get(server.url("/gma_spots.csv"), [&](HttpResult r) { result.emplace(r.ok, std::move(r.body)); });
    EXPECT_FALSE(result.has_value());  // never inside get()
    // Turns the event loop that serves both the client and the server above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }));
    EXPECT_EQ(result->first, c.ok);
    if (c.ok) {
        EXPECT_EQ(result->second, c.body);
    }
    EXPECT_TRUE(server.request.starts_with("GET /gma_spots.csv HTTP/1.1\r\n")) << server.request;
}

// The first body is 8 characters, a CR LF and the byte 0xE9, which makes the 11 of its
// Content-Length. That lone byte is not valid UTF-8, so the case passes only if the body comes
// through as plain bytes.
const HttpCase kHttpCases[] = {
    {"Ok", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\nConnection: close\r\n\r\nspot,a,b\r\n\xe9", true,
     "spot,a,b\r\n\xe9"},
    // An error status still brings its page: the pollers read it like any other.
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\nConnection: close\r\n\r\nno!", true, "no!"},
    {"ServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", true, ""},
};

INSTANTIATE_TEST_SUITE_P(Ports, HttpGet, ::testing::ValuesIn(kHttpCases),
                         [](const auto& info) { return info.param.name; });

TEST(HttpGetFailure, RefusedConnectionIsAFailure)
{
    int port = 0;
    {
        // Borrows a free port and gives it up at the end of the block, so that nothing listens
        // there when the client connects.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QtHttpClient http;
    std::optional<bool> ok;
    http.get("http://127.0.0.1:" + std::to_string(port) + "/spots.php", [&](HttpResult r) { ok = r.ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
}

// Takes the desktop's place for the schemes the test registers.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // Called by its name "open" through the meta-object, so it has to remain a slot taking a QUrl.
    void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }

public:
    std::vector<std::string> opened;
};

TEST(AddressOpener, OpensWebPagesOnly)
{
    UrlCatcher catcher;
    const char* schemes[] = {"http", "https", "file", "ftp", "mailto", "javascript"};
    // The schemes to be refused get the handler too: an address let through by mistake lands in
    // the catcher and fails the comparison instead of starting a program.
    for (const char* s : schemes)
        QDesktopServices::setUrlHandler(QLatin1String(s), &catcher, "open");

    QtAddressOpener opener;
    std::vector<std::string> refused;
    for (const char* address :
         {"https://www.qrz.com/db/EA1FOX", "http://www.iota-world.org/search.html?q=EU-005", "file:///etc/passwd",
          "ftp://example.org/x", "mailto:someone@example.org", "javascript:alert(1)", ""}) {
        const OpenResult r = opener.open(address);
        if (!r.ok) {
            refused.push_back(address);
            EXPECT_EQ(r.reason, "not a web address") << address;
        }
    }

    // Handlers are global to the process and point at the local catcher, so they go before it
    // does. The checks in the loop above are EXPECTs, which let a failing run get here as well.
    for (const char* s : schemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(s));
    EXPECT_EQ(catcher.opened, (std::vector<std::string>{"https://www.qrz.com/db/EA1FOX",
                                                        "http://www.iota-world.org/search.html?q=EU-005"}));
    EXPECT_EQ(refused, (std::vector<std::string>{"file:///etc/passwd", "ftp://example.org/x",
                                                 "mailto:someone@example.org", "javascript:alert(1)", ""}));
}

// Without a browser on the desktop (no xdg-open on the PATH) the opener says
// so, with no reason of its own, and leaves the address on the clipboard.
TEST(AddressOpener, WithoutABrowserFailsAndPutsTheAddressOnTheClipboard)
{
    test::NoBrowser none;
    // A known other text, so that the last check passes only if the opener itself wrote the
    // address.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QtAddressOpener opener;
    const OpenResult r = opener.open("https://www.qrz.com/db/EA1FOX");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "https://www.qrz.com/db/EA1FOX");
}

}  // namespace
}  // namespace korvane

#include "ports_test.moc"
