/*
 * Checks the layout that reserves a margin on each side of its parent, by calling Arrange directly
 * for the remaining rectangle and by running a control tree through measuring, realizing and
 * resizing. Rectangle edges are inclusive throughout, so a width is right - left + 1.
 */
#include "gui/layouts/YOccupyBorderLayout.h"

#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

namespace
{

void Set(YXMLNode& element, const char* name, int32_t value)
{
    element.SetAttribute(YXMLAttributeKey::FromLiteral(name), YVariant(value));
}

TEST(YOccupyBorderLayoutTest, TheFourMarginsAreReadEachFromItsOwnAttribute)
{
    YControl root;
    auto* layout = new YOccupyBorderLayout(root, 0, 0, 0, 0);
    YXMLNode element;
    Set(element, "x1", 4);
    Set(element, "y1", 2);
    Set(element, "x2", 6);
    Set(element, "y2", 3);
    layout->ReadAttributes(element);
    EXPECT_EQ(layout->GetY2(), 3);
    // Four different margins expose any mix-up of attributes: right becomes 99 - 6 = 93 and bottom
    // 49 - 3 = 46.
    const YRect rest = layout->Arrange(root, {0, 0, 99, 49});
    EXPECT_EQ(rest.left, 4);
    EXPECT_EQ(rest.top, 2);
    EXPECT_EQ(rest.right, 93);
    EXPECT_EQ(rest.bottom, 46);
}

TEST(YOccupyBorderLayoutTest, WithoutY2TheBottomMarginIsNotTheTopOne)
{
    YControl root;
    auto* layout = new YOccupyBorderLayout(root, 0, 0, 0, 0);
    YXMLNode element;
    Set(element, "x1", 4);
    Set(element, "y1", 2);
    Set(element, "x2", 6);
    layout->ReadAttributes(element);
    const YRect rest = layout->Arrange(root, {0, 0, 99, 49});
    EXPECT_EQ(rest.right, 93);
    // A bottom margin taken from y1 would give 49 - 2 = 47 here.
    EXPECT_EQ(rest.bottom, 49);
}

TEST(YOccupyBorderLayoutTest, MarginsAddToTheMinimalSizeAndNarrowTheClient)
{
    // Margins 4 + 6 by 2 + 3: the layout adds (10, 5) and claims them; the client's 20 x 10 is
    // raised to it: 30 x 15. In 100 x 50 the client fills (4, 2)..(93, 46).
    YControl root;
    // The pointer is not kept, because constructing the layout with the root is enough to make it
    // take part in measuring and arranging.
    new YOccupyBorderLayout(root, 4, 2, 6, 3);
    auto* client = new YFixedMinimalControl(&root, 20, 10);
    root.SetClientControl(client);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 30);
    EXPECT_EQ(root.GetMinimalHeight(), 15);
    YTestWindowSystem system;
    system.Realize(root, true);
    root.OnSystemResize(100, 50);
    EXPECT_EQ(client->GetX(), 4);
    EXPECT_EQ(client->GetY(), 2);
    // 93 - 4 + 1 = 90 wide, and 46 - 2 + 1 = 45 high.
    EXPECT_EQ(client->GetWidth(), 90);
    EXPECT_EQ(client->GetHeight(), 45);
}

TEST(YOccupyBorderLayoutTest, MarginsNeverTurnTheRectangleOver)
{
    YControl root;
    auto* layout = new YOccupyBorderLayout(root, 8, 8, 50, 50);
    // 19 - 50 = -31 would lie before the near edge at 8, so the far edges stop at 8.
    const YRect rest = layout->Arrange(root, {0, 0, 19, 19});
    EXPECT_EQ(rest.right, 8);
    EXPECT_EQ(rest.bottom, 8);
}

} // namespace
