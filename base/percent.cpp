/*
 * Turns bytes into the %XX form used in web addresses. percentEncodedValue works byte by byte, so
 * a two-byte UTF-8 character becomes two escapes.
 */
#include "base/percent.h"

namespace korvane {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

void appendPercentEscape(std::string& out, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    // The high four bits come first: byte 0x2F gives "2" and then "F", so a slash becomes %2F.
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

std::string percentEncodedValue(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c))
            out += ch;
        else
            appendPercentEscape(out, c);
    }
    return out;
}

}  // namespace korvane
