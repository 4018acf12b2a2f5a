#pragma once

#include <QObject>
#include <QProcess>

#include <functional>
#include <string>
#include <vector>

#include "rig/rigcontrol.h"

namespace korvane {

// The child process of rigstart= on a QProcess: started with its argument
// list (never through a shell), its output read and dropped but for the last
// line (kept to say why it ended), ended when the program ends. The end
// comes later from the event loop, never inside start().
class RigDaemon : public DaemonProcess {
public:
    // At most this much of the child's last line is kept.
    static constexpr std::size_t kMaxLastLine = 200;
    // How long the end of the program waits for the child after asking it
    // to stop, before it is killed.
    static constexpr int kStopWaitMs = 1000;

    RigDaemon();
    ~RigDaemon() override;
    RigDaemon(const RigDaemon&) = delete;
    RigDaemon& operator=(const RigDaemon&) = delete;

    // Called when the child ended or could not be started: what became of it
    // ("rigctld ended with exit code 1: …").
    void setEndedHandler(std::function<void(const std::string& what)> ended) { ended_ = std::move(ended); }

    void start(const std::string& program, const std::vector<std::string>& arguments) override;
    // Asks the child to end (SIGTERM); the end of this object waits for it.
    void stop() override;

    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 processId() const { return process_.processId(); }

private:
    void readOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onError(QProcess::ProcessError error);

    QObject context_;
    QProcess process_;
    std::string program_;
    std::string lastLine_;
    std::string part_;
    bool stopping_ = false;
    std::function<void(const std::string&)> ended_;
};

}  // namespace korvane
