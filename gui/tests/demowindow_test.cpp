// The offline demo end to end: the demo feed on 127.0.0.1, the real window in
// a working directory pointed at it, both connections logged in as a user
// would, and spots reaching every kind of view.
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

#include "board/qt/boardtablemodel.h"
#include "gui/mainwindow.h"
#include "gui/spotboardpage.h"
#include "gui/tests/demofeed.h"
#include "root/client.h"
#include "spots/bands.h"
#include "window/views.h"

namespace korvane {
namespace {

bool holdsSpot(const SpotView& v)
{
    for (std::string_view line : v.lines())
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

TEST(DemoWindow, SpotsFromTheDemoFeedReachEveryKindOfView)
{
    test::DemoFeedWindow demo;
    ASSERT_TRUE(demo.started);
    MainWindow& form = *demo.form;
    demo.logIn();

    const ViewModel& views = form.client().views();
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsSpot(views.view(ViewId::MemoDX)); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandViewHoldsSpot(views, false); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsSpot(views.view(ViewId::MemoRBNAll)); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bandViewHoldsSpot(views, true); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return views.view(ViewId::MemoSOTAwatch).size() > 0; }, 30000));
    // The GMA view holds its title line from the start; spots come after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return views.view(ViewId::MemoGMAwatch).size() > 1; }, 30000));

    EXPECT_TRUE(demo.feed.stopsWhenAsked());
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
    test::DemoFeedWindow demo;
    ASSERT_TRUE(demo.started);
    MainWindow& form = *demo.form;
    demo.logIn();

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

    EXPECT_TRUE(demo.feed.stopsWhenAsked());
}

}  // namespace
}  // namespace korvane

#include "demowindow_test.moc"
