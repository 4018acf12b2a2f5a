// The country of a call as a tooltip of the spot views: the pane asks for the
// word under the pointer, the window answers for the views of spot lines.
#include <QHelpEvent>
#include <QTextBlock>
#include <QTextCursor>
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
    const int at = pane.toPlainText().indexOf(word);
    ASSERT_GE(at, 0) << word.toStdString();
    QTextCursor c(pane.document());
    c.setPosition(at + static_cast<int>(word.size()) / 2);
    const QPoint inViewport = pane.cursorRect(c).center();
    QHelpEvent help(QEvent::ToolTip, inViewport, pane.viewport()->mapToGlobal(inViewport));
    QApplication::sendEvent(pane.viewport(), &help);
}

TEST(WordToolTip, AsksForTheWordUnderThePointer)
{
    SpotPane pane;
    pane.resize(600, 200);
    pane.setPlainText(QStringLiteral("DX de W3LPL:     14025.0  PA3ABC       599 TEST   1200Z"));
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QStringList asked;
    pane.setWordToolTip([&](const QString& word) {
        asked << word;
        return word == QStringLiteral("PA3ABC") ? QStringLiteral("Netherlands") : QString();
    });

    askToolTipAt(pane, QStringLiteral("PA3ABC"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("PA3ABC")});
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Netherlands"));

    // No text: no tooltip (the one shown goes).
    askToolTipAt(pane, QStringLiteral("TEST"));
    EXPECT_EQ(asked.back(), QStringLiteral("TEST"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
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
    SpotPane* wwv = w.form.pane(ViewId::MemoWWV);
    wwv->setPlainText(QStringLiteral("PA3ABC"));
    askToolTipAt(*wwv, QStringLiteral("PA3ABC"));
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().startsWith(QStringLiteral("Netherlands")));
}

}  // namespace
}  // namespace korvane
