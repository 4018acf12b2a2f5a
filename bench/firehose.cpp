// korvane-firehose: the real window under a burst of spot lines.
//
// The window runs under the offscreen platform in a temporary copy of the
// example working directory (maxlines=5000), connected through real sockets
// to korvane-demofeed, which sends its generated spot lines as fast as the
// socket takes them (or at a given pace). A 10 ms heartbeat timer measures how
// long the event loop is kept from other work. Figures go to standard output,
// the last line being one JSON object.
//
//   korvane-firehose [--lines N] [--proto shown|hidden] [--rbn-rate N] [--paced RATE] [--page NAME] [--seed S]
//                    [--board on|off]
//
// --board off runs without the spot board (Spots=on is written unless so),
// the window as it is without that setting.
// --page brings a page to the front for the run, as clicks on its tab (and
// its group's) do: TabSheet17 (the DX page, the default), TabSheet44 (the RBN
// group, its ALL page in front) or any other page by its name.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/application.h"
#include "gui/mainwindow.h"
#include "root/client.h"
#include "window/catalogue.h"

#ifndef KORVANE_SOURCE_DIR
#error "KORVANE_SOURCE_DIR must be defined by the build"
#endif
#ifndef KORVANE_DEMOFEED
#error "KORVANE_DEMOFEED must be defined by the build"
#endif

namespace {

using korvane::Application;
using korvane::LinkId;
using korvane::MainWindow;
using korvane::ViewId;

struct Options {
    long lines = 20000;
    bool protoShown = true;
    double rbnRate = 0;  // RBN lines a second alongside the burst; 0: off
    double paced = 0;    // cluster lines a second; 0: as fast as the socket takes them
    long seed = 1;
    QString page = QStringLiteral("TabSheet17");  // the page on screen
    bool board = true;                            // Spots=on
};

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr,
                 "korvane-firehose: %s\n"
                 "usage: korvane-firehose [--lines N] [--proto shown|hidden] [--rbn-rate N] [--paced RATE] "
                 "[--page NAME] [--seed S] [--board on|off]\n",
                 problem);
    std::exit(2);
}

Options parse(const QStringList& args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                usage("an option lacks its value");
            return args[++i];
        };
        bool ok = true;
        if (a == "--lines")
            o.lines = value().toLong(&ok);
        else if (a == "--proto") {
            const QString v = value();
            ok = v == "shown" || v == "hidden";
            o.protoShown = v == "shown";
        } else if (a == "--rbn-rate")
            o.rbnRate = value().toDouble(&ok);
        else if (a == "--paced")
            o.paced = value().toDouble(&ok);
        else if (a == "--page")
            o.page = value();
        else if (a == "--seed")
            o.seed = value().toLong(&ok);
        else if (a == "--board") {
            const QString v = value();
            ok = v == "on" || v == "off";
            o.board = v == "on";
        } else
            usage("unknown option");
        if (!ok || o.lines <= 0 || o.rbnRate < 0 || o.paced < 0 ||
            korvane::pageByName(o.page.toStdString()) >= korvane::kPageCount)
            usage("bad value");
    }
    return o;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Resident memory in KiB, from /proc/self/status.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + "/" + QDir(from).relativeFilePath(src);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst))
                return false;
        } else if (!QDir().mkpath(QFileInfo(dst).path()) || !QFile::copy(src, dst)) {
            return false;
        }
    }
    return true;
}

// Starts a demo feed and reads its ports line.
std::unique_ptr<QProcess> startFeed(const QStringList& args, int& clusterPort, int& rbnPort)
{
    auto feed = std::make_unique<QProcess>();
    feed->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    feed->start(QStringLiteral(KORVANE_DEMOFEED), args + QStringList{"--stop-on-stdin-eof"});
    if (!feed->waitForStarted(10000) || !feed->waitForReadyRead(10000))
        return nullptr;
    const QString ports = QString::fromUtf8(feed->readLine());
    const auto c = QRegularExpression(R"("cluster":(\d+))").match(ports);
    const auto r = QRegularExpression(R"("rbn":(\d+))").match(ports);
    if (!c.hasMatch() || !r.hasMatch())
        return nullptr;
    clusterPort = c.captured(1).toInt();
    rbnPort = r.captured(1).toInt();
    return feed;
}

void stopFeed(QProcess* feed)
{
    if (!feed)
        return;
    feed->closeWriteChannel();
    if (!feed->waitForFinished(3000)) {
        feed->kill();
        feed->waitForFinished(3000);
    }
}

