// Fuzzes the cluster receive path for read boundaries: a stream of head
// lines ("DX de", "To AL", "WWV d", "WCY d" followed by fuzzed text) must fill
// the same views whether it comes in one read or cut into reads of any size,
// since such a line's unterminated part is always kept for the next read.
// (The Proto log is left out: it traces the reads themselves.)
// The first byte picks the read size; the rest is cut at line feeds into the
// lines' texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_checks.h"
#include "replay/replay.h"
#include "window/catalogue.h"
#include "window/views.h"

namespace {

constexpr std::array<std::string_view, 4> kHeads = {"DX de ", "To AL", "WWV d", "WCY d"};

// Long enough for any spot line, and short enough that the unterminated part
// is always kept.
constexpr std::size_t kLineMax = 900;

korvane::MemoryFiles configuredFiles()
{
    korvane::MemoryFiles files;
    files.files["korvane.cfg"] = "maxlines=30\n";
    files.files["kralert.cfg"] = "iota=on\nwff=on\nrda=on\nsota=on\ndx=on\ncall=K,ALL,ALL\n";
    files.files["krpattern.cfg"] = "DIGITAL,FT8,DIGI,Y\nIOTA,IOTA,IOTA,Y\nWFF,FF-,WFF,Y\nRDA,RDA,RDA,Y\n";
    files.files["images/green.bmp"] = "BM";
    files.files["images/red.bmp"] = "BM";
    files.files["files/iota.csv"] = "EU-005,G,Great Britain\r\n";
    files.files["files/wff.csv"] = "DLFF-0001,a,b,c,d,e,,f,g\r\n";
    files.files["files/rda_eng.txt"] = "Region (AB)\r\nAB-12 District\r\n";
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t readSize = 1 + data[0] % 97;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    // Each text becomes one head line; line ends and bells inside it go, so
    // every line of the stream starts with a head.
    std::string stream;
    std::size_t n = 0;
    for (std::size_t from = 0; from <= input.size(); ++n) {
        std::size_t end = input.find('\n', from);
        if (end == std::string_view::npos)
            end = input.size();
        std::string line(kHeads[n % kHeads.size()]);
        for (char c : input.substr(from, end - from))
            if (c != '\r' && c != '\n' && c != '\a' && line.size() < kLineMax)
                line += c;
        stream += line + "\r\n";
        from = end + 1;
    }

    korvane::MemoryFiles whole = configuredFiles();
    korvane::MemoryFiles cut = configuredFiles();
    korvane::Replay one(whole);
    korvane::Replay pieces(cut);
    one.client.startUp();
    pieces.client.startUp();
    one.client.onText(korvane::LinkId::Cluster, stream);
    for (std::size_t i = 0; i < stream.size(); i += readSize)
        pieces.client.onText(korvane::LinkId::Cluster, std::string_view(stream).substr(i, readSize));

    korvane::fuzz::requireViewBounds(one.client.views());
    korvane::fuzz::requireViewBounds(pieces.client.views());
    for (std::size_t v = 0; v < korvane::kViewCount; ++v) {
        const auto id = static_cast<korvane::ViewId>(v);
        // The Proto log traces each read and each run of spot lines in one
        // read, so it follows the read boundaries by design.
        if (id == korvane::ViewId::MemoProto)
            continue;
        if (one.client.views().view(id).lines() != pieces.client.views().view(id).lines())
            std::abort();
    }
    return 0;
}
