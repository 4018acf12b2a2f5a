#include "alerts/qt/soundplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "alerts/qt/soundoutput.h"
#include "base/text.h"

namespace korvane {

namespace {

// libsndfile reads the file from memory through these.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t at = 0;

    static sf_count_t length(void* self)
    {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        const auto size = static_cast<sf_count_t>(f->bytes.size());
        sf_count_t to = whence == SEEK_CUR ? f->at + offset : whence == SEEK_END ? size + offset : offset;
        if (to < 0 || to > size)
            return -1;
        f->at = to;
        return to;
    }
    static sf_count_t read(void* out, sf_count_t count, void* self)
    {
        auto* f = static_cast<MemoryFile*>(self);
        const sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(f->bytes.size()) - f->at, 0, count);
        std::memcpy(out, f->bytes.data() + f->at, static_cast<std::size_t>(n));
        f->at += n;
        return n;
    }
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return static_cast<MemoryFile*>(self)->at; }
};

// Decoded sounds beyond these are not played (or cut): a sound file is a
// spoken letter or a short alert.
constexpr int kMostChannels = 8;
constexpr qsizetype kLargestDecoded = 256 * 1024 * 1024;

bool isFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// Plays each sound through its own audio sink of Qt Multimedia on the
// default output. (Qt 6.4's QSoundEffect loses the first tenth of a second or
// so of every sound on PulseAudio, which is most of a spoken letter; a sink
// fed from memory plays the whole sound.)
class MultimediaOutput : public SoundOutput {
public:
    ~MultimediaOutput() override
    {
        // The sinks go with owner_; nothing of theirs may call back into a
        // half-destroyed output.
        for (QObject* sink : owner_.children())
            sink->disconnect();
    }

    bool deviceAvailable() const override { return !outputDevice().isNull(); }

    int start(const PreparedSound& sound, std::function<void()> ended) override
    {
        int handle = ++lastHandle_;
        QAudioFormat format;
        format.setSampleRate(sound.audio.sampleRate);
        format.setChannelCount(sound.audio.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        auto* sink = new QAudioSink(outputDevice(), format, &owner_);
        auto* samples = new QBuffer(sink);
        samples->setData(sound.audio.samples);
        samples->open(QIODevice::ReadOnly);
        sounds_[handle] = {sink, std::move(ended)};
        // The sink turns idle as soon as the device has taken the samples,
        // which for a short sound is long before they have been heard (and
        // sometimes it never does): a sound ends when its length has passed,
        // or at once when the sink fails.
        QObject::connect(sink, &QAudioSink::stateChanged, sink, [this, handle, sink](QAudio::State state) {
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                finish(handle);
        });
        QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(sound.audio.lengthMs(), kLongestMs)) + kGapMs, sink,
                           [this, handle] { finish(handle); });
        sink->start(samples);
        if (sink->state() == QAudio::StoppedState)
            finish(handle);
        return handle;
    }

    void stop(int handle) override
    {
        auto it = sounds_.find(handle);
        if (it == sounds_.end())
            return;
        QAudioSink* sink = it->second.sink;
        sounds_.erase(it);
        sink->disconnect();
        sink->stop();
        sink->deleteLater();
    }

private:
    struct Sound {
        QAudioSink* sink;
        std::function<void()> ended;
    };

    // A short pause between sounds keeps spoken letters apart.
    static constexpr int kGapMs = 30;
    static constexpr std::int64_t kLongestMs = 10 * 60 * 1000;  // a QTimer takes an int
    // The device may still hold the last samples when a sound has ended.
    static constexpr int kTailMs = 1000;

    // The default output, else any output; null when the machine has none.
    static QAudioDevice outputDevice()
    {
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            const auto outputs = QMediaDevices::audioOutputs();
            if (!outputs.isEmpty())
                device = outputs.first();
        }
        return device;
    }

    void finish(int handle)
    {
        auto it = sounds_.find(handle);
        if (it == sounds_.end())
            return;
        Sound s = std::move(it->second);
        sounds_.erase(it);
        QAudioSink* sink = s.sink;
        sink->disconnect();
        QTimer::singleShot(kTailMs, sink, [sink] {
            sink->stop();
            sink->deleteLater();
        });
        if (s.ended)
            s.ended();
    }

    QObject owner_;  // parent of the sinks
    std::map<int, Sound> sounds_;
    int lastHandle_ = 0;
};

}  // namespace

