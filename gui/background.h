#pragma once

#include <QThreadPool>

#include "base/ports.h"

class QObject;

namespace korvane {

// Runs the core's background work on a thread of its own and hands what the
// work returns to the event loop of context's thread. Going away, it waits
// for the work under way; what that work returns is then never run.
class ThreadBackground : public Background {
public:
    explicit ThreadBackground(QObject* context);
    ~ThreadBackground() override;
    ThreadBackground(const ThreadBackground&) = delete;
    ThreadBackground& operator=(const ThreadBackground&) = delete;

    void run(std::function<std::function<void()>()> work) override;

private:
    QObject* context_;
    QThreadPool pool_;
};

}  // namespace korvane
