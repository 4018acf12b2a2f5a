#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "app/ports.h"

class QTcpSocket;
struct telnet_t;
union telnet_event_t;

namespace korvane {

// A telnet client on a QTcpSocket: libtelnet strips and answers the option
// negotiation, and only text reaches the handlers. Every event is delivered
// later from the event loop, never from inside a call into this object, so a
// handler never runs inside another one.
//
// With local echo on (the cluster connection), what is sent comes back as
// received text, as long as the server has not taken over echoing (telnet
// option ECHO, e.g. for a password prompt). The RBN connection has it off.
class TelnetConnection : public Connection {
public:
    struct Handlers {
        std::function<void()> connected;
        // Only when the server or the network ends the connection; a
        // disconnect() asked for here ends it without an event.
        std::function<void()> disconnected;
        std::function<void(const std::string& message)> error;
        // The text of one socket read (or one local echo), telnet commands removed.
        std::function<void(std::string_view text)> received;
        // The local echo of what was sent, kept apart from the received
        // stream so it never lands inside a line the server is still
        // sending; without this handler it goes to received.
        std::function<void(std::string_view text)> echoed;
    };

    explicit TelnetConnection(bool localEcho);
    ~TelnetConnection() override;
    TelnetConnection(const TelnetConnection&) = delete;
    TelnetConnection& operator=(const TelnetConnection&) = delete;

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    void connectTo(const std::string& host, int port) override;
    void disconnect() override;
    bool isConnected() const override;
    // Dropped unless connected.
    void send(std::string_view text) override;

    // Whether the server echoes what we send (it said WILL ECHO).
    bool serverEchoes() const { return serverEchoes_; }

private:
    enum class Kind { Connected, Disconnected, Error, Data, Echo };
    struct Event {
        Kind kind;
        std::string text;
    };

    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handleTelnetEvent(const telnet_event_t& event);
    void post(Kind kind, std::string text = {});
    void deliver();
    void onReadyRead(QTcpSocket* socket);
    void onSocketDisconnected(QTcpSocket* socket);
    void onSocketError(QTcpSocket* socket);
    void appendData(const char* data, std::size_t size);
    // Lets go of the current socket without any further event from it.
    void closeQuietly(bool graceful);

    const bool localEcho_;
    Handlers handlers_;
    QObject context_;  // receiver of the socket signals and queued calls
    QTcpSocket* socket_ = nullptr;
    telnet_t* telnet_ = nullptr;
    QString host_;
    std::string readText_;  // text of the read being parsed
    std::string fatal_;     // a protocol error met while parsing a read
    bool crSeen_ = false;   // last text byte was CR (a following NUL is padding)
    bool serverEchoes_ = false;
    std::deque<Event> events_;
    bool deliveryQueued_ = false;
};

}  // namespace korvane
