#include "cluster/routing.h"

#include "app/context.h"

namespace korvane {

void routePattern(Context&, const ClusterSpot&, RouteGuards&) {}
void routeBand(Context&, const ClusterSpot&) {}
void spotSound(Context&, const ClusterSpot&) {}

}  // namespace korvane
