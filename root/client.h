#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/alerter.h"
#include "base/ports.h"
#include "base/version.h"
#include "board/spotboard.h"
#include "cluster/connection.h"
#include "cluster/receive.h"
#include "cluster/routing.h"
#include "config/alertcfg.h"
#include "config/pattern.h"
#include "config/settings.h"
#include "feeds/webfeeds.h"
#include "log/neededalerts.h"
#include "lookups/lookups.h"
#include "notify/alertnotifier.h"
#include "rbn/connection.h"
#include "rbn/receive.h"
#include "refs/refs.h"
#include "rig/rigcontrol.h"
#include "root/countrycare.h"
#include "root/logcare.h"
#include "root/startup.h"
#include "spots/spotevent.h"
#include "telnet/connectioncare.h"
#include "telnet/link.h"
#include "window/serverbar.h"
#include "window/views.h"

namespace korvane {

// The composition root of the main window: owns the shared state (views,
// server bar, configuration) and every subsystem, wires them together and
// runs every handler to its end. A failure (RunError or any other exception)
// raised inside a handler ends that handler and goes to the error report;
// what the handler did before stays.
class Client {
public:
    // clock is the steady clock of the connections' care, wallClock the
    // clock of the times shown; nullptr: the system's own. Both outlive the
    // client.
    explicit Client(Ports ports, const ConnectionCare::Clock* clock = nullptr, const WallClock* wallClock = nullptr);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The window caption: "Korvane " and the version.
    static constexpr const char* kCaption = "Korvane " KORVANE_VERSION;

    // The one entry path of every port event (socket, timer, HTTP answer,
    // sound finished, menu, key): runs the handler, sends any failure to the
    // error report and asks the shell for a mirror. Returns false on failure.
    bool enter(const std::function<void()>& handler);
    // Set once by the shell: called after every entered event.
    void setMirrorRequest(std::function<void()> request) { mirrorRequest_ = std::move(request); }

    // Runs one handler body, reporting a failure (without a mirror request).
    bool guarded(const std::function<void()>& body);

    // The start-up sequence, run once when the window is first shown. It
    // ends with the check for an audio output (noteSoundOutput).
    void startUp();

    // Without an audio output, says so in the DX view, once per run; the
    // check runs at start-up and at each sound asked for until then.
    void noteSoundOutput();
    static constexpr const char* kNoSoundLine = "*** sound: no audio output; alerts and spelled calls stay silent";

    // The shell could not open an address or file: the reason in the DX
    // view (the shell has put the address on the clipboard). An empty
    // reason stands for a missing browser.
    void openFailed(const std::string& address, const std::string& reason);
    // Help > Documentation found no installed README at path.
    void documentationMissing(const std::string& path);

    // Menus.
    void reloadPatterns();     // File > Reload Patterns
    void reloadAlertConfig();  // File > Reload Alert cfg
    void openSotaMap();        // Web > SOTAmap

    // The two telnet links (cluster and RBN): the user's commands (the menu
    // items and the server bar's buttons) and the connections' events.
    Link& link(LinkId id) { return id == LinkId::Cluster ? cluster_ : rbn_; }
    void connect(LinkId id);
    void disconnect(LinkId id);
    void linkButtonClicked(LinkId id);
    void onConnected(LinkId id);
    void onDisconnected(LinkId id);
    void onError(LinkId id, std::string_view message);
    void onText(LinkId id, std::string_view received);
    // The local echo of what was sent on the cluster link.
    void onClusterEcho(std::string_view echoed);

    // The poll timers: the SOTA spot source and the GMA spot file. A tick
    // while that feed's answer is awaited is skipped.
    void pollSota();
    void pollGma();

    // The care of both links: the shell arms one timer for
    // nextCareDeadline() (in careClock() milliseconds) after every event and
    // calls careTick() when it fires. windowClosing() ends every care.
    void careTick();
    std::optional<std::int64_t> nextCareDeadline() const;
    void windowClosing();
    const ConnectionCare::Clock& careClock() const { return clock_; }

    // The command line: Enter sends text + CR LF to the cluster or the RBN,
    // as the page selection says.
    void sendCommand(std::string_view text);
    // The hidden TEST page's "OK" with the text of its line.
    void enterTestLine(std::string_view text);

