#include "notify/qt/dbusnotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace korvane {

DBusNotifications::DBusNotifications(QObject* parent, std::optional<QDBusConnection> bus)
    : QObject(parent), bus_(std::move(bus))
{
}

void DBusNotifications::fail(const QString& reason)
{
    if (failureTold_)
        return;
    failureTold_ = true;
    if (failed_)
        failed_(reason.toStdString());
}

void DBusNotifications::notify(const std::string& summary, const std::string& body)
{
    if (!bus_)
        bus_ = QDBusConnection::sessionBus();
    if (!bus_->isConnected()) {
        const QString why = bus_->lastError().message();
        fail(why.isEmpty() ? QStringLiteral("no session bus") : why);
        return;
    }
    if (pending_ >= kMaxPending)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.korvane.Korvane"));
    call << QStringLiteral("Korvane") << 0u << QStringLiteral("korvane") << QString::fromStdString(summary)
         << QString::fromStdString(body) << QStringList() << hints << -1;
    ++pending_;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        --pending_;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            fail(reply.error().message());
        w->deleteLater();
    });
}

}  // namespace korvane
