#include "lookups/qt/addressopener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace korvane {

void QtAddressOpener::open(const std::string& address)
{
    // Addresses are built from settings and spot text: only web pages are
    // opened, never files or other programs' schemes.
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QDesktopServices::openUrl(url);
}

}  // namespace korvane
