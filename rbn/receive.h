#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/catalogue.h"
#include "rbn/lines.h"

namespace korvane {

class ViewModel;

// One row of the RBN band table: kHz above `above` and below `below` (both
// exclusive) go to `view`, and the watched-call check gets `label`.
struct RbnBand {
    std::int32_t above;
    std::int32_t below;
    ViewId view;
    std::string_view label;
};

std::span<const RbnBand> rbnBands();
// The row whose range holds kHz; nullptr when there is none.
const RbnBand* rbnBandOf(std::int32_t kHz);

// The values read from one RBN spot line.
struct RbnSpot {
    std::string line;      // at most 120 bytes
    std::string freqText;  // the frequency field
    std::string call;      // the spotted call, at most 11 bytes
    std::int32_t kHz = 0;  // freqText before its first ".", 0 when that is no number
};

// Reads a spot line by its structure: after "DX de " the spotter runs to the
// first ":" or blank; the frequency is the next run of non-blank characters
// after it, the call the run after that. Fixed columns would not do: the
// spotter's name and the frequency's width shift them.
RbnSpot cutRbnSpot(std::string_view line);

// What the RBN receive path asks of the rest of the program.
struct RbnHooks {
    // The flood limit: spot lines handled from one read (rbndxflood).
    std::function<std::int32_t()> floodLimit;
    // The watched-call check for a line just put into a band view.
    std::function<void(std::string_view line, std::string_view call, std::string_view bandLabel, std::int32_t kHz)>
        checkCall;
    // The RBN spot cue, once per run of spot lines handled to its end. The
    // caller decides whether it sounds (the rbn switch and the toggles).
    std::function<void()> spotCue;
};

// The receive side of the RBN connection.
class RbnReceiver {
public:
    RbnReceiver(ViewModel& views, RbnHooks hooks);

    // One data-received event with the bytes of that read.
    void RBNTelnetReceive(std::string_view received);

    // A new connection: what was kept of the last one is dropped.
    void newStream() { lines_.newStream(); }

    // Set by a show command in non-spot text, cleared by the next spot line.
    bool rbnInfoCapture() const { return rbnInfoCapture_; }
    void setRbnInfoCapture(bool on) { rbnInfoCapture_ = on; }

    // The unterminated text kept for the next read (for tests).
    const std::string& pending() const { return lines_.pending(); }

private:
    void spotLine(std::string_view text);
    void otherLines(std::span<const RbnPiece> run);

    ViewModel& views_;
    RbnHooks hooks_;
    RbnLineAssembler lines_;
    bool rbnInfoCapture_ = false;
};

}  // namespace korvane
