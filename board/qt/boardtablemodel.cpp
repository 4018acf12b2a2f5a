/*
 * Shows a spot board as a Qt table, with the rows and their order kept in shown_. A change of sort
 * or filter goes to order_ and then through sync(), which lets order_ work out the new rows and
 * applyOrder() turn the difference into Qt signals, so selections and scroll positions survive.
 * Cell contents are read from the board when the view asks for them, not stored here.
 * refreshTimes() works apart from this and announces what the passing of time alone changes in a
 * range of rows.
 */
#include "board/qt/boardtablemodel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

namespace korvane {

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool rightAligned(BoardColumn c)
{
    return c == BoardColumn::KHz || c == BoardColumn::Cq || c == BoardColumn::Spotters || c == BoardColumn::Snr ||
           c == BoardColumn::Wpm || c == BoardColumn::Age;
}

constexpr int kLastColumn = static_cast<int>(kBoardColumnCount) - 1;

}  // namespace

BoardTableModel::BoardTableModel(const SpotBoard& board, QObject* parent)
    : QAbstractTableModel(parent), board_(board), order_(board)
{
    bold_.setBold(true);
}

int BoardTableModel::rowCount(const QModelIndex& parent) const
{
    // Counts shown_, not order_.rows(), which may already be ahead: Qt has to see the old count
    // until the matching begin and end calls have run. A valid parent gets 0, as a flat table has
    // no children.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BoardTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kBoardColumnCount);
}

const BoardRow* BoardTableModel::rowAt(int row) const
{
    // Null for a row out of range, so callers check before reading.
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return nullptr;
    return board_.row(shown_[static_cast<std::size_t>(row)]);
}

BoardTableModel::StatusLook BoardTableModel::statusLook(std::string_view status)
{
    // Tested before the plain NEW, which is a prefix of both: "NEW BAND" gets the amber background
    // here, while any other status starting with NEW falls through to the red one.
    if (status.starts_with("NEW BAND") || status.starts_with("NEW MODE"))
        return {QColor(255, 236, 179), QColor(Qt::black), true};
    if (status.starts_with("NEW"))
        return {QColor(255, 138, 128), QColor(Qt::black), true};
    if (status.starts_with("WORKED"))
        return {std::nullopt, QColor(Qt::gray), false};
    return {};
}

QVariant BoardTableModel::data(const QModelIndex& index, int role) const
{
    const BoardRow* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row || index.column() < 0 || index.column() > kLastColumn)
        return {};
    const auto column = static_cast<BoardColumn>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return qs(boardCellText(board_, *row, column));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(rightAligned(column) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::FontRole: {
        // Either reason is enough for bold: a row still fresh, or a status whose look asks for it.
        // The first ends with time, which is why refreshTimes() announces the font role.
        if (!board_.fresh(*row) && !statusLook(row->status).bold)
            return {};
        return bold_;
    }
    case Qt::ForegroundRole: {
        const StatusLook look = statusLook(row->status);
        // Fades the colour the status would give to 45% opacity. A status without a colour of its
        // own starts from the palette's text colour, as there would be nothing to fade otherwise.
        if (board_.markOf(*row) == BoardMark::Unconfirmed) {
            QColor dim = look.foreground ? *look.foreground : QGuiApplication::palette().color(QPalette::Text);
            dim.setAlphaF(0.45F);
            return dim;
        }
        return look.foreground ? QVariant(*look.foreground) : QVariant();
    }
    case Qt::BackgroundRole: {
        const StatusLook look = statusLook(row->status);
        return look.background ? QVariant(*look.background) : QVariant();
    }
    case Qt::ToolTipRole:
        switch (column) {
        case BoardColumn::Call:
        case BoardColumn::Entity:
            return callToolTip_ ? callToolTip_(*row) : QVariant();
        case BoardColumn::Spotter:
        case BoardColumn::SpotterContinent:
        case BoardColumn::Spotters:
        case BoardColumn::Snr:
            return qs(spottersToolTip(*row));
        case BoardColumn::Comment:
            return qs(row->comment);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant BoardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > kLastColumn)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return qs(boardColumnTitle(static_cast<BoardColumn>(section)));
    return {};
}

void BoardTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column > kLastColumn)
        return;
    const BoardSort sort{static_cast<BoardColumn>(column), order == Qt::DescendingOrder};
    // An unchanged order stops here, since setSort() followed by sync() would compare the whole
    // list again for nothing.
    if (sort == order_.sort())
        return;
    order_.setSort(sort);
    sync();
}

void BoardTableModel::setFilter(BoardFilter filter)
{
    if (filter == order_.filter())
        return;
    order_.setFilter(std::move(filter));
    sync();
}

void BoardTableModel::sync()
{
    // Read before update(), which moves the revision on. Taken afterwards, no stamp would be above
    // it and changed rows would not be redrawn.
    const std::uint64_t since = order_.revision();
    if (order_.update())
        applyOrder(order_.rows(), since);
}

