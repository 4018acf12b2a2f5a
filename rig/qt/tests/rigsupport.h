#pragma once

// What the radio's socket tests share: a free port on 127.0.0.1, a real
// rigctld (Debian's libhamlib-utils) started and stopped by the test with a
// connection of the test's own to ask it, and a client whose radio talks
// through the real socket adapter.
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "rig/qt/rigsocket.h"
#include "rig/tests/fakedaemon.h"
#include "root/client.h"
#include "support.h"

namespace korvane::test {

// A port nothing listens on now.
inline int freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The path of rigctld, empty when it is not installed.
inline QString rigctldPath() { return QStandardPaths::findExecutable(QStringLiteral("rigctld")); }

// A connection of the test's own to a daemon, made as soon as the daemon
// listens and kept: rigctld 4.5 now and then drops a fresh connection that
// follows the close of another one, so a test opens each of its
// connections once and closes none before the end.
class DaemonChecker {
public:
    // Connects, trying again while nothing listens yet.
    bool connect(int port, int withinMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < withinMs) {
            socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            if (socket_.waitForConnected(200))
                return true;
            socket_.abort();
            QTest::qWait(50);
        }
        return false;
    }
    // One command and its answer up to the RPRT line, blocking: for checking
    // what the radio holds.
    std::string ask(const std::string& command)
    {
        socket_.write((command + "\n").c_str());
        std::string answer;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000 && answer.find("RPRT") == std::string::npos)
            if (socket_.waitForReadyRead(200))
                answer += socket_.readAll().toStdString();
        return answer;
    }

private:
    QTcpSocket socket_;
};

// rigctld with its dummy radio (-m 1) on a free loopback port, with the
// extra arguments given (-o: a VFO with every command); ended with the test.
class Rigctld {
public:
    explicit Rigctld(const QStringList& extra = {})
    {
        port = freeLoopbackPort();
        process.setProgram(rigctldPath());
        process.setArguments(QStringList{QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                                         QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)} +
                             extra);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        up = process.waitForStarted(5000) && checker.connect(port);
    }
    ~Rigctld()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
    int port = 0;
    bool up = false;
    DaemonChecker checker;
};

// The fake daemon on a free loopback port: every line a client sends gets
// the daemon's answer; a raw script may write anything instead, or close.
class FakeDaemonServer {
public:
    FakeDaemonServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            peer = s;
            ++connections;
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                while (s->canReadLine()) {
                    std::string line = s->readLine().toStdString();
                    line.pop_back();
                    if (raw && raw(s, line))
                        continue;
                    const std::string answer = daemon.respond(line);
                    s->write(answer.data(), static_cast<qint64>(answer.size()));
                }
            });
        });
    }
    int port() const { return server_.serverPort(); }

    FakeDaemon daemon;
    // Handles a line itself when it returns true.
    std::function<bool(QTcpSocket*, const std::string&)> raw;
    QPointer<QTcpSocket> peer;
    int connections = 0;

private:
    QTcpServer server_;
};

// The client's radio on a real socket, its events entering the client as
// the program's do.
inline void wireRig(Client& client, RigSocket& socket)
{
    client.setRigPorts(socket, nullptr);
    socket.setHandlers({
        [&client] { client.enter([&client] { client.onRigConnected(); }); },
        [&client](std::string_view bytes) { client.enter([&] { client.onRigText(bytes); }); },
        [&client](const std::string& reason) { client.enter([&] { client.onRigClosed(reason); }); },
    });
}

}  // namespace korvane::test
