// The spot board: rows by station, band and mode group, the skimmers folded
// into them, their age on an injected clock, the filters, the order and the
// bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/spotboard.h"
#include "country/tests/test_countries.h"
#include "replay/fakes.h"
#include "support.h"

namespace korvane {
namespace {

using test::testCountries;

// One spot as a source hands it on; the texts are kept here so the event's
// views stay valid.
struct Spot {
    // The member order matters: the helpers below and several tables fill a Spot by position, as
    // source, call, spotter, hz, comment, snr, wpm, mode, reference.
    SpotSource source = SpotSource::Rbn;
    std::string call;
    std::string spotter;
    std::int64_t hz = 0;
    std::string comment;
    std::optional<int> snr;
    std::optional<int> wpm;
    std::string mode;
    std::string reference;
};

// The SNR goes in twice, as a figure and in the comment: 12 gives snr 12 and "CW 12 dB". The mode
// field stays empty, so the word CW in the comment is what puts the spot in the CW group. The
// speed is in the wpm field alone.
Spot rbn(std::string call, std::string skimmer, std::int64_t hz, int snr = 10, int wpm = 25)
{
    return {SpotSource::Rbn,
            std::move(call),
            std::move(skimmer),
            hz,
            "CW " + std::to_string(snr) + " dB",
            snr,
            wpm,
            "",
            ""};
}

// A cluster spot carries no SNR and no speed, so a row made of such spots alone has neither. With
// the default empty comment the frequency alone decides the mode group.
Spot cluster(std::string call, std::string spotter, std::int64_t hz, std::string comment = "")
{
    return {SpotSource::Cluster, std::move(call), std::move(spotter), hz, std::move(comment), {}, {}, "", ""};
}

// Skimmers with calls of the test country file: Germany, Spain, Italy,
// England, Japan and the USA.
std::string skimmer(int n)
{
    // The home follows n % 6, the digit n % 9 and the letter n / 6 % 26, so the first 468 values
    // of n give different calls: 0 is "DL1SKA-#", 7 is "EA8SKB-#". Tests that count distinct
    // spotters rely on this and must stay below that number.
    static const char* kHomes[] = {"DL", "EA", "I", "G", "JA", "K"};
    return std::string(kHomes[n % 6]) + std::to_string(n % 9 + 1) + "SK" + std::string(1, char('A' + n / 6 % 26)) +
           "-#";
}

// A board on a clock the test moves by hand, with the test country file behind it. Time stands
// still unless a test calls after(), so an age or a mark comes from the steps written in the test.
struct Board {
    Board() : board(clock, []() -> const CountryLookup& { return testCountries(); }) { clock.seconds = kStart; }

    // The event's texts are views into s, which therefore has to live until spotted() returns; a
    // temporary Spot in the argument does.
    void feed(const Spot& s)
    {
        SpotEvent e;
        e.source = s.source;
        e.call = s.call;
        e.spotter = s.spotter;
        e.hz = s.hz;
        e.comment = s.comment;
        e.snrDb = s.snr;
        e.wpm = s.wpm;
        e.mode = s.mode;
        e.reference = s.reference;
        board.spotted(e);
    }
    // The clock does not move between these spots, so they all share one time. Tests that need
    // them apart loop over the spots themselves and call after(1) between them.
    void feed(const std::vector<Spot>& spots)
    {
        for (const Spot& s : spots)
            feed(s);
    }
    void after(std::int64_t seconds) { clock.seconds += seconds; }

    // The pointers lead into the board's own rows, which sit in a vector of slots that can grow or
    // be reused. Fetch them again after a feed instead of keeping them.
    std::vector<const BoardRow*> rows(const BoardFilter& filter = {}, const BoardSort& sort = {})
    {
        std::vector<BoardRowId> ids;
        board.order(filter, sort, ids);
        std::vector<const BoardRow*> out;
        for (BoardRowId id : ids)
            out.push_back(board.row(id));
        return out;
    }
    // A station with rows on two bands or in two mode groups appears here once per row.
    std::vector<std::string> calls(const BoardFilter& filter = {}, const BoardSort& sort = {})
    {
        std::vector<std::string> out;
        for (const BoardRow* r : rows(filter, sort))
            out.push_back(r->call);
        return out;
    }
    // The expectation reports a wrong count but lets the test run on; at(0) then throws on an
    // empty board instead of reading past the end. The reference is to the board's row, so it
    // outlives the local vector.
    const BoardRow& only()
    {
        const auto r = rows();
        EXPECT_EQ(r.size(), 1u);
        return *r.at(0);
    }

