// The radio in the whole client: off and unseen without rig=, and with it the
// double clicks, the entry every spot display calls, the context menu's
// caption, the tooltip, the label and the events of its connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/tests/fakedaemon.h"
#include "support.h"

namespace korvane {
namespace {

using Lines = std::vector<std::string>;

// Counted from 1, the frequency fills columns 19 to 25 and the call columns 28 to 37, which gives
// the expected selections {1, 19, 7} and {1, 28, 10}. The comment holds both a mode (CW) and a
// split (up 2), so one line serves the tests with and without rigsplit.
constexpr const char* kSpotLine = "DX de DL2XYZ:     14025.0  EA8/DL1ABC   CW up 2 tnx qso           1234Z";
constexpr int kFrequencyColumn = 20;  // inside "14025.0"
constexpr int kCallColumn = 30;       // inside "EA8/DL1ABC"

// A started client with one spot line in its DX view and a daemon played by hand. Commands pile up
// in the replay until serve() is called, so a test can look at the state between a request and its
// answer.
struct RigClient {
    explicit RigClient(const std::string& settings)
    {
        // The radio settings follow the common ones, so each line in them brings its own line end.
        // They must be in place before startUp(), which is when the radio's connect is made.
        h.basicDir("maxlines=500\nctyinfo=cty.example.org/cty.php\n" + settings);
        h.client().startUp();
        h.views().append(ViewId::MemoDX, kSpotLine);
    }
    std::optional<lookups::Selection> click(int column)
    {
        return h.client().doubleClicked(ViewId::MemoDX, kSpotLine, 1, column);
    }
    // Answers what the client sent the daemon, as rigctld's dummy radio.
    void serve()
    {
        // The size is read again on each pass: an answer can make the client send its next
        // command, and that one is then answered in the same call.
        while (served < h.replay.rig.sent.size()) {
            // The command is copied, so cutting its last character, the line end, leaves the
            // replay's record as it was sent. served is kept between calls, so no command is
            // answered twice.
            std::string line = h.replay.rig.sent[served++];
            line.pop_back();
            const std::string answer = daemon.respond(line);
            if (!answer.empty())
                h.client().onRigText(answer);
        }
    }
    test::Harness h;
    test::FakeDaemon daemon;
    std::size_t served = 0;
};

TEST(RigClient, WithoutRigNothingConnectsAndEveryDoubleClickIsAsBefore)
{
    RigClient c("");
    EXPECT_TRUE(c.h.replay.rig.connects.empty());
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "");
    EXPECT_FALSE(c.h.client().rig().enabled());
    // No poll is due without a radio, so the care timer has nothing to wake for here.
    EXPECT_EQ(c.h.client().nextCareDeadline(), std::nullopt);
    // The frequency is looked up as a word, as it always was.
    EXPECT_EQ(c.click(kFrequencyColumn), (lookups::Selection{1, 19, 7}));
    // loc= stays empty because these settings give no myloc.
    EXPECT_EQ(c.h.replay.opener.opened, Lines{"http://cty.example.org/cty.php?call=14025.0&loc="});
    EXPECT_TRUE(c.h.replay.tuned.empty());
    // With the radio off each entry declines in its own form: tune() with false, the offer with no
    // value, the caption and the tooltip with an empty string.
    EXPECT_FALSE(c.h.client().tune(14'025'000, "CW"));
    EXPECT_EQ(c.h.client().tuneOffer(ViewId::MemoDX, kSpotLine), std::nullopt);
    EXPECT_EQ(c.h.client().tuneCaption(14'025'000, "CW"), "");
    EXPECT_EQ(c.h.client().countryToolTip("14025.0", kSpotLine, ViewId::MemoDX), "");
    // A view without a double-click action keeps none.
    EXPECT_EQ(c.h.client().doubleClicked(ViewId::Memo20RBN, kSpotLine, 1, kFrequencyColumn), std::nullopt);
}

TEST(RigClient, ADoubleClickOnAFrequencyTunesAndOnACallLooksUp)
{
    RigClient c("rig=127.0.0.1:4532\n");
    // The setting is split into host and port, and the connect has been asked for by the end of
    // start-up.
    EXPECT_EQ(c.h.replay.rig.connects, (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 4532}}));
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: not connected");
    EXPECT_EQ(c.click(kFrequencyColumn), (lookups::Selection{1, 19, 7}));
    EXPECT_TRUE(c.h.replay.opener.opened.empty());
    // The request is recorded although the status still says not connected. 14025.0 kHz becomes
    // 14'025'000 Hz, and the transmit frequency stays unset despite the spot's "up 2", since
    // rigsplit is not on.
    EXPECT_EQ(c.h.replay.tuned, (std::vector<TuneRequest>{{14'025'000, "CW", std::nullopt}}));
    EXPECT_EQ(c.click(kCallColumn), (lookups::Selection{1, 28, 10}));
    EXPECT_EQ(c.h.replay.opener.opened, Lines{"http://cty.example.org/cty.php?call=EA8%2FDL1ABC&loc="});
    EXPECT_EQ(c.h.replay.tuned.size(), 1u);
    // In a view without lookups a frequency tunes too.
    EXPECT_EQ(c.h.client().doubleClicked(ViewId::Memo20RBN, kSpotLine, 1, kFrequencyColumn),
              (lookups::Selection{1, 19, 7}));
    EXPECT_EQ(c.h.replay.tuned.size(), 2u);
}

