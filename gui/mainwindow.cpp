#include "gui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "alerts/qt/soundplayer.h"
#include "base/textfile.h"
#include "board/qt/boardtablemodel.h"
#include "feeds/qt/httpclient.h"
#include "gui/application.h"
#include "gui/commandline.h"
#include "gui/documentation.h"
#include "gui/errorreport.h"
#include "gui/spotboardpage.h"
#include "gui/spotpane.h"
#include "lookups/lookups.h"
#include "lookups/qt/addressopener.h"
#include "root/client.h"
#include "telnet/qt/telnetconnection.h"

namespace korvane {

namespace {

// Widget work is batched: a burst of received text is shown at once. Two
// mirrors begin at least kMirrorDelayMs apart; while mirrors are costly
// (thousands of lines a pass) the next one waits twice as long as the last
// took, up to kMirrorDelayMaxMs, so the mirror never takes more than a third
// of the time a burst is read in. A change after a quiet spell is mirrored
// in the same wake-up of the event loop: at the daily rate every read would
// otherwise wake the loop a second time, which costs more than the mirror.
constexpr int kMirrorDelayMs = 10;
constexpr int kMirrorDelayMaxMs = 100;
constexpr int kTimer1Ms = 60000;
constexpr int kTimer2Ms = 59000;
// The spot board's rows age: expired ones go, the ages on screen move on.
constexpr int kBoardTickMs = 2000;

// The length is passed along because a string_view need not end in a null byte. Bytes that are not
// valid UTF-8 come out as replacement characters.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Scroll bars of the panes that differ from the usual vertical-when-needed.
struct ScrollBars {
    ViewId id;
    Qt::ScrollBarPolicy horizontal;
    Qt::ScrollBarPolicy vertical;
};
// makeViewPage() searches this table by id; a view without an entry keeps the policies SpotPane
// starts with.
constexpr ScrollBars kScrollBars[] = {
    {ViewId::MemoDX, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
    {ViewId::MemoSOTAwatch, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
    {ViewId::MemoAlerts, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
    {ViewId::MemoProto, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
    {ViewId::MemoEME, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
    {ViewId::MemoSAT, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
    {ViewId::MemoMS, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
};

// The page controls whose tabs use the proportional caption font.
constexpr PageControl kCalibriTabs[] = {PageControl::Awards, PageControl::Vhf, PageControl::Wwv};

// Maps a page control to what the model is told when focus enters it. Main has no target, so
// moving focus into the outer tabs reports nothing for them.
std::optional<ViewModel::EnterTarget> enterTargetOf(PageControl c)
{
    switch (c) {
    case PageControl::Awards:
        return ViewModel::EnterTarget::Awards;
    case PageControl::Hf:
        return ViewModel::EnterTarget::Hf;
    case PageControl::Wwv:
        return ViewModel::EnterTarget::Wwv;
    case PageControl::Vhf:
        return ViewModel::EnterTarget::Vhf;
    case PageControl::Rbn:
        return ViewModel::EnterTarget::Rbn;
    case PageControl::Main:
        break;
    }
    return std::nullopt;
}

// A button picture as drawn: the colour of its bottom-left pixel is the
// background, shown transparent so the corners take the window's colour in
// any theme; a picture all of one colour is shown as it is.
QPixmap buttonPicture(const QString& path)
{
    QPixmap pixmap(path);
    // A missing or unreadable file gives a null pixmap, which has no pixels to sample; it goes
    // back as it is and the button ends up without a picture.
    if (pixmap.isNull())
        return pixmap;
    const QImage image = pixmap.toImage();
    // Image rows count from the top, so the bottom one is height - 1. In a 13 by 13 picture the
    // background is read at (0, 12) and compared with the centre at (6, 6); if the two are equal
    // no mask is set, as it could hide the whole picture.
    const QColor background = image.pixelColor(0, image.height() - 1);
    if (image.pixelColor(image.width() / 2, image.height() / 2) != background)
        pixmap.setMask(pixmap.createMaskFromColor(background, Qt::MaskInColor));
    return pixmap;
}

// The controls of the two links: their menu items and server bar buttons,
// with the component names users and tests see.
struct LinkSpec {
    LinkId id;
    const char* connectText;
    const char* connectName;
    const char* disconnectText;
    const char* disconnectName;
    const char* buttonName;
    const char* buttonText;
};
// setupMenus() and setupServerBar() both walk this table, so the order here is the order of the
// menu items and of the buttons.
constexpr LinkSpec kLinkSpecs[] = {
    {LinkId::Cluster, "Connect DXC", "MenuItem6", "Disconnect DXC", "MenuItem7", "BitBtn1", "DXC"},
    {LinkId::Rbn, "Connect RBN", "MenuItem4", "Disconnect RBN", "MenuItem5", "BitBtn2", "RBN"},
};

}  // namespace

MainWindow::MainWindow(Application& app, QWidget* parent)
    : QMainWindow(parent), workDir_(app.workDir()), cluster_(&app.cluster()), rbn_(&app.rbn()), client_(&app.client())
{
    app.errors().setWindow(this);
    careTimer_ = new QTimer(this);
    careTimer_->setSingleShot(true);
    connect(careTimer_, &QTimer::timeout, this, [this] { handle([this] { client_->careTick(); }); });
    client_->setMirrorRequest([this] {
        scheduleMirror();
        armCareTimer();
    });

    setObjectName(QStringLiteral("FormMain"));
    resize(767, 586);
    move(452, 163);

    setupMenus();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(setupServerBar());
    layout->addWidget(setupPages(), 1);
    setupCommandLine();
    layout->addWidget(commandLine_);
    setCentralWidget(central);
    setupTimers();
    wireConnections();
    wireLookups();
    wireCountryToolTips();
    wireTuneMenus();

    mirrorTimer_ = new QTimer(this);
    mirrorTimer_->setSingleShot(true);
    mirrorInterval_ = kMirrorDelayMs;
    connect(mirrorTimer_, &QTimer::timeout, this, &MainWindow::mirror);
    mirror();
}

// This body runs before the members are destroyed, and the child widgets go later still, in the
// base class. The test of qApp covers a window that is destroyed after the application object.
MainWindow::~MainWindow()
{
    // Focus still moves while the widgets go (the window is hidden, its
    // children deleted); the focus handler must not run on a window that is
    // partly destroyed.
    if (qApp)
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The views go with the client, before the panes that follow them.
    for (SpotPane* p : panes_)
        p->follow(nullptr);
}

void MainWindow::setupMenus()
{
    // Makes a menu item whose body runs through handle(). The menu owns the action; the returned
    // pointer lets the link items be kept for enabling and disabling later.
    auto action = [this](QMenu* menu, const QString& text, const char* name, std::function<void()> body) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, body = std::move(body)] { handle(body); });
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    action(file, QStringLiteral("Reload &Patterns"), "MenuItem2", [this] { client_->reloadPatterns(); });
    action(file, QStringLiteral("&Reload Alert cfg"), "MenuItem1", [this] { client_->reloadAlertConfig(); });
    // Exit does not use the helper: close() leads to closeEvent(), which tells the core itself.
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("MenuItemExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* conn = menuBar()->addMenu(QStringLiteral("Co&nnections"));
    for (const LinkSpec& l : kLinkSpecs) {
        // The value of the LinkId is the index into links_. The menu items are stored here and the
        // button of the same entry by setupServerBar(); mirrorWindow() needs all three.
        LinkWidgets& w = links_[static_cast<std::size_t>(l.id)];
        w.connect =
            action(conn, QLatin1String(l.connectText), l.connectName, [this, id = l.id] { client_->connect(id); });
        w.disconnect = action(conn, QLatin1String(l.disconnectText), l.disconnectName,
                              [this, id = l.id] { client_->disconnect(id); });
    }

    QMenu* web = menuBar()->addMenu(QStringLiteral("&Web"));
    action(web, QStringLiteral("SOTAmap"), "MenuItem9", [this] { client_->openSotaMap(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    // Only the list of places is taken now. The disk is searched at each click, so a README put in
    // place while the program runs is still found.
    documentationFiles_ = documentationCandidates();
    QAction* documentation = help->addAction(QStringLiteral("&Documentation"));
    documentation->setObjectName(QStringLiteral("MenuItemDocumentation"));
    connect(documentation, &QAction::triggered, this, &MainWindow::showDocumentation);
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("MenuItemAbout"));
    connect(about, &QAction::triggered, this, [this] {
        // The summary is the one of the AppStream metainfo.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About"),
                                    QString::fromUtf8(Client::kCaption) +
                                        QStringLiteral("\n\nFollow DX cluster, RBN and web spots of amateur-radio "
                                                       "stations.\n\nReleased under the MIT licence."),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, without a nested event loop, so the box has to live on the heap
        // and delete itself when closed.
        box->open();
    });
}

void MainWindow::showDocumentation()
{
    const QString file = findDocumentation(documentationFiles_);
    if (file.isEmpty()) {
        // The core gets one path to name in its message, the last candidate, which is the place
        // configured at build time. An empty list gives an empty path, since last() needs at least
        // one element.
        const std::string looked =
            documentationFiles_.isEmpty() ? std::string() : documentationFiles_.last().toStdString();
        handle([&] { client_->documentationMissing(looked); });
        return;
    }
    // A local file, which the opener port (web pages only) never opens.
    const OpenResult r = openOnDesktop(QUrl::fromLocalFile(file), file, "no program found to open it");
    if (!r.ok)
        handle([&] { client_->openFailed(file.toStdString(), r.reason); });
}

QWidget* MainWindow::setupServerBar()
{
    auto* bar = new QGroupBox(QStringLiteral("Server"), this);
    bar->setObjectName(QStringLiteral("ServerBar"));
    // A framed box with its caption set into the frame, whatever the style
    // draws by default (some draw no frame, so the caption looked like a
    // stray row above the controls).
    bar->setStyleSheet(
        QStringLiteral("QGroupBox#ServerBar { border: 1px solid palette(mid); border-radius: 3px; margin-top: 0.6em; }"
                       "QGroupBox#ServerBar::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }"));
    bar->setFixedHeight(64);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 4);

    row->addWidget(new QLabel(QStringLiteral("Host:"), bar));
    hosts_ = new QComboBox(bar);
    hosts_->setObjectName(QStringLiteral("Hosts"));
    hosts_->setEditable(false);
    hosts_->setFixedWidth(224);
    row->addWidget(hosts_);

    auto pictureButton = [bar](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), bar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(51, 21);
        b->setIconSize(QSize(13, 13));
        return b;
    };
    for (const LinkSpec& l : kLinkSpecs) {
        QPushButton* button = pictureButton(l.buttonName, l.buttonText);
        links_[static_cast<std::size_t>(l.id)].button = button;
        row->addWidget(button);
    }

    wcyPanel_ = new QWidget(bar);
    wcyPanel_->setObjectName(QStringLiteral("Panel1"));
    // Opaque, so that new figures redraw the labels alone and not the framed
    // box under them, which its style sheet makes slow to draw.
    wcyPanel_->setAutoFillBackground(true);
    auto* labels = new QVBoxLayout(wcyPanel_);
    labels->setContentsMargins(4, 0, 4, 0);
    labels->setSpacing(0);
    wcyLine1Label_ = new QLabel(wcyPanel_);
    wcyLine1Label_->setObjectName(QStringLiteral("Label1"));
    wcyLine2Label_ = new QLabel(wcyPanel_);
    wcyLine2Label_->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {wcyLine1Label_, wcyLine2Label_}) {
        // Bulletin figures come from the server: never markup.
        l->setTextFormat(Qt::PlainText);
        labels->addWidget(l);
    }
    // The WCY figures keep their room while hidden, so nothing moves when
    // the first bulletin shows them.
    QSizePolicy keepRoom = wcyPanel_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    wcyPanel_->setSizePolicy(keepRoom);
    const QFontMetrics metrics(wcyLine1Label_->font());
    wcyPanel_->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("wcy 00z:  k=00  a=000")),
                                        metrics.horizontalAdvance(QStringLiteral("sfi=000   au=strong"))) +
                               8);
    wcyPanel_->hide();
    row->addWidget(wcyPanel_);

    auto toggle = [bar](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), bar);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(true);
        // Down must be plain to see at a glance, in light and dark themes.
        b->setStyleSheet(QStringLiteral(
            "QPushButton:checked { background-color: palette(highlight); color: palette(highlighted-text); "
            "font-weight: bold; border: 1px solid palette(dark); border-radius: 3px; padding: 2px 8px; }"));
        return b;
    };
    rigLabel_ = new QLabel(bar);
    rigLabel_->setObjectName(QStringLiteral("RigStatus"));
    rigLabel_->setTextFormat(Qt::PlainText);
    rigLabel_->hide();
    row->addWidget(rigLabel_);

