#include "gui/layouts/YCornerLayout.h"

#include "foundation/core/YException.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

namespace
{

using Box = YFixedMinimalControl;

/// A child that enters the corner layout through its "target" as the GUI description reads it.
Box* Target(YControl& root, YCornerLayout& layout, const char* target, int32_t mw, int32_t mh)
{
    Box* box = new Box(&root, mw, mh);
    YXMLNode element;
    element.SetAttribute(YXMLAttributeKey::FromLiteral("target"), YVariant(YString(target)));
    layout.ReadControlAttributes(*box, element);
    return box;
}

TEST(YCornerLayoutTest, ATopEdgeAloneTakesItsHeightWithoutACornerGap)
{
    // The top stack measures d = 8 and needs the width 100 x 10 / 100 = 10: the root is 10 x 8.
    // Arranged in 100 x 50: the edge child fills (0, 0)..(99, 7), the client gets the rest.
    YControl root;
    auto* layout = new YCornerLayout(root);
    Box* top = Target(root, *layout, "top", 10, 8);
    Box* client = new Box(&root, 0, 0);
    root.SetClientControl(client);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 10);
    EXPECT_EQ(root.GetMinimalHeight(), 8);
    YTestWindowSystem system;
    system.Realize(root, true);
    root.OnSystemResize(100, 50);
    EXPECT_EQ(top->GetX(), 0);
    EXPECT_EQ(top->GetY(), 0);
    EXPECT_EQ(top->GetWidth(), 100);
    EXPECT_EQ(top->GetHeight(), 8);
    EXPECT_EQ(client->GetY(), 8);
    EXPECT_EQ(client->GetHeight(), 42);
    EXPECT_EQ(client->GetWidth(), 100);
}

TEST(YCornerLayoutTest, ACornerWidensItsSidesAndKeepsTheGapToTheStrip)
{
    // Corner 0 of 30 x 20 and a left child of 12 x 5, layout space 3 (no style: gap 3). Left
    // width max(12, 30) = 30, top height 20; the left strip starts at 20 + 3. Measured: 30 + 3 by
    // 20 + 3, and the left stack's inner need 5 below: 33 x 28. The rest starts at (33, 23).
    YControl root;
    auto* layout = new YCornerLayout(root);
    layout->SetLayoutSpace(3);
    Box* corner = Target(root, *layout, "corner0", 30, 20);
    Box* left = Target(root, *layout, "LEFT", 12, 5);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 33);
    EXPECT_EQ(root.GetMinimalHeight(), 28);
    left->SetSize(12, 5);
    const YRect rest = layout->Arrange(root, {0, 0, 99, 99});
    EXPECT_EQ(rest.left, 33);
    EXPECT_EQ(rest.top, 23);
    EXPECT_EQ(rest.right, 99);
    EXPECT_EQ(rest.bottom, 99);
    EXPECT_EQ(corner->GetX(), 0);
    EXPECT_EQ(corner->GetY(), 0);
    EXPECT_EQ(corner->GetWidth(), 30);
    EXPECT_EQ(corner->GetHeight(), 20);
    EXPECT_EQ(left->GetY(), 23);
    EXPECT_EQ(left->GetHeight(), 77);
    EXPECT_EQ(left->GetWidth(), 30);
}

TEST(YCornerLayoutTest, ALaterChildReplacesTheCorner)
{
    YControl root;
    auto* layout = new YCornerLayout(root);
    Box* first = Target(root, *layout, "corner2", 10, 10);
    Box* second = Target(root, *layout, "Corner2", 20, 20);
    root.ComputeMinimalSize();
    EXPECT_FALSE(first->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_EQ(first->GetPlacingLayout(), nullptr);
    EXPECT_EQ(second->GetPlacingLayout(), layout);
    EXPECT_EQ(second->GetLayoutPlacement(), 0);
    // Only the second is placed, into the bottom-left cell of 20 x 20.
    first->SetSize(1, 1);
    layout->Arrange(root, {0, 0, 99, 99});
    EXPECT_EQ(second->GetY(), 80);
    EXPECT_EQ(first->GetWidth(), 1);
}

TEST(YCornerLayoutTest, AMissingOrUnknownTargetThrows)
{
    YControl root;
    auto* layout = new YCornerLayout(root);
    Box* box = new Box(&root, 1, 1);
    YXMLNode none;
    EXPECT_THROW(layout->ReadControlAttributes(*box, none), YException);
    YXMLNode wrong;
    wrong.SetAttribute(YXMLAttributeKey::FromLiteral("target"), YVariant(YString("middle")));
    EXPECT_THROW(layout->ReadControlAttributes(*box, wrong), YException);
}

TEST(YCornerLayoutTest, ADestroyedCornerIsNoLongerPlaced)
{
    YControl root;
    auto* layout = new YCornerLayout(root);
    delete Target(root, *layout, "corner3", 10, 10);
    EXPECT_EQ(layout->GetControlCount(), 0);
    const YRect rest = layout->Arrange(root, {0, 0, 49, 49});
    EXPECT_EQ(rest.right, 49);
    EXPECT_EQ(rest.bottom, 49);
}

} // namespace
