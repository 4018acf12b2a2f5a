// korvane-replay: runs the start-up loading of a working directory and feeds
// recorded sessions through the receive handlers, then prints the state of
// every view as JSON. Lets users try their pattern and alert files offline.
#include <cstdio>
#include <string>
#include <vector>

#include "base/version.h"
#include "replay/replay.h"

namespace {

constexpr const char* kUsage =
    "usage: korvane-replay [--dir DIR] [--cluster FILE] [--rbn FILE] [--sota FILE]... [--gma FILE]...\n"
    "                      [--chunk-bytes N] [--mute-all] [--mute-rbn] [--connected cluster|rbn]...\n"
    "                      [--double-click VIEW:LINE:COLUMN]... [--menu SOTAmap]...\n"
    "                      [--clock UTC] [--clock-step-ms N] [--country-file FILE]\n"
    "       korvane-replay --version\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("korvane-replay %.*s\n", static_cast<int>(korvane::kVersion.size()), korvane::kVersion.data());
            return 0;
        }
    std::string error;
    auto options = korvane::parseReplayArgs(args, error);
    if (!options) {
        std::fprintf(stderr, "korvane-replay: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    korvane::DiskFiles files(options->dir);
    korvane::Replay replay(files);
    if (!korvane::runReplay(replay, *options, error)) {
        std::fprintf(stderr, "korvane-replay: %s\n", error.c_str());
        return 1;
    }
    const std::string json = korvane::replayJson(replay);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}
