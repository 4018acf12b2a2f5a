/*
 * Sends a cut spot line to the views, alerts and reference lookups it qualifies for. A table ties
 * each pattern category to its view, guard, lookup and alert switch, and applyRule acts on the row
 * of a matching rule. For one line the receiver calls routePattern with fresh guards, then
 * routeBand and handOn; spotSound follows once per chunk.
 */
#include "cluster/routing.h"

#include <array>
#include <optional>

#include "base/text.h"
#include "spots/bands.h"
#include "spots/frequency.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

using Enrichment = void (References::*)(std::string_view);

// One row of the category table. A row with a guard acts once per guard
// opening; the RDA row also wants a call from the U or R blocks.
struct Category {
    std::string_view keyword;
    std::optional<ViewId> view;
    // Null means the row acts on every matching rule, so two matching WLOTA rules enter the line
    // twice.
    bool RouteGuards::*guard;
    Enrichment enrich;
    bool AlertConfig::*alertSwitch;
};

constexpr std::array<Category, 13> kCategories{{
    {"DIGITAL", ViewId::MemoDigi, nullptr, nullptr, nullptr},
    {"AURORA", ViewId::MemoAurora, &RouteGuards::aurora, nullptr, &AlertConfig::aurora},
    {"COTA", ViewId::MemoCOTA, &RouteGuards::cota, nullptr, &AlertConfig::cota},
    {"EME", ViewId::MemoEME, nullptr, nullptr, &AlertConfig::eme},
    {"SAT", ViewId::MemoSAT, &RouteGuards::sat, nullptr, &AlertConfig::sat},
    {"RDA", ViewId::MemoRDA, &RouteGuards::rda, &References::addRDAinfo, &AlertConfig::rda},
    {"IOTA", ViewId::MemoIOTA, &RouteGuards::iota, &References::addIOTAinfo, &AlertConfig::iota},
    {"MS", ViewId::MemoMS, nullptr, nullptr, &AlertConfig::ms},
    {"SOTA", ViewId::MemoSOTA, nullptr, nullptr, &AlertConfig::sota},
    {"GMA", ViewId::MemoGMA, nullptr, nullptr, &AlertConfig::gma},
    {"WFF", ViewId::MemoWFF, &RouteGuards::wff, &References::addWFFinfo, &AlertConfig::wff},
    {"WLOTA", ViewId::MemoWLOTA, nullptr, nullptr, &AlertConfig::wlota},
    {"ALERTS", std::nullopt, nullptr, nullptr, &AlertConfig::alert},
}};

// krpattern.cfg is checked against kPatternCategories when it is read; the
// table must act on the same categories.
constexpr bool keywordsAgree()
{
    // Compared index by index, so both lists need the same order as well as the same names.
    for (std::size_t i = 0; i < kCategories.size(); ++i)
        if (kCategories[i].keyword != kPatternCategories[i])
            return false;
    return kCategories.size() == kPatternCategories.size();
}
static_assert(keywordsAgree(), "the category table and kPatternCategories name different categories");

const Category* findCategory(std::string_view keyword)
{
    for (const auto& c : kCategories)
        if (c.keyword == keyword)
            return &c;
    return nullptr;
}

bool isRdaCall(std::string_view call) { return !call.empty() && (call[0] == 'U' || call[0] == 'R'); }

struct RouteTargets {
    ViewModel& views;
    const AlertConfig& alerts;
    Alerter& alerter;
    References& refs;
};

void applyRule(const RouteTargets& t, const Category& c, const PatternRule& rule, const ClusterSpot& spot,
               RouteGuards& guards)
{
    // A closed guard skips the lookup and the alert along with the view.
    if (c.guard && !(guards.*c.guard))
        return;
    if (c.guard == &RouteGuards::rda && !isRdaCall(spot.call))
        return;

    if (c.view)
        t.views.appendJoined(*c.view, {spot.line});
    if (c.guard) {
        // For SAT this reaches only the rules still to come: an RDA rule earlier in the file has
        // already acted.
        guards.*c.guard = false;
        // A spot taken as a satellite spot is not an RDA spot as well.
        if (c.guard == &RouteGuards::sat)
            guards.rda = false;
    }
    // Runs after the append, so a reference line follows its spot line in the view.
    if (c.enrich)
        (t.refs.*c.enrich)(spot.line);

    // With the switch off, or for DIGITAL, which has none, toAlerts still puts the line into
    // MemoAlerts, but without a sound.
    if (c.alertSwitch && t.alerts.*c.alertSwitch)
        t.alerter.DXAlert(rule.sound, spot.line, rule.toAlerts);
    else if (rule.toAlerts)
        t.views.appendJoined(ViewId::MemoAlerts, {spot.line});
}

}  // namespace

void ClusterRouter::routePattern(const ClusterSpot& spot, RouteGuards& guards)
{
    if (rules_.empty())
        return;
    const PreparedComment comment(spot.comment);
    const RouteTargets targets{views_, alerts_, alerter_, refs_};
    // The list cannot change during the walk: the sound player only takes
    // the request, and no handler runs inside another.
    for (const PatternRule& rule : rules_) {
        if (!matchRule(views_, rule, comment))
            continue;
        if (const Category* c = findCategory(rule.category))
            applyRule(targets, *c, rule, spot, guards);
    }
}

void ClusterRouter::routeBand(const ClusterSpot& spot)
{
    // Without a band the watched-call check is skipped too, as it takes the band's label.
    if (const BandRow* band = bandOf(spot.kHz)) {
        views_.appendJoined(band->clusterView, {spot.line});
        alerter_.CheckCalls4Alert(spot.line, spot.call, band->label, AlertSource::Cluster, spot.kHz);
    }
}

void ClusterRouter::handOn(const ClusterSpot& spot)
{
    if (!sink_)
        return;
    SpotEvent event;
    event.source = SpotSource::Cluster;
    event.call = spot.call;
    event.spotter = spotterOf(spot.line);
    // Parsed from the text because spot.kHz stops at the decimal point: 14025.5 would lose its
    // last 500 Hz. Text that does not parse gives 0.
    event.hz = parseFrequencyHz(spot.freqText, FrequencyUnit::KHz).value_or(0);
    // Cut again from the line, since spot.comment is upper-cased and has commas, plus signs and
    // colons blanked.
    event.comment = trimmedView(spotComment(spot.line));
    event.line = spot.line;
    sink_->spotted(event);
}

void ClusterRouter::spotSound(const ClusterSpot& last)
{
    // Three spot lines in a row give one cue. A default ClusterSpot has an empty line, fails the
    // head test and stays silent.
    if (startsWith(last.line, kSpotHead) && alerts_.dx && !alerter_.muteAll())
        alerter_.play(kSoundDx, false);
}

}  // namespace korvane
