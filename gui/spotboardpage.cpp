/*
 * Shows the spot board in a sortable table under a row of filters, and turns clicks and keys on
 * its rows into signals. Changes on the board reach the table through mirror(), which syncs the
 * model at once or leaves the sync to a single-shot timer; showing the page syncs directly. Each
 * filter widget leads to filtersChanged(), which hands the model a complete new filter. Two local
 * classes keep the drawing cheap: a delegate that reuses laid-out texts and a table view that
 * skips needless layouts. Row pointers from the model are used within the handler that asked for
 * them and are not stored.
 */
#include "gui/spotboardpage.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStaticText>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

#include "board/qt/boardtablemodel.h"
#include "spots/bands.h"

namespace korvane {

namespace {

// Takes the length from the view, so the bytes need no terminating null.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// What sets the width of each column (with its title), as new rows draw it
// in bold.
constexpr std::array<std::string_view, kBoardColumnCount> kColumnSamples{
    "0000", "144300.0", "DL1ABC/P",  "United States", "NA", "40",   "DIGITAL", "CW 23 dB 28 WPM CQ", "DL1ABC-#",
    "NA",   "CRS",      "12 \u2713", "-5-35",         "35", "0000", "59m",     "NEW BAND",
};

// The continents as the country file writes them.
constexpr std::array<std::string_view, 7> kContinents{"AF", "AN", "AS", "EU", "NA", "OC", "SA"};

// Draws a cell as plain text on its background, from the text laid out
// once: the style's item painting, and even drawing the text itself, lays
// each cell's text out anew at every frame, which made drawing the table the
// most of what the window did at the daily rate of spots. Texts repeat from
// frame to frame (a row moves down, keeping its cells), so they are kept
// laid out, for the two fonts the cells use.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The order matters: background first, then the text over it. A selected row takes both its
    // colours from the palette, so the model's background and foreground roles count only for rows
    // that are not selected.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
        else if (const QVariant background = index.data(Qt::BackgroundRole); background.canConvert<QBrush>())
            painter->fillRect(option.rect, background.value<QBrush>());
        const QString text = index.data(Qt::DisplayRole).toString();
        // An empty cell still has its background by now, so rows stay coloured across their whole
        // width.
        if (text.isEmpty())
            return;
        QFont font = option.font;
        if (const QVariant f = index.data(Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>();
        QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (const QVariant fg = index.data(Qt::ForegroundRole); !selected && fg.canConvert<QColor>())
            colour = fg.value<QColor>();
        Laid& laid = laidFor(font);
        const QStaticText& shaped = laid.text(text);
        const QRect cell = option.rect.adjusted(kPad, 0, -kPad, 0);
        const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        const int width = static_cast<int>(std::ceil(shaped.size().width()));
        // QRect::right() is the last pixel inside, hence the + 1. A column 66 wide at 0 gives a
        // cell from 3 to 62; a right-aligned text 20 wide starts at 62 + 1 - 20 = 43 and ends on
        // pixel 62.
        const int x = alignment & Qt::AlignRight ? cell.right() + 1 - width : cell.left();
        const QPoint at(x, cell.top() + (cell.height() - laid.height) / 2);
        // Saving the painter and setting a clip costs time, so it is done only for a text that
        // does not fit. A right-aligned text that is too wide starts left of the cell and loses
        // its beginning, a left-aligned one loses its end.
        const bool clipped = x < cell.left() || x + width > cell.right() + 1;
        if (clipped) {
            painter->save();
            painter->setClipRect(cell);
        }
        // Must be the font the text was prepared with: QStaticText lays itself out again when the
        // painter's font differs.
        painter->setFont(laid.font);
        painter->setPen(colour);
        painter->drawStaticText(at, shaped);
        if (clipped)
            painter->restore();
    }

private:
    static constexpr int kPad = 3;
    // Texts kept laid out; past this many the set starts again.
    static constexpr qsizetype kKeptTexts = 4096;

    // One font with its texts. A height of 0 marks an entry not used yet.
    struct Laid {
        QFont font;
        int height = 0;
        QHash<QString, QStaticText> texts;
        // The reference returned holds only until the next call, which may clear the set or move
        // its entries while inserting.
        const QStaticText& text(const QString& s)
        {
            if (auto it = texts.constFind(s); it != texts.constEnd())
                return *it;
            // Cleared before the insertion, so the new text survives and a font never keeps more
            // than kKeptTexts.
            if (texts.size() >= kKeptTexts)
                texts.clear();
            QStaticText shaped(s);
            // By default QStaticText guesses the format, and a spot's comment that looks like
            // markup would be drawn as rich text.
            shaped.setTextFormat(Qt::PlainText);
            // Lays the text out now, in this font. paint() reads size() before it draws, and
            // without this the size would come from the default font.
            shaped.prepare(QTransform(), font);
            return *texts.insert(s, shaped);
        }
    };
    // The plain and the bold font's texts; a font the cells did not use
    // before (the table's font changed) starts its set afresh.
    Laid& laidFor(const QFont& font) const
    {
        Laid& laid = laid_[font.bold() ? 1 : 0];
        // The slot is chosen by weight alone, so a change of family or size shows up here. The
        // texts kept were shaped for the old font and must go with it.
        if (laid.height == 0 || laid.font != font) {
            laid.font = font;
            laid.height = QFontMetrics(font).height();
            laid.texts.clear();
        }
        return laid;
    }
    // Mutable because paint() is const and yet fills the set.
    mutable std::array<Laid, 2> laid_;
};

// A table that lays out its scroll bars and headers only when something
// they depend on changed. Qt lays them out after every change of the rows,
// and in doing so raises its two scroll bars in turn, each of which has
// them and the frame around them drawn again: four times a second under a
// steady flow of spots, while the rows alone changed.
class BoardTableView : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void updateGeometries() override
    {
        // Compares what the layout depends on with the state last laid out. Rows that change their
        // contents while their number and heights stay the same give an equal Geometry, and the
        // call ends here.
        Geometry now = geometry();
        if (now == laidOut_)
            return;
        // Noted before the base call, so that a nested call raised by the layout compares with
        // this state, and what it records is not overwritten on return.
        laidOut_ = std::move(now);
        QTableView::updateGeometries();
    }
    void changeEvent(QEvent* event) override
    {
        // The headers' size follows the font and the style.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::LayoutDirectionChange)
            laidOut_ = {};
        // Comes after the reset, so a layout that the base class starts while handling the event
        // is not skipped.
        QTableView::changeEvent(event);
    }

private:
    // What the layout of the scroll bars and headers depends on.
    struct Geometry {
        QSize size;
        QSize viewport;
        // No header counts -1 sections, so a default Geometry never equals a measured one and the
        // next layout always runs.
        int rows = -1;
        int rowsLength = 0;
        bool rowsShown = false;
        int rowsHidden = 0;
        bool columnsShown = false;
        int columnsHidden = 0;
        QList<int> columnSizes;  // in their order on screen
        // Compares member by member: a field added here takes part by itself, but geometry() must
        // fill it.
        bool operator==(const Geometry&) const = default;
    };
    Geometry geometry() const
    {
        const QHeaderView* rows = verticalHeader();
        const QHeaderView* columns = horizontalHeader();
        Geometry g;
        g.size = size();
        g.viewport = viewport()->size();
        g.rows = rows->count();
        g.rowsLength = rows->length();
        g.rowsShown = !rows->isHidden();
        g.rowsHidden = rows->hiddenSectionCount();
        g.columnsShown = !columns->isHidden();
        g.columnsHidden = columns->hiddenSectionCount();
        g.columnSizes.reserve(columns->count());
        // Walks the columns as they stand on screen: widths of 40 and 60 that swap places turn
        // {40, 60} into {60, 40} and count as a change.
        for (int v = 0; v < columns->count(); ++v)
            g.columnSizes.push_back(columns->sectionSize(columns->logicalIndex(v)));
        return g;
    }
    Geometry laidOut_;
};

QComboBox* comboBox(QWidget* parent, const char* name, const QString& all)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // The entry that filters nothing stands at index 0 and carries no data; filtersChanged()
    // relies on both.
    box->addItem(all);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

}  // namespace

