#include "alerts/alerter.h"

namespace korvane {

void Alerter::setMuteAll(bool down)
{
    muteAll_ = down;
    if (down)
        sound_.silenceWaited();
}

void Alerter::PlayCall(std::string_view line, std::string_view call, AlertSource source)
{
    const bool fromSpot = source == AlertSource::Cluster || source == AlertSource::Rbn;
    // The web feeds write their own Alerts line; cluster and RBN spots get it
    // here, whatever the toggles say.
    if (fromSpot)
        views_.append(ViewId::MemoAlerts, std::string(line));

    // A source outside the three known ones raises nothing.
    const bool known = fromSpot || source == AlertSource::WebFeed;
    if (!known || muteAll_ || (source == AlertSource::Rbn && muteRbn_))
        return;

    for (char c : call) {
        if (c == '/') {
            play("sound/ss.wav", true);
        } else {
            std::string file = "sound/";
            file += c;
            file += ".wav";
            play(file, true);
        }
    }
}

}  // namespace korvane
