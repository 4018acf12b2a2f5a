#pragma once

#include <QString>

#include <functional>

#include "alerts/qt/soundplayer.h"

namespace korvane {

// A sound file found and decoded, ready to play.
struct PreparedSound {
    QString path;
    DecodedSound audio;
};

// Where the sound player's sounds go: the audio device through Qt
// Multimedia, or a stand-in in the tests.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // True while the machine has an audio output device.
    virtual bool deviceAvailable() const = 0;

    // Starts one sound and returns its handle (above 0). ended is called at
    // most once, when the sound has ended or failed; it may never be called
    // (the player bounds every wait itself).
    virtual int start(const PreparedSound& sound, std::function<void()> ended) = 0;

    // Stops a sound; ended is not called for it afterwards. An unknown or
    // ended handle is ignored.
    virtual void stop(int handle) = 0;
};

}  // namespace korvane
