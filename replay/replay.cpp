/*
 * Turns a command line into replay options, drives a Client on recording ports through a session,
 * and renders the outcome as JSON. Control runs from parseReplayArgs through the Replay
 * constructor and runReplay to replayJson, and the Replay object is the state the last three
 * share. runReplay feeds text and feed bodies in, the recording ports collect what the client asks
 * for, and replayJson only reads. Time comes from a hand-moved wall clock and web answers from
 * queues filled before start-up, so neither depends on when or where the replay runs.
 */
#include "replay/replay.h"

#include <charconv>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "base/text.h"
#include "replay/json.h"

namespace korvane {

namespace {

// Accepts the text only when all of it is the number: "12x" stops short of the end and fails, and
// so do "", "+5" and values beyond 64 bits. A leading "-" is accepted, so callers check the range
// themselves. out may already be written when the result is false ("12x" leaves 12 in it).
bool wholeNumber(std::string_view text, std::int64_t& out)
{
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at the end of its year and the month
    // formula needs no leap case. January and February therefore belong to the year before.
    y -= m <= 2;
    // Whole 400-year cycles, rounded down for negative years too, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A cycle has 146097 days, and 719468 is the count for 1970-01-01 itself. That date gives y
    // 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// "2026-12-16T18:29:00Z" (the Z may be left out) or whole seconds since
// 1970-01-01 00:00 UTC.
std::optional<std::int64_t> parseUtc(std::string_view text)
{
    std::int64_t seconds = 0;
    // Plain numbers are tried first, so "2026" means 2026 seconds after the epoch, not a year.
    if (wholeNumber(text, seconds))
        return seconds;
    if (text.ends_with('Z'))
        text.remove_suffix(1);
    // The exact length is checked before any index is used, so the fixed positions below exist.
    // Fractions of a second and offsets such as "+01:00" are refused by the length.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    std::int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!wholeNumber(text.substr(0, 4), y) || !wholeNumber(text.substr(5, 2), mo) ||
        !wholeNumber(text.substr(8, 2), d) || !wholeNumber(text.substr(11, 2), h) ||
        !wholeNumber(text.substr(14, 2), mi) || !wholeNumber(text.substr(17, 2), s))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // 2026-12-16T18:29:00 is day 20803, so 20803 * 86400 + 18 * 3600 + 29 * 60 gives 1797445740.
    return daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + s;
}

}  // namespace

// Works in three stages: declare the options, rewrite the words so that CLI11 splits them as
// wanted, then check the values that CLI11 only stored as text. The first failure ends the parse
// with its message in error.
std::optional<ReplayOptions> parseReplayArgs(const std::vector<std::string>& args, std::string& error)
{
    ReplayOptions o;
    std::string cluster;
    std::string rbn;
    std::vector<std::string> chunkBytes;
    std::vector<std::string> clicks;
    std::vector<std::string> menus;
    std::vector<std::string> connected;
    CLI::App app;
    app.set_help_flag();  // the program answers --help with its own usage text
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_option("--dir", o.dir)->multi_option_policy(last);
    // Values go to a local string, and the Option pointer is kept so that count() can later tell
    // an option that was not given from one given an empty value.
    CLI::Option* clusterOption = app.add_option("--cluster", cluster)->multi_option_policy(last);
    CLI::Option* rbnOption = app.add_option("--rbn", rbn)->multi_option_policy(last);
    // Options given again add a value each; each takes one value.
    app.add_option("--sota", o.sotaFiles)->allow_extra_args(false);
    app.add_option("--gma", o.gmaFiles)->allow_extra_args(false);
    app.add_option("--chunk-bytes", chunkBytes)->allow_extra_args(false);
    app.add_flag("--mute-all", o.muteAll);
    app.add_flag("--mute-rbn", o.muteRbn);
    CLI::Option* clickOption = app.add_option("--double-click", clicks)->allow_extra_args(false);
    CLI::Option* menuOption = app.add_option("--menu", menus)->allow_extra_args(false);
    app.add_option("--connected", connected)->allow_extra_args(false);
    std::string clock;
    std::string clockStep;
    CLI::Option* clockOption = app.add_option("--clock", clock)->multi_option_policy(last);
    CLI::Option* clockStepOption = app.add_option("--clock-step-ms", clockStep)->multi_option_policy(last);
    std::string countryFile;
    CLI::Option* countryOption = app.add_option("--country-file", countryFile)->multi_option_policy(last);
    // The word after an option that takes a value is its value, also when it
    // begins with "-" (a file named "-x"), as the replay has always read it;
    // CLI11 would take such a word for an option, but not in "--opt=value".
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Only words that begin with "--" and name a declared option exactly are looked at. A word
        // already in the form "--dir=x" names none and passes through unchanged.
        const CLI::Option* option = args[i].starts_with("--") ? app.get_option_no_throw(args[i]) : nullptr;
        // Flags expect no value, so the word after them stays on its own. "--sota" "-x" becomes
        // "--sota=-x", while an option that is the last word has nothing to join and is left for
        // CLI11 to reject.
        if (option && option->get_items_expected_min() > 0 && i + 1 < args.size()) {
            words.push_back(args[i] + "=" + args[i + 1]);
            ++i;
        } else
            words.push_back(args[i]);
    }
    try {
        // CLI11 takes the arguments in reverse, as main's argv would give them.
        app.parse(std::vector<std::string>(words.rbegin(), words.rend()));
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }

