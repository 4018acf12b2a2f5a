// The reader of the daemon's answers: the block of the command waited for,
// in any pieces, past garbage, within its bounds.
#include "rig/answers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace korvane {

std::ostream& operator<<(std::ostream& os, const RigAnswer& a)
{
    os << "{RPRT " << a.code;
    if (a.frequency)
        os << ", frequency " << *a.frequency;
    if (a.mode)
        os << ", mode " << *a.mode;
    if (a.vfoCheck)
        os << ", ChkVFO " << *a.vfoCheck;
    return os << "}";
}

namespace {

struct AnswerCase {
    const char* name;
    const char* command;
    std::string received;
    std::optional<RigAnswer> answer;
};

RigAnswer code(int c) { return RigAnswer{c, std::nullopt, std::nullopt, std::nullopt}; }
RigAnswer frequency(std::int64_t hz) { return RigAnswer{0, hz, std::nullopt, std::nullopt}; }
RigAnswer vfo(int v) { return RigAnswer{0, std::nullopt, std::nullopt, v}; }

// The texts of rigctld 4.5 (Debian 12) for the commands of a tune, and what
// may come around them.
const AnswerCase kAnswerCases[] = {
    {"SetFreq", "set_freq", "set_freq: 14025000\nRPRT 0\n", code(0)},
    {"SetFreqWithVfo", "set_freq", "set_freq: currVFO 14025000\nRPRT 0\n", code(0)},
    {"GetFreq", "get_freq", "get_freq:\nFrequency: 14025000\nRPRT 0\n", frequency(14'025'000)},
    {"GetFreqWithDecimals", "get_freq", "get_freq:\nFrequency: 14025000.000000\nRPRT 0\n", frequency(14'025'000)},
    {"GetMode", "get_mode", "get_mode:\nMode: PKTUSB\nPassband: 3000\nRPRT 0\n",
     RigAnswer{0, std::nullopt, "PKTUSB", std::nullopt}},
    {"Rejected", "set_mode", "set_mode: PKTUSB -1\nRPRT -9\n", code(-9)},
    {"CrLf", "get_freq", "get_freq:\r\nFrequency: 7010000\r\nRPRT 0\r\n", frequency(7'010'000)},
    {"ChkVfoWithoutRprt", "chk_vfo", "ChkVFO: 1\n", vfo(1)},
    {"ChkVfoOff", "chk_vfo", "ChkVFO: 0\n", vfo(0)},
    {"ChkVfoOldForm", "chk_vfo", "CHKVFO 1\n", vfo(1)},
    {"ChkVfoDigitAlone", "chk_vfo", "0\n", vfo(0)},
    {"ChkVfoAsABlock", "chk_vfo", "chk_vfo:\nChkVFO: 1\nRPRT 0\n", vfo(1)},
    // Lenient: unknown keys, stray answers and garbage before the block.
    {"UnknownKeysIgnored", "get_freq", "get_freq:\nVFO: VFOA\nSomething new: 5\nFrequency: 3525000\nRPRT 0\n",
     frequency(3'525'000)},
    {"StrayRprtBeforeTheBlock", "get_freq", "RPRT 0\nset_mode: CW -1\nRPRT 0\nget_freq:\nFrequency: 1\nRPRT 0\n",
     frequency(1)},
    {"GarbageBeforeTheBlock", "get_freq",
     "\x01\xff\xfe"
     " binary\n\n:::\nget_freq:\nFrequency: 7010000\nRPRT 0\n",
     frequency(7'010'000)},
    {"BadValuesLeftOut", "get_freq", "get_freq:\nFrequency: lots\nMode: C W\nRPRT 0\n", code(0)},
    {"NegativeFrequencyLeftOut", "get_freq", "get_freq:\nFrequency: -5\nRPRT 0\n", code(0)},
    {"HugeCodeClamped", "set_freq", "set_freq: 1\nRPRT -99999999999\n", code(std::numeric_limits<int>::min())},
    // No answer: a block without its end, another command's block, nothing.
    {"NoEnd", "get_freq", "get_freq:\nFrequency: 14025000\n", std::nullopt},
    {"OtherCommand", "get_freq", "get_mode:\nMode: CW\nRPRT 0\n", std::nullopt},
    {"HeaderPrefixOnly", "get_freq", "get_frequency:\nFrequency: 1\nRPRT 0\n", std::nullopt},
    {"ChkVfoOnlyForChkVfo", "get_freq", "ChkVFO: 1\n1\n", std::nullopt},
    {"Nothing", "set_freq", "", std::nullopt},
};

class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, WholeAndByteByByte)
{
    const AnswerCase& c = GetParam();
    AnswerReader whole;
    whole.expect(c.command);
    EXPECT_EQ(whole.receive(c.received), c.answer);

