// Fuzzes the readers of the three configuration files: any bytes in
// korvane.cfg, kralert.cfg and krpattern.cfg, then a few spot lines through
// the rules they made. The input is split into the three files at the first
// two NUL bytes. Besides not crashing: the line cap is never negative, and
// every view keeps within its bounds, whatever the files hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto first = input.find('\0');
    const auto second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    korvane::MemoryFiles files;
    files.files["korvane.cfg"] = input.substr(0, first);
    files.files["kralert.cfg"] = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    files.files["krpattern.cfg"] = second == std::string::npos ? "" : input.substr(second + 1);
    files.files["images/green.bmp"] = "BM";

    korvane::Replay replay(files);
    replay.client.startUp();
    replay.client.onText(korvane::LinkId::Cluster,
                         "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z\r\n"
                         "DX de AB9YC:     14018.6  OR2M         IOTA EU-005 CW                 1830Z\r\n"
                         "DX de EA5KK:      7074.0  UA5JMO       RDA AB-12 FT8                  1833Z\r\n");
    replay.client.reloadAlertConfig();
    replay.client.reloadPatterns();
    replay.client.connect(korvane::LinkId::Cluster);

    korvane::fuzz::require(replay.client.views().cap() >= 0);
    korvane::fuzz::requireViewBounds(replay.client.views());
    return 0;
}
