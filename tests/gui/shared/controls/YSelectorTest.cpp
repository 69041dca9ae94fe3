/*
 * Drives a selector inside a test window and compares its cells, selection, change count and
 * pixels with worked-out numbers. Most tests get a selector with fixed captions from the fixture's
 * builder, while those about stepped values construct it around a choice value and open the window
 * themselves. Clicks are aimed at the cell rectangles the selector reports, so a layout error also
 * shows up as a wrong selection. The event counter is shared within a test and runs on, so
 * expected change counts are running totals.
 */
#include "gui/shared/controls/YSelector.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "parameters/values/YValueChoice.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The item selector in a painted window, driven by injected clicks, moves and keys: the cells it
// tiles, which input selects which item and how many change events that posts, a bound integer
// and a bound stepped value, the window state, and the painted selected and lit cells.

namespace
{

using S = YStandardTestStyle;

class YSelectorTest : public ::testing::Test
{
protected:
    // Flags, columns and items are in place before the window opens, so the first layout and paint
    // already show the final grid. The listener is attached after the items are added, so the
    // count covers what happens from then on. The window is 20 pixels larger than the selector,
    // leaving a margin of 10 on each side.
    YSelector* Build(const std::vector<const char*>& names, int32_t width, int32_t height, uint8_t flags = 0,
                     int32_t columns = 1)
    {
        selector = new YSelector(&w.window, YString("sel"));
        selector->selectorFlags = flags;
        selector->columns = columns;
        for (const char* name : names)
            selector->AddItem(MakeSharedCaption(YString(name), 24));
        selector->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*selector, 10, 10, width, height);
        w.Open(width + 20, height + 20);
        w.Paint();
        return selector;
    }
    // Item rectangles are relative to the control, so its window position is added. A cell
    // spanning 33 to 65 is hit at (33 + 65) / 2 = 49 pixels from the control's left edge. The
    // selector must exist and be laid out first.
    YPoint InItem(int32_t k) const
    {
        const YRect r = selector->GetItemRect(k);
        return {selector->GetWindowX() + (r.left + r.right) / 2, selector->GetWindowY() + (r.top + r.bottom) / 2};
    }
    void ClickItem(int32_t k)
    {
        const YPoint p = InItem(k);
        w.Wait(1000);
        w.Click(p.x, p.y);
    }

    YStandardWindow w;
    YEventCounter changes;
    YSelector* selector = nullptr;
};

} // namespace

TEST_F(YSelectorTest, CellsTileTheClientRectangleSpreadingTheRemainders)
{
    Build({"A", "B", "C"}, 100, 24);
    const YRect c = selector->GetClientRect();
    ASSERT_EQ(c.right - c.left + 1, 100);
    // Cell k starts at k x 100 / 3 in integer division, giving 0, 33 and 66, and ends one pixel
    // before the next start. The pixel left over goes to the last cell, which is 34 wide.
    const int32_t spans[3][2] = {{0, 32}, {33, 65}, {66, 99}};
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(selector->GetItemRect(k), (YRect{c.left + spans[k][0], c.top, c.left + spans[k][1], c.bottom})) << k;
}

TEST_F(YSelectorTest, AGridOfThreeColumnsHoldsSevenItemsInThreeRows)
{
    Build({"1", "2", "3", "4", "5", "6", "7"}, 94, 64, YSelector::kVertical, 3);
    const YRect c = selector->GetClientRect();
    const int32_t w3 = c.right - c.left + 1, h3 = c.bottom - c.top + 1;
    for (int32_t k = 0; k < 7; ++k)
    {
        const int32_t col = k % 3, row = k / 3;
        // Multiplying before dividing keeps the cells free of gaps and overlaps. With a client
        // width of 94 the columns start at 0, 31 and 62, and the last one ends at 93. Item 5 lies
        // in column 2, row 1.
        EXPECT_EQ(selector->GetItemRect(k), (YRect{c.left + col * w3 / 3, c.top + row * h3 / 3,
                                                   c.left - 1 + (col + 1) * w3 / 3, c.top - 1 + (row + 1) * h3 / 3}))
            << k;
    }
    EXPECT_EQ(selector->GetItemRect(6).left, c.left) << "the last row holds one cell in the first column";
    EXPECT_EQ(selector->GetResizeMode(), YControl::kResizeX | YControl::kResizeY);
}

