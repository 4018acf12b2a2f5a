#pragma once

#include <string_view>

// The program's version, from the build's project version.
namespace korvane {

#ifndef KORVANE_VERSION
#error "KORVANE_VERSION comes from the build (CMakeLists.txt)"
#endif

inline constexpr std::string_view kVersion = KORVANE_VERSION;

}  // namespace korvane
