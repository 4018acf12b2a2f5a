/*
 * Drives a SpotPane against a real ViewModel and checks text, selection, scrolling, painting and
 * events as a reader would meet them. Text goes into the view model first and reaches the pane in
 * one of two ways: PaneFixture hands it the view through mirror(), while FollowFixture binds the
 * view once with follow() and then announces changes with viewChanged(). Expected lines are mostly
 * rebuilt from the view itself, so the tests hold the pane to whatever the cap has left there.
 * Mouse, wheel, hover, tooltip and menu gestures are sent as Qt events to the viewport, at points
 * computed from the pane's own cursor rectangles.
 */
#include "gui/spotpane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "window/views.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

// A pane on screen (offscreen) beside the view it mirrors.
struct PaneFixture : ::testing::Test {
    // The size is fixed and the font has one width, which the tests that page, scroll and click at
    // pixel positions build on. The wait matters because visible lines and cursor rectangles are
    // read right after this.
    void SetUp() override
    {
        pane.setFont(SpotPane::monospacedFont(QStringLiteral("Courier New")));
        pane.resize(400, 200);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    // One text and one mirror at a time. Tests that need several changes to reach the pane in a
    // single mirror call views.append themselves and mirror once afterwards.
    void append(const std::string& text)
    {
        views.append(id, text);
        pane.mirror(views.view(id));
    }
    // Splitting an empty string gives a list with one empty string, so an empty pane and a pane
    // with one blank line look alike here; lineCount() tells them apart.
    QStringList shown() const { return pane.toPlainText().split(QLatin1Char('\n')); }

    const ViewId id = ViewId::MemoDX;
    ViewModel views;
    SpotPane pane;
};

// Four texts become seven screen lines: one from the first, four from the second, since "\r\n", a
// lone "\r" and a lone "\n" each end a line once, one blank line from the empty text, and one from
// the last. The paragraph separator in that last text must not break the line.
TEST_F(PaneFixture, ShowsEveryTextAsItsScreenLines)
{
    views.setCap(100);
    append("DX de K1ABC:  14025.0  DL1XYZ");
    append("first\r\nsecond\rthird\nfourth");
    append("");
    append("a\u2029b");  // a paragraph end the document would split at
    EXPECT_EQ(shown(), (QStringList{"DX de K1ABC:  14025.0  DL1XYZ", "first", "second", "third", "fourth", "",
                                    QString::fromUtf8("a b")}));
    EXPECT_EQ(pane.lineCount(), 7u);
    EXPECT_EQ(pane.lineText(1), "first");
    // Seven lines have the indexes 0 to 6, so 7 is the first index past the end. Both that and a
    // negative index give an empty string instead of failing.
    EXPECT_EQ(pane.lineText(7), QString());
    EXPECT_EQ(pane.lineText(-1), QString());
}

// The view keeps one text more than its cap. With a cap of 3 and five texts, "one" is dropped and
// four remain.
TEST_F(PaneFixture, AppendsAtTheEndAndTrimsTheTopWithoutRewriting)
{
    views.setCap(3);
    for (const char* t : {"one", "two", "three"})
        append(t);
    // A selection survives only when the text is not set anew.
    ASSERT_TRUE(pane.selectRange(1, 0, 3));
    // Both texts go in before a single mirror, so that one call has to drop a line at the top and
    // add two at the bottom.
    views.append(id, "four");
    views.append(id, "five");
    pane.mirror(views.view(id));
    EXPECT_EQ(shown(), (QStringList{"two", "three", "four", "five"}));
    EXPECT_EQ(pane.selectedText(), "two");
    EXPECT_EQ(pane.selectionEnd().line, 0);
}

TEST_F(PaneFixture, FallingBehindShowsTheViewAfresh)
{
    views.setCap(5);
    append("old");
    for (int i = 0; i < 50; ++i)
        views.append(id, "line " + std::to_string(i));
    pane.mirror(views.view(id));
    QStringList expected;
    for (const auto& t : views.view(id).lines())
        expected << QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(pane.lineCount(), views.view(id).size());

    append("last");
    expected.clear();
    for (const auto& t : views.view(id).lines())
        expected << QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    EXPECT_EQ(shown(), expected);
}

// The scroll bar position decides what new text does. At the maximum the pane moves along with the
// end; above it the lines in sight stay put, even when lines over them are removed.
TEST_F(PaneFixture, ReaderAtTheBottomFollowsAndOneScrolledUpKeepsHisLines)
{
    views.setCap(300);
    for (int i = 0; i < 200; ++i)
        views.append(id, "line " + std::to_string(i));
    pane.mirror(views.view(id));
    QScrollBar* bar = pane.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    for (int i = 0; i < 20; ++i)
        append("more " + std::to_string(i));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled up: the cap trims the top, and the line at the top of the
    // pane is the same line afterwards.
    bar->setValue(150);
    const QString top = pane.lineText(pane.lineAt(QPoint(2, 2)));
    // 200 + 20 + 120 makes 340 texts, of which a cap of 300 keeps 301. So 39 lines vanish above
    // the reader, and the scroll position has to move by as much for the same line to stay on top.
    for (int i = 0; i < 120; ++i)
        views.append(id, "later " + std::to_string(i));
    pane.mirror(views.view(id));
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(pane.lineText(pane.lineAt(QPoint(2, 2))), top);
}

// A range is clipped at the end of its line, while a start outside the text is refused. The call
// begins at column 26 of a 31 character line, so asking for 12 characters gives the 5 that are
// there. A start exactly at the line's length is still valid and selects nothing.
TEST_F(PaneFixture, SelectsACharacterRangeOfALine)
{
    views.setCap(10);
    append("DX de W3LPL:     14037.4  TZ4AM");
    append("short");
    struct Case {
        const char* name;
        int line, column, length;
        bool ok;
        QString selected;
    };
    const Case cases[] = {
        {"twelve characters", 0, 26, 12, true, "TZ4AM"},
        {"inside the line", 0, 6, 5, true, "W3LPL"},
        {"from the start", 1, 0, 12, true, "short"},
        {"empty at the end", 1, 5, 12, true, ""},
        {"past the end", 1, 6, 1, false, ""},
        {"no such line", 2, 0, 1, false, ""},
        {"negative line", -1, 0, 1, false, ""},
        {"negative column", 0, -1, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known selection, "DX", is set before each case, so a refused call can be seen to have
        // left it alone.
        pane.selectRange(0, 0, 2);
        ASSERT_EQ(pane.selectRange(c.line, c.column, c.length), c.ok);
        if (!c.ok) {
            EXPECT_EQ(pane.selectedText(), "DX") << "the selection stays";
            continue;
        }
        EXPECT_EQ(pane.selectedText(), c.selected);
        EXPECT_EQ(pane.selectionEnd().line, c.line);
        EXPECT_EQ(pane.selectionStart().column, c.column);
    }
}

// Where the middle (or the right quarter) of a character is on the screen.
QPoint pointOf(const SpotPane& pane, int line, int column, bool rightPart)
{
    // A character's width is taken as the distance between its own cursor position and the next
    // one, so no font metrics are needed. The column must be inside the line for column + 1 to
    // have a position of its own.
    const QRect left = pane.cursorRect(line, column);
    const QRect right = pane.cursorRect(line, column + 1);
    const int x = rightPart ? right.left() - (right.left() - left.left()) / 4 : (left.left() + right.left()) / 2;
    return {x, left.center().y()};
}

// The reported column is that of the character hit, not of the nearest gap: a click on the right
// quarter of character 27 still reports 27, not 28.
TEST_F(PaneFixture, DoubleClickReportsLineColumnAndText)
{
    views.setCap(10);
    append("DX de W3LPL:     14037.4  TZ4AM");
    append("second line");
    QSignalSpy clicked(&pane, &SpotPane::lineDoubleClicked);
    struct Case {
        const char* name;
        int line, column;
        bool rightPart;
        QString text;
    };
    const Case cases[] = {
        {"first character", 0, 0, false, "DX de W3LPL:     14037.4  TZ4AM"},
        {"inside the call", 0, 26, false, "DX de W3LPL:     14037.4  TZ4AM"},
        {"right part of a character", 0, 27, true, "DX de W3LPL:     14037.4  TZ4AM"},
        {"second line", 1, 7, false, "second line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pointOf(pane, c.line, c.column, c.rightPart));
        ASSERT_EQ(clicked.size(), 1);
        EXPECT_EQ(clicked[0][0].toInt(), c.line);
        EXPECT_EQ(clicked[0][1].toInt(), c.column);
        EXPECT_EQ(clicked[0][2].toString(), c.text);
    }

    // A receiver may select its own range afterwards.
    QObject::connect(&pane, &SpotPane::lineDoubleClicked,
                     [this](int line, int column, const QString&) { pane.selectRange(line, column, 12); });
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, pointOf(pane, 0, 26, false));
    EXPECT_EQ(pane.selectedText(), "TZ4AM");

    // Right of a line's end: the column is the line's length.
    clicked.clear();
    // "second line" has 11 characters, so column 10 is its last one, and 60 pixels further right
    // lies beyond the text. The click still counts for the line and reports column 11.
    const QPoint end = pointOf(pane, 1, 10, false) + QPoint(60, 0);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, end);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 11);
}

