/*
 * Wires the links, receivers and feeds to the rig's in-memory members and runs the start-up and
 * reloads on them. Files go in first, through basicDir or file, then run or a reload reads them;
 * exceptions from these end in errors instead of reaching the test.
 */
#include "startup_rig.h"

#include <exception>

#include "root/client.h"
#include "support.h"

namespace korvane::test {

StartUpRig::StartUpRig()
    : cluster({clusterConnection, bar.dxc, files, views, sound, clusterReceiver,
               [this](std::string line) { views.appendUncapped(ViewId::MemoDX, std::move(line)); },
               [this] { return clusterTarget(views, bar); }},
              clock),
      rbn({rbnConnection, bar.rbn, files, views, sound, rbnReceiver,
           [this](std::string line) { views.addMemoRBNAll(std::move(line)); },
           [this] { return std::optional<LinkTarget>(rbnTarget(views, settings.rbnhost)); }},
          clock),
      startUp({files, views, bar, settings, rules, alerts, cluster, rbn, clusterReceiver, rbnReceiver, feeds})
{
    // The addresses are looked up at each request, so a reload of the settings changes which URLs
    // match. If both feeds have the same address, the SOTA answers are used; other URLs pass
    // through unchanged.
    http.route = [this](const std::string& url) -> std::string {
        if (url == feeds.address(Feed::Sota))
            return kSotaAnswers;
        if (url == feeds.address(Feed::Gma))
            return kGmaAnswers;
        return url;
    };
}

void StartUpRig::basicDir(std::string settingsText, std::string alertsText, std::string patternsText)
{
    writeBasicDir(files, std::move(settingsText), std::move(alertsText), std::move(patternsText));
}

std::vector<std::string> StartUpRig::linesOf(ViewId id) const
{
    const auto& l = views.view(id).lines();
    return {l.begin(), l.end()};
}

bool StartUpRig::guarded(const std::function<void()>& load)
{
    // Only exceptions derived from std::exception are reported; others still reach the test.
    try {
        load();
        return true;
    } catch (const std::exception& e) {
        errors.report(e.what());
        return false;
    }
}

void StartUpRig::run()
{
    // The result of guarded is dropped, so a test finds a failed start-up in errors.
    guarded([this] { startUp.run(Client::kCaption); });
}

void StartUpRig::reloadPatterns()
{
    guarded([this] { startUp.reloadPatterns(); });
}

void StartUpRig::reloadAlertConfig()
{
    guarded([this] { startUp.reloadAlertConfig(); });
}

}  // namespace korvane::test
