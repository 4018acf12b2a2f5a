// The socket adapter of the radio on its own and in the client, against the
// scripted fake daemon served on 127.0.0.1: what the dummy radio never does
// (an error code, a drop in the middle of a block, an endless line).
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rig/qt/tests/rigsupport.h"
#include "rig/tests/fakedaemon.h"
#include "telnet/qt/tests/testserver.h"

namespace korvane {
namespace {

// A client whose radio talks to the fake daemon through the real socket.
struct SocketClient {
    // The socket is wired before startUp(), so the client has its link by the time it reads the
    // rig= setting with the fake server's port.
    explicit SocketClient(int port)
    {
        test::wireRig(h.client(), socket);
        h.basicDir("maxlines=500\nrig=127.0.0.1:" + std::to_string(port) + "\n");
        h.client().startUp();
    }
    // The 5 s here are real time, whereas the client's retries and watchdog follow the clock that
    // advance() moves.
    bool ready()
    {
        return QTest::qWaitFor([this] { return rig().connected() && !rig().busy(); }, 5000);
    }
    // Does not ask for a connection, only that no command is pending; a test checks connected()
    // itself where it matters.
    bool idle()
    {
        return QTest::qWaitFor([this] { return !rig().busy(); }, 5000);
    }
    const RigControl& rig() { return h.client().rig(); }
    // The view must hold at least one line, since back() on an empty list is undefined.
    std::string lastDxLine() { return h.linesOf(ViewId::MemoDX).back(); }
    // Moves the client's clock on and lets its care act, as the care timer would.
    void advance(std::int64_t ms)
    {
        h.replay.clock.advance(ms);
        h.client().careTick();
    }

    // Declared before the socket and so destroyed after it: the socket's handlers call into this
    // client.
    test::Harness h;
    RigSocket socket;
};

TEST(RigSocketFake, ARejectedTuneSaysWhyInTheDxView)
{
    test::FakeDaemonServer server;
    // Returning false leaves a line to the fake daemon's usual answer; true means the hook has
    // dealt with it.
    server.raw = [](QTcpSocket* s, const std::string& line) {
        if (line.rfind("+\\set_mode", 0) != 0)
            return false;
        // The block has the normal header and end, so it is read as a complete answer whose code
        // is -9, not as a lost one.
        s->write("set_mode: PKTUSB -1\nRPRT -9\n");
        return true;
    };
    SocketClient c(server.port());
    ASSERT_TRUE(c.ready());
    EXPECT_TRUE(c.h.client().tune(14'074'000, "FT8"));
    ASSERT_TRUE(c.idle());
    EXPECT_EQ(c.lastDxLine(), "*** rig: RPRT -9 (rejected)");
    EXPECT_EQ(server.daemon.freq, 145'000'000);  // nothing after the rejected mode
    EXPECT_TRUE(c.rig().connected());
}

TEST(RigSocketFake, ADropInTheMiddleOfABlockCostsOneLineAndTheConnectionComesBack)
{
    test::FakeDaemonServer server;
    bool dropped = false;
    // The flag limits the drop to the first get_freq, so the second connection can be read to the
    // end.
    server.raw = [&dropped](QTcpSocket* s, const std::string& line) {
        if (dropped || line != "+\\get_freq")
            return false;
        dropped = true;
        // Cut inside the number, with no line end and no RPRT: the part line must not pass for a
        // frequency of 1402 Hz.
        s->write("get_freq:\nFrequency: 1402");
        s->flush();
        s->disconnectFromHost();
        return true;
    };
    SocketClient c(server.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped && !c.rig().connected(); }, 5000));
    // The socket reports a close by the peer with an empty reason; the client's line words it as
    // "closed by the daemon".
    EXPECT_EQ(c.lastDxLine(),
              "*** rig: connection to 127.0.0.1:" + std::to_string(server.port()) + " lost: closed by the daemon");
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: not connected");
    // Counted after the loss was told, to show below that the reconnect adds no line of its own.
    const std::size_t lines = c.h.linesOf(ViewId::MemoDX).size();
    // After the wait a new connection, read afresh.
    c.advance(RigControl::kFirstRetryMs);
    ASSERT_TRUE(c.ready());
    EXPECT_EQ(server.connections, 2);
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: 145000.0 kHz FM");
    EXPECT_EQ(c.h.linesOf(ViewId::MemoDX).size(), lines);
}

