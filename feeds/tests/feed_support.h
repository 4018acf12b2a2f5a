#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "feeds/feedspot.h"

namespace korvane {

inline std::ostream& operator<<(std::ostream& os, const FeedSpot& s)
{
    return os << "{date=" << s.date << " time=" << s.time << " activator=" << s.activator << " callKey=" << s.callKey
              << " reference=" << s.reference << " freq=[" << s.freq << "] mode=" << s.mode << " freqKey=" << s.freqKey
              << " comment=[" << s.comment << "] spotter=" << s.spotter << "}";
}

namespace test {

// A fixture file's bytes; empty when it cannot be read.
inline std::string feedFixture(const std::string& name)
{
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/feeds/tests/data/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace test
}  // namespace korvane
