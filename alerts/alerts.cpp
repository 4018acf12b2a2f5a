#include "alerts/alerter.h"

#include "base/text.h"
#include "spots/bandplan.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

// Whether the band and mode of a watch entry match a band-routed spot. CW and
// FONE are decided by the band plan alone; any other mode word is looked for
// in the comment.
bool bandAndModeMatch(const WatchFields& fields, std::string_view bandLabel, std::int32_t kHz, std::string_view comment)
{
    if (fields.mode) {
        std::string_view mode = *fields.mode;
        if (mode == "SSB" || mode == "FM")
            mode = "FONE";
        const bool modeOk =
            mode == "ALL" || chkbandplan(kHz) == mode || (mode != "FONE" && mode != "CW" && contains(comment, mode));
        if (!modeOk)
            return false;
    }
    return fields.band == "ALL" || fields.band == bandLabel;
}

// Whether one watched-call entry ("call,band,mode" or "call,band") matches a
// band-routed spot: the call anywhere in the spotted call.
bool entryMatches(std::string_view entryText, std::string_view call, std::string_view bandLabel, std::int32_t kHz,
                  std::string_view comment)
{
    const std::string entry = upperCased(cut(entryText, kWatchWidth));
    const auto fields = splitWatch(entry);
    return fields && contains(call, fields->call) && bandAndModeMatch(*fields, bandLabel, kHz, comment);
}

// Whether one watched-entity entry ("prefix,band,mode") matches a spot whose
// call belongs to the entity of that primary prefix. Letter case and the WAE
// mark do not count: "3Y/b", "3Y/B"; "*IT9", "IT9".
bool entityMatches(std::string_view entryText, std::string_view entityPrefix, std::string_view bandLabel,
                   std::int32_t kHz, std::string_view comment)
{
    const std::string entry = upperCased(cut(entryText, kWatchWidth));
    const auto fields = splitWatch(entry);
    if (!fields)
        return false;
    std::string_view prefix = fields->call;
    if (!prefix.empty() && prefix.front() == '*')
        prefix.remove_prefix(1);
    return !prefix.empty() && prefix == upperCased(entityPrefix) && bandAndModeMatch(*fields, bandLabel, kHz, comment);
}

}  // namespace

void Alerter::CheckCalls4Alert(std::string_view line, std::string_view call, std::string_view bandLabel,
                               AlertSource source, std::int32_t kHz)
{
    const auto& calls = config_.watchedCalls;
    const auto& entities = config_.watchedEntities;
    if (calls.empty() && (entities.empty() || !entityOf_))
        return;
    const std::string comment = upperCased(trimmedView(spotComment(line)));
    // Every entry is examined; two entries that match alert twice.
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (entryMatches(calls[i], call, bandLabel, kHz, comment))
            PlayCall(line, call, source);
    if (entities.empty() || !entityOf_)
        return;
    const std::string_view entity = entityOf_(call);
    if (entity.empty())
        return;
    for (const std::string& e : entities)
        if (entityMatches(e, entity, bandLabel, kHz, comment))
            PlayCall(line, call, source);
}

void Alerter::DXAlert(std::string_view soundName, std::string_view line, bool toAlerts)
{
    if (!muteAll_ && upperCased(soundName) != "<NOSOUND>") {
        std::string file = "sound/";
        file += soundName;
        file += ".wav";
        play(file, true);
    }
    if (toAlerts)
        views_.append(ViewId::MemoAlerts, std::string(line));
}

}  // namespace korvane