TEST(RigSocketFake, AnEndlessLineIsReadInBoundedPiecesAndTheWatchdogEndsIt)
{
    test::FakeDaemonServer server;
    std::uint64_t sent = 0;
    server.raw = [&sent](QTcpSocket* s, const std::string& line) {
        if (line != "+\\get_mode")
            return false;
        // A megabyte without a line end, as fast as it is taken.
        auto left = std::make_shared<int>(16);
        // The counter is shared because the callback outlives this call of the hook. It yields 16
        // pieces of 64 KiB, 1 MiB in all, then empty strings.
        test::streamTo(
            s, [left] { return (*left)-- > 0 ? std::string(64 * 1024, 'x') : std::string(); }, &sent);
        return true;
    };
    SocketClient c(server.port());
    // Every piece the adapter hands on is bounded.
    std::size_t largest = 0;
    std::size_t received = 0;
    // Replaces the handlers set by SocketClient with ones that measure each piece and still pass
    // every event to the client. This happens before the wait below runs the event loop.
    c.socket.setHandlers({
        [&] { c.h.client().enter([&] { c.h.client().onRigConnected(); }); },
        [&](std::string_view bytes) {
            largest = std::max(largest, bytes.size());
            received += bytes.size();
            c.h.client().enter([&] { c.h.client().onRigText(bytes); });
        },
        [&](const std::string& reason) { c.h.client().enter([&] { c.h.client().onRigClosed(reason); }); },
    });
    // At least, not exactly, 1 MiB: answers to other commands are counted too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 1024u * 1024; }, 10000)) << received;
    EXPECT_LE(largest, RigSocket::kMaxReadBytes);
    EXPECT_TRUE(c.rig().busy());  // get_mode still waits for its answer
    // Moving the client's clock sets off the watchdog without waiting 3 s of real time. The flood
    // itself must not count as an answer.
    c.advance(RigControl::kWatchdogMs);
    EXPECT_EQ(c.lastDxLine(), "*** rig: no answer to get_mode within 3 s; connection dropped");
    EXPECT_FALSE(c.rig().connected());
}

TEST(RigSocket, EventsComeLaterAndADisconnectAskedForHasNone)
{
    test::FakeDaemonServer server;
    RigSocket socket;
    std::vector<std::string> events;
    bool inside = false;
    socket.setHandlers({
        [&] { events.push_back(inside ? "connected inside a call" : "connected"); },
        [&](std::string_view bytes) { events.push_back("received " + std::string(bytes)); },
        [&](const std::string& reason) { events.push_back("closed " + reason); },
    });
    // True only while connectTo() runs, so an event raised inside the call would be recorded under
    // a different text and fail the comparison below.
    inside = true;
    socket.connectTo("127.0.0.1", server.port());
    inside = false;
    EXPECT_TRUE(events.empty());
    // Both conditions are needed: the socket can already be connected while the queued event still
    // waits for its turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.isConnected() && !events.empty(); }, 5000));
    socket.send("+\\chk_vfo\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 5000));
    EXPECT_EQ(events, (std::vector<std::string>{"connected", "received ChkVFO: 0\n"}));
    socket.disconnect();
    EXPECT_FALSE(socket.isConnected());
    // Gives a wrongly queued closed event time to arrive before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(events.size(), 2u);
    // Sent while down: dropped.
    socket.send("+\\get_freq\n");
    QTest::qWait(20);
    // The one line is chk_vfo; get_freq, sent after the disconnect, never reached the server.
    EXPECT_EQ(server.daemon.lines.size(), 1u);
}

TEST(RigSocket, ARefusedOrImpossibleConnectIsClosedWithItsReason)
{
    RigSocket socket;
    std::vector<std::string> reasons;
    // The two empty handlers are allowed, as RigSocket tests each one before calling it.
    socket.setHandlers({{}, {}, [&](const std::string& reason) { reasons.push_back(reason); }});
    // Nothing listens on this free port, so the connect is refused.
    socket.connectTo("127.0.0.1", test::freeLoopbackPort());
    EXPECT_TRUE(reasons.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reasons.empty(); }, 5000));
    EXPECT_EQ(reasons, std::vector<std::string>{"connection refused"});
    // Reuses the object after a failure. The port is out of range, so no connect is tried, yet the
    // reason still comes later: the count stays at one right after the call.
    socket.connectTo("127.0.0.1", 70000);
    EXPECT_EQ(reasons.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reasons.size() == 2; }, 5000));
    EXPECT_EQ(reasons.back(), "invalid port 70000");
}

}  // namespace
}  // namespace korvane
