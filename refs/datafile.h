#pragma once

#include <optional>
#include <string>

namespace korvane {

struct Context;

// A reference data file of the working directory, read afresh for every
// lookup (the files are small). When it cannot be read, "File not found" goes
// to the error report and nullopt comes back: the caller carries on as if no
// line had matched, so the rest of the received text is still handled.
std::optional<std::string> readDataFileOrReport(Context& ctx, const std::string& path);

}  // namespace korvane
