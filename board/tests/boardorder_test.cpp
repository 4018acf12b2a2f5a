// The board's rows kept in order as it changes: after any run of spots,
// expiries, status changes, filters and orders, an update gives exactly what
// filtering and sorting the whole board gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/boardorder.h"
#include "country/tests/test_countries.h"
#include "replay/fakes.h"
#include "support.h"

namespace korvane {
namespace {

using test::testCountries;

// A small deterministic generator, the same run on every machine.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    int below(int n)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
    }
    bool oneIn(int n) { return below(n) == 0; }

private:
    std::uint64_t state_;
};

// Every kind of filter, alone and two together.
std::vector<BoardFilter> filters()
{
    std::vector<BoardFilter> out(1);
    auto add = [&](auto set) {
        BoardFilter f;
        set(f);
        out.push_back(f);
    };
    add([](BoardFilter& f) { f.band = "20"; });
    add([](BoardFilter& f) { f.mode = ModeGroup::Cw; });
    add([](BoardFilter& f) { f.mode = ModeGroup::Phone; });
    add([](BoardFilter& f) { f.continent = "EU"; });
    add([](BoardFilter& f) { f.spotterContinent = "NA"; });
    add([](BoardFilter& f) { f.source = SpotSource::Rbn; });
    add([](BoardFilter& f) { f.source = SpotSource::Cluster; });
    add([](BoardFilter& f) { f.text = " 1a"; });
    add([](BoardFilter& f) { f.text = "up"; });
    add([](BoardFilter& f) {
        f.band = "40";
        f.source = SpotSource::Rbn;
    });
    return out;
}

struct Churn {
    const char* name;
    std::uint64_t seed;
    int rounds;
    int stations;         // distinct calls spotted
    int spotsPerRound;    // at most
    int secondsPerRound;  // at most
    int updateOneIn;      // rounds that end in an update
};

std::ostream& operator<<(std::ostream& os, const Churn& r) { return os << r.name; }

const Churn kChurns[] = {
    // A few stations spotted again and again: rows change in place and move.
    {"FewStationsOftenRespotted", 1, 400, 40, 8, 20, 1},
    // Several changes of a row between two updates.
    {"ManySpotsBetweenUpdates", 2, 300, 60, 30, 30, 3},
    // Rows expire (skimmer rows after 12 minutes) and stations come back in
    // new rows, often in the slot of one that went.
    {"RowsExpireAndComeBack", 3, 400, 80, 6, 240, 1},
    // More stations than the board holds: the oldest rows give way.
    {"TheFullBoard", 4, 60, 30000, 250, 2, 1},
};

class Orders : public testing::TestWithParam<Churn> {};

