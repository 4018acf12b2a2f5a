#include "cluster/qt/telnetconnection.h"

#include <QTcpSocket>
#include <QTimer>

#include <libtelnet.h>

namespace korvane {

namespace {

// What we agree to. Every option not listed is refused by libtelnet (WONT to
// a DO, DONT to a WILL). The server may echo (a password prompt) and suppress
// go-ahead; we never echo for the server.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// A socket that is closing gets this long to flush what we sent.
constexpr int kCloseGraceMs = 5000;

std::string errorText(const QTcpSocket& socket, const QString& host)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return "Connection refused";
    case QAbstractSocket::HostNotFoundError:
        return host.isEmpty() ? "Host not found" : ("Host not found: " + host).toStdString();
    case QAbstractSocket::RemoteHostClosedError:
        return "Connection closed by the server";
    case QAbstractSocket::SocketTimeoutError:
        return "Connection timed out";
    default:
        return socket.errorString().toStdString();
    }
}

}  // namespace

TelnetConnection::TelnetConnection(bool localEcho) : localEcho_(localEcho)
{
    pump_.setSingleShot(true);
    pump_.setInterval(0);
    QObject::connect(&pump_, &QTimer::timeout, &context_, [this] { pump(); });
    stalled_.setSingleShot(true);
    stalled_.setInterval(kStalledMs);
    QObject::connect(&stalled_, &QTimer::timeout, &context_, [this] { onStalled(); });
}

TelnetConnection::~TelnetConnection()
{
    if (socket_) {
        socket_->disconnect(&context_);
        socket_->abort();
    }
    if (telnet_)
        telnet_free(telnet_);
}

void TelnetConnection::connectTo(const std::string& host, int port)
{
    closeQuietly(false);
    events_.clear();
    if (port < 1 || port > 65535) {
        post(Kind::Error, "Invalid port number " + std::to_string(port));
        return;
    }

    telnet_ = telnet_init(kTelopts, &TelnetConnection::onTelnetEvent, 0, this);
    serverEchoes_ = false;
    crSeen_ = false;
    wire_ = Wire::Data;
    host_ = QString::fromStdString(host);

    auto* s = new QTcpSocket(&context_);
    socket_ = s;
    s->setReadBufferSize(static_cast<qint64>(kMaxReadBytes));
    QObject::connect(s, &QTcpSocket::connected, &context_, [this, s] {
        s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        post(Kind::Connected);
    });
    QObject::connect(s, &QTcpSocket::readyRead, &context_, [this, s] { onReadyRead(s); });
    QObject::connect(s, &QTcpSocket::bytesWritten, &context_, [this, s] { onBytesWritten(s); });
    QObject::connect(s, &QTcpSocket::disconnected, &context_, [this, s] { onSocketDisconnected(s); });
    QObject::connect(s, &QTcpSocket::errorOccurred, &context_, [this, s] { onSocketError(s); });
    s->connectToHost(host_, static_cast<quint16>(port));
}

void TelnetConnection::disconnect()
{
    closeQuietly(true);
    events_.clear();
}

bool TelnetConnection::isConnected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TelnetConnection::send(std::string_view text)
{
    if (!isConnected() || !telnet_)
        return;
    // telnet_send doubles IAC bytes; the escaped text comes back as SEND events.
    fatal_.clear();
    telnet_send(telnet_, text.data(), text.size());
    if (!fatal_.empty()) {
        failIfFatal();
        return;
    }
    if (localEcho_ && !serverEchoes_)
        post(Kind::Echo, std::string(text));
}

void TelnetConnection::closeQuietly(bool graceful)
{
    stalled_.stop();
    if (telnet_) {
        telnet_free(telnet_);
        telnet_ = nullptr;
    }
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    if (!s)
        return;
    s->disconnect(&context_);
    if (!graceful || s->state() != QAbstractSocket::ConnectedState) {
        s->abort();
        s->deleteLater();
        return;
    }
    // Let what we sent go out, then the socket goes; a peer that does not
    // take the data does not keep it alive for long.
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(kCloseGraceMs, s, [s] {
        s->abort();
        s->deleteLater();
    });
    s->disconnectFromHost();
    if (s->state() == QAbstractSocket::UnconnectedState)
        s->deleteLater();
}