// The working directory's settings with the feed's ports, the line cap and
// the Proto page shown or hidden.
bool writeSettings(const QString& path, const Options& o, int clusterPort, int rbnPort)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
    f.close();
    bool dxcDone = false;
    for (QString& l : lines) {
        if (l.startsWith("maxlines="))
            l = "maxlines=5000";
        else if (l.startsWith("DXC=") && !dxcDone) {
            l = QString("DXC=127.0.0.1:%1").arg(clusterPort);
            dxcDone = true;
        } else if (l.startsWith("rbnhost="))
            l = QString("rbnhost=127.0.0.1:%1").arg(rbnPort);
    }
    if (!o.protoShown)
        lines << "Proto=off";
    if (o.board)
        lines << "Spots=on";
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(lines.join('\n').toLatin1());
    return true;
}

// The application, timing every event it hands out: the longest one tells
// how long the window itself kept the loop busy, apart from the time the
// scheduler gave to other processes.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        // Named before the event is handled: handling it may delete the
        // receiver.
        const char* what = receiver->metaObject()->className();
        const QObject* owner = receiver->parent();
        const char* ownerWhat = owner ? owner->metaObject()->className() : "none";
        const int type = static_cast<int>(event->type());
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        const qint64 us = t.nsecsElapsed() / 1000;
        --depth_;
        if (us > longestUs) {
            longestUs = us;
            longestWhat = QString("%1 of %2, event %3").arg(what, ownerWhat).arg(type);
        }
        if (countEvents) {
            EventCount& c = counts_[{std::string(what) + " of " + ownerWhat, type}];
            ++c.count;
            c.us += us;
        }
        return done;
    }
    qint64 longestUs = 0;
    QString longestWhat;
    // KORVANE_FIREHOSE_EVENTS set: events counted by receiver class and type.
    bool countEvents = false;
    void printCounts() const
    {
        std::vector<std::pair<std::pair<std::string, int>, EventCount>> all(counts_.begin(), counts_.end());
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.second.us > b.second.us; });
        for (std::size_t i = 0; i < all.size() && i < 30; ++i)
            std::fprintf(stderr, "%8ld events %9lld us  %s, event %d\n", all[i].second.count,
                         static_cast<long long>(all[i].second.us), all[i].first.first.c_str(), all[i].first.second);
    }
    void clearCounts() { counts_.clear(); }

