/*
 * Turns each answer of a web feed into view lines, alerts and spot events. startPoll() opens a
 * poll and answer() closes it: the body is read into spots, and handle() drops the lines
 * FeedHistory already holds, remembers the rest and passes them to FeedEffects. During the first
 * poll handle() only remembers and reports spots; answer() then shows the history without
 * alerting, so old spots make no sound.
 */
#include "feeds/feedpoller.h"

#include "base/text.h"
#include "config/alertcfg.h"
#include "feeds/gma.h"
#include "feeds/sota.h"

namespace korvane {

void WindowFeedEffects::appendWatch(Feed feed, const std::string& line)
{
    views_.append(feed == Feed::Sota ? ViewId::MemoSOTAwatch : ViewId::MemoGMAwatch, line);
}

void WindowFeedEffects::dxAlert(const std::string& soundName, const std::string& line, bool toAlerts)
{
    alerter_.DXAlert(soundName, line, toAlerts);
}

void WindowFeedEffects::playCall(const std::string& line, const std::string& call, AlertSource source)
{
    alerter_.PlayCall(line, call, source);
}

std::string pollToolTip(std::int64_t utcSeconds, const PollOutcome& outcome)
{
    constexpr std::int64_t kDay = 24 * 3600;
    // The second % lifts a negative remainder into 0 to 86399, which twoDigits needs for its two
    // characters: -1 becomes 86399, or 23:59, and 58680 gives 16:18.
    const std::int64_t ofDay = (utcSeconds % kDay + kDay) % kDay;
    const auto twoDigits = [](std::int64_t n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    std::string text = "last poll " + twoDigits(ofDay / 3600) + ":" + twoDigits(ofDay / 60 % 60) + " UTC: ";
    if (!outcome.ok)
        return text + (outcome.error.empty() ? "failed" : "failed (" + outcome.error + ")");
    switch (outcome.newSpots) {
    case 0:
        return text + "ok, no new spots";
    case 1:
        return text + "ok, 1 new spot";
    default:
        return text + "ok, " + std::to_string(outcome.newSpots) + " new spots";
    }
}

void WindowFeedEffects::spotted(Feed feed, const FeedSpot& spot, const std::string& line)
{
    if (!sink_)
        return;
    SpotEvent event;
    event.source = feed == Feed::Sota ? SpotSource::Sota : SpotSource::Gma;
    event.call = spot.activator;
    event.spotter = spot.spotter;
    // A frequency that cannot be read is passed on as 0 Hz; the spot is still reported.
    event.hz = feedFrequencyHz(spot.freq).value_or(0);
    event.comment = trimmedView(spot.comment);
    event.line = line;
    event.reference = spot.reference;
    event.mode = trimmedView(spot.mode);
    sink_->spotted(event);
}

FeedPoller::FeedPoller(Feed feed, const AlertConfig& alerts, FeedEffects& effects)
    : feed_(feed), alerts_(alerts), effects_(effects), history_(feed == Feed::Sota ? kSotaPlaces : kGmaPlaces)
{
}

bool FeedPoller::startPoll()
{
    if (waiting_)
        return false;
    // Only answer() clears this, so each true result must be followed by one, even when the fetch
    // failed.
    waiting_ = true;
    return true;
}

void FeedPoller::reset()
{
    // waiting_ stays as it is: an answer still under way is accepted and, if it succeeds, counts
    // as the first poll.
    history_.clear();
    firstPoll_ = true;
}

// Lines are kept as the bytes came; views hold UTF-8.
void FeedPoller::show(const std::string& line)
{
    effects_.appendWatch(feed_, wireToUtf8(line));
    ++lastOutcome_.newSpots;
}

void FeedPoller::handle(const FeedSpot& spot, const std::string& line)
{
    // The whole line is the identity of a spot, so a changed comment within the compared width
    // makes it new again.
    if (history_.contains(line))
        return;
    history_.remember(line);
    effects_.spotted(feed_, spot, line);
    if (firstPoll_)
        return;
    show(line);
    const bool sota = feed_ == Feed::Sota;
    const auto& rules = sota ? alerts_.sotaRules : alerts_.gmaRules;
    // The rules are upper-cased, and so is the mode the line shows: a mode
    // written in small letters is tested as it is shown.
    if (!checkFeedAlert(upperCased(trimmedView(spot.mode)), spot.freqKey, rules))
        return;
    const std::string shown = wireToUtf8(line);
    if (sota ? alerts_.sota : alerts_.gma)
        effects_.dxAlert(sota ? "sota" : "gma", shown, true);
    if (sota ? alerts_.sotacall : alerts_.gmacall)
        effects_.playCall(shown, spot.callKey, AlertSource::WebFeed);
}

void FeedPoller::answer(const HttpResult& answer)
{
    waiting_ = false;
    // The count starts at 0 before any line is handled, because show() adds to it.
    lastOutcome_ = PollOutcome{answer.ok, answer.error, 0};
    if (!answer.ok)
        return;
    if (feed_ == Feed::Sota) {
        for (const FeedSpot& s : readSotaAnswer(answer.body))
            handle(s, WatchLine(s));
    } else {
        for (const FeedSpot& s : readGmaFile(answer.body))
            handle(s, gmaWatchLine(s));
    }
    if (!firstPoll_)
        return;
    firstPoll_ = false;
    // At most this many lines are shown: a first GMA answer with 60 different spots leaves the
    // last 50 handled.
    const std::size_t n = history_.size();
    if (feed_ == Feed::Sota) {
        // Last remembered first: the page's spots from its bottom to its top.
        for (std::size_t p = n; p >= 1 && !history_.place(p).empty(); --p)
            show(history_.place(p));
    } else {
        for (std::size_t p = 1; p <= n; ++p)
            if (!history_.place(p).empty())
                show(history_.place(p));
    }
}

}  // namespace korvane
