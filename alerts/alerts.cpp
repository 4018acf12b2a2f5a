#include "alerts/alerts.h"

#include "alerts/sound.h"
#include "app/context.h"
#include "app/text.h"
#include "cluster/bandplan.h"

namespace korvane {

namespace {

constexpr std::size_t kEntryWidth = 40;
constexpr std::size_t kModeWidth = 10;

// Whether one watched-call entry ("call,band,mode" or "call,band") matches a
// band-routed spot. CW and FONE are decided by the band plan alone; any other
// mode word is looked for in the comment.
bool entryMatches(std::string_view entryText, std::string_view call, std::string_view bandLabel, std::int32_t kHz,
                  std::string_view comment)
{
    const std::string entry = upperCased(cut(entryText, kEntryWidth));
    const std::string_view e = entry;
    const auto comma = e.find(',');
    if (comma == std::string_view::npos)
        return false;
    const std::string_view callText = e.substr(0, comma);
    if (!contains(call, callText))
        return false;

    const std::string_view rest = e.substr(comma + 1);
    const auto second = rest.find(',');
    std::string_view bandText = rest;
    if (second != std::string_view::npos) {
        bandText = rest.substr(0, second);
        std::string_view mode = cut(rest.substr(second + 1), kModeWidth);
        if (mode == "SSB" || mode == "FM")
            mode = "FONE";
        const bool modeOk =
            mode == "ALL" || chkbandplan(kHz) == mode || (mode != "FONE" && mode != "CW" && contains(comment, mode));
        if (!modeOk)
            return false;
    }
    return bandText == "ALL" || bandText == bandLabel;
}

}  // namespace

void CheckCalls4Alert(Context& ctx, std::string_view line, std::string_view call, std::string_view bandLabel, int kind,
                      std::int32_t kHz)
{
    const auto& calls = ctx.alerts.watchedCalls;
    if (calls.empty())
        return;
    const std::string comment = upperCased(trimmedView(copyRange(line, 40, 30)));
    // Every entry is examined; two entries that match alert twice.
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (entryMatches(calls[i], call, bandLabel, kHz, comment))
            PlayCall(ctx, line, call, kind);
}

void DXAlert(Context& ctx, std::string_view soundName, std::string_view line, int toAlerts)
{
    if (!ctx.muteAll && upperCased(soundName) != "<NOSOUND>") {
        std::string file = "sound/";
        file += soundName;
        file += ".wav";
        play(ctx, file, true);
    }
    if (toAlerts == 1)
        ctx.views.append(ViewId::MemoAlerts, std::string(line));
}

}  // namespace korvane