TEST_P(Orders, AnUpdateGivesWhatSortingTheWholeBoardGives)
{
    const Churn& run = GetParam();
    Dice dice(run.seed);
    ManualWallClock clock;
    clock.seconds = 1797445740;
    SpotBoard board(clock, []() -> const CountryLookup& { return testCountries(); });
    // The log's word for a station changes when the log is read again.
    int logEdition = 0;
    board.setRowStatus([&](std::string_view call, std::string_view, ModeGroup) -> std::string {
        const auto n = static_cast<int>(call.back()) + logEdition;
        return n % 5 == 0 ? "NEW" : n % 5 == 1 ? "WORKED" : n % 5 == 2 ? "NEW BAND" : "";
    });
    BoardOrder order(board);
    const std::vector<BoardFilter> filterChoices = filters();

    constexpr std::array<const char*, 8> kPrefixes{"DL", "EA", "I", "G", "JA", "K", "VK", "ZS"};
    constexpr std::array<const char*, 6> kComments{"CW 12 dB 25 WPM CQ", "up 2", "SSB 59", "FT8 -12", "", "QRZ?"};
    constexpr std::array<std::int64_t, 5> kBands{1830000, 3520000, 7010000, 14020000, 21250000};
    std::string call;
    std::string spotter;
    auto spot = [&] {
        const int station = dice.below(run.stations);
        call = std::string(kPrefixes[static_cast<std::size_t>(station % 8)]) + std::to_string(station / 8 % 10) +
               static_cast<char>('A' + station / 80 % 26) + static_cast<char>('A' + station / 2080 % 26);
        SpotEvent e;
        e.call = call;
        e.source = dice.oneIn(2) ? SpotSource::Rbn : static_cast<SpotSource>(dice.below(4));
        spotter = std::string(kPrefixes[static_cast<std::size_t>(dice.below(8))]) + std::to_string(dice.below(4)) +
                  (e.source == SpotSource::Rbn ? "SK-#" : "XY");
        e.spotter = spotter;
        // Near the last frequency (folding), or moved a few kHz.
        e.hz = kBands[static_cast<std::size_t>(station % 5)] + dice.below(4) * 300 + dice.below(3) * 3000;
        e.comment = kComments[static_cast<std::size_t>(dice.below(6))];
        if (e.source == SpotSource::Rbn) {
            e.snrDb = dice.below(40) - 5;
            if (!dice.oneIn(4))
                e.wpm = 18 + dice.below(20);
        }
        board.spotted(e);
    };

    int updates = 0;
    for (int round = 0; round < run.rounds; ++round) {
        for (int n = dice.below(run.spotsPerRound + 1); n > 0; --n)
            spot();
        clock.seconds += dice.below(run.secondsPerRound + 1);
        if (dice.oneIn(6))
            board.expire();
        if (dice.oneIn(25)) {
            ++logEdition;
            board.refreshStatuses();
        }
        if (dice.oneIn(12))
            order.setFilter(
                filterChoices[static_cast<std::size_t>(dice.below(static_cast<int>(filterChoices.size())))]);
        if (dice.oneIn(12))
            order.setSort({static_cast<BoardColumn>(dice.below(static_cast<int>(kBoardColumnCount))), dice.oneIn(2)});
        if (!dice.oneIn(run.updateOneIn))
            continue;
        order.update();
        ++updates;
        std::vector<BoardRowId> whole;
        board.order(order.filter(), order.sort(), whole);
        ASSERT_EQ(order.rows(), whole) << "round " << round << ", sorted by column "
                                       << static_cast<int>(order.sort().column)
                                       << (order.sort().descending ? " descending" : " ascending");
        EXPECT_EQ(order.revision(), board.revision());
        // Nothing changed since: nothing to do.
        EXPECT_FALSE(order.update());
    }
    EXPECT_GT(updates, 20);
    if (run.stations > static_cast<int>(SpotBoard::kMaxRows)) {
        EXPECT_EQ(board.size(), SpotBoard::kMaxRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Orders, testing::ValuesIn(kChurns),
                         [](const testing::TestParamInfo<Churn>& info) { return std::string(info.param.name); });

TEST(Orders, ANewFilterOrSortIsAnUpdateEvenOnAnUnchangedBoard)
{
    ManualWallClock clock;
    clock.seconds = 1797445740;
    SpotBoard board(clock);
    SpotEvent e;
    e.call = "DL1ABC";
    e.spotter = "K1ZZ";
    e.hz = 14025000;
    board.spotted(e);
    e.call = "EA8ZZ";
    e.hz = 7010000;
    board.spotted(e);
    BoardOrder order(board);
    EXPECT_TRUE(order.update());
    EXPECT_EQ(order.rows().size(), 2u);
    EXPECT_FALSE(order.update());

    order.setSort({BoardColumn::KHz, false});
    EXPECT_TRUE(order.update());
    ASSERT_EQ(order.rows().size(), 2u);
    EXPECT_EQ(board.row(order.rows()[0])->call, "EA8ZZ");
    // The same order again is no change.
    order.setSort({BoardColumn::KHz, false});
    EXPECT_FALSE(order.update());

    BoardFilter f;
    f.band = "20";
    order.setFilter(f);
    EXPECT_TRUE(order.update());
    ASSERT_EQ(order.rows().size(), 1u);
    EXPECT_EQ(board.row(order.rows()[0])->call, "DL1ABC");
}

}  // namespace
}  // namespace korvane
