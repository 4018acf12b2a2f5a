/*
 * Builds the main window and carries events and state between its widgets and the core Client.
 * User actions, timer ticks and connection text enter the client through handle(); when the client
 * requests a mirror, a single-shot timer runs mirror(), which copies changed views, pages and
 * server bar state into the widgets. While that copying runs, syncing_ keeps the widgets' own
 * signals from being taken for user choices. The tables panes_, pages_ and controls_ are filled as
 * the pages are built, so the building has to come before the wiring and the first mirror.
 */
#include "app/qt/formmain.h"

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
#include "app/qt/commandline.h"
#include "app/qt/documentation.h"
#include "app/qt/errorreport.h"
#include "app/qt/spotpane.h"
#include "app/textfile.h"
#include "cluster/qt/telnetconnection.h"
#include "feeds/qt/httpclient.h"
#include "lookups/lookups.h"
#include "lookups/qt/addressopener.h"
#include "root/client.h"

namespace korvane {

namespace {

// Widget work is batched: a burst of received text is shown at once. While
// mirrors are costly (thousands of lines a pass) the next one waits twice as
// long as the last took, up to kMirrorDelayMaxMs, so the mirror never takes
// more than a third of the time a burst is read in.
constexpr int kMirrorDelayMs = 10;
constexpr int kMirrorDelayMaxMs = 100;
constexpr int kTimer1Ms = 60000;
constexpr int kTimer2Ms = 59000;

// Takes the text by length and as UTF-8, so the view needs no terminating null.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Scroll bars of the panes that differ from the usual vertical-when-needed.
struct ScrollBars {
    ViewId id;
    Qt::ScrollBarPolicy horizontal;
    Qt::ScrollBarPolicy vertical;
};
// makeViewPage() looks a view up here; one without a row keeps the policies its pane was created
// with.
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
constexpr PageControl kCalibriTabs[] = {PageControl::PageControl1, PageControl::PageControl5,
                                        PageControl::PageControl4};

// PageControl2 is the outer tab widget made by setupPages(). It gives nullopt, so onFocusChanged()
// reports nothing for it.
std::optional<ViewModel::EnterTarget> enterTargetOf(PageControl c)
{
    switch (c) {
    case PageControl::PageControl1:
        return ViewModel::EnterTarget::PageControl1;
    case PageControl::PageControl3:
        return ViewModel::EnterTarget::PageControl3;
    case PageControl::PageControl4:
        return ViewModel::EnterTarget::PageControl4;
    case PageControl::PageControl5:
        return ViewModel::EnterTarget::PageControl5;
    case PageControl::PageControl6:
        return ViewModel::EnterTarget::PageControl6;
    case PageControl::PageControl2:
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
    // A picture that can't be loaded has no pixels to sample below; it is returned null, and the
    // button then shows just its text.
    if (pixmap.isNull())
        return pixmap;
    const QImage image = pixmap.toImage();
    const QColor background = image.pixelColor(0, image.height() - 1);
    // Only the centre pixel is compared with the corner. If the two match, the picture counts as
    // plain and gets no mask, which could otherwise make the whole of it transparent.
    if (image.pixelColor(image.width() / 2, image.height() / 2) != background)
        pixmap.setMask(pixmap.createMaskFromColor(background, Qt::MaskInColor));
    return pixmap;
}

}  // namespace

TFormMain::TFormMain(const QString& workDir, QWidget* parent)
    : QMainWindow(parent), workDir_(workDir), files_(std::make_unique<DiskFiles>(workDir.toStdString())),
      cluster_(std::make_unique<TelnetConnection>(true)), rbn_(std::make_unique<TelnetConnection>(false)),
      opener_(std::make_unique<QtAddressOpener>()), sound_(new QtSoundPlayer(this)), http_(new QtHttpClient(this)),
      errors_(new QtErrorReport(this))
{
    sound_->setBaseDirectory(workDir);
    // The client comes after the ports it is built from and before the pages, because
    // makeViewPage() binds each pane to one of the client's views.
    client_ = std::make_unique<Client>(Ports{*cluster_, *rbn_, *sound_, *http_, *opener_, *errors_, *files_});
    careTimer_ = new QTimer(this);
    careTimer_->setSingleShot(true);
    connect(careTimer_, &QTimer::timeout, this, [this] { handle([this] { client_->careTick(); }); });
    // Every mirror request also re-arms the care timer, since the change behind it may have moved
    // the next deadline. scheduleMirror() uses mirrorTimer_, which is made near the end of this
    // constructor, so the client must not be given anything that requests a mirror before then.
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
    layout->addWidget(editSend_);
    setCentralWidget(central);
    setupTimers();
    // Wired after the pages are filled: the first tab added to a tab widget emits currentChanged,
    // which would otherwise reach the client as if the user had selected a page.
    wireConnections();
    wireLookups();

    mirrorTimer_ = new QTimer(this);
    mirrorTimer_->setSingleShot(true);
    mirrorTimer_->setInterval(kMirrorDelayMs);
    connect(mirrorTimer_, &QTimer::timeout, this, &TFormMain::mirror);
    mirror();
}

TFormMain::~TFormMain()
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

void TFormMain::setupMenus()
{
    // Actions made here run their body inside handle(). The object name is a lookup key and not
    // just a label: DemoLogin finds the two connect actions as "MenuItem6" and "MenuItem4", so
    // renaming them here would stop it from connecting.
    auto action = [this](QMenu* menu, const QString& text, const char* name, std::function<void()> body) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, body = std::move(body)] { handle(body); });
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    action(file, QStringLiteral("Reload &Patterns"), "MenuItem2", [this] { client_->MenuItem2Click(); });
    action(file, QStringLiteral("&Reload Alert cfg"), "MenuItem1", [this] { client_->MenuItem1Click(); });
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("MenuItemExit"));
    // Closing this way passes through closeEvent(), so the client gets windowClosing() just as it
    // does when the window's own close button is used.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* conn = menuBar()->addMenu(QStringLiteral("Co&nnections"));
    menuItem6_ = action(conn, QStringLiteral("Connect DXC"), "MenuItem6", [this] { client_->MenuItem6Click(); });
    menuItem7_ = action(conn, QStringLiteral("Disconnect DXC"), "MenuItem7", [this] { client_->MenuItem7Click(); });
    menuItem4_ = action(conn, QStringLiteral("Connect RBN"), "MenuItem4", [this] { client_->MenuItem4Click(); });
    menuItem5_ = action(conn, QStringLiteral("Disconnect RBN"), "MenuItem5", [this] { client_->MenuItem5Click(); });

    QMenu* web = menuBar()->addMenu(QStringLiteral("&Web"));
    action(web, QStringLiteral("SOTAmap"), "MenuItem9", [this] { client_->MenuItem9Click(); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    documentationFiles_ = documentationCandidates();
    QAction* documentation = help->addAction(QStringLiteral("&Documentation"));
    documentation->setObjectName(QStringLiteral("MenuItemDocumentation"));
    connect(documentation, &QAction::triggered, this, &TFormMain::showDocumentation);
    QAction* about = help->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("MenuItemAbout"));
    connect(about, &QAction::triggered, this, [this] {
        // The summary is the one of the AppStream metainfo.
        auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About"),
                                    QString::fromUtf8(Client::kCaption) +
                                        QStringLiteral("\n\nFollow DX cluster, RBN and web spots of amateur-radio "
                                                       "stations.\n\nReleased under the MIT licence."),
                                    QMessageBox::Ok, this);
        // open() returns at once while the box stays up, so the box lives on the heap and deletes
        // itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void TFormMain::showDocumentation()
{
    const QString file = findDocumentation(documentationFiles_);
    if (file.isEmpty()) {
        // The client is told the last path in the candidate list, or an empty string if the list
        // had none.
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

QWidget* TFormMain::setupServerBar()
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
    bitBtn1_ = pictureButton("BitBtn1", "DXC");
    bitBtn2_ = pictureButton("BitBtn2", "RBN");
    row->addWidget(bitBtn1_);
    row->addWidget(bitBtn2_);

    panel1_ = new QWidget(bar);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    auto* labels = new QVBoxLayout(panel1_);
    labels->setContentsMargins(4, 0, 4, 0);
    labels->setSpacing(0);
    label1_ = new QLabel(panel1_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(panel1_);
    label2_->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {label1_, label2_}) {
        // Bulletin figures come from the server: never markup.
        l->setTextFormat(Qt::PlainText);
        labels->addWidget(l);
    }
    // The WCY figures keep their room while hidden, so nothing moves when
    // the first bulletin shows them.
    QSizePolicy keepRoom = panel1_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    panel1_->setSizePolicy(keepRoom);
    const QFontMetrics metrics(label1_->font());
    // The wider of the two sample texts sets the minimum width, so shorter figures don't make the
    // row shift as they change. The extra 8 pixels are the layout's left and right margins of 4
    // each.
    panel1_->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("wcy 00z:  k=00  a=000")),
                                      metrics.horizontalAdvance(QStringLiteral("sfi=000   au=strong"))) +
                             8);
    panel1_->hide();
    row->addWidget(panel1_);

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
    toggleBox1_ = toggle("ToggleBox1", "Mute All");
    toggleBox2_ = toggle("ToggleBox2", "Mute RBN");
    row->addWidget(toggleBox1_);
    row->addWidget(toggleBox2_);
    row->addStretch(1);
    return bar;
}

