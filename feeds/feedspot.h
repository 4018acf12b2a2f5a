#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What both web spot feeds share: the values of one spot, its fixed-column
// line, the remembered lines of a feed and the feed alert test.
namespace korvane {

// One web-feed spot as it is collected. Every field but the comment keeps at
// most its first 20 characters.
struct FeedSpot {
    std::string date;  // GMA only: DD.MM.YYYY
    std::string time;  // hhmm
    std::string activator;
    std::string callKey;  // the activator's call for the spoken call
    std::string reference;
    std::string freq;
    std::string mode;
    std::string freqKey;  // whole MHz (or kHz) handed to chkqrg
    std::string comment;
    std::string spotter;

    bool operator==(const FeedSpot&) const = default;
};

inline constexpr std::size_t kFeedFieldWidth = 20;
inline constexpr std::size_t kFeedLineWidth = 180;
inline constexpr std::size_t kSotaPlaces = 300;
inline constexpr std::size_t kGmaPlaces = 50;

// The frequency of a web spot in Hz: MHz as both feeds write it ("14.062",
// "144.300"), except a whole number that is a frequency of an amateur band
// below 450 MHz when read as kHz ("7032"), which some spotters write.
// nullopt when the text is no frequency.
std::optional<std::int64_t> feedFrequencyHz(std::string_view freq);

// The fixed-column line of a spot: time, spotter and ":" filled to 16, the
// frequency right-aligned in 10, a blank, the mode filled to 5 and upper-cased,
// two blanks, the activator filled to 13, the reference filled to 11, the
// comment trimmed. A longer value pushes the later columns right.
std::string WatchLine(const FeedSpot& spot);

// The GMA form: the date, a blank and the WatchLine, trimmed at both ends.
std::string gmaWatchLine(const FeedSpot& spot);

// A body's lines: a line ends at CR LF, LF or CR; a line end at the very end
// adds no line, and an empty body is one empty line.
std::vector<std::string_view> feedLines(std::string_view body);

// The lines already shown for one feed. Places count from 1; the last place
// holds the most recently remembered line, and the filled places form one run
// ending there.
class FeedHistory {
public:
    explicit FeedHistory(std::size_t places);

    // Whether the line's first 180 characters are remembered: compared from
    // the last place downwards, stopping at the first empty place.
    bool contains(std::string_view line) const;
    // Moves every line one place down (place 1 is dropped) and stores the line,
    // cut to 180 characters, at the last place.
    void remember(std::string_view line);
    void clear();

    std::size_t size() const { return places_.size(); }
    // The text at place 1 to size(); empty when nothing is stored there.
    const std::string& place(std::size_t n) const { return places_.at(n - 1); }

private:
    std::vector<std::string> places_;
};

// Whether a spot of this mode and whole-MHz (or kHz) key alerts: some rule,
// taken by its first 20 characters, holds the mode and ",ON", and some rule,
// not necessarily the same, switches on the key's band (chkqrg). An empty
// mode matches no rule.
bool checkFeedAlert(std::string_view mode, std::string_view freqKey, const std::vector<std::string>& rules);

}  // namespace korvane
