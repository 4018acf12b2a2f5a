#include "root/countrycare.h"

#include <exception>
#include <memory>

#include "country/tooltip.h"

namespace korvane {

void CountryCare::refresh()
{
    if (loading_)
        return;
    auto due = file_.due();
    if (!due)
        return;
    if (!background_ || due->path.empty()) {
        loaded(CountryFile::load(files_, std::move(*due)));
        return;
    }
    // The Debian file takes tens of milliseconds to read and a hostile one
    // far longer: off the event loop, so the window never waits for it.
    loading_ = true;
    background_->run([this, &files = files_, due = std::move(*due)]() -> std::function<void()> {
        auto result = std::make_shared<CountryFile::Loaded>(CountryFile::Loaded{due, std::nullopt, {}});
        try {
            *result = CountryFile::load(files, due);
        } catch (const std::exception&) {
            // Out of memory on another thread: told as a file that cannot be read.
        }
        return [this, result] {
            enter_([&] {
                loading_ = false;
                loaded(std::move(*result));
            });
        };
    });
}

void CountryCare::loaded(CountryFile::Loaded loaded)
{
    for (std::string& notice : file_.install(std::move(loaded)))
        views_.appendUncapped(ViewId::MemoDX, std::move(notice));
    if (changed_)
        changed_();
}

std::string_view CountryCare::entityOf(std::string_view call) const
{
    const CountryLookup& lookup = file_.lookup();
    const auto place = lookup.find(call);
    return place ? std::string_view(lookup.entity(*place).prefix) : std::string_view();
}

std::optional<std::uint16_t> CountryCare::dxccOf(std::string_view call) const
{
    const CountryLookup& lookup = file_.lookup();
    const auto place = lookup.find(call);
    if (!place || lookup.entity(*place).dxcc == 0)
        return std::nullopt;
    return lookup.entity(*place).dxcc;
}

std::string CountryCare::toolTip(std::string_view word, std::string_view line, std::string_view myloc,
                                 std::int64_t utcSeconds)
{
    refresh();
    return countryToolTip(file_.lookup(), word, myloc, utcSeconds, line);
}

}  // namespace korvane
