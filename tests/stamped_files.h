#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/ports.h"

namespace korvane::test {

// Files in memory with the stamps the test gives them, and a count of the
// reads of each: what a reader that reads again on change needs.
class StampedFiles : public Files {
public:
    std::optional<std::string> read(const std::string& path) override
    {
        ++reads[path];
        auto f = files.find(path);
        return f == files.end() ? std::nullopt : std::optional<std::string>(f->second.second);
    }
    std::optional<FileStamp> stamp(const std::string& path) override
    {
        auto f = files.find(path);
        return f == files.end() ? std::nullopt : std::optional<FileStamp>(f->second.first);
    }
    // Puts a file in place, written at the time given.
    void put(const std::string& path, std::string text, std::int64_t modified)
    {
        files[path] = {FileStamp{text.size(), modified}, std::move(text)};
    }
    // Puts a file in place; each such put is a new time of writing.
    void put(const std::string& path, std::string text) { put(path, std::move(text), ++clock); }

    std::map<std::string, std::pair<FileStamp, std::string>> files;
    std::map<std::string, int> reads;
    std::int64_t clock = 0;
};

}  // namespace korvane::test
