/*
 * Gives constant answers, whatever the arguments.
 */
#include "cluster/bandplan.h"

namespace korvane {

// The literal has static storage, so the view stays valid.
std::string_view chkbandplan(std::int32_t) { return "xxx"; }
bool chkqrg(std::string_view, std::string_view) { return false; }

}  // namespace korvane
