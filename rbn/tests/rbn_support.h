#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/text.h"
#include "app/textfile.h"
#include "app/views.h"
#include "rbn/receive.h"
#include "support.h"

// Helpers of the RBN tests: real lines from rbn/tests/data and a receiver
// whose hooks record what they are asked.
namespace korvane::test {

using Lines = std::vector<std::string>;

inline Lines rbnFixture(const std::string& name)
{
    const std::string text = readSourceFile("rbn/tests/data/" + name);
    Lines lines;
    for (std::string_view l : splitLines(text))
        lines.emplace_back(l);
    return lines;
}

inline std::string rbnLine(std::size_t n) { return rbnFixture("rbn-spots.txt").at(n - 1); }

// Lines as the service sends them: each ended by CR LF.
inline std::string crlf(const Lines& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// One watched-call check as the receiver asked for it.
struct CallCheck {
    std::string line;
    std::string call;
    std::string band;
    std::int32_t kHz = 0;
    bool operator==(const CallCheck&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const CallCheck& c)
{
    return os << "{" << c.line << " | " << c.call << " | " << c.band << " | " << c.kHz << "}";
}

// A receiver on its own view model, with a cap no test reaches.
struct RbnRig {
    explicit RbnRig(std::int32_t flood = 100000, bool withFloodHook = true)
    {
        views.setCap(1000000);
        RbnHooks hooks;
        if (withFloodHook)
            hooks.floodLimit = [this] { return floodLimit; };
        hooks.checkCall = [this](std::string_view line, std::string_view call, std::string_view band,
                                 std::int32_t kHz) {
            checks.push_back({std::string(line), std::string(call), std::string(band), kHz});
        };
        hooks.spotCue = [this] { ++cues; };
        floodLimit = flood;
        rx = std::make_unique<RbnReceiver>(views, std::move(hooks));
    }

    void receive(std::string_view read) { rx->RBNTelnetReceive(read); }

    Lines lines(ViewId id) const
    {
        const auto& l = views.view(id).lines();
        return {l.begin(), l.end()};
    }
    Lines all() const { return lines(ViewId::MemoRBNAll); }
    Lines info() const { return lines(ViewId::MemoInfo); }
    Lines proto() const { return lines(ViewId::MemoProto); }
    // Every band view's lines, in table order.
    std::vector<Lines> bands() const
    {
        std::vector<Lines> b;
        for (const RbnBand& row : rbnBands())
            b.push_back(lines(row.view));
        return b;
    }

    ViewModel views;
    std::int32_t floodLimit = 0;
    std::vector<CallCheck> checks;
    int cues = 0;
    std::unique_ptr<RbnReceiver> rx;
};

}  // namespace korvane::test
