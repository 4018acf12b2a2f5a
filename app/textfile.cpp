/*
 * Reads whole files as bytes, below a root directory if one is set, and cuts text into lines.
 * DiskFiles::read reports failure as nullopt, which readFileOrThrow turns into a RunError.
 */
#include "app/textfile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/errors.h"

namespace korvane {

// The results point into text, which must outlive them. "a\r\n\nb" gives "a", "" and "b"; a line
// end at the very end adds no empty line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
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
    std::string full = root_.empty() ? path : root_ + "/" + path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec))
        return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buf;
    // An empty file sets only buf's fail bit, so it is returned as empty text and not as nullopt.
    buf << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(buf).str();
}

}  // namespace korvane
