/*
 * Runs one child process at a time and turns its unasked end into one line of text for the ended
 * handler. The signals are queued to context_, so output, end and errors are handled from the
 * event loop. Output gathers in part_, each finished line replaces lastLine_, and onFinished()
 * adds that line to its report. start() clears this state for the next child, while stop() sets
 * stopping_, which keeps the end silent.
 */
#include "rig/qt/rigdaemon.h"

#include <QStringList>

#include <sys/prctl.h>

#include <csignal>

namespace korvane {

RigDaemon::RigDaemon()
{
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Queued: a child that cannot be started says so inside start().
    const auto queued = Qt::QueuedConnection;
    QObject::connect(
        &process_, &QProcess::readyRead, &context_, [this] { readOutput(); }, queued);
    QObject::connect(
        &process_, &QProcess::finished, &context_,
        [this](int code, QProcess::ExitStatus status) { onFinished(code, status); }, queued);
    QObject::connect(
        &process_, &QProcess::errorOccurred, &context_, [this](QProcess::ProcessError e) { onError(e); }, queued);
}

RigDaemon::~RigDaemon()
{
    // The waits below can make the process emit finished; with the connections cut first, that
    // queues no call into an object being destroyed.
    QObject::disconnect(&process_, nullptr, &context_, nullptr);
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // Both waits together can hold the destructor for about 2 s.
    if (!process_.waitForFinished(kStopWaitMs)) {
        process_.kill();
        process_.waitForFinished(kStopWaitMs);
    }
}

void RigDaemon::start(const std::string& program, const std::vector<std::string>& arguments)
{
    if (process_.state() != QProcess::NotRunning)
        return;
    program_ = program;
    lastLine_.clear();
    part_.clear();
    stopping_ = false;
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    process_.setProgram(QString::fromStdString(program));
    process_.setArguments(args);
    process_.setStandardInputFile(QProcess::nullDevice());
    // Should this program die without its destructor (killed, crashed), the
    // child goes too, and with it its hold on the radio's serial port.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(QIODevice::ReadOnly);
}

void RigDaemon::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    stopping_ = true;
    process_.terminate();
}

void RigDaemon::readOutput()
{
    const QByteArray bytes = process_.readAll();
    for (char c : bytes) {
        // "\r\n" ends a line twice; the second time part_ is empty, so the stored line is kept.
        if (c == '\n' || c == '\r') {
            if (!part_.empty())
                lastLine_ = std::move(part_);
            part_.clear();
        } else if (part_.size() < kMaxLastLine && static_cast<unsigned char>(c) >= 32) {
            // A longer line keeps its first kMaxLastLine bytes. Without the unsigned cast, UTF-8
            // bytes from 128 up would be negative where char is signed, and would be dropped.
            part_ += c;
        }
    }
}

void RigDaemon::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Output may still be unread when the child ends, and its last line may lack a line end, so
    // both are collected before the report is built.
    readOutput();
    if (!part_.empty())
        lastLine_ = std::move(part_);
    part_.clear();
    if (stopping_ || !ended_)
        return;
    std::string what = program_ + (status == QProcess::CrashExit ? " ended by a signal"
                                                                 : " ended with exit code " + std::to_string(exitCode));
    if (!lastLine_.empty())
        what += ": " + lastLine_;
    ended_(what);
}

void RigDaemon::onError(QProcess::ProcessError error)
{
    // The other errors are left out here: a crash, for one, also emits finished and would be told
    // twice. A failed start has no finished signal.
    if (error != QProcess::FailedToStart || !ended_)
        return;
    ended_(program_ + " could not be started: " + process_.errorString().toStdString());
}

}  // namespace korvane
