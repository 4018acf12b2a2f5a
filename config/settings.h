#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/catalogue.h"

namespace korvane {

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
    // The country file, a path relative to the working directory; empty:
    // files/cty.dat, then the system's.
    std::string ctyfile;

    // Addresses of the services, each an optional key of the same file.
    std::string rbnhost = "telnet.reversebeacon.net";
    std::string sotaurl = "https://sotawatch.sota.org.uk";
    // A full address of a SOTA spot list to poll instead of sotaurl's
    // "/spots.php" page; empty: the page.
    std::string sotaapi;
    std::string gmaurl = "https://www.cqgma.org";
    std::string lookupurl = "https://www.qrz.com";
    std::string iotaurl = "https://www.iota-world.org";
    std::string sotainfourl = "https://www.sotadata.org.uk";
    std::string gmainfourl = "https://www.cqgma.org";
    std::string sotamapurl = "https://www.sotadata.org.uk";

    // The care of the cluster and RBN connections, all off by default:
    // login= the call sent at a login prompt, logincmd= lines sent after it
    // (in file order), reconnect=on reconnects after a drop the user did not
    // ask for, idle= drops a link silent for that many minutes. Read afresh
    // at every load: a key removed from the file is off again.
    std::string login;
    std::vector<std::string> loginCommands;
    bool reconnect = false;
    std::int32_t idle = 0;

    // The user's logs (adif= lines, any number, in file order; paths
    // relative to the working directory) and notify=on, which makes every
    // Alerts line a desktop notification. Read afresh at every load too.
    std::vector<std::string> adifFiles;
    bool notify = false;
    // The radio, off unless rig= is set: rig= the address of the
    // radio-control daemon (HOST:PORT), rigstart= MODEL,DEVICE,BAUD of a
    // daemon to start on 127.0.0.1 at that port, rigdigital= and rigcw= the
    // radio's modes for digital and CW spots, rigoffset= hertz added to every
    // tune, rigsplit=on sets the transmit frequency a spot asks for. Read
    // afresh at every load, as the care keys are.
    std::string rig;
    std::string rigstart;
    std::string rigdigital = "PKTUSB";
    std::string rigcw = "CW";
    std::int64_t rigoffset = 0;
    bool rigsplit = false;

    // Minutes after its last spot a row of the spot board goes (spotage=);
    // read afresh at every load.
    std::int32_t spotage = 30;
    // Spots=on: the Spots page is shown and the spot board filled; without
    // it the page stays hidden and the board takes no spot.
    bool spotBoard = false;
};

inline constexpr const char* kSettingsFile = "korvane.cfg";

// One effect of reading korvane.cfg on the window, in file order: a Proto
// log line, a hidden page or the line cap. Their order matters: a hidden Proto
// page drops the log lines after it, and the cap trims the later ones.
struct SettingsEffect {
    enum class Kind { Log, HidePage, SetCap };
    Kind kind = Kind::Log;
    std::string text;      // Log
    PageIndex page = 0;    // HidePage
    std::int32_t cap = 0;  // SetCap
};

// What korvane.cfg holds: the values (starting from base), the cluster hosts
// of its DXC= lines, and its effects. A bad integer ends the reading at its
// line: error then holds the run time's message behind the file and line,
// everything before it stays read, and notices holds the DX view's line of
// what was left unread.
struct SettingsResult {
    MainSettings settings;
    std::vector<std::string> hosts;
    std::vector<SettingsEffect> effects;
    std::optional<std::string> error;
    std::vector<std::string> notices;
};
SettingsResult readSettings(std::string_view text, MainSettings base = {});

}  // namespace korvane
