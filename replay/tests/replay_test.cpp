#include "replay/replay.h"

#include <array>
#include <cstdio>

#include <gtest/gtest.h>

#include "app/version.h"
#include "json_reader.h"
#include "replay/json.h"
#include "support.h"

namespace korvane {
namespace {

using test::parseJson;

// Runs the replay command and returns what it printed and its exit status.
std::pair<std::string, int> runTool(const std::string& args)
{
    const std::string cmd = std::string(KORVANE_REPLAY) + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return {"", -1};
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    int status = pclose(p);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(ReplayTool, PrintsEveryViewAndPageOfTheExampleDirectory)
{
    auto [out, status] = runTool("--dir " + test::sourcePath("example"));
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
    EXPECT_EQ(keys, (std::vector<std::string>{"caption", "pages", "views", "labels", "hosts", "sounds", "sent",
                                              "opened", "errors"}));

    ASSERT_EQ(d["views"].object().size(), kViewCount);
    for (const auto& v : viewCatalogue()) {
        EXPECT_NO_THROW(d["views"][v.name]) << v.name;
    }

    ASSERT_EQ(d["pages"].array().size(), kPageCount);
    const auto& first = d["pages"][0];
    EXPECT_EQ(first["page"].str(), "TabSheet17");
    EXPECT_EQ(first["caption"].str(), "DX");
    EXPECT_TRUE(first["visible"].boolean());
    bool sawWlota = false;
    for (const auto& p : d["pages"].array()) {
        if (p["page"].str() == "TabSheet43") {
            sawWlota = true;
            EXPECT_EQ(p["caption"].str(), "W&LOTA");
        }
        if (p["page"].str() == "TabSheet58") {
            EXPECT_FALSE(p["visible"].boolean());
        }
    }
    EXPECT_TRUE(sawWlota);
    EXPECT_FALSE(d["hosts"].array().empty());
    EXPECT_FALSE(d["labels"]["Panel1"].boolean());
    EXPECT_FALSE(d["views"]["MemoGMAwatch"].array().empty());
}

TEST(ReplayTool, ReportsStartUpFailuresInTheDocument)
{
    auto [out, status] = runTool("--dir /nonexistent-korvane-dir");
    ASSERT_EQ(status, 0);
    auto doc = parseJson(out);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["errors"].strings(), std::vector<std::string>{"File not found"});
}

TEST(ReplayTool, PrintsTheBuildsVersion)
{
    auto [out, status] = runTool("--version");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "korvane-replay " + std::string(kVersion) + "\n");
}

TEST(ReplayTool, RejectsBadArguments)
{
    EXPECT_EQ(runTool("--chunk-bytes 0").second, 2);
    EXPECT_EQ(runTool("--frobnicate").second, 2);
    EXPECT_EQ(runTool("--cluster /nonexistent-korvane-file").second, 1);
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
    EXPECT_EQ(o->sotaFiles, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(o->gmaFiles, std::vector<std::string>{"g"});
    EXPECT_EQ(o->chunkBytes, 7u);
    EXPECT_TRUE(o->muteAll);
    EXPECT_TRUE(o->muteRbn);
    EXPECT_FALSE(parseReplayArgs({"--dir"}, error));
}

TEST(ReplayReads, CutsBytesOrLines)
{
    EXPECT_EQ(cutIntoReads("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
    EXPECT_EQ(cutIntoReads("a\r\nb\nc\rd", 0), (std::vector<std::string>{"a\r\n", "b\n", "c\r", "d"}));
    EXPECT_TRUE(cutIntoReads("", 0).empty());
}

TEST(ReplayJson, EscapesControlsAndKeepsUtf8)
{
    std::string out;
    appendJsonString(out, std::string("a\"b\\c\n\x07\xC3\xA9\xE9", 10));
    EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\u0007\xC3\xA9\xC3\xA9\"");
    EXPECT_TRUE(test::parseJson(out));
}

}  // namespace
}  // namespace korvane
