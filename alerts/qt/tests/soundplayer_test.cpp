/*
 * Tests the sound player from WAV bytes up to audible output. Most of the queue tests share a
 * fixture that writes tiny WAV files to a temporary directory and gives the player a FakeOutput,
 * whose Log shows what was started and stopped; a test calls end() to report that a sound is over
 * and then runs the event loop, since the player acts on such a report only from there. Other
 * tests call findSoundFile and decodeSound directly, the latter with hand-built headers or files
 * encoded by libsndfile. The last ones use the machine's own audio layer, a private PulseAudio
 * server, and a Client.
 */
#include "alerts/qt/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "alerts/qt/soundoutput.h"
#include "root/client.h"
#include "support.h"

namespace korvane {
namespace {

// A WAV file of ms milliseconds of silence, mono 16-bit PCM at 22050 Hz
// unless told otherwise, with an optional chunk before the data as some
// editors write.
struct WavSpec {
    // Multiplied in 32-bit unsigned arithmetic by the byte rate, so it has to stay short: at 16
    // bits the product wraps above about 97 seconds.
    int ms = 0;
    bool listChunk = false;
    // The format tag written to the header as it stands; the fmt chunk stays 16 bytes long
    // whatever the tag, so a format that needs extra header fields comes out incomplete.
    std::uint16_t format = 1;
    // Divided by 8 for the frame size, so it should be a multiple of 8.
    std::uint16_t bits = 16;
};

// Builds the file as RIFF header (12 bytes), fmt chunk (24) and data chunk header (8), so without
// the extra chunk the samples begin at byte 44. The tests that cut files short count on that
// offset.
std::string wavBytes(const WavSpec& spec)
{
    // RIFF numbers are little-endian whatever the machine is: each cast keeps the low byte of the
    // shifted value, lowest byte first.
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const std::uint32_t rate = 22050;
    const std::uint32_t frame = spec.bits / 8u;
    // The division rounds down to bytes, not to frames: 250 ms at 16 bits gives 44100 * 250 / 1000
    // = 11025 bytes, an odd number that leaves half a frame at the end.
    const std::uint32_t dataSize = rate * frame * static_cast<std::uint32_t>(spec.ms) / 1000;
    std::string fmt = "fmt " + le32(16) + le16(spec.format) + le16(1) + le32(rate) + le32(rate * frame) +
                      le16(static_cast<std::uint16_t>(frame)) + le16(spec.bits);
    // The chunk declares 5 bytes and so needs a pad byte that its size does not count; without it
    // a reader would look for the data chunk one byte too late.
    std::string list = spec.listChunk ? "LIST" + le32(5) + "INFOx" + std::string(1, '\0') : "";
    std::string data = "data" + le32(dataSize) + std::string(dataSize, '\0');
    std::string body = "WAVE" + fmt + list + data;
    // The RIFF size counts what follows it, from "WAVE" on, and so leaves out the first 8 bytes.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string wavBytes(int ms) { return wavBytes(WavSpec{ms}); }

// Creates the missing parent directories first. A failed ASSERT here returns from this helper
// alone; the calling test is marked as failed but goes on.
void writeFile(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// An output that records what it is asked to do. Sounds end when the test
// says so, or never (like Qt 6.4's sound effects without an audio device).
class FakeOutput : public SoundOutput {
public:
    // Lives outside the output because the player owns and destroys the output; a test can still
    // read the log after that. It must outlive the player.
    struct Log {
        std::vector<std::string> started;  // file names without their directory
        std::vector<std::string> stopped;
        std::vector<std::int64_t> frames;  // of each sound started
        bool device = true;
    };
    explicit FakeOutput(Log& log) : log_(log) {}

    bool deviceAvailable() const override { return log_.device; }
    int start(const PreparedSound& sound, std::function<void()> ended) override
    {
        // Handles start at 1. The player's cue handle is 0 while it has no cue, and stop(0) must
        // find nothing here.
        int h = ++last_;
        names_[h] = QFileInfo(sound.path).fileName().toStdString();
        ended_[h] = std::move(ended);
        log_.started.push_back(names_[h]);
        log_.frames.push_back(sound.audio.frames());
        return h;
    }
    void stop(int handle) override
    {
        // Logs a stop only for a sound that has not ended yet. The player also calls stop after an
        // end was reported, and that call leaves no trace, so the stopped list names just the
        // sounds that were cut off. names_ keeps its entry so that the name can still be looked up
        // after the erase.
        if (ended_.erase(handle))
            log_.stopped.push_back(names_[handle]);
    }
    // Reports the end of the sound of that file name.
    void end(const std::string& name)
    {
        // Handles ascend, so if two running sounds share a file name the one started first is
        // ended.
        for (auto it = ended_.begin(); it != ended_.end(); ++it) {
            if (names_[it->first] == name) {
                // The entry goes before the callback runs: the sound already counts as ended when
                // the player reacts, and the iterator is not used after the callback could have
                // changed the map.
                auto fn = std::move(it->second);
                ended_.erase(it);
                fn();
                return;
            }
        }
        ADD_FAILURE() << name << " is not playing";
    }

private:
    Log& log_;
    std::map<int, std::string> names_;
    std::map<int, std::function<void()>> ended_;
    int last_ = 0;
};

class SoundPlayerQueue : public ::testing::Test {
protected:
    // Each file lasts 20 ms, so a waited sound is given up after 520 ms. The broken file exists
    // but does not decode, which tests a different path from a missing one.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Short files keep the bounded waits short: each is its length plus
        // the margin.
        for (const char* name : {"A", "B", "C", "D", "ss"})
            writeFile(path(name), wavBytes(20));
        writeFile(path("dx"), wavBytes(20));
        writeFile(path("connected"), wavBytes(20));
        writeFile(dir.filePath("sound/broken.wav"), "RIFF not a wave file");
        auto out = std::make_unique<FakeOutput>(log);
        // The player takes ownership; this pointer serves for calling end() and is valid only
        // while the player lives.
        output = out.get();
        player = std::make_unique<QtSoundPlayer>(std::move(out));
    }
    QString path(const char* name) const { return dir.filePath(QString("sound/%1.wav").arg(name)); }
    std::string file(const char* name) const { return path(name).toStdString(); }

    QTemporaryDir dir;
    FakeOutput::Log log;
    FakeOutput* output = nullptr;
    // Declared after log and dir so that it is destroyed before them; its output still refers to
    // the log.
    std::unique_ptr<QtSoundPlayer> player;
};

using Names = std::vector<std::string>;

// Play starts the first sound within the call itself, so the log can be checked without running
// the event loop. Pending is 4: three queued and the one playing.
TEST_F(SoundPlayerQueue, WaitedSoundsPlayOneAfterAnotherInOrder)
{
    for (const char* c : {"D", "A", "ss", "B"})
        player->play(file(c), true);
    EXPECT_EQ(log.started, Names{"D.wav"}) << "the first starts at once, the others wait";
    EXPECT_EQ(player->pending(), 4u);

    for (const char* c : {"D.wav", "A.wav", "ss.wav"}) {
        SCOPED_TRACE(c);
        std::size_t before = log.started.size();
        // The report only posts an event to the player. The next sound starts when qWaitFor runs
        // the event loop, hence the wait after each end.
        output->end(c);
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.started.size() == before + 1; }, 2000));
    }
    EXPECT_EQ(log.started, (Names{"D.wav", "A.wav", "ss.wav", "B.wav"}));
    output->end("B.wav");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->pending() == 0; }, 2000));
}

