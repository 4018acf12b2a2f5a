#include "gui/spotpane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimerEvent>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "window/views.h"

namespace korvane {

namespace {

// Room left of the text, as text editors leave it.
constexpr int kMargin = 4;
// The shortest time between two frames of new lines: a pane fed hundreds of
// lines a second is drawn some thirty times a second, not at every mirror.
constexpr int kFrameMs = 33;
// Frames keep the drawing to about a two-hundredth of the time: the next
// frame waits kFrameShare times as long as the last one took to draw, within
// kFrameMs and kFrameMaxMs. A few new lines take well under 0.2 ms to draw,
// so they come at thirty frames a second as before; under a flood of lines,
// when every frame draws the whole pane anew, the frames come further apart
// and each shows a new page, as terminals scroll by jumps when text pours in.
constexpr qint64 kFrameShare = 200;
constexpr int kFrameMaxMs = SpotPane::kFrameMaxMs;

// A screen line of a view's text as the pane shows it. Characters that text
// editors take as paragraph ends are shown as blanks, a tab as one blank,
// so every character takes one column.
QString displayText(std::string_view text)
{
    // Each replacement swaps one character for one blank, so columns in the result still match
    // those of the decoded text: "a\tb" becomes "a b", three columns both times.
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (QChar& c : t)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xFDD0 ||
            c.unicode() == 0xFDD1 || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return t;
}

// The characters of a text's widest screen line, counted from its UTF-8
// bytes without decoding them: enough for the horizontal scroll range.
int widestLine(std::string_view text)
{
    // A UTF-8 continuation byte has the top bits 10, so it is passed over and a two-byte letter
    // counts once. For "DX\nDL1ABC" the newline records 2 and restarts the count, and the end of
    // the text brings 6, the result. "\r\n" only adds an empty line, which cannot raise the
    // maximum.
    int widest = 0;
    int n = 0;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            widest = std::max(widest, n);
            n = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return std::max(widest, n);
}

// Font names are matched loosely by the system, so the widths are measured
// rather than taken from the font's description.
bool monospaced(const QFont& f)
{
    // A narrow letter must be as wide as a broad one, and a dot as wide as an M; a proportional
    // font fails at least one of the two.
    const QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W')) &&
           m.horizontalAdvance(QLatin1Char('.')) == m.horizontalAdvance(QLatin1Char('M'));
}

// The word a double click selects at a gap of a line: the toolkit's own word
// rule, as its text editors apply it, on the one line clicked. A call such as
// "EA8/DL1ABC" is three words ("EA8", "/", "DL1ABC"), a frequency "14025.0"
// three ("14025", ".", "0"); blanks after a word belong to it.
std::pair<int, int> wordAround(const QString& text, int gap)
{
    if (text.isEmpty())
        return {gap, gap};
    // displayText has already turned paragraph separators into blanks, so the positions in this
    // throwaway document are the columns of the line.
    QTextDocument doc;
    doc.setPlainText(text);
    QTextCursor c(&doc);
    // The cursor refuses a position outside the document, so the gap is brought into range first.
    // The text's own size is a valid position: the gap after the last character.
    c.setPosition(std::clamp(gap, 0, static_cast<int>(text.size())));
    c.select(QTextCursor::WordUnderCursor);
    return {c.selectionStart(), c.selectionEnd()};
}

// Marks the scrolling inside a scope as the pane's own, not the reader's.
class Placing {
public:
    // A depth rather than a flag, because scopes nest: mirror opens one and calls
    // updateScrollBars, which opens another. When the inner one ends the depth falls from 2 to 1,
    // so mirror's own setValue afterwards still counts as the pane's.
    explicit Placing(int& depth) : depth_(depth) { ++depth_; }
    ~Placing() { --depth_; }
    Placing(const Placing&) = delete;
    Placing& operator=(const Placing&) = delete;

private:
    int& depth_;
};

// What screen readers get of a pane: the lines on screen as its text.
class PaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is that of a text field; state() adds that it is read-only, so that readers offer
    // moving and selecting but no editing.
    explicit PaneAccessible(SpotPane* pane) : QAccessibleWidget(pane, QAccessible::EditableText) {}

    SpotPane* pane() const { return static_cast<SpotPane*>(widget()); }

    // With two base classes the text interface lies at an address of its own within the object.
    // The caller turns the void pointer straight back into that type, so the cast must happen
    // here; returning plain this would give the wrong address.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // The value is just the text on screen, not the whole view, which keeps the answer short
        // however many lines the view holds.
        if (t == QAccessible::Value)
            return visible();
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = pane()->objectName();
        return s;
    }