    muteAllButton_ = toggle("ToggleBox1", "Mute All");
    muteRbnButton_ = toggle("ToggleBox2", "Mute RBN");
    row->addWidget(muteAllButton_);
    row->addWidget(muteRbnButton_);
    row->addStretch(1);
    return bar;
}

QWidget* MainWindow::makeViewPage(const ViewSpec& spec)
{
    // Made without a parent: addTab() in the caller hands the page to the tab widget, which then
    // owns it.
    auto* page = new QWidget;
    // onCurrentChanged() and mirrorPages() get from a tab back to its page index through this
    // object name, so it must stay the name that pageByName() knows.
    page->setObjectName(qs(spec.page));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* edit = new SpotPane(page);
    edit->setObjectName(qs(spec.name));
    edit->setFont(SpotPane::monospacedFont(qs(spec.fontFamily)));
    for (const auto& sb : kScrollBars)
        if (sb.id == spec.id) {
            edit->setHorizontalScrollBarPolicy(sb.horizontal);
            edit->setVerticalScrollBarPolicy(sb.vertical);
        }
    layout->addWidget(edit);

    // The pane keeps following this view of the client until the destructor detaches it with
    // follow(nullptr).
    edit->follow(&client_->views().view(spec.id));
    // Two indexes are in use: panes_ goes by ViewId, while pages_ goes by PageIndex, which also
    // covers the group pages and the test page.
    panes_[static_cast<std::size_t>(spec.id)] = edit;
    pages_[pageOf(spec.id)] = page;
    return page;
}

QWidget* MainWindow::makePageControlPage(const GroupSpec& group)
{
    auto* page = new QWidget;
    page->setObjectName(qs(group.page));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* control = new QTabWidget(page);
    control->setObjectName(qs(group.controlName));
    // A click on a tab enters the page control, as focus moving into it does.
    control->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The tabs take the order of the catalogue. Every view of the group gets one, hidden or not;
    // mirrorPages() decides later which of them show.
    for (const auto& v : viewCatalogue())
        if (v.group == group.group)
            control->addTab(makeViewPage(v), qs(startCaption(pageOf(v.id))));
    layout->addWidget(control);

    // setupPages() fills the Main entry of controls_ and this line those of the nested controls.
    // wireConnections() and mirrorPages() go through the whole array without null checks, so no
    // entry may be left out.
    controls_[static_cast<std::size_t>(group.control)] = control;
    pages_[pageOf(group.group)] = page;
    return page;
}

QWidget* MainWindow::makeTestPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet58"));
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    testLineEdit_ = new QLineEdit(page);
    testLineEdit_->setObjectName(QStringLiteral("Edit1"));
    testLineButton_ = new QPushButton(QStringLiteral("OK"), page);
    testLineButton_->setObjectName(QStringLiteral("Button1"));
    row->addWidget(testLineEdit_, 1);
    row->addWidget(testLineButton_);
    column->addLayout(row);
    column->addStretch(1);
    // With its entry in pages_ the test page gets its caption, visibility and tool tip from
    // mirrorPages() like the other main pages.
    pages_[kTestPage] = page;
    return page;
}