// Nothing has been mirrored here, so there is no line a click could belong to and the signal must
// stay silent.
TEST_F(PaneFixture, DoubleClickOnAnEmptyPaneReportsNothing)
{
    QSignalSpy clicked(&pane, &SpotPane::lineDoubleClicked);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(clicked.isEmpty());
}

// Where the left or the right quarter of a character is on the screen.
QPoint quarterOf(const SpotPane& pane, int line, int column, bool right)
{
    // A quarter is far enough from the middle to make the nearest gap plain: the left quarter
    // belongs to the gap before the character, the right quarter to the gap after it.
    const QRect l = pane.cursorRect(line, column);
    const QRect r = pane.cursorRect(line, column + 1);
    const int quarter = (r.left() - l.left()) / 4;
    return {right ? r.left() - quarter : l.left() + quarter, l.center().y()};
}

// One double click and the word it must select. Line and column index into kWordLines, and the
// name also becomes the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct WordCase {
    const char* name;
    int line, column;
    bool rightPart;  // the click falls on the character's right quarter
    QString word;
};
// GoogleTest prints a parameter through this operator, so a failing case is reported by its name.
std::ostream& operator<<(std::ostream& os, const WordCase& c) { return os << c.name; }

// The words a double click selected in the text editor the panes were
// before: the click falls into the gap nearest to it, and the toolkit's word
// there is selected; '/', '-' and '.' are words of their own, and blanks
// belong to the word before them.
const char* const kWordLines[] = {
    "DX de W3LPL:     14037.4  EA8/DL1ABC   up 2                           1832Z",
    "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now",
    "     eu-005 Fuerteventura island  EU-005  14025.0 K1ABC-# DL1ABC-2",
};
// The same character can give two words, depending on the side clicked. In "14025.0" the last
// digit before the dot is column 46: its right quarter is nearest to gap 47, where the dot starts,
// so "." is selected and not "14025". Blanks at the start of a line have no word before them and
// select nothing.
const WordCase kWordCases[] = {
    {"CallBeforeASlash", 0, 27, false, "EA8"},
    {"RightPartOfACharacterBeforeASlash", 0, 28, true, "/"},
    {"SlashOfACall", 0, 29, false, "/"},
    {"CallAfterASlash", 0, 31, false, "DL1ABC"},
    {"BlanksAfterACall", 0, 36, false, "DL1ABC"},
    {"LowerCaseCall", 1, 35, false, "dl1abc"},
    {"PortableSuffix", 1, 40, false, "p"},
    {"SummitAssociation", 1, 46, false, "G"},
    {"SummitRegion", 1, 48, false, "LD"},
    {"SummitDash", 1, 50, false, "-"},
    {"SummitNumber", 1, 52, false, "001"},
    {"IotaContinentLowerCase", 2, 5, false, "eu"},
    {"IotaContinent", 2, 35, false, "EU"},
    {"IotaNumber", 2, 38, false, "005"},
    {"LeadingBlanks", 2, 1, false, ""},
    {"FrequencyKilohertz", 2, 43, false, "14025"},
    {"FrequencyDot", 2, 47, false, "."},
    {"FrequencyFraction", 2, 48, false, "0"},
    {"RightPartOfTheLastDigitBeforeTheDot", 2, 46, true, "."},
    {"FrequencyMegahertz", 1, 20, false, "7"},
    {"FrequencyAfterTheDot", 1, 22, false, "032"},
};