// A waited sound that cannot be prepared never marks the player as waiting, so the same pass over
// the queue goes straight on to the next request. Four bad names are passed over and A starts with
// no event loop run in between.
TEST_F(SoundPlayerQueue, MissingAndUnreadableFilesAreSkippedAtOnce)
{
    player->play(dir.filePath("sound/-.wav").toStdString(), true);
    player->play(dir.filePath("nosuchdir/A.wav").toStdString(), true);
    player->play(dir.filePath("sound/broken.wav").toStdString(), true);
    player->play("", true);
    player->play(file("A"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});
    EXPECT_EQ(player->pending(), 1u);

    // The file is looked up when a request's turn comes, not when it is queued, so even this name
    // takes a place behind A and disappears once A has ended.
    player->play(dir.filePath("sound/missing.wav").toStdString(), false);
    EXPECT_EQ(player->pending(), 2u) << "a cue behind a waited sound waits its turn, even a missing one";
    output->end("A.wav");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->pending() == 0; }, 2000));
    EXPECT_EQ(log.started, Names{"A.wav"});
}

// With nothing waited for, a cue bypasses the queue. Starting dx stops the handle of the cue
// before it; the first cue stops handle 0, which the fake ignores, so a single stop is logged.
TEST_F(SoundPlayerQueue, CueStartsAtOnceAndReplacesAPlayingCue)
{
    player->play(file("connected"), false);
    player->play(file("dx"), false);
    EXPECT_EQ(log.started, (Names{"connected.wav", "dx.wav"}));
    EXPECT_EQ(log.stopped, Names{"connected.wav"});
    EXPECT_EQ(player->pending(), 0u) << "cues are not queued";
}

