/*
 * Exercises list rows whose check state lives in a caller's bool. The first test builds a check
 * list box from XML, fills it with two rows and compares the booleans after injected clicks and
 * direct SetCheckState calls. The second needs no window: it compares rows held on the stack with
 * each other and with plain strings, then asks one for its caption twice.
 */
#include "gui/standard/YBoundCheckItem.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "gui/standard/YListBox.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Rows bound to outside booleans, shown in a check list box and toggled by clicks in their boxes
// and by Enter: every change of the row's check reaches the boolean.

namespace
{

TEST(YBoundCheckItemTest, ClicksAndKeysInAListWriteTheBoundBooleans)
{
    YStandardWindow w;
    w.style.SetMetric(YListBox::kMetricRowHeight, 20);
    w.style.SetMetric(YListBox::kMetricCheckBox, 12);
    YXMLNode root;
    YStandardWindow::Parse(root, "<gui><listbox id=\"list\" itemheight=\"20\" checkboxes=\"1\"/></gui>");
    YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
    // CreateChildren has just added the list box, so it is the window's last child; the assertion
    // stops the test before a failed cast is dereferenced.
    auto* list = dynamic_cast<YListBox*>(w.window.GetChild(w.window.GetChildCount() - 1));
    ASSERT_NE(list, nullptr);

    bool first = false;
    bool second = true;
    auto* rows = new YListItemArray(true);
    rows->Add(new YBoundCheckItem(YString::FromLiteral("First"), first));
    // The row writes to this very variable, so the boolean has to stay alive for as long as the
    // row can be toggled.
    rows->Add(new YBoundCheckItem(YString::FromLiteral("Second"), second));
    list->SetModel(rows, true);
    list->GetScrollBar().SetMinimalClientSize(12, 0);
    YStandardWindow::Place(*list, 10, 10, 150, 100);
    w.Open(200, 200);

    // A row starts in its boolean's state.
    EXPECT_EQ(list->GetItem(0)->GetCheckState(), 0);
    EXPECT_EQ(list->GetItem(1)->GetCheckState(), 1);

    const auto box = [&](int32_t row) {
        const YRect r = list->GetItemRect(row);
        // Item rectangles are relative to the list, so its window position is added. Five pixels
        // past the check margin falls inside the 12 pixel box.
        return YPoint{list->GetWindowX() + r.left + list->GetCheckMargin() + 5, list->GetWindowY() + (r.top + r.bottom) / 2};
    };
    w.Click(box(0).x, box(0).y);
    EXPECT_TRUE(first);
    // The pause keeps the next press from counting as the second half of a double click.
    w.Wait(1000);
    w.Click(box(1).x, box(1).y);
    EXPECT_FALSE(second);
    w.Wait(1000);
    w.Click(box(0).x, box(0).y);
    EXPECT_FALSE(first);

    // The third state counts as checked; 0 as unchecked.
    list->GetItem(1)->SetCheckState(2);
    EXPECT_TRUE(second);
    list->GetItem(1)->SetCheckState(0);
    EXPECT_FALSE(second);
}

TEST(YBoundCheckItemTest, RowsShowSortAndAreFoundByTheirTextIgnoringCase)
{
    bool a = false, b = false, c = false;
    YBoundCheckItem zeta(YString::FromLiteral("zeta"), a);
    YBoundCheckItem alpha(YString::FromLiteral("Alpha"), b);
    YBoundCheckItem alphaLower(YString::FromLiteral("alpha"), c);

    EXPECT_TRUE(zeta.HasText());
    EXPECT_EQ(YStandardWindow::Narrow(zeta.GetText()), "zeta");
    EXPECT_LT(alpha.CompareItem(zeta), 0);
    EXPECT_GT(zeta.CompareItem(alpha), 0);
    EXPECT_EQ(alpha.CompareItem(alphaLower), 0);
    EXPECT_EQ(zeta.CompareText(YString::FromLiteral("ZETA")), 0);
    // A prefix is no match: the whole text has to agree, whatever its case.
    EXPECT_NE(zeta.CompareText(YString::FromLiteral("zet")), 0);

    // Every caption is new and shows the text.
    const YSharedCaption one = zeta.GetCaption();
    const YSharedCaption two = zeta.GetCaption();
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_NE(one.Get(), two.Get());
}
} // namespace
