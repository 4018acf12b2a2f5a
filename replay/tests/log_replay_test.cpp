// The replay reads the logs of adif= as the program does, on the spot: a
// session and a log give the same marks, as the alerts of needed= and
// neededband=, every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "alerts/tests/spot_lines.h"
#include "json_reader.h"
#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" of the session as written. The stream is a temporary, closed at the
// end of the statement, so the tool started later finds the whole text on disk.
void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ReplayTool, MarksSpotsByTheLogsOfAdifLines)
{
    const fs::path dir = fs::temp_directory_path() / ("korvane-log-replay-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left; a folder that does not
    // exist is no error.
    fs::remove_all(dir);
    // One log that exists and one that does not, both relative to the folder given with --dir.
    write(dir / "korvane.cfg", "maxlines=500\nadif=logs/main.adi\nadif=missing.adi\n");
    write(dir / "kralert.cfg", "needed=on\nneededband=on\n");
    write(dir / "krpattern.cfg", "");
    fs::copy(test::sourcePath("example/images"), dir / "images");
    write(dir / "files/cty.dat", test::readSourceFile("country/tests/data/cty.dat"));
    write(dir / "files/cty.csv", test::readSourceFile("country/tests/data/cty.csv"));
    // The number in an ADIF tag is the length of its value: 6 for DL1ABC, 3 for 20m. The log holds
    // one confirmed contact on 20 m.
    write(dir / "logs/main.adi", "<EOH>\n<CALL:6>DL1ABC<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y<EOR>\n");
    // Measured against that log: an entity not in it, its entity on another band (21 MHz), and its
    // entity on the band already worked.
    const std::string fresh = test::spotLine("14025.0", "PA3ABC", "CQ");
    const std::string newBand = test::spotLine("21025.0", "DL9ZZ", "CQ");
    const std::string worked = test::spotLine("14025.0", "DL1ABC", "CQ");
    write(dir / "session.txt", fresh + "\r\n" + newBand + "\r\n" + worked + "\r\n");

    const std::string args = "--dir " + dir.string() + " --cluster " + (dir / "session.txt").string();
    const auto [out, status] = test::runReplayTool(args);
    ASSERT_EQ(status, 0);
    const auto doc = test::parseJson(out);
    ASSERT_TRUE(doc);
    // The whole list is compared, so the third spot, which is new in neither way, must raise no
    // alert.
    EXPECT_EQ((*doc)["views"]["MemoAlerts"].strings(), (std::vector<std::string>{fresh, newBand}));
    const std::vector<std::string> dx = (*doc)["views"]["MemoDX"].strings();
    EXPECT_NE(std::find(dx.begin(), dx.end(), "*** log logs/main.adi: 1 QSO, 1 entity, read in 0.0 s"), dx.end());
    EXPECT_NE(std::find(dx.begin(), dx.end(), "*** log missing.adi: not found"), dx.end());
    // The output contains "read in 0.0 s", so a reading time that varied between runs would show
    // here.
    EXPECT_EQ(test::runReplayTool(args).first, out);  // the same every time
    fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane
