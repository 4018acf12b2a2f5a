#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Appends s as a JSON string literal. Valid UTF-8 passes; control characters
// are escaped; any byte that is not valid UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace korvane
