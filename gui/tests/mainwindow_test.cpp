/*
 * Drives the main window through its tabs, menus, buttons, line edits and keyboard focus, and
 * compares what the widgets show with the view model behind them. A test writes its settings into
 * a temporary WorkDir, builds a Window on it, which runs the start-up sequence, and then finds
 * widgets by object name. Text appended to the ViewModel is carried to the tabs and panes by
 * form.mirror(), so tests append, mirror and then check. form.pane() brings a pane up to date
 * before handing it out, while a pane found with child() is seen as the window left it. Error
 * boxes, socket traffic and focus changes need the event loop, so tests wait for them with
 * QTest::qWaitFor.
 */
#include "gui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "alerts/qt/soundplayer.h"
#include "gui/spotpane.h"
#include "gui/tests/windowfixture.h"
#include "root/client.h"
#include "telnet/qt/tests/testserver.h"
#include "window/views.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

// Passes the length on explicitly, because a string_view need not end in a null byte. The bytes
// are decoded as UTF-8.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A working directory like the example one, in a temporary directory.
class WorkDir : public test::WorkDir {
public:
    // The default lists two servers in this order. The start-up test counts them and expects the
    // first to be selected, and the server bar test selects index 1, so removing or reordering a
    // DXC line breaks both.
    explicit WorkDir(const std::string& settings = "maxlines=500\nDXC=dxc.example.org:7300\nDXC=dx.example.net:23\n")
        : test::WorkDir(settings)
    {
    }
};

using test::openBoxes;

// A shown window after its start-up sequence, mirrored.
class Window : public test::Window {
public:
    using test::Window::Window;
    // The page control of one group, or the main one; tabs are looked up inside it by the two
    // helpers below.
    QTabWidget* control(PageControl c) { return form.pageControl(c); }
    // Reads the caption from the tab rather than from the model, so that a test can compare the
    // two. Indexes below kViewCount are pages of single views and sit in their parent control; the
    // group pages and the TEST page come after them and are tabs of the main control. A page that
    // is not in the chosen control gives index -1, for which Qt returns an empty caption.
    QString tabText(PageIndex p)
    {
        QTabWidget* c = control(p < kViewCount ? parentControl(p) : PageControl::Main);
        return c->tabText(c->indexOf(form.page(p)));
    }
    QString tabText(std::string_view pageName) { return tabText(pageByName(pageName)); }
    // Tells whether the tab is offered, not whether its page is on screen: a page inside a group
    // that is not selected still counts as visible here.
    bool tabVisible(PageIndex p)
    {
        QTabWidget* c = control(p < kViewCount ? parentControl(p) : PageControl::Main);
        return c->isTabVisible(c->indexOf(form.page(p)));
    }
};

