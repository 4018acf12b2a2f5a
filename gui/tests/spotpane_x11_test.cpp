// The spot panes of the real window on a real X server with a window manager
// (scripts/run-under-x): there the laid-out lines and the font's line spacing
// differ, so the scroll ranges a pane gets off screen and on screen disagree,
// and the window's size is the window manager's to give. Skipped on every
// other platform.
#include "gui/spotpane.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui/mainwindow.h"
#include "gui/tests/windowfixture.h"
#include "window/catalogue.h"
#include "window/views.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

using test::Window;
using test::WorkDir;

struct FollowOnX11 : ::testing::Test {
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform (scripts/run-under-x)";
        w = std::make_unique<Window>(dir);
        ASSERT_TRUE(w->started);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w->form));
        settle();
    }
    void TearDown() override { w.reset(); }

    // Lets the X server, the window manager and the layouts have their say.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(10);
            QCoreApplication::sendPostedEvents();
        }
        w->form.mirror();
    }
    // Spot lines through the hidden TEST page, as the cluster sends them.
    void spots(int from, int count)
    {
        auto* edit = w->child<QLineEdit>("Edit1");
        auto* ok = w->child<QPushButton>("Button1");
        for (int i = from; i < from + count; ++i) {
            edit->setText(QString::asprintf("DX de K1ABC:     14025.0  DL%dAB        CW            1200Z", i));
            ok->click();
        }
        settle();
    }
    // Selects a page as a click on its tab does.
    void select(const char* pageName)
    {
        const PageIndex p = pageByName(pageName);
        QTabWidget* c = w->form.pageControl(p < kViewCount ? parentControl(p) : PageControl::Main);
        c->setCurrentIndex(c->indexOf(w->form.page(p)));
        settle();
    }
    SpotPane* dx() { return w->child<SpotPane>("MemoDX"); }
    static bool atEnd(const SpotPane* p)
    {
        return p->lineCount() > 0 && p->lastVisibleLine() == static_cast<int>(p->lineCount()) - 1;
    }

    WorkDir dir{"maxlines=5000\n"};
    std::unique_ptr<Window> w;
};

// A view at its end that leaves the screen, or whose window changes its
// layout, is at its end afterwards and goes on following.
TEST_F(FollowOnX11, AViewAtItsEndStaysThereAndFollows)
{
    struct Case {
        const char* name;
        std::function<void(FollowOnX11&)> away;
    };
    const Case cases[] = {
        {"another page and back",
         [](FollowOnX11& f) {
             f.select("TabSheet42");
             f.spots(1000, 40);
             f.select("TabSheet17");
         }},
        {"a group page and back",
         [](FollowOnX11& f) {
             f.select("TabSheet19");
             f.select("TabSheet17");
         }},
        {"disconnect and reconnect (the server bar's panel shown and hidden)",
         [](FollowOnX11& f) {
             f.w->child<QWidget>("Panel1")->show();
             f.settle();
             f.spots(2000, 5);
             f.w->child<QWidget>("Panel1")->hide();
             f.settle();
         }},
        {"the window made shorter",
         [](FollowOnX11& f) {
             f.w->form.resize(f.w->form.width(), f.w->form.height() - 120);
             f.settle();
         }},
    };
    spots(0, 300);
    ASSERT_GT(dx()->verticalScrollBar()->maximum(), 0) << "more lines than the pane shows";
    ASSERT_TRUE(atEnd(dx()));
    int next = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.away(*this);
        EXPECT_TRUE(atEnd(dx())) << dx()->lastVisibleLine() << " of " << dx()->lineCount();
        spots(next, 10);
        next += 10;
        EXPECT_TRUE(atEnd(dx())) << dx()->lastVisibleLine() << " of " << dx()->lineCount();
    }
}

TEST_F(FollowOnX11, AViewScrolledUpKeepsItsPlace)
{
    spots(0, 300);
    QScrollBar* bar = dx()->verticalScrollBar();
    bar->setValue(bar->value() - 140);
    const QString top = dx()->lineText(dx()->firstVisibleLine());
    ASSERT_FALSE(atEnd(dx()));
    select("TabSheet42");
    spots(300, 40);
    select("TabSheet17");
    EXPECT_EQ(dx()->lineText(dx()->firstVisibleLine()), top);
    spots(340, 10);
    EXPECT_EQ(dx()->lineText(dx()->firstVisibleLine()), top);
    EXPECT_FALSE(atEnd(dx()));
}

// What the X server shows of a pane, lines moved on the screen and new ones
// drawn in frames, is what the pane draws afresh.
TEST_F(FollowOnX11, TheScreenShowsWhatThePaneDraws)
{
    auto shownAndDrawn = [&] {
        QTest::qWait(SpotPane::kFrameMaxMs + 100);  // the last frame is drawn and flushed
        QCoreApplication::sendPostedEvents();
        QWidget* viewport = dx()->viewport();
        const QPoint at = viewport->mapTo(&w->form, QPoint(0, 0));
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(w->form.winId(), at.x(), at.y(), viewport->width(), viewport->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return screen == drawn;
    };
    spots(0, 300);
    EXPECT_TRUE(shownAndDrawn()) << "after the first lines";
    for (int i = 0; i < 6; ++i)
        spots(1000 + 7 * i, 7);
    EXPECT_TRUE(shownAndDrawn()) << "after lines arriving in batches";
    dx()->verticalScrollBar()->setValue(dx()->verticalScrollBar()->value() - 30);
    spots(2000, 12);
    EXPECT_TRUE(shownAndDrawn()) << "scrolled up";
}

// Alerts come in while their page was never shown; a reader of the pane (a
// lookup, the replay) may have brought it up to date off screen meanwhile.
TEST_F(FollowOnX11, AlertsOpenedForTheFirstTimeAreAtTheirEnd)
{
    ViewModel& views = w->client().views();
    auto alert = [&](int i) {
        views.append(ViewId::MemoAlerts, "DX de K1ABC:     14025.0  DL" + std::to_string(i) +
                                             "AB        CW            1200Z  " + std::string(120, 'x'));
    };
    for (int i = 0; i < 150; ++i)
        alert(i);
    settle();
    auto* alerts = w->form.pane(ViewId::MemoAlerts);  // read off screen
    ASSERT_FALSE(alerts->isVisible());
    for (int i = 150; i < 300; ++i)
        alert(i);
    settle();
    select("TabSheet42");
    EXPECT_EQ(alerts->lineCount(), 300u);
    EXPECT_TRUE(atEnd(alerts)) << alerts->lastVisibleLine() << " of " << alerts->lineCount();
    views.append(ViewId::MemoAlerts, "one more");
    settle();
    EXPECT_TRUE(atEnd(alerts)) << alerts->lastVisibleLine() << " of " << alerts->lineCount();
}

}  // namespace
}  // namespace korvane