void TelnetConnection::onReadyRead(QTcpSocket* socket)
{
    // The pump reads when what came before has been delivered.
    if (socket == socket_ && !pump_.isActive())
        pump_.start();
}

bool TelnetConnection::heldBack() const
{
    return socket_ && socket_->bytesToWrite() > static_cast<qint64>(kMaxAheadBytes);
}

void TelnetConnection::onBytesWritten(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    // Ours go out: the server reads. Reading goes on once little is left.
    if (heldBack()) {
        stalled_.start();
        return;
    }
    stalled_.stop();
    if (!pump_.isActive() && socket_->bytesAvailable() > 0)
        pump_.start();
}

void TelnetConnection::onStalled()
{
    if (!heldBack())
        return;
    fatal_ = kNotReadingError;
    failIfFatal();
}

void TelnetConnection::onSocketDisconnected(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    drain();
    if (socket != socket_)
        return;  // dropped on a fault in the last bytes
    post(Kind::Disconnected);
    closeQuietly(false);
}

void TelnetConnection::onSocketError(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    // What the server sent before the error comes first.
    drain();
    if (socket != socket_)
        return;
    post(Kind::Error, errorText(*socket, host_));
}

void TelnetConnection::readSome()
{
    if (!socket_ || !telnet_)
        return;
    const QByteArray bytes = socket_->read(static_cast<qint64>(kMaxReadBytes));
    if (!bytes.isEmpty())
        parse(bytes);
}

void TelnetConnection::drain()
{
    while (socket_ && telnet_ && socket_->bytesAvailable() > 0)
        readSome();
}

void TelnetConnection::parse(const QByteArray& bytes)
{
    const std::string commands = withoutSubnegotiations(bytes);
    readText_.clear();
    fatal_.clear();
    telnet_recv(telnet_, commands.data(), commands.size());
    if (!readText_.empty())
        post(Kind::Data, std::move(readText_));
    readText_.clear();
    failIfFatal();
}

std::string TelnetConnection::withoutSubnegotiations(const QByteArray& bytes)
{
    // The same reading of IAC as libtelnet's: IAC IAC is a data byte, the
    // byte after WILL/WONT/DO/DONT is an option whatever its value, and a
    // sub-negotiation ends at IAC SE or at IAC followed by another command,
    // which then counts. An IAC at the end of a read waits for its command.
    std::string out;
    out.reserve(static_cast<std::size_t>(bytes.size()));
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (wire_) {
        case Wire::Data:
            if (b == TELNET_IAC)
                wire_ = Wire::Iac;
            else
                out += c;
            break;
        case Wire::SubIac:
            if (b == TELNET_SE) {
                wire_ = Wire::Data;
                break;
            }
            if (b == TELNET_IAC) {
                wire_ = Wire::Sub;
                break;
            }
            [[fallthrough]];  // another command cuts the sub-negotiation short
        case Wire::Iac:
            if (b == TELNET_SB) {
                wire_ = Wire::SubOption;
                break;
            }
            out += static_cast<char>(TELNET_IAC);
            out += c;
            wire_ =
                b == TELNET_WILL || b == TELNET_WONT || b == TELNET_DO || b == TELNET_DONT ? Wire::Option : Wire::Data;
            break;
        case Wire::Option:
            out += c;
            wire_ = Wire::Data;
            break;
        case Wire::SubOption:
            wire_ = Wire::Sub;
            break;
        case Wire::Sub:
            if (b == TELNET_IAC)
                wire_ = Wire::SubIac;
            break;
        }
    }
    return out;
}

void TelnetConnection::failIfFatal()
{
    if (fatal_.empty())
        return;
    // The stream can no longer be read or answered: report it and drop the
    // connection, as if the server had closed it.
    std::string message = std::move(fatal_);
    fatal_.clear();
    post(Kind::Error, std::move(message));
    if (socket_) {
        closeQuietly(false);
        post(Kind::Disconnected);
    }
}

