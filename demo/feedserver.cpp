/*
 * Runs three loopback servers that feed made-up and recorded spots to a client: two streaming
 * ports with a telnet-like login, and one HTTP port. parseFeedOptions turns the command line into
 * options, FeedServer::listen opens the ports, and each accepted socket gets a session object that
 * lives and dies with it. A stream session sends nothing but prompts until the client gives a
 * call; after that, timers or the draining socket pull lines from its own LineMaker. HTTP sessions
 * read the spot lists that FeedServer keeps and renews by timer. Every generator is seeded from
 * one base seed, and spot times are counted from a start time rather than read from the running
 * clock, which keeps a seeded run repeatable.
 */
#include "demo/feedserver.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace korvane::demo {

namespace {

constexpr const char* kNode = "DEMO-1";
constexpr const char* kRbnNode = "DEMO-RBN";
// While this much waits in the socket, a fast stream waits for it to drain.
constexpr qint64 kFastHighWater = 256 * 1024;
// The SOTA and GMA lists keep this many spots.
constexpr std::size_t kWebKeep = 60;

// Derives a new seed from a and b. The multiplier is odd, so for one a two different values of b
// never start Random from the same state, and neighbours such as 0 and 1 still differ in many
// bits.
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    Random r(a ^ (b * 0x9e3779b97f4a7c15ULL));
    return r.next();
}

