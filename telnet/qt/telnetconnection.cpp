#include "telnet/qt/telnetconnection.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace korvane {

namespace {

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
    gather_.setSingleShot(true);
    gather_.setInterval(kGatherMs);
    QObject::connect(&gather_, &QTimer::timeout, &context_, [this] { setLowWater(1); });
}

TelnetConnection::~TelnetConnection()
{
    if (socket_) {
        socket_->disconnect(&context_);
        socket_->abort();
    }
}

void TelnetConnection::connectTo(const std::string& host, int port)
{
    closeQuietly(false);
    events_.clear();
    if (port < 1 || port > 65535) {
        post(Kind::Error, "Invalid port number " + std::to_string(port));
        return;
    }

    telnet_.emplace();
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
    fatal_.clear();
    telnet_->send(text);
    writeReplies();
    if (!fatal_.empty()) {
        failIfFatal();
        return;
    }
    if (localEcho_ && !telnet_->serverEchoes())
        post(Kind::Echo, std::string(text));
}

void TelnetConnection::closeQuietly(bool graceful)
{
    stalled_.stop();
    gather_.stop();
    telnet_.reset();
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
    if (bytes.isEmpty())
        return;
    gather();
    parse(bytes);
}

void TelnetConnection::gather()
{
    if (gather_.isActive())
        return;
    setLowWater(kGatherBytes);
    gather_.start();
}

void TelnetConnection::setLowWater(int bytes)
{
    // The kernel reports the socket readable only once this many bytes wait
    // (an end of stream or an error at once). Where it cannot, every segment
    // wakes us, as without it.
    const qintptr fd = socket_ ? socket_->socketDescriptor() : -1;
    if (fd < 0)
        return;
    ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_RCVLOWAT, &bytes, sizeof bytes);
}

void TelnetConnection::drain()
{
    while (socket_ && telnet_ && socket_->bytesAvailable() > 0)
        readSome();
}

void TelnetConnection::parse(const QByteArray& bytes)
{
    fatal_.clear();
    telnet_->receive(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    writeReplies();
    if (std::string text = telnet_->takeText(); !text.empty())
        post(Kind::Data, std::move(text));
    failIfFatal();
}

void TelnetConnection::writeReplies()
{
    const std::string replies = telnet_->takeReplies();
    if (replies.empty() || !socket_ || !fatal_.empty() || !telnet_->error().empty())
        return;
    // A server that keeps asking and never reads the answers would have
    // them pile up here without end.
    if (socket_->bytesToWrite() > static_cast<qint64>(kMaxUnsentBytes)) {
        fatal_ = kNotReadingError;
        return;
    }
    socket_->write(replies.data(), static_cast<qint64>(replies.size()));
}

void TelnetConnection::failIfFatal()
{
    std::string message = !fatal_.empty() ? std::move(fatal_) : telnet_ ? telnet_->error() : std::string();
    fatal_.clear();
    if (message.empty())
        return;
    // The stream can no longer be read or answered: report it and drop the
    // connection, as if the server had closed it.
    post(Kind::Error, std::move(message));
    if (socket_) {
        closeQuietly(false);
        post(Kind::Disconnected);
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
    // (bytesWritten starts the pump again). A pass with nothing left to do
    // is not run: the event posted by this pass's read may be delivered.
    if (!events_.empty() || (socket_ && telnet_ && !held && socket_->bytesAvailable() > 0))
        pump_.start();
    else
        pump_.stop();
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
