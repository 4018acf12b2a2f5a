/*
 * Builds messages that name a file and line, cuts text into lines, and reads files and their
 * stamps from disk. DiskFiles reports failure as nullopt, and readFileOrThrow turns that into a
 * RunError for callers that cannot go on without the file.
 */
#include "base/textfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/errors.h"
#include "base/text.h"

namespace korvane {

std::string fileLine(std::string_view file, std::size_t lineNumber)
{
    std::string s(file);
    s += " line ";
    s += std::to_string(lineNumber);
    s += ": ";
    return s;
}

std::string lineNotice(std::string_view file, std::size_t lineNumber, std::string_view text)
{
    std::string s = "*** ";
    s += fileLine(file, lineNumber);
    s += text;
    return s;
}

// The views point into the caller's text, which must outlive them and stay unchanged.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    LineSplitter splitter(text);
    while (const auto line = splitter.next())
        lines.push_back(line->text);
    return lines;
}

std::string readFileOrThrow(Files& files, const std::string& path)
{
    auto content = files.read(path);
    if (!content)
        throw RunError(kFileNotFound);
    return std::move(*content);
}

std::optional<std::string> DiskFiles::read(const std::string& path)
{
    const std::string full = fullPath(path);
    std::error_code ec;
    // With ec passed, a path that cannot be examined gives false instead of an exception.
    if (!std::filesystem::is_regular_file(full, ec))
        return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file sets failbit on buf, not badbit on in, so it gives an empty string and not
    // nullopt.
    if (in.bad())
        return std::nullopt;
    return std::move(buf).str();
}

std::optional<FileStamp> DiskFiles::stamp(const std::string& path)
{
    const std::string full = fullPath(path);
    // Two look-ups, no more: this runs for every reference spot. file_size
    // fails for anything but a regular file.
    std::error_code ec;
    const auto size = std::filesystem::file_size(full, ec);
    if (ec)
        return std::nullopt;
    const auto written = std::filesystem::last_write_time(full, ec);
    if (ec)
        return std::nullopt;
    // The count is in the file clock's own ticks and epoch, so it serves for comparing stamps, not
    // as Unix time.
    return FileStamp{size, static_cast<std::int64_t>(written.time_since_epoch().count())};
}

}  // namespace korvane
