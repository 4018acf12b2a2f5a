#include "board/boardorder.h"

#include <algorithm>
#include <utility>

namespace korvane {

void BoardOrder::setFilter(BoardFilter filter)
{
    if (filter == filter_)
        return;
    filter_ = std::move(filter);
    needle_ = filter_.needle();
    afresh_ = true;
}

void BoardOrder::setSort(BoardSort sort)
{
    if (sort == sort_)
        return;
    sort_ = sort;
    afresh_ = true;
}

bool BoardOrder::update()
{
    const std::uint64_t revision = board_.revision();
    if (!afresh_ && revision == revision_)
        return false;
    if (afresh_)
        board_.order(filter_, sort_, rows_);
    else
        place();
    afresh_ = false;
    revision_ = revision;
    return true;
}

void BoardOrder::place()
{
    board_.changedSince(revision_, changed_);
    if (marks_.size() < board_.slotCount())
        marks_.resize(board_.slotCount(), 0);
    if (++mark_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        mark_ = 1;
    }
    for (BoardRowId id : changed_)
        marks_[id.slot] = mark_;

    // The rows neither gone nor changed keep their order.
    kept_.clear();
    for (BoardRowId id : rows_)
        if (board_.stamp(id) != 0 && marks_[id.slot] != mark_)
            kept_.push_back(id);

    placed_.clear();
    for (BoardRowId id : changed_)
        if (filter_.passes(*board_.row(id), needle_))
            placed_.push_back(id);
    auto before = [this](BoardRowId a, BoardRowId b) { return boardRowBefore(sort_, *board_.row(a), *board_.row(b)); };
    std::sort(placed_.begin(), placed_.end(), before);

    // Merged: each placed row after the kept rows that go before it, found
    // in steps that double from where the last one went (mostly the first
    // look, when changed rows go to the top).
    rows_.clear();
    auto from = kept_.cbegin();
    const auto end = kept_.cend();
    for (BoardRowId id : placed_) {
        auto goesBefore = [&](BoardRowId kept) { return before(kept, id); };
        auto low = from;
        std::ptrdiff_t step = 1;
        while (end - low > step && goesBefore(*(low + step - 1))) {
            low += step;
            step *= 2;
        }
        const auto high = end - low > step ? low + step - 1 : end;
        const auto at = std::partition_point(low, high, goesBefore);
        rows_.insert(rows_.end(), from, at);
        rows_.push_back(id);
        from = at;
    }
    rows_.insert(rows_.end(), from, end);
}

}  // namespace korvane
