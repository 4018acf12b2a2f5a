// Fuzzes the web feed readers and pollers: any answer body, read as a SOTA
// answer (page or JSON) and as a GMA file, twice each so that the second poll
// runs the history look-up and the alert test. Besides not crashing: every
// field but the comment is within its width, the first poll shows no more
// lines than the history has places, what is shown is UTF-8, and an alert
// only ever concerns the line shown just before it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text.h"
#include "config/alertcfg.h"
#include "feeds/feedpoller.h"
#include "feeds/gma.h"
#include "feeds/sota.h"
#include "fuzz/fuzz_checks.h"

namespace {

using korvane::fuzz::require;

struct CheckedEffects : korvane::FeedEffects {
    void appendWatch(korvane::Feed, const std::string& line) override
    {
        require(korvane::wireToUtf8(line) == line);
        last = line;
        ++shown;
    }
    void dxAlert(const std::string&, const std::string& line, bool) override { require(shown > 0 && line == last); }
    void playCall(const std::string& line, const std::string&, korvane::AlertSource) override
    {
        require(shown > 0 && line == last);
    }
    std::string last;
    std::size_t shown = 0;
};

void checkWidths(const korvane::FeedSpot& s)
{
    for (const std::string* field :
         {&s.date, &s.time, &s.activator, &s.callKey, &s.reference, &s.freq, &s.mode, &s.freqKey, &s.spotter})
        require(field->size() <= korvane::kFeedFieldWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    for (const korvane::FeedSpot& s : korvane::readSotaAnswer(body))
        checkWidths(s);
    for (const korvane::FeedSpot& s : korvane::readGmaFile(body))
        checkWidths(s);

    korvane::AlertConfig alerts;
    alerts.sota = alerts.sotacall = alerts.gma = alerts.gmacall = true;
    alerts.sotaRules = {"CW,SSB,FM,ON", "20M,40M,2M,ON"};
    alerts.gmaRules = alerts.sotaRules;
    for (korvane::Feed feed : {korvane::Feed::Sota, korvane::Feed::Gma}) {
        CheckedEffects effects;
        korvane::FeedPoller poller(feed, alerts, effects);
        for (int i = 0; i < 2; ++i) {
            poller.startPoll();
            poller.answer({true, "", body});
            if (i == 0)
                require(effects.shown <= (feed == korvane::Feed::Sota ? korvane::kSotaPlaces : korvane::kGmaPlaces));
        }
    }
    return 0;
}
