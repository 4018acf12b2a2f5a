/*
 * Pins down the view catalogue's size and order, and how many lines a view keeps as text is
 * appended. Each append test sets a cap, adds lines and reads them back; old lines go before the
 * new one is added, so a view ends up with one line more than its cap.
 */
#include "app/views.h"

#include <gtest/gtest.h>

#include <set>

#include "app/catalogue.h"

namespace korvane {
namespace {

std::vector<std::string> linesOf(const ViewModel& m, ViewId id)
{
    const auto& l = m.view(id).lines();
    return {l.begin(), l.end()};
}

TEST(ViewCatalogue, HasFortyNineViewsWithUniquePagesInScreenOrder)
{
    ASSERT_EQ(viewCatalogue().size(), 49u);
    // The set drops duplicates, so 49 entries from 49 views mean that no two views share a page.
    std::set<std::string_view> pages;
    for (const auto& v : viewCatalogue())
        pages.insert(v.page);
    EXPECT_EQ(pages.size(), 49u);
    EXPECT_EQ(viewCatalogue().front().name, "MemoDX");
    EXPECT_EQ(viewCatalogue().back().name, "MemoInfo");
    EXPECT_EQ(pageByName("TabSheet58"), kTestPage);
    EXPECT_EQ(pageByName("TabSheet44"), pageOf(Group::RBN));
}

TEST(CappedAppend, KeepsCapPlusOneLines)
{
    ViewModel m;
    m.setCap(500);
    for (int i = 0; i < 500; ++i)
        m.append(ViewId::Memo20m, std::to_string(i));
    m.append(ViewId::Memo20m, "500");
    ASSERT_EQ(m.view(ViewId::Memo20m).size(), 501u);
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().front(), "0");
    // The view now holds 501 lines against a cap of 500, so "0" goes before "501" is added.
    m.append(ViewId::Memo20m, "501");
    ASSERT_EQ(m.view(ViewId::Memo20m).size(), 501u);
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().front(), "1");
    EXPECT_EQ(m.view(ViewId::Memo20m).lines().back(), "501");
}

TEST(CappedAppend, CapZeroOrNegativeKeepsOnlyTheNewest)
{
    // A negative cap has to act like 0, not turn into a huge unsigned limit that would keep "a".
    for (std::int32_t cap : {0, -5}) {
        ViewModel m;
        m.setCap(cap);
        m.append(ViewId::MemoDX, "a");
        m.append(ViewId::MemoDX, "b");
        EXPECT_EQ(linesOf(m, ViewId::MemoDX), std::vector<std::string>{"b"}) << "cap " << cap;
    }
}

TEST(CappedAppend, UncappedGrowsUntilTheNextCappedAppendTrims)
{
    ViewModel m;
    m.setCap(2);
    for (int i = 0; i < 5; ++i)
        m.appendUncapped(ViewId::MemoIOTA, "u" + std::to_string(i));
    EXPECT_EQ(m.view(ViewId::MemoIOTA).size(), 5u);
    // The five lines are first cut to the cap of 2, leaving u3 and u4.
    m.append(ViewId::MemoIOTA, "c");
    EXPECT_EQ(linesOf(m, ViewId::MemoIOTA), (std::vector<std::string>{"u3", "u4", "c"}));
}

}  // namespace
}  // namespace korvane
