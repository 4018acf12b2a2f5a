#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "window/views.h"

// What the cluster and the RBN share about the lines they send: the spot
// line's head, bound and columns, and the capture of a show command's answer.
namespace korvane {

// The head of a spot line.
inline constexpr std::string_view kSpotHead = "DX de";

// A spot line is cut to this many bytes.
inline constexpr std::size_t kSpotLineMax = 120;

// The comment columns of a spot line: 30 bytes from column 40.
inline std::string_view spotComment(std::string_view line) { return copyRange(line, 40, 30); }

// The spotter of a spot line: after "DX de " up to the first ":" or blank
// ("EA5WU-#" of "DX de EA5WU-#:    7018.3 …"); empty for any other line.
std::string_view spotterOf(std::string_view line);

// The whole kHz of a frequency text: what stands before its first ".". 0 when
// the text has no "." or that is no number; 0 lies in no band, so such a spot
// is shown without one.
std::int32_t kHzOf(std::string_view freqText);

// Whether text holds upperNeedle, ASCII letters of text compared upper-cased.
bool containsNoCase(std::string_view text, std::string_view upperNeedle);

// Whether text holds a show command (SH/, SHO/ or SHOW/ in any letter case).
// A command the user typed comes back through the local echo.
bool holdsShowCommand(std::string_view text);

// The answer to a show command goes into the Infos view: text that holds a
// show command starts the capture, and while it runs every text with more
// than blanks in it is copied there without its trailing blanks. Each
// receiver ends its capture by its own rule.
void captureInfo(ViewModel& views, bool& capturing, std::string_view text);

}  // namespace korvane
