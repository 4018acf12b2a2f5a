#include "gui/errorreport.h"

#include <QMessageBox>
#include <QWidget>

#include "base/text.h"

namespace korvane {

QtErrorReport::QtErrorReport(QObject* parent) : QObject(parent) {}

void QtErrorReport::setWindow(QWidget* window) { window_ = window; }

QString QtErrorReport::boxText(const QString& message, int count)
{
    if (count <= 1)
        return message;
    return QStringLiteral("%1 (%2 times)").arg(message).arg(count);
}

void QtErrorReport::report(const std::string& message)
{
    // A message may quote a line of a file in the Windows code page.
    const QString text = QString::fromStdString(wireToUtf8(message));
    Entry& e = open_[text];
    ++e.count;
    if (e.box) {
        e.box->setText(boxText(text, e.count));
        return;
    }
    if (!showQueued_) {
        showQueued_ = true;
        QMetaObject::invokeMethod(this, &QtErrorReport::showPending, Qt::QueuedConnection);
    }
}

void QtErrorReport::showPending()
{
    showQueued_ = false;
    for (auto& [text, e] : open_) {
        if (e.box)
            continue;
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Korvane"), boxText(text, e.count),
                                    QMessageBox::Ok, window_);
        // Messages may quote file or server text: never read it as markup.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        const QString key = text;
        // A closed box starts a new count for its message.
        connect(box, &QDialog::finished, this, [this, key] { open_.erase(key); });
        e.box = box;
        box->show();
    }
}

}  // namespace korvane
