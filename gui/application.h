#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace korvane {

class Client;
class DBusNotifications;
class DiskFiles;
class QtAddressOpener;
class QtErrorReport;
class QtHttpClient;
class QtSoundPlayer;
class RigDaemon;
class RigSocket;
class TelnetConnection;
class ThreadBackground;

// The program's services: the ports through which the core reaches the
// world, built on Qt and libtelnet (the two telnet connections, sound, HTTP,
// the web browser, the error report, the files of the working directory), and
// the core itself, the Client. The main window is built on it and only
// composes widgets; everything here outlives the window.
class Application {
public:
    // workDir holds the configuration, data files, sounds and pictures; empty
    // means the current directory.
    explicit Application(const QString& workDir = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    const QString& workDir() const { return workDir_; }
    Client& client() { return *client_; }
    TelnetConnection& cluster() { return *cluster_; }
    TelnetConnection& rbn() { return *rbn_; }
    RigSocket& rig() { return *rig_; }
    RigDaemon& rigDaemon() { return *rigDaemon_; }
    QtSoundPlayer& sound() { return *sound_; }
    QtHttpClient& http() { return *http_; }
    QtErrorReport& errors() { return *errors_; }

private:
    QString workDir_;
    QObject owner_;  // parent of the ports that are QObjects
    std::unique_ptr<DiskFiles> files_;
    std::unique_ptr<TelnetConnection> cluster_;
    std::unique_ptr<TelnetConnection> rbn_;
    std::unique_ptr<QtAddressOpener> opener_;
    // The radio: the daemon's connection and the child of rigstart=.
    std::unique_ptr<RigSocket> rig_;
    std::unique_ptr<RigDaemon> rigDaemon_;
    QtSoundPlayer* sound_ = nullptr;
    QtHttpClient* http_ = nullptr;
    QtErrorReport* errors_ = nullptr;
    DBusNotifications* notifications_ = nullptr;
    std::unique_ptr<Client> client_;
    std::unique_ptr<ThreadBackground> background_;
};

}  // namespace korvane
