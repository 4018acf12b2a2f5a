/*
 * Folds spots into rows, one for each call, band and mode group, held in slots that are used
 * again. spotted() first drops rows past their age, then finds or makes the row, updates it and
 * puts it last in one of two lists, one of them for rows heard by skimmers only. Expiry and
 * eviction start from the heads of these lists, where the oldest rows are. Changes and removals
 * raise one revision counter, and a removal also raises the slot's generation, so ids given out
 * earlier find nothing. order() and the text functions read the rows for display and change none.
 */
#include "board/spotboard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>

#include "base/text.h"
#include "spots/bands.h"
#include "spots/frequency.h"

namespace korvane {

namespace {

// In the order of BoardColumn, since boardColumnTitle() indexes it with the column's value; a
// title put in at another place shifts those after it.
constexpr std::array<std::string_view, kBoardColumnCount> kTitles{
    "UTC",    "kHz", "Call",  "Entity", "Cont", "CQ",    "Mode", "Comment", "Spotter",
    "S.Cont", "Src", "Spots", "SNR",    "WPM",  "First", "Age",  "Status",
};

// Sets the order of the letters in sourceLetters(); a source missing here would get no letter.
constexpr std::array<SpotSource, 4> kSources{SpotSource::Cluster, SpotSource::Rbn, SpotSource::Sota, SpotSource::Gma};

std::uint8_t bitOf(SpotSource s) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(s)); }

// ASCII only and free of the locale: the bytes of other UTF-8 characters pass unchanged, so those
// match only in the same case.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

// Whether needle (upper-cased already) is in text, in any letter case.
bool holdsUpper(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return true;
    if (needle.size() > text.size())
        return false;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        std::size_t j = 0;
        while (j < needle.size() && upperAscii(text[i + j]) == needle[j])
            ++j;
        if (j == needle.size())
            return true;
    }
    return false;
}

// Assigns text into the storage a string already has, made valid UTF-8.
void assignWire(std::string& to, std::string_view text)
{
    to.assign(text);
    makeWireUtf8(to);
}

// A comment as a cell shows it: trimmed, each run of blanks one blank (the
// RBN writes its figures in columns).
void assignComment(std::string& to, std::string_view reference, std::string_view comment)
{
    to.assign(reference);
    comment = trimmedView(comment);
    if (!to.empty() && !comment.empty())
        to += ' ';
    for (std::size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c == ' ' || c == '\t') {
            // Looks at what is already written, so the blank after the reference counts too.
            // Reference "ABC" and a comment of CW, three blanks and 12 dB give "ABC CW 12 dB".
            if (to.empty() || to.back() != ' ')
                to += ' ';
        } else {
            to += c;
        }
    }
    makeWireUtf8(to);
}

const CountryLookup& noCountry()
{
    static const CountryLookup none;
    return none;
}