// Compares the freshly started window with the catalogues of views and groups, then with fixed
// expectations for the main tabs, the selected pages, the server bar, the menu state and the
// timers. A page added to the main control also needs its caption in the list below, in screen
// order.
TEST(FormMainStartUp, ShowsTheCataloguePagesCaptionsAndServerBar)
{
    WorkDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    EXPECT_TRUE(openBoxes().empty());

    EXPECT_EQ(w.form.objectName(), "FormMain");
    EXPECT_EQ(w.form.windowTitle(), "Korvane 2.4.0");

    // Every view on its page, in its page control, with its caption.
    for (const ViewSpec& v : viewCatalogue()) {
        SCOPED_TRACE(std::string(v.name));
        auto* pane = w.child<SpotPane>(std::string(v.name).c_str());
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane, w.form.pane(v.id));
        EXPECT_EQ(pane->font().pixelSize(), 13);
        // A narrow and a wide letter of equal advance show that the font has a fixed pitch, which
        // keeps the columns of the spot lines aligned.
        const QFontMetrics metrics(pane->font());
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
        QWidget* page = w.child<QWidget>(std::string(v.page).c_str());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isAncestorOf(pane));
        QTabWidget* control = w.control(parentControl(pageOf(v.id)));
        EXPECT_EQ(control->objectName(), qs(controlName(parentControl(pageOf(v.id)))));
        EXPECT_GE(control->indexOf(page), 0);
        EXPECT_EQ(w.tabText(pageOf(v.id)), qs(w.client().views().caption(pageOf(v.id))));
        EXPECT_TRUE(w.tabVisible(pageOf(v.id)));
    }
    // Plain captions, but for the two pages the start-up writes into.
    for (PageIndex p = 0; p < kTestPage; ++p) {
        // Start-up itself appends to these two views, so their tabs already carry the unread
        // marker "*" in front of the catalogue caption.
        const bool written = p == pageOf(ViewId::MemoProto) || p == pageOf(ViewId::MemoGMAwatch);
        EXPECT_EQ(w.tabText(p), (written ? QStringLiteral("*") : QString()) + qs(startCaption(p))) << pageName(p);
    }
    EXPECT_EQ(w.tabText("TabSheet43"), "W&LOTA");
    for (const GroupSpec& g : groupCatalogue()) {
        SCOPED_TRACE(std::string(g.page));
        QWidget* page = w.child<QWidget>(std::string(g.page).c_str());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->isAncestorOf(w.control(g.control)));
        EXPECT_EQ(w.tabText(g.page), qs(g.caption));
    }

    // The main tabs in screen order; the TEST page is there but hidden.
    QTabWidget* main = w.control(PageControl::Main);
    EXPECT_EQ(main->objectName(), "PageControl2");
    // "*GMAwatch": the start-up writes the feed's first line there.
    const QStringList captions{"DX",        "Spots",     "Awards", "HF",  "VHF",   "WWV", "ALL",
                               "*GMAwatch", "SOTAwatch", "Alerts", "RBN", "Infos", "TEST"};
    // Asserted before the loop, because captions[i] is only valid while both lists have the same
    // length.
    ASSERT_EQ(main->count(), captions.size());
    for (int i = 0; i < main->count(); ++i) {
        EXPECT_EQ(main->tabText(i), captions[i]);
    }
    EXPECT_FALSE(w.tabVisible(kTestPage));
    ASSERT_NE(w.child<QLineEdit>("Edit1"), nullptr);
    EXPECT_EQ(w.child<QPushButton>("Button1")->text(), "OK");

    // "DX" and the first page of every page control are selected.
    EXPECT_EQ(main->currentWidget()->objectName(), "TabSheet17");
    EXPECT_EQ(w.control(PageControl::Awards)->currentWidget()->objectName(), "TabSheet3");
    EXPECT_EQ(w.control(PageControl::Rbn)->currentWidget()->objectName(), "TabSheet45");

    // The server bar.
    auto* hosts = w.child<QComboBox>("Hosts");
    ASSERT_NE(hosts, nullptr);
    EXPECT_FALSE(hosts->isEditable());
    ASSERT_EQ(hosts->count(), 2);
    EXPECT_EQ(hosts->currentIndex(), 0);
    EXPECT_EQ(hosts->currentText(), "dxc.example.org:7300");
    EXPECT_EQ(w.form.focusWidget(), hosts);
    EXPECT_FALSE(w.child<QWidget>("Panel1")->isVisible());
    for (const char* button : {"BitBtn1", "BitBtn2"}) {
        auto* b = w.child<QPushButton>(button);
        ASSERT_NE(b, nullptr) << button;
        EXPECT_FALSE(b->icon().isNull()) << button;
        EXPECT_EQ(b->size(), QSize(51, 21));
    }
    EXPECT_TRUE(w.child<QPushButton>("ToggleBox1")->isCheckable());
    EXPECT_EQ(w.child<QPushButton>("ToggleBox2")->text(), "Mute RBN");

    // With no connection open, connecting is offered and disconnecting is not. MenuItem6 and
    // MenuItem7 are the cluster's pair, and ConnectTypeAndReceive checks that they swap once the
    // server has answered.
    EXPECT_TRUE(w.action("MenuItem6")->isEnabled());
    EXPECT_FALSE(w.action("MenuItem7")->isEnabled());
    EXPECT_TRUE(w.action("MenuItem4")->isEnabled());
    EXPECT_FALSE(w.action("MenuItem5")->isEnabled());

    auto* editSend = w.child<QLineEdit>("EditSend");
    ASSERT_NE(editSend, nullptr);
    EXPECT_TRUE(editSend->isVisible());
    EXPECT_TRUE(editSend->isEnabled());

    auto* timer1 = w.child<QTimer>("Timer1");
    auto* timer2 = w.child<QTimer>("Timer2");
    // Stops here if either timer is missing, as the lines below dereference both. The intervals
    // are in milliseconds: 60 s and 59 s.
    ASSERT_TRUE(timer1 && timer2);
    EXPECT_EQ(timer1->interval(), 60000);
    EXPECT_EQ(timer2->interval(), 59000);
    EXPECT_TRUE(timer1->isActive());
    EXPECT_TRUE(timer2->isActive());
}

TEST(FormMainStartUp, MenusAsSpecified)
{
    WorkDir dir;
    Window w(dir);
    // Captions include their "&" mnemonics and are compared in menu order, so moving an entry
    // fails the test as much as renaming it does.
    const std::vector<std::pair<QString, QStringList>> expected{
        {"&File", {"Reload &Patterns", "&Reload Alert cfg", "E&xit"}},
        {"Co&nnections", {"Connect DXC", "Disconnect DXC", "Connect RBN", "Disconnect RBN"}},
        {"&Web", {"SOTAmap"}},  // with its keyboard mnemonic, as the other menus
        {"&Help", {"&Documentation", "&About"}},
    };
    const auto menus = w.form.menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QAction* m = menus[static_cast<qsizetype>(i)];
        EXPECT_EQ(m->text(), expected[i].first);
        ASSERT_NE(m->menu(), nullptr);
        QStringList items;
        for (const QAction* a : m->menu()->actions())
            items << a->text();
        EXPECT_EQ(items, expected[i].second);
    }

    // About: an information box, shown without waiting for it.
    w.action("MenuItemAbout")->trigger();
    ASSERT_EQ(openBoxes().size(), 1u);
    EXPECT_EQ(openBoxes().front()->icon(), QMessageBox::Information);
    EXPECT_TRUE(openBoxes().front()->text().startsWith("Korvane 2.4.0\n"));
}

TEST(FormMainStartUp, WithoutSettingsOneErrorAndNoServers)
{
    WorkDir dir("");
    Window w(dir);
    ASSERT_TRUE(w.started);
    ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
    // The wait above ends at the first box. These further 20 ms give a second one the chance to
    // open, so that the count of one below means something.
    QTest::qWait(20);
    const auto boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text(), "File not found");
    EXPECT_EQ(w.child<QComboBox>("Hosts")->count(), 0);
    EXPECT_EQ(w.form.windowTitle(), "Korvane 2.4.0");
    EXPECT_TRUE(w.action("MenuItem6")->isEnabled());

    // The window stays usable: connecting asks for a server.
    w.action("MenuItem6")->trigger();
    w.form.mirror();
    const QString dx = w.form.pane(ViewId::MemoDX)->toPlainText();
    EXPECT_TRUE(dx.endsWith("*** please select host from the list")) << dx.toStdString();
}