// Makes one page with its pane and enters them in the tables, the pane by view id and the page by
// page index. The page has no parent yet; the caller's addTab() takes ownership. Its object name
// must be the catalogue's page name, because onCurrentChanged() turns that name back into a page
// index.
QWidget* TFormMain::makeViewPage(const ViewSpec& spec)
{
    auto* page = new QWidget;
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

    edit->follow(&client_->views().view(spec.id));
    panes_[static_cast<std::size_t>(spec.id)] = edit;
    pages_[pageOf(spec.id)] = page;
    return page;
}

QWidget* TFormMain::makePageControlPage(const GroupSpec& group)
{
    auto* page = new QWidget;
    page->setObjectName(qs(group.page));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* control = new QTabWidget(page);
    control->setObjectName(qs(group.controlName));
    // A click on a tab enters the page control, as focus moving into it does.
    control->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // Tabs follow the catalogue's order. makeViewPage() also fills panes_ and pages_, so building
    // the group's page registers the views inside it as well.
    for (const auto& v : viewCatalogue())
        if (v.group == group.group)
            control->addTab(makeViewPage(v), qs(startCaption(pageOf(v.id))));
    layout->addWidget(control);

    controls_[static_cast<std::size_t>(group.control)] = control;
    pages_[pageOf(group.group)] = page;
    return page;
}

