#include "replay/fakes.h"

namespace korvane {

void RecordingConnection::connectTo(const std::string& host, int port) { connects.emplace_back(host, port); }

void ScriptedHttpClient::get(const std::string& url, Done done)
{
    requested.push_back(url);
    for (auto& [ending, bodies] : answers) {
        if (url.size() >= ending.size() && url.compare(url.size() - ending.size(), ending.size(), ending) == 0 &&
            !bodies.empty()) {
            std::string body = std::move(bodies.front());
            bodies.pop_front();
            done(true, std::move(body));
            return;
        }
    }
    done(false, {});
}

std::optional<std::string> MemoryFiles::read(const std::string& path)
{
    auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

}  // namespace korvane
