#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <string>

#include "base/ports.h"

class QMessageBox;
class QWidget;

namespace korvane {

// The application's error report: a message box per distinct message. The box
// is shown after the handler that failed has ended (never from inside it) and
// without a nested event loop; the same message again, while its box is open,
// only counts up in that box ("File not found (3 times)").
class QtErrorReport : public QObject, public ErrorReport {
    Q_OBJECT
public:
    explicit QtErrorReport(QObject* parent = nullptr);

    // The window the boxes belong to (none: boxes of their own).
    void setWindow(QWidget* window);

    void report(const std::string& message) override;

    // The text a box shows for a message reported count times.
    static QString boxText(const QString& message, int count);

private:
    struct Entry {
        QPointer<QMessageBox> box;  // null until shown
        int count = 0;
    };
    void showPending();

    QPointer<QWidget> window_;
    std::map<QString, Entry> open_;
    bool showQueued_ = false;
};

}  // namespace korvane
