#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "window/views.h"

namespace korvane {

// One rule line of krpattern.cfg, upper-cased at load.
struct PatternRule {
    std::string category;   // at most 40 characters, not trimmed
    std::string pattern;    // at most 40, not trimmed
    std::string sound;      // at most 40, not trimmed
    bool toAlerts = false;  // field 4 trimmed is "Y"
};

inline constexpr const char* kPatternFile = "krpattern.cfg";

// The categories a rule may name; the cluster's pattern routing acts on these.
inline constexpr std::array<std::string_view, 13> kPatternCategories{
    "DIGITAL", "AURORA", "COTA", "EME", "SAT", "RDA", "IOTA", "MS", "SOTA", "GMA", "WFF", "WLOTA", "ALERTS"};

// The rules of krpattern.cfg in file order, the Proto log line of each, and
// the DX view's notices of rules that can never act.
struct PatternResult {
    std::vector<PatternRule> rules;
    std::vector<std::string> log;
    std::vector<std::string> notices;
};
PatternResult readPatterns(std::string_view text);

// Cuts one rule line (already upper-cased) into its four fields.
PatternRule parsePatternRule(std::string_view line);

// A spot comment made ready for matching once per spot line, so that every
// rule searches the same texts without building them again.
class PreparedComment {
public:
    explicit PreparedComment(std::string_view comment);

    // The comment as cut from the spot line.
    std::string_view text() const { return text_; }
    // The comment with every digit made "#".
    std::string_view digits() const { return std::string_view(digitsEnd_).substr(0, text_.size()); }
    // The digit mask with one blank behind, so that a pattern ending in a
    // blank matches at the end of the comment.
    std::string_view digitsEnd() const { return digitsEnd_; }

private:
    std::string text_;
    std::string digitsEnd_;
};

// Whether a rule matches a spot comment: the pattern is searched in the
// comment, then in its digit mask (with a blank behind); failing that, the
// first "?" of the pattern is tried with the letters A to Z against the mask.
// Writes its trace into the Proto log only while that page is shown.
bool matchRule(ViewModel& views, const PatternRule& rule, const PreparedComment& comment);

}  // namespace korvane
