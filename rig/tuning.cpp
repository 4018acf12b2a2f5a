/*
 * Turns a spot's frequency and comment into a radio mode and, where the comment asks for one, a
 * transmit frequency. tuneMode looks for a mode word first and falls back to the band-plan group
 * of the frequency; telephony ends in sidebandFor. splitFrequency cuts the comment into upper-case
 * words, matches their beginnings against kSplitWords, reads the number with leadingNumber and
 * lets splitOf compute the frequency. No state is kept between calls.
 */
#include "rig/tuning.h"

#include <array>
#include <vector>

#include "base/text.h"
#include "spots/bands.h"
#include "spots/frequency.h"
#include "spots/modes.h"

namespace korvane {

namespace {

constexpr std::int64_t kTenMHz = 10'000'000;
constexpr std::int64_t kSixtyMetresFrom = 5'060'000;
constexpr std::int64_t kSixtyMetresTo = 5'450'000;
// UP and DOWN move the transmitter within the band, by less than this.
constexpr std::int64_t kMaxShiftHz = 1'000'000;

// For Cw and Digital the view points into modes, so it must be copied while modes still exists;
// tuneMode turns it into a string at once.
std::string_view groupMode(ModeGroup group, std::int64_t hz, const RigModes& modes)
{
    switch (group) {
    case ModeGroup::Cw:
        return modes.cw;
    case ModeGroup::Digital:
        return modes.digital;
    case ModeGroup::Phone:
        break;
    }
    return sidebandFor(hz);
}

// Words of a comment: blanks and , ; ( ) ! end them ("." and "," inside a
// number are kept by the number reader below, which sees the word whole).
bool endsWord(char c) { return static_cast<unsigned char>(c) <= ' ' || c == ';' || c == '(' || c == ')' || c == '!'; }

std::vector<std::string> upperWords(std::string_view comment)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < comment.size()) {
        while (i < comment.size() && endsWord(comment[i]))
            ++i;
        std::size_t end = i;
        while (end < comment.size() && !endsWord(comment[end]))
            ++end;
        // Separators at the end of the comment leave end equal to i, and no empty word is added.
        if (end > i)
            words.push_back(upperCased(comment.substr(i, end - i)));
        i = end;
    }
    return words;
}

