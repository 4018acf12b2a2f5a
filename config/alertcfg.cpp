#include "config/alertcfg.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/text.h"
#include "base/textfile.h"
#include "spots/bandplan.h"

namespace korvane {

namespace {

struct SwitchKey {
    std::string_view key;
    bool AlertConfig::*on;
};

// A key hits when the line begins with it, letter case counting; a line may
// hit several keys.
constexpr std::array<SwitchKey, 19> kSwitchKeys{{
    {"sotacall=on", &AlertConfig::sotacall},
    {"gmacall=on", &AlertConfig::gmacall},
    {"aurora=on", &AlertConfig::aurora},
    {"alert=on", &AlertConfig::alert},
    {"wlota=on", &AlertConfig::wlota},
    {"sota=on", &AlertConfig::sota},
    {"iota=on", &AlertConfig::iota},
    {"cota=on", &AlertConfig::cota},
    {"dx=on", &AlertConfig::dx},
    {"ms=on", &AlertConfig::ms},
    {"gma=on", &AlertConfig::gma},
    {"wff=on", &AlertConfig::wff},
    {"rbn=on", &AlertConfig::rbn},
    {"eme=on", &AlertConfig::eme},
    {"sat=on", &AlertConfig::sat},
    {"rda=on", &AlertConfig::rda},
    {"needed=on", &AlertConfig::needed},
    {"neededband=on", &AlertConfig::neededband},
    {"neededmode=on", &AlertConfig::neededmode},
}};

std::string_view valueAfter(std::string_view line, std::string_view key)
{
    return trimmedView(line.substr(key.size()));
}

bool hasBlankAround(std::string_view field) { return trimmedView(field).size() != field.size(); }

bool isWatchBand(std::string_view band)
{
    const std::string upper = upperCased(band);
    return upper == "ALL" || std::ranges::find(kBandLabels, upper) != kBandLabels.end();
}

// Why a watched call as written can never match (or matches other than it
// reads), or nothing. One reason, the first field's.
std::optional<std::string> watchProblem(std::string_view entry, std::string_view first = "call")
{
    const std::string_view never = ": this watch never matches";
    const auto fields = splitWatch(entry);
    if (!fields) {
        const bool commaPastWidth = entry.find(',') != std::string_view::npos;
        const std::string where = commaPastWidth
                                      ? " has no comma in its first " + std::to_string(kWatchWidth) + " characters"
                                      : " has no comma";
        return quoted(entry) + where + " (" + upperCased(first) + ",BAND,MODE)" + std::string(never);
    }
    // Spotted calls hold no blanks, and the band is compared whole.
    if (fields->call.empty())
        return "the " + std::string(first) + " is empty" + std::string(never);
    if (hasBlankAround(fields->call))
        return "blank around " + quoted(fields->call) + " (the " + std::string(first) + ")" + std::string(never);
    if (!isWatchBand(trimmedView(fields->band)))
        return "band " + quoted(fields->band) + " is none of " + joinedWords(kBandLabels) + std::string(never);
    if (hasBlankAround(fields->band))
        return "blank around " + quoted(fields->band) + " (the band)" + std::string(never);
    if (fields->mode) {
        const std::string_view mode = *fields->mode;
        // An empty mode is neither a band-plan mode nor a word of a comment.
        if (mode.empty())
            return "the mode is empty" + std::string(never);
        // With its blank, the mode is no longer ALL, CW or FONE but a text
        // looked for in the comment.
        if (hasBlankAround(mode))
            return "blank around " + quoted(mode) + " (the mode): this watch matches only a comment holding " +
                   quoted(mode);
    }
    return std::nullopt;
}

void applyLine(AlertConfigResult& r, std::string_view line, std::size_t lineNumber)
{
    AlertConfig& a = r.config;
    for (const auto& sw : kSwitchKeys)
        if (startsWith(line, sw.key))
            a.*sw.on = true;

    // The list keys are prefix tests too, so "sota=on" also lands in the
    // SOTA rules as "ON".
    if (startsWith(line, "call=")) {
        a.watchedCalls.emplace_back(valueAfter(line, "call="));
        r.log.push_back(a.watchedCalls.back());
        if (auto problem = watchProblem(a.watchedCalls.back()))
            r.notices.push_back(lineNotice(kAlertFile, lineNumber, *problem));
    }
    if (startsWith(line, "entity=")) {
        a.watchedEntities.emplace_back(valueAfter(line, "entity="));
        r.log.push_back("entity " + a.watchedEntities.back());
        if (auto problem = watchProblem(a.watchedEntities.back(), "prefix"))
            r.notices.push_back(lineNotice(kAlertFile, lineNumber, *problem));
    }
    if (startsWith(line, "sota=")) {
        a.sotaRules.push_back(upperCased(valueAfter(line, "sota=")));
        r.log.push_back(a.sotaRules.back());
    }
    if (startsWith(line, "gma=")) {
        a.gmaRules.push_back(upperCased(valueAfter(line, "gma=")));
        r.log.push_back(a.gmaRules.back());
    }
}

// One Proto line per watched call: its number, the call and the rest.
void listWatchedCalls(AlertConfigResult& r)
{
    const auto& calls = r.config.watchedCalls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        std::string_view tail = calls[i];
        const std::string_view head = takeCommaField(tail);
        std::string listing = std::to_string(i);
        listing += " * ";
        listing += head;
        listing += " * ";
        listing += tail;
        r.log.push_back(std::move(listing));
    }
}

}  // namespace

std::optional<WatchFields> splitWatch(std::string_view entry)
{
    std::string_view rest = cut(entry, kWatchWidth);
    if (rest.find(',') == std::string_view::npos)
        return std::nullopt;
    WatchFields f;
    f.call = takeCommaField(rest);
    if (rest.find(',') == std::string_view::npos) {
        f.band = rest;
    } else {
        f.band = takeCommaField(rest);
        f.mode = cut(rest, kWatchModeWidth);
    }
    return f;
}

AlertConfigResult readAlertConfig(std::string_view text)
{
    AlertConfigResult r;
    auto lines = splitLines(text);
    // The reading loop takes a line before it looks for the end of the file,
    // so an empty file still gives one (empty) line.
    if (lines.empty())
        lines.emplace_back();
    for (std::size_t i = 0; i < lines.size(); ++i)
        applyLine(r, lines[i], i + 1);
    listWatchedCalls(r);
    return r;
}

}  // namespace korvane
