#pragma once

#include <string_view>

namespace korvane {

struct Context;

// Reference lines under IOTA, WFF and RDA spots, each called right after the
// spot line was appended to its view.
void addIOTAinfo(Context& ctx, std::string_view line);
void addWFFinfo(Context& ctx, std::string_view line);
void addRDAinfo(Context& ctx, std::string_view line);

}  // namespace korvane
