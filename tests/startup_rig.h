#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "alerts/alerter.h"
#include "cluster/connection.h"
#include "cluster/receive.h"
#include "cluster/routing.h"
#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"
#include "feeds/webfeeds.h"
#include "rbn/connection.h"
#include "rbn/receive.h"
#include "refs/refs.h"
#include "replay/fakes.h"
#include "root/startup.h"
#include "telnet/link.h"
#include "window/serverbar.h"
#include "window/views.h"

// The start-up sequence, the loads of the configuration files and the
// subsystems they fill (the receive paths, the two links, the web feeds),
// wired as the client wires them, on in-memory files and recording ports.
// The tests drive a subsystem directly and read the loaded values and the
// subsystems' state from the members.
namespace korvane::test {

struct StartUpRig {
    StartUpRig();
    StartUpRig(const StartUpRig&) = delete;
    StartUpRig& operator=(const StartUpRig&) = delete;

    // Writes a file of the working directory.
    void file(const std::string& path, std::string content) { files.files[path] = std::move(content); }
    // The working directory a start-up needs: settings, alert and pattern
    // files (empty unless given) and the button pictures.
    void basicDir(std::string settings = "maxlines=500\n", std::string alerts = "", std::string patterns = "");
    std::vector<std::string> linesOf(ViewId id) const;
    const LineStore& lines(ViewId id) const { return views.view(id).lines(); }

    // Runs a load as a handler runs: a failure goes to the error report.
    // Returns false on failure.
    bool guarded(const std::function<void()>& load);
    // The start-up sequence with the window's caption, and the two reload
    // menus, each run as its handler runs.
    void run();
    void reloadPatterns();
    void reloadAlertConfig();

    // The web feeds' answers are queued under these names, whatever the
    // addresses loaded.
    static constexpr const char* kSotaAnswers = "<SOTA feed>";
    static constexpr const char* kGmaAnswers = "<GMA feed>";

    MemoryFiles files;
    RecordingConnection clusterConnection;
    RecordingConnection rbnConnection;
    RecordingSoundPlayer sound;
    ScriptedHttpClient http;
    RecordingErrorReport errors;
    ManualClock clock;
    ManualWallClock wallClock;

    ViewModel views;
    ServerBar bar;
    MainSettings settings;
    std::vector<PatternRule> rules;
    AlertConfig alerts;

    Alerter alerter{sound, views, alerts};
    References references{views, files, errors, settings.iotafile};
    ClusterRouter router{views, rules, alerts, alerter, references};
    ClusterReceiver clusterReceiver{views, router, {bar.wcyLine1, bar.wcyLine2, bar.wcyShown}};
    RbnReceiver rbnReceiver{views, settings.rbndxflood, alerts, alerter};
    WebFeeds feeds{views, alerter, alerts, {settings.sotaurl, settings.sotaapi, settings.gmaurl}, http, wallClock};
    Link cluster;
    Link rbn;
    StartUp startUp;
};

}  // namespace korvane::test
