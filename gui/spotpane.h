#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QContextMenuEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QShowEvent;

namespace korvane {

class SpotView;

// A read-only pane that shows one SpotView. Every CR LF, CR or LF of a
// view's text ends a screen line. The pane keeps no copy of the text: it
// draws the screen lines in its viewport straight from the view, so a
// mirror costs what changed, not what the view holds, and what changed is
// drawn in frames, some thirty a second at most, fewer under a flood of
// lines (each frame then shows a new page). Mirroring moves the
// pane's window over the view's screen lines: texts added since the last
// mirror come in at the end, lines trimmed from the top of the view leave it,
// a last text the view extended in place is drawn anew; a pane that fell too
// far behind is shown afresh. A reader at the bottom follows new lines; one
// scrolled up keeps his lines in place. Whether the pane follows is the
// reader's choice, kept by the pane: it changes only when he scrolls, so a
// pane that was at the bottom is there again after it was off screen or
// changed its size. While the pointer rests over the text the pane holds
// still, so that a double click hits the line aimed at; it catches up when
// the pointer leaves.
//
// Lines and columns are counted from 0: line 0 is the top screen line the
// pane shows now (it moves as the top is trimmed), column 0 its first
// character; columns count UTF-16 units.
class SpotPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit SpotPane(QWidget* parent = nullptr);
    ~SpotPane() override;

    // The longest a change waits for the frame that draws it: frames come
    // further apart the longer the last one took to draw.
    static constexpr int kFrameMaxMs = 200;

    // Brings the pane up to the view.
    void mirror(const SpotView& view);
    // Shows the view afresh and scrolls to the bottom.
    void reset(const SpotView& view);

    // The view the pane follows by itself (none: the caller mirrors). Panes
    // off screen cost nothing while their view changes: viewChanged() mirrors
    // at once only a pane on screen; one off screen catches up when it comes
    // on screen (its page or a page around it selected, the window shown) or
    // when catchUp() is called, which every reader of its text calls first.
    void follow(const SpotView* view);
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
    // Every screen line shown, joined by line feeds.
    QString toPlainText() const;
    // The screen lines at the top and at the bottom of the viewport, partly
    // shown ones included (0 when the pane is empty).
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    // The screen line at a point of the viewport (the last one below the
    // text); -1 when the pane is empty.
    int lineAt(const QPoint& point) const;
    // Where the gap before a column of a line is drawn, in viewport
    // coordinates: as tall as the line, one pixel wide.
    QRect cursorRect(int line, int column) const;

    // Selects length characters of a screen line from column on (cut at the
    // line's end) and makes them visible; false, with the selection left as
    // it was, when there is no such line or column.
    bool selectRange(int line, int column, int length);
    void selectAll();
    // The selected text, its screen lines joined by line feeds.
    QString selectedText() const;
    // The selection's ends in text order (both the same place when nothing is
    // selected); a line trimmed away counts as line 0.
    struct Place {
        int line = 0;
        int column = 0;
    };
    Place selectionStart() const;
    Place selectionEnd() const;
    // Puts the selected text on the clipboard.
    void copy() const;

    // A tool tip over the text for the word under the pointer (the word a
    // double click there selects): source gives its text, empty for none.
    void setWordToolTip(std::function<QString(const QString& word, const QString& line)> source);

    // An entry at the top of the context menu for the screen line under the
    // pointer: caption gives its text from the line's text and the column
    // under the pointer (empty: no entry), chosen is called with the same
    // two when the user picks it.
    using LineMenuHandler = std::function<QString(const QString& text, int column)>;
    void setLineMenuEntry(LineMenuHandler caption, std::function<void(const QString& text, int column)> chosen);