// B's end starts two sounds in one pass: the cue does not make the queue wait, so C follows in the
// same loop. That is why the count goes from 2 to 4.
TEST_F(SoundPlayerQueue, CueQueuesBehindWaitedSoundsAndTheQueueGoesOnAfterIt)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    player->play(file("dx"), false);
    player->play(file("C"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});

    output->end("A.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 2; }, 2000));
    output->end("B.wav");
    // The cue starts when its turn comes, and C follows without waiting for
    // the cue to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 4; }, 2000));
    EXPECT_EQ(log.started, (Names{"A.wav", "B.wav", "dx.wav", "C.wav"}));
    EXPECT_TRUE(log.stopped.empty()) << "the waited sound mixes with the cue's end";
}

// Of the queue B, connected, C only the cue remains, and since A no longer blocks the queue the
// cue starts inside silenceWaited itself. D then shows that the player still accepts waited sounds
// afterwards.
TEST_F(SoundPlayerQueue, SilencingDropsWaitedSoundsAndKeepsCues)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    player->play(file("connected"), false);
    player->play(file("C"), true);
    player->silenceWaited();
    EXPECT_EQ(log.started, (Names{"A.wav", "connected.wav"}));
    EXPECT_EQ(log.stopped, Names{"A.wav"});
    EXPECT_EQ(player->pending(), 0u);
    // Runs the event loop so that anything left over from the dropped sounds would have its chance
    // to start.
    QTest::qWait(50);
    EXPECT_EQ(log.started, (Names{"A.wav", "connected.wav"})) << "nothing of the dropped queue starts later";
    player->play(file("D"), true);
    EXPECT_EQ(log.started.back(), "D.wav");
}

// The opposite order to a cue behind a waited sound: the waited one starts at once although the
// cue is still sounding, and pending work is judged by waited sounds alone.
TEST_F(SoundPlayerQueue, WaitedSoundDoesNotStopAPlayingCue)
{
    player->play(file("dx"), false);
    player->play(file("A"), true);
    EXPECT_EQ(log.started, (Names{"dx.wav", "A.wav"}));
    EXPECT_TRUE(log.stopped.empty());
}

// An output that never reports the end of a sound must not hold the queue:
// each wait ends after the file's length and the margin, while the event
// loop keeps running.
TEST_F(SoundPlayerQueue, QueueMovesOnWhenTheOutputNeverReportsTheEnd)
{
    for (const char* c : {"A", "B", "C"})
        player->play(file(c), true);
    // Counts a 10 ms timer on the same thread; it would stand still if the player blocked while
    // waiting.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    QElapsedTimer clock;
    clock.start();
    // Three waits of 520 ms come to 1560 ms; the limit adds 3 seconds for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->pending() == 0; }, 3 * (20 + QtSoundPlayer::kMarginMs) + 3000));
    EXPECT_EQ(log.started, (Names{"A.wav", "B.wav", "C.wav"}));
    EXPECT_EQ(log.stopped, (Names{"A.wav", "B.wav", "C.wav"})) << "a sound past its time is stopped";
    // The lower limit of 1000 ms is well below the expected 1560 ms, yet far above the 60 ms that
    // the sounds themselves last.
    EXPECT_GE(clock.elapsed(), 2 * QtSoundPlayer::kMarginMs) << "each waited sound was waited for";
    EXPECT_GT(ticks, 10) << "the event loop ran while the sounds played";
}

// B is checked 20 ms after it starts, long before its own 520 ms bound, so a third start at that
// point could only mean that something of A's had ended B.
TEST_F(SoundPlayerQueue, LateEndOfAnEarlierSoundDoesNotSkipTheNext)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    player->play(file("C"), true);
    // A ends by its time bound; its own late report must not end B.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 2; }, 3000));
    EXPECT_EQ(log.stopped, Names{"A.wav"});
    QTest::qWait(20);
    EXPECT_EQ(log.started.size(), 2u);
    output->end("B.wav");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 3; }, 2000));
}

// The device is asked about before the file is looked up. Each request is taken from the queue and
// dropped, so nothing is left pending and no timer is started.
TEST_F(SoundPlayerQueue, WithoutAnAudioDeviceEverythingIsSilenceAndNothingWaits)
{
    log.device = false;
    for (const char* c : {"A", "B", "C"})
        player->play(file(c), true);
    player->play(file("dx"), false);
    EXPECT_TRUE(log.started.empty());
    EXPECT_EQ(player->pending(), 0u);
}

