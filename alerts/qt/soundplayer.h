#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ports.h"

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
// WAV files of every common kind play: integer PCM of 8 to 32 bits,
// floating point, mu-law, A-law, IMA and Microsoft ADPCM; they are decoded to
// 16-bit PCM first. A missing or unreadable file (or one that is no WAV file
// that can be decoded), and a machine without an audio output device, are
// silence with no message from the player (outputAvailable lets the core tell
// the user once). Relative names count from the base directory (the
// working directory with the settings and pictures). A name that is not found
// is also tried with its file name in small and then in capital letters,
// since the pattern file writes sound names in capitals, and with its name in
// capitals but its extension as given, since a web spot's call may come in
// small letters. Every wait is bounded by the sound's decoded length and a
// small margin, so the queue moves on even when the audio layer never
// reports the end of a sound.
class QtSoundPlayer : public QObject, public SoundPlayer {
    Q_OBJECT

public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    // With another output (the tests).
    QtSoundPlayer(std::unique_ptr<SoundOutput> output, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    // Where relative sound names count from; empty (the default) is the
    // process's current directory.
    void setBaseDirectory(const QString& dir);
    const QString& baseDirectory() const;

    void play(const std::string& file, bool wait) override;

    // Drops the waited sounds still queued and stops the one playing, for
    // "Mute All" pressed while a call is being spelled: the toggle silences
    // what would otherwise still start. Queued cues stay.
    void silenceWaited() override;

    // Whether the machine has an audio output device now.
    bool outputAvailable() const override;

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

// A sound decoded for playing: interleaved signed 16-bit samples in the
// machine's byte order.
struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    QByteArray samples;
    std::int64_t frames() const { return samples.size() / (2 * channels); }
    std::int64_t lengthMs() const { return frames() * 1000 / sampleRate; }
};

// Decodes a WAV file held in memory; nullopt when the bytes are no WAV file
// that can be decoded. The length is that of the frames actually decoded,
// whatever the header promises: a file cut short plays as far as it goes.
std::optional<DecodedSound> decodeSound(std::string_view bytes);

// The file that a sound name stands for: the name as given, else with its
// file name in small letters, else in capitals, else in capitals with the
// extension as given; empty when none exists. Relative names count from
// baseDir, or from the current directory when it is empty; only the file
// name's case is tried, never the directories'.
std::string findSoundFile(const std::string& name, const std::string& baseDir = {});

}  // namespace korvane
