#include "gui/spotpane.h"

#include <QEnterEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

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
    void SetUp() override
    {
        pane.setFont(SpotPane::monospacedFont(QStringLiteral("Courier New")));
        pane.resize(400, 200);
        pane.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    }
    void append(const std::string& text)
    {
        views.append(id, text);
        pane.mirror(views.view(id));
    }
    QStringList shown() const { return pane.toPlainText().split(QLatin1Char('\n')); }

    const ViewId id = ViewId::MemoDX;
    ViewModel views;
    SpotPane pane;
};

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
    EXPECT_EQ(pane.document()->blockCount(), 7);
    EXPECT_EQ(pane.lineText(1), "first");
    EXPECT_EQ(pane.lineText(7), QString());
    EXPECT_EQ(pane.lineText(-1), QString());
}

TEST_F(PaneFixture, AppendsAtTheEndAndTrimsTheTopWithoutRewriting)
{
    views.setCap(3);
    for (const char* t : {"one", "two", "three"})
        append(t);
    // A selection survives only when the text is not set anew.
    ASSERT_TRUE(pane.selectRange(1, 0, 3));
    views.append(id, "four");
    views.append(id, "five");
    pane.mirror(views.view(id));
    EXPECT_EQ(shown(), (QStringList{"two", "three", "four", "five"}));
    EXPECT_EQ(pane.textCursor().selectedText(), "two");
    EXPECT_EQ(pane.textCursor().block().blockNumber(), 0);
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
        expected << QString::fromStdString(t);
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(pane.lineCount(), views.view(id).size());

    // Text changed behind the pane's back is put right by the next change.
    pane.setPlainText("x\ny");
    append("last");
    expected.clear();
    for (const auto& t : views.view(id).lines())
        expected << QString::fromStdString(t);
    EXPECT_EQ(shown(), expected);
}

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
    const QString top = pane.cursorForPosition(QPoint(2, 2)).block().text();
    for (int i = 0; i < 120; ++i)
        views.append(id, "later " + std::to_string(i));
    pane.mirror(views.view(id));
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(pane.cursorForPosition(QPoint(2, 2)).block().text(), top);
}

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
        pane.selectRange(0, 0, 2);
        ASSERT_EQ(pane.selectRange(c.line, c.column, c.length), c.ok);
        if (!c.ok) {
            EXPECT_EQ(pane.textCursor().selectedText(), "DX") << "the selection stays";
            continue;
        }
        EXPECT_EQ(pane.textCursor().selectedText(), c.selected);
        EXPECT_EQ(pane.textCursor().block().blockNumber(), c.line);
    }
}

// Where the middle (or the right quarter) of a character is on the screen.
QPoint pointOf(const SpotPane& pane, int line, int column, bool rightPart)
{
    QTextCursor c(pane.document()->findBlockByNumber(line));
    c.setPosition(c.block().position() + column);
    const QRect left = pane.cursorRect(c);
    c.setPosition(c.position() + 1);
    const QRect right = pane.cursorRect(c);
    const int x = rightPart ? right.left() - (right.left() - left.left()) / 4 : (left.left() + right.left()) / 2;
    return {x, left.center().y()};
}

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
    EXPECT_EQ(pane.textCursor().selectedText(), "TZ4AM");

    // Right of a line's end: the column is the line's length.
    clicked.clear();
    const QPoint end = pointOf(pane, 1, 10, false) + QPoint(60, 0);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, end);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][1].toInt(), 11);
}

TEST_F(PaneFixture, DoubleClickOnAnEmptyPaneReportsNothing)
{
    QSignalSpy clicked(&pane, &SpotPane::lineDoubleClicked);
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(clicked.isEmpty());
}

// ---- a last text extended in place ----

// One step on the view: 'A' a capped append, 'E' an extension of the last
// text, 'M' a mirror (the pane must then show the view).
struct PaneStep {
    char op;
    std::string text;
};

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
        QString q = QString::fromStdString(t);
        q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        out += q.split(QLatin1Char('\n'));
    }
    return out.isEmpty() ? QStringList{QString()} : out;
}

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
            EXPECT_EQ(pane.lineCount(), views.view(id).size() == 0 ? 0u : static_cast<std::size_t>(shown().size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, PaneExtension, ::testing::ValuesIn(kExtendCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(pane.textCursor().selectedText(), "two");
    EXPECT_EQ(pane.lineCount(), 3u);
}

// ---- a pane that follows its view by itself ----

// A pane on a page of a tab widget, beside a second page that can be brought
// to the front instead, so the pane goes off screen and comes back.
struct FollowFixture : ::testing::Test {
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
            out << QString::fromStdString(t);
        return out;
    }
    QStringList shown() const { return pane->toPlainText().split(QLatin1Char('\n')); }

    const ViewId id = ViewId::Memo20m;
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

TEST_F(FollowFixture, OffScreenASelectionAndAScrolledUpReaderSurviveAsOnScreen)
{
    views.setCap(300);
    append(0, 200);
    QScrollBar* bar = pane->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_TRUE(pane->selectRange(120, 0, 8));
    bar->setValue(100);
    const QString top = pane->cursorForPosition(QPoint(2, 2)).block().text();
    offScreen();
    append(200, 150);  // 49 lines trimmed from the top (the view keeps 301)
    onScreen();
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(pane->cursorForPosition(QPoint(2, 2)).block().text(), top);
    EXPECT_EQ(pane->textCursor().selectedText(), "line 120");
    EXPECT_EQ(pane->textCursor().block().blockNumber(), 71);
}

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
    EXPECT_EQ(pane->cursorForPosition(QPoint(2, pane->viewport()->height() - 2)).block().text(), "line 259");
}

TEST_F(FollowFixture, FallenBehindOffScreenTheTextIsLetGoAndBuiltAgainOnScreen)
{
    views.setCap(20);
    append(0, 20);
    offScreen();
    append(20, 30);  // every line the pane shows is gone from the view
    EXPECT_EQ(pane->document()->blockCount(), 1) << "the text is let go";
    EXPECT_EQ(pane->lineCount(), 0u);
    append(50, 3);
    onScreen();
    EXPECT_TRUE(pane->upToDate());
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(pane->lineCount(), 21u);
    QScrollBar* bar = pane->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(FollowFixture, ShownWithTheWindowAroundIt)
{
    views.setCap(50);
    tabs.hide();
    append(0, 12);
    EXPECT_EQ(pane->lineCount(), 0u);
    tabs.show();
    EXPECT_EQ(shown(), expected());
}

TEST_F(FollowFixture, AFollowingPaneMadeShorterOrTallerStaysAtItsEnd)
{
    views.setCap(300);
    append(0, 200);
    for (int height : {120, 320, 90}) {
        SCOPED_TRACE(height);
        tabs.resize(400, height);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(pane->following());
        EXPECT_EQ(pane->lastVisibleLine(), static_cast<int>(pane->lineCount()) - 1);
        append(1000 + height, 5);
        EXPECT_EQ(pane->lastVisibleLine(), static_cast<int>(pane->lineCount()) - 1);
    }
}

// The pointer resting over the text holds the pane still; the model goes on.
struct HoverFixture : FollowFixture {
    void enter()
    {
        const QPointF at(5, 5);
        QEnterEvent e(at, at, pane->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(pane->viewport(), &e);
    }
    void leave()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(pane->viewport(), &e);
    }
    QString topText() const { return pane->lineText(pane->firstVisibleLine()); }
    QString bottomText() const { return pane->lineText(pane->lastVisibleLine()); }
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
