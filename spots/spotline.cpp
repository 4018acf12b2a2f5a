/*
 * Cuts the spotter and whole kHz out of received text, and copies show-command answers into the
 * Infos view, starting on a case-blind search.
 */
#include "spots/spotline.h"

#include <algorithm>
#include <string>

#include "base/text.h"

namespace korvane {

std::int32_t kHzOf(std::string_view freqText)
{
    const std::size_t dot = freqText.find('.');
    if (dot == std::string_view::npos)
        return 0;
    return parseInt32(freqText.substr(0, dot)).value_or(0);
}

std::string_view spotterOf(std::string_view line)
{
    if (!startsWith(line, kSpotHead) || line.size() <= kSpotHead.size())
        return {};
    // Head of 5 bytes plus one blank: the spotter starts at index 6.
    std::size_t begin = kSpotHead.size() + 1;
    std::size_t end = begin;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and end the name
    // like blanks.
    while (end < line.size() && line[end] != ':' && static_cast<unsigned char>(line[end]) > ' ')
        ++end;
    return line.substr(begin, end - begin);
}

bool containsNoCase(std::string_view text, std::string_view upperNeedle)
{
    // Folds only the text's side, so a needle with small letters never matches them.
    auto same = [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; };
    return std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(), same) != text.end();
}

bool holdsShowCommand(std::string_view text)
{
    return containsNoCase(text, "SH/") || containsNoCase(text, "SHO/") || containsNoCase(text, "SHOW/");
}

void captureInfo(ViewModel& views, bool& capturing, std::string_view text)
{
    // Set before the copy below, so the command's own text is copied too.
    if (!capturing && holdsShowCommand(text))
        capturing = true;
    if (capturing && !trimmedView(text).empty())
        views.append(ViewId::MemoInfo, std::string(trimmedRightView(text)));
}

}  // namespace korvane
