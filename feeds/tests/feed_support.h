#pragma once

#include <ostream>
#include <string>

#include "feeds/feedspot.h"
#include "support.h"

namespace korvane {

inline std::ostream& operator<<(std::ostream& os, const FeedSpot& s)
{
    return os << "{date=" << s.date << " time=" << s.time << " activator=" << s.activator << " callKey=" << s.callKey
              << " reference=" << s.reference << " freq=[" << s.freq << "] mode=" << s.mode << " freqKey=" << s.freqKey
              << " comment=[" << s.comment << "] spotter=" << s.spotter << "}";
}

namespace test {

inline std::string feedFixture(const std::string& name) { return readSourceFile("feeds/tests/data/" + name); }

}  // namespace test
}  // namespace korvane
