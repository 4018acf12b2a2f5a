/*
 * Checks the replay from two sides: through the built tool, whose JSON output is parsed again, and
 * by direct calls of its parts, such as the argument parser, the cutting into reads and the JSON
 * strings. The tool's exit status follows one scheme throughout: 2 for bad arguments, 1 for an
 * input file that cannot be read, and 0 once a document is printed, even one that reports start-up
 * errors. The feed tests build most of the expected lines by sending the same data files through
 * the program's own readers and formatters, so they check order and repetition more than layout.
 */
#include "replay/replay.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/version.h"
#include "feeds/gma.h"
#include "feeds/sota.h"
#include "json_reader.h"
#include "replay/json.h"
#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

using test::runReplayTool;

using test::parseJson;

TEST(ReplayTool, PrintsEveryViewAndPageOfTheExampleDirectory)
{
    auto [out, status] = runReplayTool("--dir " + test::sourcePath("example"));
    ASSERT_EQ(status, 0);
    std::string error;
    auto doc = parseJson(out, &error);
    ASSERT_TRUE(doc) << error;
    const auto& d = *doc;
    EXPECT_EQ(d["caption"].str(), "Korvane 2.4.0");
    EXPECT_TRUE(d["errors"].array().empty()) << out;

    std::vector<std::string> keys;
    for (const auto& [k, v] : d.object())
        keys.push_back(k);
    // The keys in the order printed. There is no "tuned" among them, as that key appears only with
    // rig= set.
    EXPECT_EQ(keys, (std::vector<std::string>{"caption", "pages", "views", "labels", "hosts", "sounds", "sent",
                                              "opened", "errors", "board"}));

    // The count and the names are checked together: the count alone would also pass with a view
    // listed under a wrong name.
    ASSERT_EQ(d["views"].object().size(), kViewCount);
    for (const auto& v : viewCatalogue()) {
        EXPECT_NO_THROW(d["views"][v.name]) << v.name;
    }

    ASSERT_EQ(d["pages"].array().size(), kPageCount);
    const auto& first = d["pages"][0];
    EXPECT_EQ(first["page"].str(), "TabSheet17");
    EXPECT_EQ(first["caption"].str(), "DX");
    EXPECT_TRUE(first["visible"].boolean());
    // The caption is checked inside the loop, which would pass silently if the page were missing;
    // the flag makes its absence a failure.
    bool sawWlota = false;
    for (const auto& p : d["pages"].array()) {
        if (p["page"].str() == "TabSheet43") {
            sawWlota = true;
            EXPECT_EQ(p["caption"].str(), "W&LOTA");
        }
        // A hidden page is expected to stay in the list, marked as not visible.
        if (p["page"].str() == "TabSheet58") {
            EXPECT_FALSE(p["visible"].boolean());
        }
    }
    EXPECT_TRUE(sawWlota);
    // The board's page came after the others and is listed last.
    EXPECT_EQ(d["pages"].array().back()["page"].str(), "TabSheetSpots");
    EXPECT_EQ(d["pages"].array().back()["caption"].str(), "Spots");
    EXPECT_FALSE(d["hosts"].array().empty());
    EXPECT_FALSE(d["labels"]["Panel1"].boolean());
    // Not empty even without a feed file, because the GMA view begins with its title line.
    EXPECT_FALSE(d["views"]["MemoGMAwatch"].array().empty());
}

TEST(ReplayTool, ReportsStartUpFailuresInTheDocument)
{
    auto [out, status] = runReplayTool("--dir /nonexistent-korvane-dir");
    // A directory that cannot be used is a result of the replay, not a failure of the tool: the
    // status stays 0 and the reason stands under "errors".
    ASSERT_EQ(status, 0);
    auto doc = parseJson(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["errors"].strings(), std::vector<std::string>{"File not found"});
}

