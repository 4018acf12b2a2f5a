/*
 * Checks how a pattern rule is cut from its line, how krpattern.cfg is loaded and reloaded, and
 * how a rule is matched against the comment of a spot. The cutting tests call the parser directly,
 * while the loading tests put files into a StartUpRig, run it and then look at its rules, errors
 * and views. The matching tests prepare a comment, call matchRule and read the Proto view, where
 * the search leaves a trace in a fixed order. That trace is written only while the Proto page is
 * visible, and the result must be the same either way.
 */
#include "config/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "startup_rig.h"

namespace korvane {
namespace {

using test::StartUpRig;

// ---- Cutting a rule line into its fields ----

struct FieldCase {
    std::string_view name;
    std::string_view line;  // as stored: already upper-cased
    std::string_view category;
    std::string_view pattern;
    std::string_view sound;
    // True only when the last field, once trimmed, is exactly "Y"; "YES" and "Y,Y" both give
    // false.
    bool toAlerts;
};

std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << c.name; }

class RuleFields : public ::testing::TestWithParam<FieldCase> {};

// Each text field is compared with its blanks, since a blank at either end of a pattern takes part
// in the matching.
TEST_P(RuleFields, AreCutAtCommasUntrimmedExceptTheLast)
{
    const FieldCase& c = GetParam();
    const PatternRule r = parsePatternRule(c.line);
    EXPECT_EQ(r.category, c.category);
    EXPECT_EQ(r.pattern, c.pattern);
    EXPECT_EQ(r.sound, c.sound);
    EXPECT_EQ(r.toAlerts, c.toAlerts);
}

// One character more than a field keeps, so the cut at 40 shows as exactly one lost P.
const std::string kLong41(41, 'P');
const std::string kLongLine = "IOTA," + kLong41 + ",IOTA,Y";

// Up to three commas each close a field, and whatever is left goes to the last one, however few
// commas there were. So "A,Y" has category "A", no pattern and no sound, and its "Y" still sets
// toAlerts. With no comma at all, "XY" leaves category, pattern and sound empty, and a lone " Y "
// turns toAlerts on.
const FieldCase kFieldCases[] = {
    {"LeadingBlankKeptInPattern", "IOTA, EU-###,IOTA,Y", "IOTA", " EU-###", "IOTA", true},
    {"BlanksAroundCommasStay", "IOTA , EU-, IOTA, Y", "IOTA ", " EU-", " IOTA", true},
    {"FourthFieldTrimmed", "SOTA,/P ,SOTA, \tY \t", "SOTA", "/P ", "SOTA", true},
    {"FourthFieldOnlyYCounts", "SOTA,/P ,SOTA,YES", "SOTA", "/P ", "SOTA", false},
    {"FourthFieldN", "SOTA,/P ,SOTA,N", "SOTA", "/P ", "SOTA", false},
    {"FourthFieldEmpty", "SOTA,/P ,SOTA,", "SOTA", "/P ", "SOTA", false},
    {"ExtraCommasStayInFourth", "SOTA,/P ,SOTA,Y,Y", "SOTA", "/P ", "SOTA", false},
    {"NoCommaAllInFourth", "XY", "", "", "", false},
    {"NoCommaLoneY", " Y ", "", "", "", true},
    {"OneComma", "A,B", "A", "", "", false},
    {"OneCommaY", "A,Y", "A", "", "", true},
    {"TwoCommas", "A,B,Y", "A", "B", "", true},
    {"EmptyFields", ",,,Y", "", "", "", true},
};

INSTANTIATE_TEST_SUITE_P(Lines, RuleFields, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuleFields, KeepTheirFirstFortyCharacters)
{
    const PatternRule r = parsePatternRule(kLongLine);
    EXPECT_EQ(r.category, "IOTA");
    EXPECT_EQ(r.pattern, std::string(40, 'P'));
    // The cut keeps the field only; the rest of the line is still read after it.
    EXPECT_EQ(r.sound, "IOTA");
    // Shows that the cut did not shift the fields behind it: the 41st P is dropped and not taken
    // as the start of the sound.
    EXPECT_TRUE(r.toAlerts);
}

// ---- Loading ----

TEST(LoadPatterns, LoadsRuleLinesUpperCasedAndLogsThemAsRead)
{
    StartUpRig h;
    // The arguments are the texts of korvane.cfg, kralert.cfg and krpattern.cfg. The maxlines line
    // matters, since with a cap of zero the Proto view would keep only its newest line and the log
    // checks below would find nothing. The last rule has no line end and must be loaded all the
    // same.
    h.basicDir("maxlines=500\n", "",
               "# krpattern.cfg\r\n"
               "#IOTA,EU-,IOTA,Y\r\n"
               "\r\n"
               "X\r\n"
               "XY\r\n"
               "iota, eu-###,iota,y\r\n"
               "sota,/p ,sota,n");
    h.run();
    ASSERT_TRUE(h.errors.messages.empty());

    const auto& rules = h.rules;
    // Three rules out of seven lines: the two "#" lines, the blank line and the single "X" are
    // skipped. "XY" is long enough to count as a rule, though without a comma its category and
    // pattern stay empty.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].category, "");
    EXPECT_EQ(rules[0].pattern, "");
    EXPECT_FALSE(rules[0].toAlerts);
    EXPECT_EQ(rules[1].category, "IOTA");
    EXPECT_EQ(rules[1].pattern, " EU-###");
    EXPECT_EQ(rules[1].sound, "IOTA");
    EXPECT_TRUE(rules[1].toAlerts);
    EXPECT_EQ(rules[2].pattern, "/P ");
    EXPECT_FALSE(rules[2].toAlerts);

    const auto proto = h.linesOf(ViewId::MemoProto);
    auto at = std::find(proto.begin(), proto.end(), "XY");
    ASSERT_NE(at, proto.end());
    // Guards the two index reads that follow, which would run past the end if the log stopped at
    // "XY".
    ASSERT_GE(proto.end() - at, 3);
    // The log shows the line as written, in small letters, while the rule made from it is stored
    // in capitals.
    EXPECT_EQ(at[1], "iota, eu-###,iota,y");
    EXPECT_EQ(at[2], "sota,/p ,sota,n");
    EXPECT_EQ(std::count(proto.begin(), proto.end(), "X"), 0);
    EXPECT_EQ(std::count(proto.begin(), proto.end(), "#IOTA,EU-,IOTA,Y"), 0);
}

TEST(LoadPatterns, ReloadReplacesTheRulesAndConfirms)
{
    StartUpRig h;
    h.basicDir("maxlines=500\n", "", "IOTA, EU-###,IOTA,Y\n");
    h.run();
    ASSERT_EQ(h.rules.size(), 1u);

    // Replaces the file in the rig. Two rules, neither of them the old one, tell a replacement
    // from an append, which would give three.
    h.file("krpattern.cfg", "SOTA,/P ,SOTA,N\nWFF,FF-,WFF,N\n");
    h.reloadPatterns();
    ASSERT_EQ(h.rules.size(), 2u);
    EXPECT_EQ(h.rules[0].category, "SOTA");
    EXPECT_EQ(h.linesOf(ViewId::MemoDX).back(), "*** krpattern.cfg reloaded");
}

TEST(LoadPatterns, MissingFileLeavesNoRulesAndNoConfirmation)
{
    StartUpRig h;
    h.basicDir("maxlines=500\n", "", "IOTA, EU-###,IOTA,Y\n");
    h.run();
    // Makes sure there is a rule to lose; otherwise the empty list below would prove nothing.
    ASSERT_EQ(h.rules.size(), 1u);

    h.files.files.erase("krpattern.cfg");
    h.reloadPatterns();
    // The old rules do not survive a failed reload: they are gone although no new ones could be
    // read.
    EXPECT_TRUE(h.rules.empty());
    EXPECT_EQ(h.errors.messages, std::vector<std::string>{"File not found"});
    for (const auto& l : h.linesOf(ViewId::MemoDX)) {
        EXPECT_NE(l, "*** krpattern.cfg reloaded");
    }
}

// ---- Matching ----

// A context with the Proto log shown (the default) and room for its lines.
struct MatchFixture {
    // A failed letter trial writes 32 trace lines, so a small cap would drop the first ones and
    // shift the indexes the tests use.
    MatchFixture() { views.setCap(100000); }
    // Sets only the pattern, so the result cannot depend on category, sound or toAlerts. Each call
    // builds its own rule and its own prepared comment.
    bool match(std::string_view pattern, std::string_view comment)
    {
        PatternRule rule;
        rule.pattern = std::string(pattern);
        return matchRule(views, rule, PreparedComment(comment));
    }
    // Copies the lines out, so the caller can index them and keep them apart from later writes to
    // the view.
    std::vector<std::string> proto()
    {
        const auto& l = views.view(ViewId::MemoProto).lines();
        return {l.begin(), l.end()};
    }
    ViewModel views;
};

// The number in ps1 is the place of the hit counted from 1, and 0 means not found: "/P " in "
// SUMMIT /P NICE" starts at the 9th character. A hit found by the letter trial still has "PS1: 0",
// because that line is written before the trial.
struct MatchCase {
    std::string_view name;
    std::string_view pattern;
    std::string_view comment;  // as cut from a spot: blank in front, upper case
    bool matches;
    std::string_view ps1;       // the "PS1: " line
    std::string_view firstYpt;  // first letter trial line; empty: no trial
};

std::ostream& operator<<(std::ostream& os, const MatchCase& c) { return os << c.name; }

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, FindsThePatternAndTracesTheSearch)
{
    const MatchCase& c = GetParam();
    MatchFixture f;
    EXPECT_EQ(f.match(c.pattern, c.comment), c.matches);

    const auto proto = f.proto();
    ASSERT_GE(proto.size(), 6u);
    // The digit mask is worked out here by hand and not taken from PreparedComment, so a mistake
    // there cannot hide itself.
    std::string mask(c.comment);
    for (char& ch : mask)
        if (ch >= '0' && ch <= '9')
            ch = '#';
    EXPECT_EQ(proto[0], " ");
    EXPECT_EQ(proto[1], "RM1: |" + std::string(c.comment) + "|");
    EXPECT_EQ(proto[2], "RM2: |" + std::string(c.comment) + "|");
    EXPECT_EQ(proto[3], "PTN: |" + std::string(c.pattern) + "|");
    EXPECT_EQ(proto[4], "WC2: |" + mask + "|");
    EXPECT_EQ(proto[5], c.ps1);
    if (c.firstYpt.empty()) {
        // A rule that is decided without the trial must leave exactly these six lines and no YPT
        // line.
        EXPECT_EQ(proto.size(), 6u);
    } else {
        ASSERT_GE(proto.size(), 7u);
        EXPECT_EQ(proto[6], c.firstYpt);
    }
}

