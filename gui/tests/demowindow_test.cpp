// The offline demo end to end: the demo feed on 127.0.0.1, the real window in
// a working directory pointed at it, both connections logged in as a user
// would, and spots reaching every kind of view.
#include <QByteArray>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "board/qt/boardtablemodel.h"
#include "gui/application.h"
#include "gui/demologin.h"
#include "gui/mainwindow.h"
#include "gui/spotboardpage.h"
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

// The example working directory, pointed at the feed by the start command's
// own configuration script.
void prepareDemoDir(const QTemporaryDir& dir, const DemoFeed& feed)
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

TEST(DemoWindow, SpotsFromTheDemoFeedReachEveryKindOfView)
{
    DemoFeed feed;
    ASSERT_GT(feed.cluster, 0);
    ASSERT_GT(feed.rbn, 0);
    ASSERT_GT(feed.http, 0);

    QTemporaryDir dir;
    prepareDemoDir(dir, feed);
    if (HasFatalFailure())
        return;

    Application app(dir.path());

    MainWindow form(app);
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

// Catches the addresses the window hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char* s : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(s), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char* s : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(s));
    }

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded)); }

public:
    QStringList opened;
};

// The rows a table shows hold only the given source letter.
bool allFrom(const BoardTableModel& model, char letter)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (const BoardRow* row = model.rowAt(r); !row || row->sourceLetters().find(letter) == std::string::npos)
            return false;
    return model.rowCount() > 0;
}

TEST(DemoWindow, TheSpotBoardShowsAllFourSourcesFiltersThemAndLooksUpACall)
{
    UrlCatcher desktop;
    DemoFeed feed;
    ASSERT_GT(feed.cluster, 0);
    QTemporaryDir dir;
    prepareDemoDir(dir, feed);
    if (HasFatalFailure())
        return;
    Application app(dir.path());
    MainWindow form(app);
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.startedUp(); }, 10000));
    auto* login = new DemoLogin(form, QStringLiteral("N0CALL"));
    login->start();

    // The page, as a click on its tab selects it.
    SpotBoardPage* page = form.boardPage();
    ASSERT_NE(page, nullptr);
    const SpotBoard& board = form.client().board();
    auto heardFrom = [&](SpotSource source) {
        for (BoardRowId id : board.newestFirst())
            if (board.row(id)->heardFrom(source))
                return true;
        return false;
    };
    for (SpotSource source : {SpotSource::Cluster, SpotSource::Rbn, SpotSource::Sota, SpotSource::Gma})
        EXPECT_TRUE(QTest::qWaitFor([&] { return heardFrom(source); }, 30000)) << spotSourceLetter(source);
    form.pageControl(PageControl::Main)->setCurrentWidget(page);
    BoardTableModel& model = page->model();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == static_cast<int>(board.size()); }, 5000));
    EXPECT_EQ(page->table()->model(), &model);

    // A filter narrows the rows: the source filter to SOTA, then a text.
    auto* source = page->findChild<QComboBox*>(QStringLiteral("BoardSource"));
    ASSERT_NE(source, nullptr);
    source->setCurrentIndex(source->findText(QStringLiteral("SOTA")));
    EXPECT_TRUE(allFrom(model, 'S'));
    EXPECT_LT(model.rowCount(), static_cast<int>(board.size()));
    source->setCurrentIndex(0);
    const std::string call = model.rowAt(0)->call;
    page->findChild<QLineEdit*>(QStringLiteral("BoardText"))->setText(QString::fromStdString(call));
    ASSERT_GE(model.rowCount(), 1);
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_NE(model.rowAt(r)->call.find(call), std::string::npos);

    // A double click on the call opens the call information page, as in DX.
    QTableView* table = page->table();
    const QRect cell = table->visualRect(model.index(0, static_cast<int>(BoardColumn::Call)));
    // A click first, as a hand makes one: the first double click the test
    // library sends to a view reaches it as a lone press.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(desktop.opened.size(), 1);
    const QString encoded = QString::fromStdString(call).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    EXPECT_EQ(desktop.opened[0], "http://www.hamqth.com/dxcc.php?call=" + encoded + "&loc=JO62QM");

    EXPECT_TRUE(feed.stopsWhenAsked());
}

}  // namespace
}  // namespace korvane

#include "demowindow_test.moc"
