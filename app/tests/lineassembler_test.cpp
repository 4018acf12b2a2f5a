#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lineassembler.h"
#include "app/text.h"

namespace korvane {
namespace {

// Keeps any tail that starts like "DX" (or is a start of it).
bool keepDx(std::string_view tail) { return startsWith(tail, "DX") || startsWith("DX", tail); }

struct AssemblyCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> handed;  // what take() handed out, per read
    std::string pending;              // kept at the end
};

const AssemblyCase kCases[] = {
    {"WholeLines", {"DX a\r\nDX b\r\n"}, {"DX a\r\nDX b\r\n"}, ""},
    {"SplitLineKept", {"DX a\r\nDX b", "c\r\n"}, {"DX a\r\n", "DX bc\r\n"}, ""},
    {"TailNotWantedHandedAtOnce", {"DX a\r\nlogin: "}, {"DX a\r\nlogin: "}, ""},
    {"CrThenLfIsOneLineEnd", {"DX a\r", "\nDX b\n"}, {"DX a\r", "DX b\n"}, ""},
    {"LfAfterLfIsAnEmptyLine", {"DX a\n", "\nDX b\n"}, {"DX a\n", "\nDX b\n"}, ""},
    {"BellsRemoved", {"DX\a a\r\n\a"}, {"DX a\r\n"}, ""},
    {"OnlyBells", {"\a\a"}, {""}, ""},
    {"PrefixOfTheHeadKept", {"D", "X a\n"}, {"", "DX a\n"}, ""},
    {"StillPendingAtTheEnd", {"x\nDX par"}, {"x\n"}, "DX par"},
};

class Assembly : public testing::TestWithParam<AssemblyCase> {};

TEST_P(Assembly, HandsOutWholeLinesAndKeepsTheWantedTail)
{
    const AssemblyCase& c = GetParam();
    LineAssembler lines(keepDx);
    std::vector<std::string> handed;
    for (const std::string& read : c.reads)
        handed.emplace_back(lines.take(read));
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(lines.pending(), c.pending);
}

INSTANTIATE_TEST_SUITE_P(LineAssembler, Assembly, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineAssemblerBound, ATailLongerThanTheBoundIsHandedOut)
{
    LineAssembler lines(keepDx);
    const std::string atBound = "DX" + std::string(LineAssembler::kMaxKept - 2, 'x');
    EXPECT_EQ(lines.take(atBound), "");
    EXPECT_EQ(lines.pending(), atBound);
    // One byte more: the whole text goes out at once and nothing is kept.
    EXPECT_EQ(lines.take("y"), atBound + "y");
    EXPECT_EQ(lines.pending(), "");
}

TEST(LineAssemblerStream, NewStreamDropsTheKeptTextAndTheOpenCr)
{
    LineAssembler lines(keepDx);
    lines.take("a\r");
    lines.take("DX par");
    lines.newStream();
    EXPECT_EQ(lines.pending(), "");
    EXPECT_EQ(lines.take("DX b\n"), "DX b\n");
    lines.take("a\r");
    lines.newStream();
    // The LF no longer belongs to the CR of the old stream: it is a line end.
    EXPECT_EQ(lines.take("\nDX c\n"), "\nDX c\n");
}

TEST(LineAssemblerOwnRead, WithoutBellsRemovesOnlyBells)
{
    EXPECT_EQ(LineAssembler::withoutBells("\aa\r\n\ab\a"), "a\r\nb");
}

}  // namespace
}  // namespace korvane
