#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QDBusConnection>

#include "notify/alertnotifier.h"

namespace korvane {

// Desktop notifications through the standard D-Bus service of the session
// (org.freedesktop.Notifications, its Notify method). Every call is
// asynchronous, so the window never waits for the desktop; the session bus
// is first connected when the first notification is shown. Where there is no
// bus or no such service, nothing is shown: the first failure is handed to
// the failure callback, later ones to no one.
//
// The body is spot text from the network. A service that reads markup in
// bodies (it says so among its capabilities) gets it with & < > escaped, so
// that no line can bring links or pictures onto the desktop; one that does
// not gets it as it is. The capabilities are asked for once, before the
// first notification.
class DBusNotifications : public QObject, public DesktopNotifications {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";
    // Notifications whose answer (or the capabilities) is awaited; more are
    // dropped.
    static constexpr int kMaxPending = 16;

    // bus: the connection to use; none: the session bus.
    explicit DBusNotifications(QObject* parent = nullptr, std::optional<QDBusConnection> bus = std::nullopt);

    void notify(const std::string& summary, const std::string& body) override;

    using Failed = std::function<void(const std::string& reason)>;
    void setOnFailure(Failed failed) { failed_ = std::move(failed); }

    // & < > as markup writes them.
    static QString escapedMarkup(const QString& text);

private:
    enum class Markup { Unknown, Asking, Read, Plain };
    void askCapabilities();
    void send(const QString& summary, const QString& body);
    void fail(const QString& reason);

    std::optional<QDBusConnection> bus_;
    Failed failed_;
    bool failureTold_ = false;
    int pending_ = 0;
    Markup markup_ = Markup::Unknown;
    std::deque<std::pair<QString, QString>> waiting_;  // until the capabilities are known
};

}  // namespace korvane