// The number a word begins with: digits with at most one "." or ",", which
// may be followed by "K" or "KHZ", or by "-" and anything (a range: its first
// number counts), or by a "," or ":" that ends the phrase.
std::optional<std::string_view> leadingNumber(std::string_view word)
{
    std::size_t end = 0;
    bool point = false;
    while (end < word.size()) {
        const char c = word[end];
        if (c >= '0' && c <= '9') {
            // A point or comma belongs to the number only when a digit follows: "2,5" is taken
            // whole, while "1," stops after the 1 and leaves "," as the rest.
            ++end;
        } else if ((c == '.' || c == ',') && !point && end + 1 < word.size() && word[end + 1] >= '0' &&
                   word[end + 1] <= '9') {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    if (end == 0)
        return std::nullopt;
    const std::string_view rest = word.substr(end);
    // Any other rest refuses the whole word, so "2A" is no number. The unit is compared in
    // capitals only, because upperWords has already raised the letters.
    if (rest.empty() || rest == "K" || rest == "KHZ" || rest == "," || rest == ":" || rest.front() == '-')
        return word.substr(0, end);
    return std::nullopt;
}

enum class SplitKind { Up, Down, Qsx };
struct SplitWord {
    std::string_view word;
    SplitKind kind;
};
// Longest first, so that "DN5" is DN and not D.
constexpr std::array<SplitWord, 6> kSplitWords{{
    {"DOWN", SplitKind::Down},
    {"QSX", SplitKind::Qsx},
    {"UP", SplitKind::Up},
    {"DN", SplitKind::Down},
    {"U", SplitKind::Up},
    {"D", SplitKind::Down},
}};

std::optional<std::int64_t> qsxFrequency(std::int64_t hz, std::string_view number)
{
    const BandRow* own = tuningBandOf(hz);
    const std::optional<std::int64_t> kHz = parseFrequencyHz(number, FrequencyUnit::KHz);
    const std::optional<std::int64_t> mHz = parseFrequencyHz(number, FrequencyUnit::MHz);
    // Both units are tried against the spot's own band before any other band counts. For a spot on
    // 14'195'000, "14.225" read as kHz is 14'225 Hz and misses the band; read as MHz it is
    // 14'225'000 and fits.
    for (const auto& f : {kHz, mHz})
        if (f && own && tuningBandOf(*f) == own)
            return f;
    for (const auto& f : {kHz, mHz})
        if (f && tuningBandOf(*f))
            return f;
    return std::nullopt;
}

std::optional<std::int64_t> splitOf(std::int64_t hz, SplitKind kind, std::string_view number)
{
    if (kind == SplitKind::Qsx)
        return qsxFrequency(hz, number);
    const std::optional<std::int64_t> shift = parseFrequencyHz(number, FrequencyUnit::KHz);
    // The limit itself is refused: "UP 1000" is 1'000'000 Hz and ends here. "UP 999" on 14'025'000
    // passes, but its 15'024'000 fails the band check below.
    if (!shift || *shift >= kMaxShiftHz)
        return std::nullopt;
    const std::int64_t tx = kind == SplitKind::Up ? hz + *shift : hz - *shift;
    if (!tuningBandOf(tx))
        return std::nullopt;
    return tx;
}

}  // namespace

std::string_view sidebandFor(std::int64_t hz)
{
    // Both ends of the 60 m range belong to it: 5'450'000 gives USB, 5'451'000 gives LSB.
    if (hz >= kTenMHz || (hz >= kSixtyMetresFrom && hz <= kSixtyMetresTo))
        return "USB";
    return "LSB";
}

std::string tuneMode(std::int64_t hz, std::string_view comment, const RigModes& modes)
{
    if (const std::optional<ModeWord> w = modeWordIn(comment)) {
        if (w->word == "CW")
            return modes.cw;
        // These words bypass groupMode, which would choose the sideband by frequency: "lsb" on
        // 14'250'000 stays LSB.
        if (w->word == "USB" || w->word == "LSB" || w->word == "AM" || w->word == "FM")
            return std::string(w->word);
        return std::string(groupMode(w->group, hz, modes));
    }
    // Fractions of a kHz are dropped, and the value is capped before the cast so that a huge
    // frequency cannot overflow the 32-bit argument.
    const auto kHz = static_cast<std::int32_t>(std::min<std::int64_t>(hz / 1000, INT32_MAX));
    return std::string(groupMode(bandPlanGroup(kHz), hz, modes));
}

std::optional<std::int64_t> splitFrequency(std::int64_t hz, std::string_view comment)
{
    if (!tuningBandOf(hz))
        return std::nullopt;
    const std::vector<std::string> words = upperWords(comment);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        for (const SplitWord& s : kSplitWords) {
            if (!startsWith(word, s.word))
                continue;
            // "UP 2" or "UP2"; a word that merely begins like one ("UPPER",
            // "DL1ABC") is no split word.
            const std::string_view glued = word.substr(s.word.size());
            // The next word is consulted only when nothing is glued to the split word: "UPPER 2"
            // tries "PER" and never reaches the 2.
            std::optional<std::string_view> number;
            if (glued.empty() && i + 1 < words.size())
                number = leadingNumber(words[i + 1]);
            else if (!glued.empty())
                number = leadingNumber(glued);
            if (number)
                if (const std::optional<std::int64_t> tx = splitOf(hz, s.kind, *number))
                    return tx;
            // The first table entry that fits settles the word, even when no frequency came of it;
            // the search then goes on with the next word of the comment.
            break;
        }
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& os, const TuneRequest& r)
{
    os << "{" << r.hz << " Hz " << r.mode << ", split ";
    if (r.split)
        os << *r.split;
    else
        os << "none";
    return os << "}";
}

}  // namespace korvane
