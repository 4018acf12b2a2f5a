/*
 * Drives reference lookups through the whole client: received cluster text goes in at onText and
 * the views are read afterwards. The table test leaves the data files out and checks that both
 * spots of one text still reach their views. The other test supplies a WFF file and checks where
 * the reference lines stand. The settings and patterns must be written before startUp.
 */
#include <gtest/gtest.h>

#include "refs/tests/refstest.h"
#include "support.h"

// Reference lines on the receive path: a missing data file is reported and
// the rest of the received text is still handled.
namespace korvane {
namespace {

using test::spotLine;
using Lines = std::vector<std::string>;

struct FlowCase {
    const char* name;
    const char* patterns;
    const char* comment;  // of both spots
    const char* call;     // of both spots
    ViewId category;
    // WFF and RDA count two, one for each spot; IOTA counts none.
    std::size_t errors;  // one per spot whose data file is missing
};

std::ostream& operator<<(std::ostream& os, const FlowCase& c) { return os << c.name; }

class ReferenceFlow : public ::testing::TestWithParam<FlowCase> {};

TEST_P(ReferenceFlow, MissingDataFileLeavesTheRestOfTheReadHandled)
{
    const auto& c = GetParam();
    test::Harness h;
    h.basicDir("maxlines=500\niotafile=iota.csv\n", "", c.patterns);
    h.client().startUp();
    // Startup must leave no errors, or the count at the end would not be that of the spots alone.
    ASSERT_TRUE(h.replay.errors.messages.empty());

    // Same call and comment on two frequencies, so the spots share a category view but part into
    // the 20m and 40m views.
    const std::string first = spotLine(c.comment, c.call, "14025.0");
    const std::string second = spotLine(c.comment, c.call, "7025.0");
    // Both spots arrive in one text, so the second is handled after the lookup for the first has
    // failed.
    h.client().onText(LinkId::Cluster, first + "\r\n" + second + "\r\n");

    EXPECT_EQ(h.linesOf(ViewId::MemoDX), (Lines{first, second}));
    EXPECT_EQ(h.linesOf(c.category), (Lines{first, second}));
    EXPECT_EQ(h.linesOf(ViewId::Memo20m), Lines{first});
    EXPECT_EQ(h.linesOf(ViewId::Memo40m), Lines{second});
    EXPECT_EQ(h.replay.errors.messages, Lines(c.errors, "File not found"));
}

INSTANTIATE_TEST_SUITE_P(
    Categories, ReferenceFlow,
    ::testing::Values(FlowCase{"Wff", "WFF,FF-,WFF,N\n", "WFF DLFF-0001", "DL0ABC", ViewId::MemoWFF, 2},
                      FlowCase{"Rda", "RDA,RDA,RDA,N\n", "RDA MO-01", "UA3ABC", ViewId::MemoRDA, 2},
                      // A missing IOTA file is only a log line.
                      FlowCase{"Iota", "IOTA,EU-,IOTA,N\n", "EU-005", "G0ABC", ViewId::MemoIOTA, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReferenceFlow, ReferenceLinesStandUnderTheirSpots)
{
    test::Harness h;
    h.basicDir("maxlines=500\n", "", "WFF,FF-,WFF,N\n");
    h.file("files/wff.csv", "DLFF-0001,Park One,DL,EU,JO31,\r\nDLFF-0002,Park Two,DL,EU,JO42,\r\n");
    h.client().startUp();
    const std::string first = spotLine("DLFF-0002 CQ", "DL0ABC");
    const std::string second = spotLine("WFF DLFF-0001", "DL0XYZ");
    // In one text again: each reference line must be added before the next spot is appended, or
    // the two spots would stand together above both references.
    h.client().onText(LinkId::Cluster, first + "\r\n" + second + "\r\n");
    EXPECT_EQ(h.linesOf(ViewId::MemoWFF), (Lines{first, "[ DLFF-0002 | Park Two, DL | EU | JO42 ]", second,
                                                 "[ DLFF-0001 | Park One, DL | EU | JO31 ]"}));
    EXPECT_TRUE(h.replay.errors.messages.empty());
}

}  // namespace
}  // namespace korvane