QWidget* TFormMain::makeTestPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet58"));
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    edit1_ = new QLineEdit(page);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    button1_ = new QPushButton(QStringLiteral("OK"), page);
    button1_->setObjectName(QStringLiteral("Button1"));
    row->addWidget(edit1_, 1);
    row->addWidget(button1_);
    column->addLayout(row);
    column->addStretch(1);
    pages_[kTestPage] = page;
    return page;
}

QTabWidget* TFormMain::setupPages()
{
    auto* main = new QTabWidget(this);
    main->setObjectName(QStringLiteral("PageControl2"));
    controls_[static_cast<std::size_t>(PageControl::PageControl2)] = main;
    for (PageIndex p : mainPages()) {
        QWidget* page = nullptr;
        // A page index below kViewCount is also a view id and casts straight to ViewId. Apart from
        // the test page, the rest are group pages counted from kGroupPageBase, while the Group
        // values used here start at 1: index kGroupPageBase gives group 1, kGroupPageBase + 1
        // gives group 2.
        if (p < kViewCount)
            page = makeViewPage(viewSpec(static_cast<ViewId>(p)));
        else if (p == kTestPage)
            page = makeTestPage();
        else
            page = makePageControlPage(groupSpec(static_cast<Group>(p - kGroupPageBase + 1)));
        main->addTab(page, qs(startCaption(p)));
    }

    QFont calibri(QStringLiteral("Calibri"));
    // Where Calibri isn't installed, the hint asks Qt for a sans-serif substitute.
    calibri.setStyleHint(QFont::SansSerif);
    calibri.setPixelSize(13);
    // The nested tab widgets exist only once the loop above has built the group pages, so their
    // fonts are set here and not earlier.
    for (PageControl c : kCalibriTabs)
        pageControl(c)->tabBar()->setFont(calibri);
    return main;
}

