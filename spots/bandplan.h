#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

// Band-plan segment of a frequency in kHz: "CW", "FONE" or "xxx".
std::string_view chkbandplan(std::int32_t kHz);

// Whether rule switches on the band of qrg (whole MHz or whole kHz).
bool chkqrg(std::string_view qrg, std::string_view rule);

}  // namespace korvane
