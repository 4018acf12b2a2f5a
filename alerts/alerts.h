#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

struct Context;

// Compares a band-routed spot with every watched call; kind 1 cluster, 2 RBN.
void CheckCalls4Alert(Context& ctx, std::string_view line, std::string_view call, std::string_view bandLabel, int kind,
                      std::int32_t kHz);

// The category alert: the named sound (waited), then the Alerts line.
void DXAlert(Context& ctx, std::string_view soundName, std::string_view line, int toAlerts);

}  // namespace korvane