TEST(RigClient, TheConnectionsEventsGoThroughTheClient)
{
    RigClient c("rig=127.0.0.1:4532\n");
    // The flag is set before the event, so the client finds the connection up while it handles it.
    c.h.replay.rig.connected = true;
    c.h.client().onRigConnected();
    c.serve();
    // Nothing has been tuned yet: these figures are the daemon's own, fetched after the connect.
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: 145000.0 kHz FM");
    c.click(kFrequencyColumn);
    c.serve();
    EXPECT_EQ(c.daemon.freq, 14'025'000);
    EXPECT_EQ(c.daemon.mode, "CW");
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: 14025.0 kHz CW");
    // The care timer wakes for the radio's poll.
    EXPECT_EQ(c.h.client().nextCareDeadline(), c.h.replay.clock.now() + RigControl::kPollMs);
    // The frequency changes at the daemon, behind the client's back. The clock must reach the poll
    // time before careTick(), and serve() must then bring the answer, or the status would still
    // show 14025.0.
    c.daemon.freq = 14'030'000;
    c.h.replay.clock.advance(RigControl::kPollMs);
    c.h.client().careTick();
    c.serve();
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: 14030.0 kHz CW");
    // A rejected tune says why in the DX view.
    c.daemon.script = [](const std::string& l) -> std::optional<std::string> {
        // rfind from position 0 tests for a prefix, so set_freq gets the error answer and other
        // commands get no scripted one.
        return l.rfind("+\\set_freq", 0) == 0 ? std::optional<std::string>("set_freq: 1\nRPRT -9\n") : std::nullopt;
    };
    // True means that the request was taken up; the refusal comes later, with the answer that
    // serve() delivers.
    EXPECT_TRUE(c.h.client().tune(7'074'000, "FT8"));
    c.serve();
    EXPECT_EQ(c.h.linesOf(ViewId::MemoDX).back(), "*** rig: RPRT -9 (rejected)");
    // An empty reason is reported as "closed by the daemon".
    c.h.client().onRigClosed("");
    EXPECT_EQ(c.h.linesOf(ViewId::MemoDX).back(), "*** rig: connection to 127.0.0.1:4532 lost: closed by the daemon");
    EXPECT_EQ(c.h.client().serverBar().rigStatus, "rig: not connected");
    c.h.client().windowClosing();
    EXPECT_EQ(c.h.client().nextCareDeadline(), std::nullopt);
}

