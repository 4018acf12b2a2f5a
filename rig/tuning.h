#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// What a spot asks of the radio: the mode its comment names (else its
// band-plan segment's) as the radio-control daemon spells it, and the
// transmit frequency of a split it asks for.
namespace korvane {

// The radio's modes for the two groups a setting names: rigcw= (CW or CWR)
// and rigdigital= (PKTUSB or USB, …).
struct RigModes {
    std::string cw = "CW";
    std::string digital = "PKTUSB";
    bool operator==(const RigModes&) const = default;
};

// The sideband of telephony: LSB below 10 MHz except on 60 m (5060 to
// 5450 kHz), USB from 10 MHz on and on 60 m.
std::string_view sidebandFor(std::int64_t hz);

// The radio's mode for a spot at hz with this comment: its first mode word
// (CW: modes.cw; USB, LSB, AM, FM as written; the digital words:
// modes.digital; SSB, PHONE, FONE and the digital voice words: the sideband
// of hz), else the band-plan group of hz in the same way.
std::string tuneMode(std::int64_t hz, std::string_view comment, const RigModes& modes);

// The transmit frequency a comment asks for, in Hz, for a spot received at
// hz: "UP n", "U n", "DOWN n", "DN n", "D n" (n in kHz, below 1000) and
// "QSX f" (f in kHz or MHz, whichever lies in the spot's band, else in a
// band), in any letter case, with or without a blank before the number; the
// first one found counts. nullopt when the comment asks for none or the
// frequency lies in no band.
std::optional<std::int64_t> splitFrequency(std::int64_t hz, std::string_view comment);

// One tune as the radio is asked for it: its frequency and mode, and the
// transmit frequency when a split is set. Frequencies include rigoffset=.
struct TuneRequest {
    std::int64_t hz = 0;
    std::string mode;
    std::optional<std::int64_t> split;
    bool operator==(const TuneRequest&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TuneRequest& r);

}  // namespace korvane
