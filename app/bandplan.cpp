/*
 * Turns a frequency into a label by scanning small tables of inclusive ranges. chkbandplan gives
 * the mode segment of a kHz value; chkqrg finds the band of a whole MHz or kHz value and tests
 * whether a feed rule names that band and contains ",ON".
 */
#include "spots/bandplan.h"

#include <array>

#include "base/text.h"

namespace korvane {

namespace {

struct Segment {
    std::int32_t from;  // both bounds belong to the row
    std::int32_t to;
    std::string_view label;
};

// The gaps are part of the table: 14074 lies between 14069 and 14112 and so gets "xxx". The size
// must equal the number of rows, since a spare zeroed row would match the value 0.
constexpr std::array<Segment, 22> kSegments{{
    {1810, 1840, "CW"},     {1841, 2000, "FONE"},     {3500, 3590, "CW"},   {3610, 4000, "FONE"},
    {5405, 5405, "CW"},     {7000, 7050, "CW"},       {7051, 7500, "FONE"}, {10100, 10150, "CW"},
    {14000, 14069, "CW"},   {14112, 14500, "FONE"},   {18068, 18100, "CW"}, {18110, 18168, "FONE"},
    {21000, 21069, "CW"},   {21151, 21450, "FONE"},   {24890, 24920, "CW"}, {24930, 24990, "FONE"},
    {28000, 28069, "CW"},   {28226, 29700, "FONE"},   {50000, 50100, "CW"}, {50101, 52000, "FONE"},
    {144000, 144150, "CW"}, {144151, 148000, "FONE"},
}};

// The feed rules name bands; a frequency comes as whole MHz or whole kHz.
constexpr std::array<Segment, 14> kMHzBands{{
    {1, 1, "160M"},
    {3, 3, "80M"},
    {5, 5, "60M"},
    {7, 7, "40M"},
    {10, 10, "30M"},
    {14, 14, "20M"},
    {18, 18, "18M"},
    {21, 21, "15M"},
    {24, 24, "12M"},
    {28, 29, "10M"},
    {50, 52, "6M"},
    {69, 73, "4M"},
    {144, 149, "2M"},
    {421, 449, "70CM"},
}};

// No kHz row for 4 m: such a frequency stays without band.
constexpr std::array<Segment, 13> kKHzBands{{
    {1800, 1900, "160M"},
    {3500, 4000, "80M"},
    {5250, 5750, "60M"},
    {7000, 7500, "40M"},
    {10100, 10200, "30M"},
    {14000, 14400, "20M"},
    {18068, 18200, "18M"},
    {21000, 21500, "15M"},
    {24890, 25000, "12M"},
    {28000, 30000, "10M"},
    {50000, 51000, "6M"},
    {144000, 146000, "2M"},
    {400000, 500000, "70CM"},
}};

template <std::size_t N>
std::string_view lookup(const std::array<Segment, N>& rows, std::int32_t value, std::string_view none)
{
    // The first matching row wins, so rows of one table should not overlap.
    for (const auto& row : rows)
        if (value >= row.from && value <= row.to)
            return row.label;
    return none;
}

}  // namespace

std::string_view chkbandplan(std::int32_t kHz) { return lookup(kSegments, kHz, "xxx"); }

bool chkqrg(std::string_view qrg, std::string_view rule)
{
    // Unreadable text becomes 0, which no row holds, so the band stays "XXX".
    const std::int32_t q = parseInt32(qrg).value_or(0);
    std::string_view band = lookup(kMHzBands, q, "XXX");
    // The highest MHz row ends at 449 and the lowest kHz row starts at 1800, so at most one table
    // matches. "14" gets 20M from the first and passes through here unchanged; "14025" misses the
    // first and gets 20M here.
    band = lookup(kKHzBands, q, band);
    std::string key(band);
    key += ',';
    return contains(rule, key) && contains(rule, ",ON");
}

}  // namespace korvane
