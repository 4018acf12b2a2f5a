#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <utility>

namespace korvane::test {

// Runs korvane-replay with the arguments and returns what it printed on
// standard output and its exit status (-1 when it did not exit normally).
inline std::pair<std::string, int> runReplayTool(const std::string& args)
{
    const std::string cmd = std::string(KORVANE_REPLAY) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {"", -1};
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int status = pclose(p);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace korvane::test