QWidget* MainWindow::makeBoardPage()
{
    boardPage_ = new SpotBoardPage(client_->board());
    pages_[kBoardPage] = boardPage_;
    connect(boardPage_, &SpotBoardPage::callInformationAsked, this, [this](const QString& call) {
        const std::string bytes = call.toStdString();
        handle([&] { client_->openCallInformation(bytes); });
    });
    // Tuning: a double click on any cell but the call, Enter on a row, and
    // "Tune to …" in the row's menu while rig= is set. The row's mode goes
    // in front of its comment: a web spot names its mode in a field of its
    // own.
    connect(boardPage_, &SpotBoardPage::tuneAsked, this,
            [this](qint64 hz, const QString& mode, const QString& comment) {
                const std::string words = (mode + QLatin1Char(' ') + comment).toStdString();
                handle([&] { client_->tune(hz, words); });
            });
    boardPage_->setContextMenuHook([this](QMenu& menu, const BoardRow& row) {
        std::string words = row.mode + " " + row.comment;
        const std::string caption = client_->tuneCaption(row.hz, words);
        if (caption.empty())
            return;
        connect(menu.addAction(qs(caption)), &QAction::triggered, this,
                [this, hz = row.hz, words = std::move(words)] { handle([&] { client_->tune(hz, words); }); });
    });
    boardPage_->model().setCallToolTip([this](const BoardRow& row) {
        std::string text;
        handle([&] { text = client_->countryToolTip(row.call); });
        return QString::fromStdString(text);
    });
    return boardPage_;
}

