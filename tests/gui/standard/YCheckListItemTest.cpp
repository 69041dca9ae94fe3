#include "gui/standard/YCheckListItem.h"

#include <gtest/gtest.h>

// A row made from an "item" element without attributes: enabled, not selected, unchecked, with a
// check box, its own caption and no text; the packed state says the same. Two rows share nothing.
TEST(YCheckListItemTest, ANewRowIsEnabledUncheckedUnselectedAndHasACheckBox)
{
    YCheckListItem row;
    EXPECT_TRUE(row.IsEnabled());
    EXPECT_FALSE(row.IsMarked());
    EXPECT_EQ(row.GetCheckState(), 0);
    EXPECT_TRUE(row.HasCheckBox());
    EXPECT_EQ(row.GetState(), YListItem::kEnabled | YListItem::kHasCheckBox);
    EXPECT_TRUE(row.HasText());
    EXPECT_TRUE(row.GetText().IsEmpty());
    ASSERT_TRUE(row.GetCaption());

    YCheckListItem other;
    EXPECT_NE(row.GetCaption().Get(), other.GetCaption().Get());
    row.SetCheckState(2);
    row.SetMarked(true);
    row.SetEnabled(false);
    EXPECT_EQ(row.GetState(), 2 | YListItem::kMarked | YListItem::kHasCheckBox);
    EXPECT_EQ(other.GetState(), YListItem::kEnabled | YListItem::kHasCheckBox);
}
