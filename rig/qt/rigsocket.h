#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/ports.h"

class QTcpSocket;

namespace korvane {

// The connection to the radio-control daemon on a QTcpSocket: plain text
// lines both ways, no telnet. Every event is delivered later from the event
// loop, never from inside a call into this object, so a handler never runs
// inside another one. Work per event is bounded: at most kMaxReadBytes are
// read and handed on in one pass, and the socket buffers at most
// kReadBufferBytes, so a daemon that floods is held back by TCP.
class RigSocket : public Connection {
public:
    static constexpr std::size_t kMaxReadBytes = 16 * 1024;
    static constexpr std::size_t kReadBufferBytes = 64 * 1024;
    // Commands are a line each, one at a time: a daemon that lets this much
    // wait unread is not reading, and the connection is dropped.
    static constexpr std::size_t kMaxUnsentBytes = 64 * 1024;
    static constexpr const char* kNotReadingError = "the daemon does not read what is sent";

    struct Handlers {
        std::function<void()> connected;
        std::function<void(std::string_view bytes)> received;
        // Once per connection that ends or fails to connect, unless
        // disconnect() ended it: why, empty when the daemon closed it.
        std::function<void(const std::string& reason)> closed;
    };

    RigSocket();
    ~RigSocket() override;
    RigSocket(const RigSocket&) = delete;
    RigSocket& operator=(const RigSocket&) = delete;

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    void connectTo(const std::string& host, int port) override;
    void disconnect() override;
    bool isConnected() const override;
    // Dropped unless connected.
    void send(std::string_view text) override;

private:
    void readSome(QTcpSocket* socket);
    void onDisconnected(QTcpSocket* socket);
    void onError(QTcpSocket* socket);
    // Ends the socket's connection with the closed event (reason) after
    // whatever it still held.
    void close(QTcpSocket* socket, const std::string& reason);
    void drop();

    Handlers handlers_;
    QObject context_;
    QTcpSocket* socket_ = nullptr;
    QString host_;
};

}  // namespace korvane
