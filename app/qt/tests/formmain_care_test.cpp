// The window looking after its cluster connection by itself: real sockets to
// a server on 127.0.0.1 that drops the link again and again, the window
// offscreen.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/mainwindow.h"
#include "gui/tests/windowfixture.h"
#include "root/client.h"
#include "window/views.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

using CareWorkDir = test::WorkDir;

// A cluster on 127.0.0.1 that greets every connection with the login prompt
// and records what each one sends.
class PromptingServer {
public:
    PromptingServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            const std::size_t index = peers.size();
            peers.emplace_back(peer);
            received.emplace_back();
            QObject::connect(peer, &QTcpSocket::readyRead, &server_, [this, peer, index] {
                const QByteArray b = peer->readAll();
                received[index].append(b.constData(), static_cast<std::size_t>(b.size()));
            });
            write(index, "Welcome to the test cluster\r\n\r\nlogin: ");
        });
    }
    int port() const { return server_.serverPort(); }
    void write(std::size_t index, std::string_view b)
    {
        peers[index]->write(b.data(), static_cast<qint64>(b.size()));
        peers[index]->flush();
    }
    void drop(std::size_t index) { peers[index]->abort(); }

    std::vector<QPointer<QTcpSocket>> peers;
    std::vector<std::string> received;

private:
    QTcpServer server_;
};

std::string spot(std::size_t i)
{
    return "DX de W3LPL:     1402" + std::to_string(i) + ".0  TZ4AM        Heard in PA                    183" +
           std::to_string(i) + "Z";
}

bool hasLine(Client& client, const std::string& line)
{
    const auto& lines = client.views().view(ViewId::MemoDX).lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The server drops the link three times: each time the window connects
// again by itself and logs in at the prompt, and the DX view keeps every
// spot from before and after. "Disconnect DXC" during the next wait stops
// every further try.
TEST(FormMainCare, LogsInAgainAfterEachDropUntilTheUserDisconnects)
{
    PromptingServer server;
    CareWorkDir dir("maxlines=500\nDXC=127.0.0.1:" + std::to_string(server.port()) +
                    "\nlogin=G4ABC\nlogincmd=sh/dx 5\nreconnect=on\n");
    MainWindow form(dir.path());
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startedUp(); }));
    Client& client = form.client();
    client.link(LinkId::Cluster).care().setFirstDelayMs(100);

    form.findChild<QAction*>(QStringLiteral("MenuItem6"))->trigger();
    constexpr std::size_t kDrops = 3;
    for (std::size_t i = 0; i <= kDrops; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.size() > i; }, 10'000)) << "connection " << i;
        // The call and the command once each (the server sends no telnet
        // options, so nothing else is expected, but only the text counts).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return server.received[i].find("G4ABC\r\nsh/dx 5\r\n") != std::string::npos; }, 10'000))
            << "login on connection " << i << ": " << server.received[i];
        server.write(i, spot(i) + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return hasLine(client, spot(i)); }, 10'000)) << spot(i);
        server.drop(i);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.link(LinkId::Cluster).care().waitingToReconnect(); }, 10'000));
    }
    EXPECT_EQ(server.received.size(), kDrops + 1);
    for (std::size_t i = 0; i <= kDrops; ++i) {
        EXPECT_TRUE(hasLine(client, spot(i))) << spot(i);
        EXPECT_EQ(server.received[i].find("G4ABC"), server.received[i].rfind("G4ABC")) << "logged in twice";
    }

    // The user's Disconnect during the wait: no try follows.
    form.findChild<QAction*>(QStringLiteral("MenuItem7"))->trigger();
    EXPECT_TRUE(hasLine(client, "*** reconnect cancelled"));
    QTest::qWait(2'500);
    EXPECT_EQ(server.received.size(), kDrops + 1);
    EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("MenuItem6"))->isEnabled());
}

// Closing the window during a wait: no try follows either.
TEST(FormMainCare, ClosingTheWindowStopsTheTries)
{
    PromptingServer server;
    CareWorkDir dir("maxlines=500\nDXC=127.0.0.1:" + std::to_string(server.port()) + "\nreconnect=on\n");
    MainWindow form(dir.path());
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startedUp(); }));
    form.client().link(LinkId::Cluster).care().setFirstDelayMs(300);
    form.findChild<QAction*>(QStringLiteral("MenuItem6"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.peers.size() == 1 && hasLine(form.client(), "Connected!"); }));
    server.drop(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.client().link(LinkId::Cluster).care().waitingToReconnect(); }));
    form.close();
    QTest::qWait(1'000);
    EXPECT_EQ(server.peers.size(), 1u);
}

}  // namespace
}  // namespace korvane