TEST(FormMainStartUp, MissingPicturesAreReportedAndLeaveTheButtonsPlain)
{
    WorkDir dir;
    // The fixture's directory goes with all its contents and is made again empty, since the
    // settings file written next needs a directory to land in. With settings present, the error
    // expected below is the one for the pictures.
    QDir(dir.path()).removeRecursively();  // nothing at all
    QDir().mkpath(dir.path());
    dir.write("korvane.cfg", "DXC=a.example.org:1\n");
    Window w(dir);
    ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
    EXPECT_EQ(openBoxes().front()->text(), "File not found");
    EXPECT_TRUE(w.child<QPushButton>("BitBtn1")->icon().isNull());
}

// The pane shows the view's texts, each line break a line of its own.
QStringList expectedPaneLines(const SpotView& v)
{
    // "\r\n" has to be replaced first: were a lone '\r' handled before it, "a\r\nb" would become
    // "a\n\nb" and gain an empty line. An empty text still yields one empty line, because split()
    // returns one part for it. The test's "x\r\nsecond line\nthird\rfourth" pattern thus counts as
    // four lines.
    QStringList lines;
    for (std::string_view text : v.lines()) {
        QString t = qs(text);
        t.replace("\r\n", "\n");
        t.replace('\r', '\n');
        lines += t.split('\n');
    }
    return lines;
}

// One load pattern for a pane: cap is written to the settings as maxlines, and appends is the
// number of texts sent to each view under test.
struct MirrorCase {
    std::string name;
    int cap;
    int appends;
    int mirrorEvery;  // mirror after this many appends
    // Every n-th append, starting with the first, bypasses the line cap; 4 means the appends 0, 4,
    // 8 and so on, and 0 means none.
    int uncappedEvery;
    bool multiLine;
};

// Lets GoogleTest print the case's name in failure output instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const MirrorCase& c) { return os << c.name; }

class Mirror : public ::testing::TestWithParam<MirrorCase> {};

// The pane is updated step by step while the view drops old lines, so the two could drift apart.
// After a run of appends and mirrors the pane's text must equal what expectedPaneLines() builds
// from the view from scratch.
TEST_P(Mirror, PaneEqualsTheViewAfterManyAppends)
{
    const MirrorCase& c = GetParam();
    WorkDir dir("maxlines=" + std::to_string(c.cap) + "\n");
    Window w(dir);
    ViewModel& views = w.client().views();
    // The 20 m pane is off screen (drawn when read), the DX pane and, once
    // its pages are selected, the 40 m pane on screen (drawn at every mirror).
    const std::pair<ViewId, std::vector<const char*>> panes[] = {
        {ViewId::Memo20m, {}}, {ViewId::MemoDX, {}}, {ViewId::Memo40m, {"TabSheet19", "TabSheet24"}}};
    // The order of the entries matters. The first two run while the start-up page "DX" is still
    // selected, which keeps the 20 m pane hidden and the DX pane visible; selecting the HF pages
    // for the third hides the DX pane, so with the 40 m entry earlier the visibility check would
    // fail.
    for (const auto& [id, pages] : panes) {
        SCOPED_TRACE(std::string(viewSpec(id).name));
        for (const char* page : pages)
            w.select(page);
        ASSERT_EQ(w.child<SpotPane>(std::string(viewSpec(id).name).c_str())->isVisible(),
                  !pages.empty() || id == ViewId::MemoDX);
        for (int i = 0; i < c.appends; ++i) {
            // The running number makes each spot line distinct, so a dropped, repeated or swapped
            // line shows in the comparison. With multiLine, the texts at 1, 6, 11 and so on get
            // line breaks and those at 2, 9, 16 and so on are replaced; at 16 both conditions hold
            // and the later assignment wins.
            std::string text = "DX de SP" + std::to_string(i) + ":  14025.0  DL1ABC  cw";
            if (c.multiLine && i % 5 == 1)
                text += "\r\nsecond line\nthird\rfourth";
            if (c.multiLine && i % 7 == 2)
                text = "";
            if (c.uncappedEvery && i % c.uncappedEvery == 0)
                views.appendUncapped(id, text);
            else
                views.append(id, text);
            // Counts from one, so with mirrorEvery 37 the mirrors come after appends 37, 74 up to
            // 999. Of 1000 appends one is then left over, which the mirror after the loop picks
            // up.
            if ((i + 1) % c.mirrorEvery == 0)
                w.form.mirror();
        }
        w.form.mirror();
        // Read through the window's accessor, which brings a pane off screen
        // up to date first.
        SpotPane* pane = w.form.pane(id);
        const QStringList expected = expectedPaneLines(views.view(id));
        EXPECT_EQ(pane->toPlainText().split('\n'), expected);
        // An empty pane counts 0 lines, yet splitting its empty text gives one element; the max()
        // brings the two ways of counting together.
        EXPECT_EQ(std::max<qsizetype>(static_cast<qsizetype>(pane->lineCount()), 1), expected.size());
    }
}

// The cases vary how the cap relates to the batch. With cap 10 and a mirror every 100 appends, the
// view has already dropped most of a batch before the pane sees any of it; OneBigBatch does the
// same at ten times the larger cap of 500, with line breaks added. Names become part of the test
// names, so they must be unique and consist of letters and digits.
const MirrorCase kMirrorCases[] = {
    {"EveryAppend", 20, 300, 1, 0, false},
    {"Batches", 50, 1000, 37, 0, false},
    {"MoreThanTheCapBetweenMirrors", 10, 500, 100, 0, false},
    {"CapZero", 0, 200, 3, 0, false},
    {"LineBreaksInTexts", 30, 400, 7, 0, true},
    {"UncappedStatusLines", 15, 400, 11, 4, true},
    {"OneBigBatch", 500, 5000, 5000, 0, true},
};

