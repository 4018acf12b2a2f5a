/*
 * Splits each HTTP request in two: get() settles the answer from the queues and stores it with its
 * callback, and deliverAnswers() later runs the callbacks in request order.
 */
#include "replay/fakes.h"

namespace korvane {

void RecordingConnection::connectTo(const std::string& host, int port) { connects.emplace_back(host, port); }

void ScriptedHttpClient::get(const std::string& url, Done done)
{
    requested.push_back(url);
    HttpResult result;
    result.error = "no answer queued for " + url;
    const std::string key = route ? route(url) : url;
    for (auto& [ending, bodies] : answers) {
        // A matching key whose queue is empty is passed over, so a later matching key can still
        // answer.
        if (key.ends_with(ending) && !bodies.empty()) {
            result = HttpResult{true, {}, std::move(bodies.front())};
            bodies.pop_front();
            break;
        }
    }
    waiting_.emplace_back(std::move(done), std::move(result));
}

std::size_t ScriptedHttpClient::deliverAnswers()
{
    std::size_t n = 0;
    while (!waiting_.empty()) {
        auto [done, result] = std::move(waiting_.front());
        // Popped before the callback runs, because the callback may call get() and add to
        // waiting_.
        waiting_.pop_front();
        ++n;
        if (done)
            done(std::move(result));
    }
    return n;
}

std::optional<std::string> MemoryFiles::read(const std::string& path)
{
    auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second;
}

}  // namespace korvane