void TelnetConnection::onTelnetEvent(telnet_t*, telnet_event_t* event, void* self)
{
    static_cast<TelnetConnection*>(self)->handleTelnetEvent(*event);
}

void TelnetConnection::handleTelnetEvent(const telnet_event_t& ev)
{
    switch (ev.type) {
    case TELNET_EV_DATA:
        appendData(ev.data.buffer, ev.data.size);
        break;
    case TELNET_EV_SEND:
        if (!socket_ || !fatal_.empty())
            break;
        // A server that keeps asking and never reads the answers would
        // have them pile up here without end.
        if (socket_->bytesToWrite() > static_cast<qint64>(kMaxUnsentBytes)) {
            fatal_ = kNotReadingError;
            break;
        }
        socket_->write(ev.data.buffer, static_cast<qint64>(ev.data.size));
        break;
    case TELNET_EV_WILL:
        if (ev.neg.telopt == TELNET_TELOPT_ECHO)
            serverEchoes_ = true;
        break;
    case TELNET_EV_WONT:
        if (ev.neg.telopt == TELNET_TELOPT_ECHO)
            serverEchoes_ = false;
        break;
    case TELNET_EV_ERROR:
        if (fatal_.empty())
            fatal_ = std::string("Telnet protocol error: ") + (ev.error.msg ? ev.error.msg : "unreadable data");
        break;
    default:
        // Answers to negotiation go out as SEND events; other commands
        // (go-ahead, no-op, subnegotiation of refused options) carry nothing
        // for the views.
        break;
    }
}

void TelnetConnection::appendData(const char* data, std::size_t size)
{
    // A NUL after CR is the telnet padding of a bare carriage return.
    readText_.reserve(readText_.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (!(crSeen_ && c == '\0'))
            readText_ += c;
        crSeen_ = c == '\r';
    }
}

void TelnetConnection::post(Kind kind, std::string text)
{
    events_.push_back({kind, std::move(text)});
    if (!pump_.isActive())
        pump_.start();
}

void TelnetConnection::pump()
{
    if (delivering_)
        return;  // a handler runs an event loop; the pass after it goes on
    const bool held = heldBack();
    if (events_.empty() && !held)
        readSome();
    if (!events_.empty())
        deliverOne();
    if (held && !stalled_.isActive())
        stalled_.start();
    // What waits in the socket is read later, once our answers have gone out
    // (bytesWritten starts the pump again).
    if (!events_.empty() || (socket_ && telnet_ && !held && socket_->bytesAvailable() > 0))
        pump_.start();
}

void TelnetConnection::deliverOne()
{
    Event& front = events_.front();
    const Kind kind = front.kind;
    std::string text;
    if ((kind == Kind::Data || kind == Kind::Echo) && front.text.size() - front.delivered > kMaxPieceBytes) {
        text = front.text.substr(front.delivered, kMaxPieceBytes);
        front.delivered += kMaxPieceBytes;
    } else {
        text = front.delivered == 0 ? std::move(front.text) : front.text.substr(front.delivered);
        events_.pop_front();
    }

    // A handler may send, disconnect or connect anew; what it queues comes
    // in a later pass, and a new connection has dropped what was left.
    delivering_ = true;
    switch (kind) {
    case Kind::Connected:
        if (handlers_.connected)
            handlers_.connected();
        break;
    case Kind::Disconnected:
        if (handlers_.disconnected)
            handlers_.disconnected();
        break;
    case Kind::Error:
        if (handlers_.error)
            handlers_.error(text);
        break;
    case Kind::Data:
        if (handlers_.received)
            handlers_.received(text);
        break;
    case Kind::Echo:
        if (handlers_.echoed)
            handlers_.echoed(text);
        else if (handlers_.received)
            handlers_.received(text);
        break;
    }
    delivering_ = false;
}

}  // namespace korvane
