#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "base/ports.h"

namespace korvane::test {

// Keeps the work it is given, to be run when the test says, on a thread of
// its own.
class HeldBackground : public Background {
public:
    void run(std::function<std::function<void()>()> work) override { works.push_back(std::move(work)); }
    // Runs the oldest work on another thread and what it returns here.
    void finishOne()
    {
        std::function<void()> done;
        std::thread worker([&] { done = works.front()(); });
        worker.join();
        works.erase(works.begin());
        done();
    }
    std::vector<std::function<std::function<void()>()>> works;
};

}  // namespace korvane::test
