#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

// The example working directory, copied under the system's temporary folder
// (named by the test, so tests running side by side do not meet), with more
// settings at the end of its korvane.cfg; removed at the end.
class ExampleWithSettings {
public:
    ExampleWithSettings(const std::string& name, const std::string& more)
        : dir_(std::filesystem::temp_directory_path() / ("korvane-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(std::string(KORVANE_SOURCE_DIR) + "/example", dir_,
                              std::filesystem::copy_options::recursive);
        std::ofstream(dir_ / "korvane.cfg", std::ios::app) << "\n" << more;
    }
    ~ExampleWithSettings() { std::filesystem::remove_all(dir_); }
    ExampleWithSettings(const ExampleWithSettings&) = delete;
    ExampleWithSettings& operator=(const ExampleWithSettings&) = delete;
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace korvane::test
