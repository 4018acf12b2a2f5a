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

BoardTableModel::BoardTableModel(const SpotBoard& board, QObject* parent) : QAbstractTableModel(parent), board_(board)
{
    bold_.setBold(true);
}

int BoardTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int BoardTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(kBoardColumnCount);
}

const BoardRow* BoardTableModel::rowAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= shown_.size())
        return nullptr;
    return board_.row(shown_[static_cast<std::size_t>(row)]);
}

BoardTableModel::StatusLook BoardTableModel::statusLook(std::string_view status)
{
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
        if (!board_.fresh(*row) && !statusLook(row->status).bold)
            return {};
        return bold_;
    }
    case Qt::ForegroundRole: {
        const StatusLook look = statusLook(row->status);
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
    if (sort == sort_)
        return;
    sort_ = sort;
    dirty_ = true;
    sync();
}

void BoardTableModel::setFilter(BoardFilter filter)
{
    if (filter == filter_)
        return;
    filter_ = std::move(filter);
    dirty_ = true;
    sync();
}

void BoardTableModel::sync()
{
    if (!dirty_ && syncedRevision_ == board_.revision())
        return;
    dirty_ = false;
    syncedRevision_ = board_.revision();
    board_.order(filter_, sort_, order_);
    applyOrder(order_);
}

// From the rows shown to the rows in order: removals, then one layout change
// for the rows that stay, then insertions, then the changed rows' data.
void BoardTableModel::applyOrder(const std::vector<BoardRowId>& order)
{
    const std::size_t slotTotal = board_.slotCount();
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
    std::vector<char> stays(shown_.size(), 0);
    for (BoardRowId id : order)
        if (wasShown(id))
            stays[static_cast<std::size_t>(oldPlace_[id.slot])] = 1;

    // 1. Rows that went, in runs from the bottom up.
    for (std::size_t end = shown_.size(); end > 0;) {
        if (stays[end - 1]) {
            --end;
            continue;
        }
        std::size_t begin = end - 1;
        while (begin > 0 && !stays[begin - 1])
            --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(begin),
                     shown_.begin() + static_cast<std::ptrdiff_t>(end));
        shownStamps_.erase(shownStamps_.begin() + static_cast<std::ptrdiff_t>(begin),
                           shownStamps_.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = begin;
    }

    // 2. The rows that stay, in their new order.
    std::vector<BoardRowId> staying;
    staying.reserve(shown_.size());
    for (BoardRowId id : order)
        if (wasShown(id))
            staying.push_back(id);
    if (staying != shown_) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // Where each row shown now goes.
        std::vector<int> moved(shown_.size());
        std::vector<std::uint64_t> stamps(shown_.size());
        for (std::size_t i = 0; i < shown_.size(); ++i)
            oldPlace_[shown_[i].slot] = static_cast<int>(i);
        for (std::size_t to = 0; to < staying.size(); ++to) {
            const auto from = static_cast<std::size_t>(oldPlace_[staying[to].slot]);
            moved[from] = static_cast<int>(to);
            stamps[to] = shownStamps_[from];
        }
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after.push_back(i.row() >= 0 && static_cast<std::size_t>(i.row()) < moved.size()
                                ? index(moved[static_cast<std::size_t>(i.row())], i.column())
                                : QModelIndex());
        shown_ = staying;
        shownStamps_ = std::move(stamps);
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 3. New rows, in runs at their places.
    for (std::size_t i = 0; i < order.size();) {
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
        std::vector<std::uint64_t> stamps;
        for (std::size_t k = i; k < end; ++k)
            stamps.push_back(board_.row(order[k])->stamp);
        shownStamps_.insert(shownStamps_.begin() + static_cast<std::ptrdiff_t>(i), stamps.begin(), stamps.end());
        endInsertRows();
        i = end;
    }

    // 4. Rows that changed, in runs.
    for (std::size_t i = 0; i < shown_.size();) {
        const std::uint64_t stamp = board_.row(shown_[i])->stamp;
        if (stamp == shownStamps_[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < shown_.size() && board_.row(shown_[end])->stamp != shownStamps_[end]) {
            shownStamps_[end] = board_.row(shown_[end])->stamp;
            ++end;
        }
        emit dataChanged(index(static_cast<int>(i), 0), index(static_cast<int>(end - 1), kLastColumn));
        i = end;
    }
}

void BoardTableModel::refreshTimes(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first > last)
        return;
    emit dataChanged(index(first, 0), index(last, kLastColumn), {Qt::DisplayRole, Qt::FontRole, Qt::ForegroundRole});
}

}  // namespace korvane
