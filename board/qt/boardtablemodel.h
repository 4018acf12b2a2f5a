#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "board/boardorder.h"
#include "board/spotboard.h"

namespace korvane {

// The spot board as a Qt table: the rows the filter passes, in the order
// asked for. sync() brings it up to the board in one batch (called by the
// window's mirror): rows that went are removed, rows that moved are moved
// as one layout change, new rows are inserted and changed rows report their
// new data; the model is never reset. Between two syncs it shows what the
// board held at the last one, also while rows are spotted. A sync places
// only the rows changed since the last one (see BoardOrder) and reads no
// row it does not place.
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
    const BoardFilter& filter() const { return order_.filter(); }
    const BoardSort& sortOrder() const { return order_.sort(); }

    // Brings the table up to the board (nothing when neither the board nor
    // the filter or order changed since the last time).
    void sync();
    // The rows' times and marks as they are now (the age, the bold of new
    // rows, the dim of unconfirmed ones), for rows first to last only: the
    // cells whose text or look the clock changed since the last refresh,
    // the age cell alone where only the age did.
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
    void applyOrder(const std::vector<BoardRowId>& order, std::uint64_t since);

    const SpotBoard& board_;
    BoardOrder order_;
    // What the table shows.
    std::vector<BoardRowId> shown_;
    // When the times were last refreshed; 0: not yet.
    std::int64_t refreshedAt_ = 0;
    CallToolTip callToolTip_;
    QFont bold_;
    // Scratch space of sync(), kept between calls.
    std::vector<int> oldPlace_;
    std::vector<std::uint32_t> oldGeneration_;
    std::vector<char> stays_;
    std::vector<BoardRowId> staying_;
    std::vector<int> moved_;
};

}  // namespace korvane