TEST_F(YSelectorTest, ClicksAndArrowsSelectPostingOneChangeForEachNewItemOnly)
{
    Build({"One", "Two", "Three"}, 154, 24);
    // The arrow keys in the steps need the selector to have the focus.
    selector->SetFocus();
    struct Step
    {
        const char* input;
        int32_t item;
        int32_t selected;
        int32_t changes;
    };
    // Each row continues from the one before. A repeated click on item 1 leaves the count at 1,
    // and an arrow at either end neither wraps nor posts: right at item 2 stays at 2, left at item
    // 0 stays at 0.
    const Step steps[] = {{"click", 1, 1, 1}, {"click", 1, 1, 1}, {"right", -1, 2, 2}, {"right", -1, 2, 2},
                          {"left", -1, 1, 3},  {"left", -1, 0, 4},  {"left", -1, 0, 4},  {"click", 2, 2, 5}};
    for (const Step& s : steps)
    {
        // Copied into a string so that the comparisons below test the text and not the pointers.
        const std::string input = s.input;
        if (input == "click")
            ClickItem(s.item);
        else
            w.Press(input == "left" ? YStandardWindow::kLeft : YStandardWindow::kRight);
        EXPECT_EQ(selector->GetSelection(), s.selected) << s.input << " " << s.item;
        EXPECT_EQ(changes.count, s.changes) << s.input << " " << s.item;
    }
}

TEST_F(YSelectorTest, ABoundIntegerIsHeldToTheItemsAndFollowsTheClicks)
{
    Build({"A", "B", "C"}, 104, 24);
    int32_t owner = 7;
    // Binding writes the held value back into the caller's integer at once, before any input.
    selector->SetSelection(YIntRef(&owner), false);
    EXPECT_EQ(owner, 2) << "7 with three items becomes 2";
    ClickItem(0);
    EXPECT_EQ(owner, 0);
    // An empty reference detaches the selector from the integer, so the next click must leave
    // owner at 0.
    selector->SetSelection(YIntRef(), false);
    ClickItem(1);
    EXPECT_EQ(owner, 0) << "rebound to its own value, the owner's integer stays";
    EXPECT_EQ(selector->GetSelection(), 1);
}

TEST_F(YSelectorTest, AValueWithStepsGivesTheItemsAndTakesThePickedStep)
{
    static const char* const kItems[] = {"Low", "Mid", "High"};
    auto* value = new YValueChoice(YValueReference<int32_t>(0), kItems, 3);
    selector = new YSelector(&w.window, YString("sel"), value, true, true);
    selector->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
    YStandardWindow::Place(*selector, 10, 10, 154, 24);
    w.Open(174, 44);
    w.Paint();
    ASSERT_EQ(selector->GetItemCount(), 3);
    EXPECT_EQ(selector->GetItemCaption(2).GetText(), YString("High"));
    ClickItem(2);
    EXPECT_EQ(value->GetDisplayText(), YString("High"));
    // The step is changed behind the selector's back, and the selection catches up when the
    // selector is actualised. The count of 1 comes from the earlier click alone.
    value->SelectStep(1);
    selector->Actualise();
    EXPECT_EQ(selector->GetSelection(), 1) << "the value's step becomes the selection";
    EXPECT_EQ(changes.count, 1) << "without a change event";
}

/// A choice that counts its deletions.
class CountedChoice : public YValueChoice
{
public:
    // The counter is held by reference and shared by several choices, so it must outlive them all.
    CountedChoice(int32_t& deaths, const char* const* items, int32_t count)
        : YValueChoice(YValueReference<int32_t>(0), items, count), m_deaths(deaths)
    {
    }
    ~CountedChoice() override { ++m_deaths; }

private:
    int32_t& m_deaths;
};

