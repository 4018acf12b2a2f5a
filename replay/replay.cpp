#include "replay/replay.h"

#include <charconv>

#include "base/text.h"
#include "replay/json.h"

namespace korvane {

std::optional<ReplayOptions> parseReplayArgs(const std::vector<std::string>& args, std::string& error)
{
    ReplayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--dir") {
            if (!value(o.dir))
                return std::nullopt;
        } else if (a == "--cluster") {
            if (!value(v))
                return std::nullopt;
            o.clusterFile = v;
        } else if (a == "--rbn") {
            if (!value(v))
                return std::nullopt;
            o.rbnFile = v;
        } else if (a == "--sota") {
            if (!value(v))
                return std::nullopt;
            o.sotaFiles.push_back(v);
        } else if (a == "--gma") {
            if (!value(v))
                return std::nullopt;
            o.gmaFiles.push_back(v);
        } else if (a == "--chunk-bytes") {
            if (!value(v))
                return std::nullopt;
            std::size_t n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n == 0) {
                error = "--chunk-bytes takes a whole number above 0";
                return std::nullopt;
            }
            o.chunkBytes = n;
        } else if (a == "--mute-all") {
            o.muteAll = true;
        } else if (a == "--mute-rbn") {
            o.muteRbn = true;
        } else if (a == "--double-click") {
            if (!value(v))
                return std::nullopt;
            const auto click = lookups::parseClickOption(v);
            if (!click) {
                error = "--double-click takes VIEW:LINE:COLUMN (a view's name, line and column from 1): " + v;
                return std::nullopt;
            }
            o.interactions.push_back({ReplayInteraction::Kind::DoubleClick, *click, {}});
        } else if (a == "--menu") {
            if (!value(v))
                return std::nullopt;
            if (v != "SOTAmap") {
                error = "--menu takes SOTAmap: " + v;
                return std::nullopt;
            }
            o.interactions.push_back({ReplayInteraction::Kind::Menu, {}, v});
        } else if (a == "--connected") {
            if (!value(v))
                return std::nullopt;
            if (v == "cluster") {
                o.clusterConnected = true;
            } else if (v == "rbn") {
                o.rbnConnected = true;
            } else {
                error = "--connected takes cluster or rbn: " + v;
                return std::nullopt;
            }
        } else {
            error = "unknown argument: " + a;
            return std::nullopt;
        }
    }
    return o;
}

Replay::Replay(Files& files) : client(Ports{cluster, rbn, sound, http, opener, errors, files}, &clock)
{
    http.route = [this](const std::string& url) -> std::string {
        if (url == client.webFeeds().address(Feed::Sota))
            return kSotaAnswers;
        if (url == client.webFeeds().address(Feed::Gma))
            return kGmaAnswers;
        return url;
    };
}

std::vector<std::string> cutIntoReads(const std::string& data, std::size_t chunkBytes)
{
    std::vector<std::string> reads;
    if (chunkBytes > 0) {
        for (std::size_t i = 0; i < data.size(); i += chunkBytes)
            reads.push_back(data.substr(i, chunkBytes));
        return reads;
    }
    LineSplitter lines(data);
    while (const auto line = lines.next())
        reads.push_back(data.substr(line->at, line->next - line->at));
    return reads;
}

namespace {

std::optional<std::string> readInput(const std::string& path, std::string& error)
{
    DiskFiles disk;
    auto content = disk.read(path);
    if (!content)
        error = "cannot read " + path;
    return content;
}

}  // namespace

void runInteractions(Replay& replay, const ReplayOptions& options)
{
    Client& client = replay.client;
    if (options.clusterConnected)
        replay.cluster.connected = true;
    if (options.rbnConnected)
        replay.rbn.connected = true;
    for (const ReplayInteraction& i : options.interactions) {
        switch (i.kind) {
        case ReplayInteraction::Kind::DoubleClick: {
            // The line as the view holds it now; a notice the click writes
            // may change the view.
            const std::string text(lookups::screenLineOf(client.views().view(i.click.view).lines(), i.click.line));
            client.doubleClicked(i.click.view, text, i.click.line, i.click.column);
            break;
        }
        case ReplayInteraction::Kind::Menu:
            client.openSotaMap();
            break;
        }
    }
}

