/*
 * Checks that the texts of a double value, for its current state, a normalized position and a
 * step, arrive unchanged in captions that carry the one-line alignment flags.
 */
#include "gui/captions/YValueCaptions.h"

#include "parameters/values/YValueChoice.h"
#include "parameters/values/YValueDouble.h"

#include <gtest/gtest.h>

TEST(YValueCaptionsTest, AValueTextBecomesAOneLineCaption)
{
    YValueDouble v(YValueReference<double>(0.0), -1.0, 1.0);
    const YSharedCaption display = GetDisplayCaption(v);
    // Position 1.0 in the range -1 to 1 is the upper end, hence 1.0000 below.
    EXPECT_EQ(display->GetText(), "0.0000");
    EXPECT_EQ(display->GetTextAlignment(), 24u);
    EXPECT_EQ(FormatNormalizedCaption(v, 1.0)->GetText(), "1.0000");
    EXPECT_EQ(GetStepCaption(v, 3)->GetText(), v.GetStepText(3));
    EXPECT_EQ(GetStepCaption(v, 3)->GetTextAlignment(), kValueCaptionFlags);
}
