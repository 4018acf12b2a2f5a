// Fuzzes the cluster receive path: whatever a server sends, cut into reads
// anywhere, nothing may crash, no view entry is longer than the bound, the
// text kept for the next read stays within its bound, the fields of a spot
// line stay within their widths and the spot board (on) within its bounds.
// The first byte picks the read size (its top bit repeats the stream 40
// times, which passes the bound of a run without a line end); the rest is
// the received stream, fed with pattern rules and reference data that reach
// every routing branch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/lineassembler.h"
#include "cluster/receive.h"
#include "fuzz/fuzz_checks.h"
#include "replay/replay.h"
#include "window/views.h"

namespace {

const char* const kPatterns = "DIGITAL,FT8,DIGI,Y\n"
                              "IOTA, EU-###,IOTA,Y\n"
                              "IOTA,IOTA,IOTA,N\n"
                              "WFF,FF-,WFF,Y\n"
                              "RDA,RDA,RDA,Y\n"
                              "SAT,SAT,SAT,N\n"
                              "AURORA,AU,AURORA,N\n"
                              "COTA,COTA,COTA,N\n"
                              "SOTA,/P ,SOTA,Y\n"
                              "ALERTS,ON?#,ALERT,Y\n";

const char* const kAlerts = "iota=on\nwff=on\nrda=on\nsota=on\nalert=on\ndx=on\n"
                            "call=K,ALL,ALL\ncall=E,20,CW\ncall=D,ALL,FT8\n";

void checkSpot(std::string_view line)
{
    const korvane::ClusterSpot spot = korvane::cutSpot(line);
    if (spot.line.size() > 120 || spot.freqText.size() > 8 || spot.call.size() > 11 || spot.comment.size() > 31)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    korvane::MemoryFiles files;
    files.files["korvane.cfg"] = "maxlines=20\niotafile=iota.csv\nSpots=on\n";
    files.files["kralert.cfg"] = kAlerts;
    files.files["krpattern.cfg"] = kPatterns;
    files.files["images/green.bmp"] = "BM";
    files.files["images/red.bmp"] = "BM";
    files.files["files/iota.csv"] = "EU-005,G,Great \xC9le\r\nAF-004,EA8,Islas\r\n";
    files.files["files/wff.csv"] = "DLFF-0001,a,b,c,d,e,,f,g\r\n";
    files.files["files/rda_eng.txt"] = "Region (AB)\r\nAB-12 District\r\n";

    korvane::Replay replay(files);
    replay.client.startUp();
    // Reads of a repeated stream are larger, to keep the run short.
    const std::size_t readSize = (1 + data[0] % 64) * (data[0] & 0x80 ? 256 : 1);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string stream = input;
    if (data[0] & 0x80)
        for (int i = 1; i < 40; ++i)
            stream += input;
    checkSpot(input);
    for (std::size_t i = 0; i < stream.size(); i += readSize) {
        replay.client.onText(korvane::LinkId::Cluster, std::string_view(stream).substr(i, readSize));
        if (replay.client.clusterReceiver().pending().size() > korvane::LineAssembler::kMaxKept)
            std::abort();
    }
    replay.client.onClusterEcho("sh/dx\r\n");
    replay.client.enterTestLine(input.substr(0, 150));
    korvane::fuzz::requireViewBounds(replay.client.views());
    korvane::fuzz::requireBoardBounds(replay.client.board());
    for (std::size_t v = 0; v < korvane::kViewCount; ++v)
        for (std::string_view entry : replay.client.views().view(static_cast<korvane::ViewId>(v)).lines())
            if (entry.starts_with("DX de"))
                checkSpot(entry);
    return 0;
}
