// What a log record says for the marks: the band (BAND, else FREQ) as the
// program labels bands, the mode group, the entity number and the
// confirmation.
#include "log/qso.h"

#include <gtest/gtest.h>

#include <string>

#include "spots/bandplan.h"

namespace korvane {
namespace {

// Turns a band label index into its text, so that the tables can state readable labels. An absent
// index stays absent and so differs from every label. The index is not range checked.
std::optional<std::string> label(std::optional<std::size_t> index)
{
    if (!index)
        return std::nullopt;
    return std::string(kBandLabels[*index]);
}

TEST(QsoBand, AdifBandsOnTheProgramsLabels)
{
    // Letter case and surrounding blanks don't matter, but the unit does: "20m" gives "20", while
    // a bare "20" and the frequency "14.025" give nothing.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"2190m", "2200"},
        {"2200M", "2200"},
        {"160m", "160"},
        {"80M", "80"},
        {"60m", "60"},
        {"40m", "40"},
        {"30m", "30"},
        {"20m", "20"},
        {"17m", "17"},
        {"15m", "15"},
        {"12m", "12"},
        {"10m", "10"},
        {"6m", "6M"},
        {"4m", "4M"},
        {"2m", "2M"},
        {"70cm", "70CM"},
        {"70CM", "70CM"},
        {"33cm", "UHF"},
        {"23cm", "UHF"},
        {"13cm", "UHF"},
        {"3cm", "UHF"},
        {"1mm", "UHF"},
        {"submm", "UHF"},
        {" 20m ", "20"},
        // Bands of ADIF the program has no label for, and no bands.
        {"630m", std::nullopt},
        {"560m", std::nullopt},
        {"8m", std::nullopt},
        {"5m", std::nullopt},
        {"1.25m", std::nullopt},
        {"20", std::nullopt},
        {"", std::nullopt},
        {"14.025", std::nullopt},
    };
    for (const auto& [band, expected] : cases) {
        // EXPECT_EQ lets the loop go on after a failure, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(std::string(band));
        EXPECT_EQ(label(adifBandLabel(band)), expected);
    }
}

TEST(QsoBand, FrequencyInMegahertz)
{
    // A whole number is enough here: "14" gives "20" just as "14.025" does. "0.475" is a number
    // too, but no label covers it.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"0.1365", "2200"}, {"1.840", "160"},   {"3.5", "80"},           {"7.000", "40"},    {"14.025", "20"},
        {"14", "20"},       {"28.0", "10"},     {"50.313", "6M"},        {"144.300", "2M"},  {"432.2", "70CM"},
        {"1296.2", "UHF"},  {"10368.1", "UHF"}, {"0.475", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& [mhz, expected] : cases) {
        SCOPED_TRACE(std::string(mhz));
        EXPECT_EQ(label(frequencyBandLabel(mhz)), expected);
    }
}

// The callback overwrites q for each record read, so with several records in the text the last one
// wins. Pass one record per call.
std::optional<Qso> qsoIn(std::string_view adif)
{
    std::optional<Qso> q;
    readAdif(adif, [&](const AdifRecord& r) { q = qsoOf(r); });
    return q;
}

TEST(QsoOfRecord, FieldsAsTheMarksTakeThem)
{
    // The call's length of 8 takes in a blank on both sides, so the expected "DL1ABC" covers
    // trimming as well as upper-casing. FREQ names another band than BAND on purpose, and one
    // confirmation field with "y" outweighs the "N" in the other.
    const auto q = qsoIn("<call:8> dl1abc <band:3>20M<FREQ:6>7.0250<MODE:3>SSB<SUBMODE:3>USB<DXCC:3>230"
                         "<QSL_RCVD:1>N<LOTW_QSL_RCVD:1>y<EOR>");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->call, "DL1ABC");
    EXPECT_EQ(label(q->band), "20");  // BAND wins over FREQ
    EXPECT_EQ(q->group, ModeGroup::Phone);
    EXPECT_EQ(q->dxcc, 230);
    EXPECT_TRUE(q->confirmed);
}

TEST(QsoOfRecord, FallbacksAndWhatIsLeftOpen)
{
    struct Case {
        std::string_view adif;
        std::optional<std::string> band;
        std::optional<ModeGroup> group;
        std::optional<std::uint16_t> dxcc;
        bool confirmed;
    };
    // None of these texts ends in <EOR>, yet each must yield a record. An unreadable BAND falls
    // back to FREQ, DXCC 0 is kept as 0 while "abc" gives no number, and a QSL_RCVD of "V" does
    // not confirm.
    const Case cases[] = {
        {"<CALL:4>K1AB<FREQ:6>14.074<MODE:3>FT8", "20", ModeGroup::Digital, std::nullopt, false},
        {"<CALL:4>K1AB<BAND:4>630m<FREQ:5>0.475<MODE:2>CW", std::nullopt, ModeGroup::Cw, std::nullopt, false},
        {"<CALL:4>K1AB<BAND:5>bogus<FREQ:6>50.313", "6M", std::nullopt, std::nullopt, false},
        {"<CALL:4>K1AB<DXCC:1>0<QSL_RCVD:1>Y", std::nullopt, std::nullopt, 0, true},
        {"<CALL:4>K1AB<DXCC:3>abc<QSL_RCVD:1>V", std::nullopt, std::nullopt, std::nullopt, false},
        {"<CALL:4>K1AB<SUBMODE:3>FT4", std::nullopt, ModeGroup::Digital, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adif));
        const auto q = qsoIn(c.adif);
        // Stops the test before an empty q is dereferenced.
        ASSERT_TRUE(q);
        EXPECT_EQ(label(q->band), c.band);
        EXPECT_EQ(q->group, c.group);
        EXPECT_EQ(q->dxcc, c.dxcc);
        EXPECT_EQ(q->confirmed, c.confirmed);
    }
}

TEST(QsoOfRecord, ARecordWithoutACallIsNoQso)
{
    EXPECT_FALSE(qsoIn("<BAND:3>20m<EOR>"));
    EXPECT_FALSE(qsoIn("<CALL:2>  <EOR>"));
    // The limit is tested from both sides: 41 characters are refused, 40 are accepted.
    EXPECT_FALSE(qsoIn("<CALL:41>" + std::string(41, 'K') + "<EOR>"));
    EXPECT_TRUE(qsoIn("<CALL:40>" + std::string(40, 'K') + "<EOR>"));
}

}  // namespace
}  // namespace korvane