    static constexpr std::int64_t kStart = 1797445740;  // 2026-12-16 18:29:00 UTC
    // Declared before the board, which keeps a reference to it: members are built in this order
    // and destroyed in reverse, so the clock outlives the board.
    ManualWallClock clock;
    SpotBoard board;
};

// What a fold leaves: the rows' figures, newest first.
struct Folded {
    // The members are filled by position, both in the table of cases and where the test gathers
    // what it got, so a new one has to go into both places in the same order.
    std::string call;
    std::int64_t hz;
    std::string sources;
    std::size_t spotters;
    std::optional<int> snrMin;
    std::optional<int> snrMax;
    std::optional<int> wpm;
    BoardMark mark;
    // Lets a whole vector of expected rows be compared at once, their number and order included.
    bool operator==(const Folded&) const = default;
};

// Gives a failed comparison readable figures. A missing value prints as "-", and the mark as its
// number: 0 none, 1 confirmed, 2 unconfirmed.
std::ostream& operator<<(std::ostream& os, const Folded& f)
{
    return os << f.call << " " << f.hz << " Hz " << f.sources << " spotters " << f.spotters << " snr "
              << (f.snrMin ? std::to_string(*f.snrMin) : "-") << ".." << (f.snrMax ? std::to_string(*f.snrMax) : "-")
              << " wpm " << (f.wpm ? std::to_string(*f.wpm) : "-") << " mark " << static_cast<int>(f.mark);
}

// The spots go in one second apart, in this order; the rows are what the board then holds.
struct FoldCase {
    const char* name;
    std::vector<Spot> spots;
    std::vector<Folded> rows;
};

// The frequencies cycle through hz, hz + 100 and hz + 200, near enough to fold into one row, while
// SNR and speed rise by one per skimmer. The last spot thus sets frequency and speed: of 30
// skimmers it is i = 29, giving hz + 200, an SNR range of 5 to 34 and 49 WPM.
std::vector<Spot> skimmersHearing(const std::string& call, int count, std::int64_t hz)
{
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i)
        spots.push_back(rbn(call, skimmer(i), hz + (i % 3) * 100, 5 + i, 20 + i));
    return spots;
}

// The cases pin the edges of folding. Exactly 500 Hz away, above or below, still folds; 600 Hz
// away moves the row, and its spotters and SNR range start again (one spotter, 30 to 30).
// "ea5ska-#" is the same skimmer as "EA5SKA-#", so three spots count one spotter with a range of 9
// to 18. A cluster spotter counts among the spotters, but the confirmed mark rests on the three
// skimmers. Two rows are listed newest first.
const FoldCase kFoldCases[] = {
    {"OneSkimmer",
     {rbn("DL1ABC", "EA5SKA-#", 14025000, 12, 24)},
     {{"DL1ABC", 14025000, "R", 1, 12, 12, 24, BoardMark::None}}},
    {"ThreeSkimmers",
     skimmersHearing("DL1ABC", 3, 14025000),
     {{"DL1ABC", 14025200, "R", 3, 5, 7, 22, BoardMark::Confirmed}}},
    {"ThirtySkimmers",
     skimmersHearing("DL1ABC", 30, 14025000),
     {{"DL1ABC", 14025200, "R", 30, 5, 34, 49, BoardMark::Confirmed}}},
    {"OneSkimmerThrice",
     {rbn("DL1ABC", "EA5SKA-#", 14025000, 12), rbn("DL1ABC", "EA5SKA-#", 14025100, 18),
      rbn("DL1ABC", "ea5ska-#", 14025000, 9)},
     {{"DL1ABC", 14025000, "R", 1, 9, 18, 25, BoardMark::None}}},
    {"HalfAKilohertzAboveFolds",
     {rbn("DL1ABC", "EA5SKA-#", 14025000), rbn("DL1ABC", "G4SKA-#", 14025500)},
     {{"DL1ABC", 14025500, "R", 2, 10, 10, 25, BoardMark::None}}},
    {"HalfAKilohertzBelowFolds",
     {rbn("DL1ABC", "EA5SKA-#", 14025000), rbn("DL1ABC", "G4SKA-#", 14024500)},
     {{"DL1ABC", 14024500, "R", 2, 10, 10, 25, BoardMark::None}}},
    {"FartherMovesTheRow",
     {rbn("DL1ABC", "EA5SKA-#", 14025000, 10), rbn("DL1ABC", "JA1SKA-#", 14025000, 20),
      rbn("DL1ABC", "G4SKA-#", 14025600, 30)},
     {{"DL1ABC", 14025600, "R", 1, 30, 30, 25, BoardMark::None}}},
    {"TwoBandsTwoRows",
     {rbn("DL1ABC", "EA5SKA-#", 14025000), rbn("DL1ABC", "G4SKA-#", 7025000)},
     {{"DL1ABC", 7025000, "R", 1, 10, 10, 25, BoardMark::None},
      {"DL1ABC", 14025000, "R", 1, 10, 10, 25, BoardMark::None}}},
    {"ClusterAndSkimmersOneRow",
     {cluster("DL1ABC", "K1ZZ", 14025000, "CQ"), rbn("DL1ABC", "EA5SKA-#", 14025100),
      rbn("DL1ABC", "G4SKA-#", 14025200), rbn("DL1ABC", "JA1SKA-#", 14025000)},
     {{"DL1ABC", 14025000, "CR", 4, 10, 10, 25, BoardMark::Confirmed}}},
    {"TwoModeGroupsOnOneBandTwoRows",
     {rbn("DL1ABC", "EA5SKA-#", 14025000), cluster("DL1ABC", "K1ZZ", 14250000, "SSB 59")},
     {{"DL1ABC", 14250000, "C", 1, {}, {}, {}, BoardMark::None},
      {"DL1ABC", 14025000, "R", 1, 10, 10, 25, BoardMark::None}}},
    {"CallsInAnyLetterCaseOneRow",
     {cluster("dl1abc", "K1ZZ", 14025000, "CW"), cluster("DL1ABC ", "W3LPL", 14025000, "CW")},
     {{"DL1ABC", 14025000, "C", 2, {}, {}, {}, BoardMark::None}}},
    {"NoCallOrNoFrequencyNoRow", {cluster("", "K1ZZ", 14025000), cluster("DL1ABC", "K1ZZ", 0)}, {}},
};

class Folding : public testing::TestWithParam<FoldCase> {};

// Runs once per entry of the table, on a new board, so no row carries over from one case to the
// next.
TEST_P(Folding, FoldsSpotsOfOneStationIntoItsRow)
{
    Board b;
    for (const Spot& s : GetParam().spots) {
        b.feed(s);
        b.after(1);
    }
    std::vector<Folded> got;
    // The marks are read one second after the last spot, long before the five minutes a lone
    // skimmer needs to turn unconfirmed. That is why the single-skimmer cases expect no mark.
    for (const BoardRow* r : b.rows())
        got.push_back(
            {r->call, r->hz, r->sourceLetters(), r->spotters.size(), r->snrMin, r->snrMax, r->wpm, b.board.markOf(*r)});
    EXPECT_EQ(got, GetParam().rows);
}

// The name of a case becomes part of the test's name, so it has to be unique in its table and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Board, Folding, testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Board, ARowKnowsItsCountryItsSpottersAndTheirContinents)
{
    Board b;
    b.feed(rbn("DL1ABC", "EA5SKA-#", 14025000));
    b.after(30);
    // 100 Hz off the first spot, so it folds and adds a spotter; the clock has moved 30 seconds,
    // which shows in lastSeen but not in firstSeen.
    b.feed(rbn("DL1ABC", "K1SKA-#", 14025100));
    b.feed(rbn("DL1ABC", "JA1SKA-#", 14025000));
    const BoardRow& r = b.only();
    EXPECT_EQ(r.entity, "Fed. Rep. of Germany");
    EXPECT_EQ(r.prefix, "DL");
    EXPECT_EQ(r.continent, "EU");
    EXPECT_EQ(r.cq, 14);
    EXPECT_EQ(r.itu, 28);
    EXPECT_EQ(r.band, "20");
    EXPECT_EQ(r.mode, "CW");
    EXPECT_EQ(r.spotter, "JA1SKA-#");
    // The continent of the latest spotter, not of the station, which is in EU.
    EXPECT_EQ(r.spotterContinent, "AS");
    EXPECT_EQ(r.firstSeen, Board::kStart);
    EXPECT_EQ(r.lastSeen, Board::kStart + 30);
    // The spotters are listed in the order heard. The continents, with one spotter each here, come
    // in alphabetical order.
    EXPECT_EQ(spottersToolTip(r), "3 spotters: AS 1, EU 1, NA 1\nEA5SKA-# EU\nK1SKA-# NA\nJA1SKA-# AS");
}

TEST(Board, ALaterSpotUpdatesTheRowInPlaceAndTakesItToTheTop)
{
    Board b;
    b.feed(cluster("DL1ABC", "K1ZZ", 14025000, "CQ DX"));
    b.after(10);
    b.feed(cluster("EA8ZZ", "K1ZZ", 14030000, "QSX UP"));
    b.after(10);
    EXPECT_EQ(b.calls(), (std::vector<std::string>{"EA8ZZ", "DL1ABC"}));
    // 300 Hz from the first spot and in the same mode group, so it updates the existing row:
    // frequency, comment and spotter change while firstSeen stays, and the board still holds two
    // rows.
    b.feed(cluster("DL1ABC", "W3LPL", 14025300, "TNX QSO"));
    EXPECT_EQ(b.calls(), (std::vector<std::string>{"DL1ABC", "EA8ZZ"}));
    const BoardRow& r = *b.rows().front();
    EXPECT_EQ(r.hz, 14025300);
    EXPECT_EQ(r.comment, "TNX QSO");
    EXPECT_EQ(r.spotter, "W3LPL");
    EXPECT_EQ(r.firstSeen, Board::kStart);
    EXPECT_EQ(r.lastSeen, Board::kStart + 20);
    EXPECT_EQ(b.board.size(), 2u);
}

// The mode group: the web feed's own mode field, else the comment's mode
// word, else the band plan.
struct ModeCase {
    const char* name;
    Spot spot;
    ModeGroup group;
    // The word the row should show. It is the one found in the spot, or the group's own name when
    // there is none: "59 tnx" on 14250 kHz gives "PHONE".
    const char* mode;
};

// A mode word outranks the frequency: on 14025 kHz "ssb up 5" is phone, while "up 2" there falls
// back to CW. The web field outranks the comment, so "SSB" wins over "CW later", but a field the
// board does not know, such as "other", gives way to the comment's FT8. Variants come down to one
// word: "PSK31" shows as "PSK".
const ModeCase kModeCases[] = {
    {"CommentWordFt8", cluster("JA1XYZ", "K1ZZ", 21074900, "FT8 -16"), ModeGroup::Digital, "FT8"},
    {"CommentWordSsb", cluster("JA1XYZ", "K1ZZ", 14025000, "ssb up 5"), ModeGroup::Phone, "SSB"},
    {"CommentVariantPsk", cluster("JA1XYZ", "K1ZZ", 14070000, "PSK31 cq"), ModeGroup::Digital, "PSK"},
    {"BandPlanCw", cluster("JA1XYZ", "K1ZZ", 14025000, "up 2"), ModeGroup::Cw, "CW"},
    {"BandPlanPhone", cluster("JA1XYZ", "K1ZZ", 14250000, "59 tnx"), ModeGroup::Phone, "PHONE"},
    {"SkimmerRtty",
     {SpotSource::Rbn, "JA1XYZ", "DL1SKA-#", 14085000, "RTTY 20 dB 45 BPS CQ", 20, {}, "", ""},
     ModeGroup::Digital,
     "RTTY"},
    {"WebModeFieldFirst",
     {SpotSource::Sota, "JA1XYZ", "K1ZZ", 14285000, "CW later", {}, {}, "SSB", "JA/NN-001"},
     ModeGroup::Phone,
     "SSB"},
    {"WebModeUnknownUsesTheComment",
     {SpotSource::Gma, "JA1XYZ", "K1ZZ", 14062000, "FT8 now", {}, {}, "other", "JAFF-0001"},
     ModeGroup::Digital,
     "FT8"},
};

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, PutTheSpotInItsModeGroup)
{
    Board b;
    b.feed(GetParam().spot);
    const BoardRow& r = b.only();
    EXPECT_EQ(r.group, GetParam().group);
    EXPECT_EQ(r.mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Board, Modes, testing::ValuesIn(kModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Board, CommentsShowOneBlankBetweenWordsAndAWebSpotsReferenceFirst)
{
    Board b;
    b.feed({SpotSource::Sota, "G4ABC/P", "G0XYZ", 14062000, "tnx", {}, {}, "CW", "G/LD-001"});
    EXPECT_EQ(b.only().comment, "G/LD-001 tnx");
    EXPECT_EQ(b.only().sourceLetters(), "S");
    // Same call, band and mode group, so this lands in the row above. Its comment replaces the old
    // one whole, reference included, and the runs of blanks shrink to one.
    b.feed({SpotSource::Rbn, "G4ABC/P", "DL1SKA-#", 14062100, "CW    19 dB  18 WPM  CQ", 19, 18, "", ""});
    EXPECT_EQ(b.only().comment, "CW 19 dB 18 WPM CQ");
}

// Expiry: spotage= minutes after the last spot (rows only skimmers spotted
// after 12 at most), checked on each spot and at each tick.
struct AgeCase {
    const char* name;
    // With 0 the test leaves the board's default age in place, so the case for ages below 1 passes
    // -3 instead; that counts as one minute.
    int spotage;  // 0: not set
    Spot spot;
    // The two times lie one second apart, around the limit: a row still stands at limit - 1 and is
    // gone once its age equals the limit.
    std::int64_t staysAt;  // seconds after the spot
    std::int64_t goesAt;
};

// A row only skimmers spotted goes at the shorter of 12 minutes and the age set: 60 still gives
// 12, 5 gives 5. Other rows follow the age set, or 30 minutes without one.
const AgeCase kAgeCases[] = {
    {"SkimmerRowDefault", 0, rbn("DL1ABC", "EA5SKA-#", 14025000), 12 * 60 - 1, 12 * 60},
    {"ClusterRowDefault", 0, cluster("DL1ABC", "K1ZZ", 14025000), 30 * 60 - 1, 30 * 60},
    {"ClusterRowSpotage60", 60, cluster("DL1ABC", "K1ZZ", 14025000), 60 * 60 - 1, 60 * 60},
    {"SkimmerRowSpotage60", 60, rbn("DL1ABC", "EA5SKA-#", 14025000), 12 * 60 - 1, 12 * 60},
    {"SkimmerRowSpotage5", 5, rbn("DL1ABC", "EA5SKA-#", 14025000), 5 * 60 - 1, 5 * 60},
    {"ClusterRowSpotage0CountsAs1", -3, cluster("DL1ABC", "K1ZZ", 14025000), 59, 60},
};

class Ages : public testing::TestWithParam<AgeCase> {};

TEST_P(Ages, RowsExpireAtTheirAge)
{
    const AgeCase& c = GetParam();
    // Expiry has two ways in, the tick and the arrival of a spot, and both have to obey the same
    // limit. Each gets a board of its own.
    for (bool byTick : {true, false}) {
        SCOPED_TRACE(byTick ? "by the tick" : "by the next spot");
        Board b;
        if (c.spotage != 0)
            b.board.setSpotAge(c.spotage);
        b.feed(c.spot);
        // The spot that triggers expiry is of another station, as one of DL1ABC would renew the
        // row under test. The extra row it makes does not disturb the count.
        auto check = [&] {
            if (byTick)
                b.board.expire();
            else
                b.feed(cluster("EA8ZZ", "K1ZZ", 7010000));
            return std::ranges::count(b.calls(), "DL1ABC");
        };
        b.after(c.staysAt);
        EXPECT_EQ(check(), 1);
        // Moves the clock on from staysAt, not from the spot, so that it ends at goesAt.
        b.after(c.goesAt - c.staysAt);
        EXPECT_EQ(check(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Ages, testing::ValuesIn(kAgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Board, AStationHeardAgainAfterItsRowExpiredStartsANewRow)
{
    Board b;
    b.feed(rbn("DL1ABC", "EA5SKA-#", 14025000));
    b.feed(rbn("DL1ABC", "G4SKA-#", 14025000));
    const BoardRowId first = b.board.newestFirst().at(0);
    // One minute short of the skimmer limit, so the row is still there to be renewed by the next
    // spot.
    b.after(11 * 60);
    // A spot keeps the row: its age counts from the last spot.
    b.feed(rbn("DL1ABC", "G4SKA-#", 14025000));
    b.after(11 * 60);
    b.board.expire();
    // 22 minutes after the first spot but 11 after the last, so the row stays; one minute more
    // brings it to 12 and it goes.
    EXPECT_NE(b.board.row(first), nullptr);
    b.after(60);
    b.board.expire();
    EXPECT_EQ(b.board.row(first), nullptr);
    EXPECT_EQ(b.board.size(), 0u);

    b.after(60);
    b.feed(rbn("DL1ABC", "JA1SKA-#", 14025000));
    const BoardRowId again = b.board.newestFirst().at(0);
    // The new row may well take the slot the old one left; the generation in the id still tells
    // them apart, so an id kept from before does not find the wrong row.
    EXPECT_FALSE(again == first);
    const BoardRow& r = *b.board.row(again);
    // 11 + 11 + 1 + 1 minutes after the start: the new row takes nothing over from the old one,
    // neither its first time nor its two skimmers.
    EXPECT_EQ(r.firstSeen, Board::kStart + 24 * 60);
    EXPECT_EQ(r.spotters.size(), 1u);
}

TEST(Board, ARowOneSkimmerAloneHeardForFiveMinutesIsUnconfirmed)
{
    Board b;
    b.feed(rbn("DL1ABC", "EA5SKA-#", 14025000));
    b.feed(cluster("EA8ZZ", "K1ZZ", 14030000));
    b.feed(rbn("EA8ZZ", "G4SKA-#", 14030100));
    b.feed(rbn("JA1XYZ", "EA5SKA-#", 7025000));
    b.feed(rbn("JA1XYZ", "G4SKA-#", 7025100));
    // For a station without a row it returns Confirmed, a mark no check below expects, so a row
    // that went missing fails the test.
    auto markOf = [&](const char* call) {
        for (const BoardRow* r : b.rows())
            if (r->call == call)
                return b.board.markOf(*r);
        return BoardMark::Confirmed;
    };
    b.after(5 * 60 - 1);
    EXPECT_EQ(markOf("DL1ABC"), BoardMark::None);
    b.after(1);
    EXPECT_EQ(markOf("DL1ABC"), BoardMark::Unconfirmed);
    // A station a person spotted, and one two skimmers heard, are not.
    EXPECT_EQ(markOf("EA8ZZ"), BoardMark::None);
    EXPECT_EQ(markOf("JA1XYZ"), BoardMark::None);
    // Heard again by the same skimmer it stays so; a second one lifts it.
    b.feed(rbn("DL1ABC", "EA5SKA-#", 14025000));
    // A repeat by the same skimmer does not restart the five minutes, which count from when the
    // frequency settled, not from the last spot.
    EXPECT_EQ(markOf("DL1ABC"), BoardMark::Unconfirmed);
    b.feed(rbn("DL1ABC", "K1SKA-#", 14025000));
    // Two skimmers lift the doubt but do not confirm; that takes three.
    EXPECT_EQ(markOf("DL1ABC"), BoardMark::None);
}

// Each filter alone, on one set of rows.
struct FilterCase {
    const char* name;
    BoardFilter filter;
    std::vector<std::string> calls;  // newest first
};

// Six spots make five rows: the two of K5OHY are 100 Hz apart and both CW, the first by its
// frequency. That row therefore has two sources and two European spotters, and its comment is the
// skimmer's. Filters and Sorting share these rows, so a change here touches both tables.
std::vector<Spot> filterRows()
{
    return {
        cluster("DL1ABC", "K1ZZ", 14025000, "CQ CQ"),                                              // EU, NA spotter
        rbn("EA8ZZ", "JA1SKA-#", 7025000),                                                         // AF, AS skimmer
        {SpotSource::Sota, "G4ABC/P", "G0XYZ", 14285000, "on summit", {}, {}, "SSB", "G/LD-001"},  // EU
        {SpotSource::Gma, "JA1XYZ", "DL2ZZ", 50313000, "FT8", {}, {}, "FT8", "JAFF-0001"},         // AS
        cluster("K5OHY", "EA5XX", 21044000, "WWFF KFF-2989"),                                      // NA
        rbn("K5OHY", "DL1SKA-#", 21044100),                                                        // into the row above
    };
}

// The spotter's continent is matched against the spotters and not the station, so "EU" finds K5OHY
// and JA1XYZ. Blanks around the text are dropped (" canary " finds EA8ZZ by its entity), and a
// reference is found because it stands in the comment.
const FilterCase kFilterCases[] = {
    {"None", {}, {"K5OHY", "JA1XYZ", "G4ABC/P", "EA8ZZ", "DL1ABC"}},
    {"Band20", {.band = "20"}, {"G4ABC/P", "DL1ABC"}},
    {"Band6M", {.band = "6M"}, {"JA1XYZ"}},
    {"ModeCw", {.mode = ModeGroup::Cw}, {"K5OHY", "EA8ZZ", "DL1ABC"}},
    {"ModePhone", {.mode = ModeGroup::Phone}, {"G4ABC/P"}},
    {"ModeDigital", {.mode = ModeGroup::Digital}, {"JA1XYZ"}},
    {"ContinentEu", {.continent = "EU"}, {"G4ABC/P", "DL1ABC"}},
    {"ContinentAf", {.continent = "AF"}, {"EA8ZZ"}},
    {"SpotterContinentNa", {.spotterContinent = "NA"}, {"DL1ABC"}},
    {"SpotterContinentEuAnyOfTheSpotters", {.spotterContinent = "EU"}, {"K5OHY", "JA1XYZ", "G4ABC/P"}},
    {"SourceRbn", {.source = SpotSource::Rbn}, {"K5OHY", "EA8ZZ"}},
    {"SourceCluster", {.source = SpotSource::Cluster}, {"K5OHY", "DL1ABC"}},
    {"SourceSota", {.source = SpotSource::Sota}, {"G4ABC/P"}},
    {"SourceGma", {.source = SpotSource::Gma}, {"JA1XYZ"}},
    {"TextInTheCall", {.text = "abc"}, {"G4ABC/P", "DL1ABC"}},
    {"TextInTheEntity", {.text = " canary "}, {"EA8ZZ"}},
    {"TextInTheComment", {.text = "cq cq"}, {"DL1ABC"}},
    {"TextInTheReference", {.text = "G/LD"}, {"G4ABC/P"}},
    {"TextNowhere", {.text = "XYZZY"}, {}},
    {"AllTogether",
     {.band = "15",
      .mode = ModeGroup::Cw,
      .continent = "NA",
      .spotterContinent = "EU",
      .source = SpotSource::Rbn,
      .text = "k5"},
     {"K5OHY"}},
};

class Filters : public testing::TestWithParam<FilterCase> {};

// The one-second steps give the rows different times, from DL1ABC as the oldest to K5OHY as the
// newest.
TEST_P(Filters, KeepTheRowsThatPass)
{
    Board b;
    for (const Spot& s : filterRows()) {
        b.feed(s);
        b.after(1);
    }
    EXPECT_EQ(b.calls(GetParam().filter), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Board, Filters, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SortCase {
    const char* name;
    BoardSort sort;
    std::vector<std::string> calls;
};

// EA8ZZ and K5OHY both have an SNR of 10, so they tie and the two SNR cases expect the same list.
// The stations were spotted in alphabetical order, which makes oldest first and call ascending
// agree too. By age, ascending means youngest first, the reverse of ascending by last spot.
const SortCase kSortCases[] = {
    {"NewestFirst", {}, {"K5OHY", "JA1XYZ", "G4ABC/P", "EA8ZZ", "DL1ABC"}},
    {"OldestFirst", {BoardColumn::LastSeen, false}, {"DL1ABC", "EA8ZZ", "G4ABC/P", "JA1XYZ", "K5OHY"}},
    {"CallAscending", {BoardColumn::Call, false}, {"DL1ABC", "EA8ZZ", "G4ABC/P", "JA1XYZ", "K5OHY"}},
    {"KHzDescending", {BoardColumn::KHz, true}, {"JA1XYZ", "K5OHY", "G4ABC/P", "DL1ABC", "EA8ZZ"}},
    {"YoungestByAge", {BoardColumn::Age, false}, {"K5OHY", "JA1XYZ", "G4ABC/P", "EA8ZZ", "DL1ABC"}},
    // Rows without an SNR come last either way; ties newest first.
    {"SnrAscending", {BoardColumn::Snr, false}, {"K5OHY", "EA8ZZ", "JA1XYZ", "G4ABC/P", "DL1ABC"}},
    {"SnrDescending", {BoardColumn::Snr, true}, {"K5OHY", "EA8ZZ", "JA1XYZ", "G4ABC/P", "DL1ABC"}},
    {"SpottersDescending", {BoardColumn::Spotters, true}, {"K5OHY", "JA1XYZ", "G4ABC/P", "EA8ZZ", "DL1ABC"}},
};

class Sorting : public testing::TestWithParam<SortCase> {};

TEST_P(Sorting, OrdersByTheColumnThenNewestFirst)
{
    Board b;
    for (const Spot& s : filterRows()) {
        b.feed(s);
        b.after(1);
    }
    EXPECT_EQ(b.calls({}, GetParam().sort), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Board, Sorting, testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Board, HoldsAtMostFiveThousandRowsTheOldestGoingFirst)
{
    Board b;
    // The number at the end keeps the calls distinct: 0 gives "DL1A0", 1 gives "DL2A1".
    auto call = [](int i) { return "DL" + std::to_string(i % 9 + 1) + "A" + std::to_string(i); };
    // The clock stands still here, so these rows share one time and the order they were spotted in
    // decides which is the oldest.
    for (int i = 0; i < static_cast<int>(SpotBoard::kMaxRows); ++i)
        b.feed(cluster(call(i), "K1ZZ", 14000000 + i * 10));
    EXPECT_EQ(b.board.size(), SpotBoard::kMaxRows);
    // The oldest row is spotted again: the next oldest goes for a new station.
    b.after(1);
    // Renews the row without making one, so nothing has to go yet. EA8NEW then needs room, and the
    // oldest row is now that of call(1).
    b.feed(cluster(call(0), "W3LPL", 14000000));
    b.feed(cluster("EA8NEW", "K1ZZ", 7010000));
    auto held = [&](const std::string& c) { return std::ranges::count(b.calls(), c) == 1; };
    EXPECT_EQ(b.board.size(), SpotBoard::kMaxRows);
    EXPECT_TRUE(held(call(0)));
    EXPECT_FALSE(held(call(1)));
    EXPECT_TRUE(held(call(2)));
    EXPECT_TRUE(held("EA8NEW"));

    // Full, it takes no more room however many stations come.
    const std::size_t slots = b.board.slotCount();
    for (int i = 0; i < 20000; ++i) {
        // One second per 50 spots makes 400 seconds in all, below the 12 minutes of skimmer rows
        // and the 30 of the others. Rows thus go because the board is full and not because of
        // their age.
        b.after(i % 50 == 0 ? 1 : 0);
        b.feed(rbn(call(100000 + i), skimmer(i), 7000000 + (i % 300) * 100));
    }
    EXPECT_EQ(b.board.size(), SpotBoard::kMaxRows);
    // The slots of rows that went are used again, so a table indexed by slot need not grow either.
    EXPECT_EQ(b.board.slotCount(), slots);
    EXPECT_EQ(slots, SpotBoard::kMaxRows);
    EXPECT_TRUE(held(call(100000 + 19999)));
    // The last 5000 of the 20000 stations remain, those from 15000 to 19999, so 14999 is the
    // newest one gone.
    EXPECT_FALSE(held(call(100000 + 14999)));
}

TEST(Board, ARowTellsApartAtMostAHundredSpotters)
{
    Board b;
    b.feed(skimmersHearing("DL1ABC", 130, 14025000));
    EXPECT_EQ(b.only().spotters.size(), SpotBoard::kMaxSpottersKept);
    // The strongest report comes from the 130th skimmer, past the hundred kept: a spotter no
    // longer counted still widens the SNR range.
    EXPECT_EQ(b.only().snrMax, 5 + 129);
    // The plus shows that the count has reached its limit, and the check mark that the row is
    // confirmed.
    EXPECT_EQ(boardCellText(b.board, b.only(), BoardColumn::Spotters), "100+ \u2713");
}

TEST(Board, TheStatusHookMarksNewRowsAndRefreshesThemAll)
{
    Board b;
    b.feed(cluster("DL1ABC", "K1ZZ", 14025000));
    EXPECT_EQ(b.only().status, "");

    std::vector<std::string> asked;
    std::string worked = "WORKED";
    // Writes down each question, so the list shows when the board asks and with which key: the
    // call, the band's label and the mode group.
    b.board.setRowStatus([&](std::string_view call, std::string_view band, ModeGroup group) {
        asked.push_back(std::string(call) + " " + std::string(band) + " " + std::string(modeGroupName(group)));
        return call == "DL1ABC" ? worked : std::string("NEW");
    });
    b.feed(cluster("DL1ABC", "W3LPL", 14025100));  // not a new row: not asked
    b.feed(cluster("EA8ZZ", "K1ZZ", 7155000, "SSB"));
    EXPECT_EQ(asked, std::vector<std::string>{"EA8ZZ 40 PHONE"});
    EXPECT_EQ(b.calls(), (std::vector<std::string>{"EA8ZZ", "DL1ABC"}));
    EXPECT_EQ(b.rows()[0]->status, "NEW");
    // This row was made before the hook was set, and a later spot does not ask for it; it stays
    // empty until the statuses are refreshed.
    EXPECT_EQ(b.rows()[1]->status, "");

    const std::uint64_t before = b.board.revision();
    b.board.refreshStatuses();
    EXPECT_EQ(b.rows()[1]->status, "WORKED");
    // A changed status counts as a change of the board, so whoever compares revisions notices it.
    // The second refresh below gets the same answers and leaves the number alone.
    EXPECT_GT(b.board.revision(), before);
    const std::uint64_t same = b.board.revision();
    b.board.refreshStatuses();
    EXPECT_EQ(b.board.revision(), same);
}

struct CellCase {
    BoardColumn column;
    const char* text;
};

TEST(Board, CellsShowTheRowsFigures)
{
    Board b;
    // 40 Hz from the next spot, so both share a row: the SNR cell spans 7 to 19, while frequency,
    // comment, spotter and speed come from the later one.
    b.feed(rbn("DL1ABC", "EA5SKA-#", 14025340, 7, 22));
    b.after(3);
    b.feed(rbn("DL1ABC", "JA1SKA-#", 14025300, 19, 24));
    // The age counts from the last spot and is cut to whole minutes: 125 seconds show as "2m".
    // They also put the row past the 60 seconds in which it is fresh.
    b.after(125);
    const CellCase cases[] = {
        {BoardColumn::LastSeen, "1829"},    {BoardColumn::KHz, "14025.3"},
        {BoardColumn::Call, "DL1ABC"},      {BoardColumn::Entity, "Fed. Rep. of Germany"},
        {BoardColumn::Continent, "EU"},     {BoardColumn::Cq, "14"},
        {BoardColumn::Mode, "CW"},          {BoardColumn::Comment, "CW 19 dB"},
        {BoardColumn::Spotter, "JA1SKA-#"}, {BoardColumn::SpotterContinent, "AS"},
        {BoardColumn::Sources, "R"},        {BoardColumn::Spotters, "2"},
        {BoardColumn::Snr, "7-19"},         {BoardColumn::Wpm, "24"},
        {BoardColumn::FirstSeen, "1829"},   {BoardColumn::Age, "2m"},
        {BoardColumn::Status, ""},
    };
    // A column added to the board stops the build here until it has a case too.
    static_assert(std::size(cases) == kBoardColumnCount);
    for (const CellCase& c : cases)
        EXPECT_EQ(boardCellText(b.board, b.only(), c.column), c.text) << boardColumnTitle(c.column);
    EXPECT_FALSE(b.board.fresh(b.only()));
    EXPECT_EQ(boardAgeText(45), "45s");
    // The minutes after the hour take two digits, so 5 shows as "05".
    EXPECT_EQ(boardAgeText(3 * 3600 + 5 * 60), "3h05");
    EXPECT_EQ(boardTimeText(Board::kStart), "2026-12-16T18:29:00Z");
}

}  // namespace
}  // namespace korvane
