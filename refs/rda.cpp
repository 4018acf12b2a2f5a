#include "refs/refs.h"

#include "base/text.h"
#include "base/textfile.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

// The five characters around the first hyphen, after the word "RDA" when the
// comment has it (so a hyphen in a call before it is not taken).
std::string findReference(std::string_view line)
{
    std::string comment = upperCased(spotComment(line));
    std::string_view t = comment;
    if (std::size_t r = pos("RDA", t))
        t.remove_prefix(r - 1);
    std::size_t b = pos("-", t);
    if (b == 0)
        return {};
    long from = static_cast<long>(b) - 2;
    return upperCased(cut(trimmedView(copyRange(t, from < 1 ? 1 : from, 5)), 10));
}

}  // namespace

void References::addRDAinfo(std::string_view line)
{
    std::string ref = findReference(line);
    if (ref.empty())
        return;
    const auto* lines = dataLinesOrReport("files/rda_eng.txt");
    if (!lines)
        return;
    // A line with "(" heads a section; a matching line is shown with the
    // heading of its section, which may be the line itself.
    std::string_view heading;
    for (std::string_view l : *lines) {
        if (contains(l, "("))
            heading = trimmedView(l);
        if (contains(l, ref)) {
            std::string info = "[";
            info.append(heading).append(" | ").append(trimmedView(l)).append(" ]");
            views_.appendUncapped(ViewId::MemoRDA, cp1252ToUtf8(info));
            return;
        }
    }
}

}  // namespace korvane
