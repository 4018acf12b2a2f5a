#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/ports.h"
#include "country/countryfile.h"
#include "window/views.h"

namespace korvane {

// The country file as the client keeps it: read at start-up and again when it
// changes on disk, its problems told in the DX view, and what the alerts and
// the window's tooltips ask of it. With a background set, the file is read
// there and taken in through the client's entry path when done; until then
// the lookup in hand stays (at first: none).
class CountryCare {
public:
    // The client's entry path, for the table read in the background.
    using Enter = std::function<bool(const std::function<void()>&)>;
    // setting is the ctyfile= value; it and the other references outlive
    // this object.
    CountryCare(Files& files, const std::string& setting, ViewModel& views, Enter enter)
        : file_(files, setting), files_(files), views_(views), enter_(std::move(enter))
    {
    }

    // nullptr: the file is read on the spot. Outlives this object, or waits
    // for its work when it goes first.
    void setBackground(Background* background) { background_ = background; }

    // Reads the file again if it changed (or at first).
    void refresh();
    const CountryFile& file() const { return file_; }
    // Whether a read is under way in the background.
    bool loading() const { return loading_; }
    // Called (inside the entry path) after each read of the file was taken in.
    void setOnChange(std::function<void()> changed) { changed_ = std::move(changed); }

    // The primary prefix of the entity of a call ("" when none is known).
    std::string_view entityOf(std::string_view call) const;
    // The DXCC number of the entity of a call; none when no entity or no
    // number is known.
    std::optional<std::uint16_t> dxccOf(std::string_view call) const;
    // The tooltip of a word of a spot view on the screen line line: see
    // countryToolTip.
    std::string toolTip(std::string_view word, std::string_view line, std::string_view myloc, std::int64_t utcSeconds);

private:
    void loaded(CountryFile::Loaded loaded);

    CountryFile file_;
    Files& files_;
    ViewModel& views_;
    Enter enter_;
    Background* background_ = nullptr;
    bool loading_ = false;  // a read is under way in the background
    std::function<void()> changed_;
};

}  // namespace korvane
