#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korvane {

using ReplayJson = nlohmann::ordered_json;

// A string for the document: views hold UTF-8 already, and any stray byte
// that is not is read as Windows-1252, as received text is.
ReplayJson jsonText(std::string_view s);

// Appends s (through jsonText) as a JSON string literal: UTF-8 kept as it is,
// control characters escaped.
void appendJsonString(std::string& out, std::string_view s);

// The replay document as text: the top level one member a line, the members
// named in `listed` one element a line, everything else on one line with ", "
// and ": " between the parts. Users compare these documents line by line.
std::string layoutReplayJson(const ReplayJson& doc, std::initializer_list<std::string_view> listed);

}  // namespace korvane
