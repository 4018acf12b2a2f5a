#pragma once

#include <string>
#include <string_view>

#include <vector>

#include "refs/refs.h"
#include "replay/fakes.h"
#include "window/views.h"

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

// The references of their own on in-memory files, with views that keep
// enough lines to see every log line of a call.
struct RefsHarness {
    RefsHarness() { viewModel.setCap(500); }

    // Writes a file of the working directory.
    void file(const std::string& path, std::string content) { files.files[path] = std::move(content); }
    ViewModel& views() { return viewModel; }
    std::vector<std::string> linesOf(ViewId id) const
    {
        const auto& l = viewModel.view(id).lines();
        return {l.begin(), l.end()};
    }

    MemoryFiles files;
    RecordingErrorReport errors;
    ViewModel viewModel;
    std::string iotaFile;  // the iotafile setting
    References references{viewModel, files, errors, iotaFile};
};

}  // namespace korvane::test
