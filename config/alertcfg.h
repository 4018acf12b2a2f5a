#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// kralert.cfg in memory: the switches named after their keys, all off unless
// a line turns them on, and four lists in file order.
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
    // Alerts for spots the user's logs mark NEW, NEW BAND and NEW MODE.
    bool needed = false;
    bool neededband = false;
    bool neededmode = false;

    std::vector<std::string> watchedCalls;
    // Watched entities, "PREFIX,BAND,MODE" with the entity's primary prefix
    // as the country file writes it ("VP8", "3Y/b").
    std::vector<std::string> watchedEntities;
    std::vector<std::string> sotaRules;
    std::vector<std::string> gmaRules;
};

inline constexpr const char* kAlertFile = "kralert.cfg";

// A watched call ("CALL,BAND,MODE" or "CALL,BAND") counts with its first 40
// characters, its mode with the first 10.
inline constexpr std::size_t kWatchWidth = 40;
inline constexpr std::size_t kWatchModeWidth = 10;

// The fields of a watched call as the alert check compares them, blanks and
// letter case kept.
struct WatchFields {
    std::string_view call;
    std::string_view band;
    std::optional<std::string_view> mode;  // none: "CALL,BAND"
};

// The fields of a watched call; none when it has no comma.
std::optional<WatchFields> splitWatch(std::string_view entry);

// What kralert.cfg holds, read from all switches off and empty lists, the
// Proto log lines of reading it (the list entries, then one listing line per
// watched call) and the DX view's notices of watched calls that cannot match
// as written.
struct AlertConfigResult {
    AlertConfig config;
    std::vector<std::string> log;
    std::vector<std::string> notices;
};
AlertConfigResult readAlertConfig(std::string_view text);

}  // namespace korvane