    // The same bytes one at a time: the answer comes with its last byte.
    AnswerReader bytewise;
    bytewise.expect(c.command);
    std::optional<RigAnswer> got;
    for (char ch : c.received)
        if (auto a = bytewise.receive(std::string_view(&ch, 1))) {
            EXPECT_FALSE(got.has_value()) << "a second answer";
            got = a;
        }
    EXPECT_EQ(got, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Daemon, Answers, testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Answers, NothingIsReadWhileNothingIsAwaited)
{
    AnswerReader r;
    EXPECT_EQ(r.receive("get_freq:\nFrequency: 1\nRPRT 0\n"), std::nullopt);
    EXPECT_EQ(r.ignoredLines(), 3u);
    // What follows an answer in the same piece is not read as a second one.
    r.expect("set_freq");
    EXPECT_EQ(r.receive("set_freq: 1\nRPRT 0\nset_freq: 2\nRPRT -1\n"), code(0));
    EXPECT_FALSE(r.waiting());
}

TEST(Answers, AnEndlessLineIsSkippedWithinItsBound)
{
    AnswerReader r;
    r.expect("get_freq");
    // A megabyte without a line end, in pieces: nothing of it is kept past
    // the bound, and the line it ends is skipped.
    const std::string piece(4096, 'x');
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(r.receive(piece), std::nullopt);
    EXPECT_EQ(r.receive("RPRT 0\n"), std::nullopt);
    EXPECT_EQ(r.ignoredLines(), 1u);
    // The next lines read as usual.
    EXPECT_EQ(r.receive("get_freq:\nFrequency: 14025000\nRPRT 0\n"), frequency(14'025'000));
    // A line just within the bound is read.
    r.expect("get_mode");
    const std::string longKey(AnswerReader::kMaxLineBytes - 3, 'k');
    EXPECT_EQ(r.receive("get_mode:\n" + longKey + ": 1\nMode: CW\nRPRT 0\n"),
              (RigAnswer{0, std::nullopt, "CW", std::nullopt}));
}

TEST(Answers, ABlockOfEndlessLinesIsReadOnlyToItsBound)
{
    AnswerReader r;
    r.expect("get_freq");
    std::string block = "get_freq:\n";
    for (std::size_t i = 0; i < AnswerReader::kMaxBlockLines; ++i)
        block += "Key: value\n";
    // A value past the bound is not read; the end still is.
    block += "Frequency: 7010000\nRPRT 0\n";
    EXPECT_EQ(r.receive(block), code(0));
}

TEST(Answers, ErrorNamesOfTheDaemon)
{
    EXPECT_EQ(rigErrorName(-9), "rejected");
    EXPECT_EQ(rigErrorName(-1), "invalid parameter");
    EXPECT_EQ(rigErrorName(-5), "timed out");
    EXPECT_EQ(rigErrorName(-11), "not available");
    EXPECT_EQ(rigErrorName(0), "");
    EXPECT_EQ(rigErrorName(-99), "");
    EXPECT_EQ(rigErrorName(7), "");
}

}  // namespace
}  // namespace korvane
