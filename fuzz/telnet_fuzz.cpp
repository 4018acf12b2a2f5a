// Fuzzes the input side of the telnet connection (TelnetStream: libtelnet
// with our option table and the sub-negotiation filter). Whatever a server
// sends, cut into reads anywhere:
// - the text and our answers are the same as for one read;
// - every answer is one we allow: a refusal (WONT, DONT), or DO ECHO, DO SGA,
//   WILL SGA, and nothing but whole three-byte answers;
// - a sub-negotiation put between two commands changes nothing of how the
//   bytes after it are read (no compression, no text from it);
// - one read never gives more text than its bytes, the answers are never
//   more than the bytes received, and the stream never fails (libtelnet
//   never sees what could make it fail).
// The first two bytes pick the read sizes, the third where a sub-negotiation
// goes and which; the rest is the received stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "telnet/telnetstream.h"

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kDont = 254;
constexpr unsigned char kDo = 253;
constexpr unsigned char kWont = 252;
constexpr unsigned char kWill = 251;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kEcho = 1;
constexpr unsigned char kSga = 3;
constexpr unsigned char kCompress2 = 86;

struct Outcome {
    std::string text;
    std::string replies;
    bool operator==(const Outcome&) const = default;
};

std::string bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

// Sub-negotiations a server may send: the start of compression, one with an
// escaped IAC inside, a long one, an empty one. (The byte after SB is the
// option whatever its value, as libtelnet reads it: "IAC SB IAC SE" opens a
// sub-negotiation of option 255 that the SE does not end.)
std::string subnegotiation(unsigned char pick)
{
    switch (pick % 4) {
    case 0:
        return bytes({kIac, kSb, kCompress2, kIac, kSe});
    case 1:
        return bytes({kIac, kSb, 24, 1, kIac, kIac, 'x', kIac, kSe});
    case 2:
        return bytes({kIac, kSb, 31}) + std::string(40000, 'z') + bytes({kIac, kSe});
    default:
        return bytes({kIac, kSb, 0, kIac, kSe});
    }
}

void checkReplies(std::string_view replies)
{
    if (replies.size() % 3 != 0)
        std::abort();
    for (std::size_t i = 0; i < replies.size(); i += 3) {
        const auto iac = static_cast<unsigned char>(replies[i]);
        const auto verb = static_cast<unsigned char>(replies[i + 1]);
        const auto option = static_cast<unsigned char>(replies[i + 2]);
        if (iac != kIac)
            std::abort();
        const bool refusal = verb == kWont || verb == kDont;
        const bool agreed = (verb == kDo && (option == kEcho || option == kSga)) || (verb == kWill && option == kSga);
        if (!refusal && !agreed)
            std::abort();
    }
}

// Feeds the stream in reads of the given sizes (cycled).
Outcome feed(std::string_view stream, const std::vector<std::size_t>& sizes)
{
    korvane::TelnetStream telnet;
    Outcome out;
    std::size_t n = 0;
    for (std::size_t i = 0; i < stream.size(); ++n) {
        const std::string_view read = stream.substr(i, sizes[n % sizes.size()]);
        i += read.size();
        telnet.receive(read);
        const std::string text = telnet.takeText();
        const std::string replies = telnet.takeReplies();
        out.text += text;
        out.replies += replies;
        if (text.size() > read.size() || out.replies.size() > i || !telnet.error().empty())
            std::abort();
    }
    checkReplies(out.replies);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::vector<std::size_t> sizes = {1 + data[0] % 7u, 1 + data[1] % 61u, 1 + data[0] / 7u};
    const unsigned char where = data[2];
    const std::string_view stream(reinterpret_cast<const char*>(data + 3), size - 3);

    const Outcome whole = feed(stream, {stream.size() + 1});
    if (feed(stream, sizes) != whole || feed(stream, {1}) != whole)
        std::abort();

    // A sub-negotiation where the stream stands between commands.
    std::size_t at = stream.size() * where / 256;
    {
        korvane::TelnetStream probe;
        probe.receive(stream.substr(0, at));
        if (!probe.betweenCommands())
            at = 0;
    }
    const std::string withSub =
        std::string(stream.substr(0, at)) + subnegotiation(where) + std::string(stream.substr(at));
    if (feed(withSub, {withSub.size() + 1}) != whole || feed(withSub, sizes) != whole)
        std::abort();
    return 0;
}