// From the rows shown to the rows in order: removals, then one layout change
// for the rows that stay, then insertions, then the data of the rows shown
// before that changed after revision `since`. Only row ids are read here.
void BoardTableModel::applyOrder(const std::vector<BoardRowId>& order, std::uint64_t since)
{
    const std::size_t slotTotal = board_.slotCount();
    // Places are indexed by slot, with -1 for a slot not shown. The generations need no reset, as
    // they are read only where a place is set. A slot now holding another generation counts as a
    // different row: the old one is removed and the new one inserted.
    oldPlace_.assign(slotTotal, -1);
    oldGeneration_.resize(slotTotal);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const BoardRowId id = shown_[i];
        if (id.slot < slotTotal) {
            oldPlace_[id.slot] = static_cast<int>(i);
            oldGeneration_[id.slot] = id.generation;
        }
    }
    auto wasShown = [&](BoardRowId id) {
        return id.slot < slotTotal && oldPlace_[id.slot] >= 0 && oldGeneration_[id.slot] == id.generation;
    };
    // Which of the rows shown stay: marked by their place in the new order.
    stays_.assign(shown_.size(), 0);
    for (BoardRowId id : order)
        if (wasShown(id))
            stays_[static_cast<std::size_t>(oldPlace_[id.slot])] = 1;

    // 1. Rows that went, in runs from the bottom up.
    for (std::size_t end = shown_.size(); end > 0;) {
        // Working upwards keeps the indices still to be visited valid. With five rows shown of
        // which 1, 2 and 4 went, row 4 is removed first, then rows 1 to 2 in one call.
        if (stays_[end - 1]) {
            --end;
            continue;
        }
        std::size_t begin = end - 1;
        while (begin > 0 && !stays_[begin - 1])
            --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(begin),
                     shown_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = begin;
    }

    // 2. The rows that stay, in their new order.
    staying_.clear();
    for (BoardRowId id : order)
        if (wasShown(id))
            staying_.push_back(id);
    // Both lists hold the same rows by now, so they can differ in order only, and an unchanged
    // order costs no layout signal.
    if (staying_ != shown_) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Where each row shown now goes.
        moved_.resize(shown_.size());
        // The removals shifted the rows, so their places are taken again before the moves are
        // worked out. For A B C becoming C A B, moved_ ends as 1, 2, 0: an index on row 0 follows
        // A to row 1.
        for (std::size_t i = 0; i < shown_.size(); ++i)
            oldPlace_[shown_[i].slot] = static_cast<int>(i);
        for (std::size_t to = 0; to < staying_.size(); ++to)
            moved_[static_cast<std::size_t>(oldPlace_[staying_[to].slot])] = static_cast<int>(to);
        // Fetched after layoutAboutToBeChanged, because listeners may create persistent indexes in
        // response to that signal, and those have to be moved too.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.push_back(i.row() >= 0 && static_cast<std::size_t>(i.row()) < moved_.size()
                                ? index(moved_[static_cast<std::size_t>(i.row())], i.column())
                                : QModelIndex());
        shown_.swap(staying_);
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 3. New rows, in runs at their places.
    for (std::size_t i = 0; i < order.size();) {
        // shown_ now has the staying rows in the order of the target, so a mismatch at i means
        // order[i] is new and the run below holds at least one row. From A B to X Y A Z B, rows 0
        // to 1 are inserted, then row 3.
        if (i < shown_.size() && shown_[i] == order[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < order.size() && !wasShown(order[end]))
            ++end;
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
        shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(i),
                      order.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
        i = end;
    }

    // 4. Rows shown before that changed, in runs.
    auto changed = [&](BoardRowId id) { return wasShown(id) && board_.stamp(id) > since; };
    for (std::size_t i = 0; i < shown_.size();) {
        // Inserted rows are left out, as the insertion already makes the view read them.
        if (!changed(shown_[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < shown_.size() && changed(shown_[end]))
            ++end;
        emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(end - 1), kLastColumn));
        i = end;
    }
}

void BoardTableModel::refreshTimes(int first, int last)
{
    first = std::max(first, 0);
    // An empty table gives -1 here, so the range is empty and nothing is announced.
    last = std::min(last, rowCount() - 1);
    const std::int64_t then = refreshedAt_;
    const std::int64_t now = board_.now();
    refreshedAt_ = now;
    if (first > last || then == now)
        return;
    // The background is missing because it depends on the status text alone, not on the clock.
    const QList<int> looks{Qt::DisplayRole, Qt::FontRole, Qt::ForegroundRole};
    // Without an earlier time, or with a clock that went back, the comparison below does not hold,
    // so the whole range is announced.
    if (then == 0 || now < then) {
        emit dataChanged(index(first, 0), index(last, kLastColumn), looks);
        return;
    }
    // What the clock changes in a row only moves one way (the age grows,
    // the bold of a new row goes, the unconfirmed mark comes), so a row that
    // shows the same at the last refresh and now showed it in between, when
    // it was drawn: only rows that differ need drawing.
    enum class Change { None, Age, Look };
    auto changeOf = [&](int r) {
        const BoardRow* row = rowAt(r);
        if (!row)
            return Change::None;
        // Tested before the age, since a change of look redraws the whole row, age included.
        if (SpotBoard::freshAt(*row, then) != SpotBoard::freshAt(*row, now) ||
            board_.markAt(*row, then) != board_.markAt(*row, now))
            return Change::Look;
        if (boardAgeText(then - row->lastSeen) != boardAgeText(now - row->lastSeen))
            return Change::Age;
        return Change::None;
    };
    constexpr int kAge = static_cast<int>(BoardColumn::Age);
    Change next = changeOf(first);
    for (int r = first; r <= last;) {
        const Change change = next;
        int end = r + 1;
        // The change that ends a run is kept in next and starts the following one, so no row is
        // compared twice. For None, Age, Age, Look, the age cells of rows 1 to 2 are announced,
        // then all of row 3.
        while (end <= last && (next = changeOf(end)) == change)
            ++end;
        if (change == Change::Look)
            emit dataChanged(index(r, 0), index(end - 1, kLastColumn), looks);
        else if (change == Change::Age)
            emit dataChanged(index(r, kAge), index(end - 1, kAge), {Qt::DisplayRole});
        r = end;
    }
}

}  // namespace korvane
