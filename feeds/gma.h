#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "feeds/feedspot.h"

// Reading the GMA spot file: comma-separated lines of date, time, spotter,
// activator, quoted comment, reference, frequency and mode.
namespace korvane {

// Cuts one line of the file into s. Each field is set only when its separator
// is found, so a field the line does not set keeps its earlier value.
void cutGmaLine(std::string_view line, FeedSpot& s);

// The completed spots of a spot file, from its last line up to its third (the
// first two are headers). A line without a spotter completes nothing and its
// fields carry over to the line above.
std::vector<FeedSpot> readGmaFile(std::string_view body);

// The text before the first "." of freq, trimmed; without a "." the whole of
// freq as it is (a frequency in kHz).
std::string gmaFreqKey(std::string_view freq);

// The address a GMA poll fetches.
std::string gmaPollAddress(std::string_view gmaurl);

}  // namespace korvane
