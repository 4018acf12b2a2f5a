// Double clicks in the real window: the pane's click goes through the core's
// lookups to the desktop's browser (caught here), to the cluster connection
// or into the view, and the selection the lookup makes is what the user sees.
#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/mainwindow.h"
#include "gui/spotpane.h"
#include "nobrowser.h"
#include "root/client.h"
#include "telnet/qt/tests/testserver.h"
#include "window/catalogue.h"
#include "window/views.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Takes the desktop's place for web addresses while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        for (const char* s : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(s), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char* s : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(s));
    }

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }

public:
    static constexpr const char* kSchemes[] = {"http", "https", "file", "ftp"};
    std::vector<std::string> opened;
};

// The example working directory, copied; the web feeds point at a closed
// local port so that nothing reaches the network, and with a cluster given
// it is the only server in the list.
class ExampleDir {
public:
    explicit ExampleDir(std::optional<std::string> cluster = std::nullopt)
    {
        const QDir example(QStringLiteral(KORVANE_SOURCE_DIR "/example"));
        QFile in(example.filePath(QStringLiteral("korvane.cfg")));
        in.open(QIODevice::ReadOnly);
        QString settings;
        for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("sotaurl=")) || line.startsWith(QLatin1String("gmaurl=")))
                settings += line.section(QLatin1Char('='), 0, 0) + QLatin1String("=http://127.0.0.1:9\n");
            else if (!(cluster && line.startsWith(QLatin1String("DXC="))))
                settings += line + QLatin1Char('\n');
        }
        if (cluster)
            settings += QLatin1String("DXC=") + qs(*cluster) + QLatin1Char('\n');
        write("korvane.cfg", settings.toUtf8());
        for (const char* name : {"kralert.cfg", "krpattern.cfg"}) {
            QFile f(example.filePath(QLatin1String(name)));
            f.open(QIODevice::ReadOnly);
            write(name, f.readAll());
        }
        QDir(dir_.path()).mkpath(QStringLiteral("images"));
        for (const char* name : {"images/green.bmp", "images/red.bmp"})
            QFile::copy(example.filePath(QLatin1String(name)), dir_.filePath(QLatin1String(name)));
    }
    QString path() const { return dir_.path(); }

private:
    void write(const char* name, const QByteArray& content)
    {
        QFile f(dir_.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QTemporaryDir dir_;
};

// A shown window after its start-up sequence, mirrored.
class Window {
public:
    explicit Window(const ExampleDir& dir) : app(dir.path()), form(app)
    {
        form.show();
        started = QTest::qWaitFor([this] { return form.startedUp(); });
        QTest::qWait(20);
        form.mirror();
    }
    Client& client() { return form.client(); }
    SpotPane* pane(ViewId id) { return form.pane(id); }

    // Brings a view's page (and its group's page) to the front.
    void show(ViewId id)
    {
        const ViewSpec& spec = viewSpec(id);
        if (spec.group != Group::None)
            form.pageControl(PageControl::Main)->setCurrentWidget(form.page(pageOf(spec.group)));
        form.pageControl(parentControl(pageOf(id)))->setCurrentWidget(form.page(pageOf(id)));
        form.mirror();
    }
    // The screen line of a view that holds text, or -1.
    int lineHolding(ViewId id, const QString& text)
    {
        for (int line = 0; line < static_cast<int>(pane(id)->lineCount()); ++line)
            if (pane(id)->lineText(line).contains(text))
                return line;
        return -1;
    }
    // Double-clicks the middle of a character (column from 0) of a screen line.
    void doubleClick(ViewId id, int line, int column)
    {
        SpotPane* p = pane(id);
        const QRect left = p->cursorRect(line, column);
        const QRect right = p->cursorRect(line, column + 1);
        QTest::mouseDClick(p->viewport(), Qt::LeftButton, {},
                           QPoint((left.left() + right.left()) / 2, left.center().y()));
    }
    QString selected(ViewId id) { return pane(id)->selectedText(); }

    Application app;
    MainWindow form;
    bool started = false;
};

// A spot line as the cluster sends it.
const std::string kSpot = "DX de W3LPL:     14037.4  EA8/DL1ABC   up 2                           1832Z";

// A SOTAwatch line as the poller builds it.
const std::string kWatchLine = "12:34  DL2XYZ:      7.032 CW     dl1abc/p     G/LD-001   qrv now";
const QString kNotice = QStringLiteral("*** DXC NOT CONNECTED => sh/dx dl1abc/p");

TEST(LookupsWindow, DoubleClickOnACallInTheDxViewOpensItsInformationPage)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.client().onText(LinkId::Cluster, kSpot + "\r\n");
    w.show(ViewId::MemoDX);
    const int line = w.lineHolding(ViewId::MemoDX, QStringLiteral("EA8/DL1ABC"));
    ASSERT_GE(line, 0);

    w.doubleClick(ViewId::MemoDX, line, 30);  // the "D" of "DL1ABC"

    // The call's "/" travels encoded as a value, ctyinfo and myloc are the
    // example's.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM"});
    EXPECT_EQ(w.selected(ViewId::MemoDX), "EA8/DL1ABC");
}

