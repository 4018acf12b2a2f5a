/*
 * Sorts spots and log entries into CW, phone or digital. modeWordOf is the shared lookup for a
 * single word; modeWordIn runs it over a comment. Where no word is recognised, a spot falls back
 * on the band plan for its frequency, while a log entry counts as digital unless it is blank.
 */
#include "spots/modes.h"

#include <array>
#include <cctype>
#include <string>

#include "base/text.h"
#include "spots/bandplan.h"

namespace korvane {

namespace {

constexpr ModeGroup kCw = ModeGroup::Cw;
constexpr ModeGroup kPhone = ModeGroup::Phone;
constexpr ModeGroup kDigital = ModeGroup::Digital;

// Whole words, in capitals.
constexpr std::array<ModeWord, 44> kWords{{
    {"CW", kCw},         {"SSB", kPhone},      {"PHONE", kPhone},    {"FONE", kPhone},        {"USB", kPhone},
    {"LSB", kPhone},     {"AM", kPhone},       {"FM", kPhone},       {"DV", kPhone},          {"DSTAR", kPhone},
    {"D-STAR", kPhone},  {"C4FM", kPhone},     {"DMR", kPhone},      {"FREEDV", kPhone},      {"DIGITALVOICE", kPhone},
    {"FT8", kDigital},   {"FT4", kDigital},    {"JS8", kDigital},    {"RTTY", kDigital},      {"MSK144", kDigital},
    {"PSK", kDigital},   {"BPSK", kDigital},   {"QPSK", kDigital},   {"WSPR", kDigital},      {"FSK441", kDigital},
    {"ISCAT", kDigital}, {"HELL", kDigital},   {"SSTV", kDigital},   {"PACKET", kDigital},    {"PKT", kDigital},
    {"THOR", kDigital},  {"THROB", kDigital},  {"DOMINO", kDigital}, {"CONTESTIA", kDigital}, {"ROS", kDigital},
    {"VARA", kDigital},  {"PACTOR", kDigital}, {"ARDOP", kDigital},  {"DIGI", kDigital},      {"DATA", kDigital},
    {"FSK", kDigital},   {"AMTOR", kDigital},  {"SIM31", kDigital},  {"FAX", kDigital},
}};

// Families written with a number or variant after them: PSK31, BPSK63,
// JT65, JT9, Q65, FST4W, OLIVIA, MFSK16, T10.
constexpr std::array<std::string_view, 9> kDigitalStems{"PSK",  "BPSK",   "QPSK", "JT",  "Q65",
                                                        "FST4", "OLIVIA", "MFSK", "8PSK"};

// The unsigned cast keeps bytes above 127 inside words; as negative chars they would pass the test
// for blanks. A hyphen is no word end, so "D-STAR" stays whole, while "CW/QRP" splits and yields
// CW.
bool isWordEnd(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || c == ',' || c == ';' || c == ':' || c == '(' || c == ')' || c == '/' || c == '!';
}

// Whether the rest after a stem is a variant: digits, then at most one
// letter (FST4W, PSK125R).
bool variantTail(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])))
        ++i;
    // An empty rest passes too, which is how a bare "OLIVIA", absent from kWords, is found.
    return rest.size() - i <= 1;
}

}  // namespace

std::string_view modeGroupName(ModeGroup group)
{
    switch (group) {
    case ModeGroup::Cw:
        return "CW";
    case ModeGroup::Phone:
        return "PHONE";
    case ModeGroup::Digital:
        return "DIGITAL";
    }
    // Reached only by a value that none of the cases names.
    return "CW";
}

std::optional<ModeWord> modeWordOf(std::string_view word)
{
    // The longest entry in kWords has 12 letters, so the limit leaves room for variants and spares
    // long words the copy and the scan.
    if (word.empty() || word.size() > 16)
        return std::nullopt;
    const std::string upper = upperCased(word);
    // The returned word views the table's literal, not upper, so it outlives this call. "psk31"
    // matches no row here and comes back from the stems as "PSK".
    for (const ModeWord& w : kWords)
        if (w.word == upper)
            return w;
    for (std::string_view stem : kDigitalStems) {
        if (startsWith(upper, stem) && variantTail(std::string_view(upper).substr(stem.size()))) {
            // Give the table's own spelling where the word is a stem's
            // variant: the word as written would dangle once upper is gone.
            return ModeWord{stem, kDigital};
        }
    }
    return std::nullopt;
}

// The first recognised word wins: "SSB not CW" gives SSB.
std::optional<ModeWord> modeWordIn(std::string_view comment)
{
    std::size_t i = 0;
    while (i < comment.size()) {
        while (i < comment.size() && isWordEnd(comment[i]))
            ++i;
        std::size_t end = i;
        while (end < comment.size() && !isWordEnd(comment[end]))
            ++end;
        // The word is empty only when separators run to the end of the comment.
        if (end > i)
            if (auto w = modeWordOf(comment.substr(i, end - i)))
                return w;
        i = end;
    }
    return std::nullopt;
}

ModeGroup bandPlanGroup(std::int32_t kHz)
{
    const std::string_view segment = chkbandplan(kHz);
    if (segment == "CW")
        return kCw;
    if (segment == "FONE")
        return kPhone;
    // Outside the CW and phone segments, anything below 30 MHz counts as digital and the rest,
    // 30000 kHz included, as phone.
    return kHz < 30000 ? kDigital : kPhone;
}

ModeGroup spotModeGroup(std::string_view comment, std::int32_t kHz)
{
    // A mode written in the comment outranks the frequency: "FT8" inside a CW segment is still
    // digital.
    if (auto w = modeWordIn(comment))
        return w->group;
    return bandPlanGroup(kHz);
}

std::optional<ModeGroup> logModeGroup(std::string_view mode)
{
    const std::string_view m = trimmedView(mode);
    // Blank means unknown, whereas an unrecognised name below still gets a group.
    if (m.empty())
        return std::nullopt;
    if (auto w = modeWordOf(m))
        return w->group;
    return kDigital;
}

std::optional<ModeGroup> logModeGroup(std::string_view mode, std::string_view submode)
{
    // Both fields are tried for a known word before the digital fallback may apply. With mode
    // "XYZ" and submode "USB" the result is phone; calling logModeGroup(mode) first would settle
    // on digital.
    if (auto w = modeWordOf(trimmedView(mode)))
        return w->group;
    if (auto w = modeWordOf(trimmedView(submode)))
        return w->group;
    if (auto g = logModeGroup(mode))
        return g;
    // Reached when mode is blank and submode holds no known word: digital if it has text, nullopt
    // if it is blank too.
    return logModeGroup(submode);
}

}  // namespace korvane