void TFormMain::setupCommandLine()
{
    editSend_ = new CommandLine(this);
    editSend_->setObjectName(QStringLiteral("EditSend"));
    editSend_->setFixedHeight(23);
}

void TFormMain::setupTimers()
{
    // The timers are children of the window, which deletes them. They repeat from here on, and
    // each tick enters the client through handle() just as a user action does.
    auto timer = [this](const char* name, int ms, std::function<void()> body) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, body = std::move(body)] { handle(body); });
        t->start();
    };
    timer("Timer1", kTimer1Ms, [this] { client_->Timer1Timer(); });
    timer("Timer2", kTimer2Ms, [this] { client_->Timer2Timer(); });
}

void TFormMain::wireConnections()
{
    // The handlers are matched by position: connected, disconnected, error, received text, echoed
    // text. A new one has to be put in the same place in both lists.
    cluster_->setHandlers({
        [this] { handle([this] { client_->TelnetConnect(); }); },
        [this] { handle([this] { client_->TelnetDisconnect(); }); },
        [this](const std::string& message) { handle([&] { client_->TelnetError(message); }); },
        [this](std::string_view text) { handle([&] { client_->TelnetReceive(text); }); },
        [this](std::string_view text) { handle([&] { client_->TelnetEcho(text); }); },
    });
    // The RBN connection has no local echo: the service's text is all it
    // receives.
    rbn_->setHandlers({
        [this] { handle([this] { client_->RBNTelnetConnect(); }); },
        [this] { handle([this] { client_->RBNTelnetDisconnect(); }); },
        [this](const std::string& message) { handle([&] { client_->RBNTelnetError(message); }); },
        [this](std::string_view text) { handle([&] { client_->RBNTelnetReceive(text); }); },
        {},
    });

    connect(bitBtn1_, &QPushButton::clicked, this, [this] { handle([this] { client_->BitBtn1Click(); }); });
    connect(bitBtn2_, &QPushButton::clicked, this, [this] { handle([this] { client_->BitBtn2Click(); }); });
    // Mute All reaches the sound player through the core, which silences the
    // waited sounds still queued when the toggle goes down.
    connect(toggleBox1_, &QPushButton::toggled, this,
            [this](bool down) { handle([&] { client_->setMuteAll(down); }); });
    connect(toggleBox2_, &QPushButton::toggled, this,
            [this](bool down) { handle([&] { client_->setMuteRbn(down); }); });
    connect(hosts_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // mirrorWindow() refills the list and moves its index too. Without this check those steps
        // would go back to the client as if the user had chosen a host.
        if (!syncing_)
            handle([&] { client_->hostSelected(index); });
    });
    // CommandLine::enter() emits both signals. aboutToEnter lets the secret mode be brought up to
    // date before the line is considered for the history; commandEntered then delivers the text,
    // when the field is already empty.
    connect(editSend_, &CommandLine::aboutToEnter, this, &TFormMain::mirrorSecretEntry);
    connect(editSend_, &CommandLine::commandEntered, this, [this](const QString& text) {
        const std::string bytes = text.toStdString();
        handle([&] { client_->EditSendKeyPress(bytes); });
    });
    connect(button1_, &QPushButton::clicked, this, [this] {
        const std::string text = edit1_->text().toStdString();
        edit1_->clear();
        handle([&] { client_->Button1Click(text); });
    });
    // Each slot keeps its own tab widget pointer, so setupPages() must have filled controls_
    // before this runs.
    for (QTabWidget* control : controls_)
        connect(control, &QTabWidget::currentChanged, this,
                [this, control](int index) { onCurrentChanged(control, index); });
    // This signal covers the whole application, so onFocusChanged() has to sort out other windows
    // itself. The destructor cuts the connection before the child widgets are deleted.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    // A window can be shown more than once, for example after being hidden or minimised. The flag
    // is set before the call is queued, so a second show event that comes before the queued call
    // runs doesn't start the sequence twice.
    shownOnce_ = true;
    // The start-up sequence runs once the window is on screen, outside the
    // show event.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // startedUp_ and the signal follow only after FormShow() has returned, so whoever
            // waits for startUpFinished() finds the start-up sequence already run.
            handle([this] { client_->FormShow(); });
            startedUp_ = true;
            emit startUpFinished();
        },
        Qt::QueuedConnection);
}

