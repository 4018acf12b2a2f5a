#include "gui/spotpane.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <string_view>

#include "window/views.h"

namespace korvane {

namespace {

// A view's text as the pane shows it: every CR LF, CR or LF ends a screen
// line, as SpotView::screenLines counts. Other characters the text document
// would take as paragraph ends are shown as blanks so the counts agree.
void appendDisplayText(QString& out, std::string_view text)
{
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (t.contains(QLatin1Char('\r'))) {
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    for (QChar& c : t)
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1)
            c = QLatin1Char(' ');
    out += t;
}

// Font names are matched loosely by the system, so the widths are measured
// rather than taken from the font's description.
bool monospaced(const QFont& f)
{
    const QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W')) &&
           m.horizontalAdvance(QLatin1Char('.')) == m.horizontalAdvance(QLatin1Char('M'));
}

}  // namespace

SpotPane::SpotPane(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SpotPane::onScrolled);
    // The pointer moving over the text holds the pane (below).
    viewport()->setMouseTracking(true);
}

namespace {

// Marks the scrolling inside a scope as the pane's own, not the reader's.
class Placing {
public:
    explicit Placing(int& depth) : depth_(depth) { ++depth_; }
    ~Placing() { --depth_; }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

private:
    int& depth_;
};

}  // namespace

void SpotPane::onScrolled(int value)
{
    // Only the reader's own scrolling says whether he follows.
    if (placing_ == 0)
        following_ = value >= verticalScrollBar()->maximum();
}

void SpotPane::keepToEnd()
{
    if (!following_ || held_)
        return;
    const Placing placing(placing_);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

// The scroll bar cannot tell whether the pane is at its end: off screen the
// toolkit reckons the range without a layout (up to the last line at the top,
// by the font's line spacing), on screen from the laid-out lines, and a new
// size keeps the top line. So the pane keeps following as its own state and
// takes a following pane back to its end whenever its size changes or it is
// shown.
void SpotPane::resizeEvent(QResizeEvent* event)
{
    {
        const Placing placing(placing_);
        QPlainTextEdit::resizeEvent(event);
    }
    keepToEnd();
}

// Off screen no pointer rests over the pane, whether or not it was told so.
void SpotPane::hideEvent(QHideEvent* event)
{
    held_ = false;
    QPlainTextEdit::hideEvent(event);
}

bool SpotPane::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    // Only a pointer that moves over the text holds it: a window or page that
    // opens under a resting pointer is entered too, without the reader aiming
    // at a line, and must go on following.
    case QEvent::MouseMove:
        held_ = true;
        break;
    case QEvent::Leave:
        held_ = false;
        keepToEnd();
        break;
    case QEvent::ToolTip:
        if (wordToolTip_) {
            const auto* help = static_cast<QHelpEvent*>(event);
            QTextCursor c = cursorForPosition(help->pos());
            c.select(QTextCursor::WordUnderCursor);
            const QString text = c.selectedText().isEmpty() ? QString() : wordToolTip_(c.selectedText());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text, viewport());
            return true;
        }
        break;
    default:
        break;
    }
    return QPlainTextEdit::viewportEvent(event);
}

