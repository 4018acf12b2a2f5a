#include "config/alertcfg.h"

#include <array>
#include <string_view>

#include "app/context.h"
#include "app/text.h"
#include "app/textfile.h"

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

void applyLine(Context& ctx, std::string_view line)
{
    AlertConfig& a = ctx.alerts;
    for (const auto& sw : kSwitchKeys)
        if (startsWith(line, sw.key))
            a.*sw.on = true;

    // The list keys are prefix tests too, so "sota=on" also lands in the
    // SOTA rules as "ON".
    if (startsWith(line, "call=")) {
        a.watchedCalls.emplace_back(valueAfter(line, "call="));
        ctx.addMemoProto(a.watchedCalls.back());
    }
    if (startsWith(line, "sota=")) {
        a.sotaRules.push_back(upperCased(valueAfter(line, "sota=")));
        ctx.addMemoProto(a.sotaRules.back());
    }
    if (startsWith(line, "gma=")) {
        a.gmaRules.push_back(upperCased(valueAfter(line, "gma=")));
        ctx.addMemoProto(a.gmaRules.back());
    }
}

// One Proto line per watched call: its number, the call and the rest.
void listWatchedCalls(Context& ctx)
{
    if (!ctx.views.protoShown())
        return;
    const auto& calls = ctx.alerts.watchedCalls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string_view entry = calls[i];
        const auto comma = entry.find(',');
        const std::string_view head = comma == std::string_view::npos ? std::string_view{} : entry.substr(0, comma);
        const std::string_view tail = comma == std::string_view::npos ? entry : entry.substr(comma + 1);
        std::string listing = std::to_string(i);
        listing += " * ";
        listing += head;
        listing += " * ";
        listing += tail;
        ctx.addMemoProto(std::move(listing));
    }
}

}  // namespace

void LoadAlertCfg(Context& ctx)
{
    // Every load starts from all switches off: a line removed from the file
    // turns its switch off at the next reload.
    ctx.alerts = AlertConfig{};
    const std::string text = readFileOrThrow(ctx.ports.files, kAlertFile);
    auto lines = splitLines(text);
    // The reading loop takes a line before it looks for the end of the file,
    // so an empty file still gives one (empty) line.
    if (lines.empty())
        lines.emplace_back();
    for (std::string_view line : lines)
        applyLine(ctx, line);
    listWatchedCalls(ctx);
}

}  // namespace korvane
