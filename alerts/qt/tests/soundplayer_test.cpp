#include "alerts/qt/soundplayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "alerts/qt/soundoutput.h"
#include "support.h"

namespace korvane {
namespace {

// A PCM WAV file of ms milliseconds of silence, mono 16-bit at 22050 Hz,
// with an optional chunk before the data as some editors write.
std::string wavBytes(int ms, bool listChunk = false)
{
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const std::uint32_t rate = 22050;
    const std::uint32_t dataSize = rate * 2 * static_cast<std::uint32_t>(ms) / 1000;
    std::string fmt = "fmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16);
    std::string list = listChunk ? "LIST" + le32(5) + "INFOx" + std::string(1, '\0') : "";
    std::string data = "data" + le32(dataSize) + std::string(dataSize, '\0');
    std::string body = "WAVE" + fmt + list + data;
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

void writeFile(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Runs the event loop until done() holds or timeoutMs has passed; returns
// done(). Only the tests spin the loop; the player never does.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// An output that records what it is asked to do. Sounds end when the test
// says so, or never (like Qt 6.4's sound effects without an audio device).
class FakeOutput : public SoundOutput {
public:
    struct Log {
        std::vector<std::string> started;  // file names without their directory
        std::vector<std::string> stopped;
        bool device = true;
    };
    explicit FakeOutput(Log& log) : log_(log) {}

    bool deviceAvailable() const override { return log_.device; }
    int start(const QString& path, std::function<void()> ended) override
    {
        int h = ++last_;
        names_[h] = QFileInfo(path).fileName().toStdString();
        ended_[h] = std::move(ended);
        log_.started.push_back(names_[h]);
        return h;
    }
    void stop(int handle) override
    {
        if (ended_.erase(handle))
            log_.stopped.push_back(names_[handle]);
    }
    // Reports the end of the sound of that file name.
    void end(const std::string& name)
    {
        for (auto it = ended_.begin(); it != ended_.end(); ++it) {
            if (names_[it->first] == name) {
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
        output = out.get();
        player = std::make_unique<QtSoundPlayer>(std::move(out));
    }
    QString path(const char* name) const { return dir.filePath(QString("sound/%1.wav").arg(name)); }
    std::string file(const char* name) const { return path(name).toStdString(); }

    QTemporaryDir dir;
    FakeOutput::Log log;
    FakeOutput* output = nullptr;
    std::unique_ptr<QtSoundPlayer> player;
};

using Names = std::vector<std::string>;

TEST_F(SoundPlayerQueue, WaitedSoundsPlayOneAfterAnotherInOrder)
{
    for (const char* c : {"D", "A", "ss", "B"})
        player->play(file(c), true);
    EXPECT_EQ(log.started, Names{"D.wav"}) << "the first starts at once, the others wait";
    EXPECT_EQ(player->pending(), 4u);

    for (const char* c : {"D.wav", "A.wav", "ss.wav"}) {
        SCOPED_TRACE(c);
        std::size_t before = log.started.size();
        output->end(c);
        ASSERT_TRUE(spinUntil([&] { return log.started.size() == before + 1; }, 2000));
    }
    EXPECT_EQ(log.started, (Names{"D.wav", "A.wav", "ss.wav", "B.wav"}));
    output->end("B.wav");
    EXPECT_TRUE(spinUntil([&] { return player->pending() == 0; }, 2000));
}

TEST_F(SoundPlayerQueue, MissingAndUnreadableFilesAreSkippedAtOnce)
{
    player->play(dir.filePath("sound/-.wav").toStdString(), true);
    player->play(dir.filePath("nosuchdir/A.wav").toStdString(), true);
    player->play(dir.filePath("sound/broken.wav").toStdString(), true);
    player->play("", true);
    player->play(file("A"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});
    EXPECT_EQ(player->pending(), 1u);

    player->play(dir.filePath("sound/missing.wav").toStdString(), false);
    EXPECT_EQ(player->pending(), 2u) << "a cue behind a waited sound waits its turn, even a missing one";
    output->end("A.wav");
    EXPECT_TRUE(spinUntil([&] { return player->pending() == 0; }, 2000));
    EXPECT_EQ(log.started, Names{"A.wav"});
}

TEST_F(SoundPlayerQueue, CueStartsAtOnceAndReplacesAPlayingCue)
{
    player->play(file("connected"), false);
    player->play(file("dx"), false);
    EXPECT_EQ(log.started, (Names{"connected.wav", "dx.wav"}));
    EXPECT_EQ(log.stopped, Names{"connected.wav"});
    EXPECT_EQ(player->pending(), 0u) << "cues are not queued";
}

TEST_F(SoundPlayerQueue, CueQueuesBehindWaitedSoundsAndTheQueueGoesOnAfterIt)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    player->play(file("dx"), false);
    player->play(file("C"), true);
    EXPECT_EQ(log.started, Names{"A.wav"});

    output->end("A.wav");
    ASSERT_TRUE(spinUntil([&] { return log.started.size() == 2; }, 2000));
    output->end("B.wav");
    // The cue starts when its turn comes, and C follows without waiting for
    // the cue to end.
    ASSERT_TRUE(spinUntil([&] { return log.started.size() == 4; }, 2000));
    EXPECT_EQ(log.started, (Names{"A.wav", "B.wav", "dx.wav", "C.wav"}));
    EXPECT_TRUE(log.stopped.empty()) << "the waited sound mixes with the cue's end";
}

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
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(spinUntil([&] { return player->pending() == 0; }, 3 * (20 + QtSoundPlayer::kMarginMs) + 3000));
    EXPECT_EQ(log.started, (Names{"A.wav", "B.wav", "C.wav"}));
    EXPECT_EQ(log.stopped, (Names{"A.wav", "B.wav", "C.wav"})) << "a sound past its time is stopped";
    EXPECT_GE(clock.elapsed(), 2 * QtSoundPlayer::kMarginMs) << "each waited sound was waited for";
    EXPECT_GT(ticks, 10) << "the event loop ran while the sounds played";
}

TEST_F(SoundPlayerQueue, LateEndOfAnEarlierSoundDoesNotSkipTheNext)
{
    player->play(file("A"), true);
    player->play(file("B"), true);
    player->play(file("C"), true);
    // A ends by its time bound; its own late report must not end B.
    ASSERT_TRUE(spinUntil([&] { return log.started.size() == 2; }, 3000));
    EXPECT_EQ(log.stopped, Names{"A.wav"});
    spinFor(20);
    EXPECT_EQ(log.started.size(), 2u);
    output->end("B.wav");
    EXPECT_TRUE(spinUntil([&] { return log.started.size() == 3; }, 2000));
}

TEST_F(SoundPlayerQueue, WithoutAnAudioDeviceEverythingIsSilenceAndNothingWaits)
{
    log.device = false;
    for (const char* c : {"A", "B", "C"})
        player->play(file(c), true);
    player->play(file("dx"), false);
    EXPECT_TRUE(log.started.empty());
    EXPECT_EQ(player->pending(), 0u);
}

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
    player.reset();
    spinFor(QtSoundPlayer::kMarginMs + 100);  // its timers must not fire into a deleted player
    EXPECT_EQ(log.started, Names{"A.wav"});
}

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
    QDir::setCurrent(old);
}

TEST(WavLength, FromTheHeader)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::int64_t> ms;
    };
    std::string plain = wavBytes(500);
    const Case cases[] = {
        {"plain", plain, 500},
        {"chunk before the data", wavBytes(250, true), 250},
        {"header only", plain.substr(0, 44), 500},
        {"empty data", wavBytes(0), 0},
        {"cut in the format", plain.substr(0, 30), std::nullopt},
        {"no data chunk", plain.substr(0, 36), std::nullopt},
        {"not RIFF", "RIFX" + plain.substr(4), std::nullopt},
        {"not WAVE", plain.substr(0, 8) + "AVI " + plain.substr(12), std::nullopt},
        {"zero byte rate", plain.substr(0, 28) + std::string(4, '\0') + plain.substr(32), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wavLengthMs(c.bytes), c.ms);
    }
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
    EXPECT_LE(player.pending(), 10u);
    // Nine short letters at most: their lengths plus margins stay far below this.
    EXPECT_TRUE(spinUntil([&] { return player.pending() == 0; }, 20000));
    spinFor(50);
    EXPECT_GT(ticks, 0);
}

}  // namespace
}  // namespace korvane
