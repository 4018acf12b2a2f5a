#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/ports.h"
#include "telnet/telnetstream.h"

class QTcpSocket;

namespace korvane {

// A telnet client on a QTcpSocket: its TelnetStream strips and answers the
// option negotiation, and only text reaches the handlers. Every event is delivered
// later from the event loop, never from inside a call into this object, so a
// handler never runs inside another one.
//
// With local echo on (the cluster connection), what is sent comes back as
// received text, as long as the server has not taken over echoing (telnet
// option ECHO, e.g. for a password prompt). The RBN connection has it off.
//
// Work per event is bounded: the socket is read a limited amount at a time,
// and received text reaches the handler in limited pieces, one per pass of
// the event loop, so timers (the window's redraw) run during a long burst.
// The pieces keep their order.
//
// While text flows, the socket wakes the event loop once kGatherBytes have
// come in or kGatherMs after the last read, not for every segment: a cluster
// or the RBN sends each spot line in a segment of its own, hundreds a second
// on a busy evening. After a quiet spell the first bytes wake it at once.
class TelnetConnection : public Connection {
public:
    // Most text handed to the received (or echoed) handler in one call.
    static constexpr std::size_t kMaxPieceBytes = 16 * 1024;
    // Most bytes read from the socket at a time; also the socket's read
    // buffer, so a server sending faster than we read is held back by TCP.
    static constexpr std::size_t kMaxReadBytes = 64 * 1024;
    // While more than this waits unsent, nothing more is read: the answers
    // to what the server sends can never run ahead of what it takes in.
    static constexpr std::size_t kMaxAheadBytes = kMaxReadBytes;
    // Reading stays held back this long without a byte of ours going out:
    // the server is not reading and the connection is dropped.
    static constexpr int kStalledMs = 3000;
    // Gathering while text flows: the most bytes and the longest time
    // received text waits in the socket before it is read. A wake-up of the
    // loop costs as much as reading tens of spot lines; 50 ms is too short
    // to see, and a flowing link wakes it twenty times a second.
    static constexpr int kGatherBytes = 16 * 1024;
    static constexpr int kGatherMs = 50;
    // Most bytes we let wait unsent; past it the connection is dropped too.
    static constexpr std::size_t kMaxUnsentBytes = 1024 * 1024;
    // Sub-negotiations have no size bound: they are skipped as they stream in
    // and nothing of them is kept, so libtelnet's 16 KiB buffer never fills.

    // The error reported when the server does not read.
    static constexpr const char* kNotReadingError = "Connection dropped: the server does not read what we send";

    struct Handlers {
        std::function<void()> connected;
        // When the server or the network ends the connection, or it is
        // dropped after an error in the stream; a disconnect() asked for
        // here ends it without an event.
        std::function<void()> disconnected;
        std::function<void(const std::string& message)> error;
        // The next piece of received text (at most kMaxPieceBytes, or one
        // local echo), telnet commands removed.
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
    bool serverEchoes() const override { return telnet_ && telnet_->serverEchoes(); }

private:
    enum class Kind { Connected, Disconnected, Error, Data, Echo };
    struct Event {
        Kind kind;
        std::string text;
        std::size_t delivered = 0;  // text already handed over in earlier pieces
    };
    void post(Kind kind, std::string text = {});
    // One pass of the pump: reads once if nothing is waiting, delivers one
    // event or piece, and comes back later while there is more.
    void pump();
    void deliverOne();
    void readSome();
    // Whether reading waits for our unsent bytes to go out.
    bool heldBack() const;
    void onBytesWritten(QTcpSocket* socket);
    void onStalled();
    // After a read: the socket wakes us again only for kGatherBytes, until
    // the gather timer lowers the mark back to a byte.
    void gather();
    void setLowWater(int bytes);
    // Reads what the socket still holds (a bounded amount) before it goes.
    void drain();
    void parse(const QByteArray& bytes);
    // Writes the stream's answers and sent text, unless the server has let
    // too much of it wait unread.
    void writeReplies();
    // Reports a fatal fault met while parsing or sending and drops the connection.
    void failIfFatal();
    void onReadyRead(QTcpSocket* socket);
    void onSocketDisconnected(QTcpSocket* socket);
    void onSocketError(QTcpSocket* socket);
    // Lets go of the current socket without any further event from it.
    void closeQuietly(bool graceful);

    const bool localEcho_;
    Handlers handlers_;
    QObject context_;  // receiver of the socket signals and queued calls
    QTcpSocket* socket_ = nullptr;
    std::optional<TelnetStream> telnet_;  // the protocol of the current connection
    QString host_;
    std::string fatal_;  // the error that ends the connection, met while sending
    std::deque<Event> events_;
    // A zero timer, not a queued call: it runs together with the other
    // timers, so a burst of pieces never keeps them waiting.
    QTimer pump_;
    // Runs while reading is held back; reset by every write that goes out.
    QTimer stalled_;
    // Runs kGatherMs from a read; then any byte wakes the event loop again.
    QTimer gather_;
    bool delivering_ = false;  // a handler is running
};

}  // namespace korvane