// The event loop does not run during the calls, so the first A stays the playing one throughout.
// Of 1050 requests one plays, 1000 are queued and the last 49 are dropped.
TEST_F(SoundPlayerQueue, QueueIsBounded)
{
    for (std::size_t i = 0; i < QtSoundPlayer::kMaxQueued + 50; ++i)
        player->play(file("A"), true);
    EXPECT_EQ(player->pending(), QtSoundPlayer::kMaxQueued + 1) << "the playing one and a full queue";
}

TEST_F(SoundPlayerQueue, DestroyedWhilePlaying)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    // Destroys the fake as well, so output must not be used from here on; the log belongs to the
    // fixture and can still be read.
    player.reset();
    QTest::qWait(QtSoundPlayer::kMarginMs + 100);  // its timers must not fire into a deleted player
    EXPECT_EQ(log.started, Names{"A.wav"});
}

// The misses need a file system that tells capitals from small letters. MIXED.wav is tried as
// mixed.wav and MIXED.WAV besides the given name, and none of these is Mixed.wav; on a file system
// that ignores case it would be found.
TEST(SoundFileNames, FoundAsGivenThenSmallThenCapitals)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"sound/A.wav", "sound/alert.wav", "sound/DIGI.WAV", "sound/Mixed.wav"})
        writeFile(dir.filePath(name), wavBytes(10));
    struct Case {
        const char* name;
        const char* found;  // empty: not found
    };
    const Case cases[] = {
        {"sound/A.wav", "sound/A.wav"},
        {"sound/ALERT.wav", "sound/alert.wav"},
        {"sound/alert.wav", "sound/alert.wav"},
        {"sound/digi.wav", "sound/DIGI.WAV"},
        // A call written in small letters finds the letter files.
        {"sound/a.wav", "sound/A.wav"},
        {"sound/MIXED.wav", ""},
        {"sound/-.wav", ""},
        {"nosound/A.wav", ""},
        {"SOUND/A.wav", ""},  // only the file name changes case
        {"sound", ""},
        {"", ""},
    };
    // Names count from the working directory.
    QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findSoundFile(c.name), c.found);
    }
    // The working directory belongs to the whole process: it is put back for the later tests and
    // before the temporary directory is removed.
    QDir::setCurrent(old);

    // Or from a base directory, whatever the working directory is.
    const std::string base = dir.path().toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss gives an empty string without the base directory, so the base is prepended only
        // when the expected name is not empty.
        EXPECT_EQ(findSoundFile(c.name, base), *c.found ? base + "/" + c.found : "");
    }
    // An absolute name is taken as it is.
    EXPECT_EQ(findSoundFile(base + "/sound/ALERT.wav", "/elsewhere"), base + "/sound/alert.wav");
}

// The first request is dropped for good when its file is not found: setting the base directory
// afterwards does not bring it back. B is given as an absolute path, which the base directory does
// not affect.
TEST_F(SoundPlayerQueue, RelativeNamesCountFromTheBaseDirectory)
{
    EXPECT_TRUE(player->baseDirectory().isEmpty());
    player->play("sound/A.wav", true);
    EXPECT_TRUE(log.started.empty()) << "not in the current directory";
    player->setBaseDirectory(dir.path());
    player->play("sound/a.wav", true);
    player->play(file("B"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});
    output->end("A.wav");
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 2; }, 2000));
    EXPECT_EQ(log.started.back(), "B.wav");
}

// The cuts follow the 44-byte header: byte 30 is inside the format fields and byte 36 is the end
// of the fmt chunk. 4410 bytes of samples are 2205 frames, or 100 ms at 22050 Hz. A file with a
// header and no samples still decodes, to length 0, while one without a data chunk does not.
TEST(DecodeSound, LengthAndFormat)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::int64_t> ms;  // nullopt: not played
    };
    std::string plain = wavBytes(500);
    const Case cases[] = {
        {"plain", plain, 500},
        // 11025 bytes: 5512 whole frames and a byte.
        {"chunk before the data", wavBytes(WavSpec{250, true}), 249},
        // The length is what the file holds, not what the header promises.
        {"header only", plain.substr(0, 44), 0},
        {"cut short", plain.substr(0, 44 + 22050 * 2 / 10), 100},
        {"empty data", wavBytes(0), 0},
        {"8-bit", wavBytes(WavSpec{100, false, 1, 8}), 100},
        {"24-bit", wavBytes(WavSpec{100, false, 1, 24}), 100},
        {"32-bit", wavBytes(WavSpec{100, false, 1, 32}), 100},
        {"32-bit float", wavBytes(WavSpec{100, false, 3, 32}), 100},
        {"ADPCM without its coefficients", wavBytes(WavSpec{100, false, 2, 16}), std::nullopt},
        {"cut in the format", plain.substr(0, 30), std::nullopt},
        {"no data chunk", plain.substr(0, 36), std::nullopt},
        {"not RIFF", "RIFX" + plain.substr(4), std::nullopt},
        {"not WAVE", plain.substr(0, 8) + "AVI " + plain.substr(12), std::nullopt},
        {"garbage", std::string(4096, '\x5a'), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sound = decodeSound(c.bytes);
        // Has to stop the test on a mismatch, since the lines below read both values.
        ASSERT_EQ(sound.has_value(), c.ms.has_value());
        if (!sound)
            continue;
        EXPECT_EQ(sound->lengthMs(), *c.ms);
        EXPECT_EQ(sound->channels, 1);
        EXPECT_EQ(sound->sampleRate, 22050);
        // With one channel a frame is two bytes; equality shows that no odd byte is left over.
        EXPECT_EQ(sound->samples.size(), sound->frames() * 2) << "16-bit samples";
    }
}

