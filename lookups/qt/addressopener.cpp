#include "lookups/qt/addressopener.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

namespace korvane {

namespace {

OpenResult failed(const QString& shown, const std::string& reason)
{
    // A clipboard needs the GUI application (not so in a headless tool).
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(shown);
    return {false, reason};
}

}  // namespace

OpenResult openOnDesktop(const QUrl& url, const QString& shown, const std::string& reason)
{
    // Qt says only whether it could hand the address on (it runs xdg-open or
    // asks the desktop portal); why not goes to stderr, which nobody reads.
    if (QDesktopServices::openUrl(url))
        return {};
    return failed(shown, reason);
}

OpenResult QtAddressOpener::open(const std::string& address)
{
    // Addresses are built from settings and spot text: only web pages are
    // opened, never files or other programs' schemes.
    const QString shown = QString::fromStdString(address);
    const QUrl url(shown, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return failed(shown, "not a web address");
    return openOnDesktop(url, shown);
}

}  // namespace korvane
