#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "alerts/alerter.h"
#include "base/text.h"
#include "rbn/receive.h"
#include "replay/fakes.h"
#include "spots/bands.h"
#include "support.h"
#include "window/views.h"

// Helpers of the RBN tests: real lines from rbn/tests/data and an RBN
// receive path on recording ports.
namespace korvane::test {

using Lines = std::vector<std::string>;

inline Lines rbnFixture(const std::string& name)
{
    const std::string text = readSourceFile("rbn/tests/data/" + name);
    Lines lines;
    for (std::string_view l : splitLines(text))
        lines.emplace_back(l);
    return lines;
}

inline std::string rbnLine(std::size_t n) { return rbnFixture("rbn-spots.txt").at(n - 1); }

// Lines as the service sends them: each ended by CR LF.
inline std::string crlf(const Lines& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// A watched-call entry for the call of every real spot line, on all bands:
// every band-routed real spot raises one call alert.
inline Lines watchEveryRealCall()
{
    Lines entries;
    for (const auto& l : rbnFixture("rbn-spots.txt")) {
        std::string entry = cutRbnSpot(l).call + ",ALL";
        bool known = false;
        for (const auto& e : entries)
            known = known || e == entry;
        if (!known)
            entries.push_back(entry);
    }
    return entries;
}

// An RBN receive path of its own on a recording player, with a cap no test
// reaches, the rbn switch on and every real call watched; nothing else is
// loaded.
struct RbnRig {
    explicit RbnRig(std::int32_t flood = 100000) : floodLimit(flood)
    {
        views.setCap(1000000);
        config.rbn = true;
        config.watchedCalls = watchEveryRealCall();
    }
    RbnRig(const RbnRig&) = delete;
    RbnRig& operator=(const RbnRig&) = delete;

    void receive(std::string_view read) { receiver.receive(read); }
    void watch(Lines entries) { config.watchedCalls = std::move(entries); }
    RbnReceiver& rx() { return receiver; }
    const RbnReceiver& rx() const { return receiver; }

    Lines lines(ViewId id) const
    {
        const auto& l = views.view(id).lines();
        return {l.begin(), l.end()};
    }
    Lines all() const { return lines(ViewId::MemoRBNAll); }
    Lines info() const { return lines(ViewId::MemoInfo); }
    Lines proto() const { return lines(ViewId::MemoProto); }
    Lines alerts() const { return lines(ViewId::MemoAlerts); }
    // Every RBN band view's lines, in table order.
    std::vector<Lines> bands() const
    {
        std::vector<Lines> b;
        for (const BandRow& row : bandTable())
            if (row.rbnView)
                b.push_back(lines(*row.rbnView));
        return b;
    }
    // The spelled calls: every waited sound, in order.
    Lines spelled() const
    {
        Lines s;
        for (const auto& r : sound.requests)
            if (r.wait)
                s.push_back(r.file);
        return s;
    }
    // How often the RBN spot cue sounded.
    int cues() const
    {
        int n = 0;
        for (const auto& r : sound.requests)
            n += r.file == kSoundDx && !r.wait;
        return n;
    }

    RecordingSoundPlayer sound;
    ViewModel views;
    AlertConfig config;
    std::int32_t floodLimit;
    Alerter alerter{sound, views, config};
    RbnReceiver receiver{views, floodLimit, config, alerter};
};

}  // namespace korvane::test