class PaneWord : public PaneFixture, public ::testing::WithParamInterface<WordCase> {};

// One double click has two results that follow different rules: the selection goes by the nearest
// gap, the signal by the character under the pointer. For column 28 clicked on its right the
// selection is the "/" at column 29, yet the signal says 28.
TEST_P(PaneWord, DoubleClickSelectsTheWordAndReportsWhere)
{
    const WordCase& c = GetParam();
    // The cases click as far right as column 52, and the point has to fall inside the viewport,
    // hence twice the fixture's width.
    pane.resize(800, 200);
    views.setCap(10);
    for (const char* line : kWordLines)
        append(line);
    QSignalSpy clicked(&pane, &SpotPane::lineDoubleClicked);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, quarterOf(pane, c.line, c.column, c.rightPart));
    EXPECT_EQ(pane.selectedText(), c.word);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), c.line);
    EXPECT_EQ(clicked[0][1].toInt(), c.column);
    EXPECT_EQ(clicked[0][2].toString(), QString::fromLatin1(kWordLines[c.line]));
    // An empty selection has no text whose line could be compared, so the case of the leading
    // blanks skips this check.
    if (!c.word.isEmpty()) {
        EXPECT_EQ(pane.selectionStart().line, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, PaneWord, ::testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pane finds the word and its line, and the callback supplies the text of the tip. An empty
// answer means no tip and also takes down one that is showing.
TEST_F(PaneFixture, WordToolTipAsksForTheWordUnderThePointer)
{
    views.setCap(10);
    append(kWordLines[0]);
    QStringList asked;
    QStringList lines;
    pane.setWordToolTip([&](const QString& word, const QString& line) {
        asked << word;
        lines << line;
        return word == "DL1ABC" ? QStringLiteral("Germany") : QString();
    });
    // The tooltip event is built by hand, so the test does not depend on the pointer resting for
    // the system's delay. The left quarter is used, so the gap before the column picks the word.
    auto tip = [&](int column) {
        const QPoint at = quarterOf(pane, 0, column, false);
        QHelpEvent e(QEvent::ToolTip, at, pane.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(pane.viewport(), &e);
    };
    tip(31);
    EXPECT_EQ(QToolTip::text(), "Germany");
    tip(27);
    // One call for each event, in order: column 31 lies in "DL1ABC" and column 27 in "EA8".
    EXPECT_EQ(asked, (QStringList{"DL1ABC", "EA8"}));
    EXPECT_EQ(lines, (QStringList{kWordLines[0], kWordLines[0]}));
    // Qt takes a tip down after a short delay, so its disappearance is waited for and not checked
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); })) << "no text, no tip";
}