QTabWidget* MainWindow::setupPages()
{
    auto* main = new QTabWidget(this);
    main->setObjectName(QStringLiteral("PageControl2"));
    controls_[static_cast<std::size_t>(PageControl::Main)] = main;
    for (PageIndex p : mainPages()) {
        QWidget* page = nullptr;
        if (p < kViewCount)
            page = makeViewPage(viewSpec(static_cast<ViewId>(p)));
        else if (p == kTestPage)
            page = makeTestPage();
        else if (p == kBoardPage)
            page = makeBoardPage();
        else
            page = makePageControlPage(groupSpec(static_cast<Group>(p - kGroupPageBase + 1)));
        main->addTab(page, qs(startCaption(p)));
    }

    QFont calibri(QStringLiteral("Calibri"));
    calibri.setStyleHint(QFont::SansSerif);
    calibri.setPixelSize(13);
    for (PageControl c : kCalibriTabs)
        pageControl(c)->tabBar()->setFont(calibri);
    return main;
}

void MainWindow::setupCommandLine()
{
    commandLine_ = new CommandLine(this);
    commandLine_->setObjectName(QStringLiteral("EditSend"));
    commandLine_->setFixedHeight(23);
}

void MainWindow::setupTimers()
{
    auto timer = [this](const char* name, int ms, std::function<void()> body) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, body = std::move(body)] { handle(body); });
        t->start();
    };
    timer("Timer1", kTimer1Ms, [this] { client_->pollSota(); });
    timer("Timer2", kTimer2Ms, [this] { client_->pollGma(); });
    auto* board = new QTimer(this);
    board->setObjectName(QStringLiteral("BoardTimer"));
    board->setInterval(kBoardTickMs);
    connect(board, &QTimer::timeout, this, [this] {
        handle([this] { client_->boardTick(); });
        boardPage_->refreshTimes();
    });
    board->start();
}

