#pragma once

#include "cluster/receive.h"

namespace korvane {

struct Context;

// The guards that keep one spot line from entering a guarded view twice.
struct RouteGuards {
    bool aurora = true;
    bool cota = true;
    bool sat = true;
    bool rda = true;
    bool iota = true;
    bool wff = true;
};

// Pattern routing of one spot line: every rule in file order.
void routePattern(Context& ctx, const ClusterSpot& spot, RouteGuards& guards);

// Band routing of one spot line: its band view and the watched-call check.
void routeBand(Context& ctx, const ClusterSpot& spot);

// The spot cue after a chunk of spot lines, given its last line.
void spotSound(Context& ctx, const ClusterSpot& last);

}  // namespace korvane