    // The lines on screen, and where the first one starts in them.
    QString visible() const
    {
        // Every offset this class takes or returns counts into this string, so the same offset
        // means another place once the pane has scrolled or lines were trimmed.
        const SpotPane* p = pane();
        if (p->lineCount() == 0)
            return {};
        QStringList lines;
        for (int l = p->firstVisibleLine(); l <= p->lastVisibleLine(); ++l)
            lines << p->lineText(l);
        return lines.join(QLatin1Char('\n'));
    }
    // An offset into visible() as a line and column, and back.
    SpotPane::Place placeOf(int offset) const
    {
        // Walks down the visible lines, taking off each line's length and one for its newline.
        // With "ABC" and "DE" on screen offset 5 passes the first line (5 - 4 = 1) and gives
        // column 1 of the second, while offset 3 stays at the end of the first. The last visible
        // line takes whatever is left, so the column may lie past its end.
        const SpotPane* p = pane();
        int line = p->firstVisibleLine();
        for (; line < p->lastVisibleLine(); ++line) {
            const int n = static_cast<int>(p->lineText(line).size());
            if (offset <= n)
                break;
            offset -= n + 1;
        }
        return {line, offset};
    }
    // The reverse of placeOf: with "ABC" and "DE" on screen, column 1 of the second line is 3 + 1
    // + 1 = 5. Places above the screen give 0 and places below it the full count, so a selection
    // reaching off screen is reported as its visible part.
    int offsetOf(SpotPane::Place place) const
    {
        const SpotPane* p = pane();
        const int first = p->firstVisibleLine();
        if (place.line < first)
            return 0;
        if (place.line > p->lastVisibleLine())
            return characterCount();
        int offset = 0;
        for (int line = first; line < place.line; ++line)
            offset += static_cast<int>(p->lineText(line).size()) + 1;
        return offset + place.column;
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // A pane has at most one selection, index 0; for another index, or with nothing selected,
        // both offsets stay 0.
        if (selectionIndex != 0 || selectionCount() == 0)
            return;
        *startOffset = offsetOf(pane()->selectionStart());
        *endOffset = offsetOf(pane()->selectionEnd());
    }
    int selectionCount() const override { return pane()->selectedText().isEmpty() ? 0 : 1; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { pane()->selectRange(0, 0, 0); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        const SpotPane::Place from = placeOf(startOffset);
        const SpotPane::Place to = placeOf(endOffset);
        if (from.line == to.line)
            pane()->selectRange(from.line, from.column, to.column - from.column);
    }
    int cursorPosition() const override { return offsetOf(pane()->selectionEnd()); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        return visible().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(visible().size()); }
    QRect characterRect(int offset) const override
    {
        // The rectangle runs from the character's own gap to the next one. QRect counts its right
        // edge as inside, hence the minus one: gaps at 4 and 12 give the pixels 4 to 11, a width
        // of 8. The maximum keeps it at least one pixel wide.
        const SpotPane::Place at = placeOf(offset);
        const QRect left = pane()->cursorRect(at.line, at.column);
        const QRect right = pane()->cursorRect(at.line, at.column + 1);
        const QRect r(left.topLeft(), QPoint(std::max(left.left(), right.left() - 1), left.bottom()));
        return QRect(pane()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // Gives the character under the point, not the nearest gap. lineAt clamps, so a point
        // below the last line is taken as on that line, and -1 is returned only for an empty pane.
        const QPoint at = pane()->viewport()->mapFromGlobal(point);
        const int line = pane()->lineAt(at);
        if (line < 0)
            return -1;
        const QString text = pane()->lineText(line);
        int column = 0;
        while (column < text.size() && pane()->cursorRect(line, column + 1).left() <= at.x())
            ++column;
        return offsetOf({line, column});
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const SpotPane::Place from = placeOf(startIndex);
        const SpotPane::Place to = placeOf(endIndex);
        if (from.line == to.line)
            pane()->selectRange(from.line, from.column, to.column - from.column);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
};

QAccessibleInterface* paneAccessible(const QString& className, QObject* object)
{
    // The toolkit asks with a class name and an object. Returning null for other names leaves
    // those objects to the other factories, and the widget test guards the cast below.
    if (className == QLatin1String("korvane::SpotPane") && object && object->isWidgetType())
        return new PaneAccessible(static_cast<SpotPane*>(object));
    return nullptr;
}

}  // namespace

SpotPane::SpotPane(QWidget* parent) : QAbstractScrollArea(parent), metrics_(font())
{
    // A static local is initialised once, so the factory is installed with the first pane and not
    // again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(paneAccessible);
        return true;
    }();
    (void)accessible;
    setFocusPolicy(Qt::StrongFocus);
    // The horizontal bar is hidden but still in use: its value is the sideways offset that xOf
    // subtracts and ensureVisible moves.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // The toolkit fills the background before paintEvent runs, which therefore draws text only and
    // leaves rows without a line blank.
    viewport()->setAutoFillBackground(true);
    // Must come before the first resize, which divides by lineHeight_.
    updateMetrics();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SpotPane::onScrolled);
    // The pointer moving over the text holds the pane (below).
    viewport()->setMouseTracking(true);
}

