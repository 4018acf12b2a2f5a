#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QMouseEvent;
class QHideEvent;
class QResizeEvent;
class QShowEvent;

namespace korvane {

class SpotView;

// A read-only pane that mirrors one SpotView. Every CR LF, CR or LF of a
// view's text ends a screen line, so the pane holds exactly the view's
// screen lines, one text block each. Mirroring is incremental: texts added
// since the last mirror are appended and lines trimmed from the top of the
// view are removed from the top of the pane; a last text the view extended in
// place has its screen lines replaced; a pane that fell too far behind is
// shown afresh. A reader at the bottom follows new lines; one scrolled up
// keeps his lines in place. Whether the pane follows is the reader's choice,
// kept by the pane: it changes only when he scrolls, so a pane that was at
// the bottom is there again after it was off screen or changed its size.
// While the pointer rests over the text the pane holds still, so that a
// double click hits the line aimed at; it catches up when the pointer leaves.
//
// Lines and columns are counted from 0: line 0 is the top screen line the
// pane shows now (it moves as the top is trimmed), column 0 its first
// character.
class SpotPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SpotPane(QWidget* parent = nullptr);

    // Brings the pane up to the view.
    void mirror(const SpotView& view);
    // Shows the view afresh and scrolls to the bottom.
    void reset(const SpotView& view);

    // The view the pane follows by itself (none: the caller mirrors). Panes
    // off screen cost nothing while their view changes: viewChanged() mirrors
    // at once only a pane on screen; one off screen catches up when it comes
    // on screen (its page or a page around it selected, the window shown) or
    // when catchUp() is called, which every reader of its text calls first.
    void follow(const SpotView* view) { view_ = view; }
    void viewChanged();
    void catchUp();
    // Whether the pane shows its view's text as it is now.
    bool upToDate() const;

    // Whether the pane keeps its last line in view as lines arrive.
    bool following() const { return following_; }
    // Whether the pointer rests over the text, holding the pane still.
    bool held() const { return held_; }

    // Screen lines shown (0 when the pane is empty).
    std::size_t lineCount() const { return lines_; }
    // The text of a screen line as shown; empty when there is no such line.
    QString lineText(int line) const;
    // The screen lines at the top and at the bottom of the viewport, partly
    // shown ones included (0 when the pane is empty).
    int firstVisibleLine() const;
    int lastVisibleLine() const;

    // Selects length characters of a screen line from column on (cut at the
    // line's end) and makes them visible; false, with the selection left as
    // it was, when there is no such line or column.
    bool selectRange(int line, int column, int length);

    // The tooltip of the word under the pointer, asked for when the toolkit
    // wants a tooltip; an empty text shows none.
    void setWordToolTip(std::function<QString(const QString& word)> source) { wordToolTip_ = std::move(source); }

    // A font of the family whose characters are all one width, since spot
    // lines are read by their columns; a fixed-width system font when the
    // family's is not.
    static QFont monospacedFont(const QString& family);

signals:
    // A double click on a screen line: its line and the column of the
    // character under the pointer (0-based; the line's length when the click
    // was right of its end), and the line's text as shown. Emitted after the
    // toolkit's own word selection, so a receiver may select something else.
    void lineDoubleClicked(int line, int column, const QString& text);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Scrolls to the last line if the pane follows and is not held.
    void keepToEnd();
    void onScrolled(int value);

    // Whether the changes since the last mirror can only be shown afresh:
    // none of the texts the pane shows is left to keep.
    bool fallenBehind(const SpotView& view) const;

    const SpotView* view_ = nullptr;
    std::function<QString(const QString& word)> wordToolTip_;
    // The text was let go while off screen, the pane having fallen behind:
    // it is shown afresh when it comes on screen.
    bool released_ = false;
    bool following_ = true;
    bool held_ = false;
    int placing_ = 0;             // above 0 while the pane or the toolkit moves the text, not the reader
    std::uint64_t appended_ = 0;  // the view's appendedTotal shown
    std::uint64_t removed_ = 0;   // the view's removedScreenLines shown
    std::uint64_t extended_ = 0;  // the view's extendedTotal shown
    std::size_t lines_ = 0;       // screen lines in the pane
    std::size_t lastLines_ = 0;   // screen lines of the pane's last text
};

}  // namespace korvane