INSTANTIATE_TEST_SUITE_P(FormMain, Mirror, ::testing::ValuesIn(kMirrorCases),
                         [](const auto& info) { return info.param.name; });

// A reader at the bottom is kept at the bottom when lines arrive; one who has scrolled up keeps
// the position. The 300 lines written here stay below maxlines=400, so the cap does not come into
// play and shift the text under the reader.
TEST(FormMainMirror, FollowsNewLinesOnlyForAReaderAtTheBottom)
{
    WorkDir dir("maxlines=400\n");
    Window w(dir);
    SpotPane* pane = w.form.pane(ViewId::MemoDX);
    QScrollBar* bar = pane->verticalScrollBar();
    ViewModel& views = w.client().views();
    for (int i = 0; i < 200; ++i)
        views.append(ViewId::MemoDX, "line " + std::to_string(i));
    w.form.mirror();
    // Without a scroll range, value and maximum would both be 0 and the checks for "at the bottom"
    // would pass without showing anything.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    for (int i = 0; i < 50; ++i)
        views.append(ViewId::MemoDX, "more " + std::to_string(i));
    w.form.mirror();
    EXPECT_EQ(bar->value(), bar->maximum());

    // Stands for a reader who scrolled up. The last check makes sure that 10 is still short of the
    // bottom after the new lines.
    bar->setValue(10);
    for (int i = 0; i < 50; ++i)
        views.append(ViewId::MemoDX, "later " + std::to_string(i));
    w.form.mirror();
    EXPECT_EQ(bar->value(), 10);
    EXPECT_LT(bar->value(), bar->maximum());
}

// Marking a tab as unread and drawing its pane are separate steps: the mirror sets the markers at
// once, but an off-screen pane gets its lines only when its page is shown, be it by its own tab or
// by that of its group.
TEST(FormMainMirror, PanesOffScreenAreDrawnWhenTheirPageComesOnScreen)
{
    WorkDir dir("maxlines=100\n");
    Window w(dir);
    ViewModel& views = w.client().views();
    // Found as a child, so nothing brings it up to date but the window.
    auto* pane20 = w.child<SpotPane>("Memo20m");
    // Appends and then mirrors once. The numbering starts again at DL0 on each call, so after
    // write(5) the last line, at index 4, ends in DL4.
    auto write = [&](int count) {
        for (int i = 0; i < count; ++i)
            views.append(ViewId::Memo20m, "DX de K1ABC:  14025.0  DL" + std::to_string(i));
        w.form.mirror();
    };
    write(5);
    EXPECT_EQ(pane20->lineCount(), 0u) << "off screen: not drawn";
    EXPECT_EQ(w.tabText("TabSheet26"), "*20") << "but marked as unread";
    EXPECT_EQ(w.tabText("TabSheet19"), "*HF");

    // The HF group shows its 2200 page: the 20 m pane is still off screen.
    w.select("TabSheet19");
    EXPECT_EQ(pane20->lineCount(), 0u);
    w.select("TabSheet26");
    EXPECT_EQ(pane20->lineCount(), 5u);
    EXPECT_EQ(pane20->lineText(4), "DX de K1ABC:  14025.0  DL4");
    EXPECT_EQ(w.tabText("TabSheet26"), "20");

    // Back on the DX page, lines arrive for the 20 m view; selecting the HF
    // group page brings its selected 20 m page on screen with them.
    w.select("TabSheet17");
    // The three new lines wait in the view while the pane keeps its 5; showing the group page then
    // brings it to 5 + 3 = 8.
    write(3);
    EXPECT_EQ(pane20->lineCount(), 5u);
    EXPECT_EQ(w.tabText("TabSheet26"), "*20");
    w.select("TabSheet19");
    EXPECT_EQ(pane20->lineCount(), 8u);
    EXPECT_EQ(pane20->toPlainText().split('\n'), expectedPaneLines(views.view(ViewId::Memo20m)));
    EXPECT_EQ(w.tabText("TabSheet26"), "*20") << "selecting the group page leaves the page's marker";
}

// Separator characters inside a text must not split it in the pane. Each append here is one line
// of the view, and with maxlines=3 the view settles at four lines, one more than the setting; if a
// text were split in the pane, its count would no longer match.
TEST(FormMainMirror, ParagraphSeparatorsDoNotBreakTheLineCount)
{
    WorkDir dir("maxlines=3\n");
    Window w(dir);
    ViewModel& views = w.client().views();
    for (int i = 0; i < 20; ++i) {
        // The literal is broken before "c" because a hex escape takes in all hex digits that
        // follow it, and "c" is one.
        views.append(ViewId::MemoALL, "a\u2029b\xef\xb7\x90"
                                      "c " +
                                          std::to_string(i));
        w.form.mirror();
    }
    SpotPane* pane = w.form.pane(ViewId::MemoALL);
    EXPECT_EQ(pane->lineCount(), 4u);
    EXPECT_TRUE(pane->toPlainText().endsWith("c 19"));
}

// One path through the tabs: a line is written to one view, pages are selected, and then the
// captions of pages or groups are checked.
struct SelectCase {
    std::string name;
    ViewId written;
    std::vector<std::string> selected;  // pages selected through the tab widgets, in order
    std::vector<std::pair<std::string, QString>> captions;
    // Whether the command line is expected to be both visible and enabled at the end.
    bool commandLine;
};

std::ostream& operator<<(std::ostream& os, const SelectCase& c) { return os << c.name; }

class SelectPage : public ::testing::TestWithParam<SelectCase> {};

