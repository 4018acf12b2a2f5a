/*
 * Sends one GET per poll, passes the answer to that feed's poller and then refreshes the tool tip
 * of its tab.
 */
#include "feeds/webfeeds.h"

#include "feeds/gma.h"
#include "feeds/sota.h"

namespace korvane {

// The copied addresses_ still refers to the caller's strings, so these must outlive this object.
WebFeeds::WebFeeds(ViewModel& views, Alerter& alerter, const AlertConfig& alerts, FeedAddresses addresses,
                   HttpClient& http, const WallClock& clock)
    : views_(views), addresses_(addresses), http_(http), clock_(clock), effects_(views, alerter),
      sota_(Feed::Sota, alerts, effects_), gma_(Feed::Gma, alerts, effects_)
{
}

std::string WebFeeds::address(Feed feed) const
{
    return feed == Feed::Sota ? sotaPollAddress(addresses_.sotaUrl, addresses_.sotaApi)
                              : gmaPollAddress(addresses_.gmaUrl);
}

bool WebFeeds::poll(Feed feed, std::function<void()> then)
{
    FeedPoller& p = poller(feed);
    if (!p.startPoll())
        return false;
    // The callback holds this and a reference to a member poller, so the object must still exist
    // when the answer comes.
    http_.get(address(feed), [this, &p, then = std::move(then)](HttpResult result) {
        if (then)
            then();
        p.answer(result);
        const ViewId view = p.feed() == Feed::Sota ? ViewId::MemoSOTAwatch : ViewId::MemoGMAwatch;
        views_.setToolTip(pageOf(view), pollToolTip(clock_.utcSeconds(), p.lastOutcome()));
    });
    return true;
}

void WebFeeds::pollSota() { poll(Feed::Sota); }

void WebFeeds::pollGma() { poll(Feed::Gma); }

// If a SOTA answer is still awaited, poll returns false and drops the callback, so GMA is
// requested at once.
void WebFeeds::pollAtStartUp()
{
    // Answers always come later than the request, so a GMA request sent from
    // the SOTA answer is answered after the SOTA lines are in.
    if (!poll(Feed::Sota, [this] { pollGma(); }))
        pollGma();
}

void WebFeeds::reset()
{
    sota_.reset();
    gma_.reset();
}

}  // namespace korvane
