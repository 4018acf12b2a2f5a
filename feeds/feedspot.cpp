/*
 * Holds what both feeds share: reading a frequency, laying out a spot's line, splitting a body,
 * remembering lines and testing alert rules. The laid-out line is both what gets shown and the key
 * FeedHistory compares, so a change of layout also changes which spots count as repeats.
 */
#include "feeds/feedspot.h"

#include "base/text.h"
#include "spots/bandplan.h"
#include "spots/frequency.h"

#include <array>

namespace korvane {

namespace {

void padRight(std::string& s, std::size_t width)
{
    if (s.size() < width)
        s.append(width - s.size(), ' ');
}

}  // namespace

std::optional<std::int64_t> feedFrequencyHz(std::string_view freq)
{
    // The amateur bands up to 70 cm, in kHz.
    static constexpr std::array<std::pair<std::int64_t, std::int64_t>, 15> kAmateurKHz{{
        {135, 138},
        {472, 479},
        {1800, 2000},
        {3500, 4000},
        {5250, 5450},
        {7000, 7300},
        {10100, 10150},
        {14000, 14350},
        {18068, 18168},
        {21000, 21450},
        {24890, 24990},
        {28000, 29700},
        {50000, 54000},
        {70000, 71000},
        {144000, 148000},
    }};
    const std::string_view text = trimmedView(freq);
    // Only a text without a separator can be kHz. "7032" lies in 7000 to 7300 and gives 7,032,000
    // Hz; "145" fits no kHz range and falls through to 145 MHz.
    if (text.find_first_of(".,") == std::string_view::npos) {
        if (const auto kHz = parseFrequencyHz(text, FrequencyUnit::KHz)) {
            for (const auto& [from, to] : kAmateurKHz)
                if (*kHz >= from * 1000 && *kHz <= to * 1000)
                    return kHz;
            if (*kHz >= 420'000'000 && *kHz <= 450'000'000)
                return kHz;
        }
    }
    return parseFrequencyHz(text, FrequencyUnit::MHz);
}

std::string WatchLine(const FeedSpot& spot)
{
    // With no value too long, the comment starts after 58 characters: 16 + 10 + 1 + 5 + 2 + 13 +
    // 11.
    std::string line = spot.time + "  " + spot.spotter + ":";
    padRight(line, 16);
    if (spot.freq.size() < 10)
        line.append(10 - spot.freq.size(), ' ');
    line += spot.freq;
    line += ' ';
    std::string mode = spot.mode;
    padRight(mode, 5);
    line += upperCased(mode);
    line += "  ";
    std::string activator = spot.activator;
    padRight(activator, 13);
    line += activator;
    std::string reference = spot.reference;
    padRight(reference, 11);
    line += reference;
    line += trimmedView(spot.comment);
    return line;
}

std::string gmaWatchLine(const FeedSpot& spot) { return trimmed(spot.date + " " + WatchLine(spot)); }

std::vector<std::string_view> feedLines(std::string_view body)
{
    // The views point into body, which must outlive them. "a", CR LF, CR LF, "b" gives three
    // lines, the middle one empty.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n')
            continue;
        lines.push_back(body.substr(start, i - start));
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < body.size() || body.empty())
        lines.push_back(body.substr(start));
    return lines;
}

FeedHistory::FeedHistory(std::size_t places) : places_(places) {}

bool FeedHistory::contains(std::string_view line) const
{
    const std::string_view key = cut(line, kFeedLineWidth);
    for (auto it = places_.rbegin(); it != places_.rend(); ++it) {
        // Filled places are contiguous up to the last, so nothing older lies beyond an empty one.
        // An empty line must therefore never be remembered; WatchLine always writes at least the
        // colon.
        if (it->empty())
            return false;
        if (*it == key)
            return true;
    }
    return false;
}

void FeedHistory::remember(std::string_view line)
{
    // Erasing from an empty vector is undefined, so a history without places stores nothing.
    if (places_.empty())
        return;
    places_.erase(places_.begin());
    places_.emplace_back(cut(line, kFeedLineWidth));
}

void FeedHistory::clear()
{
    // Only the texts go; the number of places, and so size(), stays the same.
    for (std::string& p : places_)
        p.clear();
}

bool checkFeedAlert(std::string_view mode, std::string_view freqKey, const std::vector<std::string>& rules)
{
    bool modeMatched = false;
    bool bandMatched = false;
    for (const std::string& r : rules) {
        // Text past the cut does not count, so a ",ON" that starts after character 20 switches
        // nothing on.
        const std::string_view rule = cut(r, kFeedFieldWidth);
        if (contains(rule, mode) && contains(rule, ",ON"))
            modeMatched = true;
        // Both flags last across rules: one rule may supply the mode and a later one the band.
        // Once a band has matched, chkqrg is not called again.
        if (!bandMatched && chkqrg(freqKey, rule))
            bandMatched = true;
        if (modeMatched && bandMatched)
            return true;
    }
    return false;
}

}  // namespace korvane
