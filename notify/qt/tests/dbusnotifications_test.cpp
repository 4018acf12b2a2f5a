// Desktop notifications over D-Bus: what the notification service receives,
// the service missing and the bus missing, and the window that notifies a
// needed spot once. The tests on a bus run only in the ctest entry
// notify.dbus, which starts a session bus of its own (dbus-run-session);
// elsewhere they are skipped, so that no test talks to a user's desktop.
#include "notify/qt/dbusnotifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/tests/spot_lines.h"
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
