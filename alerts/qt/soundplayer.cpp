#include "alerts/qt/soundplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>

#include <deque>
#include <map>

#include "alerts/qt/soundoutput.h"
#include "app/text.h"

namespace korvane {

namespace {

std::uint32_t le32(std::string_view s, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::uint16_t le16(std::string_view s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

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
        format.setSampleRate(sound.info.sampleRate);
        format.setChannelCount(sound.info.channels);
        format.setSampleFormat(sampleFormat(sound.info));
        auto* sink = new QAudioSink(outputDevice(), format, &owner_);
        // A header may promise more samples than the file holds.
        auto* samples = new QBuffer(sink);
        samples->setData(sound.bytes.mid(static_cast<qsizetype>(sound.info.dataOffset),
                                         static_cast<qsizetype>(sound.info.dataSize)));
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
        QTimer::singleShot(static_cast<int>(std::min<std::int64_t>(sound.info.lengthMs(), kLongestMs)) + kGapMs, sink,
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

    static QAudioFormat::SampleFormat sampleFormat(const WavInfo& info)
    {
        if (info.format == 3)
            return QAudioFormat::Float;
        switch (info.bitsPerSample) {
        case 8:
            return QAudioFormat::UInt8;
        case 16:
            return QAudioFormat::Int16;
        default:
            return QAudioFormat::Int32;
        }
    }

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

std::optional<WavInfo> readWavHeader(std::string_view h)
{
    if (h.size() < 12 || h.substr(0, 4) != "RIFF" || h.substr(8, 4) != "WAVE")
        return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= h.size()) {
        std::string_view id = h.substr(at, 4);
        std::uint32_t size = le32(h, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > h.size())
                return std::nullopt;
            info.format = le16(h, body);
            if (info.format == 0xFFFE && size >= 40 && body + 26 <= h.size())
                info.format = le16(h, body + 24);  // the sub-format of an extensible header
            info.channels = le16(h, body + 2);
            info.sampleRate = static_cast<int>(le32(h, body + 4));
            info.byteRate = le32(h, body + 8);
            info.bitsPerSample = le16(h, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            info.dataOffset = body;
            info.dataSize = size;
            break;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    if (info.dataOffset == 0 || info.byteRate == 0 || info.channels < 1 || info.sampleRate < 1)
        return std::nullopt;
    bool pcm = info.format == 1 && (info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 32);
    bool floating = info.format == 3 && info.bitsPerSample == 32;
    if (!pcm && !floating)
        return std::nullopt;
    return info;
}

std::string findSoundFile(const std::string& name)
{
    if (name.empty())
        return {};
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
        std::string path = findSoundFile(file);
        if (path.empty())
            return std::nullopt;
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly) || f.size() > kLargestFile)
            return std::nullopt;
        QByteArray bytes = f.readAll();
        auto info = readWavHeader(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!info)
            return std::nullopt;
        // A file cut short plays (and is waited for) as far as it goes.
        info->dataSize = std::min(info->dataSize, static_cast<std::size_t>(bytes.size()) - info->dataOffset);
        return PreparedSound{QString::fromStdString(path), std::move(bytes), *info};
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
        QTimer::singleShot(boundMs(ready->info.lengthMs()), q, [this, token] { endWaited(token); });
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
        QTimer::singleShot(boundMs(ready->info.lengthMs()), q, [this, token] { endCue(token); });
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
    : QObject(parent), d(std::make_unique<Private>(Private{this, std::move(output), {}}))
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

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

}  // namespace korvane
