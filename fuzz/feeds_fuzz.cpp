// Fuzzes the web feed readers and pollers: any answer body, read as a SOTA
// answer (page or JSON) and as a GMA file, twice each so that the second poll
// runs the history look-up and the alert test. Nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/alertcfg.h"
#include "feeds/feedpoller.h"

namespace {

struct NoEffects : korvane::FeedEffects {
    void appendWatch(korvane::Feed, const std::string&) override {}
    void dxAlert(const std::string&, const std::string&, bool) override {}
    void playCall(const std::string&, const std::string&, korvane::AlertSource) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    korvane::AlertConfig alerts;
    alerts.sota = alerts.sotacall = alerts.gma = alerts.gmacall = true;
    alerts.sotaRules = {"CW,SSB,FM,ON", "20M,40M,2M,ON"};
    alerts.gmaRules = alerts.sotaRules;
    NoEffects effects;
    for (korvane::Feed feed : {korvane::Feed::Sota, korvane::Feed::Gma}) {
        korvane::FeedPoller poller(feed, alerts, effects);
        for (int i = 0; i < 2; ++i) {
            poller.startPoll();
            poller.answer({true, "", body});
        }
    }
    return 0;
}