    // A double click on a screen line of a view with a double-click
    // action (a call view, IOTA, SOTA, GMA, SOTAwatch, Infos): the
    // line's text as shown, its line and the clicked character's column,
    // both from 1. Opens the page, sends the show command or writes the
    // notices, and returns the selection the view shows afterwards (also
    // when a later step failed); nullopt for a view without a double-click
    // action, whose selection stays as the pane made it.
    std::optional<lookups::Selection> doubleClicked(ViewId view, std::string_view text, int line, int column);

    // The tooltip of a word of a spot view: the country of a call (entity,
    // prefix, continent, zones, bearing and distance from myloc, local time
    // there); empty for any other word. line is the screen line the word is
    // on: a spot line's locator of the call goes before the entity's position.
    // With rig= set, a spot's frequency in view gets what a double click
    // tunes to and the transmit frequency the line asks for.
    std::string countryToolTip(std::string_view word, std::string_view line = {},
                               std::optional<ViewId> view = std::nullopt);

    // The radio (rig=). The shell sets its ports once, before the start-up:
    // the connection to the radio-control daemon, whose events come back
    // through the onRig… calls, and the child process of rigstart= (none:
    // nothing is started). Without rig= nothing connects.
    void setRigPorts(Connection& connection, DaemonProcess* daemon);
    void onRigConnected();
    void onRigText(std::string_view received);
    // The connection closed, or a connect failed; reason for the user.
    void onRigClosed(std::string_view reason);
    // The child of rigstart= ended: what became of it ("rigctld ended …").
    void onRigDaemonEnded(std::string_view what);
    // Tunes the radio to a spot, for every spot display: its frequency in Hz
    // and its comment (mode and split words). False when nothing was asked
    // of the radio (rig= not set, or a frequency in no band).
    bool tune(std::int64_t hz, std::string_view comment);
    // The context menu's entry for a line of a view ("Tune to 14025.0 kHz
    // CW"), and what choosing it tunes (tune(hz, comment)); nullopt without
    // rig= or when the line holds no frequency. column (from 1, in
    // characters) is where the pointer is: a frequency there counts first.
    struct TuneOffer {
        std::string caption;
        std::int64_t hz = 0;
        std::string comment;
    };
    std::optional<TuneOffer> tuneOffer(ViewId view, std::string_view line, int column = 0);
    // The same caption for a spot's frequency (Hz) and comment, for a spot
    // display with its own menu; empty without rig= or when the frequency
    // lies in no band.
    std::string tuneCaption(std::int64_t hz, std::string_view comment) const;
    RigControl& rig() { return rig_; }
    const RigControl& rig() const { return rig_; }
    // The country file (see CountryCare) and the user's logs (see LogCare);
    // the shell sets the background both are read on once.
    void refreshCountryFile() { country_.refresh(); }
    const CountryFile& countryFile() const { return country_.file(); }
    void setBackground(Background* background)
    {
        country_.setBackground(background);
        logs_.setBackground(background);
    }

    // The mark the logs give a spot of call on a band label (one of
    // kBandLabels; empty: in no band) in a mode group: "NEW", "NEW BAND",
    // "NEW MODE", "WORKED", with " UNCONFIRMED" after it or alone; empty for
    // none and while no log is read. For the spot board's status column.
    std::string logMark(std::string_view call, std::string_view bandLabel, ModeGroup group) const
    {
        return logs_.markText(call, bandLabel, group);
    }
    // Called (inside the entry path) whenever the marks may have changed:
    // after every read of the logs, and after a new country file while a log
    // is in hand.
    // (The spot board's statuses are asked again first.)
    void setOnLogRead(std::function<void()> read) { onLogRead_ = std::move(read); }
    // Looks at the logs now: read what changed.
    void refreshLogs();

    // The desktop's notifications (notify=on in korvane.cfg); the shell sets
    // them once. notificationsFailed tells the first failure in the DX view.
    void setNotifications(DesktopNotifications* notifications) { notifier_.setOutput(notifications); }
    void notificationsFailed(const std::string& reason);

    // The server bar and the page controls.
    void hostSelected(int index);
    void setMuteAll(bool down) { alerter_.setMuteAll(down); }
    void setMuteRbn(bool down) { alerter_.setMuteRbn(down); }
    // The two toggles as the alerts hold them.
    bool muteAll() const { return alerter_.muteAll(); }
    bool muteRbn() const { return alerter_.muteRbn(); }
    void pageSelected(PageIndex page) { views_.pageSelected(page); }
    void entered(ViewModel::EnterTarget target) { views_.entered(target); }

