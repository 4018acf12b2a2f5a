// The offline demo end to end: the demo feed on 127.0.0.1, the real window in
// a working directory pointed at it, both connections logged in as a user
// would, and spots reaching every kind of view.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "gui/demologin.h"
#include "gui/mainwindow.h"
#include "root/client.h"
#include "spots/bands.h"
#include "window/views.h"

namespace korvane {
namespace {

bool holdsSpot(const SpotView& v)
{
    for (const std::string& line : v.lines())
        if (line.find("DX de ") != std::string::npos)
            return true;
    return false;
}

// Whether a band view of the cluster (or of the RBN) holds a spot.
bool bandViewHoldsSpot(const ViewModel& views, bool rbn)
{
    for (const BandRow& row : bandTable()) {
        if (rbn && !row.rbnView)
            continue;
        if (holdsSpot(views.view(rbn ? *row.rbnView : row.clusterView)))
            return true;
    }
    return false;
}

// The demo feed as a child process; it stops when its standard input closes.
class DemoFeed {
public:
    DemoFeed()
    {
        process_.setProgram(QStringLiteral(KORVANE_DEMOFEED));
        process_.setArguments({QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--pace"),
                               QStringLiteral("20"), QStringLiteral("--rbn-pace"), QStringLiteral("20"),
                               QStringLiteral("--duration"), QStringLiteral("120"),
                               QStringLiteral("--stop-on-stdin-eof")});
        process_.start();
        if (!process_.waitForStarted(10000))
            return;
        if (!QTest::qWaitFor([&] { return process_.canReadLine(); }, 10000))
            return;
        const auto ports = nlohmann::json::parse(process_.readLine().toStdString(), nullptr, false);
        if (ports.is_object() && ports.contains("cluster") && ports.contains("rbn") && ports.contains("http")) {
            cluster = ports["cluster"].get<int>();
            rbn = ports["rbn"].get<int>();
            http = ports["http"].get<int>();
        }
    }
    ~DemoFeed()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool stopsWhenAsked()
    {
        process_.closeWriteChannel();
        return process_.waitForFinished(10000) && process_.exitStatus() == QProcess::NormalExit;
    }

    int cluster = 0;
    int rbn = 0;
    int http = 0;

private:
    QProcess process_;
};

TEST(DemoWindow, SpotsFromTheDemoFeedReachEveryKindOfView)
{
    DemoFeed feed;
    ASSERT_GT(feed.cluster, 0);
    ASSERT_GT(feed.rbn, 0);
    ASSERT_GT(feed.http, 0);

    // The example working directory, pointed at the feed by the start
    // command's own configuration script.
    QTemporaryDir dir;
    const QString source = QStringLiteral(KORVANE_SOURCE_DIR "/example");
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), source + QStringLiteral("/."), dir.path()});
    ASSERT_TRUE(copy.waitForFinished(10000));
    QProcess config;
    config.start(QStringLiteral(KORVANE_SOURCE_DIR "/scripts/demo-config"),
                 {source + QStringLiteral("/korvane.cfg"), QString::number(feed.cluster), QString::number(feed.rbn),
                  QString::number(feed.http)});
    ASSERT_TRUE(config.waitForFinished(10000));
    ASSERT_EQ(config.exitCode(), 0);
    QFile cfg(dir.filePath(QStringLiteral("korvane.cfg")));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cfg.write(config.readAllStandardOutput());
    cfg.close();

    MainWindow form(dir.path());
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startedUp(); }, 10000));
    auto* login = new DemoLogin(form, QStringLiteral("N0CALL"));
    login->start();

    const ViewModel& views = form.client().views();
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsSpot(views.view(ViewId::MemoDX)); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandViewHoldsSpot(views, false); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsSpot(views.view(ViewId::MemoRBNAll)); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandViewHoldsSpot(views, true); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return views.view(ViewId::MemoSOTAwatch).size() > 0; }, 30000));
    // The GMA view holds its title line from the start; spots come after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return views.view(ViewId::MemoGMAwatch).size() > 1; }, 30000));

    EXPECT_TRUE(feed.stopsWhenAsked());
}

}  // namespace
}  // namespace korvane
