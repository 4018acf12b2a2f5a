/*
 * Lets a spot become an alert only after it has cleared several gates in turn: some kind of mark
 * is switched on, the call is not empty, the mark from the logs is a wanted one, and the repeat
 * guard passes its key. The guard is asked last, so a spot whose mark is not wanted never touches
 * it.
 */
#include "log/neededalerts.h"

#include "base/text.h"

namespace korvane {

bool NeededAlerts::wanted(LogMark mark) const
{
    switch (mark) {
    case LogMark::New:
        return config_.needed;
    case LogMark::NewBand:
        return config_.neededband;
    case LogMark::NewMode:
        return config_.neededmode;
    case LogMark::None:
    case LogMark::Worked:
        return false;
    }
    return false;
}

void NeededAlerts::spotted(const SpotEvent& spot)
{
    if (!(config_.needed || config_.neededband || config_.neededmode) || spot.call.empty())
        return;
    const std::string_view band = bandLabelOf(spot);
    const ModeGroup group = modeGroupOf(spot);
    if (!wanted(markOf_(spot.call, band, group).mark))
        return;
    // The mark is no part of the key, so a spot whose mark has changed since still counts as a
    // repeat.
    std::string key = upperCased(spot.call);
    key += ' ';
    key += band;
    key += ' ';
    key += modeGroupName(group);
    if (!guard_.pass(key, now_()))
        return;
    switch (spot.source) {
    case SpotSource::Cluster:
        alerter_.PlayCall(spot.line, spot.call, AlertSource::Cluster);
        break;
    case SpotSource::Rbn:
        alerter_.PlayCall(spot.line, spot.call, AlertSource::Rbn);
        break;
    case SpotSource::Sota:
    case SpotSource::Gma:
        // The call alert of a web spot writes no Alerts line of its own.
        views_.append(ViewId::MemoAlerts, std::string(spot.line));
        alerter_.PlayCall(spot.line, spot.call, AlertSource::WebFeed);
        break;
    }
}

}  // namespace korvane
