#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "board/spotboard.h"

namespace korvane {

// The spot board as a Qt table: the rows the filter passes, in the order
// asked for. sync() brings it up to the board in one batch (called by the
// window's mirror): rows that went are removed, rows that moved are moved
// as one layout change, new rows are inserted and changed rows report their
// new data; the model is never reset. Between two syncs it shows what the
// board held at the last one, also while rows are spotted.
class BoardTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // board outlives the model.
    explicit BoardTableModel(const SpotBoard& board, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A click on a column's header.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilter(BoardFilter filter);
    const BoardFilter& filter() const { return filter_; }
    const BoardSort& sortOrder() const { return sort_; }

    // Brings the table up to the board (nothing when neither the board nor
    // the filter or order changed since the last time).
    void sync();
    // The rows' times and marks as they are now (the age, the bold of new
    // rows, the dim of unconfirmed ones), for rows first to last only.
    void refreshTimes(int first, int last);

    // The row shown at a table row; nullptr when there is none or it went.
    const BoardRow* rowAt(int row) const;
    BoardRowId idAt(int row) const { return shown_.at(static_cast<std::size_t>(row)); }

    // The tooltip of a call cell (its country), set by the window.
    using CallToolTip = std::function<QString(const BoardRow&)>;
    void setCallToolTip(CallToolTip tip) { callToolTip_ = std::move(tip); }

    // How a status colours its row: NEW strongest, NEW BAND and NEW MODE
    // next, WORKED grey (an UNCONFIRMED may follow it after a blank).
    struct StatusLook {
        std::optional<QColor> background;
        std::optional<QColor> foreground;
        bool bold = false;
    };
    static StatusLook statusLook(std::string_view status);

private:
    void applyOrder(const std::vector<BoardRowId>& order);

    const SpotBoard& board_;
    BoardFilter filter_;
    BoardSort sort_;
    // What the table shows: row ids, and the board's stamp of each row as it
    // was shown.
    std::vector<BoardRowId> shown_;
    std::vector<std::uint64_t> shownStamps_;
    std::uint64_t syncedRevision_ = 0;
    bool dirty_ = true;  // the filter or the order changed
    CallToolTip callToolTip_;
    QFont bold_;
    // Scratch space of sync(), kept between calls.
    std::vector<BoardRowId> order_;
    std::vector<int> oldPlace_;
    std::vector<std::uint32_t> oldGeneration_;
};

}  // namespace korvane
