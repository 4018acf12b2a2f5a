#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/ports.h"
#include "config/alertcfg.h"
#include "window/views.h"

namespace korvane {

// Where a spot that raises an alert came from.
enum class AlertSource { WebFeed = 0, Cluster = 1, Rbn = 2 };

// File name of the spot cue.
inline constexpr const char* kSoundDx = "sound/dx.wav";

// Raises the alerts of every subsystem: the watched-call check, the category
// alert, the spelled call and the single cues. Owns the two mute toggles of
// the server bar; reads the alert configuration the root loaded.
class Alerter {
public:
    Alerter(SoundPlayer& sound, ViewModel& views, const AlertConfig& config)
        : sound_(sound), views_(views), config_(config)
    {
    }

    // The two toggles of the server bar; true while pressed. Pressing Mute All
    // also silences the waited sounds still queued in the player.
    void setMuteAll(bool down);
    void setMuteRbn(bool down) { muteRbn_ = down; }
    bool muteAll() const { return muteAll_; }
    bool muteRbn() const { return muteRbn_; }

    // Compares a band-routed spot with every watched call ("call,band,mode"
    // or "call,band") and every watched entity ("prefix,band,mode"); each
    // matching entry raises PlayCall.
    void CheckCalls4Alert(std::string_view line, std::string_view call, std::string_view bandLabel, AlertSource source,
                          std::int32_t kHz);

    // The category alert: the named sound (waited) unless muted or
    // "<NOSOUND>", then the Alerts line when toAlerts.
    void DXAlert(std::string_view soundName, std::string_view line, bool toAlerts);

    // The call alert: the Alerts line (cluster and RBN spots), then the call
    // spelled letter by letter unless muted.
    void PlayCall(std::string_view line, std::string_view call, AlertSource source);

    // The primary prefix of a call's entity as the country file writes it
    // (without the WAE mark); empty when none is known.
    using EntityOf = std::function<std::string_view(std::string_view call)>;
    void setEntityOf(EntityOf entityOf) { entityOf_ = std::move(entityOf); }

    // The one playback operation.
    void play(const std::string& file, bool wait) { sound_.play(file, wait); }

private:
    SoundPlayer& sound_;
    ViewModel& views_;
    const AlertConfig& config_;
    EntityOf entityOf_;
    bool muteAll_ = false;  // ToggleBox1 "Mute All"
    bool muteRbn_ = false;  // ToggleBox2 "Mute RBN"
};

}  // namespace korvane
