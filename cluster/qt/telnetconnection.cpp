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

TelnetConnection::TelnetConnection(bool localEcho) : localEcho_(localEcho) {}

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
    host_ = QString::fromStdString(host);

    auto* s = new QTcpSocket(&context_);
    socket_ = s;
    QObject::connect(s, &QTcpSocket::connected, &context_, [this, s] {
        s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        post(Kind::Connected);
    });
    QObject::connect(s, &QTcpSocket::readyRead, &context_, [this, s] { onReadyRead(s); });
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
    telnet_send(telnet_, text.data(), text.size());
    if (localEcho_ && !serverEchoes_)
        post(Kind::Echo, std::string(text));
}

void TelnetConnection::closeQuietly(bool graceful)
{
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
    if (socket != socket_ || !telnet_)
        return;
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    readText_.clear();
    fatal_.clear();
    telnet_recv(telnet_, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!readText_.empty())
        post(Kind::Data, std::move(readText_));
    readText_.clear();
    if (!fatal_.empty()) {
        // The stream can no longer be read: report it and drop the connection.
        post(Kind::Error, "Telnet protocol error: " + fatal_);
        socket->abort();
    }
}

void TelnetConnection::onSocketDisconnected(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    post(Kind::Disconnected);
    socket_ = nullptr;
    socket->disconnect(&context_);
    socket->deleteLater();
    if (telnet_) {
        telnet_free(telnet_);
        telnet_ = nullptr;
    }
}

void TelnetConnection::onSocketError(QTcpSocket* socket)
{
    if (socket != socket_)
        return;
    post(Kind::Error, errorText(*socket, host_));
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
        if (socket_)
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
        fatal_ = ev.error.msg ? ev.error.msg : "unreadable data";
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
    if (!deliveryQueued_) {
        deliveryQueued_ = true;
        QMetaObject::invokeMethod(
            &context_, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void TelnetConnection::deliver()
{
    deliveryQueued_ = false;
    while (!events_.empty()) {
        Event e = std::move(events_.front());
        events_.pop_front();
        switch (e.kind) {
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
                handlers_.error(e.text);
            break;
        case Kind::Data:
            if (handlers_.received)
                handlers_.received(e.text);
            break;
        case Kind::Echo:
            if (handlers_.echoed)
                handlers_.echoed(e.text);
            else if (handlers_.received)
                handlers_.received(e.text);
            break;
        }
    }
}

}  // namespace korvane
