#include "window/linestore.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace korvane {
namespace {

// One row of a store's story. Push, Extend and Cycle (a capped view's
// append: the first text goes, a new one comes) run `count` times with texts
// of `bytes` bytes, or of `bytes` - `spread` up to `bytes` + `spread` when
// given; the checks look at the store as it is then.
enum class Op {
    Push,
    Pop,
    Extend,
    Cycle,
    Mark,             // remember how often the store has allocated
    NoAllocation,     // ... and that it has not allocated since
    AllocatedAtMost,  // ... or at most `count` times since
    Blocks,           // it holds `count` blocks
    HeldAtMost,       // its blocks and index take at most `bytes`
    HeldAtLeastText   // its blocks take at least the bytes of its texts
};

struct Step {
    Op op;
    std::size_t count = 1;
    std::size_t bytes = 0;
    std::size_t spread = 0;
};

struct StoreCase {
    const char* name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& os, const StoreCase& c) { return os << c.name; }

// Text number n of `bytes` bytes: its number first, so that a text read
// from the wrong place shows.
std::string textOf(std::size_t n, std::size_t bytes, std::size_t spread = 0)
{
    if (spread > 0)
        bytes = bytes - spread + (n * 2654435761u >> 7) % (2 * spread + 1);
    std::string t = std::to_string(n) + ":";
    t.resize(bytes, static_cast<char>('a' + n % 26));
    return t;
}

class Store : public ::testing::TestWithParam<StoreCase> {};

TEST_P(Store, HoldsWhatWasWrittenInItsBlocks)
{
    LineStore store;
    std::deque<std::string> model;  // what the store holds, as strings
    std::size_t written = 0;
    std::uint64_t marked = 0;
    for (std::size_t step = 0; step < GetParam().steps.size(); ++step) {
        const Step& s = GetParam().steps[step];
        SCOPED_TRACE("step " + std::to_string(step + 1));
        for (std::size_t i = 0; i < s.count; ++i) {
            switch (s.op) {
            case Op::Cycle:
                store.popFront();
                model.pop_front();
                [[fallthrough]];
            case Op::Push:
                model.push_back(textOf(written++, s.bytes, s.spread));
                store.pushBack(model.back());
                break;
            case Op::Pop:
                store.popFront();
                model.pop_front();
                break;
            case Op::Extend: {
                const std::string more = textOf(written++, s.bytes);
                model.back() += more;
                store.extendBack(more);
                break;
            }
            default:
                i = s.count;
                break;
            }
        }
        switch (s.op) {
        case Op::Mark:
            marked = store.allocations();
            break;
        case Op::NoAllocation:
            EXPECT_EQ(store.allocations(), marked);
            break;
        case Op::AllocatedAtMost:
            EXPECT_LE(store.allocations() - marked, s.count);
            break;
        case Op::Blocks:
            EXPECT_EQ(store.blockCount(), s.count);
            break;
        case Op::HeldAtMost:
            EXPECT_LE(store.heldBytes(), s.bytes);
            break;
        case Op::HeldAtLeastText:
            EXPECT_GE(store.heldBytes(), store.textBytes());
            break;
        default:
            break;
        }
        // Every text as written, in order, by every way of reading it.
        ASSERT_EQ(store.size(), model.size());
        ASSERT_EQ(store.empty(), model.empty());
        EXPECT_TRUE(store == model);
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(store[i], model[i]) << "text " << i;
        if (!model.empty()) {
            EXPECT_EQ(store.front(), model.front());
            EXPECT_EQ(store.back(), model.back());
        }
        EXPECT_EQ(store.textBytes(), std::accumulate(model.begin(), model.end(), std::size_t{0},
                                                     [](std::size_t n, const std::string& t) { return n + t.size(); }));
    }
}

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kLine = 75;  // a spot line

const StoreCase kStoreCases[] = {
    // A view of a few lines costs a small block, not a large one.
    {"FewLinesTakeOneSmallBlock", {{Op::Push, 3, kLine}, {Op::Blocks, 1}, {Op::HeldAtMost, 0, kKiB}}},
    {"EmptyTexts", {{Op::Push, 5, 0}, {Op::Pop, 2}, {Op::Push, 1, kLine}, {Op::Push, 3, 0}, {Op::Pop, 3}}},
    // Blocks go once all their texts are gone, down to the one of the last.
    {"TrimAcrossBlockBoundaries",
     {{Op::Push, 4000, kLine},
      {Op::HeldAtLeastText},
      {Op::HeldAtMost, 0, 4000 * kLine * 5 / 4},
      {Op::Pop, 1000},
      {Op::Pop, 2999},
      {Op::Blocks, 1},
      {Op::Pop, 1},
      {Op::Blocks, 1},
      {Op::Push, 10, kLine}}},
    // Texts of growing and shrinking lengths, some longer than a block.
    {"MixedLengths",
     {{Op::Push, 50, 10},
      {Op::Push, 3, LineStore::kBlock},
      {Op::Push, 2, LineStore::kBlock + 1},
      {Op::Push, 40, 300},
      {Op::Pop, 60},
      {Op::Push, 20, 5000},
      {Op::Pop, 55},
      {Op::Push, 5, 1}}},
    // An entry of 64 KiB gets a block of its own, which is freed with it.
    {"EntryOf64KiB",
     {{Op::Push, 10, kLine},
      {Op::Push, 1, 64 * kKiB},
      {Op::HeldAtMost, 0, 64 * kKiB + 2 * kKiB},
      {Op::Push, 10, kLine},
      {Op::Pop, 11},
      {Op::HeldAtMost, 0, 8 * kKiB}}},
    // An empty store lets go of the block of a long text, too.
    {"TwoEntriesOf64KiBInARow",
     {{Op::Push, 2, 64 * kKiB},
      {Op::Blocks, 2},
      {Op::Pop, 2},
      {Op::Blocks, 0},
      {Op::HeldAtMost, 0, kKiB},
      {Op::Push, 1, kLine},
      {Op::Push, 1, 64 * kKiB},
      {Op::Push, 1, 0},
      {Op::Pop, 1}}},
    // The last text grows in place while its block has room, then moves: to
    // a block of its own when it is the only text of its block...
    {"ExtendAloneGrowsItsBlock",
     {{Op::Push, 1, 30},
      {Op::Extend, 200, 50},
      {Op::Blocks, 1},
      {Op::Extend, 1, 40 * kKiB},
      {Op::Blocks, 1},
      {Op::Extend, 1, 13 * kKiB},
      {Op::Push, 3, kLine}}},
    // ... else to a fresh block after its old one, which keeps the rest.
    {"ExtendPastTheBlockMoves",
     {{Op::Push, 6, kLine},
      {Op::Blocks, 1},
      {Op::Extend, 1, 200},
      {Op::Blocks, 2},
      {Op::Extend, 1, 30 * kKiB},
      {Op::Push, 2, kLine},
      {Op::Blocks, 3},
      {Op::Extend, 1, 10},
      {Op::Pop, 5},
      {Op::Blocks, 2},
      {Op::Pop, 1},
      {Op::Blocks, 1}}},
    {"ExtendAnEmptyText", {{Op::Push, 4, kLine}, {Op::Push, 1, 0}, {Op::Extend, 3, 20}, {Op::Push, 1, 0}}},
    {"ExtendAfterAllWentBefore", {{Op::Push, 5, kLine}, {Op::Pop, 4}, {Op::Extend, 100, kLine}}},
    // A full view that takes one text for each it loses writes into the
    // block it let go of: no allocation at all.
    {"FullViewAllocatesNothing",
     {{Op::Push, 5001, kLine},
      {Op::Cycle, 5001, kLine},
      {Op::Mark},
      {Op::Cycle, 50000, kLine},
      {Op::NoAllocation},
      {Op::HeldAtMost, 0, 5001 * (kLine + 16)}}},
    // Lines of varying length fill blocks unevenly, so that now and then two
    // fill before one is let go: far less than one allocation a line.
    {"FullViewOfVaryingLinesRarelyAllocates",
     {{Op::Push, 5001, kLine, 20},
      {Op::Cycle, 10000, kLine, 20},
      {Op::Mark},
      {Op::Cycle, 50000, kLine, 20},
      {Op::AllocatedAtMost, 50}}},
    {"CapZeroAllocatesNothing", {{Op::Push, 1, kLine}, {Op::Mark}, {Op::Cycle, 1000, kLine}, {Op::NoAllocation}}},
    // A store that held many texts and now holds few gives the room back.
    {"IndexGivesRoomBack",
     {{Op::Push, 100000, 10}, {Op::HeldAtLeastText}, {Op::Pop, 99990}, {Op::HeldAtMost, 0, 64 * kKiB}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Store, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Store, IsARangeOfTextsComparedWithContainersOfText)
{
    LineStore store;
    for (const char* t : {"one", "two", "three"})
        store.pushBack(t);
    EXPECT_EQ(store, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_NE(store, (std::vector<std::string>{"one", "two"}));
    EXPECT_NE(store, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_NE(store, (std::vector<std::string>{"one", "two", "tree"}));
    EXPECT_EQ(std::vector<std::string>(store.begin(), store.end()), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(*(store.end() - 1), "three");
    EXPECT_EQ(store.end() - store.begin(), 3);
    EXPECT_EQ(*store.rbegin(), "three");
    LineStore other;
    EXPECT_FALSE(store == other);
    for (std::string_view t : store)
        other.pushBack(t);
    EXPECT_TRUE(store == other);
}

TEST(Store, KeepsEveryByteAsWritten)
{
    // Every byte value, NUL and bytes that are no UTF-8 among them, and
    // characters of two to four bytes: the store copies, it never reads.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xA1";
    LineStore store;
    store.pushBack(utf8);
    store.pushBack(all);
    store.pushBack(std::string_view("\0\0", 2));
    store.extendBack(all);
    // Extended past its block, the last text moves with all its bytes.
    for (int i = 0; i < 20; ++i)
        store.extendBack(all);
    EXPECT_EQ(store[0], utf8);
    EXPECT_EQ(store[1], all);
    std::string last(2, '\0');
    for (int i = 0; i < 21; ++i)
        last += all;
    EXPECT_EQ(store[2], last);
    EXPECT_EQ(store.textBytes(), utf8.size() + all.size() + last.size());
}

TEST(Store, ATextStaysWhereItIsWhileItIsHeld)
{
    // What the pane reads while it draws: texts handed out stay in place and
    // unchanged while texts after them come and texts before them go, long
    // ones with blocks of their own among them, and the index grows around
    // them.
    LineStore store;
    std::size_t written = 0;
    for (; written < 100; ++written)
        store.pushBack(textOf(written, kLine));
    const std::size_t first = 60;  // texts numbered 60 and on are watched
    std::vector<std::string_view> watched;
    for (std::size_t i = first; i < 100; ++i)
        watched.push_back(store[i]);
    for (; written < 20000; ++written)
        store.pushBack(textOf(written, written % 1000 == 0 ? 20 * kKiB : kLine));
    for (std::size_t i = 0; i < first; ++i)
        store.popFront();
    for (std::size_t i = 0; i < watched.size(); ++i) {
        ASSERT_EQ(store[i].data(), watched[i].data()) << "text " << first + i;
        ASSERT_EQ(watched[i], textOf(first + i, kLine));
    }
    // All before the last watched go: it is the oldest text, its block the
    // first, and stays there while the store grows again.
    for (std::size_t i = 0; i + 1 < watched.size(); ++i)
        store.popFront();
    for (; written < 40000; ++written) {
        store.pushBack(textOf(written, kLine));
        ASSERT_EQ(store.front().data(), watched.back().data());
    }
    EXPECT_EQ(watched.back(), textOf(99, kLine));
    EXPECT_EQ(store.front(), watched.back());
}

TEST(Store, MovesWhatItHoldsAndIsEmptyAfterwards)
{
    LineStore store;
    for (std::size_t i = 0; i < 200; ++i)
        store.pushBack(textOf(i, kLine));
    LineStore moved(std::move(store));
    EXPECT_EQ(moved.size(), 200u);
    EXPECT_EQ(moved.back(), textOf(199, kLine));
    // What the store was moved from is empty and takes texts again.
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.textBytes(), 0u);
    EXPECT_EQ(store.heldBytes(), 0u);
    store.pushBack("again");
    EXPECT_EQ(store, std::vector<std::string>{"again"});
    store = std::move(moved);
    EXPECT_EQ(store.size(), 200u);
    EXPECT_EQ(store.front(), textOf(0, kLine));
    EXPECT_TRUE(moved.empty());
}

}  // namespace
}  // namespace korvane
