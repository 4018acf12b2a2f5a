/*
 * Feeds RbnLineAssembler one read at a time and compares the pieces of each read and the text
 * still kept. The assembler is given mayBeSpot as its waiting test, so the start of a spot line is
 * held back while other unterminated text comes out at once as open. A table covers line ends,
 * bells and split lines; the tests after it cover the 1024-byte bound and newStream. Pieces are
 * views into the assembler, so they are copied or checked before the next feed.
 */
#include "rbn/lines.h"

#include <ostream>

#include <gtest/gtest.h>

#include "app/text.h"

namespace korvane {
namespace {

// A piece as the tests write it: "text", "text|shown=N", "text|open".
std::string describe(const RbnPiece& p)
{
    // A shown of 0 and a closed piece add no suffix, so a plain "a" in the tables also states that
    // none of it was handed out before.
    std::string s(p.text);
    if (p.shown)
        s += "|shown=" + std::to_string(p.shown);
    if (p.open)
        s += "|open";
    return s;
}

bool mayBeSpot(std::string_view t)
{
    constexpr std::string_view head = "DX de";
    // Text shorter than the head must be a prefix of it, longer text must begin with it: "DX d"
    // waits, "DXs" does not.
    return t.size() >= head.size() ? startsWith(t, head) : startsWith(head, t);
}

struct AssemblyCase {
    std::string name;
    std::vector<std::string> reads;
    // A read that yields nothing still needs its empty list, since the lists are matched to the
    // reads by index.
    std::vector<std::vector<std::string>> pieces;  // per read
    std::string pending;                           // kept after the last read
};

std::ostream& operator<<(std::ostream& os, const AssemblyCase& c) { return os << c.name; }

class RbnAssembly : public testing::TestWithParam<AssemblyCase> {};

TEST_P(RbnAssembly, PiecesPerRead)
{
    const AssemblyCase& c = GetParam();
    RbnLineAssembler a(mayBeSpot);
    // Stops the test here on a mismatch, because the loop would otherwise index past the end of
    // pieces.
    ASSERT_EQ(c.reads.size(), c.pieces.size());
    for (std::size_t r = 0; r < c.reads.size(); ++r) {
        std::vector<std::string> got;
        for (const RbnPiece& p : a.feed(c.reads[r]))
            got.push_back(describe(p));
        EXPECT_EQ(got, c.pieces[r]) << "read " << r;
    }
    EXPECT_EQ(a.pending(), c.pending);
}

const std::string kSpot = "DX de KM3T-2-#:  14100.0  CS3B           CW    24 dB  22 WPM  NCDXF B 2259Z";

// In CrThenBellsThenLf the read of bells leaves an empty buffer, so feed returns before it
// recomputes endedWithCr_ and the later LF still joins the CR. In PromptGrowsOverReads shown goes
// 0, 2, 5: it is the length kept after the read before.
std::vector<AssemblyCase> assemblyCases()
{
    const std::string s = kSpot;
    return {
        {"CrLf", {"a\r\nb\r\n"}, {{"a", "b"}}, ""},
        {"CrOnly", {"a\rb\r"}, {{"a", "b"}}, ""},
        {"LfOnly", {"a\nb\n"}, {{"a", "b"}}, ""},
        {"LfCrIsTwoLineEnds", {"a\n\rb\r\n"}, {{"a", "", "b"}}, ""},
        // No line begins with the LF of the line before.
        {"CrLfSplitBetweenReads", {"a\r", "\nb\r\n"}, {{"a"}, {"b"}}, ""},
        {"CrThenBellsThenLf", {"a\r", "\a\a", "\nb\r\n"}, {{"a"}, {}, {"b"}}, ""},
        {"CrThenCr", {"a\r", "\rb\r\n"}, {{"a"}, {"", "b"}}, ""},
        {"BellsRemovedFirst", {"\aDX\a de\r\n"}, {{"DX de"}}, ""},
        {"SpotLineSplitInsideHead", {"D", "X de", s.substr(5) + "\r\n"}, {{}, {}, {s}}, ""},
        {"SpotLineSplitInsideLine", {s.substr(0, 30), s.substr(30) + "\r\n"}, {{}, {s}}, ""},
        {"SecondLineKept", {"a\r\n" + s.substr(0, 20)}, {{"a"}}, s.substr(0, 20)},
        // A prompt is handed out at once and comes back whole with its line end.
        {"PromptOpenThenWhole",
         {"Please enter your call: ", "MM3NDH\r\n"},
         {{"Please enter your call: |open"}, {"Please enter your call: MM3NDH|shown=24"}},
         ""},
        {"PromptGrowsOverReads", {"He", "llo", "\r\n"}, {{"He|open"}, {"Hello|shown=2|open"}, {"Hello|shown=5"}}, ""},
        {"PromptKeptWhileOpen", {"login: "}, {{"login: |open"}}, "login: "},
        // "D" may become a spot line; "Do" cannot.
        {"HeadPrefixThatTurnsOther", {"D", "o it\r\n"}, {{}, {"Do it"}}, ""},
        {"EmptyRead", {""}, {{}}, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Reads, RbnAssembly, testing::ValuesIn(assemblyCases()),
                         [](const auto& info) { return info.param.name; });

TEST(RbnAssemblyBound, KeptTextOfExactly1024BytesStillWaits)
{
    RbnLineAssembler a(mayBeSpot);
    // "DX de " is 6 bytes, so the text is exactly 1024. Only a tail larger than kMaxKept is given
    // up, and the line that ends in the next read may be longer than the bound.
    const std::string text = "DX de " + std::string(RbnLineAssembler::kMaxKept - 6, 'x');
    EXPECT_TRUE(a.feed(text).empty());
    EXPECT_EQ(a.pending(), text);
    const auto& pieces = a.feed("y\r\n");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, text + "y");
}

TEST(RbnAssemblyBound, TextBeyond1024BytesIsHandedOutAsItIs)
{
    RbnLineAssembler a(mayBeSpot);
    // 3000 bytes in 30 reads of 100. Ten reads are kept, the eleventh makes 1100 and comes out
    // whole with nothing kept. The following reads begin with 'x', so they come out at once as
    // open text that grows until it passes the bound again.
    const std::string endless = "DX de " + std::string(2994, 'x');
    std::vector<std::string> out;
    for (std::size_t i = 0; i < endless.size(); i += 100) {
        for (const RbnPiece& p : a.feed(endless.substr(i, 100)))
            out.push_back(describe(p));
        EXPECT_LE(a.pending().size(), RbnLineAssembler::kMaxKept);
    }
    ASSERT_FALSE(out.empty());
    // The first piece is the line's start, everything after it comes as it is.
    EXPECT_TRUE(startsWith(out[0], "DX de xxx"));
    EXPECT_GT(out[0].size(), RbnLineAssembler::kMaxKept);
    for (std::size_t i = 1; i < out.size(); ++i)
        EXPECT_EQ(out[i][0], 'x') << i;
}

TEST(RbnAssemblyStream, NewStreamDropsKeptTextAndTheCrAwaitingItsLf)
{
    RbnLineAssembler a(mayBeSpot);
    a.feed("a\r");
    // An empty read must not forget the CR; without newStream the LF below would be swallowed and
    // only "b" would come out.
    a.feed("");
    a.newStream();
    const auto& first = a.feed("\nb\r\n");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].text, "");
    EXPECT_EQ(first[1].text, "b");

    a.feed(kSpot.substr(0, 30));
    EXPECT_FALSE(a.pending().empty());
    a.newStream();
    EXPECT_TRUE(a.pending().empty());
    // This is the same vector that first refers to, so the first result had to be checked before
    // this feed. A single whole spot line shows that the 30 bytes kept before newStream are gone.
    const auto& second = a.feed(kSpot + "\r\n");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].text, kSpot);
}

}  // namespace
}  // namespace korvane
