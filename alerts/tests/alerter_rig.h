#pragma once

#include <deque>
#include <string>
#include <vector>

#include "alerts/alerter.h"
#include "config/alertcfg.h"
#include "replay/fakes.h"
#include "window/views.h"

// An alerter of its own on a recording player, for the alert and sound tests.
namespace korvane::test {

struct AlerterRig {
    explicit AlerterRig(int cap = 1000) { views.setCap(cap); }

    std::vector<std::string> linesOf(ViewId id) const
    {
        const auto& l = views.view(id).lines();
        return {l.begin(), l.end()};
    }

    RecordingSoundPlayer sound;
    ViewModel views;
    AlertConfig config;
    Alerter alerter{sound, views, config};
};

}  // namespace korvane::test
