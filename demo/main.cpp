// korvane-demofeed: an offline DX cluster node, RBN node and SOTA/GMA web spot
// server on 127.0.0.1, so the client can be tried without a network and the
// receive path can be measured against a local firehose.
#include <QCoreApplication>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

#include "demo/feedserver.h"

using korvane::demo::FeedServer;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains("--help") || args.contains("-h")) {
        std::fputs(korvane::demo::feedUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QString error;
    const auto options = korvane::demo::parseFeedOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "korvane-demofeed: %s\n%s", qPrintable(error),
                     korvane::demo::feedUsage().toLocal8Bit().constData());
        return 2;
    }

    FeedServer feed(*options);
    if (!feed.listen(error)) {
        std::fprintf(stderr, "korvane-demofeed: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray ports = feed.portsJson() + "\n";
    if (!options->portFile.isEmpty()) {
        // Written whole and renamed into place: a script that waits for the
        // file never reads half a line.
        QSaveFile file(options->portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(ports) != ports.size() || !file.commit()) {
            std::fprintf(stderr, "korvane-demofeed: cannot write %s: %s\n", qPrintable(options->portFile),
                         qPrintable(file.errorString()));
            return 1;
        }
    }
    std::fwrite(ports.constData(), 1, static_cast<std::size_t>(ports.size()), stdout);
    std::fflush(stdout);

    if (options->duration > 0)
        QTimer::singleShot(static_cast<int>(std::min(options->duration * 1000.0, 2147483000.0)), &app,
                           &QCoreApplication::quit);
    if (options->stopOnStdinEof) {
        auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
            char buf[4096];
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) {
                notifier->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }
    const int rc = app.exec();
    feed.close();
    return rc;
}
