// The board's Qt table: brought up to the board in batches of removals, one
// layout change, insertions and changed rows, never a reset; what it shows
// after each sync is the board's order.
#include <QAbstractItemModelTester>
#include <QFont>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/qt/boardtablemodel.h"
#include "country/tests/test_countries.h"
#include "replay/fakes.h"
#include "support.h"

namespace korvane {
namespace {

constexpr int kCall = static_cast<int>(BoardColumn::Call);

using test::testCountries;

BoardFilter onBand(std::string band)
{
    BoardFilter f;
    f.band = std::move(band);
    return f;
}

BoardFilter fromSource(SpotSource source)
{
    BoardFilter f;
    f.source = source;
    return f;
}

BoardFilter holding(std::string text)
{
    BoardFilter f;
    f.text = std::move(text);
    return f;
}

// A board on a clock set by hand, with a model on it. The members are built in the order they
// stand in and destroyed in reverse. The board is handed the clock, the model the board and the
// tester the model, so moving one up would hand over an object not yet built.
struct Table {
    Table() : board(clock, []() -> const CountryLookup& { return testCountries(); }), model(board)
    {
        // Not 0, since the model takes a refresh time of 0 to mean that none has been made yet.
        clock.seconds = 1797445740;
    }

    void spot(SpotSource source, const std::string& call, const std::string& spotter, std::int64_t hz,
              std::optional<int> snr = {})
    {
        SpotEvent e;
        e.source = source;
        e.call = call;
        e.spotter = spotter;
        e.hz = hz;
        // The board takes the mode from a word in the comment. A spot with an empty comment and no
        // mode field falls back on the band plan at its frequency.
        e.comment = source == SpotSource::Rbn ? "CW" : "";
        e.snrDb = snr;
        board.spotted(e);
    }
    void cluster(const std::string& call, std::int64_t hz, const std::string& spotter = "K1ZZ")
    {
        spot(SpotSource::Cluster, call, spotter, hz);
    }

    std::vector<std::string> shownCalls() const
    {
        std::vector<std::string> calls;
        for (int r = 0; r < model.rowCount(); ++r)
            calls.push_back(model.data(model.index(r, kCall)).toString().toStdString());
        return calls;
    }
    // Sorts the whole board afresh with the model's filter and order, without the model's
    // BoardOrder, so it can be held against what the syncs built up step by step. The ids come
    // from order() just before, so row() finds each of them.
    std::vector<std::string> boardCalls() const
    {
        std::vector<BoardRowId> ids;
        board.order(model.filter(), model.sortOrder(), ids);
        std::vector<std::string> calls;
        for (BoardRowId id : ids)
            calls.push_back(board.row(id)->call);
        return calls;
    }

