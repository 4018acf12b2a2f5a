#include "config/alertcfg.h"

#include <array>
#include <string_view>

#include "base/text.h"
#include "base/textfile.h"

namespace korvane {

namespace {

struct SwitchKey {
    std::string_view key;
    bool AlertConfig::*on;
};

// A key hits when the line begins with it, letter case counting; a line may
// hit several keys.
constexpr std::array<SwitchKey, 16> kSwitchKeys{{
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
}};

std::string_view valueAfter(std::string_view line, std::string_view key)
{
    return trimmedView(line.substr(key.size()));
}

void applyLine(AlertConfigResult& r, std::string_view line)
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

AlertConfigResult readAlertConfig(std::string_view text)
{
    AlertConfigResult r;
    auto lines = splitLines(text);
    // The reading loop takes a line before it looks for the end of the file,
    // so an empty file still gives one (empty) line.
    if (lines.empty())
        lines.emplace_back();
    for (std::string_view line : lines)
        applyLine(r, line);
    listWatchedCalls(r);
    return r;
}

}  // namespace korvane