const MatchCase kMatchCases[] = {
    // A "#" stands for a digit: found in the digit mask (test 2).
    {"IotaByDigitMask", " EU-###", " IOTA EU-005  QSL", true, "PS1: 6", ""},
    // A blank at the end matches the end of the comment (test 3).
    {"BlankAtEndMatchesCommentEnd", "/P ", " OT6V/P", true, "PS1: 6", ""},
    {"BlankInsideFound", "/P ", " SUMMIT /P NICE", true, "PS1: 9", ""},
    {"NoMatchOnPM", "/P ", " QRV /PM", false, "PS1: 0", ""},
    // A blank in front matches the start of the comment.
    {"BlankInFrontMatchesStart", " FT8", " FT8 -16", true, "PS1: 1", ""},
    {"BlankInFrontNotInsideWord", " FT8", " XFT8 -16", false, "PS1: 0", ""},
    // A literal digit is found only in the comment itself (test 1).
    {"LiteralDigitInComment", "14074", " QRG 14074", true, "PS1: 6", ""},
    {"LiteralDigitMixedWithHashNeverMatches", "FT8 -##", " FT8 -16", false, "PS1: 0", ""},
    {"HashMatchesDigitMask", "FT#", " FT8 -16", true, "PS1: 2", ""},
    {"EmptyPatternNeverMatches", "", " IOTA EU-005", false, "PS1: 0", ""},
    // The first "?" is tried with A to Z against the digit mask.
    {"LetterTrial", "ON?#", " QRV FROM ONA1", true, "PS1: 0", "YPT: ONA#"},
    {"LetterTrialLateLetter", "ON?#", " QRV FROM ONZ1", true, "PS1: 0", "YPT: ONA#"},
    {"LetterTrialNoLetterFits", "ON?#", " QRV FROM ON41", false, "PS1: 0", "YPT: ONA#"},
    // The second "?" stays a "?" and matches only a "?" in the comment.
    {"SecondQuestionMarkStays", "?\?-##", " IOTA EU-05", false, "PS1: 0", "YPT: A?-##"},
    {"SecondQuestionMarkMatchesLiteral", "?\?-##", " X?-12", true, "PS1: 0", "YPT: A?-##"},
    // A pattern with "?" that is found outright needs no trial.
    {"QuestionMarkFoundLiterally", "P?", " VEDIAMO UN P? PER", true, "PS1: 13", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Matching, ::testing::ValuesIn(kMatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Matching, LetterTrialStopsAtTheFirstLetterFound)
{
    MatchFixture f;
    EXPECT_TRUE(f.match("ON?#", " QRV FROM ONC1"));
    const auto proto = f.proto();
    // Six lines for the search and one for each of A, B and C; nothing is tried after the hit.
    ASSERT_EQ(proto.size(), 9u);
    EXPECT_EQ(proto[6], "YPT: ONA#");
    EXPECT_EQ(proto[7], "YPT: ONB#");
    EXPECT_EQ(proto[8], "YPT: ONC#");
}

TEST(Matching, FailedLetterTrialTriesAllTwentySixLetters)
{
    MatchFixture f;
    EXPECT_FALSE(f.match("?\?-##", " IOTA EU-005"));
    const auto proto = f.proto();
    ASSERT_EQ(proto.size(), 6u + 26u);
    EXPECT_EQ(proto.back(), "YPT: Z?-##");
}

// A rule serves for many comments. If the trial left "ONA#" in it, the rule would no longer match
// ONB1 or ONC1.
TEST(Matching, RuleIsNotChangedByTheTrial)
{
    MatchFixture f;
    PatternRule rule;
    rule.pattern = "ON?#";
    EXPECT_TRUE(matchRule(f.views, rule, PreparedComment(" QRV FROM ONA1")));
    EXPECT_EQ(rule.pattern, "ON?#");
}

TEST(Matching, WritesNoTraceWhileProtoIsHidden)
{
    // The patterns take different paths: " EU-###" is found by the mask, "ON?#" needs one trial
    // letter for the first comment, and the one with two question marks goes through its letters
    // in vain. The second comment adds a miss for each of them.
    for (std::string_view pattern : {" EU-###", "?\?-##", "ON?#"}) {
        SCOPED_TRACE(pattern);
        MatchFixture f;
        f.views.hidePage(pageOf(ViewId::MemoProto));
        f.match(pattern, " QRV FROM ONA1 EU-005");
        f.match(pattern, " NOTHING HERE");
        EXPECT_TRUE(f.proto().empty());
        // The running total is checked too, since an empty view alone could also mean that lines
        // were written and then dropped.
        EXPECT_EQ(f.views.view(ViewId::MemoProto).appendedTotal(), 0u);
    }
}

// Runs the whole table again without the trace, so that skipping the log lines cannot also skip a
// step of the search.
TEST(Matching, SameResultWithProtoHidden)
{
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(c.name);
        MatchFixture f;
        f.views.hidePage(pageOf(ViewId::MemoProto));
        EXPECT_EQ(f.match(c.pattern, c.comment), c.matches);
    }
}

// The blank added to digitsEnd lets a pattern that ends in a blank match at the end of a comment:
// "/P " is found in " OT6V/P" only once that blank follows it. The plain mask keeps its length, so
// places in it are places in the comment.
TEST(PreparedComment, MasksDigitsAndAddsOneBlank)
{
    const PreparedComment p(" IOTA EU-005 QSL 14.2");
    EXPECT_EQ(p.text(), " IOTA EU-005 QSL 14.2");
    EXPECT_EQ(p.digits(), " IOTA EU-### QSL ##.#");
    EXPECT_EQ(p.digitsEnd(), " IOTA EU-### QSL ##.# ");
}

}  // namespace
}  // namespace korvane
