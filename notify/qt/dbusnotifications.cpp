/*
 * Hands each notification to the session's notification service without waiting for an answer.
 * notify connects the bus on first use and, until the service's capabilities are known, parks the
 * text in waiting_ while askCapabilities asks. The reply settles markup_ and empties the queue
 * through send, which later notifications reach directly. Errors along the way go to fail, which
 * passes on only the first.
 */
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

QString DBusNotifications::escapedMarkup(const QString& text)
{
    // One pass over the input, so the & of an inserted entity is not escaped again: "a<b" becomes
    // "a&lt;b".
    QString e;
    e.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            e += QStringLiteral("&amp;");
        else if (c == u'<')
            e += QStringLiteral("&lt;");
        else if (c == u'>')
            e += QStringLiteral("&gt;");
        else
            e += c;
    }
    return e;
}

void DBusNotifications::fail(const QString& reason)
{
    if (failureTold_)
        return;
    // Set even with no callback installed: a callback set after the first failure hears nothing.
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
    // Sent calls without an answer and queued texts share the one limit. With 16 outstanding the
    // next is dropped without a call to fail.
    if (pending_ + static_cast<int>(waiting_.size()) >= kMaxPending)
        return;
    const QString s = QString::fromStdString(summary);
    const QString b = QString::fromStdString(body);
    if (markup_ == Markup::Read || markup_ == Markup::Plain) {
        send(s, b);
        return;
    }
    waiting_.emplace_back(s, b);
    // Only the first text asks. While the state is Asking, others just join the queue and share
    // the fate of that reply.
    if (markup_ == Markup::Unknown)
        askCapabilities();
}

void DBusNotifications::askCapabilities()
{
    markup_ = Markup::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            // No service: nothing is shown, and the capabilities are asked
            // for again with the next notification.
            markup_ = Markup::Unknown;
            waiting_.clear();
            fail(reply.error().message());
            return;
        }
        // Must be settled before the queue is emptied, since send reads markup_ to decide on
        // escaping.
        markup_ = reply.value().contains(QStringLiteral("body-markup")) ? Markup::Read : Markup::Plain;
        while (!waiting_.empty()) {
            const auto [summary, body] = std::move(waiting_.front());
            waiting_.pop_front();
            send(summary, body);
        }
    });
}

void DBusNotifications::send(const QString& summary, const QString& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.korvane.Korvane"));
    // The argument types form the D-Bus signature, so the 0 must stay unsigned. 0 replaces no
    // earlier notification, and -1 leaves the display time to the service. Only the body is
    // escaped.
    call << QStringLiteral("Korvane") << 0u << QStringLiteral("korvane") << summary
         << (markup_ == Markup::Read ? escapedMarkup(body) : body) << QStringList() << hints << -1;
    ++pending_;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // Counted down before the error check, so a failed call frees its place too.
        --pending_;
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            fail(reply.error().message());
        w->deleteLater();
    });
}

}  // namespace korvane