SpotPane::~SpotPane() = default;

// Only notes the view; its lines are taken at the next mirror, where source_ differs from it and
// leads to a reset. Until then textOf still reads the former view, which has to last that long.
// Passing null drops source_ at once, so from then on textOf gives empty texts and touches no
// view.
void SpotPane::follow(const SpotView* view)
{
    view_ = view;
    if (!view)
        source_ = nullptr;
}

// Scrolling back to the bottom makes the pane follow again. With 100 lines and 20 full rows the
// maximum is 80: the value 80 follows, 79 does not. If all lines fit, the maximum is 0 and the
// pane follows.
void SpotPane::onScrolled(int value)
{
    // Only the reader's own scrolling says whether he follows.
    if (placing_ == 0)
        following_ = value >= verticalScrollBar()->maximum();
}

// Does nothing while the pointer holds the pane, so a line being aimed at does not move away; the
// Leave event clears held_ first and then calls this to make up for it.
void SpotPane::keepToEnd()
{
    if (!following_ || held_)
        return;
    const Placing placing(placing_);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Has to run again whenever the font changes. The lower bound of 1 keeps the row calculations from
// dividing by zero and the sideways step above zero.
void SpotPane::updateMetrics()
{
    metrics_ = QFontMetrics(font());
    lineHeight_ = std::max(1, metrics_.lineSpacing());
    ascent_ = metrics_.ascent();
    charWidth_ = std::max(1, metrics_.horizontalAdvance(QLatin1Char('M')));
}

// Rows that fit completely. In a viewport of 100 pixels with lines of 15 this is 6, while
// visibleRows, which counts the cut-off row at the bottom too, is 7. Scrolling goes by this one,
// so the last line can be brought up whole; drawing goes by the other.
int SpotPane::fullRows() const { return std::max(1, viewport()->height() / lineHeight_); }

int SpotPane::visibleRows() const { return std::max(1, (viewport()->height() + lineHeight_ - 1) / lineHeight_); }

// The vertical bar counts lines, the horizontal one pixels. For 100 lines and 20 full rows the
// range is 0 to 80; a widest line of 80 characters at 8 pixels in a viewport of 600 gives 8 + 640
// - 600 = 48. A shrinking range can push the value down, and the Placing scope keeps onScrolled
// from taking that for the reader's scrolling.
void SpotPane::updateScrollBars()
{
    const Placing placing(placing_);
    QScrollBar* v = verticalScrollBar();
    const int rows = fullRows();
    v->setRange(0, std::max(0, static_cast<int>(lines_) - rows));
    v->setPageStep(rows);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setRange(0, std::max(0, 2 * kMargin + widest_ * charWidth_ - width));
    h->setPageStep(width);
    h->setSingleStep(charWidth_);
}

// The pane keeps following as its own state and takes a following pane
// back to its end whenever its size changes or it is shown.
void SpotPane::resizeEvent(QResizeEvent* event)
{
    // The range must be set before keepToEnd, which goes to the maximum as it then stands.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    keepToEnd();
}

void SpotPane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Row height and character width both depend on the font, so the ranges are worked out again
    // and no pixel drawn before can be reused.
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        updateScrollBars();
        keepToEnd();
        repaintAll();
    }
}

// Off screen no pointer rests over the pane, whether or not it was told so.
void SpotPane::hideEvent(QHideEvent* event)
{
    // Left set, it would stop keepToEnd when the pane is shown again.
    held_ = false;
    selecting_ = false;
    QAbstractScrollArea::hideEvent(event);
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
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        TextPlace from, to;
        QString tip;
        // A tip needs a source, a line under the pointer and a word that is not empty. The event
        // is finished here whether or not a tip comes of it, and an empty answer also takes down a
        // tip still showing.
        if (wordToolTip_ && wordAt(help->pos(), from, to) && to.column > from.column) {
            const QString line = textOf(from.line);
            tip = wordToolTip_(line.mid(from.column, to.column - from.column), line);
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, viewport());
        }
        return true;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// For the pane's own scrolling UINT64_MAX says that no line has changed its text: the minimum in
// scheduleFrame then keeps whatever change is already waiting.
void SpotPane::scrollContentsBy(int, int)
{
    // The reader's scrolling is drawn at once; the pane's own in frames.
    if (placing_ == 0)
        repaintAll();
    else
        scheduleFrame(UINT64_MAX);
}

