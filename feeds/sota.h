#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "feeds/feedspot.h"

// Reading the SOTA spot source: the spot web page, searched for its mark-up,
// or the JSON spot list of the SOTA API.
namespace korvane {

// The completed spots of a spot page, in the order the scan meets them (top
// of the page first). The first line and the last nine lines are never
// examined; the fields of an incomplete spot carry over to the next lines.
std::vector<FeedSpot> scanSotaPage(std::string_view body);

// The spots of a JSON answer, newest first by timeStamp. An answer that is
// not an array (or not JSON at all) gives none; an entry with a missing or
// non-text field, or without a spotter, is left out.
std::vector<FeedSpot> readSotaJson(std::string_view body);

// Whether the answer is JSON: its first non-blank character is "[" or "{".
bool isJsonAnswer(std::string_view body);

// The spots of a SOTA answer of either form.
std::vector<FeedSpot> readSotaAnswer(std::string_view body);

// The text before the first "." of freq, trimmed; "0" without a ".".
std::string sotaFreqKey(std::string_view freq);

// The address a SOTA poll fetches: the API address when one is set, else
// the spot page under the base address.
std::string sotaPollAddress(std::string_view sotaurl, std::string_view sotaapi);

}  // namespace korvane
