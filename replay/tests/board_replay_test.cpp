// The replay's board: one object per row, newest first, with the times of
// the clock the options set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_reader.h"
#include "replay/replay.h"
#include "replay/tests/run_tool.h"
#include "support.h"

namespace korvane {
namespace {

// std::get throws when the value holds another type, so a null or a string where a number belongs
// fails the test instead of reading as 0.
double number(const test::Json& j) { return std::get<double>(j.value); }
bool isNull(const test::Json& j) { return std::holds_alternative<std::nullptr_t>(j.value); }

TEST(ReplayClock, ParsesItsStartAndStep)
{
    // A row names just what it expects: start empty means the arguments are refused, and a step
    // left out stands for 0, the value without --clock-step-ms.
    struct Case {
        std::vector<std::string> args;
        std::optional<std::int64_t> start;  // nullopt: refused
        std::int64_t step = 0;
    };
    // The time is read as UTC with or without the "Z", and plain Unix seconds give the same start:
    // 2026-12-16 begins at 1797379200, and 18:29:00 adds 66540, which makes 1797445740. The row
    // for 29 February 2000 covers a leap day in a century year.
    const Case cases[] = {
        {{}, 0},
        {{"--clock", "2026-12-16T18:29:00Z"}, 1797445740},
        {{"--clock", "2026-12-16T18:29:00"}, 1797445740},
        {{"--clock", "1797445740", "--clock-step-ms", "1500"}, 1797445740, 1500},
        {{"--clock", "2000-02-29T23:59:59Z"}, 951868799},
        {{"--clock", "tomorrow"}, std::nullopt},
        {{"--clock", "2026-13-01T00:00:00Z"}, std::nullopt},
        {{"--clock", "2026-12-16 18:29:00"}, std::nullopt},
        {{"--clock-step-ms", "-5"}, std::nullopt},
        {{"--clock-step-ms", "1s"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        const auto o = parseReplayArgs(c.args, error);
        // Checked in both directions: a bad value that is accepted fails here just as a good one
        // that is refused, and the message then shows the parser's error.
        ASSERT_EQ(o.has_value(), c.start.has_value()) << error;
        if (!o)
            continue;
        EXPECT_EQ(o->clockStart, *c.start);
        EXPECT_EQ(o->clockStepMs, c.step);
    }
    EXPECT_EQ(test::runReplayTool("--clock soon").second, 2);
}

// The real skimmer lines, one read each, 30 s apart: RW1M, heard by three
// skimmers, is one row; CS3B, spotted 12 minutes before the end, has gone.
TEST(ReplayBoard, PrintsTheRowsNewestFirstOnTheReplaysClock)
{
    // The folder is removed by the destructor, so the object has to stay in scope while the tool
    // runs.
    const test::ExampleWithSettings dir("board-replay", "Spots=on\n");
    const auto [out, status] = test::runReplayTool(
        "--dir " + dir.path() + " --rbn " + test::sourcePath("rbn/tests/data/rbn-spots.txt") + " --country-file " +
        test::sourcePath("country/tests/data/cty.dat") + " --clock 2026-12-16T22:59:00Z --clock-step-ms 30000");
    ASSERT_EQ(status, 0);
    auto doc = test::parseJson(out);
    ASSERT_TRUE(doc);
    const auto& rows = (*doc)["board"].array();
    // An ASSERT, because rows[0] and rows.back() below need a list that is not empty.
    ASSERT_EQ(rows.size(), 22u) << out;

    // Collected in the order of the document, so the comparison also fixes the order of the keys,
    // not just their presence.
    std::vector<std::string> keys;
    for (const auto& [k, v] : rows[0].object())
        keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"call",      "kHz",    "band",   "mode",    "entity",           "prefix",
                                        "continent", "cq",     "itu",    "spotter", "spotterContinent", "sources",
                                        "spotters",  "snrMin", "snrMax", "wpm",     "firstSeen",        "lastSeen",
                                        "status",    "comment"}));
    EXPECT_EQ(rows[0]["call"].str(), "HB9CCL");
    // 23:11:00 is 720 s after the start of the clock, that is 24 steps of 30 s.
    EXPECT_EQ(rows[0]["lastSeen"].str(), "2026-12-16T23:11:00Z");
    EXPECT_EQ(rows.back()["call"].str(), "VA3XCD/B");

    // The pointer leads into doc, which outlives it; nullptr means no row has the call and stops
    // the test before anything is dereferenced.
    const auto* rw1m = [&]() -> const test::Json* {
        for (const auto& r : rows)
            if (r["call"].str() == "RW1M")
                return &r;
        return nullptr;
    }();
    ASSERT_NE(rw1m, nullptr);
    EXPECT_EQ(number((*rw1m)["spotters"]), 3);
    EXPECT_EQ((*rw1m)["sources"].str(), "R");
    EXPECT_EQ((*rw1m)["band"].str(), "40");
    EXPECT_EQ((*rw1m)["mode"].str(), "CW");
    EXPECT_EQ(number((*rw1m)["kHz"]), 7018.2);
    EXPECT_EQ(number((*rw1m)["snrMin"]), 13);
    EXPECT_EQ(number((*rw1m)["snrMax"]), 23);
    EXPECT_EQ(number((*rw1m)["wpm"]), 18);
    EXPECT_EQ((*rw1m)["spotter"].str(), "F8DGY-#");
    // The first sighting is at the clock's start, the last 210 s or seven steps later. The row
    // keeps both times while the three skimmers are merged into it.
    EXPECT_EQ((*rw1m)["firstSeen"].str(), "2026-12-16T22:59:00Z");
    EXPECT_EQ((*rw1m)["lastSeen"].str(), "2026-12-16T23:02:30Z");
    EXPECT_EQ((*rw1m)["entity"].str(), "European Russia");
    EXPECT_EQ(number((*rw1m)["cq"]), 16);
    // A call the country file does not know has no zones.
    EXPECT_TRUE(isNull(rows[0]["cq"]));
    // Unknown text is an empty string, while an unknown number such as the zone is null.
    EXPECT_EQ(rows[0]["entity"].str(), "");
    EXPECT_EQ((*rw1m)["status"].str(), "");
    for (const auto& r : rows)
        EXPECT_NE(r["call"].str(), "CS3B");
}

}  // namespace
}  // namespace korvane
