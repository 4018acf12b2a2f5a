#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "cluster/receive.h"

// Spot lines laid out in the columns a cluster sends, and their fields, for
// the routing and alert tests.
namespace korvane::test {

inline std::string padded(std::string_view s, std::size_t width)
{
    std::string r(cut(s, width));
    r.resize(width, ' ');
    return r;
}

// "DX de SPOTTER:" to column 16, the frequency right-aligned in columns 17 to
// 24, the call from column 27, the comment in columns 40 to 69, the time.
inline std::string spotLine(std::string_view freq, std::string_view call, std::string_view comment,
                            std::string_view spotter = "W3LPL")
{
    std::string s = padded("DX de " + std::string(spotter) + ":", 16);
    s += std::string(freq.size() < 8 ? 8 - freq.size() : 0, ' ') + std::string(freq);
    s += "  ";
    s += padded(call, 13);
    s += padded(comment, 30);
    s += " 1200Z";
    return s;
}

// The fields the receive path cuts from a line.
inline ClusterSpot spotOf(const std::string& line) { return cutSpot(line); }

inline ClusterSpot spot(std::string_view freq, std::string_view call, std::string_view comment)
{
    return spotOf(spotLine(freq, call, comment));
}

}  // namespace korvane::test