void MainWindow::wireConnections()
{
    for (LinkId id : kLinks) {
        TelnetConnection& connection = id == LinkId::Cluster ? *cluster_ : *rbn_;
        // The handlers are given by position: connected, disconnected, error, text, echoed. The
        // last stays empty unless it is set below. The id is captured by value because the
        // handlers outlive this loop.
        TelnetConnection::Handlers handlers{
            [this, id] { handle([this, id] { client_->onConnected(id); }); },
            [this, id] { handle([this, id] { client_->onDisconnected(id); }); },
            [this, id](const std::string& message) { handle([&] { client_->onError(id, message); }); },
            [this, id](std::string_view text) { handle([&] { client_->onText(id, text); }); },
            {},
        };
        // Only the cluster link echoes what is sent; the RBN's text is all it
        // receives.
        if (id == LinkId::Cluster)
            handlers.echoed = [this](std::string_view text) { handle([&] { client_->onClusterEcho(text); }); };
        connection.setHandlers(std::move(handlers));
        connect(links_[static_cast<std::size_t>(id)].button, &QPushButton::clicked, this,
                [this, id] { handle([this, id] { client_->linkButtonClicked(id); }); });
    }
    // Mute All reaches the sound player through the core, which silences the
    // waited sounds still queued when the toggle goes down.
    connect(muteAllButton_, &QPushButton::toggled, this,
            [this](bool down) { handle([&] { client_->setMuteAll(down); }); });
    connect(muteRbnButton_, &QPushButton::toggled, this,
            [this](bool down) { handle([&] { client_->setMuteRbn(down); }); });
    // Refilling the list in mirrorWindow() sends this signal too: clear() gives index -1 and the
    // first addItem() gives 0. Without the check both would reach the core as choices of the user.
    connect(hosts_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!syncing_)
            handle([&] { client_->hostSelected(index); });
    });
    // When Enter is pressed a mirror may still be waiting for its timer, so the echo state is read
    // directly here instead of relying on the last pass.
    connect(commandLine_, &CommandLine::aboutToEnter, this, &MainWindow::mirrorSecretEntry);
    connect(commandLine_, &CommandLine::commandEntered, this, [this](const QString& text) {
        const std::string bytes = text.toStdString();
        handle([&] { client_->sendCommand(bytes); });
    });
    connect(testLineButton_, &QPushButton::clicked, this, [this] {
        // The text is copied before the field is cleared, and the field is empty by the time the
        // core runs.
        const std::string text = testLineEdit_->text().toStdString();
        testLineEdit_->clear();
        handle([&] { client_->enterTestLine(text); });
    });
    // One slot serves the outer and the nested tab widgets; the captured control tells it whose
    // index it got.
    for (QTabWidget* control : controls_)
        connect(control, &QTabWidget::currentChanged, this,
                [this, control](int index) { onCurrentChanged(control, index); });
    // This signal covers the whole application, dialogs included, so onFocusChanged() first sorts
    // out the widgets of other windows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    // A window gets further show events when it is hidden and shown again. The flag is set before
    // the call is queued, so start-up is queued once.
    shownOnce_ = true;
    // The start-up sequence runs once the window is on screen, outside the
    // show event.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The signal comes after the core's start-up has returned, so its receivers find that
            // done. As all this is queued, main() can still connect to the signal after calling
            // show().
            handle([this] { client_->startUp(); });
            startedUp_ = true;
            emit startUpFinished();
        },
        Qt::QueuedConnection);
}

SpotPane* MainWindow::pane(ViewId id)
{
    // A mirror that is due runs first, so that the pane agrees with the rest
    // of the window; then a pane off screen is drawn, as it would be when
    // shown.
    if (mirrorTimer_->isActive())
        mirror();
    SpotPane* p = panes_[static_cast<std::size_t>(id)];
    if (!p->isVisible())
        p->catchUp();
    return p;
}

