// The one entry path of port events, HTTP answers through it, Mute All
// reaching the sound player, and the server bar's change flags.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/errors.h"
#include "root/client.h"
#include "support.h"

namespace korvane {
namespace {

// enter() tells its caller how the handler ended: true when it ran through, false when it threw.
// The exception itself does not get out; its what() text lands in the error report.
TEST(EntryPath, RunsTheHandlerReportsAFailureAndAsksForAMirror)
{
    test::Harness h;
    int mirrors = 0;
    h.client().setMirrorRequest([&] { ++mirrors; });
    bool ran = false;
    EXPECT_TRUE(h.client().enter([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(mirrors, 1);
    EXPECT_FALSE(h.client().enter([] { throw std::runtime_error("broken"); }));
    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{"broken"});
    // A failed handler still changed what it changed: the mirror is due.
    EXPECT_EQ(mirrors, 2);
}

TEST(EntryPath, HttpAnswersComeLaterThroughTheEntry)
{
    test::Harness h;
    int mirrors = 0;
    h.client().setMirrorRequest([&] { ++mirrors; });
    // Only the first address has a queued body, matched here by the end of the URL. The second
    // request finds none and must still be answered, with ok false and an error text.
    h.replay.http.queue("/spots.php", "body");
    std::vector<HttpResult> answers;
    h.client().http().get("https://example.invalid/spots.php", [&](HttpResult r) { answers.push_back(r); });
    h.client().http().get("https://example.invalid/none", [&](HttpResult r) { answers.push_back(r); });
    // Never inside get().
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(mirrors, 0);
    EXPECT_EQ(h.replay.http.deliverAnswers(), 2u);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].body, "body");
    EXPECT_FALSE(answers[1].ok);
    EXPECT_FALSE(answers[1].error.empty());
    // Each answer is an entry of its own, so two answers ask for two mirrors, the failed one
    // included.
    EXPECT_EQ(mirrors, 2);
}

TEST(EntryPath, AFailingHttpAnswerGoesToTheErrorReport)
{
    test::Harness h;
    // The throw happens while deliverAnswers() runs, not in get(). Without the entry path around
    // the callback it would escape into the test.
    h.client().http().get("https://example.invalid/x", [](HttpResult) { throw std::runtime_error("bad feed"); });
    h.replay.http.deliverAnswers();
    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{"bad feed"});
}

class SilenceCounter : public RecordingSoundPlayer {
public:
    void silenceWaited() override { ++silenced; }
    int silenced = 0;
};

TEST(MuteAll, PressingItSilencesTheWaitedSounds)
{
    test::Harness h;
    SilenceCounter sound;
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, sound, h.replay.http, h.replay.opener, h.replay.errors, h.files});
    client.setMuteAll(true);
    EXPECT_EQ(sound.silenced, 1);
    client.setMuteAll(false);
    // Only switching the mute on silences; switching it off leaves the count at 1.
    EXPECT_EQ(sound.silenced, 1);
    EXPECT_FALSE(client.muteAll());
}

TEST(ServerBarChanges, ReportsWhatChangedSinceTheLastCall)
{
    // takeChanges() compares with the state at its previous call, so each call here also sets the
    // baseline for the next one.
    ServerBar bar;
    EXPECT_TRUE(bar.takeChanges().any());  // the first call: everything
    EXPECT_FALSE(bar.takeChanges().any());
    bar.wcyLine1 = "wcy";
    auto c = bar.takeChanges();
    EXPECT_TRUE(c.labels);
    EXPECT_FALSE(c.hosts || c.controls || c.window);
    // Two changes between calls come back together in one result, while the label change, already
    // taken, is not reported again.
    bar.hosts.push_back("dx.example:7300");
    bar.rbn.clickConnects = false;
    c = bar.takeChanges();
    EXPECT_TRUE(c.hosts && c.controls);
    EXPECT_FALSE(c.labels || c.window);
    bar.hostsFocused = true;
    EXPECT_TRUE(bar.takeChanges().window);
    EXPECT_FALSE(bar.takeChanges().any());
}

TEST(ConnectionControlsPicture, AMissingPictureFailsAfterTheMenuItems)
{
    MemoryFiles files;
    ConnectionControls c;
    EXPECT_THROW(c.showConnected(files), RunError);
    // The menu items switch before the picture is read, and clickConnects only after it. A failed
    // read therefore leaves the button still connecting on a click.
    EXPECT_FALSE(c.connectEnabled);
    EXPECT_TRUE(c.disconnectEnabled);
    EXPECT_TRUE(c.picture.empty());
    EXPECT_TRUE(c.clickConnects);
    // The same controls recover once the file exists: a repeated call completes the remaining
    // steps.
    files.files["images/red.bmp"] = "BM";
    c.showConnected(files);
    EXPECT_EQ(c.picture, "images/red.bmp");
    EXPECT_FALSE(c.clickConnects);
}

}  // namespace
}  // namespace korvane
