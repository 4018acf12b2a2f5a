/*
 * Turns new lines of the alerts view into notifications, holding back those the guard rejects as
 * repeats. spotted() keeps a short memory of spots, and look() later takes the lines appended
 * since its last run and hands them to notifyLine(). That finds call, band and mode in the memory
 * by the line's text, or cuts them from the line itself. A spot must therefore be passed to
 * spotted() before look() for its remembered data to be used.
 */
#include "notify/alertnotifier.h"

#include <algorithm>

#include "base/text.h"
#include "spots/bands.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

// The spotted call and kHz of a "DX de" line, for a line of no remembered
// spot: after "DX de SPOTTER:" the frequency, then the call.
bool cutSpotLine(std::string_view line, std::string& call, std::int32_t& kHz, std::string_view& comment)
{
    if (!startsWith(line, "DX de "))
        return false;
    const std::size_t colon = line.find(':', 6);
    if (colon == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(colon + 1);
    // Takes the next word off the front of rest, so the order of the calls below decides what is
    // what. At the end of the line it gives an empty word.
    auto word = [&rest]() {
        const std::size_t from = rest.find_first_not_of(' ');
        if (from == std::string_view::npos)
            return std::string_view();
        rest.remove_prefix(from);
        const std::string_view w = rest.substr(0, rest.find(' '));
        rest.remove_prefix(w.size());
        return w;
    };
    const std::string_view frequency = word();
    const std::string_view dx = word();
    if (dx.empty())
        return false;
    call = std::string(dx);
    kHz = kHzOf(frequency);
    comment = trimmedView(spotComment(line));
    return true;
}

}  // namespace

std::string AlertNotifier::bandName(std::string_view label)
{
    // The empty label must go first: all_of is true for an empty range and would make it "m". "20"
    // becomes "20m".
    if (label.empty() || label == "UHF")
        return std::string(label);
    if (std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(label) + "m";
    return lowerCased(label);
}

void AlertNotifier::spotted(const SpotEvent& spot)
{
    if (!enabled_ || !output_)
        return;
    // Drops the oldest spot to keep the memory bounded.
    if (remembered_.size() >= kRememberedSpots)
        remembered_.pop_front();
    remembered_.push_back({wireToUtf8(spot.line), std::string(spot.call), bandLabelOf(spot), modeGroupOf(spot)});
}

void AlertNotifier::look()
{
    const SpotView& alerts = views_.view(ViewId::MemoAlerts);
    const std::uint64_t total = alerts.appendedTotal();
    const std::uint64_t added = total - seen_;
    // Moved on before the checks below, so lines that arrive while notifications are off are not
    // announced later.
    seen_ = total;
    if (added == 0 || !enabled_ || !output_)
        return;
    const std::size_t held = alerts.lines().size();
    // The view may hold fewer lines than were added. With 500 held and 3 added this starts at 497;
    // with 600 added, at 0.
    const std::size_t from = added >= held ? 0 : held - static_cast<std::size_t>(added);
    // Each line copied: the notification service is free to write to views.
    for (std::size_t i = from; i < held; ++i)
        notifyLine(std::string(alerts.lines()[i]));
}

void AlertNotifier::notifyLine(const std::string& line)
{
    std::string call;
    std::string_view band;
    ModeGroup group = ModeGroup::Cw;
    // Searched from the newest, so of two spots with the same text the later one counts.
    const auto it =
        std::find_if(remembered_.rbegin(), remembered_.rend(), [&](const Remembered& r) { return r.line == line; });
    if (it != remembered_.rend()) {
        call = it->call;
        band = it->band;
        group = it->group;
    } else {
        std::int32_t kHz = 0;
        std::string_view comment;
        if (cutSpotLine(line, call, kHz, comment)) {
            const BandRow* row = bandOf(kHz);
            band = row ? row->label : std::string_view();
            group = spotModeGroup(comment, kHz);
        }
    }
    std::string summary = "Korvane";
    std::string key;
    if (call.empty()) {
        key = line;  // a line of no spot: only the same line again is a repeat
    } else {
        summary += ": " + call;
        if (!band.empty())
            summary += " on " + bandName(band);
        // Spotter and exact frequency are left out, so another station reporting the same call on
        // the same band and mode gives the same key.
        key = upperCased(call) + " " + std::string(band) + " " + std::string(modeGroupName(group));
    }
    if (guard_.pass(key, now_()))
        output_->notify(summary, line);
}

}  // namespace korvane