template <class T> int compareValues(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareOptional(const std::optional<int>& a, const std::optional<int>& b)
{
    if (a && b)
        return compareValues(*a, *b);
    // True stands for a missing value, so a figure comes before none. order() brings only pairs
    // here that both have a figure or both lack one, as it parts the others with lacksFigure()
    // first.
    return compareValues(!a, !b);
}

// Whether a row has no value in a column of figures: such rows go after the
// others, whichever the direction.
bool lacksFigure(BoardColumn column, const BoardRow& row)
{
    // A CQ zone of 0 is what make() and placeCountry() leave for a call without a known country.
    // An SNR of 0 is a real figure; only an unset one is missing.
    switch (column) {
    case BoardColumn::Cq:
        return row.cq == 0;
    case BoardColumn::Snr:
        return !row.snrMax;
    case BoardColumn::Wpm:
        return !row.wpm;
    default:
        return false;
    }
}

int compareText(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = upperAscii(a[i]);
        const char y = upperAscii(b[i]);
        // Compared as unsigned, or bytes from 0x80 up would sort before the letters where char is
        // signed.
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return compareValues(a.size(), b.size());
}

int statusRank(std::string_view status)
{
    // The log's words from the most to the least wanted; none last.
    if (status.empty())
        return 9;
    // Has to come before the test for NEW, which these words also begin with; after it, NEW BAND
    // would get rank 0.
    if (status.starts_with("NEW BAND") || status.starts_with("NEW MODE"))
        return 1;
    if (status.starts_with("NEW"))
        return 0;
    if (status.starts_with("WORKED"))
        return 3;
    return 2;
}

// Gives a negative, zero or positive result for ascending order. order() applies the direction and
// breaks ties, so neither belongs here.
int compareBy(BoardColumn column, const BoardRow& a, const BoardRow& b)
{
    switch (column) {
    case BoardColumn::LastSeen:
        return compareValues(a.lastSeen, b.lastSeen);
    case BoardColumn::KHz:
        return compareValues(a.hz, b.hz);
    case BoardColumn::Call:
        return compareText(a.call, b.call);
    case BoardColumn::Entity:
        return compareText(a.entity, b.entity);
    case BoardColumn::Continent:
        return compareText(a.continent, b.continent);
    case BoardColumn::Cq:
        return compareValues(a.cq, b.cq);
    case BoardColumn::Mode:
        return compareText(a.mode, b.mode);
    case BoardColumn::Comment:
        return compareText(a.comment, b.comment);
    case BoardColumn::Spotter:
        return compareText(a.spotter, b.spotter);
    case BoardColumn::SpotterContinent:
        return compareText(a.spotterContinent, b.spotterContinent);
    case BoardColumn::Sources:
        return compareValues(a.sources, b.sources);
    case BoardColumn::Spotters:
        return compareValues(a.spotters.size(), b.spotters.size());
    case BoardColumn::Snr:
        return compareOptional(a.snrMax, b.snrMax);
    case BoardColumn::Wpm:
        return compareOptional(a.wpm, b.wpm);
    case BoardColumn::FirstSeen:
        return compareValues(a.firstSeen, b.firstSeen);
    case BoardColumn::Age:
        // The youngest row has the smallest age.
        return compareValues(b.lastSeen, a.lastSeen);
    case BoardColumn::Status:
        // Words of equal rank go by their text: NEW BAND and NEW MODE both have rank 1, and NEW
        // BAND comes first.
        if (const int r = compareValues(statusRank(a.status), statusRank(b.status)))
            return r;
        return compareText(a.status, b.status);
    }
    return 0;
}

std::string twoDigits(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

std::tm utcOf(std::int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::string_view boardColumnTitle(BoardColumn column) { return kTitles[static_cast<std::size_t>(column)]; }

std::string BoardRow::sourceLetters() const
{
    std::string letters;
    for (SpotSource s : kSources)
        if (heardFrom(s))
            letters += spotSourceLetter(s);
    return letters;
}

// Counts spotters kept, not spots. A spotter keeps the source of the spot that added it, and
// spotted() empties the list when the station moves, so the count starts again there.
std::size_t BoardRow::skimmerCount() const
{
    return static_cast<std::size_t>(std::count_if(spotters.begin(), spotters.end(),
                                                  [](const BoardSpotter& s) { return s.source == SpotSource::Rbn; }));
}

namespace {

// The filter with its text upper-cased once for all rows.
bool passesWith(const BoardFilter& f, const BoardRow& row, std::string_view needle)
{
    const auto& band = f.band;
    const auto& mode = f.mode;
    const auto& continent = f.continent;
    const auto& spotterContinent = f.spotterContinent;
    const auto& source = f.source;
    if (!band.empty() && row.band != band)
        return false;
    if (mode && row.group != *mode)
        return false;
    if (!continent.empty() && row.continent != continent)
        return false;
    // The last spotter's continent is tested as well, because that spotter may have been left out
    // of a full list.
    if (!spotterContinent.empty() &&
        std::none_of(row.spotters.begin(), row.spotters.end(),
                     [&](const BoardSpotter& s) { return s.continent == spotterContinent; }) &&
        row.spotterContinent != spotterContinent)
        return false;
    if (source && !row.heardFrom(*source))
        return false;
    if (!needle.empty() && !holdsUpper(row.call, needle) && !holdsUpper(row.entity, needle) &&
        !holdsUpper(row.comment, needle))
        return false;
    return true;
}

}  // namespace

// Upper-cases the text on each call; order() does so once for all rows and calls passesWith()
// itself.
bool BoardFilter::passes(const BoardRow& row) const { return passesWith(*this, row, upperCased(trimmedView(text))); }

SpotBoard::SpotBoard(const WallClock& clock, CountryOf countryOf) : clock_(clock), countryOf_(std::move(countryOf))
{
    // make() evicts a row before it would pass kMaxRows and adds a slot only when none is free, so
    // slots_ stays within this reserve. It is not reallocated, and references to rows stay valid
    // while others are made.
    slots_.reserve(kMaxRows);
}

void SpotBoard::setSpotAge(int minutes) { ageMinutes_ = std::max(minutes, 1); }

std::int64_t SpotBoard::ageLimit(const BoardRow& row) const
{
    const int minutes = row.skimmersOnly() ? std::min(ageMinutes_, kSkimmerAgeMinutes) : ageMinutes_;
    return static_cast<std::int64_t>(minutes) * 60;
}

BoardMark SpotBoard::markOf(const BoardRow& row) const
{
    const std::size_t skimmers = row.skimmerCount();
    if (skimmers >= kConfirmedSkimmers)
        return BoardMark::Confirmed;
    // The wait runs from foldSince, not from the first or last spot, so a station that moves gets
    // a new one. The mark thus changes with the clock alone, without a new stamp on the row.
    if (row.skimmersOnly() && skimmers == 1 && now() - row.foldSince >= kUnconfirmedSeconds)
        return BoardMark::Unconfirmed;
    return BoardMark::None;
}

const BoardRow* SpotBoard::row(BoardRowId id) const
{
    if (id.slot >= slots_.size())
        return nullptr;
    const Slot& s = slots_[id.slot];
    // The generation tells a slot's present row from an earlier one: after the slot is freed and
    // used again, live is true but an old id no longer matches.
    return s.live && s.generation == id.generation ? &s.row : nullptr;
}

void SpotBoard::unlink(std::uint32_t slot)
{
    Slot& s = slots_[slot];
    // skimmerList still has to name the list the slot is in; linkLast() sets it to the new one
    // afterwards.
    List& list = listOf(s.skimmerList);
    if (s.prev == kNone)
        list.first = s.next;
    else
        slots_[s.prev].next = s.next;
    if (s.next == kNone)
        list.last = s.prev;
    else
        slots_[s.next].prev = s.prev;
    s.prev = s.next = kNone;
}

// The slot must be in no list. spotted() links the row of the newest spot last, which keeps each
// list in the order of the last spot, oldest first.
void SpotBoard::linkLast(std::uint32_t slot, bool skimmerList)
{
    Slot& s = slots_[slot];
    List& list = listOf(skimmerList);
    s.skimmerList = skimmerList;
    s.prev = list.last;
    s.next = kNone;
    if (list.last == kNone)
        list.first = slot;
    else
        slots_[list.last].next = slot;
    list.last = slot;
}

std::uint32_t SpotBoard::oldest() const
{
    const std::uint32_t a = skimmerRows_.first;
    const std::uint32_t b = otherRows_.first;
    // With both lists empty this gives kNone, which remove() ignores.
    if (a == kNone || b == kNone)
        return a == kNone ? b : a;
    const BoardRow& x = slots_[a].row;
    const BoardRow& y = slots_[b].row;
    if (x.lastSeen != y.lastSeen)
        return x.lastSeen < y.lastSeen ? a : b;
    return x.sequence < y.sequence ? a : b;
}

// Expects the call as spotted() has normalised it. byCall_ leads to live rows only, since remove()
// takes the slot out.
std::uint32_t SpotBoard::find(std::string_view call, std::string_view band, ModeGroup group) const
{
    const auto it = byCall_.find(call);
    if (it == byCall_.end())
        return kNone;
    for (std::uint32_t slot : it->second) {
        const BoardRow& r = slots_[slot].row;
        if (r.band == band && r.group == group)
            return slot;
    }
    return kNone;
}

std::uint32_t SpotBoard::make(std::string_view call, std::string_view band, ModeGroup group)
{
    // Evicting first puts a slot on the free list, which the next lines take, so a full board
    // makes room without growing.
    if (live_ >= kMaxRows)
        remove(oldest());
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.live = true;
    ++live_;
    BoardRow& r = s.row;
    // The storage of the row that held the slot stays for this one.
    r.call.assign(call);
    r.band = band;
    r.group = group;
    // Only some fields are reset here; spotted() sets the rest when it has made a row. A new field
    // of BoardRow needs a reset in one of the two places, or it shows the value of the slot's
    // former row.
    r.sources = 0;
    r.spotters.clear();
    r.status.clear();
    r.entity.clear();
    r.prefix.clear();
    r.continent = {};
    r.cq = r.itu = 0;
    byCall_[r.call].push_back(slot);
    // The sources are not known yet, so the row starts in the skimmers' list; spotted() moves it
    // at its end if another source named it.
    linkLast(slot, true);
    if (rowStatus_)
        r.status = rowStatus_(r.call, r.band, r.group);
    return slot;
}

void SpotBoard::remove(std::uint32_t slot)
{
    if (slot == kNone)
        return;
    Slot& s = slots_[slot];
    unlink(slot);
    if (auto it = byCall_.find(s.row.call); it != byCall_.end()) {
        std::erase(it->second, slot);
        // Without this the map would keep an empty entry for each call that has gone.
        if (it->second.empty())
            byCall_.erase(it);
    }
    s.live = false;
    // Makes the ids given out for this row stale before the slot can be used again.
    ++s.generation;
    --live_;
    free_.push_back(slot);
    // No row is left to carry a stamp, so the revision alone shows that the board changed.
    ++revision_;
}

void SpotBoard::expire() { expireAt(now()); }

void SpotBoard::expireAt(std::int64_t t)
{
    for (bool skimmers : {true, false}) {
        const List& list = listOf(skimmers);
        while (list.first != kNone) {
            const BoardRow& r = slots_[list.first].row;
            // Stopping at the first row young enough is right only because a list is in the order
            // of the last spot and its rows share one age limit. That is why skimmer rows, whose
            // limit can be shorter, have their own list. With a limit of 30 minutes a row of 1799
            // seconds stays and one of 1800 goes. remove() advances the loop by changing
            // list.first.
            if (t - r.lastSeen < ageLimit(r))
                break;
            remove(list.first);
        }
    }
}

std::string_view SpotBoard::continentOf(std::string_view call) const
{
    const CountryLookup& lookup = countryOf_ ? countryOf_() : noCountry();
    const auto place = lookup.find(call);
    return place ? continentName(place->continent) : std::string_view();
}

void SpotBoard::placeCountry(BoardRow& row)
{
    const CountryLookup& lookup = countryOf_ ? countryOf_() : noCountry();
    const auto place = lookup.find(row.call);
    if (!place) {
        row.entity.clear();
        row.prefix.clear();
        row.continent = {};
        row.cq = row.itu = 0;
        return;
    }
    const Entity& e = lookup.entity(*place);
    if (row.entity != e.name)
        row.entity = e.name;
    if (row.prefix != e.prefix)
        row.prefix = e.prefix;
    row.continent = continentName(place->continent);
    row.cq = place->cq;
    row.itu = place->itu;
}

// Each stamp is higher than those before, so a row changed after a given revision is one whose
// stamp is greater.
void SpotBoard::touched(BoardRow& row) { row.stamp = ++revision_; }

void SpotBoard::spotted(const SpotEvent& spot)
{
    if (!enabled_)
        return;
    const std::string_view call = trimmedView(spot.call);
    // A spot without a call or a frequency names no station to show.
    if (call.empty() || spot.hz <= 0)
        return;
    // One look at the clock a spot.
    const std::int64_t t = now();
    // Before the lookup, so that a call whose row is past its age gets a new row with a new first
    // time instead of reviving the old one.
    expireAt(t);
    // The key is what the table shows: upper-cased, valid UTF-8.
    callKey_.assign(call);
    upperCaseInPlace(callKey_);
    makeWireUtf8(callKey_);

    // Whole kHz, cut off and not rounded: 14025100 Hz gives 14025. The minimum keeps a huge
    // frequency from overflowing the narrower type.
    const auto kHz =
        static_cast<std::int32_t>(std::min<std::int64_t>(spot.hz / 1000, std::numeric_limits<std::int32_t>::max()));
    const BandRow* band = bandOf(kHz);
    // Outside the known bands the label is empty, so such spots of one call and mode group share a
    // row.
    const std::string_view bandLabel = band ? band->label : std::string_view();
    // A web feed names the mode in a field of its own.
    std::optional<ModeWord> word;
    if (const std::string_view m = trimmedView(spot.mode); !m.empty())
        word = modeWordOf(m);
    // Also reached when the mode field held a word that modeWordOf() does not know. Without a word
    // here either, the band plan gives the group, which is part of the row's key.
    if (!word)
        word = modeWordIn(spot.comment);
    const ModeGroup group = word ? word->group : bandPlanGroup(kHz);

    std::uint32_t slot = find(callKey_, bandLabel, group);
    const bool made = slot == kNone;
    if (made)
        slot = make(callKey_, bandLabel, group);
    // Taken after make(), which may use or add a slot; nothing below adds or removes one, so the
    // reference holds to the end.
    BoardRow& r = slots_[slot].row;

    // Measured from where the count began, not from the last spot, so small steps add up. Two
    // moves the same way of 0.6 times kFoldHz each end 1.2 times away, and the second starts the
    // count afresh. A distance of exactly kFoldHz does not. firstSeen and sources stay as they are
    // on a move.
    if (made || spot.hz - r.foldHz > kFoldHz || r.foldHz - spot.hz > kFoldHz) {
        // A new row, or the station moved: the spotters count afresh there.
        r.foldHz = spot.hz;
        r.foldSince = t;
        r.spotters.clear();
        r.snrMin.reset();
        r.snrMax.reset();
        r.wpm.reset();
    }
    if (made)
        r.firstSeen = t;
    r.hz = spot.hz;
    r.lastSeen = t;
    r.sequence = ++spots_;
    // A spot without a mode word leaves an existing row's word alone, as it found the row by the
    // same group.
    if (word)
        r.mode.assign(word->word);
    else if (made)
        r.mode.assign(modeGroupName(group));
    assignComment(r.comment, trimmedView(spot.reference), spot.comment);
    assignWire(r.spotter, trimmedView(spot.spotter));
    r.sources |= bitOf(spot.source);

    // A spotter the row knows has its continent with it.
    const auto known = std::find_if(r.spotters.begin(), r.spotters.end(),
                                    [&](const BoardSpotter& s) { return sameLetters(s.call, r.spotter); });
    r.spotterContinent = known != r.spotters.end() ? known->continent : continentOf(r.spotter);
    // A spotter left out of a full list still shows as the row's last one, with its continent;
    // only the count stops growing.
    if (known == r.spotters.end() && !r.spotter.empty() && r.spotters.size() < kMaxSpottersKept)
        r.spotters.push_back({r.spotter, r.spotterContinent, spot.source});
    if (spot.snrDb) {
        // Both ends are set together: reports of 12, 9 and 15 since the last fresh count give 9
        // and 15.
        r.snrMin = r.snrMin ? std::min(*r.snrMin, *spot.snrDb) : *spot.snrDb;
        r.snrMax = r.snrMax ? std::max(*r.snrMax, *spot.snrDb) : *spot.snrDb;
    }
    if (spot.wpm)
        r.wpm = spot.wpm;
    // The call's country, once it is known (the country file may come after
    // the first spots).
    if (made || r.continent.empty())
        placeCountry(r);

    // Last in its list: the lists stay in the order of the last spot.
    const bool skimmers = r.skimmersOnly();
    // A new skimmer row is already last in the right list from make(). An existing row is linked
    // again even when its list stays the same, because it has to go to the end, and this spot's
    // source may also have changed the list.
    if (made && !skimmers) {
        unlink(slot);
        linkLast(slot, false);
    } else if (!made) {
        unlink(slot);
        linkLast(slot, skimmers);
    }
    touched(r);
}

void SpotBoard::refreshStatuses()
{
    if (!rowStatus_)
        return;
    for (Slot& s : slots_) {
        if (!s.live)
            continue;
        std::string status = rowStatus_(s.row.call, s.row.band, s.row.group);
        // Only a changed status stamps its row, so readers that go by stamps need not look at the
        // others. The row keeps its place in its list, as no spot came in.
        if (status != s.row.status) {
            s.row.status = std::move(status);
            touched(s.row);
        }
    }
}

void SpotBoard::order(const BoardFilter& filter, const BoardSort& sort, std::vector<BoardRowId>& out) const
{
    out.clear();
    const std::string needle = upperCased(trimmedView(filter.text));
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.live && passesWith(filter, s.row, needle))
            out.push_back({i, s.generation});
    }
    std::sort(out.begin(), out.end(), [&](BoardRowId a, BoardRowId b) {
        const BoardRow& x = slots_[a.slot].row;
        const BoardRow& y = slots_[b.slot].row;
        // Decided before the direction is looked at, so rows without a figure stay last both ways:
        // SNRs of 12, none and 5 give 5, 12, none ascending and 12, 5, none descending.
        if (const bool lacks = lacksFigure(sort.column, x); lacks != lacksFigure(sort.column, y))
            return !lacks;
        if (const int c = compareBy(sort.column, x, y))
            return sort.descending ? c > 0 : c < 0;
        // Each spot has its own sequence number, so no two rows tie and the result does not hang
        // on std::sort, which keeps no order among equals. The newest comes first in both
        // directions.
        return x.sequence > y.sequence;
    });
}

std::vector<BoardRowId> SpotBoard::newestFirst() const
{
    std::vector<BoardRowId> rows;
    order({}, {}, rows);
    return rows;
}

// Three spotters, two from EU and one from NA, give "3 spotters: EU 2, NA 1" and then a line for
// each. The map puts the continents in alphabetical order, with "?" for spotters without one.
std::string spottersToolTip(const BoardRow& row)
{
    std::map<std::string_view, int> byContinent;
    for (const BoardSpotter& s : row.spotters)
        ++byContinent[s.continent.empty() ? std::string_view("?") : s.continent];
    std::string text = std::to_string(row.spotters.size()) + (row.spotters.size() == 1 ? " spotter" : " spotters");
    // At the limit the list may be complete or cut short, and the row does not tell which.
    if (row.spotters.size() >= SpotBoard::kMaxSpottersKept)
        text += " or more";
    std::string counts;
    for (const auto& [continent, n] : byContinent) {
        counts += counts.empty() ? "" : ", ";
        counts += std::string(continent) + " " + std::to_string(n);
    }
    if (!counts.empty())
        text += ": " + counts;
    for (const BoardSpotter& s : row.spotters) {
        text += "\n" + s.call;
        if (!s.continent.empty())
            text += " " + std::string(s.continent);
    }
    return text;
}

std::string boardTimeText(std::int64_t utcSeconds)
{
    const std::tm tm = utcOf(utcSeconds);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string boardClockText(std::int64_t utcSeconds)
{
    const std::tm tm = utcOf(utcSeconds);
    return twoDigits(tm.tm_hour) + twoDigits(tm.tm_min);
}

std::string boardAgeText(std::int64_t seconds)
{
    // A clock set back after the spot gives a negative age, shown as 0s.
    if (seconds < 0)
        seconds = 0;
    if (seconds < 60)
        return std::to_string(seconds) + "s";
    if (seconds < 3600)
        return std::to_string(seconds / 60) + "m";
    // Minutes are cut off, not rounded: 3725 seconds leave 125 after the hour, which is 2 minutes,
    // so the text is 1h02. Below an hour 3599 gives 59m.
    return std::to_string(seconds / 3600) + "h" + twoDigits(static_cast<long>(seconds % 3600 / 60));
}

std::string boardSnrText(const BoardRow& row)
{
    if (!row.snrMin || !row.snrMax)
        return {};
    if (*row.snrMin == *row.snrMax)
        return std::to_string(*row.snrMin);
    return std::to_string(*row.snrMin) + "-" + std::to_string(*row.snrMax);
}

std::string boardCellText(const SpotBoard& board, const BoardRow& row, BoardColumn column)
{
    switch (column) {
    case BoardColumn::LastSeen:
        return boardClockText(row.lastSeen);
    case BoardColumn::KHz:
        return kHzText(row.hz);
    case BoardColumn::Call:
        return row.call;
    case BoardColumn::Entity:
        return row.entity;
    case BoardColumn::Continent:
        return std::string(row.continent);
    case BoardColumn::Cq:
        return row.cq ? std::to_string(row.cq) : std::string();
    case BoardColumn::Mode:
        return row.mode;
    case BoardColumn::Comment:
        return row.comment;
    case BoardColumn::Spotter:
        return row.spotter;
    case BoardColumn::SpotterContinent:
        return std::string(row.spotterContinent);
    case BoardColumn::Sources:
        return row.sourceLetters();
    case BoardColumn::Spotters: {
        std::string n = std::to_string(row.spotters.size());
        if (row.spotters.size() >= SpotBoard::kMaxSpottersKept)
            n += "+";
        // This mark and the age below are the two texts that depend on the board's clock. They can
        // change while the row and its stamp do not, so a view has to refresh them by time.
        switch (board.markOf(row)) {
        case BoardMark::Confirmed:
            return n + " \u2713";
        case BoardMark::Unconfirmed:
            return n + " ?";
        case BoardMark::None:
            break;
        }
        return n;
    }
    case BoardColumn::Snr:
        return boardSnrText(row);
    case BoardColumn::Wpm:
        return row.wpm ? std::to_string(*row.wpm) : std::string();
    case BoardColumn::FirstSeen:
        return boardClockText(row.firstSeen);
    case BoardColumn::Age:
        return boardAgeText(board.now() - row.lastSeen);
    case BoardColumn::Status:
        return row.status;
    }
    return {};
}

}  // namespace korvane
