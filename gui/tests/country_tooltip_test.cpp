// The country of a call as a tooltip of the spot views: the pane asks for the
// word under the pointer (its own tests show how), the window answers for the
// views of spot lines.
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include "support.h"
#include "windowfixture.h"

namespace korvane {
namespace {

// Asks the pane for a tooltip at the middle of the first occurrence of word,
// as the toolkit does when the pointer rests there.
void askToolTipAt(SpotPane& pane, const QString& word)
{
    for (int line = 0; line < static_cast<int>(pane.lineCount()); ++line) {
        const int column = pane.lineText(line).indexOf(word);
        if (column < 0)
            continue;
        const QPoint inViewport = pane.cursorRect(line, column + static_cast<int>(word.size()) / 2).center();
        QHelpEvent help(QEvent::ToolTip, inViewport, pane.viewport()->mapToGlobal(inViewport));
        QApplication::sendEvent(pane.viewport(), &help);
        return;
    }
    FAIL() << "no line holds " << word.toStdString();
}

TEST(CountryToolTipOfTheWindow, ShownOnCallsOfSpotViews)
{
    test::WorkDir dir("maxlines=500\nmyloc=JO62QM\nctyfile=my.dat\n");
    dir.write("my.dat", test::readSourceFile("country/tests/data/cty.dat"));
    test::Window w(dir);
    ASSERT_TRUE(w.started);
    // Read off the event loop, taken in by a later event.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.client().countryFile().lookup().empty(); }));
    w.client().onText(LinkId::Cluster, "DX de W3LPL:     14025.0  PA3ABC       599              1200Z\r\n");
    w.form.mirror();

    askToolTipAt(*w.form.pane(ViewId::MemoDX), QStringLiteral("PA3ABC"));
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Netherlands (PA), EU\nCQ zone 14, ITU zone 27\nBearing "
                                                           "270\u00B0, 537 km\nLocal time ")))
        << QToolTip::text().toStdString();
    askToolTipAt(*w.form.pane(ViewId::MemoDX), QStringLiteral("W3LPL"));
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("United States of America (K), NA")))
        << QToolTip::text().toStdString();
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    // A view of bulletins has no country tooltip.
    w.select("TabSheet40");
    w.client().views().append(ViewId::MemoWWV, "PA3ABC");
    w.form.mirror();
    askToolTipAt(*w.form.pane(ViewId::MemoWWV), QStringLiteral("PA3ABC"));
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().startsWith(QStringLiteral("Netherlands")));
}

}  // namespace
}  // namespace korvane