// The kinds of WAV file other programs write, made by libsndfile: each
// decodes to all its frames, and to the sound and not to silence.
struct Encoding {
    const char* name;
    int format;
    int channels;
    double tolerance;  // of a sample against the original, full scale 1
};
const Encoding kEncodings[] = {
    {"Pcm16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.001},
    {"Pcm24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 0.001},
    {"Pcm24Extensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 0.001},
    {"Pcm32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 0.001},
    {"Unsigned8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 0.01},
    {"Float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 0.001},
    {"MuLaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 0.02},
    {"ALaw", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 0.02},
    {"ImaAdpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 0.05},
    {"MsAdpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 0.05},
};
// GoogleTest prints a failing test's parameter through this; it has to be in the namespace of
// Encoding to be found.
std::ostream& operator<<(std::ostream& os, const Encoding& e) { return os << e.name; }

constexpr int kRate = 8000;
constexpr int kFrames = 4000;  // half a second

// Swings between -0.5 and 0.5, so the 16-bit peak should lie near 16384; one period is about 18
// frames.
double tone(int frame) { return 0.5 * std::sin(2 * 3.14159265358979 * 440.0 * frame / kRate); }

// Half a second of a 440 Hz tone at half scale, every channel alike.
std::string encodedTone(const Encoding& e)
{
    QTemporaryDir dir;
    // Kept in a variable because sf_open gets a pointer into it.
    const QByteArray path = dir.filePath("tone.wav").toLocal8Bit();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = e.channels;
    info.format = e.format;
    SNDFILE* f = sf_open(path.constData(), SFM_WRITE, &info);
    if (!f) {
        // An ASSERT would not compile in a function that returns a value, so the failure is
        // recorded and an empty string returned, which the decoding tests check for.
        ADD_FAILURE() << sf_strerror(nullptr);
        return {};
    }
    std::vector<double> frames;
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < e.channels; ++c)
            frames.push_back(tone(i));
    // Counts frames, not single values: for two channels it reads 8000 doubles.
    sf_writef_double(f, frames.data(), kFrames);
    // Must come before the file is read back, since closing writes out the last block and the
    // final header.
    sf_close(f);
    QFile in(QString::fromLocal8Bit(path));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    return bytes.toStdString();
}

class DecodeEncoded : public ::testing::TestWithParam<Encoding> {};

TEST_P(DecodeEncoded, AllFramesAndTheSound)
{
    const Encoding& e = GetParam();
    const std::string bytes = encodedTone(e);
    ASSERT_FALSE(bytes.empty());
    auto sound = decodeSound(bytes);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, e.channels);
    EXPECT_EQ(sound->sampleRate, kRate);
    // ADPCM codes whole blocks: the last one may carry a little more.
    EXPECT_GE(sound->frames(), kFrames);
    // The upper limit leaves room for the padding of the last ADPCM block, yet would catch frames
    // decoded twice.
    EXPECT_LT(sound->frames(), kFrames + 1100);
    EXPECT_EQ(sound->lengthMs(), sound->frames() * 1000 / kRate);

    const auto* samples = reinterpret_cast<const std::int16_t*>(sound->samples.constData());
    int peak = 0;
    for (int i = 0; i < kFrames; ++i) {
        for (int c = 0; c < e.channels; ++c) {
            const int s = samples[i * e.channels + c];
            peak = std::max(peak, std::abs(s));
            // ADPCM needs a few samples to find the signal's step size.
            if (i >= 64) {
                // Dividing by 32768 brings the sample back to full scale 1. ASSERT rather than
                // EXPECT ends the test at the first wrong sample instead of reporting thousands.
                ASSERT_NEAR(s / 32768.0, tone(i), e.tolerance) << "frame " << i << " channel " << c;
            }
        }
    }
    EXPECT_GT(peak, 15000) << "the tone at half scale, not silence";
}

// A file cut anywhere decodes as far as it goes, or not at all; never more.
TEST_P(DecodeEncoded, CutFilesPlayAsFarAsTheyGo)
{
    const std::string bytes = encodedTone(GetParam());
    ASSERT_FALSE(bytes.empty());
    // The cuts take in an empty file, one ending within the RIFF header, one at and one shortly
    // after the size of a plain header, half a file, and one short of its last byte. Either result
    // is accepted for these; only too many frames is an error.
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{10}, std::size_t{44}, std::size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        auto sound = decodeSound(std::string_view(bytes).substr(0, cut));
        if (sound) {
            EXPECT_LT(sound->frames(), kFrames + 1100);
        }
    }
    auto half = decodeSound(std::string_view(bytes).substr(0, bytes.size() / 2));
    ASSERT_TRUE(half);
    // Half the bytes should give about 2000 of the 4000 frames. The range of 1000 to 3000 allows
    // for longer headers and for ADPCM blocks that are cut through.
    EXPECT_GT(half->frames(), kFrames / 4);
    EXPECT_LT(half->frames(), kFrames * 3 / 4);
}

// The encoding's name becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(SoundFile, DecodeEncoded, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// Floating-point samples past full scale are clipped, and ones that are no
// number are silence, not noise.
TEST(DecodeSound, FloatSamplesOutOfRangeAreClipped)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("float.wav").toLocal8Bit();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.constData(), SFM_WRITE, &info);
    ASSERT_TRUE(f) << sf_strerror(nullptr);
    // The file has to contain values beyond full scale, because the clipping under test is the
    // decoder's own.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_FALSE);
    const float written[] = {2.0f, -3.0f, std::nanf(""), INFINITY, 0.5f, -1.0f};
    sf_writef_float(f, written, std::size(written));
    sf_close(f);
    QFile in(QString::fromLocal8Bit(path));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    auto sound = decodeSound(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(sound);
    // Checked with ASSERT because six samples are read through a raw pointer below.
    ASSERT_EQ(sound->frames(), 6);
    const auto* s = reinterpret_cast<const std::int16_t*>(sound->samples.constData());
    // 2.0 is clipped to 1 and becomes 32767, -3.0 becomes -32767; the not-a-number and the
    // infinity both become 0, as infinity is not finite and so is not clipped. 0.5 gives 16383.5,
    // which rounds to the even neighbour 16384.
    EXPECT_EQ(std::vector<std::int16_t>(s, s + 6), (std::vector<std::int16_t>{32767, -32767, 0, 0, 16384, -32767}));
}

// The first file starts during the loop that writes the others. Each is then ended by hand in the
// order of the table, so a format that failed to decode would be skipped and its name never appear
// as the last one started.
TEST_F(SoundPlayerQueue, EveryEncodingIsQueuedAndPlayed)
{
    std::vector<std::string> names;
    for (const Encoding& e : kEncodings) {
        const std::string name = std::string(e.name) + ".wav";
        writeFile(dir.filePath(QString::fromStdString("sound/" + name)), encodedTone(e));
        names.push_back(name);
        player->play(dir.filePath(QString::fromStdString("sound/" + name)).toStdString(), true);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.started.empty() && log.started.back() == name; }, 2000));
        EXPECT_GE(log.frames.back(), kFrames);
        output->end(name);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->pending() == 0; }, 2000));
    EXPECT_EQ(log.started, names);
}

