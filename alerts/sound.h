#pragma once

#include <string>
#include <string_view>

namespace korvane {

struct Context;

// File names of the fixed cues.
inline constexpr const char* kSoundConnected = "sound/connected.wav";
inline constexpr const char* kSoundDisconnected = "sound/disconnected.wav";
inline constexpr const char* kSoundDx = "sound/dx.wav";

// The one playback operation.
void play(Context& ctx, const std::string& file, bool wait);

// The call alert: the Alerts line (kinds 1 and 2), then the call spelled.
// kind 0 web feed, 1 cluster, 2 RBN.
void PlayCall(Context& ctx, std::string_view line, std::string_view call, int kind);

}  // namespace korvane
