#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/ports.h"
#include "country/lookup.h"
#include "spots/modes.h"
#include "spots/spotevent.h"

// The spot board: one row per station, band and mode group, whichever source
// spotted it. A later spot of the station updates its row; skimmer spots
// near the row's frequency fold into it (how many skimmers, their SNR range,
// the latest speed). Rows expire by age and the oldest give way when the
// board is full. The board is a SpotSink; the shell shows it in a table.
namespace korvane {

// The columns of the board, in their order on screen.
enum class BoardColumn : std::uint8_t {
    LastSeen,
    KHz,
    Call,
    Entity,
    Continent,
    Cq,
    Mode,
    Comment,
    Spotter,
    SpotterContinent,
    Sources,
    Spotters,
    Snr,
    Wpm,
    FirstSeen,
    Age,
    Status,
};
inline constexpr std::size_t kBoardColumnCount = 17;
std::string_view boardColumnTitle(BoardColumn column);

// A row as long as it lives: a row that goes never gives its id to another.
struct BoardRowId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const BoardRowId&) const = default;
};

// One spotter of a row: the call as spotted (a skimmer with its "-#") and
// the continent of its country ("" when unknown).
struct BoardSpotter {
    std::string call;
    std::string_view continent;
    SpotSource source = SpotSource::Cluster;
};

// How the skimmers vouch for a row: heard by kConfirmedSkimmers or more; or,
// a row only skimmers spotted, heard by one alone for kUnconfirmedSeconds.
enum class BoardMark : std::uint8_t { None, Confirmed, Unconfirmed };

struct BoardRow {
    // The key: the call upper-cased, the band's label ("" outside every band)
    // and the mode group.
    std::string call;
    std::string_view band;
    ModeGroup group = ModeGroup::Cw;

    // The latest spot.
    std::int64_t hz = 0;
    std::string mode;     // the mode word of the latest spot naming one, else the group's name
    std::string comment;  // UTF-8; a web spot's reference in front
    std::string spotter;  // UTF-8
    std::string_view spotterContinent;

    // The country of the call; empty and 0 when the country file knows none.
    std::string entity;
    std::string prefix;
    std::string_view continent;
    int cq = 0;
    int itu = 0;

    // The sources that spotted the station (bits by SpotSource) and the
    // distinct spotters since the row's frequency settled (kMaxSpottersKept
    // at most, in the order heard).
    std::uint8_t sources = 0;
    std::vector<BoardSpotter> spotters;
    std::optional<int> snrMin;
    std::optional<int> snrMax;
    std::optional<int> wpm;

    std::int64_t firstSeen = 0;  // UTC seconds
    std::int64_t lastSeen = 0;
    std::int64_t foldSince = 0;  // when the frequency last settled (the first spot there)
    std::int64_t foldHz = 0;     // the frequency spots fold around

    // The log's word for the station ("NEW", "WORKED", …); empty when none.
    std::string status;

    // Which spot last updated the row (the board's spots counted), and which
    // change of the board last changed it (spots and statuses).
    std::uint64_t sequence = 0;
    std::uint64_t stamp = 0;

    bool heardFrom(SpotSource source) const { return (sources >> static_cast<unsigned>(source)) & 1U; }
    bool skimmersOnly() const { return sources == (1U << static_cast<unsigned>(SpotSource::Rbn)); }
    // "CR": the letters of the sources, in the order C R S G.
    std::string sourceLetters() const;
    std::size_t skimmerCount() const;
};

// Which rows a table shows: every condition that is set must hold.
struct BoardFilter {
    std::string band;                  // a band label ("20", "6M"); empty: every band
    std::optional<ModeGroup> mode;     // the row's mode group
    std::string continent;             // the station's continent ("EU")
    std::string spotterContinent;      // a continent one of the row's spotters is on
    std::optional<SpotSource> source;  // a source that spotted the station
    std::string text;                  // in the call, entity or comment, in any letter case
    bool passes(const BoardRow& row) const;
    bool operator==(const BoardFilter&) const = default;
};

// The order of a table: by a column, then the most recently spotted first.
struct BoardSort {
    BoardColumn column = BoardColumn::LastSeen;
    bool descending = true;
    bool operator==(const BoardSort&) const = default;
};

class SpotBoard : public SpotSink {
public:
    // The most rows held; the row seen longest ago goes for a new one.
    static constexpr std::size_t kMaxRows = 5000;
    // Distinct spotters a row tells apart; more still update the row.
    static constexpr std::size_t kMaxSpottersKept = 100;
    // Spots this close to the row's frequency fold into it; one farther
    // away moves the row and starts its count of spotters again.
    static constexpr std::int64_t kFoldHz = 500;
    static constexpr std::size_t kConfirmedSkimmers = 3;
    static constexpr std::int64_t kUnconfirmedSeconds = 5 * 60;
    // The age of rows, in minutes, when korvane.cfg names none; rows only
    // skimmers spotted go after kSkimmerAgeMinutes (or the age set, when
    // that is shorter).
    static constexpr int kDefaultAgeMinutes = 30;
    static constexpr int kSkimmerAgeMinutes = 12;
    // Rows younger than this are new.
    static constexpr std::int64_t kFreshSeconds = 60;

