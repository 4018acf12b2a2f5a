/*
 * Checks chkbandplan, which labels a frequency in kHz as CW, FONE or xxx, and chkqrg, which tells
 * whether a feed rule lets a frequency string pass. Sweeps try each table row at both bounds and
 * one step outside them, taking the expected label from a lookup in the tables written out here.
 * Lists of named cases add gaps, extreme values and text that is no whole number.
 */
#include "spots/bandplan.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace korvane {
namespace {

// Both bounds belong to the row. The unit depends on the table: kHz for kSegments and kKHz, MHz
// for kMHz.
struct Row {
    std::int32_t from;
    std::int32_t to;
    std::string_view label;
};

// The segments of the band plan, written out again for the tests.
const Row kSegments[] = {
    {1810, 1840, "CW"},     {1841, 2000, "FONE"},     {3500, 3590, "CW"},   {3610, 4000, "FONE"},
    {5405, 5405, "CW"},     {7000, 7050, "CW"},       {7051, 7500, "FONE"}, {10100, 10150, "CW"},
    {14000, 14069, "CW"},   {14112, 14500, "FONE"},   {18068, 18100, "CW"}, {18110, 18168, "FONE"},
    {21000, 21069, "CW"},   {21151, 21450, "FONE"},   {24890, 24920, "CW"}, {24930, 24990, "FONE"},
    {28000, 28069, "CW"},   {28226, 29700, "FONE"},   {50000, 50100, "CW"}, {50101, 52000, "FONE"},
    {144000, 144150, "CW"}, {144151, 148000, "FONE"},
};

// The step outside a bound may land in a neighbouring segment or in a gap, so the sweep has to
// look it up: 1840 + 1 is FONE, but 14069 + 1 is xxx. The segments do not overlap, so their order
// does not matter.
std::string_view expectedSegment(std::int32_t kHz)
{
    for (const Row& r : kSegments)
        if (kHz >= r.from && kHz <= r.to)
            return r.label;
    return "xxx";
}

TEST(Chkbandplan, EveryBoundOfEverySegment)
{
    for (const Row& r : kSegments) {
        SCOPED_TRACE(std::to_string(r.from) + ".." + std::to_string(r.to));
        EXPECT_EQ(chkbandplan(r.from), r.label);
        EXPECT_EQ(chkbandplan(r.to), r.label);
        // Just outside: the neighbouring segment or no segment.
        EXPECT_EQ(chkbandplan(r.from - 1), expectedSegment(r.from - 1));
        EXPECT_EQ(chkbandplan(r.to + 1), expectedSegment(r.to + 1));
    }
}

struct SegmentCase {
    std::int32_t kHz;
    std::string_view label;
};

TEST(Chkbandplan, NamedEdgesAndGaps)
{
    // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // int.
    const SegmentCase cases[] = {
        {7050, "CW"},   {7051, "FONE"},  {14069, "CW"},       {14070, "xxx"},
        {14111, "xxx"}, {14112, "FONE"}, {144150, "CW"},      {144151, "FONE"},
        {5405, "CW"},   {5404, "xxx"},   {5406, "xxx"},       {10151, "xxx"},
        {0, "xxx"},     {-14000, "xxx"}, {148001, "xxx"},     {1809, "xxx"},
        {3591, "xxx"},  {3609, "xxx"},   {18101, "xxx"},      {18109, "xxx"},
        {21070, "xxx"}, {21150, "xxx"},  {24921, "xxx"},      {24929, "xxx"},
        {28070, "xxx"}, {28225, "xxx"},  {2147483647, "xxx"}, {-2147483647 - 1, "xxx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkbandplan(c.kHz), c.label) << c.kHz;
    }
}

// Bands of the feed rules: whole MHz first, then whole kHz.
const Row kMHz[] = {
    {1, 1, "160M"},  {3, 3, "80M"},   {5, 5, "60M"},    {7, 7, "40M"},      {10, 10, "30M"},
    {14, 14, "20M"}, {18, 18, "18M"}, {21, 21, "15M"},  {24, 24, "12M"},    {28, 29, "10M"},
    {50, 52, "6M"},  {69, 73, "4M"},  {144, 149, "2M"}, {421, 449, "70CM"},
};
// These bounds are not those of kSegments: 20M ends at 14400 here, while the FONE segment runs to
// 14500. There is no 4M row, so 70 is 4M but 70200 is unknown.
const Row kKHz[] = {
    {1800, 1900, "160M"},     {3500, 4000, "80M"},   {5250, 5750, "60M"},   {7000, 7500, "40M"},
    {10100, 10200, "30M"},    {14000, 14400, "20M"}, {18068, 18200, "18M"}, {21000, 21500, "15M"},
    {24890, 25000, "12M"},    {28000, 30000, "10M"}, {50000, 51000, "6M"},  {144000, 146000, "2M"},
    {400000, 500000, "70CM"},
};

// The unit is told from the size of the number alone: the MHz rows end at 449 and the kHz rows
// begin at 1800, so no value matches both. An unknown band is XXX in capitals, unlike the xxx of
// the segments.
std::string_view expectedBand(std::int32_t q)
{
    for (const Row& r : kMHz)
        if (q >= r.from && q <= r.to)
            return r.label;
    for (const Row& r : kKHz)
        if (q >= r.from && q <= r.to)
            return r.label;
    return "XXX";
}

// A rule that lets exactly one band label through (as far as substrings allow).
std::string ruleFor(std::string_view band) { return "CW," + std::string(band) + ",ON"; }

void expectBand(const std::string& qrg, std::string_view band)
{
    SCOPED_TRACE("qrg " + qrg + " band " + std::string(band));
    EXPECT_TRUE(chkqrg(qrg, ruleFor(band)));
    // Without the ",ON" marker nothing passes.
    EXPECT_FALSE(chkqrg(qrg, "CW," + std::string(band) + ",OFF"));
    // XXX is the one label used as a counter-check because it is no part of a band label. Another
    // band would not do: a 60M frequency also passes a 160M rule, since "160M," contains "60M,".
    // For an unknown band the check would contradict the first one, so it is skipped.
    if (band != "XXX") {
        EXPECT_FALSE(chkqrg(qrg, ruleFor("XXX")));
    }
}

TEST(Chkqrg, EveryBoundOfBothTables)
{
    // The spans let one loop walk two arrays of different lengths. For the row 28 to 29 it tries
    // 28 and 29 as 10M, then 27 and 30 as XXX.
    for (std::span<const Row> table : {std::span<const Row>(kMHz), std::span<const Row>(kKHz)}) {
        for (const Row& r : table) {
            expectBand(std::to_string(r.from), r.label);
            expectBand(std::to_string(r.to), r.label);
            expectBand(std::to_string(r.from - 1), expectedBand(r.from - 1));
            expectBand(std::to_string(r.to + 1), expectedBand(r.to + 1));
        }
    }
}

struct QrgCase {
    std::string_view name;
    std::string_view qrg;
    std::string_view rule;
    bool result;
};

TEST(Chkqrg, NamedCases)
{
    // A rule passes when it contains the band label followed directly by a comma and, anywhere,
    // ",ON". Both may share one comma, as in "18M,ON", and the marker may come first, as in ",ON
    // 20M,". A string that is not a whole number, such as "14.062" or "14a", counts as band XXX
    // and so passes only a rule that names XXX.
    const QrgCase cases[] = {
        {"MHz20", "14", "CW,20M,ON", true},
        {"NoOnMarker", "14", "CW,20M,", false},
        {"BandWithoutComma", "14", "CW,20M ,ON", false},
        {"LowerCaseRule", "14", "cw,20m,on", false},
        {"Seventeen18M", "18", "18M,ON", true},
        {"Seventeen17Unknown", "17", "XXX,ON", true},
        {"FourMetreMHz", "70", "4M,ON", true},
        {"FourMetreKHzNoRow", "70200", "XXX,ON", true},
        {"FourMetreKHzNot4M", "70200", "4M,ON", false},
        {"DecimalIsNoNumber", "14.062", "XXX,ON", true},
        {"DecimalIsNo20M", "14.062", "20M,ON", false},
        {"TrailingCharacters", "14a", "XXX,ON", true},
        {"Empty", "", "XXX,ON", true},
        {"OneSixtyHolds60", "5", "160M,ON", true},
        {"TwelveHolds2M", "144", "12M,ON", true},
        {"KHz160", "1850", "160M,ON", true},
        {"MHz160", "1", "160M,ON", true},
        {"MarkerAnywhere", "14", ",ON 20M,", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chkqrg(c.qrg, c.rule), c.result) << c.name;
    }
}

}  // namespace
}  // namespace korvane