// Selecting pages through the tab widgets must have the model's effect on the unread markers and
// the command line. The markers are asserted before the selection, since a caption that was never
// marked would otherwise look as if it had been cleared.
TEST_P(SelectPage, ThroughTheTabWidgetRunsTheSelectionRules)
{
    const SelectCase& c = GetParam();
    WorkDir dir;
    Window w(dir);
    w.client().views().append(c.written, "DX de X");
    w.form.mirror();
    const ViewSpec& spec = viewSpec(c.written);
    ASSERT_EQ(w.tabText(pageOf(c.written)), qs(spec.marker));
    if (spec.marksGroup) {
        ASSERT_EQ(w.tabText(pageOf(spec.group)), qs(groupSpec(spec.group).marker));
    }

    for (const auto& page : c.selected)
        w.select(page);

    for (const auto& [page, caption] : c.captions) {
        EXPECT_EQ(w.tabText(page), caption) << page;
    }
    EXPECT_EQ(w.child<QLineEdit>("EditSend")->isVisible(), c.commandLine);
    EXPECT_EQ(w.child<QLineEdit>("EditSend")->isEnabled(), c.commandLine);
}

// The rules differ by group. Selecting the Awards group leaves "*Awards" until one of its marked
// pages is opened, while selecting the HF group clears "*HF" at once and leaves "*160" on the
// page. RbnAllShowsTheCommandLine goes through TabSheet46 because TabSheet45 is already selected
// at start-up, and a tab widget signals only a change of the current page.
const SelectCase kSelectCases[] = {
    {"AwardPageClearsPageAndGroup",
     ViewId::MemoWFF,
     {"TabSheet18", "TabSheet4"},
     {{"TabSheet4", "WFF"}, {"TabSheet18", "Awards"}},
     false},
    {"AwardsGroupKeepsItsMarker",
     ViewId::MemoWFF,
     {"TabSheet18"},
     {{"TabSheet4", "*WFF"}, {"TabSheet18", "*Awards"}},
     false},
    {"HfGroupClearsOnlyTheGroup",
     ViewId::Memo160m,
     {"TabSheet19"},
     {{"TabSheet21", "*160"}, {"TabSheet19", "HF"}},
     false},
    {"WcyPageLeavesTheWwvGroup",
     ViewId::MemoWCY,
     {"TabSheet31", "TabSheet41"},
     {{"TabSheet41", "WCY"}, {"TabSheet31", "WWV"}},
     false},
    {"TopLevelPage", ViewId::MemoAlerts, {"TabSheet42"}, {{"TabSheet42", "Alerts"}}, false},
    {"RbnAllShowsTheCommandLine",
     ViewId::MemoRBNAll,
     {"TabSheet44", "TabSheet46", "TabSheet45"},
     {{"TabSheet45", "ALL"}, {"TabSheet44", "RBN"}},
     true},
    {"BackToDx", ViewId::MemoInfo, {"TabSheet57", "TabSheet17"}, {{"TabSheet57", "Infos"}}, true},
};

INSTANTIATE_TEST_SUITE_P(FormMain, SelectPage, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return info.param.name; });

// The selected page decides where a typed command goes: the RBN page turns it away from the
// cluster, and returning to "DX" turns it back.
TEST(FormMainSelect, CommandLineTargetFollowsThePages)
{
    WorkDir dir;
    Window w(dir);
    w.select("TabSheet44");
    EXPECT_FALSE(w.client().views().commandToCluster());
    w.select("TabSheet17");
    EXPECT_TRUE(w.client().views().commandToCluster());
}

// Focus moving into a page control or pane runs its enter rule.
TEST(FormMainFocus, EnteringThePageControlsRunsTheirRules)
{
    WorkDir dir;
    Window w(dir);
    // Qt gives keyboard focus only to widgets of the active window, so the hasFocus() waits below
    // could not succeed before the activation has gone through.
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.form; }));

    // The RBN page control entered with its "160" page selected.
    w.select("TabSheet44");
    w.select("TabSheet46");
    w.client().views().append(ViewId::Memo160RBN, "x");
    w.form.mirror();
    ASSERT_EQ(w.tabText("TabSheet46"), "*160");
    // The page was already selected when its line arrived, so it is the focus entering the page
    // control that clears "*160". The same entry leaves the line "FALSE" in the RBN "ALL" view,
    // which serves below as evidence of how often the rule ran.
    w.form.pane(ViewId::Memo160RBN)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pane(ViewId::Memo160RBN)->hasFocus(); }));
    w.form.mirror();
    EXPECT_EQ(w.tabText("TabSheet46"), "160");
    EXPECT_EQ(w.client().views().view(ViewId::MemoRBNAll).lines().back(), "FALSE");
    EXPECT_EQ(w.tabText("TabSheet44"), "*RBN");
    EXPECT_FALSE(w.child<QLineEdit>("EditSend")->isVisible());

    // Moving within the same page control enters nothing again.
    const std::size_t falses = w.client().views().view(ViewId::MemoRBNAll).size();
    w.control(PageControl::Rbn)->tabBar()->setFocus();
    QTest::qWait(10);
    w.form.mirror();
    EXPECT_EQ(w.client().views().view(ViewId::MemoRBNAll).size(), falses);

    // The Proto pane: the page control's rule, then the pane's.
    w.select("TabSheet18");
    w.select("TabSheet12");
    // Both pages belong to the Awards group. Entering the pane must clear the selected page and
    // its group, but leave the marker on IOTA.
    w.client().views().append(ViewId::MemoProto, "p");
    w.client().views().append(ViewId::MemoIOTA, "i");
    w.form.mirror();
    ASSERT_EQ(w.tabText("TabSheet12"), "*Proto");
    // From outside the page control (the page switch may have moved the focus into it).
    w.child<QComboBox>("Hosts")->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.child<QComboBox>("Hosts")->hasFocus(); }));
    w.form.pane(ViewId::MemoProto)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pane(ViewId::MemoProto)->hasFocus(); }));
    w.form.mirror();
    EXPECT_EQ(w.tabText("TabSheet12"), "Proto");
    EXPECT_EQ(w.tabText("TabSheet18"), "Awards");
    EXPECT_EQ(w.tabText("TabSheet3"), "*IOTA");  // not the selected page
}