    if (clusterOption->count() > 0)
        o.clusterFile = cluster;
    if (rbnOption->count() > 0)
        o.rbnFile = rbn;
    // Every value given is checked, so a bad one is an error even when a good one follows; the
    // last one stands. Zero is refused because in ReplayOptions it means one read per line.
    for (const std::string& n : chunkBytes) {
        const char* end = n.data() + n.size();
        const auto [p, ec] = std::from_chars(n.data(), end, o.chunkBytes);
        if (ec != std::errc() || p != end || o.chunkBytes == 0) {
            error = "--chunk-bytes takes a whole number above 0";
            return std::nullopt;
        }
    }
    if (clockOption->count() > 0) {
        const auto start = parseUtc(clock);
        if (!start) {
            error = "--clock takes a UTC time as 2026-12-16T18:29:00Z or seconds since 1970: " + clock;
            return std::nullopt;
        }
        o.clockStart = *start;
    }
    // The count comes first because the text is empty when the option was not given, and empty
    // text would fail as a number. Parsing straight into o is harmless on failure, since o is then
    // dropped.
    if (clockStepOption->count() > 0 && (!wholeNumber(clockStep, o.clockStepMs) || o.clockStepMs < 0)) {
        error = "--clock-step-ms takes a whole number of milliseconds, 0 or more: " + clockStep;
        return std::nullopt;
    }
    if (countryOption->count() > 0)
        o.countryFile = countryFile;
    for (const std::string& c : connected) {
        if (c != "cluster" && c != "rbn") {
            error = "--connected takes cluster or rbn: " + c;
            return std::nullopt;
        }
        (c == "cluster" ? o.clusterConnected : o.rbnConnected) = true;
    }
    // Double clicks and menu choices keep their order on the command line.
    auto click = clicks.begin();
    auto menu = menus.begin();
    // CLI11 keeps the two kinds in separate vectors, and parse_order() tells how they were
    // interleaved. Each use of either option took exactly one value, so moving that option's
    // iterator once per entry keeps it on the matching value. A menu choice, a click and a menu
    // choice come out in just that order.
    for (const CLI::Option* option : app.parse_order()) {
        if (option == clickOption) {
            const auto c = lookups::parseClickOption(*click);
            if (!c) {
                error = "--double-click takes VIEW:LINE:COLUMN (a view's name, line and column from 1): " + *click;
                return std::nullopt;
            }
            o.interactions.push_back({ReplayInteraction::Kind::DoubleClick, *c, {}});
            ++click;
        } else if (option == menuOption) {
            if (*menu != "SOTAmap") {
                error = "--menu takes SOTAmap: " + *menu;
                return std::nullopt;
            }
            o.interactions.push_back({ReplayInteraction::Kind::Menu, {}, *menu++});
        }
    }
    return o;
}

