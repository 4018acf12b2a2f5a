#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ports.h"
#include "telnet/connectioncare.h"

// Recording stand-ins for the ports, used by the replay tool and the tests.
namespace korvane {

class RecordingConnection : public Connection {
public:
    void connectTo(const std::string& host, int port) override;
    void disconnect() override
    {
        connected = false;
        ++disconnects;
    }
    bool isConnected() const override { return connected; }
    void send(std::string_view text) override { sent.emplace_back(text); }
    bool serverEchoes() const override { return echoes; }

    bool connected = false;
    bool echoes = false;
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, int>> connects;
    int disconnects = 0;
};

// A clock that moves only when told.
class ManualClock : public ConnectionCare::Clock {
public:
    std::int64_t now() const override { return ms; }
    void advance(std::int64_t by) { ms += by; }

    std::int64_t ms = 0;
};

// A wall clock that moves only when told.
class ManualWallClock : public WallClock {
public:
    std::int64_t utcSeconds() const override { return seconds; }
    std::int64_t seconds = 0;
};

class RecordingSoundPlayer : public SoundPlayer {
public:
    struct Request {
        std::string file;
        bool wait;
        bool operator==(const Request&) const = default;
    };
    void play(const std::string& file, bool wait) override { requests.push_back({file, wait}); }
    std::vector<Request> requests;
};

// Answers each GET from a queue of bodies per path ending (an empty queue is a
// failed fetch). When route is set, the queue is chosen by the ending of what
// route makes of the address instead (a name for all addresses of one feed).
// Like the real client it never answers inside get(): the answers wait until
// deliverAnswers() hands them out.
class ScriptedHttpClient : public HttpClient {
public:
    void get(const std::string& url, Done done) override;
    void queue(const std::string& pathEnding, std::string body) { answers[pathEnding].push_back(std::move(body)); }
    // How many bodies are queued under the key.
    std::size_t queued(const std::string& key) const
    {
        const auto it = answers.find(key);
        return it == answers.end() ? 0 : it->second.size();
    }
    // Hands out every waiting answer, including those of GETs made while
    // answering; returns how many were handed out.
    std::size_t deliverAnswers();
    std::size_t waiting() const { return waiting_.size(); }

    std::map<std::string, std::deque<std::string>> answers;
    std::vector<std::string> requested;
    std::function<std::string(const std::string& url)> route;

private:
    std::deque<std::pair<Done, HttpResult>> waiting_;
};

// Opens every address it is given.
class RecordingOpener : public AddressOpener {
public:
    OpenResult open(const std::string& address) override
    {
        opened.push_back(address);
        return {};
    }
    std::vector<std::string> opened;
};

class RecordingErrorReport : public ErrorReport {
public:
    void report(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Files held in memory, by relative path.
class MemoryFiles : public Files {
public:
    std::optional<std::string> read(const std::string& path) override;
    std::map<std::string, std::string> files;
};

}  // namespace korvane