TEST_F(PaneFixture, MouseSelectionAndCopyGiveTheText)
{
    views.setCap(10);
    append("DX de W3LPL:     14037.4  TZ4AM");
    append("DX de K1ABC:     14025.0  DL1XYZ");
    // From the left quarter of "W" (the gap before it) to the right quarter
    // of "K" (the gap after it).
    QTest::mousePress(pane.viewport(), Qt::LeftButton, {}, quarterOf(pane, 0, 6, false));
    QTest::mouseMove(pane.viewport(), quarterOf(pane, 1, 6, true));
    QTest::mouseRelease(pane.viewport(), Qt::LeftButton, {}, quarterOf(pane, 1, 6, true));
    EXPECT_EQ(pane.selectedText(), "W3LPL:     14037.4  TZ4AM\nDX de K");
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(&pane, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "W3LPL:     14037.4  TZ4AM\nDX de K");

    // Shift with the arrows and the page keys takes the selection on.
    QTest::keyClick(&pane, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "W3LPL:     14037.4  TZ4AM\nDX de K1");
    QTest::keyClick(&pane, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "W3");
    // A page is taller than these two lines, so the cursor stops on the last one. It keeps column
    // 8, which brings back the selection from before the step up.
    QTest::keyClick(&pane, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "W3LPL:     14037.4  TZ4AM\nDX de K1");
    QTest::keyClick(&pane, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), "W3LPL:     14037.4  TZ4AM\nDX de K1ABC:     14025.0  DL1XYZ");

    QTest::keySequence(&pane, QKeySequence::SelectAll);
    QTest::keySequence(&pane, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "DX de W3LPL:     14037.4  TZ4AM\nDX de K1ABC:     14025.0  DL1XYZ");

    // A click without a drag selects nothing.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, quarterOf(pane, 1, 3, false));
    EXPECT_EQ(pane.selectedText(), QString());
}

// The menu is opened twice, first with nothing selected and then with a call selected, because
// Copy is enabled according to the selection at the time of opening.
TEST_F(PaneFixture, ContextMenuCopiesAndSelectsAll)
{
    views.setCap(10);
    append("DX de W3LPL:     14037.4  TZ4AM");
    append("second");
    // The menu is looked up as a child of the pane once the event has been handled. This needs the
    // handler to return while the menu is still open.
    auto menuAt = [&](const QPoint& at) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, pane.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(pane.viewport(), &e);
        return pane.findChild<QMenu*>();
    };
    QMenu* menu = menuAt(QPoint(10, 5));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Copy", "Select All"}));
    EXPECT_FALSE(menu->actions().front()->isEnabled()) << "nothing selected to copy";
    menu->actions().back()->trigger();
    EXPECT_EQ(pane.selectedText(), "DX de W3LPL:     14037.4  TZ4AM\nsecond");
    menu->close();
    // A deferred deletion waits for the event loop. Delivering it here clears the closed menu
    // away, so that the next findChild cannot come back with the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(pane.selectRange(0, 26, 5));
    menu = menuAt(QPoint(10, 5));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().front()->isEnabled());
    QGuiApplication::clipboard()->clear();
    menu->actions().front()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "TZ4AM");
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Checks the painted pixels as well as the selected text. The selection starts at column 6 and is
// 12 characters long, so columns 6 to 17 are highlighted and column 18 is the first one after it.
TEST_F(PaneFixture, SelectRangeShowsTheTwelveCharactersSelected)
{
    views.setCap(10);
    append("DX de W3LPL:     14037.4  TZ4AM");
    append("RM1: |eu-005 Fuerteventura island|");
    ASSERT_TRUE(pane.selectRange(1, 6, 12));
    EXPECT_EQ(pane.selectedText(), "eu-005 Fuert");
    const QImage shot = pane.viewport()->grab().toImage();
    const QColor highlight = pane.palette().color(QPalette::Highlight);
    const QColor base = pane.palette().color(QPalette::Base);
    const int y = pane.cursorRect(1, 6).top() + 1;
    // The band's first row, where no glyph reaches: inside the selection the
    // highlight, left and right of it the base.
    for (int column : {6, 11, 17})
        EXPECT_EQ(shot.pixelColor(pane.cursorRect(1, column).left() + 2, y), highlight) << "column " << column;
    // Columns 4 and 18 lie just outside the two edges of the band, and 25 well beyond it. The
    // check after the loop looks at the other line, which must have no band at all.
    for (int column : {4, 18, 25})
        EXPECT_EQ(shot.pixelColor(pane.cursorRect(1, column).left() + 2, y), base) << "column " << column;
    EXPECT_EQ(shot.pixelColor(pane.cursorRect(0, 8).left() + 2, pane.cursorRect(0, 8).top() + 1), base);
}

// The pane is mirrored after every mirrorEvery appends, which sets how far it lags behind a view
// that holds at most cap + 1 texts.
struct CapCase {
    const char* name;
    std::int32_t cap;
    int appends;
    int mirrorEvery;
};
std::ostream& operator<<(std::ostream& os, const CapCase& c) { return os << c.name; }

class PaneCap : public PaneFixture, public ::testing::WithParamInterface<CapCase> {};

