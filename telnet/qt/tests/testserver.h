#pragma once

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace korvane::test {

// Sends what next() gives on socket, piece after piece, as fast as the other
// side takes it (a little is buffered at a time), until next() gives nothing
// or the socket is gone; sent counts the bytes handed over. Returns at once.
inline void streamTo(QTcpSocket* socket, std::function<std::string()> next, std::uint64_t* sent)
{
    constexpr qint64 kAhead = 256 * 1024;
    struct Stream {
        QPointer<QTcpSocket> socket;
        std::function<std::string()> next;
        bool done = false;
    };
    auto st = std::make_shared<Stream>(Stream{socket, std::move(next)});
    auto more = [st, sent] {
        while (!st->done && st->socket && st->socket->state() == QAbstractSocket::ConnectedState &&
               st->socket->bytesToWrite() < kAhead) {
            const std::string piece = st->next();
            st->done = piece.empty();
            st->socket->write(piece.data(), static_cast<qint64>(piece.size()));
            *sent += piece.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    QTimer::singleShot(0, socket, more);
}

// A one-connection server on 127.0.0.1 that records what the client sends.
class TestServer {
public:
    TestServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket* s = server_.nextPendingConnection();
            peer = s;
            ++connections;
            if (dropClosedPeers)
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, &server_, [this, s] {
                if (!reading_ || s != peer)
                    return;
                const QByteArray b = s->readAll();
                if (recordReceived)
                    received.append(b.constData(), static_cast<std::size_t>(b.size()));
            });
        });
    }
    int port() const { return server_.serverPort(); }
    bool waitForPeer()
    {
        if (!peer.isNull())
            return true;
        QSignalSpy connected(&server_, &QTcpServer::newConnection);
        return connected.wait(5000) && !peer.isNull();
    }
    void write(std::string_view b)
    {
        peer->write(b.data(), static_cast<qint64>(b.size()));
        peer->flush();
    }
    // From now on the server reads nothing: what the client sends stays in
    // small buffers on the way and then waits at the client.
    void stopReading()
    {
        reading_ = false;
        peer->setReadBufferSize(1);
        peer->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
    // Writes data in pieces of random size (seeded) with small random pauses;
    // returns at once, the pieces go out from the event loop.
    void writeInPieces(std::string data, unsigned seed)
    {
        auto rng = std::make_shared<std::mt19937>(seed);
        auto rest = std::make_shared<std::string>(std::move(data));
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, rng, rest, step] {
            if (rest->empty() || !peer) {
                *step = nullptr;  // ends the self-reference
                return;
            }
            const std::size_t n = std::min<std::size_t>(rest->size(), 1 + (*rng)() % 97);
            write(std::string_view(*rest).substr(0, n));
            rest->erase(0, n);
            QTimer::singleShot(static_cast<int>((*rng)() % 4), &server_, *step);
        };
        QTimer::singleShot(0, &server_, *step);
    }

    // Sends what next() gives, piece after piece, as fast as the client takes
    // it (a little is buffered at a time), until next() gives nothing or the
    // peer is gone. Returns at once; sent counts the bytes handed over.
    void stream(std::function<std::string()> next) { streamTo(peer, std::move(next), &sent); }
    // Closes the connection from this side; the next connection becomes the peer.
    void close()
    {
        if (!peer)
            return;
        peer->disconnectFromHost();
        peer->deleteLater();
        peer = nullptr;
    }

    QPointer<QTcpSocket> peer;
    std::string received;
    // What the client sends is read but not kept when false.
    bool recordReceived = true;
    // Sockets the client closed go at once (set before the connections come).
    bool dropClosedPeers = false;
    int connections = 0;     // connections accepted
    std::uint64_t sent = 0;  // bytes handed over by stream()

private:
    QTcpServer server_;
    bool reading_ = true;
};

}  // namespace korvane::test