SpotPane* TFormMain::pane(ViewId id)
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

// The way in for events that change the client. Callers pass lambdas that capture locals by
// reference, and onLineDoubleClicked() reads a result right after the call, so the body has to be
// run before this returns; it can't be queued for later.
void TFormMain::handle(const std::function<void()>& body) { client_->enter(body); }

void TFormMain::armCareTimer()
{
    const std::optional<std::int64_t> deadline = client_->nextCareDeadline();
    if (!deadline) {
        careTimer_->stop();
        return;
    }
    // A deadline of 90000 with the clock at 60000 gives a wait of 30000 ms. One already past gives
    // 0, so the timer fires as soon as the event loop gets to it. A wait longer than a day is cut
    // to 86400000 ms, which keeps the cast to int in range. Starting a running timer replaces its
    // earlier wait.
    const std::int64_t wait = std::clamp<std::int64_t>(*deadline - client_->careClock().now(), 0, 24 * 3600 * 1000);
    careTimer_->start(static_cast<int>(wait));
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Nothing of the care happens after this: no reconnect try, no login.
    handle([this] { client_->windowClosing(); });
    // Stopped after windowClosing() and not before, because that call can lead to a mirror
    // request, which arms this timer again.
    careTimer_->stop();
    QMainWindow::closeEvent(event);
}

void TFormMain::scheduleMirror()
{
    // A running timer is left alone: the first request fixes when the mirror runs and later ones
    // join it. Restarting it on each request would let a steady stream of text put the mirror off
    // again and again.
    if (!mirrorTimer_->isActive())
        mirrorTimer_->start();
}

void TFormMain::onCurrentChanged(QTabWidget* control, int index)
{
    // Selections made by mirrorPages() arrive with syncing_ set and come from the model already.
    // An index of -1 means that the tab widget has no current tab.
    if (syncing_ || index < 0)
        return;
    // The widget is traced back to its page by object name. A result of kPageCount or more is no
    // valid page and is dropped.
    const PageIndex p = pageByName(control->widget(index)->objectName().toStdString());
    if (p < kPageCount)
        handle([&] { client_->pageSelected(p); });
}

void TFormMain::onFocusChanged(QWidget* now)
{
    // Focus that leaves the application (now is null) or goes to another window returns before
    // lastFocus_ is touched, so lastFocus_ still holds the last widget focused in this window.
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
    // Climbs from the newly focused widget towards the window and stops at the first one that is,
    // or contains, the old focus: from there outwards nothing has been newly entered. Moving
    // between two pages of one nested tab widget can therefore report the new page, but not the
    // tab widget, which held the focus before as well.
    for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
        if (old && (w == old || w->isAncestorOf(old)))
            break;
        if (w == panes_[static_cast<std::size_t>(ViewId::MemoProto)])
            entered.push_back(ViewModel::EnterTarget::MemoProto);
        else if (w == page(pageOf(ViewId::Memo15m)))
            entered.push_back(ViewModel::EnterTarget::TabSheet28);
        else if (w == page(pageOf(ViewId::Memo10m)))
            entered.push_back(ViewModel::EnterTarget::TabSheet30);
        for (std::size_t c = 0; c < kPageControlCount; ++c)
            if (w == controls_[c])
                if (auto t = enterTargetOf(static_cast<PageControl>(c)))
                    entered.push_back(*t);
    }
    if (entered.empty())
        return;
    handle([&] {
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            client_->entered(*it);
    });
}

