// The main window with the RBN connection: real sockets to servers on
// 127.0.0.1, the window offscreen.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/textfile.h"
#include "gui/mainwindow.h"
#include "gui/spotpane.h"
#include "gui/tests/windowfixture.h"
#include "rbn/receive.h"
#include "root/client.h"
#include "spots/bands.h"
#include "support.h"
#include "telnet/qt/tests/testserver.h"
#include "window/views.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

using test::WorkDir;

// A shown window after its start-up sequence, with the RBN controls at hand.
struct Window : test::Window {
    using test::Window::Window;
    QLineEdit* editSend() { return form.findChild<QLineEdit*>(QStringLiteral("EditSend")); }
    QPushButton* bitBtn2() { return form.findChild<QPushButton*>(QStringLiteral("BitBtn2")); }
    void type(const QString& text)
    {
        editSend()->setText(text);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editSend(), &press);
    }
    // The colour in the middle of the RBN button's picture.
    QColor rbnButtonColour() { return bitBtn2()->icon().pixmap(16, 16).toImage().pixelColor(8, 8); }
};

Lines realSpotLines()
{
    const std::string text = test::readSourceFile("rbn/tests/data/rbn-spots.txt");
    Lines out;
    for (std::string_view l : splitLines(text))
        out.emplace_back(l);
    return out;
}

// Thousands of spot lines in the layout of the real ones, each one distinct:
// the time field counts up.
Lines burstLines(std::size_t count)
{
    const Lines real = realSpotLines();
    Lines out;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line = real[i % real.size()];
        std::erase(line, '\a');
        const std::size_t z = line.rfind('Z');
        char stamp[5];
        std::snprintf(stamp, sizeof stamp, "%04zu", i % 10000);
        line.replace(z - 4, 4, stamp);
        out.push_back(line);
    }
    return out;
}

// Writes data in pieces of random size (seeded) from the event loop, one
// piece per pass, so the client's reads end anywhere.
void writeInRandomPieces(test::TestServer& server, std::string data, unsigned seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    auto rest = std::make_shared<std::string>(std::move(data));
    auto step = std::make_shared<std::function<void()>>();
    *step = [&server, rng, rest, step] {
        if (rest->empty() || !server.peer) {
            *step = nullptr;
            return;
        }
        const std::size_t n = std::min<std::size_t>(rest->size(), 1 + (*rng)() % 1500);
        server.write(std::string_view(*rest).substr(0, n));
        rest->erase(0, n);
        QTimer::singleShot(0, server.peer, *step);
    };
    QTimer::singleShot(0, server.peer, *step);
}

QStringList paneLines(Window& w, ViewId id) { return w.paneText(id).split(QLatin1Char('\n')); }

// An RBN-sized burst through a real socket: the prompt is completed in place,
// and every spot line reaches MemoRBNAll and its band view exactly once, in
// the model and on screen.
TEST(FormMainRbn, BurstInRandomWritesReachesEveryViewOnce)
{
    test::TestServer server;
    WorkDir dir("maxlines=100000\nrbndxflood=100000\nrbnhost=127.0.0.1:" + std::to_string(server.port()) + "\n");
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.action("MenuItem4")->trigger();
    ASSERT_TRUE(server.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::MemoRBNAll).endsWith("Connected!"); }));

    server.write("Please enter your call: ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::MemoRBNAll).endsWith("call: "); }));

    const Lines spots = burstLines(4000);
    std::string data = "MM3NDH\r\nHello, MM3NDH! Connected.\r\n";
    for (const auto& l : spots)
        data += l + "\r\n";
    writeInRandomPieces(server, data, 7);

    const auto& all = w.client().views().view(ViewId::MemoRBNAll);
    ASSERT_TRUE(QTest::qWaitFor([&] { return all.size() >= spots.size() + 4; }, 60000));
    QTest::qWait(50);
    w.form.mirror();

    Lines expected = {"*** connect RBN", "Connected!", "Please enter your call: MM3NDH", "Hello, MM3NDH! Connected."};
    expected.insert(expected.end(), spots.begin(), spots.end());
    EXPECT_EQ(Lines(all.lines().begin(), all.lines().end()), expected);
    EXPECT_EQ(paneLines(w, ViewId::MemoRBNAll).size(), static_cast<qsizetype>(expected.size()));
    EXPECT_EQ(paneLines(w, ViewId::MemoRBNAll)[2], "Please enter your call: MM3NDH");
    EXPECT_EQ(paneLines(w, ViewId::MemoRBNAll).back(), qs(spots.back()));

    for (const BandRow& row : bandTable()) {
        if (!row.rbnView)
            continue;
        Lines inBand;
        for (const auto& l : spots)
            if (bandOf(cutRbnSpot(l).kHz) == &row)
                inBand.push_back(l);
        const auto& v = w.client().views().view(*row.rbnView).lines();
        EXPECT_EQ(Lines(v.begin(), v.end()), inBand) << row.label;
        if (!inBand.empty()) {
            EXPECT_EQ(paneLines(w, *row.rbnView).size(), static_cast<qsizetype>(inBand.size())) << row.label;
        }
    }
    EXPECT_TRUE(w.client().views().view(ViewId::MemoProto).lines().back().find("EXIT") == std::string::npos);
}

