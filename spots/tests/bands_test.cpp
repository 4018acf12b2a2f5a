/*
 * Checks the band table from three sides: the kHz lookup at each row's edges, the Hz lookup used
 * for tuning, and the RBN view tied to each band. The first test walks the table itself, so a new
 * row is covered at once, while the last lists the rows in table order and must be extended with
 * it.
 */
#include <gtest/gtest.h>

#include "spots/bands.h"

namespace korvane {
namespace {

TEST(BandTable, BoundsAreExclusive)
{
    for (const BandRow& row : bandTable()) {
        SCOPED_TRACE(std::string(row.label));
        // Compares addresses, not labels: the lookup must return a pointer to the table's own row.
        EXPECT_EQ(bandOf(row.above + 1), &row);
        // A row without an upper bound has no last kHz to probe.
        if (row.below != kNoUpperBound) {
            EXPECT_EQ(bandOf(row.below - 1), &row);
        }
        // May be null or a neighbouring row; only this row itself would be wrong.
        const BandRow* atLower = bandOf(row.above);
        EXPECT_NE(atLower, &row);
    }
    EXPECT_EQ(bandOf(0), nullptr);
    EXPECT_EQ(bandOf(-5), nullptr);
    // ASSERT ends the test here on null, before the next line dereferences the result.
    ASSERT_NE(bandOf(14000), nullptr);
    EXPECT_EQ(bandOf(14000)->label, "20");
    EXPECT_EQ(bandOf(449999)->label, "70CM");
    // Both bounds are exclusive: the bound the two share belongs to neither.
    EXPECT_EQ(bandOf(450000), nullptr);
    EXPECT_EQ(bandOf(450001)->label, "UHF");
}

TEST(BandTable, TuningBandsAreTheTableUpTo450MHzAndTheAmateurBandsAbove)
{
    struct Case {
        std::int64_t hz;
        std::string_view band;  // empty: none
    };
    // 250 GHz is the last frequency inside; 1 kHz more has no band. 599 MHz and 1234 MHz have none
    // either, though they lie above 450 MHz.
    const Case cases[] = {
        {14'025'000, "20"},     {5'357'000, "60"},       {136'000, "2200"},
        {145'500'000, "2M"},    {432'200'000, "70CM"},   {902'000'000, "UHF"},
        {1'296'200'000, "UHF"}, {10'368'100'000, "UHF"}, {250'000'000'000, "UHF"},
        {599'000'000, ""},      {1'234'000'000, ""},     {9'000'000'000, ""},
        {250'000'001'000, ""},  {599'000, ""},           {0, ""},
        {-14'025'000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const BandRow* row = tuningBandOf(c.hz);
        EXPECT_EQ(row ? row->label : std::string_view(), c.band);
    }
}

TEST(BandTable, RbnViewsForTheHfBandsAndSixMetres)
{
    const std::pair<std::string_view, std::optional<ViewId>> expected[] = {
        {"2200", std::nullopt},    {"160", ViewId::Memo160RBN}, {"80", ViewId::Memo80RBN}, {"60", ViewId::Memo60RBN},
        {"40", ViewId::Memo40RBN}, {"30", ViewId::Memo30RBN},   {"20", ViewId::Memo20RBN}, {"17", ViewId::Memo17RBN},
        {"15", ViewId::Memo15RBN}, {"12", ViewId::Memo12RBN},   {"10", ViewId::Memo10RBN}, {"6M", ViewId::Memo6RBN},
        {"4M", std::nullopt},      {"2M", std::nullopt},        {"70CM", std::nullopt},    {"UHF", std::nullopt},
    };
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(std::size(expected), bandTable().size());
    for (std::size_t i = 0; i < bandTable().size(); ++i) {
        EXPECT_EQ(bandTable()[i].label, expected[i].first);
        EXPECT_EQ(bandTable()[i].rbnView, expected[i].second) << expected[i].first;
    }
}

}  // namespace
}  // namespace korvane
