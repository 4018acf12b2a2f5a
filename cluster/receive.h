#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

struct Context;

// The values cut from one cluster spot line.
struct ClusterSpot {
    std::string line;      // the line as received, at most 120 bytes
    std::string freqText;  // columns 17 to 24, trimmed
    std::string call;      // columns 27 to 37, trimmed
    std::string comment;   // " " + columns 40 to 69 trimmed and upper-cased, through removechars
    std::int32_t kHz = 0;  // freqText before its first ".", 0 when that is no number
};

// Every ",", "+" and ":" made a blank.
std::string removechars(std::string_view s);

// Cuts the fields of one spot line (line is cut to 120 bytes first).
ClusterSpot cutSpot(std::string_view line);

// The receive side of the cluster connection.
class ClusterReceiver {
public:
    explicit ClusterReceiver(Context& ctx) : ctx_(ctx) {}

    // One data-received event with the bytes of that read (telnet commands
    // already removed). Also run by the TEST page with a pending test line.
    void TelnetReceive(std::string_view received);

private:
    Context& ctx_;
    std::string pending_;  // text after the last line end of earlier reads
};

}  // namespace korvane
