#pragma once
// Checks shared by the fuzz targets; a failed check stops the run as a
// finding.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "board/boardorder.h"
#include "board/spotboard.h"
#include "window/catalogue.h"
#include "window/views.h"

namespace korvane::fuzz {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// No view holds an entry over the entry bound, nor more lines than its cap or
// the ceiling of uncapped appends lets it keep.
inline void requireViewBounds(const ViewModel& views)
{
    const std::size_t most = std::max(static_cast<std::size_t>(std::max(views.cap(), 0)), kUncappedCeiling) + 1;
    for (std::size_t v = 0; v < kViewCount; ++v) {
        const SpotView& view = views.view(static_cast<ViewId>(v));
        require(view.size() <= most);
        for (std::string_view entry : view.lines())
            require(entry.size() <= kMaxViewEntryBytes);
    }
}

// The spot board holds at most its bound of rows, each named by a call and a
// frequency, with valid UTF-8 text and its spotters within their bound (none
// for a spot without a spotter); its order holds every row once.
inline void requireBoardBounds(const SpotBoard& board)
{
    require(board.size() <= SpotBoard::kMaxRows);
    const std::vector<BoardRowId> rows = board.newestFirst();
    require(rows.size() == board.size());
    for (BoardRowId id : rows) {
        const BoardRow* r = board.row(id);
        require(r && !r->call.empty() && r->hz > 0 && r->sources != 0);
        require(r->spotters.size() <= SpotBoard::kMaxSpottersKept);
        require(isValidUtf8(r->call) && isValidUtf8(r->comment) && isValidUtf8(r->spotter));
        require(!r->snrMin == !r->snrMax && (!r->snrMin || *r->snrMin <= *r->snrMax));
        require(r->firstSeen <= r->lastSeen);
    }
}

// An order kept up to date along the way holds what sorting the whole board
// gives.
inline void requireOrderOfWholeBoard(BoardOrder& order, const SpotBoard& board)
{
    order.update();
    std::vector<BoardRowId> whole;
    board.order(order.filter(), order.sort(), whole);
    require(order.rows() == whole);
}

}  // namespace korvane::fuzz