TEST(LookupsWindow, ViewsWithoutAnActionOpenNothing)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.client().views().append(ViewId::MemoWWV, "WWV de W0MU <18>:   SFI=148, A=5, K=1, No Storms -> No Storms");
    w.show(ViewId::MemoWWV);
    w.doubleClick(ViewId::MemoWWV, 0, 1);
    w.client().views().append(ViewId::MemoRBNAll, kSpot);
    w.show(ViewId::MemoRBNAll);
    w.doubleClick(ViewId::MemoRBNAll, 0, 30);
    EXPECT_TRUE(desktop.opened.empty());
    // The toolkit's own word selection stays.
    EXPECT_EQ(w.selected(ViewId::MemoWWV), "WWV");
}

TEST(LookupsWindow, ReferenceInTheIotaViewShowsItsTwelveCharactersSelected)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    // The reference sits at the pane's right edge: its twelve characters
    // reach past what is shown until the pane scrolls to them.
    SpotPane* pane = w.pane(ViewId::MemoIOTA);
    w.show(ViewId::MemoIOTA);
    const int perLine = pane->viewport()->width() / pane->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int at = perLine - 8;
    ASSERT_GT(at, 10);
    const std::string line = std::string(static_cast<std::size_t>(at), ' ') + "eu-005 Fuerteventura island";
    w.client().views().append(ViewId::MemoIOTA, line);
    w.form.mirror();

    w.doubleClick(ViewId::MemoIOTA, 0, at + 1);

    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://www.iota-world.org/info/search.php?q=EU-005"});
    EXPECT_EQ(w.selected(ViewId::MemoIOTA), "eu-005 Fuert");
    EXPECT_GT(pane->horizontalScrollBar()->value(), 0) << "the pane did not scroll to the selection";
    const SpotPane::Place end = pane->selectionEnd();
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect(end.line, end.column)))
        << "the selection's end is not shown";
    const SpotPane::Place start = pane->selectionStart();
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect(start.line, start.column)))
        << "the selection's start is not shown";
}

