/*
 * Checks a layout that stacks pages on one rectangle and shows the first visible one. Arranging
 * gives that page the whole area, while measuring takes the largest width and height over the
 * pages that count, hidden ones included on request.
 */
#include "gui/layouts/YOverlayLayout.h"

#include "tests/gui/detail/YFixedMinimalControl.h"

#include <gtest/gtest.h>

namespace
{

using Box = YFixedMinimalControl;

TEST(YOverlayLayoutTest, OnlyTheFirstVisibleControlCoversTheRectangle)
{
    YControl root;
    auto* layout = new YOverlayLayout(root, true);
    Box* pages[3] = {new Box(&root, 10, 40), new Box(&root, 30, 10), new Box(&root, 20, 20)};
    for (Box* page : pages)
    {
        layout->AddControl(*page);
        // A size that arranging would not produce, so a hidden page still 5 wide afterwards was
        // left alone.
        page->SetSize(5, 5);
    }
    pages[0]->SetVisible(false);
    pages[2]->SetVisible(false);
    const YRect rest = layout->Arrange(root, {2, 3, 51, 32});
    // Far edges of -1 mean an empty rectangle: the page took everything, 51 - 2 + 1 = 50 by 32 - 3
    // + 1 = 30.
    EXPECT_EQ(rest.right, -1);
    EXPECT_EQ(rest.bottom, -1);
    EXPECT_EQ(pages[1]->GetX(), 2);
    EXPECT_EQ(pages[1]->GetY(), 3);
    EXPECT_EQ(pages[1]->GetWidth(), 50);
    EXPECT_EQ(pages[1]->GetHeight(), 30);
    EXPECT_EQ(pages[0]->GetWidth(), 5);
    EXPECT_EQ(pages[2]->GetWidth(), 5);
}

TEST(YOverlayLayoutTest, HiddenPagesCountWhenAskedSoTheMinimalSizeStays)
{
    for (const bool includeHidden : {true, false})
    {
        YControl root;
        auto* layout = new YOverlayLayout(root, includeHidden);
        Box* pages[3] = {new Box(&root, 10, 40), new Box(&root, 30, 10), new Box(&root, 20, 20)};
        for (Box* page : pages)
            layout->AddControl(*page);
        pages[0]->SetVisible(false);
        pages[2]->SetVisible(false);
        root.ComputeMinimalSize();
        EXPECT_EQ(root.GetMinimalWidth(), 30) << includeHidden;
        // The tallest page, 40 high, is hidden and counts only when asked; the widest, 30, is
        // visible, so the width is the same both times.
        EXPECT_EQ(root.GetMinimalHeight(), includeHidden ? 40 : 10) << includeHidden;
    }
}

TEST(YOverlayLayoutTest, WithoutAVisibleControlTheRectangleStays)
{
    YControl root;
    auto* layout = new YOverlayLayout(root, false);
    Box* page = new Box(&root, 1, 1);
    layout->AddControl(*page);
    page->SetVisible(false);
    const YRect rest = layout->Arrange(root, {0, 0, 9, 9});
    EXPECT_EQ(rest.right, 9);
    EXPECT_EQ(rest.bottom, 9);
}

} // namespace
