// Desktop notifications over D-Bus: what the notification service receives,
// the service missing and the bus missing, and the window that notifies a
// needed spot once, of hand-fed lines and of the demo feed. The tests on a
// bus run only in the ctest entry notify.dbus, which starts a session bus of
// its own (dbus-run-session); elsewhere they are skipped, so that no test
// talks to a user's desktop.
#include "notify/qt/dbusnotifications.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/tests/spot_lines.h"
#include "board/qt/boardtablemodel.h"
#include "board/spotboard.h"
#include "gui/mainwindow.h"
#include "gui/spotboardpage.h"
#include "gui/tests/demofeed.h"
#include "gui/tests/windowfixture.h"
#include "support.h"

namespace korvane {

// A notification service as a desktop runs one: it keeps what it is sent;
// markup: whether it reads markup in bodies.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Received {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    // Owns the service's name on a connection of its own, as another
    // process would.
    explicit FakeNotificationService(bool markup = true)
        : markup_(markup),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications")))
    {
        registered =
            bus_.registerObject(QString::fromLatin1(DBusNotifications::kPath), this, QDBusConnection::ExportAllSlots) &&
            bus_.registerService(QString::fromLatin1(DBusNotifications::kService));
    }
    ~FakeNotificationService() override
    {
        bus_.unregisterService(QString::fromLatin1(DBusNotifications::kService));
        bus_.unregisterObject(QString::fromLatin1(DBusNotifications::kPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    bool registered = false;
    std::vector<Received> received;

public slots:
    QStringList GetCapabilities()
    {
        return markup_ ? QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
                       : QStringList{QStringLiteral("body")};
    }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        received.push_back({app, replaces, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(received.size());
    }

private:
    bool markup_;
    QDBusConnection bus_;
};

namespace {

bool onTestBus() { return qEnvironmentVariableIsSet("KORVANE_DBUS_TEST"); }

#define SKIP_WITHOUT_TEST_BUS()                                                                                        \
    if (!onTestBus())                                                                                                  \
    GTEST_SKIP() << "runs in the ctest entry notify.dbus, on a session bus of its own"

// A line of a VHF spot holds "<" and ">"; a service that reads markup gets
// them escaped, so that no spot line can put a link or a picture on the
// desktop.
const char* kVhfLine = "DX de DL8AW:    144300.0  PA3ABC  JO31<TR>JO22 & <a href=x>  1200Z";

TEST(DesktopNotifyOnBus, TheServiceReceivesTheSummaryAndTheBodyEscapedForMarkup)
{
    SKIP_WITHOUT_TEST_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.registered);
    DBusNotifications notifications;
    int failures = 0;
    notifications.setOnFailure([&](const std::string&) { ++failures; });
    notifications.notify("Korvane: PA3ABC on 2m", kVhfLine);
    notifications.notify("Korvane: K1AB on 20m", "second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() == 2; }, 5000));
    const auto& r = service.received.front();
    EXPECT_EQ(r.app, "Korvane");
    EXPECT_EQ(r.replaces, 0u);
    EXPECT_EQ(r.icon, "korvane");
    EXPECT_EQ(r.summary, "Korvane: PA3ABC on 2m");
    EXPECT_EQ(r.body, "DX de DL8AW:    144300.0  PA3ABC  JO31&lt;TR&gt;JO22 &amp; &lt;a href=x&gt;  1200Z");
    EXPECT_EQ(service.received[1].summary, "Korvane: K1AB on 20m");
    EXPECT_TRUE(r.actions.isEmpty());
    EXPECT_EQ(r.hints.value(QStringLiteral("desktop-entry")).toString(), "org.korvane.Korvane");
    EXPECT_EQ(r.timeout, -1);
    QTest::qWait(50);
    EXPECT_EQ(failures, 0);
}

TEST(DesktopNotifyOnBus, AServiceWithoutMarkupGetsTheLineAsItIs)
{
    SKIP_WITHOUT_TEST_BUS();
    FakeNotificationService service(false);
    ASSERT_TRUE(service.registered);
    DBusNotifications notifications;
    notifications.notify("Korvane: PA3ABC on 2m", kVhfLine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.received.empty(); }, 5000));
    EXPECT_EQ(service.received.front().body, kVhfLine);
}

TEST(DesktopNotifyOnBus, WithoutAServiceNothingIsShownAndTheFailureIsToldOnce)
{
    SKIP_WITHOUT_TEST_BUS();
    DBusNotifications notifications;
    std::vector<std::string> failures;
    notifications.setOnFailure([&](const std::string& why) { failures.push_back(why); });
    notifications.notify("Korvane: PA3ABC on 20m", "one");
    notifications.notify("Korvane: DL1ABC on 40m", "two");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("org.freedesktop.Notifications"), std::string::npos) << failures[0];
}

// The window with a small log: a spot of an entity never worked goes to
// Alerts twice (a watched call as well as a needed one) and to the
// notification service once; the same spot again, once more to Alerts only.
TEST(DesktopNotifyOnBus, TheWindowNotifiesANeededSpotOnce)
{
    SKIP_WITHOUT_TEST_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.registered);
    test::WorkDir dir("maxlines=500\nnotify=on\nadif=main.adi\n");
    dir.write("kralert.cfg", "needed=on\ncall=PA3ABC,ALL\n");
    dir.mkdir("files");
    dir.write("files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    dir.write("files/cty.csv", test::readSourceFile("country/tests/data/cty.csv"));
    dir.write("main.adi", "<CALL:6>DL1ABC<BAND:3>20m<MODE:2>CW<EOR>\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    auto logRead = [&] {
        return w.paneText(ViewId::MemoDX).contains(QStringLiteral("*** log main.adi: 1 QSO, 1 entity"));
    };
    ASSERT_TRUE(QTest::qWaitFor(logRead, 5000));
    const std::string line = test::spotLine("14025.0", "PA3ABC", "CQ");
    for (int i = 0; i < 2; ++i)
        w.client().enter([&] { w.client().onText(LinkId::Cluster, line + "\r\n"); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.received.empty(); }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(service.received.size(), 1u);
    EXPECT_EQ(service.received[0].summary, "Korvane: PA3ABC on 20m");
    EXPECT_EQ(service.received[0].body.toStdString(), line);
    const auto& alerts = w.client().views().view(ViewId::MemoAlerts).lines();
    EXPECT_EQ(std::vector<std::string>(alerts.begin(), alerts.end()), (std::vector<std::string>{line, line, line}));
}

// Writes a file of a working directory, or adds to its end.
void writeFile(const QTemporaryDir& dir, const char* name, const std::string& content, bool append = false)
{
    QFile f(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate)));
    f.write(content.data(), static_cast<qint64>(content.size()));
}

// The shown table row of a station on a band; -1 when there is none.
int tableRowOf(const BoardTableModel& model, const std::string& call, std::string_view band)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (const BoardRow* row = model.rowAt(r); row && row->call == call && row->band == band)
            return r;
    return -1;
}

