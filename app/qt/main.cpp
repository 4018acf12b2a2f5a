#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "app/qt/formmain.h"

// Options: --dir DIR runs in DIR (settings, data files, sounds, pictures).
// With KORVANE_SCREENSHOT=FILE in the environment the program saves a picture
// of its window as FILE once the start-up has run, and ends.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationVersion(QStringLiteral(KORVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("DX cluster, RBN and web spot client"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dirOption(QStringLiteral("dir"),
                                       QStringLiteral("Working directory with korvane.cfg and the data files."),
                                       QStringLiteral("DIR"));
    parser.addOption(dirOption);
    parser.process(app);
    if (parser.isSet(dirOption) && !QDir::setCurrent(parser.value(dirOption))) {
        std::fprintf(stderr, "korvane: cannot change to directory %s\n", qPrintable(parser.value(dirOption)));
        return 2;
    }

    korvane::TFormMain window;
    window.show();

    const QString screenshot = qEnvironmentVariable("KORVANE_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QObject::connect(&window, &korvane::TFormMain::startUpFinished, &window, [&window, screenshot] {
            // Give the mirror and the first paint a moment.
            QTimer::singleShot(500, &window, [&window, screenshot] {
                window.mirror();
                if (!window.grab().save(screenshot))
                    std::fprintf(stderr, "korvane: cannot save %s\n", qPrintable(screenshot));
                QApplication::quit();
            });
        });
    }
    return app.exec();
}