    // A font of the family whose characters are all one width, since spot
    // lines are read by their columns; a fixed-width system font when the
    // family's is not.
    static QFont monospacedFont(const QString& family);

signals:
    // A double click on a screen line: its line and the column of the
    // character under the pointer (0-based; the line's length when the click
    // was right of its end), and the line's text as shown. Emitted after the
    // pane selected the word there, so a receiver may select something else.
    void lineDoubleClicked(int line, int column, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A place in the text with the line counted among all screen lines the
    // view ever held, so that it stays on its text while the top is trimmed.
    struct TextPlace {
        std::uint64_t line = 0;
        int column = 0;
        friend bool operator==(const TextPlace&, const TextPlace&) = default;
        friend auto operator<=>(const TextPlace&, const TextPlace&) = default;
    };

    // Scrolls to the last line if the pane follows and is not held.
    void keepToEnd();
    void onScrolled(int value);
    void updateScrollBars();
    void updateMetrics();
    // What a mirror changed is drawn in frames, at most one every
    // kFrameMs: the lines from `changedFrom` (a TextPlace line) on.
    void scheduleFrame(std::uint64_t changedFrom);
    void showFrame();
    void repaintAll();

    // Whether the changes since the last mirror can only be shown afresh:
    // none of the lines the pane shows is left.
    bool fallenBehind(const SpotView& view) const;

    // A line by its TextPlace number; empty when the view no longer holds it.
    QString textOf(std::uint64_t line) const;
    int visibleRows() const;  // partly shown included
    int fullRows() const;
    // The x of the gap before a column of a text, in viewport coordinates.
    int xOf(const QString& text, int column) const;
    // The character under an x of the viewport (the length right of the end),
    // and the gap nearest to it.
    int characterAt(const QString& text, int x) const;
    int gapAt(const QString& text, int x) const;
    // The place nearest to a point of the viewport (none on an empty pane).
    bool placeAt(const QPoint& point, TextPlace& place) const;
    // The word a double click at a point selects: its line and columns.
    bool wordAt(const QPoint& point, TextPlace& from, TextPlace& to) const;
    void ensureVisible(const TextPlace& place);
    void setSelection(const TextPlace& anchor, const TextPlace& cursor);
    void moveCursorByKey(int key);
    Place relative(const TextPlace& place) const;

    const SpotView* view_ = nullptr;    // the view followed by itself
    const SpotView* source_ = nullptr;  // the view drawn: the one last mirrored
    // The text was let go while off screen, the pane having fallen behind:
    // it is shown afresh when it comes on screen.
    bool released_ = false;
    bool following_ = true;
    bool held_ = false;
    bool selecting_ = false;      // a mouse button is down, selecting
    int placing_ = 0;             // above 0 while the pane moves the text, not the reader
    std::uint64_t top_ = 0;       // the first line shown, as a TextPlace line
    std::uint64_t appended_ = 0;  // the view's appendedTotal shown
    std::uint64_t removed_ = 0;   // the view's removedScreenLines shown
    std::uint64_t extended_ = 0;  // the view's extendedTotal shown
    std::size_t lines_ = 0;       // screen lines in the pane
    std::size_t lastLines_ = 0;   // screen lines of the pane's last text
    int widest_ = 0;              // characters of the widest line shown since the pane was last shown afresh
    // Frames: the first line the drawn pixels show (a TextPlace line), the
    // first line changed since, whether a paint is due, whether a part of
    // the viewport was drawn for a later first line than the rest.
    std::uint64_t drawnFirst_ = 0;
    std::uint64_t changedFrom_ = UINT64_MAX;
    bool paintDue_ = false;
    bool mixed_ = false;
    QBasicTimer frame_;
    QElapsedTimer lastFrame_;
    qint64 drawNs_ = 0;  // how long the last paint took to draw its lines
    TextPlace anchor_;
    TextPlace cursor_;
    QFontMetrics metrics_;
    int lineHeight_ = 1;
    int ascent_ = 0;
    int charWidth_ = 1;
    std::function<QString(const QString&, const QString&)> wordToolTip_;
    LineMenuHandler lineMenuCaption_;
    std::function<void(const QString&, int)> lineMenuChosen_;
};

}  // namespace korvane
