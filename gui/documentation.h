#pragma once

#include <QString>
#include <QStringList>

namespace korvane {

// Where the installed README may be: next to the running program
// (bin/../share/doc/korvane/README.md, so that a moved installation finds its
// own), then under the prefix the program was built for.
QStringList documentationCandidates();

// The first candidate that is a file; empty when none is.
QString findDocumentation(const QStringList& candidates);

}  // namespace korvane