// Both connections at once: cluster spots in the DX views, RBN spots in the
// RBN views, and the command line sends to the connection of the page shown.
TEST(FormMainRbn, ClusterAndRbnAtOnce)
{
    test::TestServer cluster;
    test::TestServer rbn;
    WorkDir dir("maxlines=500\nrbndxflood=100\nDXC=127.0.0.1:" + std::to_string(cluster.port()) +
                "\nrbnhost=127.0.0.1:" + std::to_string(rbn.port()) + "\n");
    Window w(dir);
    ASSERT_TRUE(w.started);
    EXPECT_EQ(w.rbnButtonColour(), QColor(Qt::green));
    w.action("MenuItem6")->trigger();
    w.action("MenuItem4")->trigger();
    ASSERT_TRUE(cluster.waitForPeer());
    ASSERT_TRUE(rbn.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::MemoDX).endsWith("Connected!"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::MemoRBNAll).endsWith("Connected!"); }));
    w.form.mirror();
    EXPECT_FALSE(w.action("MenuItem4")->isEnabled());
    EXPECT_TRUE(w.action("MenuItem5")->isEnabled());
    EXPECT_EQ(w.rbnButtonColour(), QColor(Qt::red));

    const std::string clusterSpot = "DX de W3LPL:     14037.4  TZ4AM        Heard in PA                    1832Z";
    const std::string rbnSpot = realSpotLines().at(1);  // 14100.0 CS3B
    cluster.write(clusterSpot + "\r\n");
    rbn.write(rbnSpot + "\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::Memo20RBN).contains(qs(rbnSpot)); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.paneText(ViewId::Memo20m).contains(qs(clusterSpot)); }));
    EXPECT_TRUE(w.paneText(ViewId::MemoDX).contains(qs(clusterSpot)));
    EXPECT_TRUE(w.paneText(ViewId::MemoRBNAll).contains(qs(rbnSpot)));
    for (ViewId id : {ViewId::MemoDX, ViewId::Memo20m})
        EXPECT_FALSE(w.paneText(id).contains(qs(rbnSpot)));
    for (ViewId id : {ViewId::MemoRBNAll, ViewId::Memo20RBN})
        EXPECT_FALSE(w.paneText(id).contains(qs(clusterSpot)));

    // The RBN "ALL" page: the command line sends to the RBN.
    w.select("TabSheet44");
    w.select(viewSpec(ViewId::MemoRBNAll).page);
    ASSERT_FALSE(w.client().views().commandToCluster());
    w.type("sh/dx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rbn.received == "sh/dx\r\n"; }));

    // The DX page: to the cluster.
    w.select(viewSpec(ViewId::MemoDX).page);
    ASSERT_TRUE(w.client().views().commandToCluster());
    w.type("sh/wwv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cluster.received == "sh/wwv\r\n"; }));
    QTest::qWait(20);
    EXPECT_EQ(rbn.received, "sh/dx\r\n");

    // The RBN button disconnects the RBN only.
    w.bitBtn2()->click();
    w.form.mirror();
    EXPECT_TRUE(w.paneText(ViewId::MemoRBNAll).endsWith("Disconnected from server"));
    EXPECT_EQ(w.rbnButtonColour(), QColor(Qt::green));
    EXPECT_TRUE(w.action("MenuItem4")->isEnabled());
    EXPECT_TRUE(w.action("MenuItem7")->isEnabled());
    EXPECT_FALSE(w.paneText(ViewId::MemoDX).contains(QStringLiteral("Disconnected")));
}

// "Disconnect RBN" before the connection exists: no "Disconnected from
// server" line, the controls back to the disconnected look.
TEST(FormMainRbn, DisconnectWhileTheConnectIsPending)
{
    test::TestServer server;
    WorkDir dir("maxlines=500\nrbnhost=127.0.0.1:" + std::to_string(server.port()) + "\n");
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.action("MenuItem4")->trigger();
    w.form.mirror();  // enables "Disconnect RBN"; the connect is still under way
    ASSERT_TRUE(w.action("MenuItem5")->isEnabled());
    w.action("MenuItem5")->trigger();
    w.form.mirror();
    EXPECT_FALSE(w.paneText(ViewId::MemoRBNAll).contains(QStringLiteral("Disconnected from server")));
    EXPECT_TRUE(w.paneText(ViewId::MemoRBNAll).endsWith("*** connect RBN"));
    EXPECT_TRUE(w.action("MenuItem4")->isEnabled());
    EXPECT_FALSE(w.action("MenuItem5")->isEnabled());
    EXPECT_EQ(w.rbnButtonColour(), QColor(Qt::green));
}

// A connect that is refused is a failure on both links: its message, and
// the controls back to "Connect" (green button, "Disconnect" disabled), so one
// press tries again.
struct FailedConnectCase {
    const char* name;
    ViewId view;
    const char* connect;     // the menu item that connects
    const char* disconnect;  // the one that disconnects
    const char* button;
};

std::ostream& operator<<(std::ostream& os, const FailedConnectCase& c) { return os << c.name; }

class FailedConnect : public ::testing::TestWithParam<FailedConnectCase> {};

TEST_P(FailedConnect, GivesTheControlsBackToConnect)
{
    const FailedConnectCase& c = GetParam();
    // A port nobody listens on: the server is gone before the connect.
    int port = 0;
    {
        test::TestServer gone;
        port = gone.port();
    }
    const std::string address = "127.0.0.1:" + std::to_string(port);
    WorkDir dir("maxlines=500\nrbnhost=" + address + "\nDXC=" + address + "\n");
    Window w(dir);
    ASSERT_TRUE(w.started);
    auto* button = w.form.findChild<QPushButton*>(QLatin1String(c.button));
    auto colour = [&] { return button->icon().pixmap(16, 16).toImage().pixelColor(8, 8); };
    const auto& view = w.client().views().view(c.view);
    const std::size_t before = view.size();

    w.action(c.connect)->trigger();
    w.form.mirror();
    ASSERT_TRUE(w.action(c.disconnect)->isEnabled());  // the attempt is under way
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.size() >= before + 2; }));
    w.form.mirror();
    EXPECT_EQ(view.lines().back(), "Connection refused");
    EXPECT_TRUE(w.action(c.connect)->isEnabled());
    EXPECT_FALSE(w.action(c.disconnect)->isEnabled());
    EXPECT_EQ(colour(), QColor(Qt::green));

    // One press on the button tries again.
    button->click();
    w.form.mirror();
    EXPECT_TRUE(w.action(c.disconnect)->isEnabled());
    EXPECT_EQ(colour(), QColor(Qt::red));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.lines().back() == "Connection refused" && view.size() >= before + 4; }));
    w.form.mirror();
    EXPECT_TRUE(w.action(c.connect)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Links, FailedConnect,
    ::testing::Values(FailedConnectCase{"Cluster", ViewId::MemoDX, "MenuItem6", "MenuItem7", "BitBtn1"},
                      FailedConnectCase{"Rbn", ViewId::MemoRBNAll, "MenuItem4", "MenuItem5", "BitBtn2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
