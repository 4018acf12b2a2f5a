/*
 * Lists the places where the README may lie and, on request, returns the earliest that exists as a
 * file, so the order decides which wins.
 */
#include "gui/documentation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvane {

QStringList documentationCandidates()
{
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/korvane/README.md")),
            QStringLiteral(KORVANE_DOC_FILE)};
}

QString findDocumentation(const QStringList& candidates)
{
    for (const QString& c : candidates)
        if (QFileInfo(c).isFile())
            return c;
    return {};
}

}  // namespace korvane
