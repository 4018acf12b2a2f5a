#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane {

// The lines of a text file as a reading loop sees them: a line ends at CR LF,
// LF or CR; an empty text has no line, and a line end at the very end adds
// no empty line.
std::vector<std::string_view> splitLines(std::string_view text);

// "FILE line N: ", the place of a settings mistake; N counts from 1.
std::string fileLine(std::string_view file, std::size_t lineNumber);

// A notice of the DX view about a settings line: "*** FILE line N: text".
std::string lineNotice(std::string_view file, std::size_t lineNumber, std::string_view text);

// The file's bytes; throws RunError("File not found") when it cannot be read.
std::string readFileOrThrow(Files& files, const std::string& path);

// Files of a directory on disk (the working directory when root is empty).
class DiskFiles : public Files {
public:
    explicit DiskFiles(std::string root = {}) : root_(std::move(root)) {}
    std::optional<std::string> read(const std::string& path) override;
    std::optional<FileStamp> stamp(const std::string& path) override;

private:
    // An absolute path (a system data file) is taken as it is.
    std::string fullPath(const std::string& path) const
    {
        return root_.empty() || path.starts_with('/') ? path : root_ + "/" + path;
    }

    std::string root_;
};

}  // namespace korvane