// Whether line is a spot line of call ("DX de SPOTTER: FREQUENCY CALL ...").
bool spotLineOf(std::string_view line, const std::string& call)
{
    return line.starts_with("DX de ") && line.find("  " + call + " ") != std::string::npos;
}

// The demo feed (fixed lines) with a small log: the board shows each
// station's mark in its status column with the mark's colours, and a station
// of an entity never worked, heard by several skimmers in a row, reaches the
// Alerts view and the notification service once.
TEST(DesktopNotifyOnBus, TheDemoFeedsStationsShowTheirMarksAndANewOneIsNotifiedOnce)
{
    SKIP_WITHOUT_TEST_BUS();
    FakeNotificationService service;
    ASSERT_TRUE(service.registered);
    test::DemoFeedWindow demo([](const QTemporaryDir& dir) {
        writeFile(dir, "korvane.cfg", "notify=on\nadif=log.adi\n", true);
        // Only the needed alerts reach Alerts: each line is a station of its
        // own and becomes a notification, which keeps the wait for them below
        // short.
        writeFile(dir, "kralert.cfg", "needed=on\n");
        writeFile(dir, "krpattern.cfg", "");
        writeFile(dir, "files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
        writeFile(dir, "files/cty.csv", test::readSourceFile("country/tests/data/cty.csv"));
        // Italy worked on 15 m in a digital mode (confirmed), the United
        // States on 20 m CW (not confirmed), Japan never.
        writeFile(dir, "log.adi",
                  "Korvane test log\n<ADIF_VER:5>3.1.4<EOH>\n"
                  "<CALL:6>IK1EZX<BAND:3>15m<MODE:3>FT8<QSL_RCVD:1>Y<EOR>\n"
                  "<CALL:4>W1AW<BAND:3>20m<MODE:2>CW<DXCC:3>291<EOR>\n");
    });
    ASSERT_TRUE(demo.started);
    MainWindow& form = *demo.form;
    const ViewModel& views = form.client().views();
    // The log is in hand before the first spot comes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (std::string_view line : views.view(ViewId::MemoDX).lines())
                if (line.starts_with("*** log log.adi: 2 QSOs, 2 entities"))
                    return true;
            return false;
        },
        10000));
    demo.logIn();
    // Logged in to both (the login shows the DX page when it is done), then
    // the board on screen.
    auto spotsIn = [&](ViewId id) {
        const auto& lines = views.view(id).lines();
        return std::any_of(lines.begin(), lines.end(), [](std::string_view l) { return l.starts_with("DX de "); });
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return spotsIn(ViewId::MemoDX) && spotsIn(ViewId::MemoRBNAll); }, 10000));
    SpotBoardPage* page = form.boardPage();
    form.pageControl(PageControl::Main)->setCurrentWidget(page);
    BoardTableModel& model = page->model();

    // Stations of the feed's first lines, cluster and RBN.
    struct Case {
        const char* call;
        const char* band;
        const char* status;
        bool background;
        bool grey;
    };
    const Case cases[] = {
        {"JA1I", "12", "NEW", true, false},           // 24900.0 CW, RBN
        {"IZ5WTV", "12", "NEW BAND", true, false},    // 24919.0 FT4
        {"W1XZZ", "20", "NEW MODE", true, false},     // 14276.0, phone by the band plan
        {"IK1EZX", "15", "WORKED", false, true},      // 21074.9 FT8
        {"W1WC", "20", "UNCONFIRMED", false, false},  // 14060.9 CW
    };
    std::vector<QColor> backgrounds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const auto status = static_cast<int>(BoardColumn::Status);
        auto shown = [&] {
            const int r = tableRowOf(model, c.call, c.band);
            return r < 0 ? QStringLiteral("no row") : model.data(model.index(r, status)).toString();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QLatin1String(c.status); }, 10000))
            << shown().toStdString() << "; " << model.rowCount() << " rows";
        const int r = tableRowOf(model, c.call, c.band);
        if (r < 0)
            continue;
        const QModelIndex cell = model.index(r, status);
        const QVariant background = model.data(cell, Qt::BackgroundRole);
        EXPECT_EQ(background.isValid(), c.background);
        backgrounds.push_back(background.value<QColor>());
        EXPECT_EQ(model.data(cell, Qt::ForegroundRole).value<QColor>() == QColor(Qt::gray), c.grey);
        // The whole row is coloured, not only the status cell.
        EXPECT_EQ(model.data(model.index(r, static_cast<int>(BoardColumn::Call)), Qt::BackgroundRole), background);
    }
    // A new entity stands out from a new band or mode.
    ASSERT_EQ(backgrounds.size(), std::size(cases));
    EXPECT_NE(backgrounds[0], backgrounds[1]);
    EXPECT_EQ(backgrounds[1], backgrounds[2]);

    // JA1I, heard by four skimmers one after another: one Alerts line, the
    // first spot's, and one notification.
    const SpotBoard& board = form.client().board();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (BoardRowId id : board.newestFirst())
                if (const BoardRow* row = board.row(id); row->call == "JA1I")
                    return row->spotters.size() >= 4;
            return false;
        },
        10000));
    const SpotView& alerts = views.view(ViewId::MemoAlerts);
    const std::uint64_t alertsSoFar = alerts.appendedTotal();
    // At most one notification goes out per Alerts line, in the lines' order:
    // once the service holds as many as there were lines after JA1I's spots,
    // all that was sent for them has come, a second one of JA1I too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.received.size() >= alertsSoFar; }, 10000))
        << service.received.size() << " notifications of " << alertsSoFar << " Alerts lines";
    std::vector<std::string> ja1iLines;
    for (std::string_view line : alerts.lines())
        if (spotLineOf(line, "JA1I"))
            ja1iLines.emplace_back(line);
    ASSERT_EQ(ja1iLines.size(), 1u);
    EXPECT_NE(ja1iLines[0].find("24900.0"), std::string::npos) << ja1iLines[0];
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form.pane(ViewId::MemoAlerts)->toPlainText().contains(QString::fromStdString(ja1iLines[0])); },
        5000));
    std::vector<FakeNotificationService::Received> ja1i;
    std::copy_if(service.received.begin(), service.received.end(), std::back_inserter(ja1i),
                 [](const auto& r) { return r.summary.contains(QLatin1String("JA1I")); });
    ASSERT_EQ(ja1i.size(), 1u);
    EXPECT_EQ(ja1i[0].summary, "Korvane: JA1I on 12m");
    EXPECT_EQ(ja1i[0].body.toStdString(), ja1iLines[0]);
    // Nor a station worked on its band and mode, nor without neededband=on a
    // new band.
    for (const auto& r : service.received)
        for (const char* call : {"IK1EZX", "IZ5WTV"})
            EXPECT_FALSE(r.summary.contains(QLatin1String(call))) << r.summary.toStdString();

    EXPECT_TRUE(demo.feed.stopsWhenAsked());
}

// Without a bus to reach: the failure once, and nothing else.
TEST(DesktopNotifyWithoutABus, TheFailureIsToldOnce)
{
    const QString name = QStringLiteral("korvane-no-bus");
    DBusNotifications notifications(
        nullptr, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/korvane-test-bus"), name));
    std::vector<std::string> failures;
    notifications.setOnFailure([&](const std::string& why) { failures.push_back(why); });
    notifications.notify("Korvane: PA3ABC on 20m", "one");
    notifications.notify("Korvane: PA3ABC on 20m", "two");
    EXPECT_EQ(failures.size(), 1u);
    QDBusConnection::disconnectFromBus(name);
}

}  // namespace
}  // namespace korvane

#include "dbusnotifications_test.moc"
