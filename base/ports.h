#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The small interfaces through which the core reaches the outside world. The
// Qt shell implements them with Qt and libtelnet; the replay tool and the
// tests implement them with recording fakes.
namespace korvane {

// One telnet connection. The outcome of connectTo and everything received
// come back later as events on the Client (onConnected, onText, …).
class Connection {
public:
    virtual ~Connection() = default;
    virtual void connectTo(const std::string& host, int port) = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual void send(std::string_view text) = 0;
    // Whether the server echoes what is sent (telnet ECHO), as at a password prompt.
    virtual bool serverEchoes() const { return false; }
};

// Plays one WAV file. With wait true the sound ends before any later sound
// starts; a missing or unreadable file is silence and no message.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::string& file, bool wait) = 0;
    // Drops the waited sounds not yet played (Mute All was pressed).
    virtual void silenceWaited() {}
    // Whether an audio output can be opened now; without one every sound is
    // silence, and the core tells the user once.
    virtual bool outputAvailable() const { return true; }
};

// The outcome of one GET: the body when ok, else what went wrong.
struct HttpResult {
    bool ok = false;
    std::string error;
    std::string body;
};

// One GET. done is called exactly once and always later, from the event loop
// (never inside get()). The root hands subsystems an HttpClient whose answers
// enter the core through its guarded entry path.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    using Done = std::function<void(HttpResult)>;
    virtual void get(const std::string& url, Done done) = 0;
};

// What became of handing an address on: opened, or why not.
struct OpenResult {
    bool ok = true;
    // Why it failed, for the user to read; empty when the desktop gave no
    // reason.
    std::string reason;
};

// Hands an address to the desktop's web browser.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    virtual OpenResult open(const std::string& address) = 0;
};

// The wall clock, for the times the user reads.
class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t utcSeconds() const = 0;
};

// The system's wall clock.
class SystemWallClock : public WallClock {
public:
    std::int64_t utcSeconds() const override
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

// The application's standard error report.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void report(const std::string& message) = 0;
};

// What tells one version of a file from another without reading it: its
// size and the time it was last written.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // in the file system's own clock ticks
    bool operator==(const FileStamp&) const = default;
};

// Read access to the files of the working directory, by relative path.
class Files {
public:
    virtual ~Files() = default;
    // The whole file as bytes; nullopt when it cannot be opened or read.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    // The file's stamp, cheaply; nullopt when the file is missing or the
    // stamp is not known, which means "read it again".
    virtual std::optional<FileStamp> stamp(const std::string&) { return std::nullopt; }
};

// Work done off the event loop, for the one slow job of the core (reading a
// big data file): work runs on another thread, touching only its own data and
// the Files port, and returns what is then run on the event loop thread.
class Background {
public:
    virtual ~Background() = default;
    virtual void run(std::function<std::function<void()>()> work) = 0;
};

// Every port the core talks through, handed to the root once.
struct Ports {
    Connection& cluster;
    Connection& rbn;
    SoundPlayer& sound;
    HttpClient& http;
    AddressOpener& opener;
    ErrorReport& errors;
    Files& files;
};

}  // namespace korvane
