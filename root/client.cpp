#include "root/client.h"

#include <algorithm>
#include <exception>

#include "base/textfile.h"

namespace korvane {

Client::Client(Ports ports, const ConnectionCare::Clock* clock, const WallClock* wallClock)
    : ports_(ports), clock_(clock ? *clock : steadyClock_), wallClock_(wallClock ? *wallClock : systemWallClock_),
      http_(*this, ports.http), sound_(*this, ports.sound),
      country_(ports.files, settings_.ctyfile, views_, [this](const std::function<void()>& h) { return enter(h); }),
      board_(wallClock_, [this]() -> const CountryLookup& { return country_.file().lookup(); }),
      alerter_(sound_, views_, alertConfig_), references_(views_, ports.files, ports.errors, settings_.iotafile),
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
      startUp_({ports.files, views_, bar_, settings_, rules_, alertConfig_, cluster_, rbn_, clusterReceiver_,
                rbnReceiver_, webFeeds_})
{
    alerter_.setEntityOf([this](std::string_view call) { return country_.entityOf(call); });
    // Every routed spot of the four sources, for whoever listens.
    clusterRouter_.setSpotSink(&spots_);
    rbnReceiver_.setSpotSink(&spots_);
    webFeeds_.setSpotSink(&spots_);
    spots_.add(board_);
}

void Client::NotingSound::play(const std::string& file, bool wait)
{
    sound_.play(file, wait);
    client_.noteSoundOutput();
}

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

bool Client::guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        // A RunError or any other failure ends the handler: the program keeps
        // running with what was done before.
        ports_.errors.report(e.what());
        return false;
    }
}

bool Client::enter(const std::function<void()>& handler)
{
    const bool ok = guarded(handler);
    if (mirrorRequest_)
        mirrorRequest_();
    return ok;
}

void Client::EnteringHttp::get(const std::string& url, Done done)
{
    http_.get(url, [&client = client_, done = std::move(done)](HttpResult result) {
        client.enter([&] { done(std::move(result)); });
    });
}

void Client::startUp()
{
    guarded([this] { startUp_.run(kCaption); });
    // Also when a later line stopped the reading: spotage= as far as read.
    board_.setSpotAge(settings_.spotage);
    // After korvane.cfg, which may name the file; also when a step failed.
    guarded([this] { country_.refresh(); });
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
    guarded([this] { webFeeds_.pollSota(); });
}

void Client::pollGma()
{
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
    bar_.hostIndex = index;
    if (changed)
        guarded([this] { cluster_.hostChanged(); });
}

void Client::careTick()
{
    const std::int64_t now = clock_.now();
    for (LinkId id : kLinks)
        guarded([this, id, now] { link(id).careTick(now); });
}

std::optional<std::int64_t> Client::nextCareDeadline() const
{
    const std::optional<std::int64_t> a = cluster_.nextCareDeadline();
    const std::optional<std::int64_t> b = rbn_.nextCareDeadline();
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

void Client::windowClosing()
{
    for (LinkId id : kLinks)
        guarded([this, id] { link(id).windowClosing(); });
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
    // A country file changed on disk is seen by the spots that follow.
    guarded([this] { country_.refresh(); });
    guarded([this, id, received] { link(id).onText(received); });
}

void Client::onClusterEcho(std::string_view echoed)
{
    guarded([this, echoed] { clusterReceiver_.localEcho(echoed); });
}

void Client::sendCommand(std::string_view text)
{
    guarded([this, text] { link(views_.commandToCluster() ? LinkId::Cluster : LinkId::Rbn).sendCommand(text); });
}

void Client::enterTestLine(std::string_view text)
{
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
    guarded([this] { carryOut(lookups::openSotaMap(lookups::lookupSettingsFrom(settings_))); });
}

std::optional<lookups::Selection> Client::doubleClicked(ViewId view, std::string_view text, int line, int column)
{
    std::optional<lookups::Selection> shown;
    guarded([&] {
        const lookups::Connections up{ports_.cluster.isConnected(), ports_.rbn.isConnected()};
        const auto action =
            lookups::doubleClick(view, {text, line, column}, lookups::lookupSettingsFrom(settings_), up);
        if (!action)
            return;
        shown = action->selection;
        carryOut(*action);
    });
    return shown;
}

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
}

std::string Client::countryToolTip(std::string_view word, std::string_view line)
{
    std::string text;
    guarded([&] { text = country_.toolTip(word, line, settings_.myloc, wallClock_.utcSeconds()); });
    return text;
}

}  // namespace korvane
