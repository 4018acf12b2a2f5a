#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/lineassembler.h"
#include "base/text.h"
#include "telnet/link.h"
#include "window/views.h"

namespace korvane {

class ClusterRouter;

// The values cut from one cluster spot line.
struct ClusterSpot {
    std::string line;      // the line as received, at most 120 bytes
    std::string freqText;  // columns 17 to 24, trimmed
    std::string call;      // columns 27 to 37, trimmed
    std::string comment;   // " " + columns 40 to 69 trimmed and upper-cased, through removechars
    std::int32_t kHz = 0;  // freqText before its first ".", 0 when that is no number
};

// Cuts the fields of one spot line (line is cut to 120 bytes first).
ClusterSpot cutSpot(std::string_view line);

// What a received line is, by its first five bytes. Spot lines in a row form
// one chunk, as do other lines in a row; an announcement or bulletin is a
// chunk of its own.
enum class LineKind { Spot, Announcement, Wwv, Wcy, Other };
LineKind lineKindOf(std::string_view line);

// Whether unterminated text is, or may still grow into, a line that starts
// with one of the heads the receive path looks at ("DX de", "To AL", "WWV d",
// "WCY d"): such text waits for the next read.
bool mayBecomeHeadLine(std::string_view text);

// Where the figures of the last WCY bulletin go: the two labels of the
// server bar and whether they are shown.
struct WcyLabels {
    std::string& line1;
    std::string& line2;
    bool& shown;
};

// The receive side of the cluster connection.
class ClusterReceiver : public LinkReceiver {
public:
    ClusterReceiver(ViewModel& views, ClusterRouter& router, WcyLabels wcy)
        : views_(views), router_(router), wcy_(wcy), lines_(mayBecomeHeadLine)
    {
    }

    // One data-received event with the bytes of that read (telnet commands
    // already removed). Also run by the TEST page with a pending test line.
    void receive(std::string_view received) override;

    // The local echo of what the user sent. It is handled like a read of its
    // own, so it never joins a line the cluster is still sending.
    void localEcho(std::string_view echoed);

    // Unterminated text that may still become a spot line, announcement or
    // bulletin waits for the next read, up to this many bytes.
    static constexpr std::size_t kMaxKept = LineAssembler::kMaxKept;

    // The text kept for the next read (for tests and diagnostics).
    const std::string& pending() const { return lines_.pending(); }

    // A new connection starts a new stream: what was kept of the last one
    // (part of a line, a CR awaiting its LF) is dropped.
    void newStream() override { lines_.newStream(); }

    // The hidden TEST page's "OK": the typed text and a CR, cut to 100
    // characters, handled at once as if it had been received; a line in
    // progress stays as it is.
    void receiveTestLine(std::string_view typed);
    // The test line not yet handled (empty once it was).
    const std::string& testLine() const { return testLine_; }

    // Whether the answer to a show command is being copied into MemoInfo.
    bool infoCapture() const { return infoCapture_; }
    void setInfoCapture(bool on) { infoCapture_ = on; }

private:
    void handleOwnRead(std::string_view text);
    void handleLines(std::string_view text);
    void handleChunk(std::string_view chunk, LineKind kind);
    void handleSpotChunk(std::string_view chunk);
    void handleOtherChunk(std::string_view chunk, LineKind kind);
    void readWcyBulletin(std::string_view bulletin);

    ViewModel& views_;
    ClusterRouter& router_;
    WcyLabels wcy_;
    LineAssembler lines_;
    std::string testLine_;
    bool infoCapture_ = false;
};

}  // namespace korvane
