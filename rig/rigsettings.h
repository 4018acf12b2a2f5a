#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/tuning.h"

namespace korvane {

struct MainSettings;

// The daemon rigstart= asks for: rigctld -m MODEL -r DEVICE -s BAUD
// -T 127.0.0.1 -t PORT, started as a child and stopped with the program.
struct DaemonStart {
    std::string model;   // digits
    std::string device;  // never begins with "-", holds no control character
    std::string baud;    // digits
    bool operator==(const DaemonStart&) const = default;
};

// The program the child runs, found on PATH.
inline constexpr const char* kRigDaemonProgram = "rigctld";

// The arguments of the child (argv after the program, never through a
// shell): it listens on 127.0.0.1 only, at port.
std::vector<std::string> daemonArguments(const DaemonStart& start, int port);

// The radio settings as the radio takes them, checked. Off (host empty)
// unless rig= names a usable address.
struct RigSettings {
    std::string host;
    int port = 0;
    RigModes modes;
    std::int64_t offsetHz = 0;
    bool split = false;
    std::optional<DaemonStart> daemon;

    bool enabled() const { return !host.empty(); }
    bool operator==(const RigSettings&) const = default;
};

// The settings and, for each value that cannot be used, one line for the DX
// view saying so ("*** rig: …"); an unusable value is left out (rig= turns
// the radio off, rigstart= starts nothing, a mode falls back to its default).
struct RigSetup {
    RigSettings settings;
    std::vector<std::string> notices;
};
RigSetup rigSetupFrom(const MainSettings& s);

// The parts of rig=HOST:PORT ("[::1]:4532" for an IPv6 address; the port
// may be left out for the daemon's own, 4532); nullopt with why set when it
// is not usable.
struct RigAddress {
    std::string host;
    int port = 0;
};
std::optional<RigAddress> parseRigAddress(std::string_view text, std::string& why);

// rigstart=MODEL,DEVICE,BAUD; nullopt with why set when it is not usable.
std::optional<DaemonStart> parseDaemonStart(std::string_view text, std::string& why);

}  // namespace korvane
