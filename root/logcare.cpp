#include "root/logcare.h"

#include <exception>
#include <memory>

#include "base/text.h"
#include "spots/bandplan.h"
#include "spots/bands.h"
#include "spots/modes.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

std::optional<std::size_t> labelIndex(std::string_view label)
{
    for (std::size_t i = 0; i < kBandLabels.size(); ++i)
        if (kBandLabels[i] == label)
            return i;
    return std::nullopt;
}

// The first word of text from its start, and text moved past it.
std::string_view nextWord(std::string_view& text)
{
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(from);
    const std::string_view w = text.substr(0, text.find(' '));
    text.remove_prefix(w.size());
    return w;
}

}  // namespace

void LogCare::refresh(bool force)
{
    if (paths_.empty())
        return;
    if (loading_) {
        again_ = again_ || force;
        return;
    }
    // The entities of QSOs without a DXCC field come from the country file:
    // its read is awaited, and then taken in with a look of its own.
    if (country_.loading())
        return;
    const std::int64_t now = now_();
    if (!force && looked_ && now - lookedAt_ < kCheckMs)
        return;
    looked_ = true;
    lookedAt_ = now;
    auto due = logs_.due(country_.file().lookup().table());
    if (!due)
        return;
    if (!background_) {
        install(LogFiles::load(files_, std::move(*due), now_));
        return;
    }
    // A log of 100,000 QSOs takes a good part of a second to read: off the
    // event loop, so the window never waits for it.
    loading_ = true;
    background_->run([this, &files = files_, now = now_, due = std::move(*due)]() mutable -> std::function<void()> {
        auto result = std::make_shared<LogFiles::Loaded>();
        try {
            *result = LogFiles::load(files, std::move(due), now);
        } catch (const std::exception&) {
            // Out of memory on another thread: nothing is taken in; the next
            // look tries again.
        }
        return [this, result] {
            enter_([&] {
                loading_ = false;
                install(std::move(*result));
                if (again_) {
                    again_ = false;
                    refresh(true);
                }
            });
        };
    });
}

void LogCare::countryChanged()
{
    const std::uint64_t before = installs_;
    refresh(true);
    // A read under way or done calls read_ itself.
    if (!loading_ && installs_ == before && logs_.anyRead() && read_)
        read_();
}

void LogCare::install(LogFiles::Loaded loaded)
{
    if (loaded.files.empty())
        return;
    ++installs_;
    for (std::string& notice : logs_.install(std::move(loaded)))
        views_.appendUncapped(ViewId::MemoDX, std::move(notice));
    auto retired = logs_.takeRetired();
    // The tables of a big log were built on the worker; freeing them here
    // would hold the window for tens of milliseconds.
    if (background_ && !retired.empty())
        background_->run([retired = std::move(retired)]() mutable -> std::function<void()> {
            retired.clear();
            return [] {};
        });
    if (read_)
        read_();
}

SpotMark LogCare::mark(std::string_view call, std::string_view bandLabel, ModeGroup group) const
{
    if (!logs_.anyRead())
        return {};
    return logs_.mark(call, country_.dxccOf(call), labelIndex(bandLabel), group);
}

std::string LogCare::toolTipLine(std::string_view word, std::string_view line) const
{
    if (!logs_.anyRead() || !startsWith(line, kSpotHead))
        return {};
    // "DX de SPOTTER: FREQUENCY CALL comment": the mark is the spotted call's.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return {};
    std::string_view rest = line.substr(colon + 1);
    const std::string_view frequency = nextWord(rest);
    const std::string_view call = nextWord(rest);
    while (!word.empty() && (word.back() == ':' || word.back() == ','))
        word.remove_suffix(1);
    if (call.empty() || upperCased(word) != upperCased(call))
        return {};
    const std::int32_t kHz = kHzOf(frequency);
    const BandRow* band = bandOf(kHz);
    const std::string text =
        markText(call, band ? band->label : std::string_view(), spotModeGroup(trimmedView(spotComment(line)), kHz));
    return text.empty() ? std::string() : "log: " + text;
}

}  // namespace korvane