QFont SpotPane::monospacedFont(const QString& family)
{
    // A family that is not installed is replaced by the system with some other font, so the result
    // is measured and not assumed to be the one named.
    QFont f(family);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(13);
    if (monospaced(f))
        return f;
    QFont fallback = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fallback.setPixelSize(13);
    // Each pass first tests the font chosen before it, beginning with the system's fixed font. The
    // last name is therefore returned without a test, there being nothing left to try.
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
    QScrollBar* bar = verticalScrollBar();
    const Placing placing(placing_);
    const int top = bar->value();
    source_ = &view;
    released_ = false;
    top_ = view.removedScreenLines();
    lines_ = static_cast<std::size_t>(view.screenLineCount());
    lastLines_ = view.lines().empty() ? 0 : SpotView::screenLines(view.lines().back());
    appended_ = view.appendedTotal();
    removed_ = view.removedScreenLines();
    extended_ = view.extendedTotal();
    widest_ = 0;
    for (std::string_view text : view.lines())
        widest_ = std::max(widest_, widestLine(text));
    anchor_ = cursor_ = TextPlace{top_, 0};
    updateScrollBars();
    // None of the lines shown before is left, so a reader scrolled up has
    // lost his place: the pane follows again. One held by the pointer stays.
    if (held_) {
        bar->setValue(top);
        repaintAll();
        return;
    }
    following_ = true;
    bar->setValue(bar->maximum());
    repaintAll();
}

// The three totals grow as the view is fed, so equal totals mean that nothing was appended,
// trimmed or extended since the last mirror. Without a view the answer is false.
bool SpotPane::upToDate() const
{
    return view_ && !released_ && source_ == view_ && view_->appendedTotal() == appended_ &&
           view_->removedScreenLines() == removed_ && view_->extendedTotal() == extended_;
}

// True when no line the pane knows is left in the view. With top_ 100 and 50 lines it knows 100 to
// 149: 150 lines removed means all are gone, 149 leaves the last one to go on from. An empty pane
// has no place to lose and takes the ordinary way in mirror.
bool SpotPane::fallenBehind(const SpotView& view) const
{
    // Once true it stays true whatever the view does next.
    return released_ || source_ != &view || (lines_ > 0 && view.removedScreenLines() >= top_ + lines_);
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
    // forgets its place in the view: it is shown afresh on screen.
    if (!released_ && lines_ > 0 && fallenBehind(*view_)) {
        // With no lines left the count test in fallenBehind can no longer succeed, so released_
        // carries the answer until reset clears it. textOf gives empty texts meanwhile.
        lines_ = 0;
        lastLines_ = 0;
        released_ = true;
    }
}

// Works off screen too, for a caller who wants to read the pane: the counts and scroll bars are
// updated, and showFrame leaves out the drawing.
void SpotPane::catchUp()
{
    if (view_)
        mirror(*view_);
}

void SpotPane::showEvent(QShowEvent* event)
{
    // Comes first so that keepToEnd below works with the range of the current lines.
    catchUp();
    QAbstractScrollArea::showEvent(event);
    keepToEnd();
}

// Brings the pane from the totals it remembers to those of the view. If nothing has changed it
// returns without touching the scroll bars or asking for a frame.
void SpotPane::mirror(const SpotView& view)
{
    // An extended text matters only if the pane already had a text; otherwise that text is among
    // the new ones anyway.
    const bool lastChanged = view.extendedTotal() != extended_ && appended_ > 0;
    // These differences have a meaning only against the same view. For another one they may wrap
    // around, but the test below also compares source_, and fallenBehind leads to reset before
    // they are used.
    const std::uint64_t fresh = view.appendedTotal() - appended_;
    const std::uint64_t gone = view.removedScreenLines() - removed_;
    if (fresh == 0 && gone == 0 && !lastChanged && !released_ && source_ == &view)
        return;
    if (fallenBehind(view)) {
        reset(view);
        return;
    }

    QScrollBar* bar = verticalScrollBar();
    const Placing placing(placing_);
    const int value = bar->value();
    // Where the lines that changed begin: the new texts, or the last text the
    // view extended.
    const std::uint64_t changedFrom = top_ + lines_ - (lastChanged ? lastLines_ : 0);

    // Only the texts added (and the last text) can be wider than before.
    const auto& texts = view.lines();
    // The view may already have trimmed some of the new texts: with 500 appended and 300 kept only
    // 300 can be scanned. widest_ does not shrink here when a wide text is trimmed; reset measures
    // it anew.
    const std::size_t scan = std::min<std::size_t>(texts.size(), fresh + (lastChanged ? 1 : 0));
    for (auto it = texts.end() - static_cast<std::ptrdiff_t>(scan); it != texts.end(); ++it)
        widest_ = std::max(widest_, widestLine(*it));
    // From here on the old counts are overwritten, so changedFrom has to be worked out above. With
    // top_ 100, 50 lines and a last text of one line it is 150 for new texts alone and 149 if the
    // last one was extended.
    top_ = view.removedScreenLines();
    lines_ = static_cast<std::size_t>(view.screenLineCount());
    lastLines_ = texts.empty() ? 0 : SpotView::screenLines(texts.back());
    appended_ = view.appendedTotal();
    removed_ = view.removedScreenLines();
    extended_ = view.extendedTotal();
    updateScrollBars();

    // A pane that follows shows the new lines; one scrolled up or held keeps
    // the lines shown in place while the top is trimmed.
    if (following_ && !held_)
        bar->setValue(bar->maximum());
    else
        bar->setValue(std::max(0, value - static_cast<int>(std::min<std::uint64_t>(gone, INT_MAX))));
    scheduleFrame(changedFrom);
}