// Telnet commands from the client (IAC sequences) are dropped; the demo
// negotiates nothing.
QByteArray withoutTelnetCommands(const QByteArray& in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        // 255 (IAC) starts a command; all other bytes are data and pass through.
        if (c != 255) {
            out += in[i];
            continue;
        }
        // An IAC as the last byte of the buffer has no command byte to look at and is dropped.
        if (i + 1 >= in.size())
            break;
        const auto cmd = static_cast<unsigned char>(in[i + 1]);
        // A doubled 255 stands for one data byte of 255, so one of the two is kept.
        if (cmd == 255) {
            out += in[i];
            ++i;
        } else if (cmd >= 251 && cmd <= 254) {
            // WILL, WONT, DO and DONT (251-254) carry an option byte. Skipping two here and one in
            // the loop header passes all three bytes: FF FD 01 41 leaves only 41.
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// One connection to the cluster or the RBN port: login, then a stream of lines
// and answers to sh/dx.
class StreamSession : public QObject {
public:
    // The socket is the parent, so the session is deleted together with it and needs no other
    // owner. The line stream, the sh/dx answers and the burst sizes draw from separate generators:
    // a client that asks for sh/dx, or another way of cutting the stream into bursts, leaves the
    // streamed lines of a seed unchanged.
    StreamSession(QTcpSocket* socket, const FeedOptions& options, bool rbn, std::uint64_t seed, UtcSeconds start)
        : QObject(socket), socket_(socket), options_(options), rbn_(rbn), lines_(seed), answers_(mix(seed, 7)),
          bursts_(mix(seed, 11)), start_(start), pacer_(new QTimer(this)), chunker_(new QTimer(this))
    {
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        pacer_->setSingleShot(true);
        pacer_->setTimerType(Qt::PreciseTimer);
        // One piece a millisecond when writes are cut up; the timer runs only while pending_ holds
        // data.
        chunker_->setInterval(1);
        connect(pacer_, &QTimer::timeout, this, [this] { tick(); });
        connect(chunker_, &QTimer::timeout, this, [this] { sendPiece(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { receive(); });
        // In fast mode the drained socket is what restarts fill() after it stopped at the
        // high-water mark.
        connect(socket_, &QTcpSocket::bytesWritten, this, [this] {
            if (streaming_ && options_.fast)
                fill();
        });
        connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
        if (rbn_)
            send("Please enter your call: ");
        else
            send(QByteArray("\r\nWelcome to ") + kNode +
                 ", the Korvane demo cluster.\r\nAn offline demonstration: every spot here is recorded or made "
                 "up.\r\n\r\nlogin: ");
    }

private:
    UtcSeconds now() const
    {
        // The clock advances by the pace, also in fast mode, so the lines of
        // a seed do not depend on how fast they are taken.
        const double perSecond = rbn_ ? options_.rbnPace : options_.pace;
        // With a pace of 4 and 10 lines sent this is start_ + 2, the fraction being cut off. The
        // lower bound keeps a pace of 0 from dividing by zero.
        return start_ + static_cast<UtcSeconds>(static_cast<double>(sent_) / std::max(perSecond, 0.001));
    }

    QByteArray prompt() const
    {
        const std::string date = clusterDate(now()) + " " + hhmm(now()) + "Z";
        if (rbn_)
            return call_ + " de " + kRbnNode + "  " + QByteArray::fromStdString(date) + " >\r\n";
        return call_ + " de " + kNode + "  " + QByteArray::fromStdString(date) + " dxspider >\r\n";
    }

    // Collects input until a line end is there, then handles each complete line in turn; an
    // unfinished line stays in input_ for the next read.
    void receive()
    {
        input_ += withoutTelnetCommands(socket_->readAll());
        if (input_.size() > 4096 && input_.indexOf('\n') < 0 && input_.indexOf('\r') < 0)
            input_.clear();  // a line this long is no command
        for (;;) {
            // CR LF ends one line, as do a lone CR and a lone LF.
            if (afterCr_ && input_.startsWith('\n'))
                input_.remove(0, 1);
            afterCr_ = false;
            qsizetype end = -1;
            for (qsizetype i = 0; i < input_.size(); ++i)
                if (input_[i] == '\r' || input_[i] == '\n') {
                    end = i;
                    break;
                }
            if (end < 0)
                return;
            const QByteArray line = input_.left(end).trimmed();
            afterCr_ = input_[end] == '\r';
            input_.remove(0, end + 1);
            // An earlier line of the same buffer may have been a bye that closed the connection;
            // the lines after it are then left unanswered.
            if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
                return;
            handleLine(line);
        }
    }

    // The first line that is not empty is the login; every later one is a command. call_ being
    // empty is what marks a session as not yet logged in.
    void handleLine(const QByteArray& line)
    {
        if (call_.isEmpty()) {
            // Only the first word counts, in upper case and cut to 12 bytes: "w1aw test" logs in
            // as W1AW.
            const QByteArray word = line.split(' ').value(0).toUpper().left(12);
            if (word.isEmpty()) {
                send(rbn_ ? "Please enter your call: " : "login: ");
                return;
            }
            // Must be set before greet(), which puts the call into the greeting and the prompt.
            call_ = word;
            greet();
            return;
        }
        if (line.isEmpty())
            return;
        const QString command = QString::fromLatin1(line).toUpper();
        // Takes SH, SHO or SHOW, an optional count after the slash and one optional argument:
        // "SH/DX", "SH/DX/10", "SHOW/DX 20" and "SH/DX/10 W1AW" all match.
        static const QRegularExpression showDx(R"(^SH(?:O|OW)?/DX(?:/(\d+))?(?:\s+(\S+))?\s*$)");
        const auto m = showDx.match(command);
        if (m.hasMatch()) {
            int n = 5;
            QString call;
            if (m.hasCaptured(1))
                n = m.captured(1).toInt();
            // The argument is a count if it reads as a whole number, otherwise a call; 3B8CF
            // starts with a digit but is no number, so it is a call. A numeric argument replaces
            // the count after the slash: "SH/DX/10 20" gives 20.
            if (m.hasCaptured(2)) {
                bool number = false;
                const int v = m.captured(2).toInt(&number);
                if (number)
                    n = v;
                else
                    call = m.captured(2);
            }
            // "SH/DX 0" gives one line and "SH/DX 500" gives 50. A count after the slash too large
            // for an int reads as 0 and so also gives one line.
            n = std::clamp(n, 1, 50);
            QByteArray answer;
            for (const auto& l : answers_.showDx(n, call.toStdString(), now()))
                answer += QByteArray::fromStdString(l) + "\r\n";
            // Answer and prompt go out in one send(), so no streamed line can come between them.
            send(answer + prompt());
            return;
        }
        if (command == "BYE" || command == "QUIT" || command == "B" || command == "Q") {
            send("73 " + call_ + " de " + (rbn_ ? kRbnNode : kNode) + "\r\n");
            streaming_ = false;
            pacer_->stop();
            // With chunked writes part of the farewell may still wait in pending_; sendPiece()
            // then closes the connection after the last piece. If nothing waits, nobody would call
            // it again, so the connection is closed here. disconnectFromHost() still sends what
            // the socket has buffered.
            closing_ = true;
            if (pending_.isEmpty())
                socket_->disconnectFromHost();
            return;
        }
        send("Sorry, the demo node answers only sh/dx and bye\r\n" + prompt());
    }

    // Sends the greeting and starts the stream. The greeting goes first so that the client sees
    // its prompt before any spot.
    void greet()
    {
        QByteArray text;
        if (rbn_) {
            text = "Hello, " + call_ + "! Connected.\r\n" + prompt();
        } else {
            text = "Hello " + call_ + ", this is " + kNode +
                   " in Demo Town\r\nrunning the Korvane demo feed (DXSpider-like)\r\nCapabilities: ve7cc rbn\r\n"
                   "Cluster: 1 nodes, 1 local / 1 total users  Max users 1  Uptime 0 00:00\r\n" +
                   prompt();
        }
        send(text);
        streaming_ = true;
        // Zero point of the schedule in tick(); nextDueMs_ counts from here.
        clock_.start();
        nextDueMs_ = 0;
        if (options_.fast)
            QTimer::singleShot(0, this, [this] { fill(); });
        else
            pacer_->start(rbn_ ? 200 : 500);  // the first spots follow the prompt shortly
    }

    // A count of 0 or less means no limit. The count is per connection and covers streamed lines
    // only, not answers to sh/dx.
    bool done() const { return options_.count > 0 && sent_ >= options_.count; }

    // A burst size from the options wins over both modes; without one, fast mode takes 50, the RBN
    // a random 1 to 8 and the cluster single lines.
    int burstSize()
    {
        if (options_.burst > 0)
            return options_.burst;
        if (options_.fast)
            return 50;
        return rbn_ ? bursts_.between(1, 8) : 1;
    }

    // Up to n lines of the stream, each ended by CR LF.
    QByteArray nextLines(int n)
    {
        QByteArray out;
        for (int i = 0; i < n && !done(); ++i) {
            // Taken anew for each line, because sent_ grows inside the loop and moves the clock
            // within a burst too. The result is shorter than n, or empty, once the count is
            // reached.
            const UtcSeconds t = now();
            out += QByteArray::fromStdString(rbn_ ? lines_.rbnLine(t) : lines_.clusterItem(t));
            out += "\r\n";
            ++sent_;
        }
        return out;
    }

    // Paced mode: sends one burst and sets the single-shot timer for the next. After a bye or the
    // last line it isn't started again, which ends the stream.
    void tick()
    {
        if (!streaming_ || done())
            return;
        const int n = burstSize();
        send(nextLines(n));
        const double pace = std::max(rbn_ ? options_.rbnPace : options_.pace, 0.001);
        // Due times add up from the start of the stream instead of from this tick, so late timers
        // don't slow the average pace. At 4 lines a second a burst of 8 makes the next one due at
        // 2000 ms; the first tick, at about 200 ms, then waits 1800 ms.
        nextDueMs_ += 1000.0 * n / pace;
        const double wait = nextDueMs_ - static_cast<double>(clock_.elapsed());
        // A burst that is already overdue goes out with no wait. The upper bound of an hour keeps
        // a very slow pace within the range of int.
        if (!done())
            pacer_->start(static_cast<int>(std::clamp(wait, 0.0, 3600000.0)));
    }

    // Fast mode: writes bursts while the socket takes them.
    void fill()
    {
        // A continuation is already queued; calls from bytesWritten or sendPiece() meanwhile leave
        // the work to it.
        if (fillScheduled_)
            return;
        for (int round = 0; round < 64; ++round) {
            // With chunked writes the next burst is made only after the last one has left
            // pending_; sendPiece() calls back here then. Otherwise the bytes waiting in the
            // socket set the limit, which keeps memory bounded when the client reads slowly.
            if (!streaming_ || done() || !pending_.isEmpty() || socket_->bytesToWrite() >= kFastHighWater)
                return;
            send(nextLines(burstSize()));
            if (options_.chunkBytes <= 0)
                socket_->flush();
        }
        // Let the event loop run before the next rounds.
        fillScheduled_ = true;
        // Without this pause after 64 rounds, 3200 lines at the default burst, a quick reader
        // could hold the event loop and starve input and other connections.
        QTimer::singleShot(0, this, [this] {
            fillScheduled_ = false;
            fill();
        });
    }

    // All output of the session passes through here. Whole writes go straight to the socket;
    // chunked ones queue up in pending_, which keeps their order.
    void send(const QByteArray& data)
    {
        // A timer may still fire between the peer's close and the socket's deletion.
        if (data.isEmpty() || socket_->state() != QAbstractSocket::ConnectedState)
            return;
        if (options_.chunkBytes <= 0) {
            socket_->write(data);
            return;
        }
        pending_ += data;
        // The first piece leaves at once and the timer sends the rest: 50 bytes with a chunk size
        // of 20 go as 20, 20 and 10. While the timer runs, appending is enough.
        if (!chunker_->isActive()) {
            sendPiece();
            if (!pending_.isEmpty())
                chunker_->start();
        }
    }

    void sendPiece()
    {
        // Pieces are cut by bytes alone, so one may end inside a line or between CR and LF.
        const QByteArray piece = pending_.left(options_.chunkBytes);
        pending_.remove(0, piece.size());
        socket_->write(piece);
        // Hands the piece to the system now; left in the socket's buffer it could be joined with
        // the next one.
        socket_->flush();
        if (pending_.isEmpty()) {
            // Stopped before fill() is called, since send() starts a new series of pieces only
            // when it finds the timer idle.
            chunker_->stop();
            if (closing_)
                socket_->disconnectFromHost();
            else if (streaming_ && options_.fast)
                fill();
        }
    }

    QTcpSocket* socket_;
    // Refers to the options held by FeedServer, which all stream sessions share.
    const FeedOptions& options_;
    bool rbn_;
    LineMaker lines_;
    LineMaker answers_;
    Random bursts_;
    UtcSeconds start_;
    QTimer* pacer_;
    QTimer* chunker_;
    QElapsedTimer clock_;
    // Milliseconds after clock_ was started at which the next burst is due.
    double nextDueMs_ = 0;
    QByteArray input_;
    // Output not yet handed to the socket; used only with chunked writes.
    QByteArray pending_;
    QByteArray call_;
    // Lines streamed so far. It drives both the clock in now() and the limit in done().
    qint64 sent_ = 0;
    bool streaming_ = false;
    bool closing_ = false;
    bool fillScheduled_ = false;
    bool afterCr_ = false;
};

// One HTTP connection: one request, one answer, then the connection closes.
class HttpSession : public QObject {
public:
    HttpSession(QTcpSocket* socket, const FeedServer& feed) : QObject(socket), socket_(socket), feed_(feed)
    {
        connect(socket_, &QTcpSocket::readyRead, this, [this] { receive(); });
        connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    }

private:
    // Gathers the request until the blank line that ends the header; a header may arrive in
    // several reads.
    void receive()
    {
        // Anything after the answered request is read and thrown away, so one connection never
        // gets a second answer.
        if (answered_) {
            socket_->readAll();
            return;
        }
        request_ += socket_->readAll();
        qsizetype end = request_.indexOf("\r\n\r\n");
        if (end < 0)
            end = request_.indexOf("\n\n");
        // Waits for more, but not without end: 16384 bytes with no blank line are answered with
        // status 431.
        if (end < 0 && request_.size() < 16384)
            return;
        answered_ = true;
        socket_->write(end < 0 ? QByteArray("HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: "
                                            "0\r\nConnection: close\r\n\r\n")
                               : httpResponse(request_.left(end), feed_));
        // The close takes effect only after the answer written above has been sent.
        socket_->disconnectFromHost();
    }

    QTcpSocket* socket_;
    const FeedServer& feed_;
    QByteArray request_;
    bool answered_ = false;
};

// Reads a finite number of at least min. On failure out keeps its value, so a default placed there
// survives.
bool readDouble(const QString& text, double& out, double min)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min)
        return false;
    out = v;
    return true;
}

}  // namespace

QString feedUsage()
{
    return QStringLiteral(
        "usage: korvane-demofeed [options]\n"
        "An offline DX cluster, RBN and SOTA/GMA web spot server on 127.0.0.1 for demonstrations and tests.\n"
        "It prints its ports as one JSON line: {\"cluster\":P1,\"rbn\":P2,\"http\":P3}\n"
        "\n"
        "  --cluster-port N      port of the cluster node (default 0: any free port)\n"
        "  --rbn-port N          port of the RBN node (default 0)\n"
        "  --http-port N         port of the web spots (default 0)\n"
        "  --pace R              cluster lines a second (default 1)\n"
        "  --rbn-pace R          RBN lines a second (default 4)\n"
        "  --fast                send as fast as the socket takes the lines\n"
        "  --burst N             lines a write (default 1 for the cluster, 1-8 for the RBN, 50 with --fast)\n"
        "  --chunk-bytes N       cut writes into pieces of N bytes (default 0: whole writes)\n"
        "  --seed N              the same seed gives the same lines (and a clock from 16-Dec-2026 1829Z)\n"
        "  --duration S          stop after S seconds\n"
        "  --stop-on-stdin-eof   stop when standard input closes\n"
        "  --count N             stop streaming after N lines a connection\n"
        "  --port-file FILE      also write the JSON line of the ports into FILE\n"
        "  --web-interval S      seconds between new SOTA and GMA spots (default 20)\n"
        "\n"
        "Web paths: /api/spots/N/all and /spots.php (SOTA, JSON), /gma_spots.csv (GMA).\n");
}

// Takes the arguments without the program name. On failure the result is empty and error holds a
// text for the user; options that aren't given keep the defaults of FeedOptions.
std::optional<FeedOptions> parseFeedOptions(const QStringList& args, QString& error)
{
    QCommandLineParser parser;
    // Lets "-pace 2" mean the same as "--pace 2" instead of a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption clusterPort("cluster-port", "", "N");
    const QCommandLineOption rbnPort("rbn-port", "", "N");
    const QCommandLineOption httpPort("http-port", "", "N");
    const QCommandLineOption pace("pace", "", "R");
    const QCommandLineOption rbnPace("rbn-pace", "", "R");
    const QCommandLineOption fast("fast");
    const QCommandLineOption burst("burst", "", "N");
    const QCommandLineOption chunk("chunk-bytes", "", "N");
    const QCommandLineOption seed("seed", "", "N");
    const QCommandLineOption duration("duration", "", "S");
    const QCommandLineOption stdinEof("stop-on-stdin-eof");
    const QCommandLineOption count("count", "", "N");
    const QCommandLineOption portFile("port-file", "", "FILE");
    const QCommandLineOption webInterval("web-interval", "", "S");
    parser.addOptions({clusterPort, rbnPort, httpPort, pace, rbnPace, fast, burst, chunk, seed, duration, stdinEof,
                       count, portFile, webInterval});
    // The parser skips the first entry as the program name, so one is put in front. parse()
    // reports an error to the caller, where process() would end the program.
    if (!parser.parse(QStringList{"korvane-demofeed"} + args)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = "unexpected argument: " + parser.positionalArguments().first();
        return std::nullopt;
    }
    FeedOptions o;
    // This helper and the two below return true for an option that isn't given and leave its
    // target alone. On a bad value they set error and return false.
    auto port = [&](const QCommandLineOption& opt, quint16& out) {
        if (!parser.isSet(opt))
            return true;
        bool ok = false;
        const uint v = parser.value(opt).toUInt(&ok);
        if (!ok || v > 65535) {
            error = "--" + opt.names().first() + " wants a port number 0-65535";
            return false;
        }
        out = static_cast<quint16>(v);
        return true;
    };
    auto positive = [&](const QCommandLineOption& opt, double& out, double min) {
        if (!parser.isSet(opt))
            return true;
        // readDouble() lets 0 through when min is 0; the second test refuses it, as a pace or an
        // interval of 0 has no meaning.
        if (!readDouble(parser.value(opt), out, min) || out <= 0) {
            error = "--" + opt.names().first() + " wants a number above 0";
            return false;
        }
        return true;
    };
    auto whole = [&](const QCommandLineOption& opt, qint64& out, qint64 min) {
        if (!parser.isSet(opt))
            return true;
        bool ok = false;
        const qint64 v = parser.value(opt).toLongLong(&ok);
        if (!ok || v < min) {
            error = "--" + opt.names().first() + " wants a whole number of at least " + QString::number(min);
            return false;
        }
        out = v;
        return true;
    };
    // The chain stops at the first bad option, so error describes that one.
    if (!port(clusterPort, o.clusterPort) || !port(rbnPort, o.rbnPort) || !port(httpPort, o.httpPort) ||
        !positive(pace, o.pace, 0) || !positive(rbnPace, o.rbnPace, 0) || !positive(duration, o.duration, 0) ||
        !positive(webInterval, o.webInterval, 0))
        return std::nullopt;
    // Read as 64-bit values and capped below before they are narrowed to int. Without --burst, b
    // stays 0, which leaves the choice to burstSize(); without --chunk-bytes, c stays 0, which
    // means whole writes.
    qint64 b = 0, c = 0;
    if (!whole(burst, b, 1) || !whole(chunk, c, 0) || !whole(count, o.count, 1))
        return std::nullopt;
    o.burst = static_cast<int>(std::min<qint64>(b, 1000000));
    o.chunkBytes = static_cast<int>(std::min<qint64>(c, 1 << 20));
    // The seed stays unset when the option is missing, so "--seed 0" is a fixed seed like any
    // other and not the same as no seed.
    if (parser.isSet(seed)) {
        bool ok = false;
        const qulonglong v = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            error = "--seed wants a whole number of at least 0";
            return std::nullopt;
        }
        o.seed = v;
    }
    o.fast = parser.isSet(fast);
    o.stopOnStdinEof = parser.isSet(stdinEof);
    o.portFile = parser.value(portFile);
    return o;
}

