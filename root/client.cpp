/*
 * Owns the parts of the program, wires them together and passes events from the window, the
 * network and the radio on to them. Handlers wrap their work in guarded, which reports exceptions
 * and lets the notifier look at new alerts; enter also asks for the views to be mirrored. Received
 * text goes through onText to a link and its receiver, and routed spots reach the needed alerts,
 * the notifier and the board through spots_. The parts share settings_, views_ and bar_, and
 * startUp fills the settings before the steps that depend on them.
 */
#include "root/client.h"

#include <algorithm>
#include <exception>

#include "base/textfile.h"
#include "spots/frequency.h"

namespace korvane {

// Null clocks select the client's own steadyClock_ and systemWallClock_. Many parts receive
// callbacks that capture this, so none of those may run after the client is gone. webFeeds_ gets
// the wrapper http_ and the alerter the wrapper sound_, not the bare ports, so that results pass
// through enter and missing sound output is noticed.
Client::Client(Ports ports, const ConnectionCare::Clock* clock, const WallClock* wallClock)
    : ports_(ports), clock_(clock ? *clock : steadyClock_), wallClock_(wallClock ? *wallClock : systemWallClock_),
      http_(*this, ports.http), sound_(*this, ports.sound),
      country_(ports.files, settings_.ctyfile, views_, [this](const std::function<void()>& h) { return enter(h); }),
      logs_(
          ports.files, settings_.adifFiles, country_, views_,
          [this](const std::function<void()>& h) { return enter(h); }, [this] { return clock_.now(); }),
      notifier_(views_, settings_.notify, [this] { return clock_.now(); }),
      board_(wallClock_, [this]() -> const CountryLookup& { return country_.file().lookup(); }),
      alerter_(sound_, views_, alertConfig_), needed_(
                                                  alertConfig_, alerter_, views_,
                                                  [this](std::string_view call, std::string_view band,
                                                         ModeGroup group) { return logs_.mark(call, band, group); },
                                                  [this] { return clock_.now(); }),
      references_(views_, ports.files, ports.errors, settings_.iotafile),
      clusterRouter_(views_, rules_, alertConfig_, alerter_, references_),
      clusterReceiver_(views_, clusterRouter_, {bar_.wcyLine1, bar_.wcyLine2, bar_.wcyShown}),
      rbnReceiver_(views_, settings_.rbndxflood, alertConfig_, alerter_),
      webFeeds_(views_, alerter_, alertConfig_, {settings_.sotaurl, settings_.sotaapi, settings_.gmaurl}, http_,
                wallClock_),
      cluster_({ports.cluster, bar_.dxc, ports.files, views_, sound_, clusterReceiver_,
                // Status lines grow the DX view past its cap until the next capped append trims it.
                [this](std::string line) { views_.appendUncapped(ViewId::MemoDX, std::move(line)); },
                [this] { return clusterTarget(views_, bar_); }},
               clock_),
      rbn_({ports.rbn, bar_.rbn, ports.files, views_, sound_, rbnReceiver_,
            [this](std::string line) { views_.addMemoRBNAll(std::move(line)); },
            [this] { return std::optional<LinkTarget>(rbnTarget(views_, settings_.rbnhost)); }},
           clock_),
      rig_({[this](std::string line) { views_.appendUncapped(ViewId::MemoDX, std::move(line)); },
            [this](std::string line) { views_.addMemoProto(std::move(line)); }, bar_.rigStatus},
           clock_),
      startUp_({ports.files, views_, bar_, settings_, rules_, alertConfig_, cluster_, rbn_, clusterReceiver_,
                rbnReceiver_, webFeeds_})
{
    alerter_.setEntityOf([this](std::string_view call) { return country_.entityOf(call); });
    // The entities of logged QSOs without a DXCC field come from the country
    // file: read again, it makes the logs due again.
    country_.setOnChange([this] { logs_.countryChanged(); });
    // Every routed spot of the four sources, for whoever listens: the alerts
    // of what the logs say is needed, then the notifications, which take the
    // Alerts lines of every alert.
    spots_.add(needed_);
    spots_.add(notifier_);
    clusterRouter_.setSpotSink(&spots_);
    rbnReceiver_.setSpotSink(&spots_);
    webFeeds_.setSpotSink(&spots_);
    // The radio part works on noRig_ until setRigPorts hands over another connection.
    rig_.setConnection(noRig_);
    // The board takes every spot too; its status column is the logs' mark of
    // the station, asked again whenever the logs were read.
    // Off until the settings say Spots=on.
    board_.setEnabled(false);
    spots_.add(board_);
    board_.setRowStatus([this](std::string_view call, std::string_view band, ModeGroup group) {
        return logs_.markText(call, band, group);
    });
    // The board is brought up to date before the listener is called, so a listener that looks at
    // the board finds the new marks. onLogRead_ is tested at each read and may be set later or not
    // at all.
    logs_.setOnRead([this] {
        board_.refreshStatuses();
        if (onLogRead_)
            onLogRead_();
    });
}

void Client::NotingSound::play(const std::string& file, bool wait)
{
    sound_.play(file, wait);
    client_.noteSoundOutput();
}

// Writes its line at most once. soundNoted_ is set only when output is missing, so an output that
// disappears after start-up is still noted at the next sound.
void Client::noteSoundOutput()
{
    if (soundNoted_ || ports_.sound.outputAvailable())
        return;
    soundNoted_ = true;
    views_.appendUncapped(ViewId::MemoDX, kNoSoundLine);
}

void Client::openFailed(const std::string& address, const std::string& reason)
{
    views_.appendUncapped(ViewId::MemoDX,
                          "*** could not open " + address + ": " + (reason.empty() ? "no web browser found" : reason));
}

void Client::documentationMissing(const std::string& path)
{
    views_.appendUncapped(ViewId::MemoDX, "*** documentation not found: " + path);
}

// Returns whether body ran to its end. A failure of the notifier is reported too but does not
// change that result.
bool Client::guarded(const std::function<void()>& body)
{
    bool ok = true;
    try {
        body();
    } catch (const std::exception& e) {
        // A RunError or any other failure ends the handler: the program keeps
        // running with what was done before.
        ports_.errors.report(e.what());
        ok = false;
    }
    // What the handler put into the Alerts view becomes desktop notifications.
    try {
        // This runs after a failed body as well, since alerts added before the exception still
        // count. It has its own try so that its failure cannot leave the handler either.
        notifier_.look();
    } catch (const std::exception& e) {
        ports_.errors.report(e.what());
    }
    return ok;
}

// Only the first failure is shown; notificationsFailed_ is never reset here, so repeated failures
// do not fill the DX view.
void Client::notificationsFailed(const std::string& reason)
{
    if (notificationsFailed_)
        return;
    notificationsFailed_ = true;
    views_.appendUncapped(ViewId::MemoDX, "*** desktop notifications: " + reason + "; none is shown");
}

void Client::refreshLogs()
{
    guarded([this] { logs_.refresh(true); });
}

// The entry for work that arrives through a callback, such as an HTTP result. The mirror request
// follows even a failed handler, because the views may have changed before it stopped.
bool Client::enter(const std::function<void()>& handler)
{
    const bool ok = guarded(handler);
    if (mirrorRequest_)
        mirrorRequest_();
    return ok;
}

void Client::EnteringHttp::get(const std::string& url, Done done)
{
    // The callback keeps a reference to the client until the result arrives, so the client must
    // outlive the request. done runs inside enter, where an exception from it is reported instead
    // of reaching the HTTP port.
    http_.get(url, [&client = client_, done = std::move(done)](HttpResult result) {
        client.enter([&] { done(std::move(result)); });
    });
}

// Each step has its own guard, so a failure ends that step and the following ones still run. The
// order matters: startUp_ reads the settings that the board, the country file, the logs and the
// radio then use.
void Client::startUp()
{
    guarded([this] { startUp_.run(kCaption); });
    // Also when a later line stopped the reading: spotage= and Spots=on as
    // far as read.
    board_.setSpotAge(settings_.spotage);
    board_.setEnabled(settings_.spotBoard);
    if (!settings_.spotBoard)
        views_.hidePage(kBoardPage);
    // After korvane.cfg, which may name the file; also when a step failed.
    guarded([this] { country_.refresh(); });
    // The logs come after the country file, which supplies the entities of QSOs that carry no DXCC
    // field.
    guarded([this] { logs_.refresh(true); });
    // The radio takes what korvane.cfg gave, also when a later step failed.
    guarded([this] {
        RigSetup setup = rigSetupFrom(settings_);
        // The notices are written before configure, so they are shown even if configure throws.
        for (const std::string& notice : setup.notices)
            views_.appendUncapped(ViewId::MemoDX, notice);
        rig_.configure(setup.settings);
    });
    // Also after a step failed: the sounds stay silent all the same.
    guarded([this] { noteSoundOutput(); });
}

void Client::reloadPatterns()
{
    guarded([this] { startUp_.reloadPatterns(); });
}

void Client::reloadAlertConfig()
{
    guarded([this] { startUp_.reloadAlertConfig(); });
}

void Client::pollSota()
{
    // Spots from the poll are marked against the logs, so the logs are refreshed first. The
    // separate guards let the poll go ahead when a log cannot be read.
    guarded([this] { logs_.refresh(); });
    guarded([this] { webFeeds_.pollSota(); });
}

void Client::pollGma()
{
    guarded([this] { logs_.refresh(); });
    guarded([this] { webFeeds_.pollGma(); });
}

void Client::connect(LinkId id)
{
    guarded([this, id] { link(id).connect(); });
}

void Client::disconnect(LinkId id)
{
    guarded([this, id] { link(id).disconnect(); });
}

void Client::linkButtonClicked(LinkId id)
{
    guarded([this, id] { link(id).buttonClicked(); });
}

void Client::hostSelected(int index)
{
    const bool changed = index != bar_.hostIndex;
    // The index is stored before hostChanged is called, because the cluster's target is worked out
    // from bar_. Choosing the same host again does nothing more.
    bar_.hostIndex = index;
    if (changed)
        guarded([this] { cluster_.hostChanged(); });
}

void Client::careTick()
{
    // The time is read once, so both links and the radio judge their deadlines by the same moment.
    const std::int64_t now = clock_.now();
    for (LinkId id : kLinks)
        guarded([this, id, now] { link(id).careTick(now); });
    guarded([this, now] { rig_.tick(now); });
}

// The earliest deadline of the two links and the radio, or nullopt when none of them has one. With
// 5000, none and 3000 the result is 3000.
std::optional<std::int64_t> Client::nextCareDeadline() const
{
    std::optional<std::int64_t> next;
    for (const std::optional<std::int64_t> d :
         {cluster_.nextCareDeadline(), rbn_.nextCareDeadline(), rig_.nextDeadline()})
        if (d && (!next || *d < *next))
            next = d;
    return next;
}

void Client::windowClosing()
{
    // Each link and the radio are told under separate guards, so a failure in one does not keep
    // the others from closing down.
    for (LinkId id : kLinks)
        guarded([this, id] { link(id).windowClosing(); });
    guarded([this] { rig_.windowClosing(); });
}

void Client::setRigPorts(Connection& connection, DaemonProcess* daemon)
{
    rig_.setConnection(connection);
    rig_.setDaemon(daemon);
}

void Client::onRigConnected()
{
    guarded([this] { rig_.onConnected(); });
}

void Client::onRigText(std::string_view received)
{
    guarded([this, received] { rig_.onText(received); });
}

void Client::onRigClosed(std::string_view reason)
{
    guarded([this, reason] { rig_.onClosed(reason); });
}

void Client::onRigDaemonEnded(std::string_view what)
{
    guarded([this, what] { rig_.onDaemonEnded(what); });
}

bool Client::tune(std::int64_t hz, std::string_view comment)
{
    // Stays false both when rig_ returns nothing and when it throws, since guarded swallows the
    // exception.
    bool asked = false;
    guarded([&] { asked = rig_.tune(hz, comment).has_value(); });
    return asked;
}

// The offer is empty when the radio is disabled, when no frequency is found at the column, or when
// rig_ has no plan for it.
std::optional<Client::TuneOffer> Client::tuneOffer(ViewId view, std::string_view line, int column)
{
    std::optional<TuneOffer> offer;
    guarded([&] {
        if (!rig_.enabled())
            return;
        // Only the one line is passed, not the whole view, so its line number is 1 and column
        // counts within it.
        const std::optional<lookups::TuneAsk> ask = lookups::lineFrequency(view, {line, 1, column});
        if (!ask)
            return;
        std::string caption = tuneCaption(ask->hz, ask->comment);
        if (!caption.empty())
            offer = TuneOffer{std::move(caption), ask->hz, ask->comment};
    });
    return offer;
}

std::string Client::tuneCaption(std::int64_t hz, std::string_view comment) const
{
    const std::optional<TuneRequest> plan = rig_.plan(hz, comment);
    if (!plan)
        return {};
    std::string caption = "Tune to " + kHzText(hz) + " kHz " + plan->mode;
    // The planned split includes the radio's offset, which is taken off again to show the spot's
    // own frequency. With an offset of 1'000 Hz, a planned 14'028'000 is shown from 14'027'000.
    if (plan->split)
        caption += ", transmit on " + kHzText(*plan->split - rig_.settings().offsetHz) + " kHz";
    return caption;
}

// Empty when the view has no frequency unit, the word is no spot frequency, or there is no plan.
// The split hint asks splitFrequency about the spot's own frequency, so no offset has to be taken
// off as in tuneCaption.
std::string Client::rigToolTip(ViewId view, std::string_view word, std::string_view line) const
{
    const std::optional<FrequencyUnit> unit = lookups::frequencyUnitOf(view);
    if (!unit)
        return {};
    const std::optional<std::int64_t> hz = lookups::spotFrequencyOf(word, *unit);
    if (!hz)
        return {};
    // The text after the first occurrence of the word serves as the comment. If the word is not in
    // the line the comment is empty, and the mode follows from the frequency alone.
    const std::size_t at = line.find(word);
    const std::string_view comment = at == std::string_view::npos ? std::string_view() : line.substr(at + word.size());
    std::string tip = tuneCaption(*hz, comment);
    if (tip.empty())
        return tip;
    // "Tune to …" as the second half of a sentence.
    tip = "Double-click: t" + tip.substr(1);
    // Without rigsplit=on the transmit frequency is only shown here.
    if (!rig_.settings().split)
        if (const std::optional<std::int64_t> tx = splitFrequency(*hz, comment))
            tip += "\nThe spot asks for a split: transmit on " + kHzText(*tx) + " kHz (rigsplit=on sets it)";
    return tip;
}

void Client::onConnected(LinkId id)
{
    guarded([this, id] { link(id).onConnected(); });
}

void Client::onDisconnected(LinkId id)
{
    guarded([this, id] { link(id).onDisconnected(); });
}

void Client::onError(LinkId id, std::string_view message)
{
    guarded([this, id, message] { link(id).onError(message); });
}

void Client::onText(LinkId id, std::string_view received)
{
    // A country file or log changed on disk is seen by the spots that follow
    // (the logs are looked at every few seconds only).
    guarded([this] { country_.refresh(); });
    guarded([this] { logs_.refresh(); });
    // A failed refresh above does not lose the received text, as this step has its own guard.
    guarded([this, id, received] { link(id).onText(received); });
}

void Client::onClusterEcho(std::string_view echoed)
{
    guarded([this, echoed] { clusterReceiver_.localEcho(echoed); });
}

void Client::sendCommand(std::string_view text)
{
    // The destination is read from the views at the moment of sending, so a change of the choice
    // applies to the next command.
    guarded([this, text] { link(views_.commandToCluster() ? LinkId::Cluster : LinkId::Rbn).sendCommand(text); });
}

void Client::enterTestLine(std::string_view text)
{
    // The line goes straight to the receiver and bypasses the cluster link.
    guarded([this, text] { clusterReceiver_.receiveTestLine(text); });
}

void Client::boardTick()
{
    guarded([this] { board_.expire(); });
}

void Client::openCallInformation(std::string_view call)
{
    guarded([&] { carryOut(lookups::DoubleClickChecks(call, lookups::lookupSettingsFrom(settings_))); });
}

void Client::openSotaMap()
{
    guarded([this] { carryOut(lookups::openSotaMap(lookupSettings())); });
}

std::optional<lookups::Selection> Client::doubleClicked(ViewId view, std::string_view text, int line, int column)
{
    std::optional<lookups::Selection> shown;
    guarded([&] {
        const lookups::Connections up{ports_.cluster.isConnected(), ports_.rbn.isConnected()};
        const auto action = lookups::doubleClick(view, {text, line, column}, lookupSettings(), up);
        if (!action)
            return;
        // Set before the action is carried out, so the caller still gets the selection when
        // carryOut throws.
        shown = action->selection;
        carryOut(*action);
    });
    return shown;
}

// An address that cannot be opened is noted and the rest go on, but an exception skips all later
// steps, including the tuning. The callers run this inside guarded, which reports it. Commands go
// directly to the ports, not through the links' sendCommand.
void Client::carryOut(const lookups::LookupAction& action)
{
    for (const std::string& address : action.open)
        if (const OpenResult r = ports_.opener.open(address); !r.ok)
            openFailed(address, r.reason);
    for (const std::string& command : action.toCluster)
        ports_.cluster.send(command);
    for (const std::string& command : action.toRbn)
        ports_.rbn.send(command);
    for (const lookups::Notice& n : action.notices)
        views_.appendUncapped(n.view, n.text);
    if (action.tune)
        rig_.tune(action.tune->hz, action.tune->comment);
}

lookups::LookupSettings Client::lookupSettings() const
{
    lookups::LookupSettings s = lookups::lookupSettingsFrom(settings_);
    // Whether tuning is offered depends on the radio part's present state, so it is asked here on
    // each call.
    s.tuning = rig_.enabled();
    return s;
}

std::string Client::countryToolTip(std::string_view word, std::string_view line, std::optional<ViewId> view)
{
    std::string text;
    guarded([&] {
        text = country_.toolTip(word, line, settings_.myloc, wallClock_.utcSeconds());
        if (const std::string mark = logs_.toolTipLine(word, line); !mark.empty())
            text += (text.empty() ? "" : "\n") + mark;
    });
    // The radio's tip is used only for a word without country or log text, and only when the
    // caller names the view.
    if (!text.empty() || !view || !rig_.enabled())
        return text;
    guarded([&] { text = rigToolTip(*view, word, line); });
    return text;
}

}  // namespace korvane