void SpotPane::scheduleFrame(std::uint64_t changedFrom)
{
    changedFrom_ = std::min(changedFrom_, changedFrom);
    if (frame_.isActive())
        return;
    const qint64 wait = std::clamp<qint64>(drawNs_ * kFrameShare / 1000000, kFrameMs, kFrameMaxMs);
    const qint64 since = lastFrame_.isValid() ? lastFrame_.elapsed() : wait;
    if (since >= wait)
        showFrame();
    else
        frame_.start(static_cast<int>(wait - since), this);
}

void SpotPane::timerEvent(QTimerEvent* event)
{
    // The base class may run timers of its own, so other ids are passed on.
    if (event->timerId() != frame_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // A QBasicTimer goes on firing until stopped; a frame is wanted once.
    frame_.stop();
    showFrame();
}

void SpotPane::showFrame()
{
    lastFrame_.restart();
    // Taken and cleared in one step, so changes arriving after this belong to the next frame.
    const std::uint64_t changedFrom = std::exchange(changedFrom_, UINT64_MAX);
    if (!isVisible())
        return;
    // Compared as an absolute line, since the scroll value alone can hide a move: in a full view
    // that trims 3 lines and appends 3, the value stays 30 while top_ goes from 100 to 103, and
    // the first line shown from 130 to 133.
    const std::uint64_t first = top_ + static_cast<std::uint64_t>(verticalScrollBar()->value());
    const auto rows = static_cast<std::uint64_t>(visibleRows());
    // Lines that moved up are moved on the screen, not drawn again, while
    // the pixels show one first line; the rows they leave are drawn by the
    // toolkit.
    if (paintDue_ || mixed_ || first < drawnFirst_ || first - drawnFirst_ >= rows) {
        // The pixels cannot be moved if a paint is still waiting, if parts of them show different
        // first lines, if the pane went back up, or if it went so far down that no old row stays
        // on screen.
        repaintAll();
        return;
    }
    if (first != drawnFirst_)
        viewport()->scroll(0, -static_cast<int>(first - drawnFirst_) * lineHeight_);
    drawnFirst_ = first;
    if (changedFrom < first + rows) {
        const int row = changedFrom > first ? static_cast<int>(changedFrom - first) : 0;
        viewport()->update(0, row * lineHeight_, viewport()->width(), viewport()->height() - row * lineHeight_);
        paintDue_ = true;
    }
}

// Records the first line already here, ahead of the paint itself. paintDue_ stays set until
// paintEvent runs, so a frame falling in between asks for a full paint again and does not move
// stale pixels.
void SpotPane::repaintAll()
{
    drawnFirst_ = top_ + static_cast<std::uint64_t>(verticalScrollBar()->value());
    mixed_ = false;
    paintDue_ = true;
    viewport()->update();
}

// The one place where text is fetched from the view, by absolute line. A line outside the pane's
// range, or one the view has no place for, gives an empty text, so callers need no check of their
// own.
QString SpotPane::textOf(std::uint64_t line) const
{
    if (!source_ || line < top_ || line >= top_ + lines_)
        return {};
    const auto place = source_->screenLine(line);
    if (!place)
        return {};
    return displayText(SpotView::screenLinePart(source_->lines()[place->text], place->part));
}

// Counts from the first line left in the pane, so the same index names a later line once the top
// has been trimmed.
QString SpotPane::lineText(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_)
        return {};
    return textOf(top_ + static_cast<std::uint64_t>(line));
}

QString SpotPane::toPlainText() const
{
    QString out;
    for (std::size_t l = 0; l < lines_; ++l) {
        if (l > 0)
            out += QLatin1Char('\n');
        out += textOf(top_ + l);
    }
    return out;
}

int SpotPane::firstVisibleLine() const
{
    return lines_ == 0 ? 0 : std::min(verticalScrollBar()->value(), static_cast<int>(lines_) - 1);
}

int SpotPane::lastVisibleLine() const
{
    return lines_ == 0 ? 0 : std::min(verticalScrollBar()->value() + visibleRows() - 1, static_cast<int>(lines_) - 1);
}

int SpotPane::lineAt(const QPoint& point) const
{
    if (lines_ == 0)
        return -1;
    // Integer division would round a small negative y to row 0. As row -1 a point above the
    // viewport means the line before the first one shown, which lets a drag beyond the top edge
    // scroll upwards.
    const int row = point.y() < 0 ? -1 : point.y() / lineHeight_;
    return std::clamp(verticalScrollBar()->value() + row, 0, static_cast<int>(lines_) - 1);
}