// A given seed fixes both the base seed and the start of the clock; otherwise both come from the
// system. web_ draws its seed through seedFor(), so baseSeed_ must be initialized before it.
FeedServer::FeedServer(FeedOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      baseSeed_(options_.seed ? *options_.seed : QRandomGenerator::global()->generate64()),
      start_(options_.seed ? kDemoEpoch : QDateTime::currentSecsSinceEpoch()), cluster_(new QTcpServer(this)),
      rbn_(new QTcpServer(this)), http_(new QTcpServer(this)), webTimer_(new QTimer(this)), web_(seedFor(3, 0))
{
    // The web pages start with spots of the last hour.
    for (int i = 12; i >= 1; --i) {
        // Runs from 3600 s down to 300 s before the start in steps of 300 s. Inserting at the
        // front leaves the newest spot first, the order the web answers rely on. Both lists draw
        // from web_, so the order of the two calls is part of what a seed yields.
        const UtcSeconds t = start_ - i * 300;
        sota_.insert(sota_.begin(), web_.sotaSpot(nextSotaId_++, t));
        gma_.insert(gma_.begin(), web_.gmaSpot(t - 60));
    }
    connect(cluster_, &QTcpServer::newConnection, this, [this] { acceptStream(cluster_, false); });
    connect(rbn_, &QTcpServer::newConnection, this, [this] { acceptStream(rbn_, true); });
    connect(http_, &QTcpServer::newConnection, this, [this] { acceptHttp(); });
    // Between 1 ms and one day, which also fits the int the timer takes.
    webTimer_->setInterval(static_cast<int>(std::clamp(options_.webInterval * 1000.0, 1.0, 86400000.0)));
    connect(webTimer_, &QTimer::timeout, this, &FeedServer::addWebSpots);
}

// Connections end here, while options_, which the sessions refer to, still exists.
FeedServer::~FeedServer() { close(); }

// Kind is 1 for a cluster connection, 2 for an RBN connection and 3 for the web spots; n numbers
// the connections of one kind. The third RBN connection of two runs with the same base seed thus
// gets the same generator.
std::uint64_t FeedServer::seedFor(int kind, int n) const { return mix(mix(baseSeed_, kind), n); }

// Opens all three ports or none: if one fails, those already open are closed again and error names
// the port that failed. Only the loopback address is used.
bool FeedServer::listen(QString& error)
{
    const struct {
        QTcpServer* server;
        quint16 port;
        const char* name;
    } servers[] = {
        {cluster_, options_.clusterPort, "cluster"},
        {rbn_, options_.rbnPort, "RBN"},
        {http_, options_.httpPort, "HTTP"},
    };
    for (const auto& s : servers) {
        if (!s.server->listen(QHostAddress::LocalHost, s.port)) {
            error = QString("cannot listen for the %1 on 127.0.0.1:%2: %3")
                        .arg(s.name)
                        .arg(s.port)
                        .arg(s.server->errorString());
            close();
            return false;
        }
    }
    // Started only when every port is open, so a failed start adds no spots.
    webTimer_->start();
    return true;
}

// May be called repeatedly, as after a failed listen() and then from the destructor.
void FeedServer::close()
{
    webTimer_->stop();
    for (QTcpServer* s : {cluster_, rbn_, http_}) {
        s->close();
        // Accepted sockets are children of their server, so they are found without a list of
        // sessions. abort() drops unsent data; the sockets are deleted later by the event loop,
        // not during this loop.
        for (QTcpSocket* socket : s->findChildren<QTcpSocket*>())
            socket->abort();
    }
}

// For a requested port 0 this is the port the system chose. Before listen() has succeeded it is 0,
// and the same holds for the two below.
quint16 FeedServer::clusterPort() const { return cluster_->serverPort(); }
quint16 FeedServer::rbnPort() const { return rbn_->serverPort(); }
quint16 FeedServer::httpPort() const { return http_->serverPort(); }

// One object without a line end, such as {"cluster":7300,"rbn":7000,"http":8080}.
QByteArray FeedServer::portsJson() const
{
    return QStringLiteral("{\"cluster\":%1,\"rbn\":%2,\"http\":%3}")
        .arg(clusterPort())
        .arg(rbnPort())
        .arg(httpPort())
        .toLatin1();
}

void FeedServer::addWebSpots()
{
    ++webAdded_;
    // Counted from the number of ticks, not from the time they fired: at an interval of 20 s the
    // third tick gives start_ + 60. Late timers therefore don't change the spots of a seed.
    const UtcSeconds t = start_ + static_cast<UtcSeconds>(webAdded_ * options_.webInterval);
    sota_.insert(sota_.begin(), web_.sotaSpot(nextSotaId_++, t));
    gma_.insert(gma_.begin(), web_.gmaSpot(t));
    // New spots enter at the front, so cutting the end drops the oldest.
    if (sota_.size() > kWebKeep)
        sota_.resize(kWebKeep);
    if (gma_.size() > kWebKeep)
        gma_.resize(kWebKeep);
}

void FeedServer::acceptStream(QTcpServer* server, bool rbn)
{
    // Several connections may be waiting when the signal arrives, so the queue is emptied.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Each kind has its own counter, so cluster logins don't shift the seeds of RBN
        // connections.
        const int n = rbn ? rbnConnections_++ : clusterConnections_++;
        new StreamSession(socket, options_, rbn, seedFor(rbn ? 2 : 1, n), start_);
    }
}

