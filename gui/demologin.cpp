#include "gui/demologin.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <utility>

#include "gui/commandline.h"
#include "gui/mainwindow.h"
#include "root/client.h"
#include "window/views.h"

namespace korvane {

DemoLogin::DemoLogin(MainWindow& window, QString call) : QObject(&window), window_(window), call_(std::move(call))
{
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &DemoLogin::poll);
}

void DemoLogin::start()
{
    for (const char* name : {"MenuItem6", "MenuItem4"})
        if (auto* action = window_.findChild<QAction*>(QLatin1String(name)); action && action->isEnabled())
            action->trigger();
    timer_.start();
}

void DemoLogin::poll()
{
    if (!clusterDone_ && promptShown(ViewId::MemoDX)) {
        clusterDone_ = true;
        answer(false);
    }
    if (!rbnDone_ && promptShown(ViewId::MemoRBNAll)) {
        rbnDone_ = true;
        answer(true);
    }
    if ((clusterDone_ && rbnDone_) || ++polls_ >= kGiveUpPolls)
        timer_.stop();
}

bool DemoLogin::promptShown(ViewId id) const
{
    const auto& lines = window_.client().views().view(id).lines();
    if (lines.empty())
        return false;
    const std::string_view back = lines.back();
    const QString last = QString::fromUtf8(back.data(), static_cast<qsizetype>(back.size())).trimmed().toLower();
    return last.endsWith(QLatin1String("login:")) || last.endsWith(QLatin1String("call:"));
}

void DemoLogin::select(PageControl control, PageIndex page)
{
    if (QTabWidget* tabs = window_.pageControl(control))
        tabs->setCurrentWidget(window_.page(page));
}

// The command line sends to the cluster on the DX page and to the RBN on the
// RBN > ALL page.
void DemoLogin::answer(bool rbn)
{
    if (rbn) {
        select(PageControl::Main, pageOf(Group::RBN));
        select(PageControl::Rbn, pageOf(ViewId::MemoRBNAll));
    } else {
        select(PageControl::Main, pageOf(ViewId::MemoDX));
    }
    // The command line comes on screen (and takes keys) at the window's next
    // mirror; a page without it, such as the spot board, had it hidden.
    window_.mirror();
    if (auto* line = window_.findChild<CommandLine*>()) {
        line->setText(call_);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(line, &enter);
    }
    select(PageControl::Main, pageOf(ViewId::MemoDX));
}

}  // namespace korvane
