/*
 * Finds the band a frequency belongs to by scanning one constant table. bandOf answers in kHz for
 * the routing; tuningBandOf starts from Hz, goes through bandOf, and narrows the open-ended top
 * row with a second list. Returned pointers refer to static rows, so they stay valid and are never
 * freed.
 */
#include "spots/bands.h"

#include "spots/bandplan.h"

namespace korvane {

namespace {

// Both bounds are exclusive, hence 6999: 7000 kHz must fall inside its row. Rows don't overlap, so
// at most one matches.
constexpr std::array<BandRow, 16> kBands{{
    {130, 140, "2200", ViewId::Memo2200m, std::nullopt},
    {1000, 2000, "160", ViewId::Memo160m, ViewId::Memo160RBN},
    {3000, 4000, "80", ViewId::Memo80m, ViewId::Memo80RBN},
    {5000, 6000, "60", ViewId::Memo60m, ViewId::Memo60RBN},
    {6999, 8000, "40", ViewId::Memo40m, ViewId::Memo40RBN},
    {10000, 11000, "30", ViewId::Memo30m, ViewId::Memo30RBN},
    {13999, 15000, "20", ViewId::Memo20m, ViewId::Memo20RBN},
    {18000, 19000, "17", ViewId::Memo17m, ViewId::Memo17RBN},
    {20999, 22000, "15", ViewId::Memo15m, ViewId::Memo15RBN},
    {24500, 25500, "12", ViewId::Memo12m, ViewId::Memo12RBN},
    {27999, 30000, "10", ViewId::Memo10m, ViewId::Memo10RBN},
    {49000, 51000, "6M", ViewId::Memo6m, ViewId::Memo6RBN},
    {69000, 71000, "4M", ViewId::Memo4m, std::nullopt},
    {143000, 149000, "2M", ViewId::Memo2m, std::nullopt},
    {420000, 450000, "70CM", ViewId::Memo70cm, std::nullopt},
    {450000, kNoUpperBound, "UHF", ViewId::MemoUHF, std::nullopt},
}};

// Watched calls are checked against kBandLabels when kralert.cfg is read; the
// table must name the same bands.
constexpr bool labelsAgree()
{
    // Compares by position, so a reordered row breaks the build just as a renamed one does.
    for (std::size_t i = 0; i < kBands.size(); ++i)
        if (kBands[i].label != kBandLabels[i])
            return false;
    return kBands.size() == kBandLabels.size();
}
static_assert(labelsAgree(), "the band table and kBandLabels name different bands");

// The amateur bands above 450 MHz, in MHz, both bounds included; the
// regions' allocations joined.
struct MicrowaveBand {
    std::int32_t fromMHz;
    std::int32_t toMHz;
};
constexpr std::array<MicrowaveBand, 12> kMicrowaveBands{{
    {902, 928},
    {1240, 1300},
    {2300, 2450},
    {3300, 3500},
    {5650, 5925},
    {10000, 10500},
    {24000, 24250},
    {47000, 47200},
    {76000, 81000},
    {122250, 123000},
    {134000, 141000},
    {241000, 250000},
}};

}  // namespace

const BandRow* tuningBandOf(std::int64_t hz)
{
    // The upper limit also keeps the cast below in range: 250 GHz is 250,000,000 kHz.
    if (hz <= 0 || hz > 250'000'000'000)
        return nullptr;
    const BandRow* row = bandOf(static_cast<std::int32_t>(hz / 1000));
    // Below the open-ended row bandOf's answer is final, nullptr included.
    if (!row || row->below != kNoUpperBound)
        return row;
    // Compared in Hz because the kHz value is cut: 928,000,500 Hz is outside, though it cuts to
    // 928000 kHz.
    for (const MicrowaveBand& b : kMicrowaveBands)
        if (hz >= std::int64_t{b.fromMHz} * 1'000'000 && hz <= std::int64_t{b.toMHz} * 1'000'000)
            return row;
    return nullptr;
}

const std::array<BandRow, 16>& bandTable() { return kBands; }

const BandRow* bandOf(std::int32_t kHz)
{
    for (const auto& row : kBands)
        if (kHz > row.above && (row.below == kNoUpperBound || kHz < row.below))
            return &row;
    return nullptr;
}

}  // namespace korvane