// E has no header at all, and F stops after 20 bytes, just before the fields of its fmt chunk.
// Both are passed over, so A starts within its own play call.
TEST_F(SoundPlayerQueue, GarbageNamedLikeASoundIsSilence)
{
    std::string tone = encodedTone(kEncodings[0]);
    writeFile(path("E"), std::string(2000, '\x7f'));
    writeFile(path("F"), tone.substr(0, 20));
    player->play(file("E"), true);
    player->play(file("F"), true);
    player->play(file("A"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});
}

TEST_F(SoundPlayerQueue, FileCutShortIsWaitedForAsFarAsItGoes)
{
    // 882 bytes of samples are 441 frames, or 20 ms. The wait below allows 2520 ms, so a player
    // that trusted the promised 5 seconds would fail it.
    std::string cut = wavBytes(5000).substr(0, 44 + 22050 * 2 / 50);  // 20 ms of a promised 5 s
    writeFile(path("E"), cut);
    player->play(file("E"), true);
    player->play(file("A"), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.started.size() == 2; }, 20 + QtSoundPlayer::kMarginMs + 2000));
}

// The player on this machine's real audio layer: with no audio device (as on
// CI) or with one, a spelled call and cues drain within a bounded time while
// the event loop runs.
TEST(SoundPlayerOnThisMachine, SpelledCallDrainsWhileTheLoopRuns)
{
    QtSoundPlayer player;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    std::string dir = test::sourcePath("example/sound/");
    player.play(dir + "connected.wav", false);
    for (const char* c : {"D", "L", "1", "A", "B", "C", "ss", "P", "-"})
        player.play(dir + c + ".wav", true);
    player.play(dir + "dx.wav", false);
    // At most the nine waited sounds and the dx cue behind them; the first cue went straight to
    // the output and is not counted.
    EXPECT_LE(player.pending(), 10u);
    // Nine short letters at most: their lengths plus margins stay far below this.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.pending() == 0; }, 20000));
    // Without a device nothing is pending from the start and the wait above may return before the
    // loop has turned; these 50 ms give the 10 ms ticker time to fire.
    QTest::qWait(50);
    EXPECT_GT(ticks, 0);
}