QFont SpotPane::monospacedFont(const QString& family)
{
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    if (monospaced(f))
        return f;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setPixelSize(13);
    for (const char* name : {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Monospace"}) {
        if (monospaced(fallback))
            break;
        fallback = QFont(QLatin1String(name));
        fallback.setStyleHint(QFont::TypeWriter);
        fallback.setPixelSize(13);
    }
    return fallback;
}

void SpotPane::reset(const SpotView& view)
{
    QString all;
    std::size_t lines = 0;
    for (const std::string& text : view.lines()) {
        if (lines > 0)
            all += QLatin1Char('\n');
        appendDisplayText(all, text);
        lines += SpotView::screenLines(text);
    }
    QScrollBar* bar = verticalScrollBar();
    const Placing placing(placing_);
    const int top = bar->value();
    setPlainText(all);
    released_ = false;
    lines_ = lines;
    lastLines_ = view.lines().empty() ? 0 : SpotView::screenLines(view.lines().back());
    appended_ = view.appendedTotal();
    removed_ = view.removedScreenLines();
    extended_ = view.extendedTotal();
    // None of the lines shown before is left, so a reader scrolled up has
    // lost his place: the pane follows again. One held by the pointer stays.
    if (held_) {
        bar->setValue(top);
        return;
    }
    following_ = true;
    bar->setValue(bar->maximum());
}

bool SpotPane::upToDate() const
{
    return view_ && !released_ && view_->appendedTotal() == appended_ && view_->removedScreenLines() == removed_ &&
           view_->extendedTotal() == extended_;
}

bool SpotPane::fallenBehind(const SpotView& view) const
{
    const std::uint64_t fresh = view.appendedTotal() - appended_;
    const std::uint64_t gone = view.removedScreenLines() - removed_;
    const bool lastChanged = view.extendedTotal() != extended_ && appended_ > 0;
    // More new texts than the view holds, a changed last text the view no
    // longer holds, or a pane that no longer agrees with what was shown.
    // Once true it stays true whatever the view does next.
    return released_ || fresh + (lastChanged ? 1 : 0) > view.size() || lastLines_ > lines_ ||
           gone > lines_ - (lastChanged ? lastLines_ : 0) ||
           static_cast<std::size_t>(document()->blockCount()) != std::max<std::size_t>(lines_, 1);
}

void SpotPane::viewChanged()
{
    if (!view_)
        return;
    if (isVisible()) {
        mirror(*view_);
        return;
    }
    // Off screen: nothing is drawn now. A pane that can only be shown afresh
    // lets its text go: the view holds it, and it is built again on screen.
    if (!released_ && lines_ > 0 && fallenBehind(*view_)) {
        clear();
        lines_ = 0;
        lastLines_ = 0;
        released_ = true;
    }
}

void SpotPane::catchUp()
{
    if (view_)
        mirror(*view_);
}

void SpotPane::showEvent(QShowEvent* event)
{
    catchUp();
    {
        // The toolkit shows the text cursor on a first show.
        const Placing placing(placing_);
        QPlainTextEdit::showEvent(event);
    }
    keepToEnd();
}

void SpotPane::mirror(const SpotView& view)
{
    std::uint64_t fresh = view.appendedTotal() - appended_;
    const std::uint64_t gone = view.removedScreenLines() - removed_;
    // The view extends only its last text, so of the texts shown here only
    // the last one can have changed.
    const bool lastChanged = view.extendedTotal() != extended_ && appended_ > 0;
    if (fresh == 0 && gone == 0 && !lastChanged && !released_)
        return;
    QTextDocument* doc = document();
    if (fallenBehind(view)) {
        reset(view);
        return;
    }

    QScrollBar* bar = verticalScrollBar();
    const Placing placing(placing_);
    const int top = bar->value();

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    if (gone > 0) {
        cursor.setPosition(0);
        if (gone >= lines_)
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        else
            cursor.setPosition(doc->findBlockByNumber(static_cast<int>(gone)).position(), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        lines_ -= static_cast<std::size_t>(gone);
    }
    // The last text's screen lines are emptied into one block, which takes
    // its new version below; text above it (and a selection there) stays.
    bool intoEmptiedBlock = false;
    if (lastChanged) {
        const QTextBlock firstOfLast = doc->findBlockByNumber(static_cast<int>(lines_ - lastLines_));
        cursor.setPosition(firstOfLast.position());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        lines_ -= lastLines_;
        intoEmptiedBlock = true;
        ++fresh;
    }
    if (fresh > 0) {
        QString joined;
        const auto& texts = view.lines();
        const auto first = texts.end() - static_cast<std::ptrdiff_t>(fresh);
        for (auto it = first; it != texts.end(); ++it) {
            if ((lines_ > 0 && !intoEmptiedBlock) || it != first)
                joined += QLatin1Char('\n');
            appendDisplayText(joined, *it);
            const std::size_t n = SpotView::screenLines(*it);
            lines_ += n;
            lastLines_ = n;
        }
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(joined);
    }
    cursor.endEditBlock();
    appended_ = view.appendedTotal();
    removed_ = view.removedScreenLines();
    extended_ = view.extendedTotal();

    // A pane that follows shows the new lines; one scrolled up or held keeps
    // the lines shown in place while the top is trimmed.
    if (following_ && !held_)
        bar->setValue(bar->maximum());
    else
        bar->setValue(std::max(0, top - static_cast<int>(gone)));
}

QString SpotPane::lineText(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_)
        return {};
    return document()->findBlockByNumber(line).text();
}

int SpotPane::firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

int SpotPane::lastVisibleLine() const { return cursorForPosition(QPoint(0, viewport()->height() - 1)).blockNumber(); }

bool SpotPane::selectRange(int line, int column, int length)
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_ || column < 0 || length < 0)
        return false;
    const QTextBlock block = document()->findBlockByNumber(line);
    const int end = block.length() - 1;  // without the block's end
    if (column > end)
        return false;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + column);
    cursor.setPosition(block.position() + std::min(end, column + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void SpotPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || lines_ == 0)
        return;
    const QPoint at = event->position().toPoint();
    QTextCursor cursor = cursorForPosition(at);
    // The cursor falls between characters, on whichever side is nearer: a
    // click on the right half of a character gives the position after it.
    int column = cursor.positionInBlock();
    if (column > 0 && at.x() < cursorRect(cursor).left())
        --column;
    const QTextBlock block = cursor.block();
    emit lineDoubleClicked(block.blockNumber(), column, block.text());
}

}  // namespace korvane
