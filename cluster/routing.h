#pragma once

#include <vector>

#include "alerts/alerter.h"
#include "cluster/receive.h"
#include "config/alertcfg.h"
#include "config/pattern.h"
#include "refs/refs.h"
#include "spots/spotevent.h"
#include "window/views.h"

namespace korvane {

// The guards that keep one spot line from entering a guarded view twice.
struct RouteGuards {
    bool aurora = true;
    bool cota = true;
    bool sat = true;
    bool rda = true;
    bool iota = true;
    bool wff = true;
};

// Where a cluster spot line goes: the pattern rules' views and alerts, its
// band view and the watched-call check, and the DX cue after a chunk.
class ClusterRouter {
public:
    ClusterRouter(ViewModel& views, const std::vector<PatternRule>& rules, const AlertConfig& alerts, Alerter& alerter,
                  References& refs)
        : views_(views), rules_(rules), alerts_(alerts), alerter_(alerter), refs_(refs)
    {
    }

    // Pattern routing of one spot line: every rule in file order.
    void routePattern(const ClusterSpot& spot, RouteGuards& guards);

    // Band routing of one spot line: its band view and the watched-call check.
    void routeBand(const ClusterSpot& spot);

    // The spot cue after a chunk of spot lines, given its last line.
    void spotSound(const ClusterSpot& last);

    // Hands the spot on to the sink, once it has been routed; nothing
    // without a sink.
    void handOn(const ClusterSpot& spot);
    void setSpotSink(SpotSink* sink) { sink_ = sink; }

private:
    ViewModel& views_;
    const std::vector<PatternRule>& rules_;
    const AlertConfig& alerts_;
    Alerter& alerter_;
    References& refs_;
    SpotSink* sink_ = nullptr;
};

}  // namespace korvane
