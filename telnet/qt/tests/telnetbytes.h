#pragma once

#include <libtelnet.h>

#include <initializer_list>
#include <string>

namespace korvane::test {

// The bytes of a telnet command sequence written as codes, e.g.
// bytes({IAC, TELNET_DO, TELNET_TELOPT_ECHO}).
inline std::string bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s += static_cast<char>(c);
    return s;
}

inline constexpr int IAC = TELNET_IAC;

}  // namespace korvane::test
