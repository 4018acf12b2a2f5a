#include "config/pattern.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/text.h"
#include "base/textfile.h"

namespace korvane {

namespace {

constexpr std::size_t kFieldWidth = 40;

// The text before the next comma, which is then removed with its comma; empty
// (and nothing removed) when no comma is left.
std::string takeField(std::string_view& rest) { return std::string(cut(takeCommaField(rest), kFieldWidth)); }

bool isRuleLine(std::string_view line) { return line.size() >= 2 && line[0] != '#'; }

bool isCategory(std::string_view category)
{
    return std::ranges::find(kPatternCategories, category) != kPatternCategories.end();
}

// Why a rule line can never act, or nothing: a rule of fewer than two commas
// reads no pattern and so matches no comment, and the routing skips a category it
// does not know. Blanks count, as in the routing.
std::optional<std::string> ruleProblem(std::string_view line, const PatternRule& rule)
{
    const std::string_view never = ": this rule never matches";
    std::string_view rest = line;
    const bool hasComma = line.find(',') != std::string_view::npos;
    const std::string_view category = cut(takeCommaField(rest), kFieldWidth);
    if (rest.find(',') == std::string_view::npos)
        return quoted(line) + (hasComma ? " has no comma after the pattern" : " has no comma") +
               " (CATEGORY,PATTERN,SOUND,ALERTS)" + std::string(never);
    if (!isCategory(rule.category))
        return "category " + quoted(category) + " is none of " + joinedWords(kPatternCategories) + std::string(never);
    return std::nullopt;
}

}  // namespace

PatternRule parsePatternRule(std::string_view line)
{
    PatternRule rule;
    std::string_view rest = line;
    rule.category = takeField(rest);
    rule.pattern = takeField(rest);
    rule.sound = takeField(rest);
    rule.toAlerts = cut(trimmedView(rest), kFieldWidth) == "Y";
    return rule;
}

PatternResult readPatterns(std::string_view text)
{
    PatternResult r;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (!isRuleLine(line))
            continue;
        r.rules.push_back(parsePatternRule(upperCased(line)));
        r.log.emplace_back(line);
        if (auto problem = ruleProblem(line, r.rules.back()))
            r.notices.push_back(lineNotice(kPatternFile, i + 1, *problem));
    }
    return r;
}

PreparedComment::PreparedComment(std::string_view comment) : text_(comment)
{
    digitsEnd_.reserve(comment.size() + 1);
    for (char c : comment)
        digitsEnd_ += (c >= '0' && c <= '9') ? '#' : c;
    digitsEnd_ += ' ';
}

bool matchRule(ViewModel& views, const PatternRule& rule, const PreparedComment& comment)
{
    // The trace costs six lines per rule and spot; nothing of it is built
    // while the Proto page is hidden.
    const bool trace = views.protoShown();
    const std::string_view pattern = rule.pattern;
    // The trace lines are built in the storage of the lines the cap removes.
    if (trace) {
        views.addMemoProtoJoined({" "});
        views.addMemoProtoJoined({"RM1: |", comment.text(), "|"});
        views.addMemoProtoJoined({"RM2: |", comment.text(), "|"});
        views.addMemoProtoJoined({"PTN: |", pattern, "|"});
        views.addMemoProtoJoined({"WC2: |", comment.digits(), "|"});
    }

    // Searching the mask with its trailing blank finds whatever the mask alone
    // finds, at the same position, and a pattern ending in a blank besides.
    std::size_t found = pos(pattern, comment.text());
    if (found == 0)
        found = pos(pattern, comment.digitsEnd());
    if (trace) {
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, found).ptr;
        views.addMemoProtoJoined({"PS1: ", std::string_view(number, static_cast<std::size_t>(end - number))});
    }

    if (found == 0) {
        const auto question = pattern.find('?');
        if (question != std::string_view::npos) {
            // Only the first "?" stands for a letter; the trial works on a copy.
            std::string trial(pattern);
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                trial[question] = letter;
                if (trace)
                    views.addMemoProtoJoined({"YPT: ", trial});
                found = pos(trial, comment.digits());
                if (found > 0)
                    break;
            }
        }
    }
    return found > 0;
}

}  // namespace korvane
