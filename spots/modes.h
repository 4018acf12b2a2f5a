#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The modes a spot can name: the word of a comment that names its mode, the
// three groups that awards and logs count by, and the group of a spot that
// names no mode (its band-plan segment).
namespace korvane {

enum class ModeGroup : std::uint8_t { Cw, Phone, Digital };

// "CW", "PHONE" or "DIGITAL".
std::string_view modeGroupName(ModeGroup group);

// A mode word as found: the word in capitals as the table writes it (FT8,
// USB, PSK31, …) and its group.
struct ModeWord {
    std::string_view word;
    ModeGroup group = ModeGroup::Cw;
    bool operator==(const ModeWord&) const = default;
};

// The mode a word names, in any letter case ("ft8", "Ssb"): CW; SSB, PHONE,
// FONE, USB, LSB, AM, FM and the digital voice modes are phone; FT8, FT4,
// JS8, RTTY, MSK144, the PSK, JT, Q65, FST4, OLIVIA, MFSK and other data
// modes are digital. nullopt for any other word.
std::optional<ModeWord> modeWordOf(std::string_view word);

// The first word of a spot's comment that names a mode; words end at blanks
// and at , ; : ( ) / and !. nullopt when none does.
std::optional<ModeWord> modeWordIn(std::string_view comment);

// The group of a spot at kHz that names no mode: the band plan's CW and phone
// segments, and outside them data below 30 MHz (the HF gaps between the two
// hold the digital modes) and phone above.
ModeGroup bandPlanGroup(std::int32_t kHz);

// The group of a spot: its comment's mode word, else its band-plan segment.
ModeGroup spotModeGroup(std::string_view comment, std::int32_t kHz);

// The group of a mode as a log writes it (ADIF MODE or SUBMODE: CW, SSB, AM,
// FM, DIGITALVOICE, FT8, MFSK, …): the words above, and every other
// non-empty mode is digital. nullopt for an empty text.
std::optional<ModeGroup> logModeGroup(std::string_view mode);
// The group of a QSO by its MODE and SUBMODE: the MODE when it is a word
// above, else the SUBMODE when it is one, else digital when either is
// written; nullopt when both are empty. ADIF's modes decide the group by
// themselves (SSB with USB, MFSK with FT4); the SUBMODE serves logs that
// leave MODE empty or write a word of their own in it.
std::optional<ModeGroup> logModeGroup(std::string_view mode, std::string_view submode);

}  // namespace korvane
