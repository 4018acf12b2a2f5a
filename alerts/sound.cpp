#include "alerts/sound.h"

#include "app/context.h"

namespace korvane {

void play(Context& ctx, const std::string& file, bool wait) { ctx.ports.sound.play(file, wait); }
void PlayCall(Context&, std::string_view, std::string_view, int) {}

}  // namespace korvane
