#pragma once

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace korvane::test {

// A one-connection server on 127.0.0.1 that records what the client sends.
class TestServer {
public:
    TestServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            peer = server_.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, &server_, [this] {
                if (!reading_)
                    return;
                const QByteArray b = peer->readAll();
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

    QPointer<QTcpSocket> peer;
    std::string received;

private:
    QTcpServer server_;
    bool reading_ = true;
};

}  // namespace korvane::test