// Sound that really comes out: a private PulseAudio server with a null sink,
// a recorder on the sink's monitor, and the player in a child process of this
// test program (the audio layer of a process keeps the server it first found).
constexpr const char* kPulseChildVariable = "KORVANE_PULSE_CHILD";

// Skipped in an ordinary run. The environment variable is set by SpelledCallIsHeard when it starts
// this program again, so that the letters go to the private server.
TEST(SoundPlayerOnPulseAudio, ChildPlaysACall)
{
    if (qEnvironmentVariableIsEmpty(kPulseChildVariable))
        GTEST_SKIP() << "run by SoundPlayerOnPulseAudio.SpelledCallIsHeard";
    QtSoundPlayer player;
    std::string dir = test::sourcePath("example/sound/");
    for (const char* c : {"D", "L", "1", "A", "B", "C"})
        player.play(dir + c + ".wav", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.pending() == 0; }, 20000));
    QTest::qWait(300);  // the last letter's tail
}

// Ends its process when the test is left by any route, including GTEST_SKIP and a failed ASSERT,
// which both return early and would otherwise leave the server or the recorder running.
class ChildProcess {
public:
    ~ChildProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    QProcess process;
};

TEST(SoundPlayerOnPulseAudio, SpelledCallIsHeard)
{
    QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
    QString parec = QStandardPaths::findExecutable("parec");
    if (pulseaudio.isEmpty() || parec.isEmpty())
        GTEST_SKIP() << "pulseaudio or parec is not installed";
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QString socket = runtime.filePath("native");

    // Changes a copy for the child processes; this process keeps its own environment. Runtime
    // files, state and home all point into the temporary directory, and clients find the server by
    // its socket there, so a sound server of the user is not involved.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("HOME", runtime.path());
    env.insert("PULSE_RUNTIME_PATH", runtime.filePath("pulse"));
    env.insert("PULSE_STATE_PATH", runtime.filePath("state"));
    env.insert("PULSE_SERVER", "unix:" + socket);

    ChildProcess server;
    server.process.setProcessEnvironment(env);
    server.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -n the server skips its default start-up script and loads just the two modules named
    // here. The null sink discards what is played, but its monitor lets a recorder hear it.
    server.process.start(pulseaudio,
                         {"--daemonize=no", "--exit-idle-time=-1", "-n", "--disable-shm=yes", "--use-pid-file=no",
                          "--log-target=stderr", "--log-level=error", "--load=module-null-sink sink_name=korvane_null",
                          "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    // Waits for the socket or for the server to quit, whichever is first; the last check catches a
    // server that quit. A machine that cannot run it skips the test rather than failing it.
    if (!server.process.waitForStarted(5000) ||
        !QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server.process.state() == QProcess::NotRunning; },
                         10000) ||
        server.process.state() == QProcess::NotRunning)
        GTEST_SKIP() << "pulseaudio did not start";

    // The recorder runs before the call starts: it has begun once it delivers
    // the sink's silence.
    ChildProcess recorder;
    QByteArray recorded;
    recorder.process.setProcessEnvironment(env);
    QObject::connect(&recorder.process, &QProcess::readyReadStandardOutput,
                     [&] { recorded += recorder.process.readAllStandardOutput(); });
    recorder.process.start(parec, {"-d", "korvane_null.monitor", "--format=s16le", "--channels=1", "--rate=22050",
                                   "--raw", "--latency-msec=10"});
    // 2205 bytes are about 50 ms of 16-bit mono sound at 22050 Hz.
    if (!QTest::qWaitFor([&] { return recorded.size() >= 22050 / 10; }, 10000))
        GTEST_SKIP() << "parec records nothing";
    recorded.clear();

    ChildProcess child;
    QProcessEnvironment childEnv = env;
    childEnv.insert(kPulseChildVariable, "1");
    // Lets the child run without a display.
    childEnv.insert("QT_QPA_PLATFORM", "offscreen");
    child.process.setProcessEnvironment(childEnv);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same program with the filter set to the one test that plays the call.
    child.process.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=SoundPlayerOnPulseAudio.ChildPlaysACall"});
    // Waits through the event loop, so the recorder's output is still collected while the child
    // plays. The limit is longer than the child's own 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.process.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(child.process.exitCode(), 0) << child.process.readAll().toStdString();
    // Gives the recorder time to deliver the end of the sound before it is killed.
    QTest::qWait(500);
    recorder.process.kill();
    recorder.process.waitForFinished(3000);
    recorded += recorder.process.readAllStandardOutput();

    // Six short spoken letters: well over a tenth of a second of them loud.
    std::size_t loud = 0;
    // Takes two bytes a sample; the condition leaves out an odd byte at the end.
    for (qsizetype i = 0; i + 1 < recorded.size(); i += 2) {
        // The bytes pass through unsigned char because a negative low byte would otherwise spread
        // its sign over the high one. Bytes 0x60 0xF0 give 0xF060, which is -4000 and counts as
        // loud.
        auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(recorded[i]) |
                                                static_cast<unsigned char>(recorded[i + 1]) << 8);
        if (sample > 3000 || sample < -3000)
            ++loud;
    }
    EXPECT_GT(loud, 22050u / 10) << recorded.size() / 2 << " samples recorded";
}