// A child of the window, deleted with its children: by then the window's own
// part is gone, and nothing may call into it any more.
class FocusProbe : public QObject {
public:
    // Making the window the parent ties the probe's life to it. The flag is held by reference and
    // written in the destructor, so it must outlive the window.
    FocusProbe(QWidget* window, bool& focusHandlerConnected)
        : QObject(window), window_(window), connected_(focusHandlerConnected)
    {
    }
    // Runs while the window's base class deletes its children, when the members of the derived
    // class are already destroyed. disconnect() returns true only if it found a connection to
    // remove, so true means that the window would still have received focus changes at this point.
    ~FocusProbe() override { connected_ = QObject::disconnect(qApp, &QApplication::focusChanged, window_, nullptr); }

private:
    QWidget* window_;
    bool& connected_;
};

// Closing with the focus inside makes Qt move the focus during destruction, which emits
// focusChanged while the window is partly gone. The window is held by a unique_ptr so that the
// test can destroy it at a chosen point and look at the results afterwards.
TEST(FormMainFocus, WindowDestroyedWithTheFocusInsideItNoLongerHandlesFocus)
{
    WorkDir dir;
    auto w = std::make_unique<Window>(dir);
    w->form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w->form; }));
    w->form.pane(ViewId::MemoProto)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->form.pane(ViewId::MemoProto)->hasFocus(); }));

    bool connected = false;
    new FocusProbe(&w->form, connected);
    int focusChanges = 0;
    // Serves as the context of the connection below, which ends with it. Being declared after
    // focusChanges it is destroyed first, so the lambda cannot write to a counter that no longer
    // exists.
    QObject counter;
    QObject::connect(qApp, &QApplication::focusChanged, &counter, [&] { ++focusChanges; });
    w.reset();
    EXPECT_GT(focusChanges, 0) << "the focus left the window while it went";
    EXPECT_FALSE(connected);
}

// The line arrives after its page is selected, so the marker "*15" stands until the focus enters
// the pane; that must clear both the page and the HF group.
TEST(FormMainFocus, PageFifteenEnteredAsSelected)
{
    WorkDir dir;
    Window w(dir);
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.form; }));
    w.select("TabSheet19");
    w.select("TabSheet28");
    w.client().views().append(ViewId::Memo15m, "x");
    w.form.mirror();
    ASSERT_EQ(w.tabText("TabSheet28"), "*15");
    w.form.pane(ViewId::Memo15m)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pane(ViewId::Memo15m)->hasFocus(); }));
    w.form.mirror();
    EXPECT_EQ(w.tabText("TabSheet28"), "15");
    EXPECT_EQ(w.tabText("TabSheet19"), "HF");
}

// Follows one message through its life: repeats before the box opens are counted, repeats while it
// is open change its text in place, a different message gets a box of its own, and after closing
// the count starts again.
TEST(FormMainErrors, IdenticalMessagesFoldIntoOneBoxWithACount)
{
    WorkDir dir;
    Window w(dir);
    ErrorReport& errors = w.client().ports().errors;
    errors.report("File not found");
    errors.report("File not found");
    // No events have been processed since the first report, so a box here would mean that report()
    // had opened it directly.
    EXPECT_TRUE(openBoxes().empty());  // never shown inside the handler
    errors.report("File not found");
    ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
    ASSERT_EQ(openBoxes().size(), 1u);
    QMessageBox* box = openBoxes().front();
    EXPECT_EQ(box->text(), "File not found (3 times)");
    EXPECT_FALSE(box->isModal());

    errors.report("File not found");
    EXPECT_EQ(box->text(), "File not found (4 times)");
    errors.report("\"x\" is an invalid integer");
    ASSERT_TRUE(QTest::qWaitFor([] { return openBoxes().size() == 2; }));

    box->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return openBoxes().size() == 1; }));
    errors.report("File not found");
    ASSERT_TRUE(QTest::qWaitFor([] { return openBoxes().size() == 2; }));
    QStringList texts;
    for (QMessageBox* b : openBoxes())
        texts << b->text();
    // The list is searched for the exact text, so a box that carried on with "(5 times)" would not
    // match.
    EXPECT_TRUE(texts.contains("File not found"));
}

// A message may quote file contents, and Qt's default text format would render tags it recognises
// instead of showing them.
TEST(FormMainErrors, MessageTextIsNeverMarkup)
{
    WorkDir dir;
    Window w(dir);
    w.client().ports().errors.report("\"<b>12</b>\" is an invalid integer");
    ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
    EXPECT_EQ(openBoxes().front()->textFormat(), Qt::PlainText);
}