TEST(RigClient, TheContextMenuCaptionAndTheTooltip)
{
    RigClient c("rig=127.0.0.1:4532\nrigdigital=USB\n");
    const auto offer = c.h.client().tuneOffer(ViewId::MemoDX, kSpotLine, 60);
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->caption, "Tune to 14025.0 kHz CW");
    EXPECT_EQ(offer->hz, 14'025'000);
    // The offer's frequency and comment go back into tune() unchanged, and the mode CW is found in
    // that comment.
    EXPECT_TRUE(c.h.client().tune(offer->hz, offer->comment));
    EXPECT_EQ(c.h.replay.tuned.back(), (TuneRequest{14'025'000, "CW", std::nullopt}));
    // SOTAwatch lines give MHz, so 14.074 becomes 14074.0 kHz; rigdigital=USB turns FT8 into USB.
    EXPECT_EQ(c.h.client().tuneOffer(ViewId::MemoSOTAwatch, "12:34  DL2XYZ:     14.074 FT8    dl1abc/p")->caption,
              "Tune to 14074.0 kHz USB");
    EXPECT_EQ(c.h.client().tuneOffer(ViewId::MemoDX, "Connected!"), std::nullopt);
    // The caption for a spot display that holds the spot itself.
    EXPECT_EQ(c.h.client().tuneCaption(7'074'000, "FT8 -10"), "Tune to 7074.0 kHz USB");
    // 12 MHz lies in no amateur band, so there is no caption to show.
    EXPECT_EQ(c.h.client().tuneCaption(12'000'000, "CW"), "");
    EXPECT_EQ(c.h.client().tuneOffer(ViewId::MemoWWV, kSpotLine), std::nullopt);
    // The transmit frequency is only in the tooltip without rigsplit=on.
    EXPECT_EQ(c.h.client().countryToolTip("14025.0", kSpotLine, ViewId::MemoDX),
              "Double-click: tune to 14025.0 kHz CW\nThe spot asks for a split: transmit on 14027.0 kHz (rigsplit=on "
              "sets it)");
    EXPECT_EQ(c.h.client().countryToolTip("14025.0", "DX de X:  14025.0  K1ABC  tnx", ViewId::MemoDX),
              "Double-click: tune to 14025.0 kHz CW");
    EXPECT_EQ(c.h.client().countryToolTip("tnx", kSpotLine, ViewId::MemoDX), "");

    RigClient split("rig=127.0.0.1:4532\nrigsplit=on\nrigoffset=-600\n");
    EXPECT_EQ(split.h.client().tuneOffer(ViewId::MemoDX, kSpotLine)->caption,
              "Tune to 14025.0 kHz CW, transmit on 14027.0 kHz");
    EXPECT_EQ(split.h.client().countryToolTip("14025.0", kSpotLine, ViewId::MemoDX),
              "Double-click: tune to 14025.0 kHz CW, transmit on 14027.0 kHz");
    split.click(kFrequencyColumn);
    // rigoffset moves both frequencies of the request by -600 Hz, 14'025'000 to 14'024'400 and
    // 14'027'000 to 14'026'400, while the caption and the tooltip above keep the spot's own
    // figures.
    EXPECT_EQ(split.h.replay.tuned.back(), (TuneRequest{14'024'400, "CW", 14'026'400}));
}

TEST(RigClient, UnusableSettingsAreToldInTheDxView)
{
    RigClient c("rig=127.0.0.1:port\nrigstart=1,/dev/null,9600\n");
    EXPECT_FALSE(c.h.client().rig().enabled());
    EXPECT_TRUE(c.h.replay.rig.connects.empty());
    const Lines dx = c.h.linesOf(ViewId::MemoDX);
    // The whole view is searched because RigClient appends its spot line after start-up, so the
    // message is not the last entry.
    EXPECT_NE(std::find(dx.begin(), dx.end(),
                        "*** rig: rig=127.0.0.1:port refused: the port must be a number from 1 to 65535; the radio "
                        "stays off"),
              dx.end());
    // What the radio read is in Proto with the other settings.
    const Lines proto = c.h.linesOf(ViewId::MemoProto);
    EXPECT_NE(std::find(proto.begin(), proto.end(), "rig = 127.0.0.1:port"), proto.end());
}

}  // namespace
}  // namespace korvane
