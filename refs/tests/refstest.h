#pragma once

#include <string>
#include <string_view>

#include "support.h"

namespace korvane::test {

// A cluster spot line whose comment fills columns 40 to 69 (padded with
// blanks, cut at 30), followed by the time as a cluster sends it. The
// frequency stands right-aligned in columns 17 to 24, the call from 27 on.
inline std::string spotLine(std::string_view comment, std::string_view call = "UA1ABC",
                            std::string_view kHz = "14025.0")
{
    std::string line = "DX de DL1XYZ:";
    line.resize(24 - kHz.size(), ' ');
    line += kHz;
    line += "  ";
    line += call;
    line.resize(39, ' ');
    std::string c(comment.substr(0, 30));
    c.resize(30, ' ');
    return line + c + " 1234Z";
}

// A harness whose views keep enough lines to see every log line of a call.
struct RefsHarness : Harness {
    RefsHarness() { views().setCap(500); }
};

}  // namespace korvane::test