std::optional<DecodedSound> decodeSound(std::string_view bytes)
{
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{&MemoryFile::length, &MemoryFile::seek, &MemoryFile::read, &MemoryFile::write, &MemoryFile::tell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> sf(sf_open_virtual(&io, SFM_READ, &info, &file), &sf_close);
    if (!sf)
        return std::nullopt;
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if ((major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) || info.channels < 1 ||
        info.channels > kMostChannels || info.samplerate < 1)
        return std::nullopt;

    // Read to the end rather than for the frames the header gives: a broken
    // header may promise more than the file holds.
    DecodedSound out;
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    // Floating-point samples would be read as integers unscaled (a full
    // scale of 1): they are read as they are and scaled here.
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    const bool floating = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<short> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    std::vector<float> floats(floating ? chunk.size() : 0);
    for (;;) {
        const sf_count_t got = floating ? sf_readf_float(sf.get(), floats.data(), kChunkFrames)
                                        : sf_readf_short(sf.get(), chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        if (floating)
            std::transform(floats.begin(), floats.begin() + got * info.channels, chunk.begin(), [](float f) {
                // Beyond full scale is clipped; a sample that is no number is silence.
                const float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
                return static_cast<short>(std::lrint(c * 32767.0f));
            });
        out.samples.append(reinterpret_cast<const char*>(chunk.data()),
                           static_cast<qsizetype>(got * info.channels * static_cast<sf_count_t>(sizeof(short))));
        if (out.samples.size() > kLargestDecoded)
            break;
    }
    return out;
}

std::string findSoundFile(const std::string& given, const std::string& baseDir)
{
    if (given.empty())
        return {};
    const bool relative = QFileInfo(QString::fromStdString(given)).isRelative();
    const std::string name = relative && !baseDir.empty() ? baseDir + "/" + given : given;
    if (isFile(name))
        return name;
    // The pattern file writes sound names in capitals; the files may not be.
    // A call from a web spot may come in small letters while the letter files
    // are named in capitals with the extension in small letters ("A.wav").
    auto slash = name.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    auto dot = base.find_last_of('.');
    std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
    for (const std::string& candidate : {dir + lowerCased(base), dir + upperCased(base), dir + upperCased(stem) + ext})
        if (candidate != name && isFile(candidate))
            return candidate;
    return {};
}

struct QtSoundPlayer::Private {
    struct Request {
        std::string file;
        bool wait;
    };
    QtSoundPlayer* q;
    std::unique_ptr<SoundOutput> output;
    std::deque<Request> queue;
    QString baseDir;

    // The waited sound that is playing; a token tells its end from a late
    // report of an earlier sound.
    bool waitedPlaying = false;
    int waitedHandle = 0;
    std::uint64_t waitedToken = 0;

    int cueHandle = 0;
    std::uint64_t cueToken = 0;

    // The file to play, read whole (sound files are small); nullopt
    // (silence) when the machine has no audio output or the file is missing,
    // unreadable or no WAV file that can be played.
    std::optional<PreparedSound> prepare(const std::string& file) const
    {
        if (!output->deviceAvailable())
            return std::nullopt;
        std::string path = findSoundFile(file, baseDir.toStdString());
        if (path.empty())
            return std::nullopt;
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestFile)
            return std::nullopt;
        const QByteArray bytes = f.readAll();
        auto audio = decodeSound(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!audio)
            return std::nullopt;
        return PreparedSound{QString::fromStdString(path), std::move(*audio)};
    }

    static constexpr qint64 kLargestFile = 64 * 1024 * 1024;

    static int boundMs(std::int64_t lengthMs)
    {
        constexpr std::int64_t kLongest = 10 * 60 * 1000;  // a QTimer takes an int
        return static_cast<int>(std::min(lengthMs, kLongest)) + kMarginMs;
    }

    // Runs fn from the event loop, never inside the caller: an output may
    // report an end while it is being started.
    void later(std::function<void()> fn) { QMetaObject::invokeMethod(q, std::move(fn), Qt::QueuedConnection); }

    // Starts queued sounds until one has to be waited for.
    void pump()
    {
        while (!waitedPlaying && !queue.empty()) {
            Request r = std::move(queue.front());
            queue.pop_front();
            if (r.wait)
                startWaited(r.file);
            else
                startCue(r.file);
        }
    }

    void startWaited(const std::string& file)
    {
        auto ready = prepare(file);
        if (!ready)
            return;
        std::uint64_t token = ++waitedToken;
        waitedPlaying = true;
        waitedHandle = output->start(*ready, [this, token] { later([this, token] { endWaited(token); }); });
        QTimer::singleShot(boundMs(ready->audio.lengthMs()), q, [this, token] { endWaited(token); });
    }

    void endWaited(std::uint64_t token)
    {
        if (!waitedPlaying || token != waitedToken)
            return;
        waitedPlaying = false;
        output->stop(waitedHandle);
        pump();
    }

    void startCue(const std::string& file)
    {
        auto ready = prepare(file);
        if (!ready)
            return;
        output->stop(cueHandle);
        std::uint64_t token = ++cueToken;
        cueHandle = output->start(*ready, [this, token] { later([this, token] { endCue(token); }); });
        QTimer::singleShot(boundMs(ready->audio.lengthMs()), q, [this, token] { endCue(token); });
    }

    void endCue(std::uint64_t token)
    {
        if (token != cueToken)
            return;
        output->stop(cueHandle);
        cueHandle = 0;
    }
};

QtSoundPlayer::QtSoundPlayer(QObject* parent) : QtSoundPlayer(std::make_unique<MultimediaOutput>(), parent) {}

QtSoundPlayer::QtSoundPlayer(std::unique_ptr<SoundOutput> output, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(Private{this, std::move(output), {}, {}}))
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::setBaseDirectory(const QString& dir) { d->baseDir = dir; }

const QString& QtSoundPlayer::baseDirectory() const { return d->baseDir; }

void QtSoundPlayer::play(const std::string& file, bool wait)
{
    if (!wait && d->queue.empty() && !d->waitedPlaying) {
        d->startCue(file);
        return;
    }
    if (d->queue.size() >= kMaxQueued)
        return;
    d->queue.push_back({file, wait});
    d->pump();
}

void QtSoundPlayer::silenceWaited()
{
    std::erase_if(d->queue, [](const Private::Request& r) { return r.wait; });
    if (d->waitedPlaying) {
        d->waitedPlaying = false;
        ++d->waitedToken;  // a late end of the stopped sound is ignored
        d->output->stop(d->waitedHandle);
    }
    d->pump();
}

std::size_t QtSoundPlayer::pending() const { return d->queue.size() + (d->waitedPlaying ? 1 : 0); }

bool QtSoundPlayer::outputAvailable() const { return d->output->deviceAvailable(); }

}  // namespace korvane
