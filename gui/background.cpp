#include "gui/background.h"

#include <QMetaObject>
#include <QObject>

namespace korvane {

ThreadBackground::ThreadBackground(QObject* context) : context_(context) { pool_.setMaxThreadCount(1); }

ThreadBackground::~ThreadBackground() { pool_.waitForDone(); }

void ThreadBackground::run(std::function<std::function<void()>()> work)
{
    pool_.start([context = context_, work = std::move(work)] {
        std::function<void()> done = work();
        // The context outlives this thread's work: its owner waits for it.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
    });
}

}  // namespace korvane
