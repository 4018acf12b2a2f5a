#pragma once

#include <string>
#include <vector>

namespace korvane {

struct Context;

// kralert.cfg in memory: sixteen switches named after their keys, all off
// unless a line turns them on, and three lists in file order.
struct AlertConfig {
    bool sotacall = false;
    bool gmacall = false;
    bool aurora = false;
    bool alert = false;
    bool wlota = false;
    bool sota = false;
    bool iota = false;
    bool cota = false;
    bool dx = false;
    bool ms = false;
    bool gma = false;
    bool wff = false;
    bool rbn = false;
    bool eme = false;
    bool sat = false;
    bool rda = false;

    std::vector<std::string> watchedCalls;
    std::vector<std::string> sotaRules;
    std::vector<std::string> gmaRules;
};

inline constexpr const char* kAlertFile = "kralert.cfg";

// Sets every switch off, empties the lists, then reads kralert.cfg. Throws
// RunError when the file cannot be read.
void LoadAlertCfg(Context& ctx);

}  // namespace korvane
