#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "base/textfile.h"
#include "startup_rig.h"
#include "support.h"

// Helpers of the cluster receive tests: real lines from cluster/tests/data
// and the start-up they run on.
namespace korvane::test {

// The lines of a fixture file (LF line ends in the file).
inline std::vector<std::string> fixtureLines(const std::string& name)
{
    const std::string text = readSourceFile("cluster/tests/data/" + name);
    std::vector<std::string> lines;
    for (std::string_view l : splitLines(text))
        lines.emplace_back(l);
    return lines;
}

// Line n (counted from 1) of a fixture file.
inline std::string fixtureLine(const std::string& name, std::size_t n) { return fixtureLines(name).at(n - 1); }

// Lines as a cluster sends them: each ended by CR LF.
inline std::string onWire(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// A line without its BEL bytes, cut to the 120 bytes a view receives.
inline std::string shownSpot(std::string_view line)
{
    std::string s;
    for (char c : line)
        if (c != '\a')
            s += c;
    return s.substr(0, 120);
}

// The texts of a view that are spot lines.
template <class Rig> std::vector<std::string> spotLinesOf(Rig& h, ViewId id)
{
    std::vector<std::string> spots;
    for (const auto& l : h.linesOf(id))
        if (startsWith(l, "DX de"))
            spots.push_back(l);
    return spots;
}

// A start-up with the given alert and pattern files and a cap that no test
// reaches, on subsystems of its own.
inline void startUp(StartUpRig& h, std::string alerts = "", std::string patterns = "")
{
    h.basicDir("maxlines=100000\n", std::move(alerts), std::move(patterns));
    h.run();
}

}  // namespace korvane::test