// Callers capture locals by reference and read results as soon as this returns, so enter() has to
// run the body before returning and must not keep it for later.
void MainWindow::handle(const std::function<void()>& body) { client_->enter(body); }

void MainWindow::armCareTimer()
{
    const std::optional<std::int64_t> deadline = client_->nextCareDeadline();
    // With no deadline pending, a timer armed for an earlier one must not fire.
    if (!deadline) {
        careTimer_->stop();
        return;
    }
    // A deadline already 5 seconds past gives 0, so the tick comes on the next pass of the event
    // loop. The upper bound of one day, 86400000 ms, fits the int that start() takes.
    const std::int64_t wait = std::clamp<std::int64_t>(*deadline - client_->careClock().now(), 0, 24 * 3600 * 1000);
    // Starting a running timer restarts it, so the latest deadline replaces the one before.
    careTimer_->start(static_cast<int>(wait));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Nothing of the care happens after this: no reconnect try, no login.
    handle([this] { client_->windowClosing(); });
    // Stopped after the call into the core, because a mirror request made during that call would
    // arm the timer again.
    careTimer_->stop();
    QMainWindow::closeEvent(event);
}

void MainWindow::scheduleMirror()
{
    if (mirrorTimer_->isActive())
        return;
    const qint64 since = lastMirror_.isValid() ? lastMirror_.elapsed() : mirrorInterval_;
    mirrorTimer_->start(static_cast<int>(std::max<qint64>(0, mirrorInterval_ - since)));
}

void MainWindow::onCurrentChanged(QTabWidget* control, int index)
{
    // While syncing_ is set the change comes from the mirror, not from the user. The index is -1
    // when a tab widget has no current page.
    if (syncing_ || index < 0)
        return;
    // The page is found by object name, not by tab position, which is counted separately in each
    // tab widget. A result of kPageCount or more stands for no known page and is dropped.
    const PageIndex p = pageByName(control->widget(index)->objectName().toStdString());
    if (p < kPageCount)
        handle([&] { client_->pageSelected(p); });
}

void MainWindow::onFocusChanged(QWidget* now)
{
    // There is no new widget when the application loses the focus, and a dialog's widget belongs
    // to another window. Both leave lastFocus_ as it was.
    if (!now || now->window() != this)
        return;
    // Compared with the last focus inside this window, so that coming back
    // from another window enters nothing.
    QWidget* old = lastFocus_;
    lastFocus_ = now;
    if (old == now)
        return;

    // The controls entered, innermost first; they run outermost first.
    std::vector<ViewModel::EnterTarget> entered;
    // Climbs from the focused widget towards the window and stops at the first widget that already
    // held the old focus, since that one and those around it were entered before. isAncestorOf()
    // does not count the widget itself, hence the separate comparison with old.
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
        if (old && (w == old || w->isAncestorOf(old)))
            break;
        if (w == panes_[static_cast<std::size_t>(ViewId::MemoProto)])
            entered.push_back(ViewModel::EnterTarget::ProtoView);
        else if (w == page(pageOf(ViewId::Memo15m)))
            entered.push_back(ViewModel::EnterTarget::Page15);
        else if (w == page(pageOf(ViewId::Memo10m)))
            entered.push_back(ViewModel::EnterTarget::Page10);
        // Going from the command line into the page of Memo15m collects Page15 first and then the
        // target of the page control around it, if it has one. The reversed run below reports the
        // control before the page.
        for (std::size_t c = 0; c < kPageControlCount; ++c)
            if (w == controls_[c])
                if (auto t = enterTargetOf(static_cast<PageControl>(c)))
                    entered.push_back(*t);
    }
    if (entered.empty())
        return;
    // The whole chain runs in a single entry into the core, so the targets are not handled as
    // separate events.
    handle([&] {
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            client_->entered(*it);
    });
}

void MainWindow::mirrorSecretEntry()
{
    // A server that takes over the echo is asking for a password: what the
    // user types then is neither shown nor kept for recall.
    const bool toCluster = client_->views().commandToCluster();
    const TelnetConnection& target = toCluster ? *cluster_ : *rbn_;
    // The echo of the link that will get the command is what counts: with the RBN as target, an
    // echoing cluster server does not mask the line.
    commandLine_->setSecret(target.serverEchoes());
    const QString placeholder = toCluster ? QStringLiteral("cluster command — Enter sends, ↑/↓ recall")
                                          : QStringLiteral("RBN command — Enter sends, ↑/↓ recall");
    if (commandLine_->placeholderText() != placeholder)
        commandLine_->setPlaceholderText(placeholder);
}

