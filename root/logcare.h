#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"
#include "log/logfiles.h"
#include "root/countrycare.h"
#include "window/views.h"

namespace korvane {

// The user's logs as the client keeps them: looked at at start-up and then
// at most every kCheckMs (before received text and at the feeds' ticks) and
// when the country file was read again, each read told in the DX view; and
// the marks of spots for the alerts, the tooltips and the spot board. With a
// background set, the files are read there and taken in through the client's
// entry path; until then the marks in hand stay.
class LogCare {
public:
    using Enter = CountryCare::Enter;
    using Now = LogFiles::Now;

    static constexpr std::int64_t kCheckMs = 5000;

    // paths are the adif= values; they and the other references outlive
    // this object.
    LogCare(Files& files, const std::vector<std::string>& paths, CountryCare& country, ViewModel& views, Enter enter,
            Now now)
        : logs_(files, paths), files_(files), paths_(paths), country_(country), views_(views), enter_(std::move(enter)),
          now_(std::move(now))
    {
    }

    // nullptr: the files are read on the spot. Outlives this object, or
    // waits for its work when it goes first.
    void setBackground(Background* background) { background_ = background; }
    // Called (inside the entry path) when the marks may have changed: after
    // each read of the logs was taken in, and after the country file was read
    // again while a log is in hand (the spots' entities come from it).
    void setOnRead(std::function<void()> read) { read_ = std::move(read); }

    // Looks whether a log is to be read, unless it looked less than kCheckMs
    // ago; force looks now.
    void refresh(bool force = false);
    // The country file was read again: the logs that take entities from it
    // are due, and the marks in hand may have changed.
    void countryChanged();

    // The mark of a spot of call on the band label bandLabel (one of
    // kBandLabels; empty: in no band) in group; none while no log is read.
    SpotMark mark(std::string_view call, std::string_view bandLabel, ModeGroup group) const;
    std::string markText(std::string_view call, std::string_view bandLabel, ModeGroup group) const
    {
        return mark(call, bandLabel, group).text();
    }
    // The tooltip's line for a word on a screen line: "log: NEW BAND" when
    // the word is the spotted call of a spot line and the spot has a mark;
    // empty otherwise.
    std::string toolTipLine(std::string_view word, std::string_view line) const;

    bool anyRead() const { return logs_.anyRead(); }

private:
    void install(LogFiles::Loaded loaded);

    LogFiles logs_;
    Files& files_;
    const std::vector<std::string>& paths_;
    CountryCare& country_;
    ViewModel& views_;
    Enter enter_;
    Now now_;
    Background* background_ = nullptr;
    std::function<void()> read_;
    bool loading_ = false;
    bool again_ = false;  // asked to look while a read was under way
    bool looked_ = false;
    std::int64_t lookedAt_ = 0;
    std::uint64_t installs_ = 0;
};

}  // namespace korvane
