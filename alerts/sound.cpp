#include "alerts/sound.h"

#include "app/context.h"

namespace korvane {

void play(Context& ctx, const std::string& file, bool wait) { ctx.ports.sound.play(file, wait); }

void PlayCall(Context& ctx, std::string_view line, std::string_view call, int kind)
{
    const bool fromSpot = kind == 1 || kind == 2;
    // The web feeds write their own Alerts line; cluster and RBN spots get it
    // here, whatever the toggles say.
    if (fromSpot)
        ctx.views.append(ViewId::MemoAlerts, std::string(line));

    bool speak = !ctx.muteAll && (kind == 0 || fromSpot);
    if (kind == 2 && ctx.muteRbn)
        speak = false;
    if (!speak)
        return;

    for (char c : call) {
        if (c == '/') {
            play(ctx, "sound/ss.wav", true);
        } else {
            std::string file = "sound/";
            file += c;
            file += ".wav";
            play(ctx, file, true);
        }
    }
}

}  // namespace korvane