SpotBoardPage::SpotBoardPage(const SpotBoard& board, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetSpots"));
    // Made before the filters, whose handler passes its result to the model.
    model_ = new BoardTableModel(board, this);
    syncLater_.setSingleShot(true);
    connect(&syncLater_, &QTimer::timeout, this, [this] {
        // The page may have been hidden while the timer ran. The sync is then dropped, as
        // showEvent() makes up for it.
        if (isVisible())
            syncNow();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(setupFilters());

    table_ = new BoardTableView(this);
    table_->setObjectName(QStringLiteral("BoardTable"));
    table_->setModel(model_);
    // A view does not own its delegate; the parent given here does.
    table_->setItemDelegate(new CellDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    // Rows of one height: the table never measures a row's contents.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    // Measured in bold, the wider of the weights the cells use, so new rows fit too.
    QFont bold = table_->font();
    bold.setBold(true);
    const QFontMetrics cells(bold);
    for (std::size_t c = 0; c < kBoardColumnCount; ++c) {
        const int title = header->fontMetrics().horizontalAdvance(qs(boardColumnTitle(static_cast<BoardColumn>(c))));
        // The wider of sample and title decides, with 12 more for the title and 16 for either. A
        // sample of 40 and a title of 30 give max(40, 42) + 16 = 58.
        header->resizeSection(static_cast<int>(c),
                              std::max(cells.horizontalAdvance(qs(kColumnSamples[c])), title + 12) + 16);
    }
    // Newest first until a header is clicked.
    header->setSortIndicator(static_cast<int>(BoardColumn::LastSeen), Qt::DescendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be set
    // before.
    table_->setSortingEnabled(true);
    layout->addWidget(table_, 1);

    connect(table_, &QTableView::doubleClicked, this, &SpotBoardPage::onDoubleClicked);
    connect(table_, &QWidget::customContextMenuRequested, this, &SpotBoardPage::showContextMenu);
    table_->installEventFilter(this);
    auto* copy = new QAction(QStringLiteral("Copy"), table_);
    copy->setShortcut(QKeySequence::Copy);
    // Acts only while the table itself has the focus, which leaves Ctrl+C in the filter's text
    // field to that field.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &SpotBoardPage::copySelection);
    table_->addAction(copy);
}

QWidget* SpotBoardPage::setupFilters()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("BoardFilters"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    band_ = comboBox(bar, "BoardBand", QStringLiteral("All bands"));
    for (const BandRow& b : bandTable())
        band_->addItem(qs(b.label), qs(b.label));
    mode_ = comboBox(bar, "BoardMode", QStringLiteral("All modes"));
    for (ModeGroup g : {ModeGroup::Cw, ModeGroup::Phone, ModeGroup::Digital})
        mode_->addItem(qs(modeGroupName(g)), static_cast<int>(g));
    continent_ = comboBox(bar, "BoardContinent", QStringLiteral("DX: all"));
    spotterContinent_ = comboBox(bar, "BoardSpotterContinent", QStringLiteral("Spotter: all"));
    for (std::string_view c : kContinents) {
        // The caption carries the prefix, the data only the bare continent, which is what the
        // filter receives.
        continent_->addItem(QStringLiteral("DX: ") + qs(c), qs(c));
        spotterContinent_->addItem(QStringLiteral("Spotter: ") + qs(c), qs(c));
    }
    source_ = comboBox(bar, "BoardSource", QStringLiteral("All sources"));
    source_->addItem(QStringLiteral("Cluster"), static_cast<int>(SpotSource::Cluster));
    source_->addItem(QStringLiteral("RBN"), static_cast<int>(SpotSource::Rbn));
    source_->addItem(QStringLiteral("SOTA"), static_cast<int>(SpotSource::Sota));
    source_->addItem(QStringLiteral("GMA"), static_cast<int>(SpotSource::Gma));
    text_ = new QLineEdit(bar);
    text_->setObjectName(QStringLiteral("BoardText"));
    text_->setPlaceholderText(QStringLiteral("call, entity or comment"));
    text_->setClearButtonEnabled(true);

    // Connected after all entries are in: the first entry added to an empty box changes its
    // current index and would call filtersChanged() before the other widgets exist.
    for (QComboBox* box : {band_, mode_, continent_, spotterContinent_, source_}) {
        row->addWidget(box);
        connect(box, &QComboBox::currentIndexChanged, this, &SpotBoardPage::filtersChanged);
    }
    row->addWidget(text_, 1);
    connect(text_, &QLineEdit::textChanged, this, &SpotBoardPage::filtersChanged);
    return bar;
}

void SpotBoardPage::filtersChanged()
{
    BoardFilter f;
    // The first entry has no data, which becomes an empty string here, as for both continents
    // below.
    f.band = band_->currentData().toString().toStdString();
    // Decided by the index, not the data: missing data reads as 0 and could not be told from a
    // group whose number is 0. At index 0 the field stays as BoardFilter sets it.
    if (mode_->currentIndex() > 0)
        f.mode = static_cast<ModeGroup>(mode_->currentData().toInt());
    f.continent = continent_->currentData().toString().toStdString();
    f.spotterContinent = spotterContinent_->currentData().toString().toStdString();
    if (source_->currentIndex() > 0)
        f.source = static_cast<SpotSource>(source_->currentData().toInt());
    f.text = text_->text().toStdString();
    model_->setFilter(std::move(f));
}

// With the last sync 100 ms ago the timer starts for the remaining 150 ms, and calls during that
// wait return at once, since the pending sync will cover them. Before the first sync the full
// interval counts as passed.
void SpotBoardPage::mirror()
{
    if (!isVisible() || syncLater_.isActive())
        return;
    const qint64 since = sinceSync_.isValid() ? sinceSync_.elapsed() : kSyncMs;
    if (since >= kSyncMs)
        syncNow();
    else
        syncLater_.start(static_cast<int>(kSyncMs - since));
}

void SpotBoardPage::syncNow()
{
    // A sync still waiting would only repeat this one.
    syncLater_.stop();
    sinceSync_.start();
    model_->sync();
}

void SpotBoardPage::refreshTimes()
{
    if (!isVisible() || model_->rowCount() == 0)
        return;
    // rowAt() gives -1 where no row lies. With 5 rows in a view that has room for 20, the bottom
    // edge hits none, and last becomes 4.
    const int first = table_->rowAt(0);
    int last = table_->rowAt(table_->viewport()->height() - 1);
    if (last < 0)
        last = model_->rowCount() - 1;
    model_->refreshTimes(std::max(first, 0), last);
}

void SpotBoardPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    syncNow();
}

bool SpotBoardPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Without a current cell the row is -1, so the pointer is tested before use.
            if (const BoardRow* row = model_->rowAt(table_->currentIndex().row()))
                askTune(*row);
            // Consumed even when there was no row to tune to, so the table never handles Enter
            // itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpotBoardPage::onDoubleClicked(const QModelIndex& index)
{
    // A null row ends the handler before either signal goes out.
    const BoardRow* row = model_->rowAt(index.row());
    if (!row)
        return;
    if (index.column() == static_cast<int>(BoardColumn::Call))
        emit callInformationAsked(qs(row->call));
    else
        askTune(*row);
}

void SpotBoardPage::askTune(const BoardRow& row) { emit tuneAsked(row.hz, qs(row.mode), qs(row.comment)); }

void SpotBoardPage::showContextMenu(const QPoint& at)
{
    const QModelIndex index = table_->indexAt(at);
    const BoardRow* row = model_->rowAt(index.row());
    if (!row)
        return;
    if (!table_->selectionModel()->isRowSelected(index.row(), {}))
        table_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->setCurrentIndex(index);
    // Shown without waiting for the choice: the event loop runs on.
    auto* menu = new QMenu(table_);
    menu->setObjectName(QStringLiteral("BoardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entry runs later, when a sync may have changed the table, so it holds a copy of the call
    // and not the row pointer. A hook's entries need to copy what they use for the same reason.
    const QString call = qs(row->call);
    menu->addAction(QStringLiteral("Call information"), this, [this, call] { emit callInformationAsked(call); });
    if (menuHook_)
        menuHook_(*menu, *row);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Copy"), this, &SpotBoardPage::copySelection);
    menu->popup(table_->viewport()->mapToGlobal(at));
}

QString SpotBoardPage::selectedText() const
{
    QModelIndexList rows = table_->selectionModel()->selectedRows();
    // The selection lists its rows in no promised order; sorted, the text follows the table from
    // top to bottom.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& r : rows) {
        QStringList cells;
        // Empty cells add their tab as well, so each line has the same number of fields and pastes
        // into aligned columns.
        for (int c = 0; c < model_->columnCount(); ++c)
            cells << model_->data(model_->index(r.row(), c)).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void SpotBoardPage::copySelection()
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps what it held.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

}  // namespace korvane
