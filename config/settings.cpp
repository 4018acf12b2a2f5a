#include "config/settings.h"

#include <array>

#include "base/text.h"
#include "base/textfile.h"

namespace korvane {

namespace {

struct PageSwitch {
    std::string_view key;
    PageIndex page;
};

// A matching line hides the page; only the key's own characters are compared,
// so 'Aurora=off' matches "Aurora=of".
const std::array<PageSwitch, 12> kPageSwitches{{
    {"IOTA=off", pageOf(ViewId::MemoIOTA)},
    {"WFF=off", pageOf(ViewId::MemoWFF)},
    {"RDA=off", pageOf(ViewId::MemoRDA)},
    {"WLOTA=off", pageOf(ViewId::MemoWLOTA)},
    {"COTA=off", pageOf(ViewId::MemoCOTA)},
    {"SOTA=off", pageOf(ViewId::MemoSOTA)},
    {"ALL=off", pageOf(ViewId::MemoALL)},
    {"WWV=off", pageOf(Group::WWV)},
    {"Digi=off", pageOf(ViewId::MemoDigi)},
    {"EME=off", pageOf(ViewId::MemoEME)},
    {"Aurora=of", pageOf(ViewId::MemoAurora)},
    {"Proto=of", pageOf(ViewId::MemoProto)},
}};

// Has no standard base class, so a handler for std::exception would miss it; readSettings and
// kindOf catch it by name.
struct BadInteger {
    std::string message;
};

std::int32_t toInt(std::string_view value)
{
    auto n = parseInt32(value);
    if (!n)
        throw BadInteger{invalidIntegerMessage(value)};
    return *n;
}

// The width limits the value after trimming, and logLabel need not resemble the key: "iotafile="
// logs as "IOTA data = ".
struct TextKey {
    std::string_view key;
    std::string MainSettings::*field;
    std::size_t width;
    std::string_view logLabel;
};

const std::array<TextKey, 8> kTextKeys{{
    {"mycall=", &MainSettings::mycall, 20, "mycall = "},
    {"myloc=", &MainSettings::myloc, 20, "myloc = "},
    {"miles=", &MainSettings::miles, 20, "miles = "},
    {"locator=", &MainSettings::locator, 20, "locator = "},
    {"refresh=", &MainSettings::refresh, 20, "refresh = "},
    {"circles=", &MainSettings::circles, 20, "circles = "},
    {"ctyinfo=", &MainSettings::ctyinfo, 100, "ctyinfo = "},
    {"iotafile=", &MainSettings::iotafile, 100, "IOTA data = "},
}};

// Addresses of the services and the country file's path; not limited in
// length.
const std::array<TextKey, 10> kAddressKeys{{
    {"rbnhost=", &MainSettings::rbnhost, std::string::npos, "rbnhost = "},
    {"sotaurl=", &MainSettings::sotaurl, std::string::npos, "sotaurl = "},
    {"sotaapi=", &MainSettings::sotaapi, std::string::npos, "sotaapi = "},
    {"gmaurl=", &MainSettings::gmaurl, std::string::npos, "gmaurl = "},
    {"lookupurl=", &MainSettings::lookupurl, std::string::npos, "lookupurl = "},
    {"iotaurl=", &MainSettings::iotaurl, std::string::npos, "iotaurl = "},
    {"sotainfourl=", &MainSettings::sotainfourl, std::string::npos, "sotainfourl = "},
    {"gmainfourl=", &MainSettings::gmainfourl, std::string::npos, "gmainfourl = "},
    {"sotamapurl=", &MainSettings::sotamapurl, std::string::npos, "sotamapurl = "},
    {"ctyfile=", &MainSettings::ctyfile, std::string::npos, "country file = "},
}};

std::int64_t toInt64(std::string_view value)
{
    auto n = parseInt64(value);
    if (!n)
        throw BadInteger{invalidIntegerMessage(value)};
    return *n;
}

// The radio's texts; the radio subsystem checks them when it takes them.
const std::array<TextKey, 4> kRigKeys{{
    {"rig=", &MainSettings::rig, std::string::npos, "rig = "},
    {"rigstart=", &MainSettings::rigstart, std::string::npos, "rigstart = "},
    {"rigdigital=", &MainSettings::rigdigital, std::string::npos, "rigdigital = "},
    {"rigcw=", &MainSettings::rigcw, std::string::npos, "rigcw = "},
}};

// The key must already have matched, since substr throws for a shorter line. A line that is just
// the key gives an empty value.
std::string valueAfter(std::string_view line, std::string_view key) { return trimmed(line.substr(key.size())); }

void log(SettingsResult& r, std::string text)
{
    r.effects.push_back({SettingsEffect::Kind::Log, std::move(text), 0, 0});
}

void applyLine(SettingsResult& r, std::string_view line)
{
    for (const auto& sw : kPageSwitches)
        if (startsWith(line, sw.key))
            r.effects.push_back({SettingsEffect::Kind::HidePage, {}, sw.page, 0});

    MainSettings& s = r.settings;
    if (startsWith(line, "Spots=on")) {
        s.spotBoard = true;
        log(r, "Spots = on");
    }
    if (startsWith(line, "maxlines=")) {
        s.maxlines = toInt(valueAfter(line, "maxlines="));
        r.effects.push_back({SettingsEffect::Kind::SetCap, {}, 0, s.maxlines});
        log(r, "maxlines = " + std::to_string(s.maxlines));
    }
    if (startsWith(line, "rbndxflood=")) {
        s.rbndxflood = toInt(valueAfter(line, "rbndxflood="));
        log(r, "RBN DX Flood = " + std::to_string(s.rbndxflood));
    }
    for (const auto& k : kTextKeys) {
        if (startsWith(line, k.key)) {
            s.*k.field = std::string(cut(valueAfter(line, k.key), k.width));
            log(r, std::string(k.logLabel) + s.*k.field);
        }
    }
    if (startsWith(line, "DXC=")) {
        r.hosts.push_back(valueAfter(line, "DXC="));
        log(r, r.hosts.back());
    }
    for (const auto& k : kAddressKeys) {
        if (startsWith(line, k.key)) {
            s.*k.field = valueAfter(line, k.key);
            log(r, std::string(k.logLabel) + s.*k.field);
        }
    }
    if (startsWith(line, "login=")) {
        s.login = valueAfter(line, "login=");
        log(r, "login = " + s.login);
    }
    if (startsWith(line, "logincmd=")) {
        s.loginCommands.push_back(valueAfter(line, "logincmd="));
        log(r, "logincmd = " + s.loginCommands.back());
    }
    if (startsWith(line, "reconnect=")) {
        s.reconnect = lowerCased(valueAfter(line, "reconnect=")) == "on";
        log(r, std::string("reconnect = ") + (s.reconnect ? "on" : "off"));
    }
    if (startsWith(line, "idle=")) {
        s.idle = toInt(valueAfter(line, "idle="));
        log(r, "idle = " + std::to_string(s.idle));
    }
    if (startsWith(line, "spotage=")) {
        s.spotage = toInt(valueAfter(line, "spotage="));
        log(r, "spotage = " + std::to_string(s.spotage));
    }
    if (startsWith(line, "adif=")) {
        s.adifFiles.push_back(valueAfter(line, "adif="));
        log(r, "adif = " + s.adifFiles.back());
    }
    if (startsWith(line, "notify=")) {
        s.notify = lowerCased(valueAfter(line, "notify=")) == "on";
        log(r, std::string("notify = ") + (s.notify ? "on" : "off"));
    }
    for (const auto& k : kRigKeys) {
        if (startsWith(line, k.key)) {
            s.*k.field = valueAfter(line, k.key);
            log(r, std::string(k.logLabel) + s.*k.field);
        }
    }
    if (startsWith(line, "rigoffset=")) {
        s.rigoffset = toInt64(valueAfter(line, "rigoffset="));
        log(r, "rigoffset = " + std::to_string(s.rigoffset));
    }
    if (startsWith(line, "rigsplit=")) {
        s.rigsplit = lowerCased(valueAfter(line, "rigsplit=")) == "on";
        log(r, std::string("rigsplit = ") + (s.rigsplit ? "on" : "off"));
    }
}

// What a line would have done, found by reading it into a scratch result, so
// that the count follows the keys exactly.
enum class LineKind { Other, Server, Setting };

LineKind kindOf(std::string_view line)
{
    SettingsResult scratch;
    try {
        applyLine(scratch, line);
    } catch (const BadInteger&) {
        // A line like "idle=x" has a known key, so it counts as a setting although its value
        // cannot be read.
        return LineKind::Setting;
    }
    // A DXC= line leaves a log effect as well, so the hosts must be looked at before the effects.
    if (!scratch.hosts.empty())
        return LineKind::Server;
    return scratch.effects.empty() ? LineKind::Other : LineKind::Setting;
}

std::string counted(std::size_t n, std::string_view one, std::string_view many)
{
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The lines from index `from` on, as the DX view tells what was not read.
std::string unreadSummary(const std::vector<std::string_view>& lines, std::size_t from)
{
    if (from >= lines.size())
        return "it was the last line";
    std::size_t servers = 0;
    std::size_t settings = 0;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const LineKind kind = kindOf(lines[i]);
        servers += kind == LineKind::Server;
        settings += kind == LineKind::Setting;
    }
    // With one DXC= line, one mycall= line and one comment left, this becomes "1 DXC= server, 1
    // other setting"; without the server it would be "1 setting".
    std::string counts;
    if (servers > 0)
        counts = counted(servers, "DXC= server", "DXC= servers");
    if (settings > 0) {
        if (!counts.empty())
            counts += ", ";
        counts += servers > 0 ? counted(settings, "other setting", "other settings")
                              : counted(settings, "setting", "settings");
    }
    if (counts.empty())
        return "the lines after it were not read";
    return "the lines after it (" + counts + ") were not read";
}

}  // namespace

SettingsResult readSettings(std::string_view text, MainSettings base)
{
    SettingsResult r;
    r.settings = std::move(base);
    const MainSettings defaults;
    r.settings.login = defaults.login;
    r.settings.loginCommands.clear();
    r.settings.reconnect = defaults.reconnect;
    r.settings.idle = defaults.idle;
    r.settings.spotage = defaults.spotage;
    r.settings.spotBoard = defaults.spotBoard;
    r.settings.adifFiles.clear();
    r.settings.notify = defaults.notify;
    r.settings.rig = defaults.rig;
    r.settings.rigstart = defaults.rigstart;
    r.settings.rigdigital = defaults.rigdigital;
    r.settings.rigcw = defaults.rigcw;
    r.settings.rigoffset = defaults.rigoffset;
    r.settings.rigsplit = defaults.rigsplit;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            applyLine(r, lines[i]);
        } catch (const BadInteger& e) {
            r.error = fileLine(kSettingsFile, i + 1) + e.message;
            r.notices.push_back(lineNotice(kSettingsFile, i + 1, "reading stopped; " + unreadSummary(lines, i + 1)));
            break;
        }
        log(r, wireToUtf8(lines[i]));
    }
    return r;
}

}  // namespace korvane
