#include "gui/controls/YControl.h"

#include "gui/captions/YCaption.h"

#include <gtest/gtest.h>

TEST(YControlTest, StartsEnabledVisibleAndUnchecked)
{
    YControl parent(nullptr, YString("editor"));
    YControl control(&parent, YString("knob"));
    EXPECT_EQ(control.GetParent(), &parent);
    EXPECT_EQ(control.GetName(), "knob");
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_TRUE(control.IsVisible());
    EXPECT_FALSE(control.IsChecked());
}

TEST(YControlTest, BuddyFollowsEnabledAndVisible)
{
    YControl control(nullptr, YString("knob"));
    YControl label(nullptr, YString("label"));
    control.SetBuddy(&label);
    label.SetBuddy(&control);
    control.SetEnabled(false);
    EXPECT_FALSE(label.IsEnabled());
    control.SetVisible(false);
    EXPECT_FALSE(label.IsVisible());
    label.SetVisible(true);
    EXPECT_TRUE(control.IsVisible());
}

TEST(YControlTest, CheckedStateIsBitOneOfTheStateByte)
{
    YControl control(nullptr, YString("switch"));
    control.SetChecked(true);
    EXPECT_EQ(control.GetState(), 2);
    control.SetChecked(false);
    EXPECT_EQ(control.GetState(), 0);
}

TEST(YControlTest, SharedCaptionKeepsTextAndFlags)
{
    YSharedCaption caption = MakeSharedCaption(YString("On"), 24);
    YSharedCaption copy = caption;
    EXPECT_EQ(copy->GetText(), "On");
    EXPECT_EQ(copy->GetFlags(), 24u);
    EXPECT_EQ(caption.use_count(), 2);
}
