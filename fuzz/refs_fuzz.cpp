// Fuzzes the reference lookups under IOTA, WFF and RDA spots: a fuzzed spot
// line and fuzzed data files. The input's first line is the spot line; the
// rest is the content of all three data files. Besides not crashing:
//  - the spot line's fields stay within their columns' widths;
//  - each lookup adds at most one line to its view, framed "[ ... ]", and no
//    longer than the data file's longest line (three UTF-8 bytes a byte)
//    (twice, for an RDA entry with its heading) plus the frame;
//  - the capped Proto log holds at most its cap plus one lines, each no
//    longer than the comment's 30 bytes (three UTF-8 bytes a byte) plus the
//    log's own words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cluster/receive.h"
#include "config/settings.h"
#include "refs/refs.h"
#include "replay/fakes.h"
#include "window/views.h"

namespace {

// Names the broken invariant in the crash report.
#define check(ok) ((ok) ? void() : fail(#ok))
[[noreturn]] void fail(const char* invariant)
{
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

bool framed(std::string_view s, std::string_view open)
{
    return s.size() >= open.size() + 2 && s.substr(0, open.size()) == open && s.substr(s.size() - 2) == " ]";
}

std::size_t longestLine(std::string_view text)
{
    std::size_t longest = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    return longest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = input.find('\n');
    const std::string_view line = input.substr(0, nl);
    const std::string_view content = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

    const korvane::ClusterSpot spot = korvane::cutSpot(line);
    check(spot.line.size() <= 120 && spot.line == line.substr(0, spot.line.size()));
    check(spot.freqText.size() <= 8 && spot.call.size() <= 11 && spot.comment.size() <= 31);
    check(!spot.comment.empty() && spot.comment[0] == ' ');

    korvane::MemoryFiles files;
    files.files["files/iota.csv"] = std::string(content);
    files.files["files/wff.csv"] = std::string(content);
    files.files["files/rda_eng.txt"] = std::string(content);
    korvane::RecordingErrorReport errors;
    korvane::MainSettings settings;
    settings.iotafile = "iota.csv";
    korvane::ViewModel views;
    constexpr std::int32_t kCap = 4;
    views.setCap(kCap);
    korvane::References refs(views, files, errors, settings.iotafile);

    // At most two lines of the data file (an RDA entry shows its section's
    // heading too), each byte at most three UTF-8 bytes, with the frame and
    // the separators (" | ", ", ") in place of the commas.
    const std::size_t entryMax = 2 * 3 * longestLine(content) + 16;
    struct Lookup {
        void (korvane::References::*add)(std::string_view);
        korvane::ViewId view;
        std::string_view open;
    };
    const Lookup lookups[] = {{&korvane::References::addIOTAinfo, korvane::ViewId::MemoIOTA, "["},
                              {&korvane::References::addWFFinfo, korvane::ViewId::MemoWFF, "[ "},
                              {&korvane::References::addRDAinfo, korvane::ViewId::MemoRDA, "["}};
    for (const Lookup& l : lookups) {
        const auto& lines = views.view(l.view).lines();
        const std::size_t before = lines.size();
        (refs.*l.add)(line);
        check(lines.size() <= before + 1);
        if (lines.size() > before)
            check(framed(lines.back(), l.open) && lines.back().size() <= entryMax);
    }

    const auto& proto = views.view(korvane::ViewId::MemoProto).lines();
    check(proto.size() <= static_cast<std::size_t>(kCap) + 1);
    for (std::string_view p : proto)
        check(p.size() <= 3 * (31 + 2) + 64);
    return 0;
}
