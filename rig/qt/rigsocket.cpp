/*
 * Carries text to and from the daemon over one QTcpSocket at a time and reports through handlers_.
 * connectTo() makes a fresh socket, and socket_ names the current one. Callbacks carry the socket
 * they belong to and do nothing once it is no longer current, so late events of a dropped
 * connection go unheard. Errors, a bad port, a stalled peer and a remote close all end in close().
 */
#include "rig/qt/rigsocket.h"

#include <QTcpSocket>
#include <QTimer>

namespace korvane {

namespace {

std::string errorText(const QTcpSocket& socket, const QString& host)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return "connection refused";
    case QAbstractSocket::HostNotFoundError:
        return ("host not found: " + host).toStdString();
    case QAbstractSocket::RemoteHostClosedError:
        return {};
    case QAbstractSocket::SocketTimeoutError:
        return "timed out";
    default:
        return socket.errorString().toStdString();
    }
}

}  // namespace

RigSocket::RigSocket() = default;

RigSocket::~RigSocket() { drop(); }

void RigSocket::connectTo(const std::string& host, int port)
{
    drop();
    host_ = QString::fromStdString(host);
    auto* s = new QTcpSocket(&context_);
    socket_ = s;
    s->setReadBufferSize(static_cast<qint64>(kReadBufferBytes));
    // Queued, so that no event runs inside a call into this object.
    const auto queued = Qt::QueuedConnection;
    QObject::connect(
        s, &QTcpSocket::connected, s,
        [this, s] {
            if (s == socket_ && handlers_.connected)
                handlers_.connected();
        },
        queued);
    QObject::connect(
        s, &QTcpSocket::readyRead, s, [this, s] { readSome(s); }, queued);
    QObject::connect(
        s, &QTcpSocket::disconnected, s, [this, s] { onDisconnected(s); }, queued);
    QObject::connect(
        s, &QTcpSocket::errorOccurred, s, [this, s] { onError(s); }, queued);
    // Checked before the cast to quint16, which would turn 70000 into port 4464. The timer delays
    // the report until connectTo() has returned.
    if (port < 1 || port > 65535) {
        QTimer::singleShot(0, s, [this, s, port] { close(s, "invalid port " + std::to_string(port)); });
        return;
    }
    s->connectToHost(host_, static_cast<quint16>(port));
}

void RigSocket::drop()
{
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    if (!s)
        return;
    // This is QObject's disconnect(), which cuts the signals so that abort() raises no event here.
    // Deletion is deferred because drop() can run inside a callback of this same socket.
    s->disconnect();
    s->abort();
    s->deleteLater();
}

void RigSocket::disconnect() { drop(); }

bool RigSocket::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void RigSocket::send(std::string_view text)
{
    if (!isConnected())
        return;
    // Measures what already waits, so the buffer can pass the limit by one text. The close is
    // postponed so that no handler runs inside send().
    if (socket_->bytesToWrite() > static_cast<qint64>(kMaxUnsentBytes)) {
        QTcpSocket* s = socket_;
        QTimer::singleShot(0, s, [this, s] { close(s, kNotReadingError); });
        return;
    }
    socket_->write(text.data(), static_cast<qint64>(text.size()));
}

void RigSocket::readSome(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    // A full 64 KiB buffer takes four passes. Bytes already buffered bring no new readyRead, so
    // the timer must fetch them.
    const QByteArray bytes = socket->read(static_cast<qint64>(kMaxReadBytes));
    // More waits: a later pass, so that other events run in between.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, socket, [this, socket] { readSome(socket); });
    if (!bytes.isEmpty() && handlers_.received)
        handlers_.received(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void RigSocket::onDisconnected(QTcpSocket* socket)
{
    if (socket == socket_)
        close(socket, {});
}

void RigSocket::onError(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    // A close by the daemon comes as the disconnected event too; this one
    // covers the failures that have none (refused, not found, timed out).
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    close(socket, errorText(*socket, host_));
}

void RigSocket::close(QTcpSocket* socket, const std::string& reason)
{
    if (socket != socket_)
        return;
    // What the daemon sent before it closed comes first (the socket's
    // buffer bounds it).
    const QByteArray rest = socket->isOpen() ? socket->readAll() : QByteArray();
    if (!rest.isEmpty() && handlers_.received) {
        handlers_.received(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
        // The received handler may have called disconnect() or connectTo(); this connection then
        // gets no closed event, and a new one is left alone.
        if (socket != socket_)
            return;
    }
    // Dropped before the handler runs, so that a connectTo() made from the handler keeps its new
    // socket.
    drop();
    if (handlers_.closed)
        handlers_.closed(reason);
}

}  // namespace korvane
