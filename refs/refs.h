#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/ports.h"
#include "app/views.h"
#include "config/settings.h"

namespace korvane {

// Reference lines under IOTA, WFF and RDA spots, each called right after the
// spot line was appended to its view. The data files of the working
// directory are read afresh for every lookup (they are small).
class References {
public:
    References(ViewModel& views, Files& files, ErrorReport& errors, const MainSettings& settings)
        : views_(views), files_(files), errors_(errors), settings_(settings)
    {
    }

    void addIOTAinfo(std::string_view line);
    void addWFFinfo(std::string_view line);
    void addRDAinfo(std::string_view line);

private:
    // A reference data file. When it cannot be read, "File not found" goes to
    // the error report and nullopt comes back: the caller carries on as if no
    // line had matched, so the rest of the received text is still handled.
    std::optional<std::string> readDataFileOrReport(const std::string& path);

    ViewModel& views_;
    Files& files_;
    ErrorReport& errors_;
    const MainSettings& settings_;
};

}  // namespace korvane