// Messages may quote a line of a file in the Windows code page, or text that
// is UTF-8 already; the box shows the characters either way.
TEST(FormMainErrors, MessageBytesShowAsCharacters)
{
    struct Case {
        std::string name;
        std::string message;
        QString shown;
    };
    // The literals are split after \xE9 and \xA9 because the digit 2 would otherwise be read as
    // part of the hex escape. In the second case the single byte E9 has to come out as the UTF-8
    // pair C3 A9 and the byte 80 as E2 82 AC; in the third the pair C3 A9 must stay one character
    // and not be converted again.
    const Case cases[] = {
        {"Ascii", "File not found", QStringLiteral("File not found")},
        {"Windows1252",
         "\"1\xE9"
         "2\x80\" is an invalid integer",
         QString::fromUtf8("\"1\xC3\xA9"
                           "2\xE2\x82\xAC\" is an invalid integer")},
        {"Utf8",
         "\"1\xC3\xA9"
         "2\" is an invalid integer",
         QString::fromUtf8("\"1\xC3\xA9"
                           "2\" is an invalid integer")},
    };
    WorkDir dir;
    Window w(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.client().ports().errors.report(c.message);
        ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
        EXPECT_EQ(openBoxes().front()->text(), c.shown);
        // The boxes are closed and seen to be gone before the next case, as front() could
        // otherwise return the box of an earlier message. The same holds for the second window
        // started below.
        for (QMessageBox* box : openBoxes())
            box->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return openBoxes().empty(); }));
    }

    // A settings line read from the file reaches the box the same way.
    WorkDir bad("maxlines=1\xE9"
                "2\n");
    Window started(bad);
    ASSERT_TRUE(QTest::qWaitFor([] { return !openBoxes().empty(); }));
    EXPECT_EQ(openBoxes().front()->text(), QString::fromUtf8("korvane.cfg line 1: \"1\xC3\xA9"
                                                             "2\" is an invalid integer"));
}

// Delivers the key straight to the widget and returns after it is handled, so neither focus nor an
// active window is needed.
void pressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Replaces whatever the field held and then presses Return, which sends the line.
void type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    pressKey(edit, Qt::Key_Return);
}

// The whole road: the menu connects to a local server, a typed show command
// goes out and comes back through the local echo, a spot line reaches the DX
// view on screen.
TEST(FormMainCluster, ConnectTypeAndReceive)
{
    // Listens on a local port that is known only once the server exists, so it must come before
    // the settings that name the port. The qWaitFor calls run the event loop that the client's
    // socket depends on.
    test::TestServer server;
    WorkDir dir("maxlines=500\nDXC=127.0.0.1:" + std::to_string(server.port()) + "\n");
    Window w(dir);
    w.action("MenuItem6")->trigger();
    ASSERT_TRUE(server.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pane(ViewId::MemoDX)->toPlainText().endsWith("Connected!"); }));
    EXPECT_FALSE(w.action("MenuItem6")->isEnabled());
    EXPECT_TRUE(w.action("MenuItem7")->isEnabled());

    auto* editSend = w.child<QLineEdit>("EditSend");
    type(editSend, "sh/dx");
    EXPECT_TRUE(editSend->text().isEmpty());
    // Compared as a whole, so this also shows that nothing else was sent to the server before the
    // command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received == "sh/dx\r\n"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.client().clusterReceiver().infoCapture(); }));

    const std::string spot = "DX de W3LPL:     14037.4  TZ4AM        Heard in PA                    1832Z";
    server.write(spot + "\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.form.pane(ViewId::MemoDX)->toPlainText().contains(qs(spot)); }));

    w.action("MenuItem7")->trigger();
    w.form.mirror();
    EXPECT_TRUE(w.form.pane(ViewId::MemoDX)->toPlainText().endsWith("Disconnected from server"));
    EXPECT_TRUE(w.action("MenuItem6")->isEnabled());
}

// Once the server has taken over echoing, a typed line must still be sent but must not appear in
// any view or in the command history.
TEST(FormMainCluster, PasswordTypedWhileTheServerEchoesIsNeitherShownNorKept)
{
    test::TestServer server;
    WorkDir dir("maxlines=500\nDXC=127.0.0.1:" + std::to_string(server.port()) + "\n");
    Window w(dir);
    w.action("MenuItem6")->trigger();
    ASSERT_TRUE(server.waitForPeer());
    auto* editSend = w.child<QLineEdit>("EditSend");
    type(editSend, "n0call");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.find("n0call\r\n") != std::string::npos; }));

    // IAC WILL ECHO, then the prompt: the server echoes from now on.
    server.write("\xFF\xFB\x01password: ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editSend->echoMode() == QLineEdit::Password; }));
    type(editSend, "hunter2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.find("hunter2\r\n") != std::string::npos; }));
    // That something does not appear cannot be waited for, so a fixed pause lets a late echo reach
    // the views before they are searched.
    QTest::qWait(50);
    w.form.mirror();
    for (const ViewSpec& v : viewCatalogue()) {
        EXPECT_FALSE(w.form.pane(v.id)->toPlainText().contains(QStringLiteral("hunter2"))) << v.name;
    }
    // The most recent command kept is the call typed before the prompt; had the password been
    // stored, Up would bring it back first.
    pressKey(editSend, Qt::Key_Up);
    EXPECT_EQ(editSend->text(), "n0call");

    // IAC WONT ECHO: typing shows again.
    server.write("\xFF\xFC\x01Hello\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return editSend->echoMode() == QLineEdit::Normal; }));
}

// The history works like a list with the unsent draft at its end: Up steps back from "draft" to
// "second" and "first" and stops there, and Down returns the same way until the draft is restored.
// A third Up must not move the position further, or the first Down would not give "second".
TEST(FormMainCommandLine, UpAndDownRecallEarlierCommands)
{
    WorkDir dir;
    Window w(dir);
    auto* edit = w.child<QLineEdit>("EditSend");
    type(edit, "first");
    type(edit, "second");
    edit->setText("draft");
    pressKey(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "second");
    pressKey(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "first");
    pressKey(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), "first");
    pressKey(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "second");
    pressKey(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), "draft");
}