TEST(ReplayTool, PrintsTheBuildsVersion)
{
    auto [out, status] = runReplayTool("--version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "korvane-replay " + std::string(kVersion) + "\n");
}

TEST(ReplayTool, RejectsBadArguments)
{
    // Refused on the command line, although cutIntoReads() takes 0 to mean one line a read; to get
    // that, the option is left out.
    EXPECT_EQ(runReplayTool("--chunk-bytes 0").second, 2);
    EXPECT_EQ(runReplayTool("--frobnicate").second, 2);
    // The arguments are well formed here, but the file cannot be read: status 1, not 2.
    EXPECT_EQ(runReplayTool("--cluster /nonexistent-korvane-file").second, 1);
}

TEST(ReplayArgs, ParsesEveryOption)
{
    std::string error;
    auto o = parseReplayArgs({"--dir", "d", "--cluster", "c", "--rbn", "r", "--sota", "s1", "--sota", "s2", "--gma",
                              "g", "--chunk-bytes", "7", "--mute-all", "--mute-rbn"},
                             error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->dir, "d");
    EXPECT_EQ(o->clusterFile, "c");
    EXPECT_EQ(o->rbnFile, "r");
    // --sota and --gma may be repeated and keep their order, which decides which file answers
    // first.
    EXPECT_EQ(o->sotaFiles, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(o->gmaFiles, std::vector<std::string>{"g"});
    EXPECT_EQ(o->chunkBytes, 7u);
    EXPECT_TRUE(o->muteAll);
    EXPECT_TRUE(o->muteRbn);
    // An option that ends the line without its value is refused.
    EXPECT_FALSE(parseReplayArgs({"--dir"}, error));
}

TEST(ReplayReads, CutsBytesOrLines)
{
    // Seven bytes cut by three give 3, 3 and 1: the last read is short, not padded.
    EXPECT_EQ(cutIntoReads("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
    // A size of 0 cuts after line ends. "\r\n", "\n" and a lone "\r" each end a line and stay in
    // its read, and the rest without a line end is a read too.
    EXPECT_EQ(cutIntoReads("a\r\nb\nc\rd", 0), (std::vector<std::string>{"a\r\n", "b\n", "c\r", "d"}));
    // Empty input gives no read at all, not one empty read.
    EXPECT_TRUE(cutIntoReads("", 0).empty());
}

TEST(ReplayJson, EscapesControlsAndKeepsUtf8)
{
    std::string out;
    appendJsonString(out, std::string("a\"b\\c\n\x07\xC3\xA9\xE9", 10));
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0007\xC3\xA9\xC3\xA9\"");
    EXPECT_TRUE(test::parseJson(out));
}

// A file of its own under the system's temporary folder, removed at the end.
class TempFile {
public:
    // The process id in the name keeps test processes that run side by side apart.
    TempFile(const std::string& name, const std::string& content)
        : path_(std::filesystem::temp_directory_path() / ("korvane-" + std::to_string(getpid()) + "-" + name))
    {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is handed to the tool.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The lines the SOTA view should show for an answer, in the order the reader returns its spots. It
// takes the JSON list and the HTML page alike.
std::vector<std::string> sotaLinesOf(const std::string& body)
{
    std::vector<std::string> lines;
    for (const FeedSpot& s : readSotaAnswer(body))
        lines.push_back(WatchLine(s));
    return lines;
}

// The same for a GMA file. Its order is already that of the view, so the test below does not
// reverse it.
std::vector<std::string> gmaLinesOf(const std::string& body)
{
    std::vector<std::string> lines;
    for (const FeedSpot& s : readGmaFile(body))
        lines.push_back(gmaWatchLine(s));
    return lines;
}

TEST(ReplayFeeds, TheFirstFilesAnswerTheStartUpAndEachFurtherOneATick)
{
    const std::string json = test::readSourceFile("feeds/tests/data/sota.json");
    const std::string page = test::readSourceFile("feeds/tests/data/sota_page.html");
    const std::string csv = test::readSourceFile("feeds/tests/data/gma_spots.csv");
    // The second GMA answer: one new spot above a spot already shown.
    const std::string newSpot = "20261216,1130,DL1AAA,DL3CCC/P,\"later\",DM/BW-002,7.032,CW,";
    const std::string csv2 =
        "GMA Spots\nDATE,TIME\n" + newSpot + "\n" + "20261216,1045,DL1AAA,DL2BBB/P,\"Top spot\",DM/BW-001,7032,CW,x\n";
    // Has to live until the tool has finished, as its destructor deletes the file.
    TempFile gma2("gma2.csv", csv2);
    // The example directory polls the SOTA API address: its answers come from
    // the SOTA queue all the same.
    auto [out, status] = runReplayTool("--dir " + test::sourcePath("example") + " --sota " +
                                       test::sourcePath("feeds/tests/data/sota.json") + " --gma " +
                                       test::sourcePath("feeds/tests/data/gma_spots.csv") + " --sota " +
                                       test::sourcePath("feeds/tests/data/sota_page.html") + " --gma " + gma2.path());
    ASSERT_EQ(status, 0);
    std::string error;
    auto doc = parseJson(out, &error);
    ASSERT_TRUE(doc) << error;
    const auto& views = (*doc)["views"];

    // SOTA: the JSON list at start-up (oldest spot first), then the page's
    // spots, all new, from its top.
    std::vector<std::string> sota = sotaLinesOf(json);
    // The braces build a new vector from the reversed range before the assignment, so reading from
    // sota itself does no harm.
    sota = {sota.rbegin(), sota.rend()};
    for (const std::string& l : sotaLinesOf(page))
        sota.push_back(l);
    // Guards the comparison: the expected lines come from the program's own reader, and if that
    // found nothing, two empty lists would agree.
    ASSERT_EQ(sota.size(), 6u);
    EXPECT_EQ(views["MemoSOTAwatch"].strings(), sota);

    // GMA: the title, the file from its bottom line up, then only the new spot.
    std::vector<std::string> gma = {"German Mountain Award - https://www.cqgma.org"};
    for (const std::string& l : gmaLinesOf(csv))
        gma.push_back(l);
    gma.push_back("16.12.2026 1130  DL1AAA:        7.032 CW     DL3CCC/P     DM/BW-002  later");
    // As the whole view is compared, the 10:45 spot that the second file repeats must not appear
    // twice.
    EXPECT_EQ(views["MemoGMAwatch"].strings(), gma);
    EXPECT_TRUE((*doc)["errors"].array().empty());
}

TEST(ReplayFeeds, WithoutFeedFilesThePollsFailQuietly)
{
    MemoryFiles files;
    files.files = {
        {"korvane.cfg", "maxlines=50\n"}, {"kralert.cfg", ""}, {"krpattern.cfg", ""}, {"images/green.bmp", "BM"}};
    Replay replay(files);
    std::string error;
    ASSERT_TRUE(runReplay(replay, ReplayOptions{}, error)) << error;
    // Both feeds are asked once, SOTA before GMA, even though no file is there to answer.
    EXPECT_EQ(replay.http.requested, (std::vector<std::string>{"https://sotawatch.sota.org.uk/spots.php",
                                                               "https://www.cqgma.org/gma_spots.csv"}));
    EXPECT_TRUE(replay.client.views().view(ViewId::MemoSOTAwatch).lines().empty());
    // The one line is the title; the failed polls add neither a line nor an error message.
    EXPECT_EQ(replay.client.views().view(ViewId::MemoGMAwatch).lines().size(), 1u);
    EXPECT_TRUE(replay.errors.messages.empty());
    EXPECT_EQ(replay.http.waiting(), 0u);
}

TEST(ReplayFeeds, AFeedFileThatCannotBeReadStopsTheTool)
{
    // The directory itself is fine, so the status of 1 comes from the feed file alone.
    EXPECT_EQ(runReplayTool("--dir " + test::sourcePath("example") + " --sota /nonexistent-korvane-file").second, 1);
    EXPECT_EQ(runReplayTool("--dir " + test::sourcePath("example") + " --gma /nonexistent-korvane-file").second, 1);
}

}  // namespace
}  // namespace korvane
