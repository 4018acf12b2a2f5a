#pragma once

// The offline demo feed for the window tests: korvane-demofeed as a child
// process on free ports of 127.0.0.1, with fixed lines (a seed) at a quick
// pace, the example working directory pointed at it and the real window
// started there.
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

#include "gui/application.h"
#include "gui/demologin.h"
#include "gui/mainwindow.h"

namespace korvane::test {

// The demo feed as a child process; it stops when its standard input closes,
// or after two minutes whatever happens to the test.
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
    DemoFeed(const DemoFeed&) = delete;
    DemoFeed& operator=(const DemoFeed&) = delete;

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

// The example working directory, pointed at the feed by the start command's
// own configuration script.
inline void prepareDemoDir(const QTemporaryDir& dir, const DemoFeed& feed)
{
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
}

// The feed, the working directory pointed at it and the window there, shown
// and started up (started). change, when given, edits the directory first.
class DemoFeedWindow {
public:
    explicit DemoFeedWindow(const std::function<void(const QTemporaryDir&)>& change = {})
    {
        if (feed.cluster <= 0 || feed.rbn <= 0 || feed.http <= 0)
            return;
        prepareDemoDir(dir, feed);
        if (change && !::testing::Test::HasFatalFailure())
            change(dir);
        if (::testing::Test::HasFatalFailure())
            return;
        app = std::make_unique<Application>(dir.path());
        form = std::make_unique<MainWindow>(*app);
        form->show();
        started = QTest::qWaitFor([this] { return form->startedUp(); }, 10000);
    }

    // Connects to the cluster and the RBN and logs in to both as a user
    // would (see DemoLogin).
    void logIn() { (new DemoLogin(*form, QStringLiteral("N0CALL")))->start(); }

    DemoFeed feed;
    QTemporaryDir dir;
    std::unique_ptr<Application> app;
    std::unique_ptr<MainWindow> form;
    bool started = false;
};

}  // namespace korvane::test
