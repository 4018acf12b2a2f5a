#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alerts/alerter.h"
#include "base/lineassembler.h"
#include "config/alertcfg.h"
#include "spots/spotevent.h"
#include "telnet/link.h"
#include "window/views.h"

namespace korvane {

// The values read from one RBN spot line.
struct RbnSpot {
    std::string line;           // at most 120 bytes
    std::string freqText;       // the frequency field
    std::string call;           // the spotted call, at most 11 bytes
    std::int32_t kHz = 0;       // freqText before its first ".", 0 when that is no number
    std::size_t afterCall = 0;  // where the text after the call begins in line
};

// What a skimmer writes after the call: the comment (mode, SNR, speed and
// kind, without the time at its end) and the figures in it.
struct RbnDetails {
    std::string_view comment;  // "CW    19 dB  18 WPM  CQ", trimmed
    std::optional<int> snrDb;  // the number before "dB"
    std::optional<int> wpm;    // the number before "WPM"
};
RbnDetails rbnDetails(const RbnSpot& spot);
// The details point into the spot, which must outlive them.
RbnDetails rbnDetails(const RbnSpot&& spot) = delete;

// Reads a spot line by its structure: after "DX de " the spotter runs to the
// first ":" or blank; the frequency is the next run of non-blank characters
// after it, the call the run after that. Fixed columns would not do: the
// spotter's name and the frequency's width shift them.
RbnSpot cutRbnSpot(std::string_view line);

// The receive side of the RBN connection: every line to MemoRBNAll, spot
// lines by frequency to the RBN band views and the watched-call check, the
// flood limit (rbndxflood spot lines per read), the answers to show commands
// into MemoInfo and the RBN spot cue.
class RbnReceiver : public LinkReceiver {
public:
    // floodLimit is the rbndxflood= setting, read at each read.
    RbnReceiver(ViewModel& views, const std::int32_t& floodLimit, const AlertConfig& alertConfig, Alerter& alerter);

    // One data-received event with the bytes of that read.
    void receive(std::string_view received) override;

    // A new connection: what was kept of the last one is dropped.
    void newStream() override
    {
        lines_.newStream();
        heldBack_ = 0;
    }

    // Set by a show command in a line that is no spot line, cleared by the
    // next spot line. The cluster has a flag of its own.
    bool rbnInfoCapture() const { return rbnInfoCapture_; }
    void setRbnInfoCapture(bool on) { rbnInfoCapture_ = on; }

    // Every spot line shown goes on to the sink as well; nothing without one.
    void setSpotSink(SpotSink* sink) { sink_ = sink; }

    // The unterminated text kept for the next read (for tests).
    const std::string& pending() const { return lines_.pending(); }

private:
    void spotLine(std::string_view line);
    // A line that is no spot line. handed: bytes at its start handed out by
    // earlier reads, of which the last held were not shown; whole: its line
    // end has arrived.
    void otherLine(std::string_view line, std::size_t handed, std::size_t held, bool whole);
    void spotCue();

    ViewModel& views_;
    const std::int32_t& floodLimit_;
    const AlertConfig& alertConfig_;
    Alerter& alerter_;
    LineAssembler lines_;
    // MemoRBNAll's appendedTotal when it last showed the start of an
    // unterminated line: its rest extends that text while it is still the
    // view's last one.
    std::uint64_t openText_ = 0;
    // Bytes at the end of the shown start of a line that were held back: the
    // start of a character whose rest is still on its way.
    std::size_t heldBack_ = 0;
    bool rbnInfoCapture_ = false;
    SpotSink* sink_ = nullptr;
};

}  // namespace korvane