    // The state the shell mirrors and the replay prints.
    ViewModel& views() { return views_; }
    const ViewModel& views() const { return views_; }
    ServerBar& serverBar() { return bar_; }
    const ServerBar& serverBar() const { return bar_; }

    // Every spot of the cluster, the RBN and the web feeds once routed: a
    // listener added here sees each of them.
    SpotSinks& spots() { return spots_; }

    // The spot board (fed from spots()), its rows aged on the wall clock.
    SpotBoard& board() { return board_; }
    const SpotBoard& board() const { return board_; }
    // The board's tick: rows past their age go, also while no spot comes.
    void boardTick();
    // A double click on a call of the board: the call information page, as
    // a double click on a call in the DX view opens it.
    void openCallInformation(std::string_view call);

    // The ports, for wiring subsystems; http() is the port whose answers
    // enter through enter().
    const Ports& ports() const { return ports_; }
    HttpClient& http() { return http_; }

    // The configuration as loaded and the subsystems, for the tools (the
    // replay's feed addresses, the benchmarks and the fuzzers, which drive
    // a subsystem of a whole client).
    MainSettings& settings() { return settings_; }
    std::vector<PatternRule>& rules() { return rules_; }
    AlertConfig& alertConfig() { return alertConfig_; }
    ClusterRouter& clusterRouter() { return clusterRouter_; }
    ClusterReceiver& clusterReceiver() { return clusterReceiver_; }
    const ClusterReceiver& clusterReceiver() const { return clusterReceiver_; }
    RbnReceiver& rbnReceiver() { return rbnReceiver_; }
    const RbnReceiver& rbnReceiver() const { return rbnReceiver_; }
    WebFeeds& webFeeds() { return webFeeds_; }

private:
    // The HTTP port handed to subsystems: every answer enters through enter().
    class EnteringHttp : public HttpClient {
    public:
        EnteringHttp(Client& client, HttpClient& http) : client_(client), http_(http) {}
        void get(const std::string& url, Done done) override;

    private:
        Client& client_;
        HttpClient& http_;
    };

    // The sound port handed to subsystems: a sound asked for while there is
    // no audio output is noted in the DX view.
    class NotingSound : public SoundPlayer {
    public:
        NotingSound(Client& client, SoundPlayer& sound) : client_(client), sound_(sound) {}
        void play(const std::string& file, bool wait) override;
        void silenceWaited() override { sound_.silenceWaited(); }
        bool outputAvailable() const override { return sound_.outputAvailable(); }

    private:
        Client& client_;
        SoundPlayer& sound_;
    };

    Ports ports_;
    ConnectionCare::SteadyClock steadyClock_;
    const ConnectionCare::Clock& clock_;
    SystemWallClock systemWallClock_;
    const WallClock& wallClock_;
    EnteringHttp http_;
    NotingSound sound_;
    bool soundNoted_ = false;
    std::function<void()> mirrorRequest_;

    // Shared state.
    ViewModel views_;
    ServerBar bar_;
    MainSettings settings_;
    std::vector<PatternRule> rules_;
    AlertConfig alertConfig_;
    CountryCare country_;
    LogCare logs_;
    SpotSinks spots_;
    AlertNotifier notifier_;
    bool notificationsFailed_ = false;
    SpotBoard board_;
    std::function<void()> onLogRead_;

    // Carries out a lookup: the addresses, the commands, the notices, the tune.
    void carryOut(const lookups::LookupAction& action);
    lookups::LookupSettings lookupSettings() const;
    std::string rigToolTip(ViewId view, std::string_view word, std::string_view line) const;

    // The radio's connection until the shell gives it one: never connects.
    class NoConnection : public Connection {
    public:
        void connectTo(const std::string&, int) override {}
        void disconnect() override {}
        bool isConnected() const override { return false; }
        void send(std::string_view) override {}
    };
    NoConnection noRig_;

    // Subsystems, in the order they depend on each other.
    Alerter alerter_;
    NeededAlerts needed_;
    References references_;
    ClusterRouter clusterRouter_;
    ClusterReceiver clusterReceiver_;
    RbnReceiver rbnReceiver_;
    WebFeeds webFeeds_;
    Link cluster_;
    Link rbn_;
    RigControl rig_;
    StartUp startUp_;
};

}  // namespace korvane
