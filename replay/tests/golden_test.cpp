// The replay of the example session, compared byte for byte with the output
// kept under golden/. Any change in what the replay prints for the same input
// shows up here; a deliberate change rewrites the golden file with the tool.
#include <gtest/gtest.h>

#include <string>

#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

struct GoldenCase {
    const char* name;
    const char* args;
    const char* golden;
};

const GoldenCase kGoldenCases[] = {
    {"LinePerRead", "", "replay/tests/golden/example-session.json"},
    {"SevenBytesPerRead", "--chunk-bytes 7", "replay/tests/golden/example-session-chunk7.json"},
    {"MuteAll", "--mute-all", "replay/tests/golden/example-session-mute-all.json"},
};

class ReplayGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ReplayGolden, PrintsTheKeptOutput)
{
    const GoldenCase& c = GetParam();
    // The tests' own country file, so that the board reads the same
    // whichever country file the system holds.
    const auto [out, status] =
        test::runReplayTool("--dir " + test::sourcePath("example") + " --cluster " +
                            test::sourcePath("cluster/tests/data/session-awards.txt") + " --country-file " +
                            test::sourcePath("country/tests/data/cty.dat") + " " + c.args);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(out == test::readSourceFile(c.golden)) << "the replay's output differs from " << c.golden;
}

INSTANTIATE_TEST_SUITE_P(ExampleSession, ReplayGolden, testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