TEST(FormMainTestPage, OkFeedsTheLineAsReceivedAndClearsIt)
{
    WorkDir dir;
    Window w(dir);
    const std::string spot = "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z";
    auto* edit1 = w.child<QLineEdit>("Edit1");
    edit1->setText(qs(spot));
    // The TEST page is hidden, but click() works on a button that is not on screen.
    w.child<QPushButton>("Button1")->click();
    EXPECT_TRUE(edit1->text().isEmpty());
    w.form.mirror();
    EXPECT_TRUE(w.form.pane(ViewId::MemoDX)->toPlainText().contains(qs(spot)));
}

TEST(FormMainServerBar, TogglesAndServerChoiceReachTheCore)
{
    WorkDir dir;
    Window w(dir);
    w.child<QPushButton>("ToggleBox1")->click();
    EXPECT_TRUE(w.client().muteAll());
    w.child<QPushButton>("ToggleBox2")->click();
    EXPECT_TRUE(w.client().muteRbn());
    w.child<QPushButton>("ToggleBox1")->click();
    EXPECT_FALSE(w.client().muteAll());
    // Index 1 exists because the default settings list two servers.
    w.child<QComboBox>("Hosts")->setCurrentIndex(1);
    EXPECT_EQ(w.client().serverBar().hostIndex, 1);

    // A WCY bulletin shows the panel with its figures.
    ServerBar& ctx = w.client().serverBar();
    ctx.wcyLine1 = "wcy 18z:  k=2  a=8";
    ctx.wcyLine2 = "sfi=68   au=no";
    ctx.wcyShown = true;
    w.form.mirror();
    EXPECT_TRUE(w.child<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(w.child<QLabel>("Label1")->text(), "wcy 18z:  k=2  a=8");
    EXPECT_EQ(w.child<QLabel>("Label2")->textFormat(), Qt::PlainText);
}

// The server bar keeps still: the WCY figures appearing move no button.
TEST(FormMainServerBar, FiguresAppearingMoveNoButton)
{
    WorkDir dir;
    Window w(dir);
    auto* muteAll = w.child<QPushButton>("ToggleBox1");
    // Measured relative to the form, so that a shift of any container between the two would show
    // as well.
    const int before = muteAll->mapTo(&w.form, QPoint(0, 0)).x();
    ServerBar& bar = w.client().serverBar();
    bar.wcyLine1 = "wcy 18z:  k=2  a=8";
    bar.wcyLine2 = "sfi=68   au=no";
    bar.wcyShown = true;
    w.form.mirror();
    // Qt applies layout changes through posted events; without this pause the button might be
    // measured before the panel's appearance has had its effect.
    QTest::qWait(10);
    EXPECT_TRUE(w.child<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(muteAll->mapTo(&w.form, QPoint(0, 0)).x(), before);
}

// A button picture drawn on a plain background (its bottom-left colour)
// shows that background transparent, so its corners take the window's
// colour in a dark theme; the lamp in the middle stays.
TEST(FormMainServerBar, PictureCornersAreTransparent)
{
    WorkDir dir;
    // RGB32 has no alpha channel, so any transparency found in the icon was added by the window.
    // The green square covers 8 to 4 pixels from each edge, leaving the bottom-left pixel (0, 15)
    // as background and (8, 8) inside the lamp.
    QImage lamp(16, 16, QImage::Format_RGB32);
    lamp.fill(QColor(0xf0, 0xf0, 0xf0));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            lamp.setPixelColor(x, y, Qt::green);
    // Has to be saved before the Window is built, because the button pictures are loaded during
    // start-up.
    ASSERT_TRUE(lamp.save(QDir(dir.path()).filePath(QStringLiteral("images/green.bmp")), "BMP"));
    Window w(dir);
    const QImage shown = w.child<QPushButton>("BitBtn1")->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(shown.pixelColor(0, 15).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::green));
}

// The command line says where Enter sends: the cluster on the DX page, the
// RBN on its "ALL" page.
TEST(FormMainCommandLine, PlaceholderNamesTheTarget)
{
    WorkDir dir;
    Window w(dir);
    auto* edit = w.child<QLineEdit>("EditSend");
    EXPECT_TRUE(edit->placeholderText().startsWith("cluster command"));
    w.select("TabSheet44");
    w.select("TabSheet45");
    EXPECT_TRUE(edit->placeholderText().startsWith("RBN command"));
    w.select("TabSheet17");
    EXPECT_TRUE(edit->placeholderText().startsWith("cluster command"));
}

// Sounds are found where the settings and pictures are, not in the
// process's current directory.
TEST(FormMainStartUp, SoundsCountFromTheWorkingDirectory)
{
    WorkDir dir;
    Window w(dir);
    auto* sound = &w.app.sound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->baseDirectory(), dir.path());
}

// The settings name pages by caption: IOTA and Proto are pages inside the Awards group, while WWV
// is a whole group with its tab in the main control. WFF is not mentioned and must stay visible.
TEST(FormMainStartUp, HiddenPagesFromTheSettings)
{
    WorkDir dir("maxlines=500\nIOTA=off\nProto=off\nWWV=off\n");
    Window w(dir);
    EXPECT_FALSE(w.tabVisible(pageByName("TabSheet3")));
    EXPECT_FALSE(w.tabVisible(pageByName("TabSheet12")));
    EXPECT_FALSE(w.tabVisible(pageByName("TabSheet31")));
    EXPECT_TRUE(w.tabVisible(pageByName("TabSheet4")));
    // The toolkit moved the selection off the hidden first page; the model follows.
    QWidget* current = w.control(PageControl::Awards)->currentWidget();
    EXPECT_EQ(w.client().views().selectedPage(PageControl::Awards), pageByName(current->objectName().toStdString()));
}

}  // namespace
}  // namespace korvane
