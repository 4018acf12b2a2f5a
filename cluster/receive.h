#pragma once

#include <cstddef>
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

// What a received line is, by its first five bytes. Spot lines in a row form
// one chunk, as do other lines in a row; an announcement or bulletin is a
// chunk of its own.
enum class LineKind { Spot, Announcement, Wwv, Wcy, Other };
LineKind lineKindOf(std::string_view line);

// The receive side of the cluster connection.
class ClusterReceiver {
public:
    explicit ClusterReceiver(Context& ctx) : ctx_(ctx) {}

    // One data-received event with the bytes of that read (telnet commands
    // already removed). Also run by the TEST page with a pending test line.
    void TelnetReceive(std::string_view received);

    // The local echo of what the user sent. It is handled like a read of its
    // own, so it never joins a line the cluster is still sending.
    void localEcho(std::string_view echoed);

    // Unterminated text that may still become a spot line, announcement or
    // bulletin waits for the next read, up to this many bytes.
    static constexpr std::size_t kMaxKept = 1024;

    // The text kept for the next read (for tests and diagnostics).
    const std::string& pending() const { return pending_; }

    // A new connection starts a new stream: what was kept of the last one
    // (part of a line, a CR awaiting its LF) is dropped.
    void newStream();

private:
    // Where the byte stream stands between reads.
    struct StreamState {
        bool endedWithCr = false;  // the last read ended in CR: a LF opening the next read ends the same line
    };

    void handleOwnRead(std::string text);
    void handleText(std::string_view text, StreamState& state, bool keepTail);
    void handleChunk(std::string_view chunk, LineKind kind);
    void handleSpotChunk(std::string_view chunk);
    void handleOtherChunk(std::string_view chunk, LineKind kind);

    Context& ctx_;
    std::string pending_;  // text after the last line end of earlier reads
    std::string work_;     // kept text and the new read without bells; reused between reads
    StreamState stream_;
};

}  // namespace korvane
