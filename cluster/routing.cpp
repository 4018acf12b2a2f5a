#include "cluster/routing.h"

#include <array>
#include <limits>
#include <optional>

#include "alerts/alerts.h"
#include "alerts/sound.h"
#include "app/context.h"
#include "app/text.h"
#include "refs/refs.h"

namespace korvane {

namespace {

using Enrichment = void (*)(Context&, std::string_view);

// One row of the category table. A row with a guard acts once per guard
// opening; the RDA row also wants a call from the U or R blocks.
struct Category {
    std::string_view keyword;
    std::optional<ViewId> view;
    bool RouteGuards::*guard;
    Enrichment enrich;
    bool AlertConfig::*alertSwitch;
};

const std::array<Category, 13> kCategories{{
    {"DIGITAL", ViewId::MemoDigi, nullptr, nullptr, nullptr},
    {"AURORA", ViewId::MemoAurora, &RouteGuards::aurora, nullptr, &AlertConfig::aurora},
    {"COTA", ViewId::MemoCOTA, &RouteGuards::cota, nullptr, &AlertConfig::cota},
    {"EME", ViewId::MemoEME, nullptr, nullptr, &AlertConfig::eme},
    {"SAT", ViewId::MemoSAT, &RouteGuards::sat, nullptr, &AlertConfig::sat},
    {"RDA", ViewId::MemoRDA, &RouteGuards::rda, addRDAinfo, &AlertConfig::rda},
    {"IOTA", ViewId::MemoIOTA, &RouteGuards::iota, addIOTAinfo, &AlertConfig::iota},
    {"MS", ViewId::MemoMS, nullptr, nullptr, &AlertConfig::ms},
    {"SOTA", ViewId::MemoSOTA, nullptr, nullptr, &AlertConfig::sota},
    {"GMA", ViewId::MemoGMA, nullptr, nullptr, &AlertConfig::gma},
    {"WFF", ViewId::MemoWFF, &RouteGuards::wff, addWFFinfo, &AlertConfig::wff},
    {"WLOTA", ViewId::MemoWLOTA, nullptr, nullptr, &AlertConfig::wlota},
    {"ALERTS", std::nullopt, nullptr, nullptr, &AlertConfig::alert},
}};

const Category* findCategory(std::string_view keyword)
{
    for (const auto& c : kCategories)
        if (c.keyword == keyword)
            return &c;
    return nullptr;
}

bool isRdaCall(std::string_view call) { return !call.empty() && (call[0] == 'U' || call[0] == 'R'); }

void applyRule(Context& ctx, const Category& c, const PatternRule& rule, const ClusterSpot& spot, RouteGuards& guards)
{
    if (c.guard && !(guards.*c.guard))
        return;
    if (c.guard == &RouteGuards::rda && !isRdaCall(spot.call))
        return;

    if (c.view)
        ctx.views.append(*c.view, spot.line);
    if (c.guard) {
        guards.*c.guard = false;
        // A spot taken as a satellite spot is not an RDA spot as well.
        if (c.guard == &RouteGuards::sat)
            guards.rda = false;
    }
    if (c.enrich)
        c.enrich(ctx, spot.line);

    if (c.alertSwitch && ctx.alerts.*c.alertSwitch)
        DXAlert(ctx, rule.sound, spot.line, rule.toAlerts ? 1 : 0);
    else if (rule.toAlerts)
        ctx.views.append(ViewId::MemoAlerts, spot.line);
}

struct BandRow {
    std::int32_t above;  // both bounds are strict
    std::int32_t below;
    ViewId view;
    std::string_view label;
};

constexpr std::int32_t kNoUpperBound = std::numeric_limits<std::int32_t>::max();

constexpr std::array<BandRow, 16> kBands{{
    {130, 140, ViewId::Memo2200m, "2200"},
    {1000, 2000, ViewId::Memo160m, "160"},
    {3000, 4000, ViewId::Memo80m, "80"},
    {5000, 6000, ViewId::Memo60m, "60"},
    {6999, 8000, ViewId::Memo40m, "40"},
    {10000, 11000, ViewId::Memo30m, "30"},
    {13999, 15000, ViewId::Memo20m, "20"},
    {18000, 19000, ViewId::Memo17m, "17"},
    {20999, 22000, ViewId::Memo15m, "15"},
    {24500, 25500, ViewId::Memo12m, "12"},
    {27999, 30000, ViewId::Memo10m, "10"},
    {49000, 51000, ViewId::Memo6m, "6M"},
    {69000, 71000, ViewId::Memo4m, "4M"},
    {143000, 149000, ViewId::Memo2m, "2M"},
    {420000, 450000, ViewId::Memo70cm, "70CM"},
    {450000, kNoUpperBound, ViewId::MemoUHF, "UHF"},
}};

}  // namespace

void routePattern(Context& ctx, const ClusterSpot& spot, RouteGuards& guards)
{
    if (ctx.rules.empty())
        return;
    const PreparedComment comment(spot.comment);
    // By index, so that no iterator into the list is held while an alert
    // sound is handed to the player.
    for (std::size_t i = 0; i < ctx.rules.size(); ++i) {
        const PatternRule& rule = ctx.rules[i];
        if (!matchRule(ctx, rule, comment))
            continue;
        if (const Category* c = findCategory(rule.category))
            applyRule(ctx, *c, rule, spot, guards);
    }
}

void routeBand(Context& ctx, const ClusterSpot& spot)
{
    for (const auto& row : kBands) {
        if (spot.kHz > row.above && (row.below == kNoUpperBound || spot.kHz < row.below)) {
            ctx.views.append(row.view, spot.line);
            CheckCalls4Alert(ctx, spot.line, spot.call, row.label, 1, spot.kHz);
            return;
        }
    }
}

void spotSound(Context& ctx, const ClusterSpot& last)
{
    if (startsWith(last.line, "DX de") && ctx.alerts.dx && !ctx.muteAll)
        play(ctx, kSoundDx, false);
}

}  // namespace korvane
