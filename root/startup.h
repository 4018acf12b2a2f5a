#pragma once

#include <string>
#include <vector>

#include "base/ports.h"
#include "cluster/receive.h"
#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"
#include "feeds/webfeeds.h"
#include "rbn/receive.h"
#include "telnet/link.h"
#include "window/serverbar.h"
#include "window/views.h"

namespace korvane {

// The start-up sequence of the window and the loading of the three
// configuration files of the working directory: korvane.cfg (which loads
// kralert.cfg), krpattern.cfg, and the two reload commands. Each load writes
// the lines it reads into Proto and its notices of mistakes into the DX view;
// a file that cannot be read throws RunError("File not found"), a bad integer
// in korvane.cfg the invalid-integer message after its file and line, with
// everything read before it applied.
class StartUp {
public:
    // Everything a load or the start-up reaches: the values it fills and the
    // subsystems that take them.
    struct Targets {
        Files& files;
        ViewModel& views;
        ServerBar& bar;
        MainSettings& settings;
        std::vector<PatternRule>& rules;
        AlertConfig& alerts;
        Link& cluster;
        Link& rbn;
        ClusterReceiver& clusterReceiver;
        RbnReceiver& rbnReceiver;
        WebFeeds& feeds;
    };

    explicit StartUp(Targets targets) : t_(targets) {}

    // The sequence run once when the window is first shown, with caption as
    // the window's caption; a failed step ends it there.
    void run(const std::string& caption);

    void loadSettings();     // korvane.cfg, then kralert.cfg; selects the first host
    void loadAlertConfig();  // kralert.cfg
    void loadPatterns();     // krpattern.cfg
    // File > Reload Patterns and File > Reload Alert cfg: the load, then the
    // confirmation in the DX view.
    void reloadPatterns();
    void reloadAlertConfig();

private:
    // The settings files' notices of mistakes, into the DX view.
    void showNotices(const std::vector<std::string>& notices);

    Targets t_;
};

}  // namespace korvane
