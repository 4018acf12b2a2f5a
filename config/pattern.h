#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct Context;

// One rule line of krpattern.cfg, upper-cased at load.
struct PatternRule {
    std::string category;  // at most 40 characters, not trimmed
    std::string pattern;   // at most 40, not trimmed
    std::string sound;     // at most 40, not trimmed
    bool toAlerts = false; // field 4 trimmed is "Y"
};

inline constexpr const char* kPatternFile = "krpattern.cfg";

// Replaces the rule list with the rules of krpattern.cfg. Throws RunError
// when the file cannot be read (the list then stays empty).
void LoadPattern(Context& ctx);

// Cuts one rule line (already upper-cased) into its four fields.
PatternRule parsePatternRule(std::string_view line);

}  // namespace korvane
