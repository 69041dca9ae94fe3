/*
 * Checks YItemChooserPlan through its two static calls. Make turns item texts and a requested
 * column count into a form with its groups, entries and list columns, and CurrentItem turns a
 * value into an item index. The tests pass literal or generated texts and read the plan's fields,
 * so no window is needed.
 */
#include "gui/standard/YItemChooserPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Which popup a stepped value's items get, and what its buttons read.

namespace
{
// Counts from 1, so Numbered(u"Band ", 3) gives "Band 1" to "Band 3". The digits are ASCII, which
// lets them widen char by char.
std::vector<std::u16string> Numbered(const std::u16string& stem, int32_t count)
{
    std::vector<std::u16string> texts;
    for (int32_t i = 1; i <= count; ++i)
    {
        const std::string n = std::to_string(i);
        texts.push_back(stem + std::u16string(n.begin(), n.end()));
    }
    return texts;
}
} // namespace

TEST(YItemChooserPlan, TheFormFollowsTheItemsTexts)
{
    struct Case
    {
        const char* what;
        std::vector<std::u16string> texts;
        int32_t columns;
        YItemChooserPlan::Form form;
    };
    std::vector<std::u16string> twenty = Numbered(u"Item", 20);
    // Four "Band" items and sixteen "Other" ones make twenty in all, the same count as the case
    // above, so this one tests a run that is too short.
    std::vector<std::u16string> fourRun = Numbered(u"Band ", 4);
    for (const std::u16string& t : Numbered(u"Other", 16))
        fourRun.push_back(t);
    const Case cases[] = {
        {"three plain names", {u"Low", u"Mid", u"High"}, 0, YItemChooserPlan::kList},
        {"twenty-five of one key", Numbered(u"Band ", 25), 0, YItemChooserPlan::kGrouped},
        {"five of one key, but only 19 items", Numbered(u"Band ", 19), 0, YItemChooserPlan::kList},
        {"twenty without a shared key", twenty, 0, YItemChooserPlan::kList},
        {"a run of four among twenty", fourRun, 0, YItemChooserPlan::kList},
        {"structured", {u"Filter # Low", u"Filter # High", u"Drive # Soft"}, 0, YItemChooserPlan::kGrouped},
        {"the value asks for columns", {u"Low", u"Mid", u"High"}, 2, YItemChooserPlan::kColumns},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YItemChooserPlan::Make(c.texts, c.columns).form, c.form) << c.what;
}

TEST(YItemChooserPlan, GroupsCarryTheirTitlesAndShortenedButtons)
{
    const YItemChooserPlan bands = YItemChooserPlan::Make(Numbered(u"Band ", 25), 0);
    ASSERT_EQ(bands.groups.size(), 1u);
    EXPECT_EQ(bands.groups[0].title, u"Band");
    ASSERT_EQ(bands.groups[0].entries.size(), 25u);
    EXPECT_EQ(bands.groups[0].entries[0].text, u"1");
    EXPECT_EQ(bands.groups[0].entries[24].text, u"25");
    // Indexes count from 0 and the texts from 1, so the entry with index 24 reads "25".
    EXPECT_EQ(bands.groups[0].entries[24].index, 24);

    const YItemChooserPlan structured =
        YItemChooserPlan::Make({u"Filter # Low", u"Filter # High", u"", u"Drive # Soft"}, 0);
    EXPECT_TRUE(structured.structured);
    ASSERT_EQ(structured.groups.size(), 3u);
    EXPECT_EQ(structured.groups[0].title, u"Filter");
    ASSERT_EQ(structured.groups[0].entries.size(), 2u);
    EXPECT_EQ(structured.groups[0].entries[1].text, u"High");
    // The empty item keeps its place (its own untitled group, shown empty) and its index.
    EXPECT_TRUE(structured.groups[1].entries.empty());
    EXPECT_EQ(structured.groups[2].title, u"Drive");
    ASSERT_EQ(structured.groups[2].entries.size(), 1u);
    EXPECT_EQ(structured.groups[2].entries[0].text, u"Soft");
    EXPECT_EQ(structured.groups[2].entries[0].index, 3);
}

TEST(YItemChooserPlan, LongListsGetColumnsOf32Rows)
{
    // Full blocks of 32 set the columns here: 40 items give 1 and 64 give 2, yet exactly 32 still
    // give 0.
    EXPECT_EQ(YItemChooserPlan::Make(Numbered(u"Item", 40), 0).listColumns, 1);
    EXPECT_EQ(YItemChooserPlan::Make(Numbered(u"Item", 64), 0).listColumns, 2);
    EXPECT_EQ(YItemChooserPlan::Make(Numbered(u"Item", 32), 0).listColumns, 0);
    // Empty texts are left out.
    EXPECT_EQ(YItemChooserPlan::Make({u"a", u"", u"c"}, 0).entries.size(), 2u);
    // Halfway through five items is index 2, and 0.9 stays on the only item there is. Converting a
    // NaN to an integer is undefined in C++, so it needs its own answer, item 0.
    EXPECT_EQ(YItemChooserPlan::CurrentItem(5, 0.5), 2);
    EXPECT_EQ(YItemChooserPlan::CurrentItem(1, 0.9), 0);
    EXPECT_EQ(YItemChooserPlan::CurrentItem(5, std::nan("")), 0);
}
