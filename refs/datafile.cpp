/*
 * Hands out the lines of a data file from a copy kept per path, reading the file again when its
 * stamp is missing or has changed, and returns null when it cannot be read.
 */
#include "refs/refs.h"

#include "base/errors.h"
#include "base/textfile.h"

namespace korvane {

const std::vector<std::string_view>* References::dataLines(const std::string& path)
{
    const std::optional<FileStamp> stamp = files_.stamp(path);
    if (auto kept = dataFiles_.find(path); kept != dataFiles_.end()) {
        if (stamp && kept->second.stamp == stamp)
            return &kept->second.lines;
    }
    auto content = files_.read(path);
    if (!content) {
        dataFiles_.erase(path);
        return nullptr;
    }
    DataFile& file = dataFiles_[path];
    file.stamp = stamp;
    file.text = std::move(*content);
    // The lines are views into file.text, so the text must be in place first.
    file.lines = splitLines(file.text);
    return &file.lines;
}

const std::vector<std::string_view>* References::dataLinesOrReport(const std::string& path)
{
    const auto* lines = dataLines(path);
    if (!lines)
        errors_.report(kFileNotFound);
    return lines;
}

}  // namespace korvane
