#include "alerts/qt/soundplayer.h"

#include <QAudioDevice>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QTimer>
#include <QUrl>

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

bool isFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// The sound effects of Qt Multimedia on the default audio output. Each sound
// gets its own effect, deleted when the sound has ended or was stopped.
class MultimediaOutput : public SoundOutput {
public:
    ~MultimediaOutput() override
    {
        for (auto& [handle, s] : sounds_) {
            s.effect->disconnect();
            delete s.effect;
        }
    }

    bool deviceAvailable() const override { return !outputDevice().isNull(); }

    int start(const QString& path, std::function<void()> ended) override
    {
        int handle = ++lastHandle_;
        auto* effect = new QSoundEffect(outputDevice());
        sounds_[handle] = {effect, std::move(ended)};
        auto requested = std::make_shared<bool>(false);
        auto started = std::make_shared<bool>(false);
        auto playOnce = [effect, requested] {
            if (!*requested) {
                *requested = true;
                effect->play();
            }
        };
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, handle, effect, playOnce] {
            if (effect->status() == QSoundEffect::Ready)
                playOnce();
            else if (effect->status() == QSoundEffect::Error)
                finish(handle);
        });
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [this, handle, effect, started] {
            if (effect->isPlaying())
                *started = true;
            else if (*started)
                finish(handle);
        });
        effect->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        if (effect->status() == QSoundEffect::Ready)
            playOnce();
        return handle;
    }

    void stop(int handle) override
    {
        auto it = sounds_.find(handle);
        if (it == sounds_.end())
            return;
        QSoundEffect* effect = it->second.effect;
        sounds_.erase(it);
        effect->disconnect();
        effect->stop();
        effect->deleteLater();
    }

private:
    struct Sound {
        QSoundEffect* effect;
        std::function<void()> ended;
    };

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
        s.effect->disconnect();
        s.effect->deleteLater();
        if (s.ended)
            s.ended();
    }

    std::map<int, Sound> sounds_;
    int lastHandle_ = 0;
};

}  // namespace

std::optional<std::int64_t> wavLengthMs(std::string_view h)
{
    if (h.size() < 12 || h.substr(0, 4) != "RIFF" || h.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= h.size()) {
        std::string_view id = h.substr(at, 4);
        std::uint32_t size = le32(h, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > h.size())
                return std::nullopt;
            byteRate = le32(h, body + 8);
        } else if (id == "data") {
            if (byteRate == 0)
                return std::nullopt;
            return static_cast<std::int64_t>(size) * 1000 / byteRate;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    return std::nullopt;
}

std::string findSoundFile(const std::string& name)
{
    if (name.empty())
        return {};
    if (isFile(name))
        return name;
    // The pattern file writes sound names in capitals; the files may not be.
    auto slash = name.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (const std::string& candidate : {dir + lowerCased(base), dir + upperCased(base)})
        if (candidate != name && isFile(candidate))
            return candidate;
    return {};
}

struct QtSoundPlayer::Private {
    struct Request {
        std::string file;
        bool wait;
    };
    struct Ready {
        QString path;
        std::int64_t lengthMs;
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

    // The file to play and its length; nullopt (silence) when the machine has
    // no audio output or the file is missing or no WAV file.
    std::optional<Ready> prepare(const std::string& file) const
    {
        if (!output->deviceAvailable())
            return std::nullopt;
        std::string path = findSoundFile(file);
        if (path.empty())
            return std::nullopt;
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray head = f.read(64 * 1024);
        auto length = wavLengthMs(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
        if (!length)
            return std::nullopt;
        return Ready{QString::fromStdString(path), *length};
    }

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
        waitedHandle = output->start(ready->path, [this, token] { later([this, token] { endWaited(token); }); });
        QTimer::singleShot(boundMs(ready->lengthMs), q, [this, token] { endWaited(token); });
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
        cueHandle = output->start(ready->path, [this, token] { later([this, token] { endCue(token); }); });
        QTimer::singleShot(boundMs(ready->lengthMs), q, [this, token] { endCue(token); });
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

std::size_t QtSoundPlayer::pending() const { return d->queue.size() + (d->waitedPlaying ? 1 : 0); }

}  // namespace korvane
