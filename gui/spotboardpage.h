#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "board/spotboard.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QTableView;

namespace korvane {

class BoardTableModel;

// The "Spots" page: the filters above the spot board's table. The page only
// shows the board; what its gestures ask for goes out as signals: a double
// click on a call asks for the call's information page, a double click on
// any other cell, Enter on a row (and the entries a context-menu hook adds)
// ask to tune to the row. The filters and the order are kept while the
// program runs.
class SpotBoardPage : public QWidget {
    Q_OBJECT
public:
    // board outlives the page.
    explicit SpotBoardPage(const SpotBoard& board, QWidget* parent = nullptr);

    // Brings the table up to the board, while the page is on screen (a page
    // off screen catches up when it is shown), at most once in kSyncMs: a
    // table is read, not followed line by line, and a burst of spots would
    // otherwise sort and draw it at every mirror.
    void mirror();
    static constexpr int kSyncMs = 250;
    // The ages and marks of the rows on screen, as they are now.
    void refreshTimes();

    BoardTableModel& model() { return *model_; }
    QTableView* table() const { return table_; }

    // Adds entries for a row to its context menu, before "Copy" (tuning, for
    // one). Without a hook the menu holds the call's information and Copy.
    using MenuHook = std::function<void(QMenu& menu, const BoardRow& row)>;
    void setContextMenuHook(MenuHook hook) { menuHook_ = std::move(hook); }

    // The selected rows as text, one line a row, the cells between tabs.
    QString selectedText() const;
    // Puts selectedText() on the clipboard (the menu's and Ctrl+C's Copy).
    void copySelection();

signals:
    // A double click on a call, and the menu's "Call information".
    void callInformationAsked(const QString& call);
    // A double click on a cell that is not the call, or Enter on a row.
    void tuneAsked(qint64 hz, const QString& mode, const QString& comment);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* setupFilters();
    void filtersChanged();
    void onDoubleClicked(const QModelIndex& index);
    void askTune(const BoardRow& row);
    void showContextMenu(const QPoint& at);

    BoardTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QComboBox* band_ = nullptr;
    QComboBox* mode_ = nullptr;
    QComboBox* continent_ = nullptr;
    QComboBox* spotterContinent_ = nullptr;
    QComboBox* source_ = nullptr;
    QLineEdit* text_ = nullptr;
    MenuHook menuHook_;
    QElapsedTimer sinceSync_;
    QTimer syncLater_;  // single shot: the sync a mirror left for later
    void syncNow();
};

}  // namespace korvane
