#include "gui/graphs/YGraphAreaCaption.h"

#include "dsp/eq/YGraphArea.h"

#include <gtest/gtest.h>

TEST(YGraphAreaCaptionTest, TheCaptionIsTheNameOnOneLine)
{
    YGraphArea area;
    area.m_name = YString("Snare");
    const YSharedCaption caption = GetGraphAreaCaption(area);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetText(), YString("Snare"));
    EXPECT_EQ(caption->GetTextAlignment(), 24u);
}
