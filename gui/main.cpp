#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "gui/application.h"
#include "gui/demologin.h"
#include "gui/mainwindow.h"

// These come from the build: the project's version, the configured place of
// the example working directory and the same place seen from the folder the
// program is installed in.
#ifndef KORVANE_VERSION
#error "KORVANE_VERSION must be defined by the build"
#endif
#ifndef KORVANE_TEMPLATE_DIR
#error "KORVANE_TEMPLATE_DIR must be defined by the build"
#endif
#ifndef KORVANE_TEMPLATE_FROM_BINDIR
#error "KORVANE_TEMPLATE_FROM_BINDIR must be defined by the build"
#endif

namespace {

struct Options {
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption dir;
};

Options describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Korvane: a client for DX cluster, RBN and web spots."));
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption dir(QStringLiteral("dir"),
                           QStringLiteral("Working directory with korvane.cfg and the data files."),
                           QStringLiteral("DIR"));
    parser.addOption(dir);
    return {help, version, dir};
}

// What follows the options in --help.
const char* const kHelpNotes = R"(
Korvane runs in its working directory: the current directory, or DIR given
with --dir. It reads there, and writes no files:
  korvane.cfg    main settings: pages, station data, cluster servers
  krpattern.cfg  pattern rules that sort spots into views
  kralert.cfg    alert switches and watched calls
  files/         reference data (IOTA file, wff.csv, rda_eng.txt)
  sound/         WAV files (letters and digits, alert and connection sounds)
  images/        green.bmp and red.bmp

korvane-launch, installed beside korvane and used by the desktop entry, starts
Korvane in $XDG_CONFIG_HOME/korvane (usually ~/.config/korvane). When that
folder does not exist yet it is first filled with a copy of the example
working directory:
  )";

// The template of the install this program belongs to, found from where the
// program is, so that an install under another prefix names its own; the
// configured place when there is none there (a program run from the build).
QString templateDir()
{
    const QString beside =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" KORVANE_TEMPLATE_FROM_BINDIR));
    return QDir(beside).exists() ? beside : QStringLiteral(KORVANE_TEMPLATE_DIR);
}

QStringList arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

}  // namespace

// Options: --dir DIR runs in DIR (settings, data files, sounds, pictures);
// --help and --version print and end before the window system is touched, so
// they work without a display.
// With KORVANE_SCREENSHOT=FILE in the environment the program saves a picture
// of its window as FILE once the start-up has run (and
// KORVANE_SCREENSHOT_DELAY seconds more, 0.5 when not set), and ends; with
// KORVANE_SCREENSHOT_PAGE=NAME that page is put on screen first, with
// KORVANE_SCREENSHOT_SIZE=WxH the window has that size.
// With KORVANE_DEMO_LOGIN=CALL it connects DXC and RBN by itself and logs in
// as CALL (see gui/demologin.h; for the demo feed and the screenshot script).
int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));

    {
        // Qt's own options (-platform, -style, -reverse, ...) are unknown to
        // this first look; single-dash words are read as long options so
        // that none of them passes for -h or -v. They are checked for real
        // once the application exists.
        QCommandLineParser early;
        early.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        const Options options = describe(early);
        early.parse(arguments(argc, argv));
        if (early.isSet(options.version)) {
            std::printf("Korvane %s\n", KORVANE_VERSION);
            return 0;
        }
        if (early.isSet(options.help)) {
            // The help text names the program as it was called.
            const QCoreApplication app(argc, argv);
            std::fputs(qPrintable(early.helpText()), stdout);
            std::fputs(kHelpNotes, stdout);
            std::printf("%s\n", qPrintable(templateDir()));
            return 0;
        }
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.korvane.Korvane"));

    QCommandLineParser parser;
    const Options options = describe(parser);
    parser.process(app);
    if (parser.isSet(options.dir) && !QDir::setCurrent(parser.value(options.dir))) {
        std::fprintf(stderr, "korvane: cannot change to directory %s\n", qPrintable(parser.value(options.dir)));
        return 2;
    }

    korvane::Application services;
    korvane::MainWindow window(services);
    window.show();

    const QString demoCall = qEnvironmentVariable("KORVANE_DEMO_LOGIN").trimmed();
    if (!demoCall.isEmpty()) {
        auto* login = new korvane::DemoLogin(window, demoCall);
        QObject::connect(&window, &korvane::MainWindow::startUpFinished, login, &korvane::DemoLogin::start);
    }

    const QString screenshot = qEnvironmentVariable("KORVANE_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        bool delayOk = false;
        const double delay = qEnvironmentVariable("KORVANE_SCREENSHOT_DELAY").toDouble(&delayOk);
        // At least half a second: the mirror and the first paint need a moment.
        const int delayMs = delayOk && delay > 0.5 ? static_cast<int>(std::min(delay, 600.0) * 1000) : 500;
        // KORVANE_SCREENSHOT_PAGE names the page on screen in the picture,
        // KORVANE_SCREENSHOT_SIZE=WxH the window's size in it.
        const QStringList size = qEnvironmentVariable("KORVANE_SCREENSHOT_SIZE").split(QLatin1Char('x'));
        if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
            window.resize(std::min(size[0].toInt(), 4000), std::min(size[1].toInt(), 4000));
        const korvane::PageIndex page =
            korvane::pageByName(qEnvironmentVariable("KORVANE_SCREENSHOT_PAGE").toStdString());
        QObject::connect(&window, &korvane::MainWindow::startUpFinished, &window, [&window, screenshot, delayMs, page] {
            QTimer::singleShot(delayMs, &window, [&window, screenshot, page] {
                if (page < korvane::kPageCount) {
                    if (page < korvane::kViewCount &&
                        korvane::viewSpec(static_cast<korvane::ViewId>(page)).group != korvane::Group::None) {
                        const auto group = korvane::pageOf(korvane::viewSpec(static_cast<korvane::ViewId>(page)).group);
                        window.pageControl(korvane::PageControl::Main)->setCurrentWidget(window.page(group));
                    }
                    window.pageControl(korvane::parentControl(page))->setCurrentWidget(window.page(page));
                }
                // A moment for the page to be laid out and drawn.
                QTimer::singleShot(page < korvane::kPageCount ? 300 : 0, &window, [&window, screenshot] {
                    window.mirror();
                    if (!window.grab().save(screenshot))
                        std::fprintf(stderr, "korvane: cannot save %s\n", qPrintable(screenshot));
                    QApplication::quit();
                });
            });
        });
    }
    return app.exec();
}