    ManualWallClock clock;
    SpotBoard board;
    BoardTableModel model;
    // Follows the model's signals and aborts at the first that breaks the rules of
    // QAbstractItemModel, such as a row count that does not match an insertion.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST(BoardTable, ASyncInsertsMovesAndChangesRowsWithoutAReset)
{
    Table t;
    QSignalSpy resets(&t.model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(&t.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&t.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy layouts(&t.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);

    t.cluster("DL1ABC", 14025000);
    // A second between spots lets the last seen times alone settle the order: the call spotted
    // last comes first.
    t.clock.seconds += 1;
    t.cluster("EA8ZZ", 7010000);
    t.clock.seconds += 1;
    t.cluster("G4XYZ", 21010000);
    t.model.sync();
    EXPECT_EQ(t.shownCalls(), (std::vector<std::string>{"G4XYZ", "EA8ZZ", "DL1ABC"}));
    EXPECT_EQ(inserted.count(), 1) << "three new rows at the top, one insertion";

    // The oldest row is spotted again: it moves to the top, and a reader's
    // selection moves with it.
    const QPersistentModelIndex selected(t.model.index(2, kCall));
    t.clock.seconds += 1;
    // Call, band and kHz (14025 for both figures) are the same, so the spot goes into the row
    // DL1ABC already has.
    t.cluster("DL1ABC", 14025100, "W3LPL");
    // layouts is not cleared: its count of 1 below also shows that the first sync, which only
    // inserted, signalled no layout change.
    inserted.clear();
    changed.clear();
    t.model.sync();
    EXPECT_EQ(t.shownCalls(), (std::vector<std::string>{"DL1ABC", "G4XYZ", "EA8ZZ"}));
    EXPECT_EQ(layouts.count(), 1);
    // The index was made at row 2. It follows its row only if the model updates persistent indexes
    // as part of the layout change.
    EXPECT_EQ(selected.row(), 0);
    EXPECT_EQ(inserted.count(), 0);
    // One signal, for row 0 alone: G4XYZ and EA8ZZ moved down a place, but their cells hold what
    // they held.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 0);

    // Nothing changed: nothing is signalled.
    const int before = static_cast<int>(inserted.count() + removed.count() + layouts.count() + changed.count());
    t.model.sync();
    EXPECT_EQ(inserted.count() + removed.count() + layouts.count() + changed.count(), before);

    // A row past its age goes.
    t.clock.seconds += 30 * 60 - 2;
    // The clock is now 1801 seconds past the start. EA8ZZ was spotted at 1, G4XYZ at 2 and DL1ABC
    // last at 3, so their ages are 1800, 1799 and 1798 seconds. A row goes when its age reaches
    // the limit, here 30 minutes, and only EA8ZZ has.
    t.board.expire();
    t.model.sync();
    EXPECT_EQ(t.shownCalls(), (std::vector<std::string>{"DL1ABC", "G4XYZ"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST(BoardTable, FiltersAndOrdersNarrowAndSortTheRows)
{
    Table t;
    QSignalSpy resets(&t.model, &QAbstractItemModel::modelAboutToBeReset);
    t.cluster("DL1ABC", 14025000);
    t.spot(SpotSource::Rbn, "EA8ZZ", "DL1SKA-#", 7025000, 12);
    t.cluster("K5OHY", 21044000);
    t.model.sync();
    // No sync() follows the changes of filter and order here: setFilter() and sort() have to bring
    // the table up by themselves.
    t.model.setFilter(onBand("20"));
    EXPECT_EQ(t.shownCalls(), std::vector<std::string>{"DL1ABC"});
    t.model.setFilter(fromSource(SpotSource::Rbn));
    EXPECT_EQ(t.shownCalls(), std::vector<std::string>{"EA8ZZ"});
    t.model.setFilter({});
    t.model.sort(static_cast<int>(BoardColumn::KHz), Qt::AscendingOrder);
    EXPECT_EQ(t.shownCalls(), (std::vector<std::string>{"EA8ZZ", "DL1ABC", "K5OHY"}));
    t.model.sort(kCall, Qt::DescendingOrder);
    EXPECT_EQ(t.shownCalls(), (std::vector<std::string>{"K5OHY", "EA8ZZ", "DL1ABC"}));
    EXPECT_EQ(resets.count(), 0);
}

// A churn of spots, expiries, filters and orders: after every sync the table
// shows the board's order, and the model tester finds nothing wrong.
TEST(BoardTable, AfterEverySyncTheTableIsTheBoardsOrder)
{
    Table t;
    QSignalSpy resets(&t.model, &QAbstractItemModel::modelAboutToBeReset);
    // A fixed seed gives the same spots, expiries, filters and orders on each run, so a failure
    // named by its round can be repeated.
    std::uint64_t random = 7;
    auto below = [&](int n) {
        // A linear congruential generator modulo 2^64 has short cycles in its low bits. The shift
        // drops 33 of them, and the 31 left fit an int.
        random = random * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((random >> 33) % static_cast<std::uint64_t>(n));
    };
    // Both lists have four entries, the bound of the below(4) that picks from them; a list and its
    // bound have to change together.
    const std::vector<BoardFilter> filters{{}, onBand("20"), fromSource(SpotSource::Rbn), holding("1")};
    const std::vector<BoardColumn> columns{BoardColumn::LastSeen, BoardColumn::Call, BoardColumn::KHz,
                                           BoardColumn::Spotters};
    for (int round = 0; round < 150; ++round) {
        for (int n = below(12); n > 0; --n) {
            const std::string call = "DL" + std::to_string(below(9) + 1) + "A" + std::to_string(below(40));
            const std::int64_t hz = below(2) ? 14025000 + below(5) * 400 : 7025000;
            if (below(2))
                t.spot(SpotSource::Rbn, call, "EA" + std::to_string(below(6)) + "SK-#", hz, below(30));
            else
                t.cluster(call, hz);
        }
        // Up to 59 seconds a round, about 74 minutes over the 150 rounds on average, so rows also
        // reach the age limit while others are being spotted.
        t.clock.seconds += below(60);
        if (below(10) == 0)
            t.board.expire();
        if (below(15) == 0)
            t.model.setFilter(filters[static_cast<std::size_t>(below(4))]);
        if (below(15) == 0)
            t.model.sort(static_cast<int>(columns[static_cast<std::size_t>(below(4))]),
                         below(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
        t.model.sync();
        ASSERT_EQ(t.shownCalls(), t.boardCalls()) << "round " << round;
    }
    EXPECT_EQ(resets.count(), 0);
}

// The clock alone changes only a row's age, its bold and its dim: a refresh
// of the rows on screen reports the cells whose text or look changed since
// the last one, the age cell alone where only the age did, and nothing of
// the rows off screen.
TEST(BoardTable, ARefreshOfTheTimesReportsOnlyTheCellsTheClockChanged)
{
    constexpr int kAge = static_cast<int>(BoardColumn::Age);
    constexpr int kLast = static_cast<int>(kBoardColumnCount) - 1;
    struct Cells {
        int row;
        int first;
        int last;
        bool operator==(const Cells&) const = default;
    };
    struct Case {
        const char* name;
        int first;
        int last;
        std::vector<Cells> changed;
    };
    // From the top the rows are DL1AAA, DL1BBB, DL1CCC and DL1DDD. Row 0 goes from 5s to 15s, the
    // age cell alone. Row 1 passes 60 seconds: its age turns from 55s to 1m and its bold goes, so
    // the whole row is reported. Row 2 reads 10m both times and is left out. Row 3 goes from 10m
    // to 11m.
    const Case cases[] = {
        {"EveryRowOnScreen", 0, 3, {{0, kAge, kAge}, {1, 0, kLast}, {3, kAge, kAge}}},
        {"TheTopThreeOnScreen", 0, 2, {{0, kAge, kAge}, {1, 0, kLast}}},
        {"TheLastTwoOnScreen", 2, 3, {{3, kAge, kAge}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        // Ages at the second refresh, ten seconds after the first: 11m05s
        // (was 10m55s), 10m10s (was 10m00s), 65s (was 55s: no longer new)
        // and 15s.
        t.cluster("DL1DDD", 14025000);
        t.clock.seconds += 55;
        t.cluster("DL1CCC", 14026000);
        t.clock.seconds += 545;
        t.cluster("DL1BBB", 14027000);
        t.clock.seconds += 50;
        t.cluster("DL1AAA", 14028000);
        t.clock.seconds += 5;
        t.model.sync();
        ASSERT_EQ(t.shownCalls(), (std::vector<std::string>{"DL1AAA", "DL1BBB", "DL1CCC", "DL1DDD"}));
        // Sets the time the second refresh compares with. The spy is made after it, so the signals
        // of this one are not counted.
        t.model.refreshTimes(c.first, c.last);

        t.clock.seconds += 10;
        QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
        t.model.refreshTimes(c.first, c.last);
        std::vector<Cells> got;
        for (const QList<QVariant>& signal : changed) {
            const auto from = signal[0].value<QModelIndex>();
            const auto to = signal[1].value<QModelIndex>();
            ASSERT_EQ(from.row(), to.row()) << "one row a signal here, the rows' changes differ";
            got.push_back({from.row(), from.column(), to.column()});
        }
        EXPECT_EQ(got, c.changed);
        // Row 0 is not among the refreshed rows in the last case and still has to read 15s: the
        // text follows the clock at the time of reading, whether or not a refresh reported the
        // cell.
        EXPECT_EQ(t.model.data(t.model.index(0, kAge)).toString(), "15s");
        EXPECT_FALSE(t.model.data(t.model.index(1, kCall), Qt::FontRole).isValid());

        // The same second again: nothing.
        changed.clear();
        t.model.refreshTimes(c.first, c.last);
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST(BoardTable, NewRowsAreBoldUnconfirmedOnesDimAndStatusesColourTheirRows)
{
    Table t;
    t.spot(SpotSource::Rbn, "DL1ABC", "EA5SK-#", 14025000, 9);
    t.model.sync();
    const QModelIndex call = t.model.index(0, kCall);
    EXPECT_TRUE(t.model.data(call, Qt::FontRole).value<QFont>().bold());
    // Unconfirmed takes a wait as well as a single skimmer, so at age 0 the row is bold but not
    // yet dim.
    EXPECT_FALSE(t.model.data(call, Qt::ForegroundRole).isValid());
    EXPECT_EQ(t.model.data(t.model.index(0, static_cast<int>(BoardColumn::Spotters)), Qt::ToolTipRole).toString(),
              "1 spotter: EU 1\nEA5SK-# EU");

    // Five minutes with its one skimmer: neither new nor confirmed.
    t.clock.seconds += 5 * 60;
    QSignalSpy changed(&t.model, &QAbstractItemModel::dataChanged);
    // The table has one row, so the range runs past its end; the signal has to stop at row 0.
    t.model.refreshTimes(0, 10);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 0);
    EXPECT_FALSE(t.model.data(call, Qt::FontRole).isValid());
    EXPECT_LT(t.model.data(call, Qt::ForegroundRole).value<QColor>().alphaF(), 1.0F);
    EXPECT_EQ(t.model.data(t.model.index(0, static_cast<int>(BoardColumn::Age))).toString(), "5m");

    struct Look {
        const char* status;
        bool background;
        bool grey;
        bool bold;
    };
    // The empty status and a word the table does not know get no look at all. WORKED UNCONFIRMED
    // has to look like WORKED, so an exact match on the word would not do.
    const Look looks[] = {
        {"", false, false, false},
        {"NEW", true, false, true},
        {"NEW BAND", true, false, true},
        {"NEW MODE", true, false, true},
        {"WORKED", false, true, false},
        {"WORKED UNCONFIRMED", false, true, false},
        {"something else", false, false, false},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.status);
        const auto look = BoardTableModel::statusLook(l.status);
        EXPECT_EQ(look.background.has_value(), l.background);
        EXPECT_EQ(look.foreground == QColor(Qt::gray), l.grey);
        EXPECT_EQ(look.bold, l.bold);
    }
    // NEW is the strongest colour, NEW BAND and NEW MODE the next.
    EXPECT_NE(BoardTableModel::statusLook("NEW").background, BoardTableModel::statusLook("NEW BAND").background);
    EXPECT_EQ(BoardTableModel::statusLook("NEW MODE").background, BoardTableModel::statusLook("NEW BAND").background);
}

}  // namespace
}  // namespace korvane
