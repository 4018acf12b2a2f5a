#pragma once

#include <cstdint>
#include <string>

namespace korvane {

struct Context;

// The values of korvane.cfg. Fields keep their value until a later line with
// the same key replaces it; absent keys leave 0 or the default.
struct MainSettings {
    std::int32_t maxlines = 0;
    std::int32_t rbndxflood = 0;
    std::string mycall;    // at most 20 characters
    std::string myloc;     // at most 20
    std::string miles;     // at most 20
    std::string locator;   // at most 20
    std::string refresh;   // at most 20
    std::string circles;   // at most 20
    std::string ctyinfo;   // at most 100
    std::string iotafile;  // at most 100

    // Addresses of the services, each an optional key of the same file.
    std::string rbnhost = "telnet.reversebeacon.net";
    std::string sotaurl = "https://sotawatch.sota.org.uk";
    std::string gmaurl = "https://www.cqgma.org";
    std::string lookupurl = "https://www.qrz.com";
    std::string iotaurl = "https://www.iota-world.org";
    std::string sotainfourl = "https://www.sotadata.org.uk";
    std::string gmainfourl = "https://www.cqgma.org";
    std::string sotamapurl = "https://www.sotadata.org.uk";
};

inline constexpr const char* kSettingsFile = "korvane.cfg";

// Reads korvane.cfg: page switches, values, the server list; then loads the
// alert configuration, selects the first server and resets the pollers.
// Throws RunError on a missing file or a bad integer.
void LoadIni(Context& ctx);

}  // namespace korvane