// Whatever the rhythm of the mirrors, the pane must end with the newest lines and sit at the
// bottom. With a cap of 10, 500 appends and a mirror after every 100, each mirror finds none of
// the lines it showed before, and the 11 lines left are numbers 489 to 499.
TEST_P(PaneCap, KeepsTheNewestLinesOnScreenInOrder)
{
    const CapCase& c = GetParam();
    views.setCap(c.cap);
    for (int i = 0; i < c.appends; ++i) {
        views.append(id, "DX de K1ABC:  14025.0  DL" + std::to_string(i));
        if ((i + 1) % c.mirrorEvery == 0)
            pane.mirror(views.view(id));
    }
    // The appends need not divide evenly into batches: 1000 in steps of 37 leave one text over
    // after the 27th mirror, and this call brings it in. Where nothing is left over it must change
    // nothing.
    pane.mirror(views.view(id));
    // One more than the cap is held, so a cap of 0 still leaves one line. When fewer texts came
    // than the cap allows, they are all there.
    const int held = std::min(c.appends, c.cap + 1);
    ASSERT_EQ(pane.lineCount(), static_cast<std::size_t>(held));
    for (int line = 0; line < held; ++line)
        ASSERT_EQ(pane.lineText(line),
                  QString::fromStdString("DX de K1ABC:  14025.0  DL" + std::to_string(c.appends - held + line)))
            << "line " << line;
    // The bottom of the viewport shows the newest line, the rows above it the
    // lines before it.
    EXPECT_EQ(pane.lastVisibleLine(), held - 1);
    const int bottom = pane.cursorRect(held - 1, 0).center().y();
    EXPECT_EQ(pane.lineAt(QPoint(5, bottom)), held - 1);
    if (held > 1) {
        EXPECT_EQ(pane.lineAt(QPoint(5, pane.cursorRect(held - 2, 0).center().y())), held - 2);
    }
    // The newest line must fit in the viewport as a whole; a last row cut off at the lower edge
    // would not do.
    EXPECT_LE(pane.cursorRect(held - 1, 0).bottom(), pane.viewport()->height() - 1);
}