    // The country of a call, as the country file in hand gives it.
    using CountryOf = std::function<const CountryLookup&()>;
    // The log's word for a station on a band in a mode group; empty: none.
    using RowStatus = std::function<std::string(std::string_view call, std::string_view band, ModeGroup group)>;

    // clock outlives the board.
    explicit SpotBoard(const WallClock& clock, CountryOf countryOf = {});

    void spotted(const SpotEvent& spot) override;

    // A board switched off takes no spot (the window's board is off until
    // Spots=on); one made is on.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // Minutes after the last spot a row goes; below 1 counts as 1.
    void setSpotAge(int minutes);
    int spotAge() const { return ageMinutes_; }
    // Removes the rows past their age.
    void expire();

    // The hook is asked when a row is made; refreshStatuses asks it again for
    // every row (the log was read again). Without a hook statuses stay empty.
    void setRowStatus(RowStatus status) { rowStatus_ = std::move(status); }
    void refreshStatuses();

    std::size_t size() const { return live_; }
    // nullptr for a row that is gone.
    const BoardRow* row(BoardRowId id) const;
    // The rows that pass the filter, in the order asked for (into out).
    void order(const BoardFilter& filter, const BoardSort& sort, std::vector<BoardRowId>& out) const;
    std::vector<BoardRowId> newestFirst() const;
    // Slots are numbered below this: the size of a table indexed by slot.
    std::size_t slotCount() const { return slots_.size(); }

    // Counts every change of any row (made, updated, gone, status).
    std::uint64_t revision() const { return revision_; }

    std::int64_t now() const { return clock_.utcSeconds(); }
    BoardMark markOf(const BoardRow& row) const;
    bool fresh(const BoardRow& row) const { return now() - row.lastSeen < kFreshSeconds; }
    // The age limit of a row, in seconds.
    std::int64_t ageLimit(const BoardRow& row) const;

private:
    bool enabled_ = true;
    struct Slot {
        BoardRow row;
        std::uint32_t generation = 0;
        bool live = false;
        // The list of rows by last spot the row is in, and its neighbours
        // there (kNone at the ends).
        bool skimmerList = false;
        std::uint32_t prev = 0;
        std::uint32_t next = 0;
    };
    // Rows by last spot, oldest first: one list for the rows only skimmers
    // spotted, one for the others, as the two expire at their own ages.
    struct List {
        std::uint32_t first;
        std::uint32_t last;
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFU;

    std::uint32_t find(std::string_view call, std::string_view band, ModeGroup group) const;
    std::uint32_t make(std::string_view call, std::string_view band, ModeGroup group);
    void remove(std::uint32_t slot);
    void expireAt(std::int64_t utcSeconds);
    void unlink(std::uint32_t slot);
    void linkLast(std::uint32_t slot, bool skimmerList);
    List& listOf(bool skimmerList) { return skimmerList ? skimmerRows_ : otherRows_; }
    // The row spotted longest ago; kNone on an empty board.
    std::uint32_t oldest() const;
    void placeCountry(BoardRow& row);
    std::string_view continentOf(std::string_view call) const;
    void touched(BoardRow& row);

    const WallClock& clock_;
    CountryOf countryOf_;
    RowStatus rowStatus_;
    int ageMinutes_ = kDefaultAgeMinutes;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    List skimmerRows_{kNone, kNone};
    List otherRows_{kNone, kNone};
    // The rows of each call (upper-cased), one per band and mode group.
    std::unordered_map<std::string, std::vector<std::uint32_t>, TextHash, std::equal_to<>> byCall_;
    std::uint64_t spots_ = 0;
    std::uint64_t revision_ = 0;
    std::string callKey_;  // the upper-cased call of the spot in hand
};

// What the pointer shows over a row's spotters: how many, by continent, and
// each of them with its continent ("DL8LAS-# EU").
std::string spottersToolTip(const BoardRow& row);

// A time of the board as the tables and the replay write it:
// "2026-12-16T18:29:00Z", and "1829" for the clock column.
std::string boardTimeText(std::int64_t utcSeconds);
std::string boardClockText(std::int64_t utcSeconds);
// An age: "45s", "12m", "1h05".
std::string boardAgeText(std::int64_t seconds);
// "12", "3-24": the SNR range in dB; empty without one.
std::string boardSnrText(const BoardRow& row);
// What a table cell shows.
std::string boardCellText(const SpotBoard& board, const BoardRow& row, BoardColumn column);

}  // namespace korvane