// Runs in each mirror pass and also right before a line is entered. The second call matters when
// the server has changed its echo, or the target has changed, since the last pass: the line is
// then treated by the state at the moment of Enter.
void TFormMain::mirrorSecretEntry()
{
    // A server that takes over the echo is asking for a password: what the
    // user types then is neither shown nor kept for recall.
    const bool toCluster = client_->views().commandToCluster();
    const TelnetConnection& target = toCluster ? *cluster_ : *rbn_;
    editSend_->setSecret(target.serverEchoes());
    const QString placeholder = toCluster ? QStringLiteral("cluster command — Enter sends, ↑/↓ recall")
                                          : QStringLiteral("RBN command — Enter sends, ↑/↓ recall");
    // Compared first because this runs in every pass, while the target changes only now and then.
    if (editSend_->placeholderText() != placeholder)
        editSend_->setPlaceholderText(placeholder);
}

void TFormMain::mirror()
{
    // pane() can call this while the timer is still pending; stopping it saves a second pass for
    // the same changes. It is stopped at the start, so that a request made later can start it
    // again.
    mirrorTimer_->stop();
    QElapsedTimer took;
    took.start();
    ViewModel::Changes changes = client_->views().takeChanges();
    // From here until the flag is cleared, tab and host list signals are the result of the copying
    // below, and their slots ignore them.
    syncing_ = true;
    for (ViewId id : changes.views)
        panes_[static_cast<std::size_t>(id)]->viewChanged();
    // Until a first pass has set pagesShown_, the pages are copied even if the model reports no
    // change to them, so the tabs start out in the model's state.
    if (changes.pages || !pagesShown_)
        mirrorPages();
    pagesShown_ = true;
    mirrorWindow();
    mirrorSecretEntry();
    syncing_ = false;
    // Sets the delay before the next pass from the time this one took: 4 ms gives 8, raised to 10;
    // 30 ms gives 60; 80 ms gives 160, cut to 100.
    mirrorTimer_->setInterval(std::clamp(static_cast<int>(2 * took.elapsed()), kMirrorDelayMs, kMirrorDelayMaxMs));
    if (!forcedSelections_.empty()) {
        // The list is moved out and emptied before the client is entered, so a later pass can't
        // send the same pages again. It is handled after syncing_ is cleared, as these selections
        // are meant to reach the model.
        const auto forced = std::move(forcedSelections_);
        forcedSelections_.clear();
        handle([&] {
            for (PageIndex p : forced)
                client_->pageSelected(p);
        });
    }
}

void TFormMain::mirrorPages()
{
    const ViewModel& views = client_->views();
    for (PageIndex p = 0; p < kPageCount; ++p) {
        // A view page sits in the control parentControl() names for it; group pages and the test
        // page sit directly in PageControl2.
        QTabWidget* control = pageControl(p < kViewCount ? parentControl(p) : PageControl::PageControl2);
        const int index = control->indexOf(pages_[p]);
        const QString caption = qs(views.caption(p));
        // The setters are called only on a difference, since setting a tab's text makes the tab
        // bar lay itself out again even if the text is the same.
        if (control->tabText(index) != caption)
            control->setTabText(index, caption);
        if (control->isTabVisible(index) != views.pageVisible(p))
            control->setTabVisible(index, views.pageVisible(p));
        const QString tip = qs(views.toolTip(p));
        if (control->tabToolTip(index) != tip)
            control->setTabToolTip(index, tip);
    }
    // Runs after the loop above has set every tab's visibility, so the isTabVisible() check here
    // goes by the model's present state.
    for (std::size_t c = 0; c < kPageControlCount; ++c) {
        QWidget* selected = pages_[views.selectedPage(static_cast<PageControl>(c))];
        const int index = controls_[c]->indexOf(selected);
        if (controls_[c]->currentWidget() == selected)
            continue;
        if (controls_[c]->isTabVisible(index))
            controls_[c]->setCurrentIndex(index);
        else if (controls_[c]->currentWidget())
            // Hiding the selected tab made the toolkit select another one:
            // that page is selected in the model as well, after the mirror.
            forcedSelections_.push_back(pageByName(controls_[c]->currentWidget()->objectName().toStdString()));
    }
    editSend_->setEnabled(views.commandLineEnabled());
    editSend_->setVisible(views.commandLineVisible());
}