INSTANTIATE_TEST_SUITE_P(Appends, PaneCap,
                         ::testing::Values(CapCase{"EveryAppendMirrored", 20, 300, 1}, CapCase{"Batches", 50, 1000, 37},
                                           CapCase{"MoreThanTheCapBetweenMirrors", 10, 500, 100},
                                           CapCase{"CapZero", 0, 50, 3}, CapCase{"BelowTheCap", 100, 30, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// following() is the pane's intent to stay at the end. Page Up and the wheel end it, Ctrl+End
// brings it back, and arriving text must not change it.
TEST_F(PaneFixture, FollowingStopsWhenTheReaderScrollsUpAndResumesAtTheEnd)
{
    views.setCap(100);
    for (int i = 0; i < 80; ++i)
        views.append(id, "line " + std::to_string(i));
    pane.mirror(views.view(id));
    ASSERT_TRUE(pane.following());
    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_PageUp);
    EXPECT_FALSE(pane.following());
    const QString top = pane.lineText(pane.firstVisibleLine());
    // The texts reach 130 while the view keeps 101, so 29 lines are removed above the reader, one
    // mirror at a time.
    for (int i = 80; i < 130; ++i)
        append("line " + std::to_string(i));
    EXPECT_EQ(pane.lineText(pane.firstVisibleLine()), top) << "the reader's lines stay while the top is trimmed";
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(pane.following());
    append("line 130");
    EXPECT_EQ(pane.lineText(pane.lastVisibleLine()), "line 130");
    // The wheel scrolls up as the keys do.
    QWheelEvent wheel(QPointF(5, 5), pane.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle delta of 120 is one notch of a common wheel, and a positive value scrolls towards
    // the top.
    QCoreApplication::sendEvent(pane.viewport(), &wheel);
    EXPECT_FALSE(pane.following());
}

TEST_F(PaneFixture, ScreenReadersGetTheLinesOnScreen)
{
    views.setCap(100);
    for (int i = 0; i < 60; ++i)
        views.append(id, "line " + std::to_string(i));
    pane.mirror(views.view(id));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&pane);
    ASSERT_NE(a, nullptr);
    QAccessibleTextInterface* text = a->textInterface();
    ASSERT_NE(text, nullptr);
    QStringList visible;
    for (int l = pane.firstVisibleLine(); l <= pane.lastVisibleLine(); ++l)
        visible << pane.lineText(l);
    EXPECT_EQ(a->text(QAccessible::Value), visible.join('\n'));
    EXPECT_EQ(text->text(0, text->characterCount()), visible.join('\n'));
    EXPECT_TRUE(visible.last() == "line 59");
    EXPECT_TRUE(a->state().readOnly);
}

// ---- a last text extended in place ----

// One step on the view: 'A' a capped append, 'E' an extension of the last
// text, 'M' a mirror (the pane must then show the view).
struct PaneStep {
    char op;
    std::string text;
};

// A script of steps run on one view and one pane. Each mirror in it is a checkpoint, so what
// stands between two of them reaches the pane in one go.
struct ExtendCase {
    const char* name;
    std::int32_t cap;
    std::vector<PaneStep> steps;
};

std::ostream& operator<<(std::ostream& os, const ExtendCase& c) { return os << c.name; }

// What the pane must show for a view: its texts cut at every line end.
QStringList screenOf(const SpotView& view)
{
    QStringList out;
    for (const auto& t : view.lines()) {
        QString q = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
        // "\r\n" has to be replaced before the lone "\r"; the other way round each pair would
        // become two line ends and add a blank line.
        q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        out += q.split(QLatin1Char('\n'));
    }
    // An empty view gives one empty string, to match what shown() makes of an empty pane.
    return out.isEmpty() ? QStringList{QString()} : out;
}

// A mirror has to notice that its last text grew as well as what was added or dropped. In the case
// of several screen lines, "b\r\nc" extended by "d\r\ne" and then "f" must read b, cd, ef below
// the a. In TopTrimmedToo one mirror drops 1 and 2, turns 3 into 3x and adds 4 and 5.
const ExtendCase kExtendCases[] = {
    {"PromptCompleted", 100, {{'A', "one"}, {'A', "Please: "}, {'M', ""}, {'E', "MM3NDH"}, {'M', ""}}},
    {"ExtendedThenMoreTexts", 100, {{'A', "x"}, {'A', "p"}, {'M', ""}, {'E', "q"}, {'A', "next"}, {'M', ""}}},
    {"NewTextExtendedBeforeItsMirror", 100, {{'A', "x"}, {'M', ""}, {'A', "p"}, {'E', "q"}, {'M', ""}}},
    {"SeveralExtensions", 100, {{'A', "p"}, {'M', ""}, {'E', "q"}, {'E', "r"}, {'M', ""}, {'E', "s"}, {'M', ""}}},
    {"LastTextOfSeveralScreenLines",
     100,
     {{'A', "a"}, {'A', "b\r\nc"}, {'M', ""}, {'E', "d\r\ne"}, {'M', ""}, {'E', "f"}, {'M', ""}}},
    {"OnlyText", 100, {{'A', "a\nb"}, {'M', ""}, {'E', "c"}, {'M', ""}}},
    {"EmptyViewGetsTheText", 100, {{'M', ""}, {'E', "z"}, {'M', ""}}},
    {"TopTrimmedToo",
     2,
     {{'A', "1"}, {'A', "2"}, {'A', "3"}, {'M', ""}, {'E', "x"}, {'A', "4"}, {'A', "5"}, {'M', ""}}},
    {"ExtendedTextTrimmedAway", 0, {{'A', "a"}, {'M', ""}, {'E', "b"}, {'A', "c"}, {'M', ""}}},
};

class PaneExtension : public PaneFixture, public ::testing::WithParamInterface<ExtendCase> {};

// The check runs at each mirror and not just at the end, so a line wrongly kept or doubled is
// caught at the step that caused it; the mirror's number in the message says which.
TEST_P(PaneExtension, ShowsTheViewAfterEveryMirror)
{
    const ExtendCase& c = GetParam();
    views.setCap(c.cap);
    int mirrors = 0;
    for (const PaneStep& s : c.steps) {
        if (s.op == 'A') {
            views.append(id, s.text);
        } else if (s.op == 'E') {
            views.appendToLast(id, s.text);
        } else {
            pane.mirror(views.view(id));
            ++mirrors;
            EXPECT_EQ(shown(), screenOf(views.view(id))) << "mirror " << mirrors;
            // For an empty view shown() still has one entry, so zero lines have to be expected
            // separately.
            EXPECT_EQ(pane.lineCount(), views.view(id).size() == 0 ? 0u : static_cast<std::size_t>(shown().size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PaneExtension, ::testing::ValuesIn(kExtendCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the third line changes, so the selection on the second must outlive the mirror, and the
// count stays at three because the text was extended and not added.
TEST_F(PaneFixture, ExtendingTheLastTextKeepsTheLinesAbove)
{
    views.setCap(100);
    append("one");
    append("two");
    append("Please enter your call: ");
    // A selection survives only when the text is not set anew.
    ASSERT_TRUE(pane.selectRange(1, 0, 3));
    views.appendToLast(id, "MM3NDH");
    pane.mirror(views.view(id));
    EXPECT_EQ(shown(), (QStringList{"one", "two", "Please enter your call: MM3NDH"}));
    EXPECT_EQ(pane.selectedText(), "two");
    EXPECT_EQ(pane.lineCount(), 3u);
}

// ---- a pane that follows its view by itself ----

// A pane on a page of a tab widget, beside a second page that can be brought
// to the front instead, so the pane goes off screen and comes back.
struct FollowFixture : ::testing::Test {
    // follow() is given the view's address, and viewChanged() later names no view, so the view has
    // to live as long as the pane follows it.
    void SetUp() override
    {
        pane = new SpotPane;
        pane->setFont(SpotPane::monospacedFont(QStringLiteral("Courier New")));
        pane->follow(&views.view(id));
        tabs.addTab(pane, QStringLiteral("pane"));
        tabs.addTab(other, QStringLiteral("other"));
        tabs.resize(400, 200);
        tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    }
    void offScreen() { tabs.setCurrentWidget(other); }
    void onScreen() { tabs.setCurrentWidget(pane); }
    // The pane is told once after the whole batch, so a large count can push out all it shows
    // before it hears of any change.
    void append(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            views.append(id, "line " + std::to_string(i));
        pane->viewChanged();
    }
    QStringList expected() const
    {
        QStringList out;
        for (const auto& t : views.view(id).lines())
            out << QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
        return out;
    }
    QStringList shown() const { return pane->toPlainText().split(QLatin1Char('\n')); }

    const ViewId id = ViewId::Memo20m;
    // Declared before tabs and therefore destroyed after it. The tab widget deletes the pane, so
    // the pane is gone before the view it follows.
    ViewModel views;
    QTabWidget tabs;
    SpotPane* pane = nullptr;  // owned by tabs
    QWidget* other = new QWidget;
};

TEST_F(FollowFixture, OnScreenEveryChangeIsShownAtOnce)
{
    views.setCap(50);
    append(0, 10);
    EXPECT_TRUE(pane->upToDate());
    EXPECT_EQ(shown(), expected());
}

// While another tab is in front the pane only learns that it is behind. Being shown again is
// enough to catch up: the text is checked right after the switch, with no event loop in between.
TEST_F(FollowFixture, OffScreenNothingIsDrawnUntilThePaneComesBack)
{
    views.setCap(50);
    append(0, 10);
    offScreen();
    append(10, 5);
    EXPECT_FALSE(pane->upToDate());
    EXPECT_EQ(pane->lineCount(), 10u) << "the pane still shows what it showed";
    onScreen();
    EXPECT_TRUE(pane->upToDate());
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(pane->lineCount(), 15u);
}

// catchUp() is for a caller that needs the text while the pane is hidden. The pane goes off screen
// before any text arrives, so it starts from zero lines.
TEST_F(FollowFixture, CatchUpBringsAPaneOffScreenUpToDate)
{
    views.setCap(50);
    offScreen();
    append(0, 7);
    EXPECT_EQ(pane->lineCount(), 0u);
    pane->catchUp();
    EXPECT_TRUE(pane->upToDate());
    EXPECT_EQ(shown(), expected());
    EXPECT_FALSE(pane->isVisible()) << "catching up does not bring the pane on screen";
}

// Catching up in one step after being hidden must leave selection and scroll position where many
// small steps on screen would have left them.
TEST_F(FollowFixture, OffScreenASelectionAndAScrolledUpReaderSurviveAsOnScreen)
{
    views.setCap(300);
    append(0, 200);
    QScrollBar* bar = pane->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_TRUE(pane->selectRange(120, 0, 8));
    bar->setValue(100);
    const QString top = pane->lineText(pane->lineAt(QPoint(2, 2)));
    offScreen();
    append(200, 150);  // 49 lines trimmed from the top (the view keeps 301)
    onScreen();
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(pane->lineText(pane->lineAt(QPoint(2, 2))), top);
    EXPECT_EQ(pane->selectedText(), "line 120");
    EXPECT_EQ(pane->selectionEnd().line, 71);
}

// 260 lines are below the cap of 300, so nothing is trimmed and the way to the end is covered by
// added lines alone.
TEST_F(FollowFixture, OffScreenAReaderAtTheBottomFollows)
{
    views.setCap(300);
    append(0, 200);
    QScrollBar* bar = pane->verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    offScreen();
    append(200, 60);
    onScreen();
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(pane->lineText(pane->lineAt(QPoint(2, pane->viewport()->height() - 2))), "line 259");
}

// The cap of 20 keeps 21 lines. After 50 texts the view holds 29 to 49, while the pane shows 0 to
// 19, so none of its lines can be used again. It drops them while hidden, and three more texts
// later it shows 32 to 52, at the end.
TEST_F(FollowFixture, FallenBehindOffScreenTheTextIsLetGoAndBuiltAgainOnScreen)
{
    views.setCap(20);
    append(0, 20);
    offScreen();
    append(20, 30);  // every line the pane shows is gone from the view
    EXPECT_EQ(pane->toPlainText(), QString()) << "the text is let go";
    EXPECT_EQ(pane->lineCount(), 0u);
    append(50, 3);
    onScreen();
    EXPECT_TRUE(pane->upToDate());
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(pane->lineCount(), 21u);
    QScrollBar* bar = pane->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

// Hiding the window takes the pane off screen although its tab stays the current one, so
// visibility counts and not the chosen tab.
TEST_F(FollowFixture, ShownWithTheWindowAroundIt)
{
    views.setCap(50);
    tabs.hide();
    append(0, 12);
    EXPECT_EQ(pane->lineCount(), 0u);
    tabs.show();
    EXPECT_EQ(shown(), expected());
}

// A change of height alters how many rows fit, and a pane at its end must not be taken for one
// scrolled up because of it. The heights go down, up and down again to cover both directions.
TEST_F(FollowFixture, AFollowingPaneMadeShorterOrTallerStaysAtItsEnd)
{
    views.setCap(300);
    append(0, 200);
    for (int height : {120, 320, 90}) {
        SCOPED_TRACE(height);
        tabs.resize(400, height);
        // Lets posted layout events through, so the pane has its new size before its last visible
        // line is checked.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(pane->following());
        EXPECT_EQ(pane->lastVisibleLine(), static_cast<int>(pane->lineCount()) - 1);
        append(1000 + height, 5);
        EXPECT_EQ(pane->lastVisibleLine(), static_cast<int>(pane->lineCount()) - 1);
    }
}

// The pointer resting over the text holds the pane still; the model goes on.
struct HoverFixture : FollowFixture {
    // The pointer comes over the text (the window opened under it)...
    void arrive()
    {
        const QPointF at(5, 5);
        QEnterEvent e(at, at, pane->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(pane->viewport(), &e);
    }
    // ... and moves there.
    void enter()
    {
        // The arrival comes first, as with a real pointer; it is the move after it that starts the
        // hold.
        arrive();
        const QPointF at(6, 6);
        QMouseEvent e(QEvent::MouseMove, at, pane->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(pane->viewport(), &e);
    }
    void leave()
    {
        // The events go straight to the viewport and the real pointer does not move, so a hold
        // lasts until this is called.
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(pane->viewport(), &e);
    }
    QString topText() const { return pane->lineText(pane->firstVisibleLine()); }
    QString bottomText() const { return pane->lineText(pane->lastVisibleLine()); }
    // Tells what is in sight, whereas following() tells what the pane intends. During a hold the
    // two can differ.
    bool atEnd() const { return pane->lastVisibleLine() == static_cast<int>(pane->lineCount()) - 1; }
};

struct HoverCase {
    const char* name;
    std::int32_t cap;  // the view's cap
    int arrive;        // lines arriving while the pointer rests
    bool trimmed;      // the top is trimmed meanwhile
};
std::ostream& operator<<(std::ostream& os, const HoverCase& c) { return os << c.name; }

struct HoverHold : HoverFixture, ::testing::WithParamInterface<HoverCase> {};

// A hold freezes the lines in sight but not the text: the pane still takes in what arrives and
// still counts as following, and it goes to the end as soon as the pointer leaves.
TEST_P(HoverHold, HeldUnderThePointerAndCaughtUpWhenItLeaves)
{
    const HoverCase& c = GetParam();
    views.setCap(c.cap);
    append(0, 200);
    ASSERT_TRUE(atEnd());
    enter();
    EXPECT_TRUE(pane->held());
    const QString top = topText();
    append(500, c.arrive);
    EXPECT_EQ(shown(), expected()) << "the text is up to the view";
    EXPECT_EQ(pane->lineText(0) != "line 0", c.trimmed);
    EXPECT_EQ(topText(), top) << "the lines under the pointer stay";
    EXPECT_TRUE(pane->following()) << "holding is not scrolling up";
    leave();
    EXPECT_FALSE(pane->held());
    EXPECT_TRUE(atEnd());
    EXPECT_EQ(bottomText(), QString::fromStdString("line " + std::to_string(500 + c.arrive - 1)));
    append(600, 2);
    EXPECT_EQ(bottomText(), "line 601") << "and follows again";
}

INSTANTIATE_TEST_SUITE_P(Cases, HoverHold,
                         ::testing::Values(HoverCase{"LinesAddedBelow", 1000, 30, false},
                                           HoverCase{"TopTrimmedAsLinesArrive", 200, 30, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that opens under a resting pointer holds nothing: the pane goes
// on following until the pointer moves over the text.
TEST_F(HoverFixture, APointerThatOnlyArrivesHoldsNothing)
{
    views.setCap(1000);
    append(0, 200);
    arrive();
    EXPECT_FALSE(pane->held());
    append(200, 10);
    EXPECT_TRUE(atEnd());
    EXPECT_EQ(bottomText(), "line 209");
}

// Leaving ends the hold but returns to the end only a pane that was following. A reader who had
// scrolled up before the pointer came stays where he was.
TEST_F(HoverFixture, AReaderScrolledUpKeepsHisPlaceAfterThePointerLeaves)
{
    views.setCap(1000);
    append(0, 200);
    pane->verticalScrollBar()->setValue(150);
    ASSERT_FALSE(pane->following());
    const QString top = topText();
    enter();
    append(200, 20);
    leave();
    EXPECT_EQ(topText(), top);
    EXPECT_FALSE(pane->following());
}

TEST_F(HoverFixture, ScrollingToTheEndUnderThePointerFollowsAgain)
{
    views.setCap(1000);
    append(0, 200);
    QScrollBar* bar = pane->verticalScrollBar();
    bar->setValue(150);
    ASSERT_FALSE(pane->following());
    enter();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(pane->following());
    const QString top = topText();
    append(200, 10);
    EXPECT_EQ(topText(), top) << "still held";
    leave();
    EXPECT_EQ(bottomText(), "line 209");
}

// Columns are turned into pixel positions and back, so a proportional family such as Arial, or a
// name that does not exist, must still give a font in which "i" and "W" are equally wide, at 13
// pixels.
TEST(SpotPaneFont, EveryCharacterIsOneWidth)
{
    for (const char* family : {"Courier New", "Lucida Console", "Arial", "no such font"}) {
        SCOPED_TRACE(family);
        const QFont f = SpotPane::monospacedFont(QLatin1String(family));
        const QFontMetrics m(f);
        EXPECT_EQ(m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('W')));
        EXPECT_EQ(f.pixelSize(), 13);
    }
}

}  // namespace
}  // namespace korvane