private:
    struct EventCount {
        long count = 0;
        qint64 us = 0;
    };
    std::map<std::pair<std::string, int>, EventCount> counts_;
    int depth_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const Options o = parse(app.arguments());

    // The cluster burst; with an RBN rate, a second feed sends RBN lines at
    // that pace (the first one's RBN port is not used).
    QStringList clusterArgs{"--count", QString::number(o.lines), "--seed", QString::number(o.seed)};
    if (o.paced > 0)
        clusterArgs << "--pace" << QString::number(o.paced);
    else
        clusterArgs << "--fast";
    int clusterPort = 0;
    int rbnPort = 0;
    int unused = 0;
    std::unique_ptr<QProcess> feed = startFeed(clusterArgs, clusterPort, rbnPort);
    std::unique_ptr<QProcess> rbnFeed;
    if (feed && o.rbnRate > 0)
        rbnFeed = startFeed(
            {"--rbn-pace", QString::number(o.rbnRate), "--pace", "0.001", "--seed", QString::number(o.seed + 1)},
            unused, rbnPort);
    if (!feed || (o.rbnRate > 0 && !rbnFeed)) {
        std::fprintf(stderr, "korvane-firehose: the demo feed did not start (%s)\n", KORVANE_DEMOFEED);
        return 1;
    }

    QTemporaryDir dir;
    if (!dir.isValid() || !copyTree(QStringLiteral(KORVANE_SOURCE_DIR "/example"), dir.path()) ||
        !writeSettings(dir.path() + "/korvane.cfg", o, clusterPort, rbnPort)) {
        std::fprintf(stderr, "korvane-firehose: cannot prepare the working directory\n");
        return 1;
    }

    Application services(dir.path());
    MainWindow window(services);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (!window.startedUp() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    korvane::Client& client = window.client();
    const korvane::SpotView& dx = client.views().view(ViewId::MemoDX);
    const std::uint64_t dxBefore = dx.appendedTotal();
    auto consumed = [&] { return static_cast<long>(dx.appendedTotal() - dxBefore); };

    // The heartbeat: the longest gap between its ticks while the burst is
    // handled, the time of the last line handled, and the memory after
    // 100,000 and 200,000 lines.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    qint64 longestGapAt = 0;  // when it ended, from Connect
    qint64 lastChange = -1;
    qint64 firstChange = -1;
    long lastCount = 0;
    long rss100k = -1;
    long rss200k = -1;
    // Lines the views hold: while rarely fed views (a quiet band) still fill
    // up to the cap, memory grows without any leak.
    auto heldLines = [&] {
        long held = 0;
        for (std::size_t i = 0; i < korvane::kViewCount; ++i)
            held += static_cast<long>(client.views().view(static_cast<ViewId>(i)).size());
        return held;
    };
    // The bytes of text they hold: the least memory they can take.
    auto heldBytes = [&] {
        long bytes = 0;
        for (std::size_t i = 0; i < korvane::kViewCount; ++i)
            for (std::string_view line : client.views().view(static_cast<ViewId>(i)).lines())
                bytes += static_cast<long>(line.size());
        return bytes;
    };
    // The bytes their stores hold for them (blocks and index): what the
    // texts cost beyond their bytes, before the allocator's share.
    auto storeBytes = [&] {
        long bytes = 0;
        for (std::size_t i = 0; i < korvane::kViewCount; ++i)
            bytes += static_cast<long>(client.views().view(static_cast<ViewId>(i)).lines().heldBytes());
        return bytes;
    };
    long held100k = -1;
    long held200k = -1;
    long bytes100k = -1;
    long bytes200k = -1;
    long store100k = -1;
    long store200k = -1;
    bool done = false;
    // KORVANE_FIREHOSE_TRACE in the environment: progress on standard error.
    const bool trace = qEnvironmentVariableIsSet("KORVANE_FIREHOSE_TRACE");
    qint64 lastTrace = 0;
    const double cpuStart = cpuSeconds();
    const long rssStart = residentKiB();

    app.longestUs = 0;
    app.countEvents = qEnvironmentVariableIsSet("KORVANE_FIREHOSE_EVENTS");
    app.clearCounts();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - lastTick > longestGap) {
            longestGap = now - lastTick;
            longestGapAt = now;
        }
        lastTick = now;
        const long n = consumed();
        if (trace && now - lastTrace >= 250) {
            std::fprintf(stderr, "%6lld ms %ld lines\n", static_cast<long long>(now), n);
            lastTrace = now;
        }
        if (n != lastCount) {
            if (firstChange < 0)
                firstChange = now;
            lastChange = now;
            lastCount = n;
        }
        if (rss100k < 0 && n >= 100000) {
            rss100k = residentKiB();
            held100k = heldLines();
            bytes100k = heldBytes();
            store100k = storeBytes();
            lastTick = clock.elapsed();  // the count is the heartbeat's own work, not the window's
        }
        if (rss200k < 0 && n >= 200000) {
            rss200k = residentKiB();
            held200k = heldLines();
            bytes200k = heldBytes();
            store200k = storeBytes();
            lastTick = clock.elapsed();
        }
        // Idle: every line in and nothing new for half a second; a stalled
        // feed ends the run after three seconds without progress (twenty
        // before the first line).
        const qint64 still = now - std::max<qint64>(lastChange, 0);
        if ((n >= o.lines && lastChange >= 0 && still > 500) || (lastChange >= 0 && still > 3000) || still > 20000)
            done = true;
    });

    clock.start();
    heartbeat.start();
    client.enter([&] { client.connect(LinkId::Cluster); });  // Connections > Connect DXC
    // The feed streams once it has a call; the command line sends it.
    while (!client.ports().cluster.isConnected() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.enter([&] { client.sendCommand(client.settings().mycall); });
    if (o.rbnRate > 0) {
        client.enter([&] { client.connect(LinkId::Rbn); });  // Connections > Connect RBN
        // The RBN node streams once it has a call too: sent as the user would
        // type it with the RBN page's command line, without changing the page
        // on screen.
        while (!client.ports().rbn.isConnected() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        client.ports().rbn.send(client.settings().mycall + "\r\n");
    }
    // The page on screen, and the group page around it; chosen after the
    // logins, since the command line sends to the link of the page shown.
    const korvane::PageIndex page = korvane::pageByName(o.page.toStdString());
    if (page < korvane::kViewCount && korvane::viewSpec(static_cast<ViewId>(page)).group != korvane::Group::None) {
        const korvane::PageIndex group = korvane::pageOf(korvane::viewSpec(static_cast<ViewId>(page)).group);
        window.pageControl(korvane::parentControl(group))->setCurrentWidget(window.page(group));
    }
    window.pageControl(korvane::parentControl(page))->setCurrentWidget(window.page(page));
    QCoreApplication::processEvents();

    QEventLoop loop;
    QObject::connect(&heartbeat, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    loop.exec();
    heartbeat.stop();
    const double cpu = cpuSeconds() - cpuStart;
    if (app.countEvents)
        app.printCounts();
    const long rssEnd = residentKiB();

    const long n = consumed();
    const double busySeconds = firstChange >= 0 ? static_cast<double>(lastChange) / 1000.0 : 0;
    const double rate = busySeconds > 0 ? static_cast<double>(n) / busySeconds : 0;
    const double growth =
        rss100k > 0 && rss200k > 0 ? 100.0 * static_cast<double>(rss200k - rss100k) / static_cast<double>(rss100k) : 0;
    const long rbnLines = static_cast<long>(client.views().view(ViewId::MemoRBNAll).appendedTotal());

    std::printf("lines asked          %ld (proto %s, rbn %.0f/s, %s, page %s)\n", o.lines,
                o.protoShown ? "shown" : "hidden", o.rbnRate,
                o.paced > 0 ? "paced" : "as fast as the socket takes them", o.page.toUtf8().constData());
    std::printf("DX view lines        %ld\n", n);
    std::printf("RBN lines            %ld\n", rbnLines);
    std::printf("lines per second     %.0f\n", rate);
    std::printf("idle again after     %.3f s\n", busySeconds);
    std::printf("CPU seconds          %.3f\n", cpu);
    std::printf("longest gap          %lld ms (ending %.3f s after Connect)\n", static_cast<long long>(longestGap),
                static_cast<double>(longestGapAt) / 1000.0);
    std::printf("longest event        %.1f ms (%s)\n", static_cast<double>(app.longestUs) / 1000.0,
                app.longestWhat.toUtf8().constData());
    std::printf("RSS start/100k/200k/end  %ld / %ld / %ld / %ld KiB (%.1f %% from 100k to 200k)\n", rssStart, rss100k,
                rss200k, rssEnd, growth);
    std::printf("lines held by views  %ld after 100k, %ld after 200k, %ld at the end\n", held100k, held200k,
                heldLines());
    std::printf("text bytes held      %ld after 100k, %ld after 200k, %ld at the end\n", bytes100k, bytes200k,
                heldBytes());
    std::printf("store bytes held     %ld after 100k, %ld after 200k, %ld at the end\n", store100k, store200k,
                storeBytes());
    std::printf("{\"lines\":%ld,\"proto\":\"%s\",\"rbnRate\":%.0f,\"paced\":%.0f,\"consumed\":%ld,\"rbnLines\":%ld,"
                "\"linesPerSecond\":%.0f,\"idleSeconds\":%.3f,\"cpuSeconds\":%.3f,\"longestGapMs\":%lld,"
                "\"rssStartKiB\":%ld,\"rss100kKiB\":%ld,\"rss200kKiB\":%ld,\"rssEndKiB\":%ld,"
                "\"held100k\":%ld,\"held200k\":%ld,\"heldEnd\":%ld,\"heldBytes100k\":%ld,\"heldBytes200k\":%ld,"
                "\"longestEventMs\":%.1f,\"page\":\"%s\",\"heldBytesEnd\":%ld,\"storeBytes100k\":%ld,"
                "\"storeBytes200k\":%ld,\"storeBytesEnd\":%ld}\n",
                o.lines, o.protoShown ? "shown" : "hidden", o.rbnRate, o.paced, n, rbnLines, rate, busySeconds, cpu,
                static_cast<long long>(longestGap), rssStart, rss100k, rss200k, rssEnd, held100k, held200k, heldLines(),
                bytes100k, bytes200k, static_cast<double>(app.longestUs) / 1000.0, o.page.toUtf8().constData(),
                heldBytes(), store100k, store200k, storeBytes());
    std::fflush(stdout);

    stopFeed(feed.get());
    stopFeed(rbnFeed.get());
    return n >= o.lines ? 0 : 3;
}
