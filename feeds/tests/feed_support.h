#pragma once

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "feeds/feedspot.h"
#include "feeds/gma.h"
#include "feeds/sota.h"

namespace korvane {

inline std::ostream& operator<<(std::ostream& os, const FeedSpot& s)
{
    return os << "{date=" << s.date << " time=" << s.time << " activator=" << s.activator << " callKey=" << s.callKey
              << " reference=" << s.reference << " freq=[" << s.freq << "] mode=" << s.mode << " freqKey=" << s.freqKey
              << " comment=[" << s.comment << "] spotter=" << s.spotter << "}";
}

namespace test {

// A fixture file's bytes; a file that cannot be read fails the test.
inline std::string feedFixture(const std::string& name)
{
    std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/feeds/tests/data/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    if (out.str().empty())
        ADD_FAILURE() << "cannot read the fixture " << name;
    return out.str();
}

// The watch lines of a SOTA answer, in the order the reader gives them.
inline std::vector<std::string> sotaLines(const std::string& body)
{
    std::vector<std::string> lines;
    for (const FeedSpot& s : readSotaAnswer(body))
        lines.push_back(WatchLine(s));
    return lines;
}

// The watch lines of a GMA file, from its bottom line up.
inline std::vector<std::string> gmaLines(const std::string& body)
{
    std::vector<std::string> lines;
    for (const FeedSpot& s : readGmaFile(body))
        lines.push_back(gmaWatchLine(s));
    return lines;
}

}  // namespace test
}  // namespace korvane
