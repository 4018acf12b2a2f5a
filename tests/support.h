#pragma once

#include <string>
#include <vector>

#include "replay/replay.h"

// A core client on in-memory files and recording ports, for the tests.
namespace korvane::test {

struct Harness {
    Harness();

    // Writes a file of the working directory.
    void file(const std::string& path, std::string content) { files.files[path] = std::move(content); }
    // The working directory a start-up needs: settings, alert and pattern
    // files (empty unless given) and the button pictures.
    void basicDir(std::string settings = "maxlines=500\n", std::string alerts = "", std::string patterns = "");

    Context& ctx() { return replay.client.context(); }
    Client& client() { return replay.client; }
    ViewModel& views() { return replay.client.context().views; }
    const std::deque<std::string>& lines(ViewId id) { return views().view(id).lines(); }
    std::vector<std::string> linesOf(ViewId id);

    MemoryFiles files;
    Replay replay;
};

// The path of a file in the source tree.
std::string sourcePath(const std::string& relative);
std::string readSourceFile(const std::string& relative);

}  // namespace korvane::test
