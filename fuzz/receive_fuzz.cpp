// Fuzzes the cluster receive path: whatever a server sends, cut into reads
// anywhere, and whatever the configuration files hold, nothing may crash.
// The first byte picks the read size; the rest is the received stream, fed
// with pattern rules and reference data that reach every routing branch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/replay.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    korvane::MemoryFiles files;
    files.files["korvane.cfg"] = "maxlines=20\niotafile=iota.csv\n";
    files.files["kralert.cfg"] = kAlerts;
    files.files["krpattern.cfg"] = kPatterns;
    files.files["images/green.bmp"] = "BM";
    files.files["images/red.bmp"] = "BM";
    files.files["files/iota.csv"] = "EU-005,G,Great \xC9le\r\nAF-004,EA8,Islas\r\n";
    files.files["files/wff.csv"] = "DLFF-0001,a,b,c,d,e,,f,g\r\n";
    files.files["files/rda_eng.txt"] = "Region (AB)\r\nAB-12 District\r\n";

    korvane::Replay replay(files);
    replay.client.FormShow();
    const std::size_t readSize = 1 + data[0] % 64;
    const std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t i = 0; i < stream.size(); i += readSize)
        replay.client.TelnetReceive(std::string_view(stream).substr(i, readSize));
    replay.client.TelnetEcho("sh/dx\r\n");
    replay.client.Button1Click(stream.substr(0, 150));
    return 0;
}