void MainWindow::mirror()
{
    mirrorTimer_->stop();
    lastMirror_.start();
    ViewModel::Changes changes = client_->views().takeChanges();
    syncing_ = true;
    for (ViewId id : changes.views)
        panes_[static_cast<std::size_t>(id)]->viewChanged();
    boardPage_->mirror();
    if (changes.pages || !pagesShown_)
        mirrorPages();
    pagesShown_ = true;
    mirrorWindow();
    mirrorSecretEntry();
    syncing_ = false;
    mirrorInterval_ = std::clamp(static_cast<int>(3 * lastMirror_.elapsed()), kMirrorDelayMs, kMirrorDelayMaxMs);
    if (!forcedSelections_.empty()) {
        const auto forced = std::move(forcedSelections_);
        forcedSelections_.clear();
        handle([&] {
            for (PageIndex p : forced)
                client_->pageSelected(p);
        });
    }
}

void MainWindow::mirrorPages()
{
    const ViewModel& views = client_->views();
    for (PageIndex p = 0; p < kPageCount; ++p) {
        // A view's tab sits in the page control that parentControl() names; the group pages and
        // the test page sit in Main.
        QTabWidget* control = pageControl(p < kViewCount ? parentControl(p) : PageControl::Main);
        const int index = control->indexOf(pages_[p]);
        const QString caption = qs(views.caption(p));
        if (control->tabText(index) != caption)
            control->setTabText(index, caption);
        // Hiding the current tab makes Qt select another at once. syncing_ keeps that change from
        // the core here; the loop below deals with it.
        if (control->isTabVisible(index) != views.pageVisible(p))
            control->setTabVisible(index, views.pageVisible(p));
        const QString tip = qs(views.toolTip(p));
        if (control->tabToolTip(index) != tip)
            control->setTabToolTip(index, tip);
    }
    // Selections come after the visibility loop, so that a page which has just become visible can
    // be selected in the same pass.
    for (std::size_t c = 0; c < kPageControlCount; ++c) {
        QWidget* selected = pages_[views.selectedPage(static_cast<PageControl>(c))];
        const int index = controls_[c]->indexOf(selected);
        if (controls_[c]->currentWidget() == selected)
            continue;
        // A selected page whose tab is hidden cannot be made current. The tab widget then keeps
        // its present page, and if it has none there is nothing to report.
        if (controls_[c]->isTabVisible(index))
            controls_[c]->setCurrentIndex(index);
        else if (controls_[c]->currentWidget())
            // Hiding the selected tab made the toolkit select another one:
            // that page is selected in the model as well, after the mirror.
            forcedSelections_.push_back(pageByName(controls_[c]->currentWidget()->objectName().toStdString()));
    }
    commandLine_->setEnabled(views.commandLineEnabled());
    commandLine_->setVisible(views.commandLineVisible());
}

void MainWindow::setPicture(QPushButton* button, const std::string& picture, std::string& shown)
{
    if (picture == shown)
        return;
    // The name is remembered even when the file cannot be loaded, so a missing picture is not read
    // again at each pass; another attempt needs a change of name. The caller owns shown, one per
    // button.
    shown = picture;
    // An empty working directory leaves the name relative to the current directory.
    const QString path = workDir_.isEmpty() ? qs(picture) : workDir_ + QLatin1Char('/') + qs(picture);
    button->setIcon(picture.empty() ? QIcon() : QIcon(buttonPicture(path)));
}

void MainWindow::showFigures(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    // A label of a fixed size lays nothing out anew when its text changes:
    // it keeps the size of its widest text so far, so that new figures (a
    // busy node sends them often) move nothing and cost a redraw of the
    // label alone.
    label->setText(text);
    // The width of the text, with room for the ink past its last advance,
    // tells cheaply whether it fits; only a wider text asks for the size.
    const bool fixed = label->minimumSize() == label->maximumSize();
    const QSize size = label->minimumSize();
    if (fixed && label->fontMetrics().horizontalAdvance(text) + 2 <= size.width())
        return;
    const QSize hint = label->sizeHint();
    if (!fixed || hint.width() > size.width() || hint.height() != size.height())
        label->setFixedSize(std::max(hint.width(), fixed ? size.width() : 0), hint.height());
}

