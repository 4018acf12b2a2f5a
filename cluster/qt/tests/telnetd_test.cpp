// The telnet connection against a real telnet server: inetutils telnetd behind
// socat on 127.0.0.1, running a script in place of a login that prints spot
// lines. socat's hex trace (-x) shows what the client answered.
#include "telnet/qt/telnetconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <libtelnet.h>

#include <set>
#include <sstream>

namespace korvane {
namespace {

constexpr const char* kTelnetd = "/usr/sbin/telnetd";

// The order counts: the test waits for the last line and then checks that all appear in this
// sequence. Each goes into a single-quoted shell word, so none may contain a single quote.
const std::vector<std::string> kSpots = {
    "DX de K4VTE:     21142.3  VE6KIX                                      1829Z",
    "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z",
    "DX de AB9YC:     14018.6  OR2M         CW                             1830Z",
};

// One direction of socat's -x trace: the bytes of the blocks whose header
// begins with marker ('>' client to server, '<' server to client).
std::string traced(const QString& trace, char marker)
{
    std::string out;
    const QStringList lines = trace.split(QLatin1Char('\n'));
    // A header's bytes are on the line after it, so the last line can never be a header with data
    // and the loop stops one short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1Char(marker)) || !lines[i].contains(QLatin1String("length=")))
            continue;
        // Reads hex pairs until a token does not parse: "ff fd 03" gives the three bytes 255, 253,
        // 3.
        std::istringstream hex(lines[i + 1].toStdString());
        unsigned b = 0;
        while (hex >> std::hex >> b)
            out += static_cast<char>(b);
    }
    return out;
}

// The negotiation commands (verb, option) in a byte stream.
std::vector<std::pair<int, int>> commands(const std::string& s)
{
    std::vector<std::pair<int, int>> out;
    // Needs three bytes from i on, so a command cut off at the end is not counted. With ff fd 18
    // at i, the pair (253, 24) is added and the scan goes on after the option byte.
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
        if (b(i) == TELNET_IAC && b(i + 1) >= TELNET_WILL && b(i + 1) <= TELNET_DONT) {
            out.emplace_back(b(i + 1), b(i + 2));
            i += 2;
        }
    }
    return out;
}

// Our answer to a request (WILL or DO): the server may echo and suppress go-ahead; we
// suppress go-ahead; everything else is refused.
std::pair<int, int> expectedAnswer(std::pair<int, int> request)
{
    // WILL is answered with DO or DONT, DO with WILL or WONT. A DO ECHO, for example, expects WONT
    // ECHO, while a WILL ECHO expects DO ECHO. This has to stay in step with kTelopts of the
    // connection.
    const auto [verb, opt] = request;
    if (verb == TELNET_WILL)
        return {opt == TELNET_TELOPT_ECHO || opt == TELNET_TELOPT_SGA ? TELNET_DO : TELNET_DONT, opt};
    return {opt == TELNET_TELOPT_SGA ? TELNET_WILL : TELNET_WONT, opt};
}

// Gives each test its own socat process on a free local port, with the spot script in a temporary
// directory. Tests must go through connect(), since a started socat may not be listening yet.
class RealTelnetd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty() || !QFileInfo(QLatin1String(kTelnetd)).isExecutable())
            GTEST_SKIP() << "socat or telnetd not installed";
        ASSERT_TRUE(dir_.isValid());

        QString printing;
        for (const auto& line : kSpots)
            printing += QStringLiteral("printf '%s\\n' '%1'\n").arg(QString::fromStdString(line));
        const QString script = dir_.filePath(QStringLiteral("spots.sh"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sleep holds the session open after the last line, so the client can read everything
        // before the server side ends.
        f.write(("#!/bin/sh\n" + printing + "sleep 2\n").toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        {
            // Port 0 lets the system choose; the block ends before socat starts, so the probe no
            // longer holds the port when socat binds it.
            QTcpServer probe;  // a free port, given back at once
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port_ = probe.serverPort();
        }
        server_.setProgram(socat);
        // The -x trace goes to standard error, where the test picks it up later. With fork, socat
        // keeps listening after a connection ends.
        server_.setArguments({QStringLiteral("-x"),
                              QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port_),
                              QStringLiteral("EXEC:%1 -h -E %2").arg(QLatin1String(kTelnetd), script)});
        server_.start();
        ASSERT_TRUE(server_.waitForStarted(2000));
    }

    void TearDown() override
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }

    // Connects, trying again while socat is not yet listening.
    bool connect(TelnetConnection& conn, std::vector<std::string>& events)
    {
        // A refused attempt arrives as an error event, and the next one starts 100 ms later, up to
        // 30 times. Clearing the events first makes the front one the outcome of this attempt; no
        // event within 2 seconds gives up at once.
        for (int attempt = 0; attempt < 30; ++attempt) {
            events.clear();
            conn.connectTo("127.0.0.1", port_);
            if (!QTest::qWaitFor([&] { return !events.empty(); }, 2000))
                return false;
            if (events.front() == "connected")
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QTemporaryDir dir_;
    QProcess server_;
    int port_ = 0;
};

TEST_F(RealTelnetd, NegotiationIsAnsweredAndOnlyTextReachesTheReceiver)
{
    // Local echo is on, but the test sends no text of its own, so data holds only what the server
    // sent.
    TelnetConnection conn(true);
    std::vector<std::string> events;
    std::string data;
    conn.setHandlers({
        [&] { events.push_back("connected"); },
        [&] { events.push_back("disconnected"); },
        [&](const std::string& m) { events.push_back("error: " + m); },
        [&](std::string_view t) { data += t; },
        nullptr,
    });
    ASSERT_TRUE(connect(conn, events));
    EXPECT_TRUE(QTest::qWaitFor([&] { return data.find(kSpots.back()) != std::string::npos; }, 5000)) << data;
    conn.disconnect();

    EXPECT_EQ(data.find('\xff'), std::string::npos);
    std::size_t at = 0;
    for (const auto& spot : kSpots) {
        // Searching on from the end of the previous match checks the order as well. A missing line
        // leaves the position alone, so the lines after it are still looked for.
        const std::size_t found = data.find(spot + "\r\n", at);
        EXPECT_NE(found, std::string::npos) << spot;
        at = found == std::string::npos ? at : found + spot.size();
    }

    // Runs the event loop a little longer so that the rest of socat's trace can arrive before it
    // is read.
    QTest::qWait(100);
    const QString trace = QString::fromUtf8(server_.readAllStandardError());
    const auto asked = commands(traced(trace, '<'));
    const std::string sent = traced(trace, '>');
    const auto answered = commands(sent);
    ASSERT_FALSE(asked.empty()) << trace.toStdString();
    // Every negotiation command is three bytes, so 5 answers must make exactly 15 bytes; any
    // surplus is something other than an answer.
    EXPECT_EQ(sent.size(), answered.size() * 3) << "the client sent something besides answers";
    const std::set<std::pair<int, int>> answers(answered.begin(), answered.end());
    // Only WILL and DO are requests that need a matching answer here. The set ignores order and
    // repeats, so this checks that an answer was given, not when.
    for (const auto& request : asked)
        if (request.first == TELNET_WILL || request.first == TELNET_DO) {
            EXPECT_TRUE(answers.count(expectedAnswer(request)))
                << "request " << request.first << " " << request.second << " not answered as expected";
        }
    // The terminal type is not in kTelopts, so libtelnet must refuse it; this also proves that the
    // server did ask for an option outside the table.
    EXPECT_TRUE(answers.count({TELNET_WONT, TELNET_TELOPT_TTYPE}));
}

}  // namespace
}  // namespace korvane
