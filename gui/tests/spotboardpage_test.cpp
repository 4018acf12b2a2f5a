// The "Spots" page in the window: what its gestures ask for, its context
// menu and Copy, and a table that waits off screen.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "board/qt/boardtablemodel.h"
#include "gui/spotboardpage.h"
#include "rig/qt/tests/rigsupport.h"
#include "spots/frequency.h"
#include "windowfixture.h"

namespace korvane {
namespace {

constexpr const char* kSpot = "DX de OH0M:      14025.0  EA8ZZ        CQ up 2                        2259Z\r\n";

struct Page {
    // The board is off until Spots=on.
    explicit Page(const std::string& settings = "maxlines=500\n") : dir("Spots=on\n" + settings), w(dir) {}
    void spot(const char* line = kSpot) { w.client().onText(LinkId::Cluster, line); }
    void show()
    {
        w.select("TabSheetSpots");
        QTest::qWait(20);
    }
    QPoint centreOf(BoardColumn column, int row = 0)
    {
        return page()->table()->visualRect(page()->model().index(row, static_cast<int>(column))).center();
    }
    void doubleClick(BoardColumn column)
    {
        QWidget* viewport = page()->table()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(column));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(column));
    }
    SpotBoardPage* page() { return w.form.boardPage(); }

    test::WorkDir dir;
    test::Window w;
};

TEST(BoardPage, OffScreenTheTableWaitsAndCatchesUpWhenShown)
{
    Page p;
    ASSERT_TRUE(p.w.started);
    p.spot();
    p.w.form.mirror();
    EXPECT_EQ(p.w.client().board().size(), 1u);
    EXPECT_EQ(p.page()->model().rowCount(), 0) << "the DX page is on screen";
    p.show();
    ASSERT_EQ(p.page()->model().rowCount(), 1);
    EXPECT_EQ(p.page()->model().rowAt(0)->call, "EA8ZZ");
    // Selecting the page hides the command line, as every page but DX and
    // RBN > ALL does.
    EXPECT_FALSE(p.w.client().views().commandLineVisible());
}

// On screen the table follows the board at most ten times a second: a
// mirror soon after a sync leaves the rest for a moment later, which comes
// by itself.
TEST(BoardPage, OnScreenTheTableCatchesUpByItselfAfterABurst)
{
    Page p;
    ASSERT_TRUE(p.w.started);
    p.show();
    p.spot();
    p.spot("DX de OH0M:       7005.0  D43MHF       CQ                             2259Z\r\n");
    p.w.form.mirror();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.page()->model().rowCount() == 2; }, 2000));
}

TEST(BoardPage, ADoubleClickOnTheCallAsksForItsPageElsewhereAndEnterForTuning)
{
    Page p;
    ASSERT_TRUE(p.w.started);
    p.spot();
    p.show();
    QSignalSpy call(p.page(), &SpotBoardPage::callInformationAsked);
    QSignalSpy tune(p.page(), &SpotBoardPage::tuneAsked);

    p.doubleClick(BoardColumn::Call);
    ASSERT_EQ(call.count(), 1);
    EXPECT_EQ(call[0][0].toString(), "EA8ZZ");
    EXPECT_EQ(tune.count(), 0);

    p.doubleClick(BoardColumn::KHz);
    ASSERT_EQ(tune.count(), 1);
    EXPECT_EQ(tune[0][0].toLongLong(), 14025000);
    EXPECT_EQ(tune[0][1].toString(), "CW");
    EXPECT_EQ(tune[0][2].toString(), "CQ up 2");

    QTest::keyClick(p.page()->table(), Qt::Key_Return);
    EXPECT_EQ(tune.count(), 2);
    EXPECT_EQ(call.count(), 1);
}

TEST(BoardPage, TheContextMenuHoldsTheCallsPageTheHooksEntriesAndCopy)
{
    Page p;
    ASSERT_TRUE(p.w.started);
    p.page()->setContextMenuHook([](QMenu& menu, const BoardRow& row) {
        menu.addAction(QString::fromStdString("Tune to " + kHzText(row.hz) + " kHz " + row.mode));
    });
    p.spot();
    p.show();
    QSignalSpy call(p.page(), &SpotBoardPage::callInformationAsked);

    emit p.page()->table()->customContextMenuRequested(p.centreOf(BoardColumn::Comment));
    auto* menu = p.page()->table()->findChild<QMenu*>(QStringLiteral("BoardMenu"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Call information", "Tune to 14025.0 kHz CW", "", "Copy"}));

    menu->actions().at(0)->trigger();
    ASSERT_EQ(call.count(), 1);
    EXPECT_EQ(call[0][0].toString(), "EA8ZZ");

    QGuiApplication::clipboard()->clear();
    menu->actions().at(3)->trigger();
    const QStringList cells = QGuiApplication::clipboard()->text().split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), static_cast<int>(kBoardColumnCount));
    EXPECT_EQ(cells[static_cast<int>(BoardColumn::KHz)], "14025.0");
    EXPECT_EQ(cells[static_cast<int>(BoardColumn::Call)], "EA8ZZ");
    EXPECT_EQ(cells[static_cast<int>(BoardColumn::Spotter)], "OH0M");
    menu->close();
}

// The captions of the row's context menu, choosing the one named `choose`.
QStringList boardMenu(Page& p, const QString& choose = {})
{
    emit p.page()->table()->customContextMenuRequested(p.centreOf(BoardColumn::Comment));
    return test::openMenuCaptions(p.page()->table()->findChildren<QMenu*>(QStringLiteral("BoardMenu")), choose);
}

// Without rig= the menu offers no tuning; with it, the menu, a double click
// on the frequency and Enter tune the radio to the row (a web spot's mode,
// named in a field of its own, counts).
TEST(BoardPage, TheRowsTuneTheRadioWhileRigIsSet)
{
    {
        Page p;
        ASSERT_TRUE(p.w.started);
        p.spot();
        p.show();
        EXPECT_EQ(boardMenu(p), (QStringList{"Call information", "Copy"}));
    }
    test::FakeDaemonServer server;
    Page p("maxlines=500\nrig=127.0.0.1:" + std::to_string(server.port()) + "\n");
    ASSERT_TRUE(p.w.started);
    p.spot();
    p.show();
    ASSERT_EQ(p.page()->model().rowCount(), 1);
    EXPECT_EQ(boardMenu(p, QStringLiteral("Tune to 14025.0 kHz CW")),
              (QStringList{"Call information", "Tune to 14025.0 kHz CW", "Copy"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.daemon.freq == 14'025'000; }, 5000)) << server.daemon.freq;

    p.spot("DX de OH0M:       7005.0  D43MHF       CQ                             2259Z\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.page()->model().rowCount() == 2; }, 2000));
    p.doubleClick(BoardColumn::KHz);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.daemon.freq == 7'005'000; }, 5000)) << server.daemon.freq;

    p.page()->table()->setCurrentIndex(p.page()->model().index(1, 0));
    QTest::keyClick(p.page()->table(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.daemon.freq == 14'025'000; }, 5000)) << server.daemon.freq;
}

}  // namespace
}  // namespace korvane
