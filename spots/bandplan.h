#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// The bands of the band routing by their labels, low to high: a watched call
// names one of them (or ALL), and the band table names its rows after them.
inline constexpr std::array<std::string_view, 16> kBandLabels{"2200", "160", "80", "60", "40", "30", "20",   "17",
                                                              "15",   "12",  "10", "6M", "4M", "2M", "70CM", "UHF"};

// Band-plan segment of a frequency in kHz: "CW", "FONE" or "xxx".
std::string_view chkbandplan(std::int32_t kHz);

// Whether rule switches on the band of qrg (whole MHz or whole kHz).
bool chkqrg(std::string_view qrg, std::string_view rule);

}  // namespace korvane