void TFormMain::setPicture(QPushButton* button, const std::string& picture, std::string& shown)
{
    // The caller's string remembers which picture the button has, so the file is read and masked
    // again only when the name changes, not in each pass.
    if (picture == shown)
        return;
    shown = picture;
    // A relative name is looked up in workDir_, or in the process's current directory if workDir_
    // is empty.
    const QString path = workDir_.isEmpty() ? qs(picture) : workDir_ + QLatin1Char('/') + qs(picture);
    button->setIcon(picture.empty() ? QIcon() : QIcon(buttonPicture(path)));
}

void TFormMain::mirrorWindow()
{
    const ServerBar& ctx = client_->serverBar();
    // With no change reported, the widgets are left alone. The answer is not used to tell which
    // part changed, so the code below goes through the whole bar and compares texts, pictures and
    // hosts one by one.
    if (!client_->serverBar().takeChanges().any())
        return;
    const QString caption = qs(ctx.windowCaption);
    if (windowTitle() != caption)
        setWindowTitle(caption);

    menuItem6_->setEnabled(ctx.dxc.connectEnabled);
    menuItem7_->setEnabled(ctx.dxc.disconnectEnabled);
    menuItem4_->setEnabled(ctx.rbn.connectEnabled);
    menuItem5_->setEnabled(ctx.rbn.disconnectEnabled);
    setPicture(bitBtn1_, ctx.dxc.picture, shownPicture1_);
    setPicture(bitBtn2_, ctx.rbn.picture, shownPicture2_);

    const QString l1 = qs(ctx.label1);
    const QString l2 = qs(ctx.label2);
    if (label1_->text() != l1)
        label1_->setText(l1);
    if (label2_->text() != l2)
        label2_->setText(l2);
    panel1_->setVisible(ctx.panel1Visible);

    if (shownHosts_ != ctx.hosts) {
        shownHosts_ = ctx.hosts;
        // Refilling disturbs the selection: clear() sets the index to -1 and the first item added
        // makes it 0. The model's index is therefore applied after the list is complete.
        hosts_->clear();
        for (const auto& h : ctx.hosts)
            hosts_->addItem(qs(h));
    }
    if (hosts_->currentIndex() != ctx.hostIndex)
        hosts_->setCurrentIndex(ctx.hostIndex);
    // The request for focus is met once in the window's life. If it were met in each pass, the
    // host list would pull the focus away while the user types elsewhere.
    if (ctx.hostsFocused && !hostsFocusDone_) {
        hostsFocusDone_ = true;
        hosts_->setFocus();
    }
}

void TFormMain::wireLookups()
{
    // Needs the panes made by setupPages(). Each slot copies the view's id, so a double click is
    // reported together with the view it happened in.
    for (const ViewSpec& spec : viewCatalogue())
        if (spec.doubleClick)
            connect(panes_[static_cast<std::size_t>(spec.id)], &SpotPane::lineDoubleClicked, this,
                    [this, id = spec.id](int line, int column, const QString& text) {
                        onLineDoubleClicked(id, line, column, text);
                    });
}

void TFormMain::onLineDoubleClicked(ViewId id, int line, int column, const QString& text)
{
    // The pane counts lines from 0 and columns in UTF-16 units; the lookups
    // count both from 1, columns in characters.
    const std::string bytes = text.toStdString();
    // Filled inside handle() and read straight after it. It stays empty when the client has
    // nothing to mark, and the pane's selection is then left as it is.
    std::optional<lookups::Selection> shown;
    handle([&] { shown = client_->MemoDblClick(id, bytes, line + 1, lookups::columnAt(bytes, column)); });
    if (!shown)
        return;
    // Both ends are converted and then subtracted, because the length in characters can differ
    // from that in UTF-16 units: a range of two characters, one of them an emoji outside the basic
    // plane, covers three units.
    const int from = lookups::utf16Index(bytes, shown->start);
    const int to = lookups::utf16Index(bytes, shown->start + shown->length);
    panes_[static_cast<std::size_t>(id)]->selectRange(shown->line - 1, from, to - from);
}

}  // namespace korvane