// Gives viewport pixels, with the sideways scrolling taken off. Columns past the end of the text
// go on at charWidth_ each: column 5 of a text "ABC" that is 24 pixels wide lies at 4 + 24 + 2 * 8
// = 44 when not scrolled.
int SpotPane::xOf(const QString& text, int column) const
{
    const int inText = std::min(column, static_cast<int>(text.size()));
    const int past = column - inText;
    return kMargin - horizontalScrollBar()->value() + metrics_.horizontalAdvance(text, inText) + past * charWidth_;
}

// The character whose cell holds x; left of the text this is 0, right of it the text's size, which
// is no character's index.
int SpotPane::characterAt(const QString& text, int x) const
{
    int column = 0;
    while (column < text.size() && xOf(text, column + 1) <= x)
        ++column;
    return column;
}

// Where a caret would go: the nearer edge of the character under x. For one reaching from 20 to
// 28, x = 23 gives the gap before it and 25 the gap after; the exact middle, 24, goes to the one
// before.
int SpotPane::gapAt(const QString& text, int x) const
{
    const int column = characterAt(text, x);
    if (column >= text.size())
        return static_cast<int>(text.size());
    const int left = xOf(text, column);
    const int right = xOf(text, column + 1);
    return x - left > right - x ? column + 1 : column;
}

QRect SpotPane::cursorRect(int line, int column) const
{
    const int top = (line - verticalScrollBar()->value()) * lineHeight_;
    return {xOf(lineText(line), column), top, 1, lineHeight_};
}

// Fails only when the pane has no lines, because lineAt clamps every other point to a line.
bool SpotPane::placeAt(const QPoint& point, TextPlace& place) const
{
    const int line = lineAt(point);
    if (line < 0)
        return false;
    place.line = top_ + static_cast<std::uint64_t>(line);
    place.column = gapAt(textOf(place.line), point.x());
    return true;
}

bool SpotPane::wordAt(const QPoint& point, TextPlace& from, TextPlace& to) const
{
    if (!placeAt(point, from))
        return false;
    const auto [start, end] = wordAround(textOf(from.line), from.column);
    // Both ends lie on the line clicked, so the place is copied before the columns are set apart.
    to = from;
    from.column = start;
    to.column = end;
    return true;
}

// A place on a line trimmed since becomes the start of the first line left, which also keeps the
// unsigned subtraction from wrapping.
SpotPane::Place SpotPane::relative(const TextPlace& place) const
{
    if (place.line < top_)
        return {0, 0};
    return {static_cast<int>(place.line - top_), place.column};
}

SpotPane::Place SpotPane::selectionStart() const { return relative(std::min(anchor_, cursor_)); }

SpotPane::Place SpotPane::selectionEnd() const { return relative(std::max(anchor_, cursor_)); }

QString SpotPane::selectedText() const
{
    // A selection that began on a trimmed line now starts at the top. If its end was trimmed as
    // well, the end lies before this start and the result is empty.
    const TextPlace from = std::max(std::min(anchor_, cursor_), TextPlace{top_, 0});
    const TextPlace to = std::max(anchor_, cursor_);
    if (to <= from)
        return {};
    QString out;
    for (std::uint64_t line = from.line; line <= to.line && line < top_ + lines_; ++line) {
        const QString text = textOf(line);
        const int begin = line == from.line ? std::min(from.column, static_cast<int>(text.size())) : 0;
        const int end =
            line == to.line ? std::min(to.column, static_cast<int>(text.size())) : static_cast<int>(text.size());
        if (line > from.line)
            out += QLatin1Char('\n');
        out += text.mid(begin, end - begin);
    }
    return out;
}

// A drag within one gap brings the same places again and again; those cost no repaint.
void SpotPane::setSelection(const TextPlace& anchor, const TextPlace& cursor)
{
    if (anchor == anchor_ && cursor == cursor_)
        return;
    anchor_ = anchor;
    cursor_ = cursor;
    repaintAll();
}

bool SpotPane::selectRange(int line, int column, int length)
{
    if (line < 0 || static_cast<std::size_t>(line) >= lines_ || column < 0 || length < 0)
        return false;
    const std::uint64_t at = top_ + static_cast<std::uint64_t>(line);
    const int end = static_cast<int>(textOf(at).size());
    if (column > end)
        return false;
    // The end is cut to the line's length, while a start beyond it was refused above. The start
    // may equal the length and then gives an empty selection at the line's end.
    setSelection({at, column}, {at, std::min(end, column + length)});
    ensureVisible(cursor_);
    // The start comes last, so that it is the end left in view when the range is wider than the
    // viewport.
    ensureVisible(anchor_);
    return true;
}

