#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/ports.h"

namespace korvane {

class SoundOutput;

// Plays the program's WAV files without ever blocking the window.
//
// Waited sounds (a spelled call, an alert sound) go into a queue and play one
// after another from the event loop: each ends before the next starts. A cue
// (wait false) starts at once when no waited sound is queued or playing, and
// stops a cue that is still playing; otherwise it waits its turn in the queue
// behind the waited sounds, starts then, and the queue goes on at once. A
// waited sound does not stop a cue that is still sounding: the two mix.
//
// A missing or unreadable file (or one that is no WAV file of a kind it
// plays), and a machine without an audio output device, are silence with no
// message. A name that is not found is also tried with its file name in small
// and then in capital letters, since the pattern file writes sound names in
// capitals, and with its name in capitals but its extension as given, since a
// web spot's call may come in small letters. Every wait is bounded by the
// file's length and a small margin, so the queue moves on even when the audio
// layer never reports the end of a sound.
class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    // With another output (the tests).
    QtSoundPlayer(std::unique_ptr<SoundOutput> output, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const std::string& file, bool wait) override;

    // Drops the waited sounds still queued and stops the one playing, for
    // "Mute All" pressed while a call is being spelled: the toggle silences
    // what would otherwise still start. Queued cues stay.
    void silenceWaited();

    // Sounds queued or playing in the queue (the playing cue not counted).
    std::size_t pending() const;

    // Longest queue kept; requests beyond it are dropped, so a flood of
    // alerts cannot grow it without end.
    static constexpr std::size_t kMaxQueued = 1000;
    // Added to a file's length before the player stops waiting for its end.
    static constexpr int kMarginMs = 500;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What the header of a WAV file says.
struct WavInfo {
    int format = 0;  // 1 integer PCM, 3 floating point
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint32_t byteRate = 0;
    std::size_t dataOffset = 0;  // where the samples begin in the file
    std::size_t dataSize = 0;    // as the header gives it
    std::int64_t lengthMs() const { return static_cast<std::int64_t>(dataSize) * 1000 / byteRate; }
};

// Reads the header of a WAV file from its first bytes; nullopt when they are
// no WAV header or the samples are of a kind the player does not play
// (integer PCM of 8, 16 or 32 bits and 32-bit floating point are played).
std::optional<WavInfo> readWavHeader(std::string_view bytes);

// The file that a sound name stands for: the name as given, else with its
// file name in small letters, else in capitals, else in capitals with the
// extension as given; empty when none exists.
// Relative names count from the working directory.
std::string findSoundFile(const std::string& name);

}  // namespace korvane