TEST_F(YSelectorTest, ANewValueReplacesTheItemsAndItsCellsTakeTheNextClick)
{
    static const char* const kTwo[] = {"Off", "On"};
    static const char* const kFour[] = {"1/4", "1/8", "1/16", "1/32"};
    int32_t deaths = 0;
    auto* owned = new CountedChoice(deaths, kTwo, 2);
    selector = new YSelector(&w.window, YString("sel"), owned, true, true);
    YStandardWindow::Place(*selector, 10, 10, 160, 24);
    w.Open(180, 44);
    w.Paint();
    ASSERT_EQ(selector->GetItemCount(), 2);

    // An owned value gives way to one the owner keeps: the owned one is deleted.
    CountedChoice kept(deaths, kFour, 4);
    // The choice lives on the stack, so it is passed as not owned. It must also be replaced before
    // the test body ends, because the fixture's window outlives it.
    selector->SetValue(&kept, false);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(selector->GetItemCount(), 4);
    EXPECT_EQ(selector->GetItemCaption(3).GetText(), YString("1/32"));
    // The four cells are laid out at once: the user's click on the third picks its step.
    EXPECT_EQ(selector->GetItemRect(3).right, selector->GetClientRect().right);
    // Nothing repaints or actualises between the new value and this click, which proves that the
    // cells are rearranged by the call itself.
    ClickItem(2);
    EXPECT_EQ(kept.GetDisplayText(), YString("1/16"));

    // A value the selector does not own is left alone when the next one comes.
    selector->SetValue(new CountedChoice(deaths, kTwo, 2), true);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept.GetDisplayText(), YString("1/16"));
    ClickItem(1);
    EXPECT_EQ(selector->GetValue()->GetDisplayText(), YString("On"));
    // No value: no items.
    selector->SetValue(nullptr, false);
    // The second deletion is that of the owned two-step choice set last. The stack choice is still
    // alive here and adds its own count when the body ends.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(selector->GetItemCount(), 0);
}

TEST_F(YSelectorTest, TheWindowStateKeepsTheSelectionHeldToTheItems)
{
    Build({"A", "B", "C", "D"}, 104, 24);
    const struct
    {
        const char* stored;
        int32_t selected;
    } cases[] = {{"99", 3}, {"-5", 0}, {"1", 1}};
    // With four items the valid range is 0 to 3, so 99 is held to 3 and -5 to 0. A fresh node
    // receives the stored state, so the number read back can't be the one loaded.
    for (const auto& c : cases)
    {
        YXMLNode state(nullptr, YString("state"));
        state.SetAttribute(YHashedName::FromLiteral("selected"), YVariant(YString(c.stored)));
        selector->LoadWindowState(state);
        EXPECT_EQ(selector->GetSelection(), c.selected) << c.stored;
        YXMLNode stored(nullptr, YString("state"));
        selector->StoreWindowState(stored);
        ASSERT_TRUE(stored.HasAttribute(YHashedName::FromLiteral("selected")));
        // The getter takes no name: it reads the attribute found by the check just before, so the
        // two calls must stay together.
        EXPECT_EQ(stored.GetAttribute().GetInt(), c.selected);
    }
    EXPECT_EQ(changes.count, 0) << "a loaded state posts nothing";
}

