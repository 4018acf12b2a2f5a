// The replay's list of tune requests: every tune its double clicks ask of
// the radio, a key of its own after the others, only with rig= set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "json_reader.h"
#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

using test::ExampleWithSettings;

std::string session(const std::string& dir, const std::string& more)
{
    return "--dir " + dir + " --cluster " + test::sourcePath("cluster/tests/data/session-awards.txt") + " " + more;
}

TEST(ReplayTuned, ListsEveryTuneOfTheDoubleClicksAfterTheOtherKeys)
{
    const ExampleWithSettings dir("rig-replay", "rig=127.0.0.1:4532\nrigsplit=on\n");
    // The frequency of the first spot, the call of the first (a lookup), the
    // frequency of the 3Y0J spot with its "UP 1", a blank (an empty lookup,
    // as always).
    const auto [out, status] =
        test::runReplayTool(session(dir.path(), "--double-click MemoDX:1:20 --double-click MemoDX:1:27 --double-click "
                                                "MemoDX:17:20 --double-click MemoDX:1:26"));
    ASSERT_EQ(status, 0);
    const auto doc = test::parseJson(out);
    ASSERT_TRUE(doc);
    const test::Json::Object& keys = doc->object();
    ASSERT_FALSE(keys.empty());
    // After the keys before it; only the spot board's, which came with it,
    // follows.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.back().first, "board");
    EXPECT_EQ(keys[keys.size() - 2].first, "tuned");
    EXPECT_EQ(keys[keys.size() - 3].first, "errors");
    const auto& tuned = (*doc)["tuned"].array();
    ASSERT_EQ(tuned.size(), 2u);
    EXPECT_EQ(std::get<double>(tuned[0]["hz"].value), 21'044'000);
    EXPECT_EQ(tuned[0]["mode"].str(), "CW");
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(tuned[0]["split"].value));
    EXPECT_EQ(std::get<double>(tuned[1]["hz"].value), 14'024'000);
    EXPECT_EQ(tuned[1]["mode"].str(), "CW");
    EXPECT_EQ(std::get<double>(tuned[1]["split"].value), 14'025'000);
    EXPECT_EQ((*doc)["opened"].strings(),
              (std::vector<std::string>{"http://www.hamqth.com/dxcc.php?call=K5OHY&loc=JO62QM",
                                        "http://www.hamqth.com/dxcc.php?call=&loc=JO62QM"}));
    // One tune a line, as the other lists.
    EXPECT_NE(out.find("\n  \"tuned\": [\n    {\"hz\": 21044000, \"mode\": \"CW\", \"split\": null},\n"
                       "    {\"hz\": 14024000, \"mode\": \"CW\", \"split\": 14025000}\n  ],\n  \"board\": ["),
              std::string::npos)
        << out.substr(out.rfind("\"errors\""));
}

TEST(ReplayTuned, NoKeyWithoutRig)
{
    const auto [out, status] = test::runReplayTool(session(test::sourcePath("example"), "--double-click MemoDX:1:20"));
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out.find("\"tuned\""), std::string::npos);
}

}  // namespace
}  // namespace korvane
