#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "alerts/alerter.h"
#include "base/ports.h"
#include "feeds/feedspot.h"
#include "spots/spotevent.h"

namespace korvane {

enum class Feed { Sota, Gma };

// Where a poll's results go: WindowFeedEffects puts them into the views and
// the alerts; tests record them.
class FeedEffects {
public:
    virtual ~FeedEffects() = default;
    // Capped append to the feed's view (MemoSOTAwatch or MemoGMAwatch), which
    // marks its tab as unread.
    virtual void appendWatch(Feed feed, const std::string& line) = 0;
    // The category alert: the named sound, then the line to the Alerts view
    // when toAlerts.
    virtual void dxAlert(const std::string& soundName, const std::string& line, bool toAlerts) = 0;
    // Spells the call; the source is always the web feed.
    virtual void playCall(const std::string& line, const std::string& call, AlertSource source) = 0;
    // Every spot not seen before, also those of the first poll (which shows
    // them only at its end): line is its fixed-column line.
    virtual void spotted(Feed feed, const FeedSpot& spot, const std::string& line)
    {
        (void)feed;
        (void)spot;
        (void)line;
    }
};

// The effects on the window: the feed's view and the Alerter.
class WindowFeedEffects : public FeedEffects {
public:
    WindowFeedEffects(ViewModel& views, Alerter& alerter) : views_(views), alerter_(alerter) {}
    void appendWatch(Feed feed, const std::string& line) override;
    void dxAlert(const std::string& soundName, const std::string& line, bool toAlerts) override;
    void playCall(const std::string& line, const std::string& call, AlertSource source) override;
    // Hands the spot on to the sink, when one is set.
    void spotted(Feed feed, const FeedSpot& spot, const std::string& line) override;
    void setSpotSink(SpotSink* sink) { sink_ = sink; }

private:
    ViewModel& views_;
    Alerter& alerter_;
    SpotSink* sink_ = nullptr;
};

// What the last answer of a poll brought: the fetch's outcome and how many
// spots it showed in the feed's view.
struct PollOutcome {
    bool ok = false;
    std::string error;
    std::size_t newSpots = 0;
};

// The feed tab's tool tip after an answer that came at utcSeconds (since
// 1970, UTC): "last poll 16:18 UTC: ok, 3 new spots", or
// "last poll 16:18 UTC: failed (timed out)".
std::string pollToolTip(std::int64_t utcSeconds, const PollOutcome& outcome);

// The poll of one web feed: the remembered lines, the first-poll flag and the
// handling of each answer. A poll is started by a timer tick or at start-up
// and finished when its answer arrives; a tick while an answer is awaited is
// skipped.
class FeedPoller {
public:
    // alerts is read at each answer, so a reloaded configuration counts from
    // the next spot on.
    FeedPoller(Feed feed, const AlertConfig& alerts, FeedEffects& effects);

    Feed feed() const { return feed_; }

    // Starts a poll: true when the caller is to fetch the feed now and hand
    // the outcome to answer(); false, with nothing done, while the previous
    // poll's answer is still awaited.
    bool startPoll();
    bool waiting() const { return waiting_; }

    // Finishes the poll with the fetch's outcome. A failed fetch changes
    // nothing (the next successful one is still the first poll); a body of
    // any HTTP status is read, new lines are shown and may alert, and the
    // first poll shows the whole history at its end.
    void answer(const HttpResult& answer);
    // The outcome of the last answer (none yet: not ok, no error).
    const PollOutcome& lastOutcome() const { return lastOutcome_; }

    // When the settings are loaded: forgets every remembered line and makes
    // the next successful poll the first again.
    void reset();

    bool firstPoll() const { return firstPoll_; }
    const FeedHistory& history() const { return history_; }

private:
    void handle(const FeedSpot& spot, const std::string& line);
    void show(const std::string& line);

    Feed feed_;
    const AlertConfig& alerts_;
    FeedEffects& effects_;
    FeedHistory history_;
    bool firstPoll_ = true;
    bool waiting_ = false;
    PollOutcome lastOutcome_;
};

}  // namespace korvane
