#pragma once

#include <string>
#include <vector>

#include "replay/replay.h"

// A core client on in-memory files and recording ports, for the tests.
namespace korvane::test {

// The state of the client's server bar and its ports under the names the
// tests use.
struct State {
    ViewModel& views;
    std::vector<std::string>& hosts;
    int& hostIndex;
    ConnectionControls& dxc;
    ConnectionControls& rbnControls;
    std::string& wcyLine1;
    std::string& wcyLine2;
    bool& wcyShown;
    std::string& windowCaption;
    bool& hostsFocused;
    const Ports& ports;
};
State state(Client& client);

// The working directory a start-up needs: settings, alert and pattern files
// (empty unless given) and the button pictures.
void writeBasicDir(MemoryFiles& files, std::string settings = "maxlines=500\n", std::string alerts = "",
                   std::string patterns = "");

struct Harness {
    Harness();

    // Writes a file of the working directory.
    void file(const std::string& path, std::string content) { files.files[path] = std::move(content); }
    // The working directory a start-up needs: settings, alert and pattern
    // files (empty unless given) and the button pictures.
    void basicDir(std::string settings = "maxlines=500\n", std::string alerts = "", std::string patterns = "");

    State ctx() { return state(replay.client); }
    Client& client() { return replay.client; }
    ViewModel& views() { return replay.client.views(); }
    const LineStore& lines(ViewId id) { return views().view(id).lines(); }
    std::vector<std::string> linesOf(ViewId id);

    MemoryFiles files;
    Replay replay;
};

// The path of a file in the source tree.
std::string sourcePath(const std::string& relative);
std::string readSourceFile(const std::string& relative);

}  // namespace korvane::test
