#pragma once

#include <functional>
#include <string>

#include "alerts/alerter.h"
#include "base/ports.h"
#include "config/alertcfg.h"
#include "feeds/feedpoller.h"
#include "window/views.h"

namespace korvane {

// The two web spot feeds of the window: the SOTA poll (Timer1) and the GMA
// poll (Timer2). A poll sends one GET and finishes when its answer comes; a
// tick while that feed's answer is still awaited is skipped, so one request
// per feed is out at a time. The window never waits for an answer.
// The settings the feeds poll: sotaurl=, sotaapi= and gmaurl=, read at each
// poll (the values live in the main settings).
struct FeedAddresses {
    const std::string& sotaUrl;
    const std::string& sotaApi;
    const std::string& gmaUrl;
};

class WebFeeds {
public:
    // The addresses are read at each poll, the alert switches and rules from
    // alerts at each answer. Each answer sets the feed tab's tool tip
    // (pollToolTip) with the time of clock.
    WebFeeds(ViewModel& views, Alerter& alerter, const AlertConfig& alerts, FeedAddresses addresses, HttpClient& http,
             const WallClock& clock);
    WebFeeds(const WebFeeds&) = delete;
    WebFeeds& operator=(const WebFeeds&) = delete;

    void pollSota();  // the SOTA poll
    void pollGma();   // the GMA poll

    // The polls of the start-up: SOTA's, then GMA's. The GMA request goes out
    // when the SOTA answer is in (before it is handled, whatever it brings),
    // so the GMA lines always follow the SOTA lines in the views.
    void pollAtStartUp();

    // When the settings are loaded: both histories emptied, both next
    // successful polls the first again.
    void reset();

    // The address a poll of the feed fetches now.
    std::string address(Feed feed) const;

    // Every new spot of either feed goes on to the sink as well.
    void setSpotSink(SpotSink* sink) { effects_.setSpotSink(sink); }

    FeedPoller& poller(Feed feed) { return feed == Feed::Sota ? sota_ : gma_; }
    const FeedPoller& poller(Feed feed) const { return feed == Feed::Sota ? sota_ : gma_; }

private:
    // Starts a poll of the feed unless one is awaited; then runs before the
    // answer is handled. Returns whether a request went out.
    bool poll(Feed feed, std::function<void()> then = {});

    ViewModel& views_;
    FeedAddresses addresses_;
    HttpClient& http_;
    const WallClock& clock_;
    WindowFeedEffects effects_;
    FeedPoller sota_;
    FeedPoller gma_;
};

}  // namespace korvane