TEST_F(YSelectorTest, TheSelectedCellIsFilledWithTheHighlightAndTheLitOneShadedFaintly)
{
    // A contrast of 0 makes the selected cell's fill the plain highlight, so its pixel can be
    // compared exactly. It is set before the first paint.
    w.style.SetMetric(YSelector::kMetricSelectorContrast, 0);
    Build({"A", "B", "C"}, 154, 30);
    ClickItem(0);
    const YPoint lit = InItem(2);
    // The pointer moves off the clicked cell, so the selected and the lit cell are different ones.
    w.Move(lit.x, lit.y);
    w.Paint();
    const YColor h = selector->GetValueBarColor();
    // The fill is looked up for the selector's current state, after the move. The mask drops
    // alpha, as the pixels are compared by their three colour channels.
    const uint32_t back = S::Fill(YSelector::kTypeSelector, selector->GetState()) & 0xFFFFFFu;
    const YRect r0 = selector->GetItemRect(0);
    EXPECT_EQ(w.Pixel(selector->GetWindowX() + r0.left + 1, selector->GetWindowY() + r0.top + 1), h.Value() & 0xFFFFFFu);
    const YRect r1 = selector->GetItemRect(1);
    EXPECT_EQ(w.Pixel(selector->GetWindowX() + r1.left + 1, selector->GetWindowY() + r1.top + 1), back)
        << "a plain cell shows the background";
    // The lit cell: the highlight at alpha (A x 30 + 30) >> 8 over the background.
    const uint32_t a = (uint32_t(h.Alpha()) * 30 + 30) >> 8;
    const YRect r2 = selector->GetItemRect(2);
    const uint32_t p = w.Pixel(selector->GetWindowX() + r2.left + 1, selector->GetWindowY() + r2.top + 1);
    for (int32_t shift : {0, 8, 16})
    {
        const int32_t over = int32_t((h.Value() >> shift) & 0xFF), under = int32_t((back >> shift) & 0xFF);
        // For an opaque highlight a is (255 x 30 + 30) >> 8 = 30, so a channel going from 0 to 255
        // ends at 30. The values are signed because the highlight may be darker than the
        // background, and the tolerance of 2 absorbs rounding in the blend.
        const int32_t expected = under + (over - under) * int32_t(a) / 255;
        EXPECT_NEAR(int32_t((p >> shift) & 0xFF), expected, 2) << shift;
    }
    w.SavePng("selector");
}

TEST_F(YSelectorTest, TheMiddleColourOfTheGradientDarkensLightAndLightensDarkHighlights)
{
    // The brightest channel moves by 40 and the others keep their ratio to it: 200 falls to 160,
    // so 100 and 50 become 80 and 40, while 100 rises to 140 and 50 becomes 70. Black has no ratio
    // to keep, so its three channels all become 40. Alpha is unchanged.
    EXPECT_EQ(YSelector::MiddleColor(YColor::FromRGBA(0, 0, 0, 200), 40).Value(), YColor::FromRGBA(40, 40, 40, 200).Value());
    EXPECT_EQ(YSelector::MiddleColor(YColor::FromRGBA(200, 100, 50, 255), 40).Value(),
              YColor::FromRGBA(160, 80, 40, 255).Value());
    EXPECT_EQ(YSelector::MiddleColor(YColor::FromRGBA(100, 50, 0, 255), 40).Value(),
              YColor::FromRGBA(140, 70, 0, 255).Value());
}

TEST_F(YSelectorTest, ADescriptionListsTheItemsAsItemChildren)
{
    YXMLNode root(nullptr, YString("root"));
    YStandardWindow::Parse(root, "<root><selector id=\"pick\"><item>Left</item><item>Right</item></selector></root>");
    YGuiTypeRegistry registry;
    // The registry has to be built before it can create controls from the node names.
    registry.Build();
    registry.CreateChildren(w.window, root, false);
    ASSERT_EQ(w.window.GetChildCount(), 1);
    // The registry creates the selector as a child of the window, so it is fetched from there and
    // the fixture's own pointer stays null.
    auto* made = dynamic_cast<YSelector*>(w.window.GetChild(w.window.GetChildCount() - 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), YString("pick"));
    ASSERT_EQ(made->GetItemCount(), 2);
    EXPECT_EQ(made->GetItemCaption(1).GetText(), YString("Right"));
    int32_t width = 0, height = 0;
    made->GetMinimalSize(width, height);
    EXPECT_GT(width, 0);
}
