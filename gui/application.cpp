#include "gui/application.h"

#include "alerts/qt/soundplayer.h"
#include "base/textfile.h"
#include "feeds/qt/httpclient.h"
#include "gui/background.h"
#include "gui/errorreport.h"
#include "lookups/qt/addressopener.h"
#include "notify/qt/dbusnotifications.h"
#include "rig/qt/rigdaemon.h"
#include "rig/qt/rigsocket.h"
#include "root/client.h"
#include "telnet/qt/telnetconnection.h"

namespace korvane {

Application::Application(const QString& workDir)
    : workDir_(workDir), files_(std::make_unique<DiskFiles>(workDir.toStdString())),
      cluster_(std::make_unique<TelnetConnection>(true)), rbn_(std::make_unique<TelnetConnection>(false)),
      opener_(std::make_unique<QtAddressOpener>()), rig_(std::make_unique<RigSocket>()),
      rigDaemon_(std::make_unique<RigDaemon>()), sound_(new QtSoundPlayer(&owner_)), http_(new QtHttpClient(&owner_)),
      errors_(new QtErrorReport(&owner_)), notifications_(new DBusNotifications(&owner_))
{
    // Sounds are files of the working directory like everything else.
    sound_->setBaseDirectory(workDir);
    client_ = std::make_unique<Client>(Ports{*cluster_, *rbn_, *sound_, *http_, *opener_, *errors_, *files_});
    // The radio's events enter the core like every other port's.
    client_->setRigPorts(*rig_, rigDaemon_.get());
    Client& c = *client_;
    rig_->setHandlers({
        [&c] { c.enter([&c] { c.onRigConnected(); }); },
        [&c](std::string_view bytes) { c.enter([&] { c.onRigText(bytes); }); },
        [&c](const std::string& reason) { c.enter([&] { c.onRigClosed(reason); }); },
    });
    rigDaemon_->setEndedHandler([&c](const std::string& what) { c.enter([&] { c.onRigDaemonEnded(what); }); });
    // The country file is read off the event loop; its table comes back as
    // an event of the owner's thread.
    background_ = std::make_unique<ThreadBackground>(&owner_);
    client_->setBackground(background_.get());
    // Desktop notifications (notify=on); the session bus is first reached
    // when one is shown.
    client_->setNotifications(notifications_);
    notifications_->setOnFailure([this](const std::string& reason) {
        client_->enter([this, &reason] { client_->notificationsFailed(reason); });
    });
}

// The background work ends first, then the core: nothing of either may
// reach a port that is gone.
Application::~Application()
{
    background_.reset();
    rig_->setHandlers({});
    rigDaemon_->setEndedHandler({});
    client_.reset();
}

}  // namespace korvane
