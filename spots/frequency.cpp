/*
 * Converts between frequency text and whole hertz in integer arithmetic, so no binary rounding
 * creeps in. Parsing gathers the digits on each side of the point separately and joins them at the
 * end; writing keeps one decimal of a kHz.
 */
#include "spots/frequency.h"

#include <string>

namespace korvane {

namespace {

constexpr std::int64_t kMaxHz = 1'000'000'000'000;

}  // namespace

std::optional<std::int64_t> parseFrequencyHz(std::string_view text, FrequencyUnit unit)
{
    // Digits after the point that still count: 3 for kHz, 6 for MHz.
    const int places = unit == FrequencyUnit::KHz ? 3 : 6;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool point = false;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
            if (!point) {
                whole = whole * 10 + (c - '0');
                // Checked at each digit, so a long run of digits cannot overflow whole.
                if (whole > kMaxHz)
                    return std::nullopt;
            } else if (fractionDigits < places) {
                fraction = fraction * 10 + (c - '0');
                ++fractionDigits;
            }
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Turns away empty text and a lone point.
    if (!digits)
        return std::nullopt;
    // Pads to whole hertz: "14.0625" MHz gives 625 from four digits, then 62500, so 14,062,500 Hz.
    for (int i = fractionDigits; i < places; ++i)
        fraction *= 10;
    const std::int64_t scale = unit == FrequencyUnit::KHz ? 1'000 : 1'000'000;
    if (whole > kMaxHz / scale)
        return std::nullopt;
    const std::int64_t hz = whole * scale + fraction;
    // Checked again because the fraction can pass the limit: "1000000.5" MHz.
    if (hz == 0 || hz > kMaxHz)
        return std::nullopt;
    return hz;
}

std::string kHzText(std::int64_t hz)
{
    // Rounded to 100 Hz.
    const std::int64_t tenths = (hz + 50) / 100;
    // 14,062,550 Hz makes 140626 tenths, written "14062.6".
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace korvane
