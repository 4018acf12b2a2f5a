// The web feed polls of a Client through the real HTTP adapter against a
// server on 127.0.0.1 that holds each request until the test answers it.
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "feeds/gma.h"
#include "feeds/qt/httpclient.h"
#include "feeds/sota.h"
#include "gui/application.h"
#include "gui/mainwindow.h"
#include "gui/tests/windowfixture.h"
#include "root/client.h"
#include "support.h"

namespace korvane {
namespace {

// Takes requests and keeps each connection open, unanswered, until answer().
class HoldingServer {
public:
    HoldingServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            auto request = std::make_shared<std::string>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                *request += s->readAll().toStdString();
                if (request->find("\r\n\r\n") == std::string::npos)
                    return;
                const std::size_t from = request->find(' ') + 1;
                paths.push_back(request->substr(from, request->find(' ', from) - from));
                held_.push_back(s);
                request->clear();
            });
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

    // Answers the oldest held request with 200 and the body.
    void answer(const std::string& body)
    {
        ASSERT_FALSE(held_.empty());
        QTcpSocket* s = held_.front();
        held_.erase(held_.begin());
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body;
        s->write(response.data(), static_cast<qint64>(response.size()));
        s->disconnectFromHost();
    }

    std::vector<std::string> paths;  // every request's path, in arrival order

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> held_;
};

TEST(WebFeedsOverHttp, ATickWhileThePollWaitsIsSkippedAndTheWindowKeepsRunning)
{
    HoldingServer server;
    test::Harness h;
    h.basicDir("maxlines=500\nsotaurl=" + server.base() + "\ngmaurl=" + server.base() + "\n");
    QtHttpClient http;
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, h.replay.sound, http, h.replay.opener, h.replay.errors, h.files});
    int entered = 0;
    client.setMirrorRequest([&] { ++entered; });

    client.startUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.paths.size() == 1; }, 5000));
    EXPECT_EQ(server.paths[0], "/spots.php");
    // Ticks while the SOTA answer waits: skipped; the event loop runs on.
    client.pollSota();
    QTest::qWait(50);
    client.pollSota();
    QTest::qWait(200);
    EXPECT_EQ(server.paths, std::vector<std::string>{"/spots.php"});
    EXPECT_TRUE(client.webFeeds().poller(Feed::Sota).waiting());
    EXPECT_EQ(entered, 0);

    const std::string page = test::readSourceFile("feeds/tests/data/sota_page.html");
    server.answer(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.views().view(ViewId::MemoSOTAwatch).lines().empty(); }, 5000));
    EXPECT_EQ(entered, 1);  // the answer came through the entry path
    EXPECT_EQ(client.views().view(ViewId::MemoSOTAwatch).lines().size(), readSotaAnswer(page).size());
    // The start-up's GMA poll follows the SOTA answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.paths.size() == 2; }, 5000));
    EXPECT_EQ(server.paths[1], "/gma_spots.csv");
    client.pollGma();  // GMA waits: skipped
    const std::string file = test::readSourceFile("feeds/tests/data/gma_spots.csv");
    server.answer(file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.views().view(ViewId::MemoGMAwatch).lines().size() > 1; }, 5000));
    EXPECT_EQ(client.views().view(ViewId::MemoGMAwatch).lines().size(), 1 + readGmaFile(file).size());
    QTest::qWait(100);
    EXPECT_EQ(server.paths.size(), 2u);

    // Free again: the next tick polls.
    client.pollSota();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.paths.size() == 3; }, 5000));
    EXPECT_EQ(server.paths[2], "/spots.php");
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

TEST(WebFeedsOverHttp, TheProgramsAdapterHasTheThirtySecondTimeOutAndTheFourMiBLimit)
{
    QTemporaryDir dir;
    Application app(dir.path());
    EXPECT_EQ(app.http().timeoutMs(), 30000);
    EXPECT_EQ(app.http().bodyLimit(), 4 * 1024 * 1024);
}

// The window shows each feed's last poll as its tab's tool tip: here both
// polls fail against a closed local port.
TEST(WebFeedsWindow, FeedTabsShowTheLastPollAsTheirToolTips)
{
    test::WorkDir dir("maxlines=500\nsotaurl=http://127.0.0.1:9\ngmaurl=http://127.0.0.1:9\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    QTabWidget* tabs = w.form.pageControl(PageControl::Main);
    const auto tip = [&](const char* pageName) {
        return tabs->tabToolTip(tabs->indexOf(w.form.page(pageByName(pageName))));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            w.form.mirror();
            return !tip("TabSheet9").isEmpty() && !tip("TabSheet59").isEmpty();
        },
        10000));
    const QRegularExpression failed(QStringLiteral("^last poll ([01][0-9]|2[0-3]):[0-5][0-9] UTC: failed \\(.+\\)$"));
    for (const auto& [page, view] :
         {std::pair{"TabSheet9", ViewId::MemoSOTAwatch}, std::pair{"TabSheet59", ViewId::MemoGMAwatch}}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(failed.match(tip(page)).hasMatch()) << tip(page).toStdString();
        EXPECT_EQ(tip(page).toStdString(), w.client().views().toolTip(pageOf(view)));
    }

    // A new text in the model reaches the tab with the next mirror.
    w.client().views().setToolTip(pageOf(ViewId::MemoSOTAwatch), "last poll 16:19 UTC: ok, 3 new spots");
    w.form.mirror();
    EXPECT_EQ(tip("TabSheet9"), QStringLiteral("last poll 16:19 UTC: ok, 3 new spots"));
}

}  // namespace
}  // namespace korvane
