/*
 * Feeds server bytes to a TelnetStream in reads of each size from one byte up to the whole stream
 * and demands the same text and answers every time, so that no telnet command depends on where a
 * read ends. feed() runs a new stream over the bytes and gathers what comes out into one Fed,
 * which is compared with the case's expected one. Two further tests cover escaping on the way out
 * and the return to a fresh state.
 */
#include "telnet/telnetstream.h"

#include <gtest/gtest.h>

#include <libtelnet.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "telnet/qt/tests/telnetbytes.h"

namespace korvane {
namespace {

using test::bytes;
using test::IAC;

struct Fed {
    std::string text;
    std::string replies;
    bool operator==(const Fed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Fed& f)
{
    // PrintToString quotes the bytes and escapes unprintable ones, so a wrong IAC or CR can be
    // read in the failure message.
    return os << "{text " << testing::PrintToString(f.text) << ", replies " << testing::PrintToString(f.replies) << "}";
}

// The stream fed in reads of `size` bytes; each read's text is checked
// against its length, the answers against all bytes received.
Fed feed(const std::string& stream, std::size_t size)
{
    TelnetStream telnet;
    Fed out;
    for (std::size_t i = 0; i < stream.size(); i += size) {
        const std::string_view read = std::string_view(stream).substr(i, size);
        telnet.receive(read);
        const std::string text = telnet.takeText();
        // Text held back and released later would fail here: with one-byte reads, a CR kept until
        // its LF would give two bytes for one.
        EXPECT_LE(text.size(), read.size());
        out.text += text;
        out.replies += telnet.takeReplies();
        // The bound covers the whole stream so far because an answer may finish a command begun in
        // earlier reads: with one-byte reads, three answer bytes can follow a single byte.
        EXPECT_LE(out.replies.size(), i + read.size());
    }
    EXPECT_EQ(telnet.error(), "");
    return out;
}

struct StreamCase {
    std::string name;
    std::string stream;
    Fed expected;
};

std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

const std::string kSpot = "DX de OH0M:      21044.0  K5OHY        WWFF KFF-2989                  1830Z\r\n";

// Echo is accepted (WILL gives DO, WONT gives DONT), while compression and terminal type are
// refused. The second spot arrives as plain text although the compression start marker precedes
// it. A NUL after CR is dropped and a doubled IAC becomes one 0xff. A command inside an open
// subnegotiation ends it: "xyz" vanishes, DO is answered with WONT, and "b" is text again.
const StreamCase kStreamCases[] = {
    {"LoginWithServerEcho",
     "login: " + bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO}) +
         "Password: " + bytes({IAC, TELNET_WONT, TELNET_TELOPT_ECHO}) + "\r\n",
     {"login: Password: \r\n", bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO, IAC, TELNET_DONT, TELNET_TELOPT_ECHO})}},
    {"CompressionStartBetweenSpots",
     kSpot +
         bytes({IAC, TELNET_WILL, TELNET_TELOPT_COMPRESS2, IAC, TELNET_SB, TELNET_TELOPT_COMPRESS2, IAC, TELNET_SE}) +
         kSpot,
     {kSpot + kSpot, bytes({IAC, TELNET_DONT, TELNET_TELOPT_COMPRESS2})}},
    {"PaddingAndEscapedIac", "a\r" + bytes({0}) + "b" + bytes({IAC, IAC}) + "\r\n", {"a\rb\xff\r\n", ""}},
    {"SubnegotiationCutShortByACommand",
     "a" + bytes({IAC, TELNET_SB, TELNET_TELOPT_TTYPE}) + "xyz" + bytes({IAC, TELNET_DO, TELNET_TELOPT_TTYPE}) + "b",
     {"ab", bytes({IAC, TELNET_WONT, TELNET_TELOPT_TTYPE})}},
};

class TelnetStreamSplit : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TelnetStreamSplit, SameTextAndAnswersForEveryReadSize)
{
    const StreamCase& c = GetParam();
    for (std::size_t size = 1; size <= c.stream.size(); ++size)
        EXPECT_EQ(feed(c.stream, size), c.expected) << "reads of " << size;
}

INSTANTIATE_TEST_SUITE_P(TelnetStream, TelnetStreamSplit, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return info.param.name; });

TEST(TelnetStream, SentTextHasItsIacBytesDoubled)
{
    TelnetStream telnet;
    // The literal is split because "\xffb" would be read as one hex escape.
    telnet.send("a\xff"
                "b\r\n");
    EXPECT_EQ(telnet.takeReplies(), "a\xff\xff"
                                    "b\r\n");
    EXPECT_EQ(telnet.takeText(), "");
}

TEST(TelnetStream, ResetForgetsTheOpenCommandAndTheEcho)
{
    TelnetStream telnet;
    // The trailing IAC SB leaves a command open, and the answer to WILL ECHO is not taken, so
    // reset() has to drop both.
    telnet.receive(bytes({IAC, TELNET_WILL, TELNET_TELOPT_ECHO, IAC, TELNET_SB}));
    EXPECT_TRUE(telnet.serverEchoes());
    EXPECT_FALSE(telnet.betweenCommands());
    telnet.reset();
    EXPECT_FALSE(telnet.serverEchoes());
    EXPECT_TRUE(telnet.betweenCommands());
    EXPECT_EQ(telnet.takeReplies(), "");
    telnet.receive("text");
    EXPECT_EQ(telnet.takeText(), "text");
}

}  // namespace
}  // namespace korvane
