/*
 * Boils an ADIF record down to the few values the marks need. A band or DXCC text that cannot be
 * understood leaves its value unset and keeps the record; only an empty or overlong call drops it.
 * Bands from either field end as an index into kBandLabels, so that logs and spots can be compared
 * by number.
 */
#include "log/qso.h"

#include <array>
#include <charconv>

#include "base/text.h"
#include "spots/bandplan.h"
#include "spots/bands.h"
#include "spots/frequency.h"

namespace korvane {

namespace {

struct AdifBand {
    std::string_view name;   // in capitals
    std::string_view label;  // empty: a band the program has no label for
};

// The bands of ADIF; also "2200M", which some programs write for 2190m.
constexpr std::array<AdifBand, 34> kAdifBands{{
    {"2190M", "2200"}, {"2200M", "2200"}, {"630M", ""},     {"560M", ""},      {"160M", "160"}, {"80M", "80"},
    {"60M", "60"},     {"40M", "40"},     {"30M", "30"},    {"20M", "20"},     {"17M", "17"},   {"15M", "15"},
    {"12M", "12"},     {"10M", "10"},     {"8M", ""},       {"6M", "6M"},      {"5M", ""},      {"4M", "4M"},
    {"2M", "2M"},      {"1.25M", ""},     {"70CM", "70CM"}, {"33CM", "UHF"},   {"23CM", "UHF"}, {"13CM", "UHF"},
    {"9CM", "UHF"},    {"6CM", "UHF"},    {"3CM", "UHF"},   {"1.25CM", "UHF"}, {"6MM", "UHF"},  {"4MM", "UHF"},
    {"2.5MM", "UHF"},  {"2MM", "UHF"},    {"1MM", "UHF"},   {"SUBMM", "UHF"},
}};

std::optional<std::size_t> labelIndex(std::string_view label)
{
    for (std::size_t i = 0; i < kBandLabels.size(); ++i)
        if (kBandLabels[i] == label)
            return i;
    return std::nullopt;
}

bool isYes(std::string_view v)
{
    v = trimmedView(v);
    return v == "Y" || v == "y";
}

}  // namespace

std::optional<std::size_t> adifBandLabel(std::string_view band)
{
    const std::string upper = upperCased(trimmedView(band));
    // "630m" finds its row and stops there with nullopt because the label is empty; an unknown
    // text gets the same answer after the whole table.
    for (const AdifBand& b : kAdifBands)
        if (b.name == upper)
            return b.label.empty() ? std::nullopt : labelIndex(b.label);
    return std::nullopt;
}

std::optional<std::size_t> frequencyBandLabel(std::string_view mhz)
{
    const auto hz = parseFrequencyHz(trimmedView(mhz), FrequencyUnit::MHz);
    if (!hz)
        return std::nullopt;
    // The band table is asked in whole kHz: "14.025" is 14025000 Hz and is looked up as 14025.
    const BandRow* row = bandOf(static_cast<std::int32_t>(*hz / 1000));
    return row ? labelIndex(row->label) : std::nullopt;
}

std::optional<Qso> qsoOf(const AdifRecord& record)
{
    const std::string_view call = trimmedView(record.field("CALL"));
    if (call.empty() || call.size() > kMaxQsoCallLength)
        return std::nullopt;
    Qso q;
    q.call = upperCased(call);
    q.band = adifBandLabel(record.field("BAND"));
    // A BAND that is known but has no label also leaves the band unset, so FREQ is tried for it
    // too.
    if (!q.band)
        q.band = frequencyBandLabel(record.field("FREQ"));
    q.group = logModeGroup(record.field("MODE"), record.field("SUBMODE"));
    const std::string_view dxcc = trimmedView(record.field("DXCC"));
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(dxcc.data(), dxcc.data() + dxcc.size(), n);
    // The number must take up the whole text: "230" is kept, "23x" stops short of the end and "-1"
    // does not parse, so both leave dxcc unset. A written 0 passes and stays distinct from unset.
    // The limit also keeps the cast to 16 bits from cutting the value.
    if (!dxcc.empty() && ec == std::errc() && end == dxcc.data() + dxcc.size() && n <= 9999)
        q.dxcc = static_cast<std::uint16_t>(n);
    q.confirmed = isYes(record.field("QSL_RCVD")) || isYes(record.field("LOTW_QSL_RCVD"));
    return q;
}

}  // namespace korvane