void SpotPane::selectAll()
{
    if (lines_ == 0)
        return;
    // Fixes the last line as of now; lines arriving later are not part of the selection.
    const std::uint64_t last = top_ + lines_ - 1;
    setSelection({top_, 0}, {last, static_cast<int>(textOf(last).size())});
}

void SpotPane::copy() const
{
    // With nothing selected the clipboard keeps what it has.
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void SpotPane::ensureVisible(const TextPlace& place)
{
    if (place.line < top_ || place.line >= top_ + lines_)
        return;
    const int line = static_cast<int>(place.line - top_);
    QScrollBar* v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + fullRows())
        v->setValue(line - fullRows() + 1);
    QScrollBar* h = horizontalScrollBar();
    // xOf takes the scroll offset off, so it is added back to get a position within the line that
    // stays the same while the bar is moved.
    const int x = xOf(textOf(place.line), place.column) + h->value();
    const int width = viewport()->width();
    if (x - h->value() < kMargin)
        h->setValue(x - kMargin);
    else if (x - h->value() > width - kMargin)
        h->setValue(x - width + kMargin);
}

void SpotPane::paintEvent(QPaintEvent* event)
{
    const int value = verticalScrollBar()->value();
    const QRect area = event->rect();
    // What the pixels show from now on: all of them the lines of this first
    // line, or a part of them a later one than the rest.
    const std::uint64_t first = top_ + static_cast<std::uint64_t>(value);
    if (area.contains(viewport()->rect()))
        drawnFirst_ = first;
    else if (first != drawnFirst_)
        mixed_ = true;
    paintDue_ = false;
    if (!source_ || lines_ == 0)
        return;
    QElapsedTimer drawing;
    drawing.start();
    QPainter p(viewport());
    p.setFont(font());
    const QPalette& pal = palette();
    const int firstRow = std::max(0, area.top() / lineHeight_);
    const int lastRow = area.bottom() / lineHeight_;
    const TextPlace from = std::min(anchor_, cursor_);
    const TextPlace to = std::max(anchor_, cursor_);
    const int x0 = kMargin - horizontalScrollBar()->value();
    for (int row = firstRow; row <= lastRow; ++row) {
        const std::uint64_t line = top_ + static_cast<std::uint64_t>(value + row);
        if (line >= top_ + lines_)
            break;
        const QString text = textOf(line);
        const int y = row * lineHeight_;
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QPoint(x0, y + ascent_), text);
        if (from == to || line < from.line || line > to.line)
            continue;
        // The selected part of the line, drawn over in the selection's
        // colours; a selection going on past the line's end marks one blank.
        const int begin = line == from.line ? std::min(from.column, static_cast<int>(text.size())) : 0;
        const int end =
            line == to.line ? std::min(to.column, static_cast<int>(text.size())) : static_cast<int>(text.size());
        const int left = xOf(text, begin);
        const int right = xOf(text, end) + (line < to.line ? charWidth_ / 2 : 0);
        if (right <= left)
            continue;
        const QRect band(left, y, right - left, lineHeight_);
        p.fillRect(band, pal.color(QPalette::Highlight));
        p.save();
        p.setClipRect(band);
        p.setPen(pal.color(QPalette::HighlightedText));
        p.drawText(QPoint(x0, y + ascent_), text);
        p.restore();
    }
    drawNs_ = drawing.nsecsElapsed();
}

void SpotPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    TextPlace at;
    if (!placeAt(event->position().toPoint(), at))
        return;
    selecting_ = true;
    // With Shift the old anchor stays and the selection reaches from there to the click; without
    // it both ends meet at the click and the selection is empty until the pointer is dragged.
    setSelection(event->modifiers() & Qt::ShiftModifier ? anchor_ : at, at);
}

void SpotPane::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking sends moves without a button too; only a drag begun by a left press here may
    // select.
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    TextPlace at;
    if (placeAt(event->position().toPoint(), at)) {
        setSelection(anchor_, at);
        ensureVisible(at);
    }
}

void SpotPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    // The X11 way: what the mouse selects is there to paste.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Systems without such a selection report so and are left alone, and a click that selected
    // nothing does not wipe out what was there before.
    const QString text = selectedText();
    if (clipboard->supportsSelection() && !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

void SpotPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines_ == 0)
        return;
    const QPoint at = event->position().toPoint();
    TextPlace from, to;
    if (!wordAt(at, from, to))
        return;
    selecting_ = false;
    const QString text = textOf(from.line);
    if (!text.isEmpty())
        setSelection(from, to);
    // The word was looked up from the nearest gap, but the column sent is the character under the
    // pointer. The selection is set before the signal, so a receiver already finds the word
    // selected; an empty line is reported too.
    emit lineDoubleClicked(static_cast<int>(from.line - top_), characterAt(text, at.x()), text);
}

