/*
 * Gives tests a client on in-memory files, a view of its state, and access to files in the source
 * tree.
 */
#include "support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvane::test {

State state(Client& c)
{
    // The initialisers are positional and must follow the field order of State: swapping the two
    // WCY lines would still compile. The fields are references, so writes reach the client's
    // server bar and the State must not outlive the client.
    ServerBar& bar = c.serverBar();
    return State{c.views(),    bar.hosts,    bar.hostIndex,     bar.dxc,          bar.rbn,  bar.wcyLine1,
                 bar.wcyLine2, bar.wcyShown, bar.windowCaption, bar.hostsFocused, c.ports()};
}

// The working directory holds a country file, as a user's does once the
// system's is installed: without one, the start-up tells of it in the DX view.
Harness::Harness() : replay(files)
{
    file("files/cty.dat", "Netherlands:  14:  27:  EU:  52.28:  -5.47:  -1.0:  PA:\n    PA,PB,PC,PD,PE,PF,PG,PH,PI;\n");
}

void writeBasicDir(MemoryFiles& files, std::string settings, std::string alerts, std::string patterns)
{
    // Replaces these five entries and leaves others, such as the country file, in place.
    files.files["korvane.cfg"] = std::move(settings);
    files.files["kralert.cfg"] = std::move(alerts);
    files.files["krpattern.cfg"] = std::move(patterns);
    files.files["images/green.bmp"] = "BM";
    files.files["images/red.bmp"] = "BM";
}

void Harness::basicDir(std::string settings, std::string alerts, std::string patterns)
{
    writeBasicDir(files, std::move(settings), std::move(alerts), std::move(patterns));
}

std::vector<std::string> Harness::linesOf(ViewId id)
{
    const auto& l = lines(id);
    return {l.begin(), l.end()};
}

std::string sourcePath(const std::string& relative) { return std::string(KORVANE_SOURCE_DIR) + "/" + relative; }

std::string readSourceFile(const std::string& relative)
{
    // Binary mode keeps line endings as stored, so comparisons see the exact bytes.
    std::ifstream in(sourcePath(relative), std::ios::binary);
    if (!in)
        throw std::runtime_error("missing test file " + relative);
    // An empty file yields an empty string, while one that can't be opened has already thrown.
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace korvane::test
