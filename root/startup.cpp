#include "root/startup.h"

#include <utility>

#include "base/errors.h"
#include "base/textfile.h"

namespace korvane {

void StartUp::run(const std::string& caption)
{
    // The button pictures are files of the working directory; a missing one
    // fails this step like any file.
    t_.bar.showStartUp(caption, t_.files);
    t_.views.setCommandToCluster(true);
    t_.clusterReceiver.setInfoCapture(false);
    t_.rbnReceiver.setRbnInfoCapture(false);
    t_.views.hidePage(kTestPage);
    loadSettings();
    loadPatterns();
    // The SOTA poll, then the GMA poll; their answers come later.
    t_.feeds.pollAtStartUp();
    t_.bar.hostsFocused = true;
}

void StartUp::loadSettings()
{
    const std::string text = readFileOrThrow(t_.files, kSettingsFile);
    SettingsResult r = readSettings(text, t_.settings);
    // The effects in file order, then the values: a bad integer stops the
    // reading at its line with everything before it applied.
    for (const SettingsEffect& e : r.effects) {
        switch (e.kind) {
        case SettingsEffect::Kind::Log:
            t_.views.addMemoProto(e.text);
            break;
        case SettingsEffect::Kind::HidePage:
            t_.views.hidePage(e.page);
            break;
        case SettingsEffect::Kind::SetCap:
            t_.views.setCap(e.cap);
            break;
        }
    }
    t_.settings = std::move(r.settings);
    // The care takes what was read, also when a bad integer stopped the reading.
    const MainSettings& s = t_.settings;
    const CareSettings care{s.login, s.loginCommands, s.reconnect, s.idle};
    t_.cluster.configure(care, true);
    t_.rbn.configure(care, false);  // the same refusals, logged once
    t_.bar.hosts.insert(t_.bar.hosts.end(), r.hosts.begin(), r.hosts.end());
    showNotices(r.notices);
    if (r.error)
        throw RunError(*r.error);

    loadAlertConfig();

    t_.bar.hostIndex = t_.bar.hosts.empty() ? -1 : 0;

    t_.feeds.reset();

    t_.views.appendUncapped(ViewId::MemoGMAwatch, "German Mountain Award - " + s.gmaurl);
}

void StartUp::loadAlertConfig()
{
    // Every load starts from all switches off: a line removed from the file
    // turns its switch off at the next reload.
    t_.alerts = AlertConfig{};
    const std::string text = readFileOrThrow(t_.files, kAlertFile);
    AlertConfigResult r = readAlertConfig(text);
    t_.alerts = std::move(r.config);
    for (std::string& line : r.log)
        t_.views.addMemoProto(std::move(line));
    showNotices(r.notices);
}

void StartUp::loadPatterns()
{
    t_.rules.clear();
    const std::string text = readFileOrThrow(t_.files, kPatternFile);
    PatternResult r = readPatterns(text);
    t_.rules = std::move(r.rules);
    for (std::string& line : r.log)
        t_.views.addMemoProto(std::move(line));
    showNotices(r.notices);
}

void StartUp::reloadPatterns()
{
    t_.rules.clear();
    loadPatterns();
    t_.views.appendUncapped(ViewId::MemoDX, "*** krpattern.cfg reloaded");
}

void StartUp::reloadAlertConfig()
{
    t_.alerts.watchedCalls.clear();
    t_.alerts.sotaRules.clear();
    t_.alerts.gmaRules.clear();
    loadAlertConfig();
    t_.views.appendUncapped(ViewId::MemoDX, "*** kralert.cfg reloaded");
}

void StartUp::showNotices(const std::vector<std::string>& notices)
{
    for (const std::string& notice : notices)
        t_.views.appendUncapped(ViewId::MemoDX, notice);
}

}  // namespace korvane