// The ports must be declared ahead of client in Replay, because members are built in order of
// declaration. The callbacks set here hold this, so a Replay has to stay where it was built.
Replay::Replay(Files& files) : client(Ports{cluster, rbn, sound, http, opener, errors, files}, &clock, &wallClock)
{
    // rig is declared after client and does not exist yet in the initialiser list, so it is handed
    // over here, once all members are built.
    client.setRigPorts(rig, nullptr);
    client.rig().setRequestListener([this](const TuneRequest& r) { tuned.push_back(r); });
    // The feed addresses are asked for at each GET rather than kept, so an address that start-up
    // loads from the settings still leads to the right queue. Other addresses pass through
    // unchanged.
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
    // The cuts ignore line ends: 10 bytes in chunks of 4 give reads of 4, 4 and 2, so a line may
    // arrive in pieces. Joined together, the reads give the data back.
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
    // A DiskFiles of its own, without the --dir directory that the client's files are given, so
    // recordings are not looked up there.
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
    // The flags are only ever raised here, after the sessions have been fed, so the client handles
    // the recorded text without them.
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
        // The parser lets through SOTAmap alone, so the kind is enough to choose the call. A
        // second menu entry would have to look at i.menu here.
        case ReplayInteraction::Kind::Menu:
            client.openSotaMap();
            break;
        }
    }
}

bool runReplay(Replay& replay, const ReplayOptions& options, std::string& error)
{
    // All input files are read before the client is touched, so a missing file returns false with
    // the replay still in its initial state.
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
    // Queued ahead of startUp, because a poll that finds its queue empty counts as a failed fetch.
    for (auto& body : sota)
        replay.http.queue(Replay::kSotaAnswers, std::move(body));
    for (auto& body : gma)
        replay.http.queue(Replay::kGmaAnswers, std::move(body));

    Client& client = replay.client;
    // The wall clock starts where asked and moves by the step after each
    // read, so the times of a replay are the same on every run.
    std::int64_t clockMs = options.clockStart * 1000;
    replay.wallClock.seconds = options.clockStart;
    auto step = [&] {
        clockMs += options.clockStepMs;
        // Rounds down before 1970 as well: -1500 ms gives -(2499 / 1000), which is -2, where plain
        // division would give -1.
        replay.wallClock.seconds = clockMs >= 0 ? clockMs / 1000 : -((-clockMs + 999) / 1000);
    };
    client.setMuteAll(options.muteAll);
    client.setMuteRbn(options.muteRbn);
    client.startUp();
    if (options.countryFile) {
        // Ahead of korvane.cfg's choice; the spots that follow see it.
        std::error_code ec;
        // The client's files are relative to --dir but this path is relative to the current
        // directory, so it is made absolute first. If that fails, the path is used as typed.
        const std::filesystem::path path = std::filesystem::absolute(*options.countryFile, ec);
        client.settings().ctyfile = ec ? *options.countryFile : path.string();
        client.refreshCountryFile();
    }
    // The start-up polls are answered only now, after the country file is in place and before any
    // recorded text arrives.
    replay.http.deliverAnswers();

    // The whole cluster recording goes in before the RBN one, on one running clock. The step
    // follows the read, so with three cluster reads and a step of 1000 the first RBN read happens
    // 3 seconds after the start.
    if (clusterData)
        for (const std::string& read : cutIntoReads(*clusterData, options.chunkBytes)) {
            client.onText(LinkId::Cluster, read);
            step();
        }
    if (rbnData)
        for (const std::string& read : cutIntoReads(*rbnData, options.chunkBytes)) {
            client.onText(LinkId::Rbn, read);
            step();
        }
    replay.http.deliverAnswers();

    // The further feed answers: one timer tick of each feed that still has
    // one, SOTA's first, each tick answered before the next; should a round
    // of ticks take no answer, the rest stays unused.
    auto left = [&] { return replay.http.queued(Replay::kSotaAnswers) + replay.http.queued(Replay::kGmaAnswers); };
    // Each round must shrink the total or the loop ends. With 2 SOTA bodies and 1 GMA body left,
    // the total goes 3, 1, 0. Without the check against before, a feed that makes no request when
    // polled would keep the loop running forever.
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
    // The board as the clock leaves it: rows past their age are gone.
    client.boardTick();
    return true;
}

