#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "base/repeatguard.h"
#include "spots/spotevent.h"
#include "window/views.h"

namespace korvane {

// The desktop's notifications as the core asks for them. notify never waits
// for the desktop; the adapter tells what goes wrong on its own path.
class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    virtual void notify(const std::string& summary, const std::string& body) = 0;
};

// Makes every line that reaches the Alerts view a desktop notification
// (notify=on): the summary "Korvane: CALL on BAND", the line as its body; at
// most one per station, band and mode group within kRepeatMs. The call and
// band come from the spot the line was made of: the notifier remembers the
// latest spots it was handed.
class AlertNotifier : public SpotSink {
public:
    using Now = std::function<std::int64_t()>;  // milliseconds of a steady clock

    static constexpr std::int64_t kRepeatMs = 10 * 60 * 1000;
    // The spots remembered to find the call and band of an Alerts line.
    static constexpr std::size_t kRememberedSpots = 512;

    // enabled is the notify= setting; it and views outlive this object.
    AlertNotifier(const ViewModel& views, const bool& enabled, Now now)
        : views_(views), enabled_(enabled), now_(std::move(now))
    {
    }

    // The desktop's side; nullptr (the default) shows nothing.
    void setOutput(DesktopNotifications* output) { output_ = output; }

    void spotted(const SpotEvent& spot) override;
    // Notifies the Alerts lines added since the last look; the client looks
    // after every handler. Lines added while notify is off are passed over.
    void look();

    // "20m", "6m", "70cm", "2200m", "UHF" for a band label.
    static std::string bandName(std::string_view label);

private:
    struct Remembered {
        std::string line;  // as the views hold it
        std::string call;
        std::string_view band;
        ModeGroup group;
    };
    void notifyLine(const std::string& line);

    const ViewModel& views_;
    const bool& enabled_;
    Now now_;
    DesktopNotifications* output_ = nullptr;
    std::deque<Remembered> remembered_;
    std::uint64_t seen_ = 0;  // Alerts lines looked at
    RepeatGuard guard_{kRepeatMs};
};

}  // namespace korvane