void MainWindow::mirrorWindow()
{
    const ServerBar& ctx = client_->serverBar();
    if (!client_->serverBar().takeChanges().any())
        return;
    const QString caption = qs(ctx.windowCaption);
    if (windowTitle() != caption)
        setWindowTitle(caption);

    for (LinkId id : kLinks) {
        const ConnectionControls& controls = id == LinkId::Cluster ? ctx.dxc : ctx.rbn;
        LinkWidgets& w = links_[static_cast<std::size_t>(id)];
        w.connect->setEnabled(controls.connectEnabled);
        w.disconnect->setEnabled(controls.disconnectEnabled);
        setPicture(w.button, controls.picture, w.shownPicture);
    }

    showFigures(wcyLine1Label_, qs(ctx.wcyLine1));
    showFigures(wcyLine2Label_, qs(ctx.wcyLine2));
    wcyPanel_->setVisible(ctx.wcyShown);
    const QString rig = qs(ctx.rigStatus);
    if (rigLabel_->text() != rig)
        rigLabel_->setText(rig);
    rigLabel_->setVisible(!rig.isEmpty());

    if (shownHosts_ != ctx.hosts) {
        shownHosts_ = ctx.hosts;
        hosts_->clear();
        for (const auto& h : ctx.hosts)
            hosts_->addItem(qs(h));
    }
    if (hosts_->currentIndex() != ctx.hostIndex)
        hosts_->setCurrentIndex(ctx.hostIndex);
    if (ctx.hostsFocused && !hostsFocusDone_) {
        hostsFocusDone_ = true;
        hosts_->setFocus();
    }
}

void MainWindow::wireLookups()
{
    // The views that hold spots tune the radio on a frequency (with rig=).
    for (const ViewSpec& spec : viewCatalogue())
        if (spec.doubleClick || lookups::frequencyUnitOf(spec.id))
            connect(panes_[static_cast<std::size_t>(spec.id)], &SpotPane::lineDoubleClicked, this,
                    [this, id = spec.id](int line, int column, const QString& text) {
                        onLineDoubleClicked(id, line, column, text);
                    });
}

void MainWindow::onLineDoubleClicked(ViewId id, int line, int column, const QString& text)
{
    // The pane counts lines from 0 and columns in UTF-16 units; the lookups
    // count both from 1, columns in characters.
    const std::string bytes = text.toStdString();
    std::optional<lookups::Selection> shown;
    handle([&] { shown = client_->doubleClicked(id, bytes, line + 1, lookups::columnAt(bytes, column)); });
    if (!shown)
        return;
    // Both ends are converted, as a length in characters is not a length in UTF-16 units: a word
    // of four characters, one of them outside the basic plane, spans five units. Subtracting the
    // two gives the length the pane needs.
    const int from = lookups::utf16Index(bytes, shown->start);
    const int to = lookups::utf16Index(bytes, shown->start + shown->length);
    panes_[static_cast<std::size_t>(id)]->selectRange(shown->line - 1, from, to - from);
}

void MainWindow::wireCountryToolTips()
{
    // The views whose lines carry spotted calls.
    auto carriesCalls = [](const ViewSpec& spec) {
        const ViewId id = spec.id;
        return id == ViewId::MemoDX || id == ViewId::MemoAlerts || id == ViewId::MemoSOTAwatch ||
               id == ViewId::MemoGMAwatch || id == ViewId::MemoDigi ||
               (id >= ViewId::Memo2200m && id <= ViewId::Memo10m) || (id >= ViewId::Memo6m && id <= ViewId::MemoUHF) ||
               (id >= ViewId::MemoRBNAll && id <= ViewId::Memo6RBN);
    };
    for (const ViewSpec& spec : viewCatalogue())
        if (carriesCalls(spec))
            panes_[static_cast<std::size_t>(spec.id)]->setWordToolTip(
                [this, id = spec.id](const QString& word, const QString& line) {
                    std::string text;
                    handle([&] { text = client_->countryToolTip(word.toStdString(), line.toStdString(), id); });
                    return QString::fromStdString(text);
                });
}

void MainWindow::wireTuneMenus()
{
    for (const ViewSpec& spec : viewCatalogue()) {
        if (!lookups::frequencyUnitOf(spec.id))
            continue;
        // The pane counts columns in UTF-16 units from 0, the core in
        // characters from 1.
        auto offer = [this, id = spec.id](const QString& text, int column) {
            const std::string bytes = text.toStdString();
            return client_->tuneOffer(id, bytes, lookups::columnAt(bytes, column));
        };
        panes_[static_cast<std::size_t>(spec.id)]->setLineMenuEntry(
            [offer](const QString& text, int column) {
                const auto o = offer(text, column);
                return o ? qs(o->caption) : QString();
            },
            [this, offer](const QString& text, int column) {
                if (const auto o = offer(text, column))
                    handle([&] { client_->tune(o->hz, o->comment); });
            });
    }
}

}  // namespace korvane
