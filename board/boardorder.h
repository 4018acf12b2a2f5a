#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/spotboard.h"

namespace korvane {

// The rows of a board a table shows: those the filter passes, in the order
// asked for, kept up to date as the board changes. An update takes out the
// rows that went and places anew only the rows made or changed since the
// last one; the others keep their order, as nothing they are filtered or
// sorted by has changed. A full board that took a few hundred spots since
// the last update costs a few hundred placements (sorted by time, a changed
// row goes to the top at one comparison), not a sort of every row. A new
// filter or order sorts every row once.
class BoardOrder {
public:
    // board outlives the order.
    explicit BoardOrder(const SpotBoard& board) : board_(board) {}

    // The next update orders every row afresh.
    void setFilter(BoardFilter filter);
    void setSort(BoardSort sort);
    const BoardFilter& filter() const { return filter_; }
    const BoardSort& sort() const { return sort_; }

    // Brings the rows up to the board; false when neither the board nor the
    // filter or the order changed since the last update.
    bool update();
    const std::vector<BoardRowId>& rows() const { return rows_; }
    // The board's revision at the last update: a row whose stamp is above it
    // changed since.
    std::uint64_t revision() const { return revision_; }

private:
    void place();

    const SpotBoard& board_;
    BoardFilter filter_;
    std::string needle_;
    BoardSort sort_;
    bool afresh_ = true;
    std::uint64_t revision_ = 0;
    std::vector<BoardRowId> rows_;
    // Scratch space of update(), kept between calls: the rows changed, the
    // rows that keep their places, those placed anew, and the changed slots
    // marked with the update's number.
    std::vector<BoardRowId> changed_;
    std::vector<BoardRowId> kept_;
    std::vector<BoardRowId> placed_;
    std::vector<std::uint32_t> marks_;
    std::uint32_t mark_ = 0;
};

}  // namespace korvane