// The core tells once per run that there is no audio output: at start-up,
// or at the first sound asked for after the device went away.
struct NoOutputCase {
    const char* name;
    bool deviceAtStart;
    bool deviceLater;
    int plays;  // sounds asked for after the start-up
    // How many times the no-sound line is expected in the DX view.
    std::size_t lines;
};

std::ostream& operator<<(std::ostream& os, const NoOutputCase& c) { return os << c.name; }

class SoundPlayerNoOutput : public ::testing::TestWithParam<NoOutputCase> {};

TEST_P(SoundPlayerNoOutput, IsToldInTheDxViewOnce)
{
    const NoOutputCase& c = GetParam();
    QTemporaryDir dir;
    writeFile(dir.filePath("sound/dx.wav"), wavBytes(20));
    // Declared before the player, whose output keeps a reference to it.
    FakeOutput::Log log;
    log.device = c.deviceAtStart;
    QtSoundPlayer player(std::make_unique<FakeOutput>(log));
    player.setBaseDirectory(dir.path());
    test::Harness h;
    h.basicDir("maxlines=500\n", "dx=on\n");
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, player, h.replay.http, h.replay.opener, h.replay.errors, h.files});

    client.startUp();
    // The fake reads this flag at each query, so the change takes effect with the next sound asked
    // for.
    log.device = c.deviceLater;
    // With dx=on each read of a spot line asks for sound/dx.wav.
    const std::string spot = "DX de W3LPL:     14037.4  TZ4AM        Heard in PA                    1832Z\r\n";
    for (int i = 0; i < c.plays; ++i)
        client.onText(LinkId::Cluster, spot);

    const auto& dx = client.views().view(ViewId::MemoDX).lines();
    // The view may hold other lines too, so only those equal to the no-sound line are counted.
    EXPECT_EQ(static_cast<std::size_t>(std::count(dx.begin(), dx.end(), Client::kNoSoundLine)), c.lines);
    // With a device each spot starts one sound, as a cue does not wait for the one before it;
    // without one nothing reaches the output.
    EXPECT_EQ(log.started.size(), c.deviceLater ? static_cast<std::size_t>(c.plays) : 0u);
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

// Where the start-up has already told the user, two failed sounds add no second line. Where the
// device goes away later, the first of the two sounds brings the line and the second adds none.
INSTANTIATE_TEST_SUITE_P(SoundPlayer, SoundPlayerNoOutput,
                         ::testing::Values(NoOutputCase{"NoDevice", false, false, 0, 1},
                                           NoOutputCase{"NoDeviceAndTwoFailedSounds", false, false, 2, 1},
                                           NoOutputCase{"Device", true, true, 2, 0},
                                           NoOutputCase{"DeviceGoneLater", true, false, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
