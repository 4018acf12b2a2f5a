#pragma once

#include "app/ports.h"

namespace korvane {

// Silence, until the shell has a real player.
class NullSoundPlayer : public SoundPlayer {
public:
    void play(const std::string&, bool) override {}
};

}  // namespace korvane