void SpotPane::moveCursorByKey(int key)
{
    if (lines_ == 0)
        return;
    const std::uint64_t last = top_ + lines_ - 1;
    // The moving end may lie on a line trimmed since; it then starts from the top.
    TextPlace c = std::max(cursor_, TextPlace{top_, 0});
    const auto length = [this](std::uint64_t line) { return static_cast<int>(textOf(line).size()); };
    const auto up = [&](std::uint64_t n) { c.line = c.line - top_ > n ? c.line - n : top_; };
    const auto down = [&](std::uint64_t n) { c.line = std::min(last, c.line + n); };
    switch (key) {
    case Qt::Key_Left:
        if (c.column > 0)
            --c.column;
        else if (c.line > top_)
            c = {c.line - 1, length(c.line - 1)};
        break;
    case Qt::Key_Right:
        if (c.column < length(c.line))
            ++c.column;
        else if (c.line < last)
            c = {c.line + 1, 0};
        break;
    case Qt::Key_Up:
        up(1);
        break;
    case Qt::Key_Down:
        down(1);
        break;
    case Qt::Key_PageUp:
        up(static_cast<std::uint64_t>(fullRows()));
        break;
    case Qt::Key_PageDown:
        down(static_cast<std::uint64_t>(fullRows()));
        break;
    case Qt::Key_Home:
        c.column = 0;
        break;
    case Qt::Key_End:
        c.column = length(c.line);
        break;
    default:
        return;
    }
    // Up and down keep the column only as far as the new line goes: from column 40 onto a line of
    // 12 characters it becomes 12, and it stays 12 on a longer line after that.
    c.column = std::min(c.column, length(c.line));
    setSelection(anchor_, c);
    ensureVisible(c);
}

void SpotPane::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::SelectStartOfDocument || event == QKeySequence::SelectEndOfDocument) {
        if (lines_ > 0) {
            const std::uint64_t line = event == QKeySequence::SelectStartOfDocument ? top_ : top_ + lines_ - 1;
            const TextPlace c{line, line == top_ ? 0 : static_cast<int>(textOf(line).size())};
            setSelection(anchor_, c);
            ensureVisible(c);
        }
        return;
    }
    // Shift with a moving key selects from the selection's moving end (the
    // top line shown when nothing was selected); without Shift the keys
    // scroll, as in a read-only text.
    const int key = event->key();
    const bool moving = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                        key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    if (moving && event->modifiers() == Qt::ShiftModifier) {
        if (anchor_ == cursor_ && (cursor_.line < top_ + static_cast<std::uint64_t>(firstVisibleLine()) ||
                                   cursor_.line > top_ + static_cast<std::uint64_t>(lastVisibleLine()))) {
            const TextPlace start{top_ + static_cast<std::uint64_t>(firstVisibleLine()), 0};
            // Both ends are set directly, without a repaint, because an empty selection shows
            // nothing.
            anchor_ = cursor_ = start;
        }
        moveCursorByKey(key);
        return;
    }
    if (key == Qt::Key_Home && event->modifiers() & Qt::ControlModifier) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (key == Qt::Key_End && event->modifiers() & Qt::ControlModifier) {
        // The bar reaches its maximum outside any Placing scope, so onScrolled lets the pane
        // follow again; going to the minimum above ends the following if there is anything to
        // scroll.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void SpotPane::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (lineMenuCaption_ && lines_ > 0) {
        // The line as it is now: it may be trimmed away while the menu is open.
        const int line = lineAt(event->pos());
        const QString text = lineText(line);
        const int column = characterAt(text, event->pos().x());
        const QString caption = lineMenuCaption_(text, column);
        if (!caption.isEmpty()) {
            QAction* entry = menu->addAction(caption);
            entry->setObjectName(QStringLiteral("line-entry"));
            connect(entry, &QAction::triggered, this, [this, text, column] {
                if (lineMenuChosen_)
                    lineMenuChosen_(text, column);
            });
            menu->addSeparator();
        }
    }
    QAction* copyAction = menu->addAction(tr("&Copy"));
    copyAction->setShortcut(QKeySequence::Copy);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(anchor_ != cursor_);
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select All"));
    all->setShortcut(QKeySequence::SelectAll);
    connect(all, &QAction::triggered, this, [this] { selectAll(); });
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(lines_ > 0);
    menu->popup(event->globalPos());
}

// The source is called for each tool tip event over a word, with the word and its whole line. An
// empty string from it shows no tip, and an empty function turns the tips off.
void SpotPane::setWordToolTip(std::function<QString(const QString& word, const QString& line)> source)
{
    wordToolTip_ = std::move(source);
}

void SpotPane::setLineMenuEntry(LineMenuHandler caption, std::function<void(const QString& text, int column)> chosen)
{
    lineMenuCaption_ = std::move(caption);
    lineMenuChosen_ = std::move(chosen);
}

}  // namespace korvane
