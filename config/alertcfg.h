#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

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

// What kralert.cfg holds, read from all switches off and empty lists, and the
// Proto log lines of reading it (the list entries, then one listing line per
// watched call).
struct AlertConfigResult {
    AlertConfig config;
    std::vector<std::string> log;
};
AlertConfigResult readAlertConfig(std::string_view text);

}  // namespace korvane
