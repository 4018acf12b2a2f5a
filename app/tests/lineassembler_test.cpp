#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/lineassembler.h"
#include "base/text.h"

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

// ---- shown tails remembered until their line ends ----

struct Handed {
    std::string text;
    std::size_t shownBefore;
    bool operator==(const Handed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Handed& h)
{
    return os << "{" << h.text << " | " << h.shownBefore << "}";
}

struct ShownCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Handed> handed;  // per read
    std::string pending;
    bool pendingShown;
};

const ShownCase kShownCases[] = {
    // A prompt is handed out at once and again, whole, when its line ends.
    {"PromptThenItsRest", {"call: ", "MM3NDH\r\n"}, {{"call: ", 0}, {"call: MM3NDH\r\n", 6}}, "", false},
    {"PromptGrowsOverReads", {"He", "llo", "\r\nx"}, {{"He", 0}, {"Hello", 2}, {"Hello\r\nx", 5}}, "x", true},
    {"PromptStaysWhileOpen", {"login: "}, {{"login: ", 0}}, "login: ", true},
    // Text that may still become a wanted line waits as before.
    {"WantedTailStillWaits", {"a\r\nD", "X b\r\n"}, {{"a\r\n", 0}, {"DX b\r\n", 0}}, "", false},
    // "D" waits; "Do" cannot become a wanted line and is handed out.
    {"PrefixThatTurnsUnwanted", {"D", "o it"}, {{"", 0}, {"Do it", 0}}, "Do it", true},
    // A shown tail is not asked about again, whatever it grows into.
    {"ShownTailNeverWaits", {"x", "DX"}, {{"x", 0}, {"xDX", 1}}, "xDX", true},
    {"LfCrIsTwoLineEnds", {"a\n\rb\r\n"}, {{"a\n\rb\r\n", 0}}, "", false},
    {"CrThenBellsThenLf", {"a\r", "\a\a", "\nb\r\n"}, {{"a\r", 0}, {"", 0}, {"b\r\n", 0}}, "", false},
    {"CrThenCrIsAnEmptyLine", {"a\r", "\rb\r\n"}, {{"a\r", 0}, {"\rb\r\n", 0}}, "", false},
    {"BellsAndCrLfAcrossReads", {"a\a:\r", "\n\ab\r\n"}, {{"a:\r", 0}, {"b\r\n", 0}}, "", false},
};

class ShownTails : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownTails, HandedOutAtOnceAndAgainUntilTheLineEnds)
{
    const ShownCase& c = GetParam();
    LineAssembler lines(keepDx, LineAssembler::ShownTail::Remember);
    std::vector<Handed> handed;
    for (const std::string& read : c.reads) {
        const std::string text(lines.take(read));
        handed.push_back({text, lines.shownBefore()});
    }
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(lines.pending(), c.pending);
    EXPECT_EQ(lines.pendingShown(), c.pendingShown);
}

INSTANTIATE_TEST_SUITE_P(LineAssembler, ShownTails, testing::ValuesIn(kShownCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineAssemblerShownTail, ForgottenPastTheBound)
{
    LineAssembler lines(keepDx, LineAssembler::ShownTail::Remember);
    const std::string atBound(LineAssembler::kMaxKept, 'x');
    EXPECT_EQ(lines.take(atBound), atBound);
    EXPECT_TRUE(lines.pendingShown());
    // One byte more: handed out with what was shown, then forgotten.
    EXPECT_EQ(lines.take("y"), atBound + "y");
    EXPECT_EQ(lines.shownBefore(), LineAssembler::kMaxKept);
    EXPECT_EQ(lines.pending(), "");
    EXPECT_EQ(lines.take("z\n"), "z\n");
    EXPECT_EQ(lines.shownBefore(), 0u);
}

TEST(LineAssemblerShownTail, NewStreamForgetsTheShownTail)
{
    LineAssembler lines(keepDx, LineAssembler::ShownTail::Remember);
    lines.take("login: ");
    lines.newStream();
    EXPECT_EQ(lines.take("a\n"), "a\n");
    EXPECT_EQ(lines.shownBefore(), 0u);
}

TEST(LineAssemblerShownTail, OffByDefault)
{
    LineAssembler lines(keepDx);
    EXPECT_EQ(lines.take("login: "), "login: ");
    EXPECT_EQ(lines.pending(), "");
    EXPECT_EQ(lines.take("x\n"), "x\n");
    EXPECT_EQ(lines.shownBefore(), 0u);
}

std::string crLfAsCr(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\n' && i > 0 && s[i - 1] == '\r'))
            out += s[i];
    return out;
}

// A long run of text without a line end, in reads of many sizes: what is
// handed out, joined, is the same for every split (the first kMaxRun bytes of
// the run, bells not counted, then what follows the next line end), and
// runCut() is reported by exactly one read.
TEST(LineAssemblerRun, CutAtTheBoundWhateverTheReadSizes)
{
    const std::string run = std::string(LineAssembler::kMaxRun - 3, 'x') + "\a\a" + std::string(100000, 'y');
    const std::string stream = "a\r\n" + run + "\r\nDX b\r\n" + std::string(LineAssembler::kMaxRun, 'z') + "\n";
    const std::string expected = "a\r\n" + std::string(LineAssembler::kMaxRun - 3, 'x') + "yyy" + "\r\nDX b\r\n" +
                                 std::string(LineAssembler::kMaxRun, 'z') + "\n";
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{70000}, stream.size()}) {
        LineAssembler lines(keepDx);
        std::string handed;
        int cuts = 0;
        for (std::size_t i = 0; i < stream.size(); i += size) {
            handed += lines.take(std::string_view(stream).substr(i, size));
            cuts += lines.runCut() ? 1 : 0;
        }
        EXPECT_EQ(cuts, 1) << "reads of " << size;
        // A CR ending one read and the LF opening the next are one line end:
        // the LF is not handed out, so CR LF counts as CR here.
        EXPECT_EQ(crLfAsCr(handed), crLfAsCr(expected)) << "reads of " << size;
    }
}

TEST(LineAssemblerRun, NewStreamEndsTheDropping)
{
    LineAssembler lines(keepDx);
    lines.take(std::string(LineAssembler::kMaxRun + 1, 'x'));
    EXPECT_TRUE(lines.runCut());
    EXPECT_EQ(lines.take("more"), "");
    lines.newStream();
    EXPECT_FALSE(lines.runCut());
    EXPECT_EQ(lines.take("fresh"), "fresh");
}

}  // namespace
}  // namespace korvane
