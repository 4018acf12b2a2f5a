// Fuzzes the RBN receive path for read boundaries: a stream of lines (spot
// lines, prompts, show-command answers) and possibly an unterminated last
// line must fill the same views whether it comes in one read or cut into
// reads of any size: a spot line's unterminated part is kept for the next
// read, and other text shown before its line end is completed in place. The
// Proto log is left out (it traces the reads themselves), and the flood limit
// is out of reach (it counts the spot lines of one read). No view entry is
// ever longer than the bound, and the kept text stays within its own, also
// when a long text without a line end comes first.
// The first byte picks the read size (its top bit leaves the last line
// open), the second whether a long text comes first (from 0xF0 on); the rest
// is cut at line feeds into the lines' texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/lineassembler.h"
#include "fuzz/fuzz_checks.h"
#include "replay/replay.h"
#include "window/catalogue.h"
#include "window/views.h"

namespace {

// Long enough for any spot line, and short enough that the unterminated part
// is always kept or remembered.
constexpr std::size_t kLineMax = 900;

void setUp(korvane::Client& client)
{
    client.views().setCap(40);
    client.settings().rbndxflood = 1000000;
    client.alertConfig().rbn = true;
    client.alertConfig().watchedCalls = {"K,ALL", "E,20,CW", "D,ALL,FT8"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool openEnd = data[0] & 0x80;
    const bool longRun = data[1] >= 0xF0;
    // Reads of a long text are larger, to keep the run short.
    const std::size_t readSize = (1 + data[0] % 97) * (longRun ? 64 : 1);
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);

    // Each text becomes one line with CR LF; line ends and bells inside it
    // go. With openEnd the last line has no line end.
    std::string stream;
    for (std::size_t from = 0; from <= input.size();) {
        std::size_t end = input.find('\n', from);
        if (end == std::string_view::npos)
            end = input.size();
        std::string line;
        for (char c : input.substr(from, end - from))
            if (c != '\r' && c != '\n' && c != '\a' && line.size() < kLineMax)
                line += c;
        stream += line;
        if (end < input.size() || !openEnd)
            stream += "\r\n";
        from = end + 1;
    }
    // A long text: the same run without line ends, many times over, to
    // pass the run bound. Text past the kept bound is handed out at once, so
    // only the bounds are checked then, not the sameness.
    if (longRun) {
        const std::string_view piece = input.empty() ? std::string_view("x") : input.substr(0, 64);
        std::string run;
        while (run.size() <= korvane::LineAssembler::kMaxRun + 1000)
            for (char c : piece)
                if (c != '\r' && c != '\n' && c != '\a')
                    run += c;
                else
                    run += 'x';
        stream = "\r\n" + run + "\r\n" + stream;
    }

    korvane::MemoryFiles whole;
    korvane::MemoryFiles cut;
    korvane::Replay one(whole);
    korvane::Replay pieces(cut);
    setUp(one.client);
    setUp(pieces.client);
    one.client.onText(korvane::LinkId::Rbn, stream);
    for (std::size_t i = 0; i < stream.size(); i += readSize) {
        pieces.client.onText(korvane::LinkId::Rbn, std::string_view(stream).substr(i, readSize));
        if (pieces.client.rbnReceiver().pending().size() > korvane::LineAssembler::kMaxKept)
            std::abort();
    }

    korvane::fuzz::requireViewBounds(one.client.views());
    korvane::fuzz::requireViewBounds(pieces.client.views());
    for (std::size_t v = 0; v < korvane::kViewCount; ++v) {
        const auto id = static_cast<korvane::ViewId>(v);
        if (id == korvane::ViewId::MemoProto || longRun)
            continue;
        if (one.client.views().view(id).lines() != pieces.client.views().view(id).lines())
            std::abort();
    }
    if (!one.errors.messages.empty() || !pieces.errors.messages.empty())
        std::abort();
    return 0;
}