void FeedServer::acceptHttp()
{
    while (QTcpSocket* socket = http_->nextPendingConnection())
        new HttpSession(socket, *this);
}

// Builds the whole answer from the request header and the current spot lists, without touching the
// socket. Only the request line is looked at.
QByteArray httpResponse(const QByteArray& request, const FeedServer& feed)
{
    const QByteArray firstLine = request.left(request.indexOf('\n')).trimmed();
    const QList<QByteArray> parts = firstLine.split(' ');
    // For HEAD the length is still that of the body a GET would get; only the body is left out.
    auto answer = [](const QByteArray& status, const QByteArray& type, const QByteArray& body, bool head) {
        QByteArray out = "HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                         "\r\nContent-Length: " + QByteArray::number(body.size()) +
                         "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
        if (!head)
            out += body;
        return out;
    };
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/"))
        return answer("400 Bad Request", "text/plain", "bad request\n", false);
    const bool head = parts[0] == "HEAD";
    if (parts[0] != "GET" && !head)
        return answer("405 Method Not Allowed", "text/plain", "only GET\n", false);
    // A query is ignored: "/spots.php?x=1" is answered like "/spots.php".
    QByteArray path = parts[1];
    if (const qsizetype q = path.indexOf('?'); q >= 0)
        path.truncate(q);

    // At most six digits, so the count always fits an int.
    static const QRegularExpression sotaApi(R"(^/api/spots/(-?\d{1,6})/all$)");
    const auto m = sotaApi.match(QString::fromLatin1(path));
    if (m.hasMatch() || path == "/spots.php") {
        // A positive count asks for the newest spots; a negative one (hours in
        // the public API) gets the whole list.
        std::vector<SotaSpot> spots = feed.sotaSpots();
        // The list is newest first, so shortening it keeps the newest: 10 gives up to ten spots, 0
        // an empty array and -24 all of them. /spots.php has no count in its path and gets up to
        // 50.
        const int n = m.hasMatch() ? m.captured(1).toInt() : 50;
        if (n >= 0 && static_cast<std::size_t>(n) < spots.size())
            spots.resize(static_cast<std::size_t>(n));
        return answer("200 OK", "application/json; charset=utf-8", QByteArray::fromStdString(sotaJson(spots)), head);
    }
    if (path == "/gma_spots.csv") {
        // The time of the newest spot serves as the current time, so the file of a seeded run
        // doesn't depend on when it is fetched; with no spots the start of the clock takes its
        // place.
        const UtcSeconds now = feed.gmaSpots().empty() ? feed.clockStart() : feed.gmaSpots().front().time;
        return answer("200 OK", "text/csv; charset=utf-8", QByteArray::fromStdString(gmaCsv(feed.gmaSpots(), now)),
                      head);
    }
    return answer("404 Not Found", "text/plain", "not found\n", head);
}

}  // namespace korvane::demo
