// The child of rigstart=: a real rigctld started with its argument list,
// reached on 127.0.0.1, stopped with the program; and what the user is told
// when a child ends or cannot start.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "rig/qt/rigdaemon.h"
#include "rig/qt/tests/rigsupport.h"

namespace korvane {
namespace {

bool processGone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0; }

TEST(RigDaemon, StartsRigctldForTheRadioAndStopsItWithTheWindow)
{
    if (test::rigctldPath().isEmpty())
        GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    const int port = test::freeLoopbackPort();
    test::Harness h;
    RigSocket socket;
    RigDaemon child;
    test::wireRig(h.client(), socket);
    h.client().setRigPorts(socket, &child);
    child.setEndedHandler(
        [&h](const std::string& what) { h.client().enter([&] { h.client().onRigDaemonEnded(what); }); });
    // The dummy radio reads no device: /dev/null stands for the serial port.
    h.basicDir("maxlines=500\nrig=localhost:" + std::to_string(port) + "\nrigstart=1,/dev/null,9600\n");
    h.client().startUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return child.running(); }, 5000));
    const qint64 pid = child.processId();
    // The care's timer, on the client's clock: tries until the child listens.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            h.replay.clock.advance(100);
            h.client().careTick();
            return h.client().rig().connected() && !h.client().rig().busy();
        },
        10000));
    EXPECT_EQ(h.client().serverBar().rigStatus, "rig: 145000.0 kHz FM");
    EXPECT_TRUE(h.client().tune(7'030'000, "CW"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.client().rig().busy(); }, 5000));
    EXPECT_EQ(h.client().serverBar().rigStatus, "rig: 7030.0 kHz CW");
    for (const std::string& line : h.linesOf(ViewId::MemoDX))
        EXPECT_EQ(line.rfind("*** rig", 0), std::string::npos) << line;

    // Closing the window ends it, without a line about its end.
    h.client().windowClosing();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child.running(); }, 5000));
    EXPECT_TRUE(processGone(pid));
    QTest::qWait(20);
    for (const std::string& line : h.linesOf(ViewId::MemoDX))
        EXPECT_EQ(line.rfind("*** rig", 0), std::string::npos) << line;
}

TEST(RigDaemon, AChildStillRunningEndsWithTheProgram)
{
    if (test::rigctldPath().isEmpty())
        GTEST_SKIP() << "rigctld (libhamlib-utils) is not installed";
    qint64 pid = 0;
    {
        RigDaemon child;
        child.start("rigctld", daemonArguments({"1", "/dev/null", "9600"}, test::freeLoopbackPort()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.running() && child.processId() > 0; }, 5000));
        pid = child.processId();
    }
    EXPECT_TRUE(processGone(pid));
}

TEST(RigDaemon, TellsWhyAChildEndedOrCouldNotStart)
{
    std::vector<std::string> told;
    RigDaemon child;
    child.setEndedHandler([&told](const std::string& what) { told.push_back(what); });
    child.start("/nonexistent/rigctld", {"-m", "1"});
    EXPECT_TRUE(told.empty());  // never inside start()
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 5000));
    EXPECT_EQ(told[0].rfind("/nonexistent/rigctld could not be started: ", 0), 0u) << told[0];

    if (test::rigctldPath().isEmpty())
        return;
    // A model that does not exist: rigctld says so and ends.
    child.start("rigctld", daemonArguments({"999999", "/dev/null", "9600"}, test::freeLoopbackPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() == 2; }, 5000));
    EXPECT_EQ(told[1], "rigctld ended with exit code 2: Please check with --list option.");
}

}  // namespace
}  // namespace korvane
