// The radio's settings as the radio takes them: the daemon's address, the
// child of rigstart= and its argument list, the modes.
#include "rig/rigsettings.h"

#include <gtest/gtest.h>

#include "config/settings.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

TEST(RigAddress, HostAndPort)
{
    struct Case {
        std::string_view text;
        std::string host;  // empty: refused
        int port = 0;
    };
    const Case cases[] = {
        {"127.0.0.1:4532", "127.0.0.1", 4532},
        {"localhost:4533", "localhost", 4533},
        {"shack-pi", "shack-pi", 4532},
        {"[::1]:4540", "::1", 4540},
        {"[::1]", "::1", 4532},
        {"rig.example.org:65535", "rig.example.org", 65535},
        {"127.0.0.1:", ""},
        {"127.0.0.1:0", ""},
        {"127.0.0.1:65536", ""},
        {"127.0.0.1:45x2", ""},
        {"127.0.0.1:+4532", ""},
        {":4532", ""},
        {"::1:4532", ""},
        {"[::1", ""},
        {"[::1]x", ""},
        {"two words:4532", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared afresh for each case, so a reason left by an earlier refusal cannot satisfy the
        // check below.
        std::string why;
        const auto a = parseRigAddress(c.text, why);
        if (c.host.empty()) {
            EXPECT_FALSE(a.has_value());
            EXPECT_FALSE(why.empty());
            continue;
        }
        // The values are dereferenced next, so a failure here has to end the test; the remaining
        // cases then do not run.
        ASSERT_TRUE(a.has_value()) << why;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}

TEST(DaemonStart, ModelDeviceBaud)
{
    std::string why;
    // The blanks around the device are part of the input: the expected value has them trimmed,
    // while a blank inside a device is kept.
    const auto d = parseDaemonStart("3073, /dev/serial/by-id/usb-Silicon_Labs_CP2102 ,38400", why);
    ASSERT_TRUE(d.has_value()) << why;
    EXPECT_EQ(*d, (DaemonStart{"3073", "/dev/serial/by-id/usb-Silicon_Labs_CP2102", "38400"}));
    // A device with a comma or a blank is one argument all the same.
    EXPECT_EQ(parseDaemonStart("1,/dev/my rig,a,9600", why), (DaemonStart{"1", "/dev/my rig,a", "9600"}));
}

// What would change what the child does is refused: an option for a device,
// control characters, words where numbers belong.
TEST(DaemonStart, RefusesWhatIsNoModelDeviceOrBaud)
{
    // Model and baud must be digits from end to end: "-1" fails on its sign and "9600 -vv" on what
    // follows the number. Digits alone are not enough either, as the ten-digit model in the last
    // entry is refused too.
    const char* refused[] = {
        "1,/dev/ttyUSB0",
        "1",
        "",
        "x,/dev/ttyUSB0,9600",
        "1,/dev/ttyUSB0,fast",
        "1;reboot,/dev/ttyUSB0,9600",
        "1,-t 80,9600",
        "1,--set-conf=x,9600",
        "1,/dev/tty\nUSB0,9600",
        "1,/dev/tty\x1b[2JUSB0,9600",
        "1,,9600",
        "-1,/dev/ttyUSB0,9600",
        "1,/dev/ttyUSB0,9600 -vv",
        "1234567890,/dev/ttyUSB0,9600",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(parseDaemonStart(text, why).has_value());
        EXPECT_FALSE(why.empty());
    }
}

TEST(DaemonStart, ArgumentsListenOnTheLoopbackOnly)
{
    // The port is passed separately because DaemonStart does not hold one. Each value is its own
    // list element, so no quoting is needed.
    EXPECT_EQ(daemonArguments({"3073", "/dev/ttyUSB0", "38400"}, 4532),
              (Lines{"-m", "3073", "-r", "/dev/ttyUSB0", "-s", "38400", "-T", "127.0.0.1", "-t", "4532"}));
}

TEST(RigSetup, OffWithoutRig)
{
    MainSettings s;
    RigSetup r = rigSetupFrom(s);
    EXPECT_FALSE(r.settings.enabled());
    EXPECT_TRUE(r.notices.empty());
    // rigstart= alone starts nothing, and says so.
    s.rigstart = "1,/dev/null,9600";
    r = rigSetupFrom(s);
    EXPECT_FALSE(r.settings.enabled());
    EXPECT_EQ(r.notices, Lines{"*** rig: rigstart= needs rig=127.0.0.1:PORT; no daemon started"});
}

TEST(RigSetup, TakesTheKeys)
{
    MainSettings s;
    s.rig = "127.0.0.1:4533";
    // Mode names are accepted in lower case and stored in upper case: cwr comes back as CWR below.
    s.rigcw = "cwr";
    s.rigdigital = "USB";
    s.rigoffset = -600;
    s.rigsplit = true;
    s.rigstart = "1,/dev/ttyUSB0,9600";
    const RigSetup r = rigSetupFrom(s);
    EXPECT_TRUE(r.notices.empty());
    EXPECT_EQ(r.settings,
              (RigSettings{"127.0.0.1", 4533, {"CWR", "USB"}, -600, true, DaemonStart{"1", "/dev/ttyUSB0", "9600"}}));
    // The child listens on 127.0.0.1, whatever localhost resolves to.
    s.rig = "localhost:4533";
    // rigstart= is still set from above, so this covers localhost together with a daemon to start.
    EXPECT_EQ(rigSetupFrom(s).settings.host, "127.0.0.1");
}

TEST(RigSetup, EachUnusableValueIsToldAndLeftOut)
{
    MainSettings s;
    // A bad port does not fall back to 4532; the whole address is dropped and the radio stays off.
    s.rig = "127.0.0.1:99999";
    RigSetup r = rigSetupFrom(s);
    EXPECT_FALSE(r.settings.enabled());
    EXPECT_EQ(r.notices, Lines{"*** rig: rig=127.0.0.1:99999 refused: the port must be a number from 1 to 65535; "
                               "the radio stays off"});

    s.rig = "127.0.0.1:4532";
    // The mode becomes a word of the set_mode line sent to the daemon, so a blank in it would add
    // further words to that command.
    s.rigcw = "CW -1 +\\set_powerstat 0";
    s.rigdigital = "";
    s.rigstart = "1,-vvvvv,9600";
    r = rigSetupFrom(s);
    // Three bad values in one setup leave the radio on, since the address itself is usable.
    EXPECT_TRUE(r.settings.enabled());
    EXPECT_EQ(r.settings.modes.cw, "CW");
    EXPECT_EQ(r.settings.modes.digital, "PKTUSB");
    EXPECT_FALSE(r.settings.daemon.has_value());
    EXPECT_EQ(r.notices, (Lines{"*** rig: rigcw=CW -1 +\\set_powerstat 0 refused: a mode is letters and digits; CW "
                                "is used",
                                "*** rig: rigdigital= refused: a mode is letters and digits; PKTUSB is used",
                                "*** rig: rigstart=1,-vvvvv,9600 refused: DEVICE must not be empty, begin with \"-\" "
                                "or hold control characters; no daemon started"}));

    // A daemon listens on 127.0.0.1 only: one for another host is not started.
    s.rigcw = "CW";
    // Both modes are valid again, so the one notice expected below can come only from the pairing
    // of rig= and rigstart=.
    s.rigdigital = "PKTUSB";
    s.rig = "192.168.1.20:4532";
    s.rigstart = "1,/dev/ttyUSB0,9600";
    r = rigSetupFrom(s);
    // The remote address is still used for the connection; only the child is dropped.
    EXPECT_EQ(r.settings.host, "192.168.1.20");
    EXPECT_FALSE(r.settings.daemon.has_value());
    EXPECT_EQ(r.notices, Lines{"*** rig: rigstart= starts the daemon on 127.0.0.1 only, but rig= names 192.168.1.20; "
                               "no daemon started"});
}

}  // namespace
}  // namespace korvane
