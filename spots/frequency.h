#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Frequencies as spots write them: kHz with a decimal point in the cluster
// and RBN lines ("14025.3"), MHz in the web feeds ("14.0625"). Read without
// the locale, to whole hertz.
namespace korvane {

enum class FrequencyUnit : std::uint8_t { KHz, MHz };

// The frequency a text writes in unit, in Hz: digits with at most one "."
// (or ","), nothing else; digits past the hertz are cut. nullopt for any
// other text, for zero and for more than 1 THz.
std::optional<std::int64_t> parseFrequencyHz(std::string_view text, FrequencyUnit unit);

// "14025.3": kHz with one decimal, as the spot views write it.
std::string kHzText(std::int64_t hz);

}  // namespace korvane
