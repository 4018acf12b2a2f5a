#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "window/catalogue.h"

namespace korvane {

// One band of the band routing: a spot belongs to it when its frequency lies
// strictly between the two bounds (kHz). The label is what watched-call
// entries name; the cluster view gets the band's cluster spots, the RBN view
// (where the band has one) its RBN spots.
struct BandRow {
    std::int32_t above;
    std::int32_t below;  // kNoUpperBound: no upper bound
    std::string_view label;
    ViewId clusterView;
    std::optional<ViewId> rbnView;
};

inline constexpr std::int32_t kNoUpperBound = std::numeric_limits<std::int32_t>::max();

// The one band table, read by the cluster's and the RBN's band routing.
const std::array<BandRow, 16>& bandTable();

// The band of a frequency in kHz, or nullptr outside every band.
const BandRow* bandOf(std::int32_t kHz);

// The band of a frequency in Hz that the radio can be tuned to: its row of
// the table, where above 450 MHz only the amateur bands count (902 MHz to
// 250 GHz), so that a number such as a signal report read as MHz (599) names
// no band. nullptr outside them.
const BandRow* tuningBandOf(std::int64_t hz);

}  // namespace korvane
