#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "alerts/alerter.h"
#include "base/repeatguard.h"
#include "config/alertcfg.h"
#include "log/worked.h"
#include "spots/spotevent.h"
#include "window/views.h"

namespace korvane {

// The alerts for what the user's logs say is needed: a spot marked NEW
// (needed=on), NEW BAND (neededband=on) or NEW MODE (neededmode=on) goes to
// the Alerts view and has its call spelled, as a watched call does; each at
// most once per station, band and mode group within kRepeatMs.
class NeededAlerts : public SpotSink {
public:
    // The mark of a spot's call on a band label in a mode group.
    using MarkOf = std::function<SpotMark(std::string_view call, std::string_view bandLabel, ModeGroup group)>;
    using Now = std::function<std::int64_t()>;  // milliseconds of a steady clock

    static constexpr std::int64_t kRepeatMs = 10 * 60 * 1000;

    NeededAlerts(const AlertConfig& config, Alerter& alerter, ViewModel& views, MarkOf markOf, Now now)
        : config_(config), alerter_(alerter), views_(views), markOf_(std::move(markOf)), now_(std::move(now))
    {
    }

    void spotted(const SpotEvent& spot) override;

private:
    bool wanted(LogMark mark) const;

    const AlertConfig& config_;
    Alerter& alerter_;
    ViewModel& views_;
    MarkOf markOf_;
    Now now_;
    RepeatGuard guard_{kRepeatMs};
};

}  // namespace korvane