bool runReplay(Replay& replay, const ReplayOptions& options, std::string& error)
{
    std::optional<std::string> clusterData;
    std::optional<std::string> rbnData;
    if (options.clusterFile && !(clusterData = readInput(*options.clusterFile, error)))
        return false;
    if (options.rbnFile && !(rbnData = readInput(*options.rbnFile, error)))
        return false;
    std::vector<std::string> sota;
    std::vector<std::string> gma;
    for (const auto& f : options.sotaFiles) {
        auto c = readInput(f, error);
        if (!c)
            return false;
        sota.push_back(std::move(*c));
    }
    for (const auto& f : options.gmaFiles) {
        auto c = readInput(f, error);
        if (!c)
            return false;
        gma.push_back(std::move(*c));
    }
    for (auto& body : sota)
        replay.http.queue(Replay::kSotaAnswers, std::move(body));
    for (auto& body : gma)
        replay.http.queue(Replay::kGmaAnswers, std::move(body));

    Client& client = replay.client;
    client.setMuteAll(options.muteAll);
    client.setMuteRbn(options.muteRbn);
    client.startUp();
    replay.http.deliverAnswers();

    if (clusterData)
        for (const std::string& read : cutIntoReads(*clusterData, options.chunkBytes))
            client.onText(LinkId::Cluster, read);
    if (rbnData)
        for (const std::string& read : cutIntoReads(*rbnData, options.chunkBytes))
            client.onText(LinkId::Rbn, read);
    replay.http.deliverAnswers();

    // The further feed answers: one timer tick of each feed that still has
    // one, SOTA's first, each tick answered before the next; should a round
    // of ticks take no answer, the rest stays unused.
    auto left = [&] { return replay.http.queued(Replay::kSotaAnswers) + replay.http.queued(Replay::kGmaAnswers); };
    for (std::size_t before = left(); before > 0; before = left()) {
        if (replay.http.queued(Replay::kSotaAnswers) > 0)
            client.pollSota();
        if (replay.http.queued(Replay::kGmaAnswers) > 0)
            client.pollGma();
        replay.http.deliverAnswers();
        if (left() == before)
            break;
    }
    runInteractions(replay, options);
    return true;
}

namespace {

ReplayJson textArray(const auto& items)
{
    ReplayJson a = ReplayJson::array();
    for (const auto& s : items)
        a.push_back(jsonText(s));
    return a;
}

ReplayJson page(const ViewModel& views, PageIndex p)
{
    return {
        {"page", jsonText(pageName(p))}, {"caption", jsonText(views.caption(p))}, {"visible", views.pageVisible(p)}};
}

}  // namespace

std::string replayJson(const Replay& replay)
{
    const ServerBar& bar = replay.client.serverBar();
    const ViewModel& views = replay.client.views();
    ReplayJson doc;
    doc["caption"] = jsonText(bar.windowCaption);

    // Each group page is followed by the pages of its views.
    ReplayJson pages = ReplayJson::array();
    for (PageIndex p : mainPages()) {
        pages.push_back(page(views, p));
        if (p >= kGroupPageBase && p < kTestPage) {
            const Group g = static_cast<Group>(p - kGroupPageBase + 1);
            for (const auto& v : viewCatalogue())
                if (v.group == g)
                    pages.push_back(page(views, pageOf(v.id)));
        }
    }
    doc["pages"] = std::move(pages);

    ReplayJson lines = ReplayJson::object();
    for (const auto& v : viewCatalogue())
        lines[std::string(v.name)] = textArray(views.view(v.id).lines());
    doc["views"] = std::move(lines);

    doc["labels"] = {{"Label1", jsonText(bar.wcyLine1)}, {"Label2", jsonText(bar.wcyLine2)}, {"Panel1", bar.wcyShown}};
    doc["hosts"] = textArray(bar.hosts);
    ReplayJson sounds = ReplayJson::array();
    for (const auto& r : replay.sound.requests)
        sounds.push_back({{"file", jsonText(r.file)}, {"wait", r.wait}});
    doc["sounds"] = std::move(sounds);
    doc["sent"] = {{"cluster", textArray(replay.cluster.sent)}, {"rbn", textArray(replay.rbn.sent)}};
    doc["opened"] = textArray(replay.opener.opened);
    doc["errors"] = textArray(replay.errors.messages);
    return layoutReplayJson(doc, {"pages", "views", "sounds"});
}

}  // namespace korvane