TEST(LookupsWindow, CallInTheSotawatchViewWithoutConnectionsWritesTwoNotices)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.client().views().append(ViewId::MemoSOTAwatch, kWatchLine);
    w.show(ViewId::MemoSOTAwatch);
    const int line = w.lineHolding(ViewId::MemoSOTAwatch, qs(kWatchLine));
    ASSERT_GE(line, 0);

    w.doubleClick(ViewId::MemoSOTAwatch, line, 35);  // in "dl1abc/p"
    EXPECT_EQ(w.selected(ViewId::MemoSOTAwatch), "dl1abc/p    ");
    w.form.mirror();

    SpotPane* pane = w.pane(ViewId::MemoSOTAwatch);
    ASSERT_EQ(pane->lineCount(), static_cast<std::size_t>(line) + 3);
    EXPECT_EQ(pane->lineText(line + 1), kNotice);
    EXPECT_EQ(pane->lineText(line + 2), kNotice);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(LookupsWindow, CallInTheSotawatchViewGoesToTheConnectedCluster)
{
    UrlCatcher desktop;
    test::TestServer server;
    ExampleDir dir("127.0.0.1:" + std::to_string(server.port()));
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.form.findChild<QAction*>(QStringLiteral("MenuItem6"))->trigger();
    ASSERT_TRUE(server.waitForPeer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pane(ViewId::MemoDX)->toPlainText().endsWith("Connected!"); }));

    w.client().views().append(ViewId::MemoSOTAwatch, kWatchLine);
    w.show(ViewId::MemoSOTAwatch);
    const int line = w.lineHolding(ViewId::MemoSOTAwatch, qs(kWatchLine));
    ASSERT_GE(line, 0);
    w.doubleClick(ViewId::MemoSOTAwatch, line, 35);

    // The call goes out as shown, once; the RBN is down and gets the notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received == "sh/dx dl1abc/p\r\n"; })) << server.received;
    w.form.mirror();
    SpotPane* pane = w.pane(ViewId::MemoSOTAwatch);
    ASSERT_EQ(pane->lineCount(), static_cast<std::size_t>(line) + 2);
    EXPECT_EQ(pane->lineText(line + 1), kNotice);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST(LookupsWindow, ReferenceInTheSotawatchViewOpensItsSotaPage)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.client().views().append(ViewId::MemoSOTAwatch, kWatchLine);
    w.show(ViewId::MemoSOTAwatch);
    const int line = w.lineHolding(ViewId::MemoSOTAwatch, qs(kWatchLine));
    ASSERT_GE(line, 0);

    w.doubleClick(ViewId::MemoSOTAwatch, line, 48);  // in "G/LD-001"

    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://www.sotadata.org.uk/data/sotainfo.php?id=G%2FLD-001"});
    EXPECT_EQ(w.selected(ViewId::MemoSOTAwatch), "G/LD-001   q");
}

TEST(LookupsWindow, WebSotamapOpensTheMapAroundTheOwnLocation)
{
    UrlCatcher desktop;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.form.findChild<QAction*>(QStringLiteral("MenuItem9"))->trigger();
    EXPECT_EQ(desktop.opened,
              std::vector<std::string>{
                  "https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62QM&k=3&miles=0&refresh=60"});
}

// Without a browser on the desktop a double click on a call and Web >
// SOTAmap each name their page in the DX view and leave it on the clipboard,
// to be pasted into a browser by hand.
TEST(LookupsWindow, WithoutABrowserThePageIsNamedInTheDxViewAndOnTheClipboard)
{
    test::NoBrowser none;
    ExampleDir dir;
    Window w(dir);
    ASSERT_TRUE(w.started);
    w.client().onText(LinkId::Cluster, kSpot + "\r\n");
    w.show(ViewId::MemoDX);
    const int line = w.lineHolding(ViewId::MemoDX, QStringLiteral("EA8/DL1ABC"));
    ASSERT_GE(line, 0);
    QGuiApplication::clipboard()->clear();

    w.doubleClick(ViewId::MemoDX, line, 30);

    const QString call = QStringLiteral("http://www.hamqth.com/dxcc.php?call=EA8%2FDL1ABC&loc=JO62QM");
    EXPECT_TRUE(
        w.pane(ViewId::MemoDX)->toPlainText().endsWith("\n*** could not open " + call + ": no web browser found"))
        << w.pane(ViewId::MemoDX)->toPlainText().toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), call);
    EXPECT_EQ(w.selected(ViewId::MemoDX), "EA8/DL1ABC");

    w.form.findChild<QAction*>(QStringLiteral("MenuItem9"))->trigger();
    const QString map =
        QStringLiteral("https://www.sotadata.org.uk/sotakr/index.php?myloc=JO62QM&l=JO62QM&k=3&miles=0&refresh=60");
    EXPECT_TRUE(
        w.pane(ViewId::MemoDX)->toPlainText().endsWith("\n*** could not open " + map + ": no web browser found"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), map);
}

}  // namespace
}  // namespace korvane

#include "doubleclick_test.moc"