namespace {

ReplayJson textArray(const auto& items)
{
    // Made an array explicitly, so an empty list prints as [] and not as null.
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

// The two overloads treat 0 differently: an optional that holds 0 prints 0, while a plain int uses
// 0 for "not known" and prints null. Changing a field's type between them changes the output.
ReplayJson orNull(const std::optional<int>& value) { return value ? ReplayJson(*value) : ReplayJson(nullptr); }
ReplayJson orNull(int value) { return value ? ReplayJson(value) : ReplayJson(nullptr); }

// One object per row, newest first.
ReplayJson boardRows(const SpotBoard& board)
{
    ReplayJson rows = ReplayJson::array();
    for (BoardRowId id : board.newestFirst()) {
        // The ids come from the same board, which is const and unchanged during the loop, so the
        // row is used without a null test. The frequency is rounded in whole numbers to 0.1 kHz:
        // 14025049 Hz gives 14025.0 and 14025050 Hz gives 14025.1.
        const BoardRow& r = *board.row(id);
        rows.push_back({
            {"call", jsonText(r.call)},
            {"kHz", static_cast<double>((r.hz + 50) / 100) / 10.0},
            {"band", jsonText(r.band)},
            {"mode", jsonText(r.mode)},
            {"entity", jsonText(r.entity)},
            {"prefix", jsonText(r.prefix)},
            {"continent", jsonText(r.continent)},
            {"cq", orNull(r.cq)},
            {"itu", orNull(r.itu)},
            {"spotter", jsonText(r.spotter)},
            {"spotterContinent", jsonText(r.spotterContinent)},
            {"sources", r.sourceLetters()},
            {"spotters", r.spotters.size()},
            {"snrMin", orNull(r.snrMin)},
            {"snrMax", orNull(r.snrMax)},
            {"wpm", orNull(r.wpm)},
            {"firstSeen", boardTimeText(r.firstSeen)},
            {"lastSeen", boardTimeText(r.lastSeen)},
            {"status", jsonText(r.status)},
            {"comment", jsonText(r.comment)},
        });
    }
    return rows;
}

}  // namespace

std::string replayJson(const Replay& replay)
{
    const ServerBar& bar = replay.client.serverBar();
    const ViewModel& views = replay.client.views();
    // ReplayJson keeps members in the order they are added, so the order of the assignments below
    // is the order in the document. Moving one changes every output that users compare.
    ReplayJson doc;
    doc["caption"] = jsonText(bar.windowCaption);

    // Each group page is followed by the pages of its views; the board's
    // page, which came later, is last.
    ReplayJson pages = ReplayJson::array();
    for (PageIndex p : mainPages()) {
        if (p == kBoardPage)
            continue;
        pages.push_back(page(views, p));
        if (p >= kGroupPageBase && p < kTestPage) {
            // Group pages are numbered from kGroupPageBase and Group values from 1, so the first
            // group page maps to group 1. Both must keep the same order.
            const Group g = static_cast<Group>(p - kGroupPageBase + 1);
            for (const auto& v : viewCatalogue())
                if (v.group == g)
                    pages.push_back(page(views, pageOf(v.id)));
        }
    }
    pages.push_back(page(views, kBoardPage));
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
    // Only with the radio set: without it nothing tunes.
    if (replay.client.rig().enabled()) {
        // The member is absent when the radio is off, but an empty array when it is on and nothing
        // was tuned. A tune without a split shows null there.
        ReplayJson tuned = ReplayJson::array();
        for (const TuneRequest& t : replay.tuned)
            tuned.push_back(
                {{"hz", t.hz}, {"mode", jsonText(t.mode)}, {"split", t.split ? ReplayJson(*t.split) : ReplayJson()}});
        doc["tuned"] = std::move(tuned);
    }
    doc["board"] = boardRows(replay.client.board());
    return layoutReplayJson(doc, {"pages", "views", "sounds", "tuned", "board"});
}

}  // namespace korvane
