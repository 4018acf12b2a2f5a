#include "config/settings.h"

#include <array>

#include "app/context.h"
#include "app/errors.h"
#include "app/text.h"
#include "app/textfile.h"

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

std::int32_t toInt(std::string_view value)
{
    auto n = parseInt32(value);
    if (!n)
        throw RunError(invalidIntegerMessage(value));
    return *n;
}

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

// Addresses of the services; not limited in length.
const std::array<TextKey, 8> kAddressKeys{{
    {"rbnhost=", &MainSettings::rbnhost, std::string::npos, "rbnhost = "},
    {"sotaurl=", &MainSettings::sotaurl, std::string::npos, "sotaurl = "},
    {"gmaurl=", &MainSettings::gmaurl, std::string::npos, "gmaurl = "},
    {"lookupurl=", &MainSettings::lookupurl, std::string::npos, "lookupurl = "},
    {"iotaurl=", &MainSettings::iotaurl, std::string::npos, "iotaurl = "},
    {"sotainfourl=", &MainSettings::sotainfourl, std::string::npos, "sotainfourl = "},
    {"gmainfourl=", &MainSettings::gmainfourl, std::string::npos, "gmainfourl = "},
    {"sotamapurl=", &MainSettings::sotamapurl, std::string::npos, "sotamapurl = "},
}};

std::string valueAfter(std::string_view line, std::string_view key) { return trimmed(line.substr(key.size())); }

void applyLine(Context& ctx, std::string_view line)
{
    for (const auto& sw : kPageSwitches)
        if (startsWith(line, sw.key))
            ctx.views.hidePage(sw.page);

    MainSettings& s = ctx.settings;
    if (startsWith(line, "maxlines=")) {
        s.maxlines = toInt(valueAfter(line, "maxlines="));
        ctx.views.setCap(s.maxlines);
        ctx.addMemoProto("maxlines = " + std::to_string(s.maxlines));
    }
    if (startsWith(line, "rbndxflood=")) {
        s.rbndxflood = toInt(valueAfter(line, "rbndxflood="));
        ctx.addMemoProto("RBN DX Flood = " + std::to_string(s.rbndxflood));
    }
    for (const auto& k : kTextKeys) {
        if (startsWith(line, k.key)) {
            s.*k.field = std::string(cut(valueAfter(line, k.key), k.width));
            ctx.addMemoProto(std::string(k.logLabel) + s.*k.field);
        }
    }
    if (startsWith(line, "DXC=")) {
        ctx.hosts.push_back(valueAfter(line, "DXC="));
        ctx.addMemoProto(ctx.hosts.back());
    }
    for (const auto& k : kAddressKeys) {
        if (startsWith(line, k.key)) {
            s.*k.field = valueAfter(line, k.key);
            ctx.addMemoProto(std::string(k.logLabel) + s.*k.field);
        }
    }
}

}  // namespace

void LoadIni(Context& ctx)
{
    const std::string text = readFileOrThrow(ctx.ports.files, kSettingsFile);
    for (std::string_view line : splitLines(text)) {
        applyLine(ctx, line);
        ctx.addMemoProto(wireToUtf8(line));
    }

    LoadAlertCfg(ctx);

    ctx.hostIndex = ctx.hosts.empty() ? -1 : 0;

    // The web pollers' histories are reset here once the pollers exist.

    ctx.views.appendUncapped(ViewId::MemoGMAwatch, "German Mountain Award - " + ctx.settings.gmaurl);
}

}  // namespace korvane
