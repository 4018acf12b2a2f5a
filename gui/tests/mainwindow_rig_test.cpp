// The radio in the real window: the server bar's label, "Tune to …" in the
// context menu of the spot panes and the double click on a frequency,
// against the fake daemon on 127.0.0.1; and nothing of it without rig=.
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include "rig/qt/tests/rigsupport.h"
#include "windowfixture.h"

namespace korvane {
namespace {

const std::string kSpot = "DX de W3LPL:     14025.0  EA8/DL1ABC   CW 599                         1832Z";
const std::string kRbnSpot = "DX de EA5WU-#:    7018.3  RW1M           CW    19 dB  18 WPM  CQ      2259Z";

// Opens the context menu over a screen line's column (from 0) and returns
// the captions of its entries, choosing the one named `choose` if given.
QStringList contextMenu(SpotPane* pane, int line, int column, const QString& choose = {})
{
    const QRect at = pane->cursorRect(line, column);
    const QPoint pos(at.left() + 2, at.center().y());
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, pane->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(pane->viewport(), &event);
    return test::openMenuCaptions(pane->findChildren<QMenu*>(), choose);
}

// The screen line of a pane that holds text, or -1.
int lineHolding(SpotPane* pane, const std::string& text)
{
    for (int line = 0; line < static_cast<int>(pane->lineCount()); ++line)
        if (pane->lineText(line).toStdString() == text)
            return line;
    return -1;
}

void doubleClick(SpotPane* pane, int line, int column)
{
    const QRect left = pane->cursorRect(line, column);
    const QRect right = pane->cursorRect(line, column + 1);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {},
                       QPoint((left.left() + right.left()) / 2, left.center().y()));
}

TEST(RigWindow, WithoutRigNoLabelAndNoMenuEntry)
{
    test::WorkDir dir("maxlines=500\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    auto* label = w.child<QLabel>("RigStatus");
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    w.client().views().append(ViewId::MemoDX, kSpot);
    w.form.mirror();
    SpotPane* dx = w.form.pane(ViewId::MemoDX);
    const int line = lineHolding(dx, kSpot);
    ASSERT_GE(line, 0);
    EXPECT_EQ(contextMenu(dx, line, 20), (QStringList{"&Copy", "Select All"}));
}

TEST(RigWindow, TheServerBarShowsTheRadioAndTheMenuAndADoubleClickTuneIt)
{
    test::FakeDaemonServer server;
    test::WorkDir dir("maxlines=500\nrig=127.0.0.1:" + std::to_string(server.port()) + "\n");
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    auto* label = w.child<QLabel>("RigStatus");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            w.form.mirror();
            return label->isVisible() && label->text() == QStringLiteral("rig: 145000.0 kHz FM");
        },
        5000))
        << label->text().toStdString();

    w.client().views().append(ViewId::MemoDX, kSpot);
    w.form.mirror();
    SpotPane* dx = w.form.pane(ViewId::MemoDX);
    const int line = lineHolding(dx, kSpot);
    ASSERT_GE(line, 0);
    EXPECT_EQ(contextMenu(dx, line, 60, QStringLiteral("Tune to 14025.0 kHz CW")),
              (QStringList{"Tune to 14025.0 kHz CW", "&Copy", "Select All"}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            w.form.mirror();
            return label->text() == QStringLiteral("rig: 14025.0 kHz CW");
        },
        5000))
        << label->text().toStdString();
    EXPECT_EQ(server.daemon.freq, 14'025'000);
    // A line without a frequency has no entry.
    w.client().views().append(ViewId::MemoDX, "Connected!");
    w.form.mirror();
    dx = w.form.pane(ViewId::MemoDX);
    EXPECT_EQ(contextMenu(dx, lineHolding(dx, "Connected!"), 2), (QStringList{"&Copy", "Select All"}));

    // A double click on a frequency in a view without lookups tunes.
    w.client().views().append(ViewId::MemoRBNAll, kRbnSpot);
    w.form.mirror();
    w.select("TabSheet44");
    w.select("TabSheet45");
    SpotPane* rbn = w.form.pane(ViewId::MemoRBNAll);
    ASSERT_GE(lineHolding(rbn, kRbnSpot), 0);
    doubleClick(rbn, lineHolding(rbn, kRbnSpot), 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.daemon.freq == 7'018'300; }, 5000));
    EXPECT_EQ(w.form.pane(ViewId::MemoRBNAll)->selectedText(), QStringLiteral("7018.3"));
}

}  // namespace
}  // namespace korvane
