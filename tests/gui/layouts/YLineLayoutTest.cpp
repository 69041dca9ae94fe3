#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Side and stack layouts measured and arranged through the control tree as a window takes them:
// the minimal sizes bottom up, then the window made by the window system and resized, which
// arranges the tree top down. The expected values are worked out from the layout rules in each
// case's comment.

namespace
{

using Box = YFixedMinimalControl;

struct Place
{
    int32_t x, y, w, h;
};

struct Case
{
    const char* name;
    /// Builds the root's layouts and children; returns the controls whose places are checked.
    std::function<std::vector<YControl*>(YControl& root)> build;
    int32_t minimalWidth, minimalHeight;
    int32_t width, height;
    std::vector<Place> places;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

Box* Child(YControl& root, YLayout& layout, int32_t mw, int32_t mh, int32_t rx = 100, int32_t ry = 100)
{
    Box* box = new Box(&root, mw, mh);
    box->SetLayoutRatio(rx, ry);
    layout.AddControl(*box);
    return box;
}

const Case kCases[] = {
    {"LeftColumnSharesByRatioTheLastTakesTheRemainder",
     // Measure: d = 30; fixed = 2 gaps; M = 400 x 10 / 100 = 40; e = 2 - 1 + 40 = 41; W = 31 and
     // GL = 1, removed since nothing claims the inner area: 30 x 41.
     // Arrange in 100 x 400: S = 400 - (2 - 1) = 399; 100 x 399 / 400 = 99, then 300 of 300.
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kLeft);
         layout->SetLayoutSpace(1);
         return std::vector<YControl*>{Child(root, *layout, 30, 10, 100, 100), Child(root, *layout, 20, 10, 100, 300)};
     },
     30, 41, 100, 400, {{0, 0, 30, 99}, {0, 100, 30, 300}}},
    {"ReversedColumnStartsAtTheBottomWithTheLastChild",
     // The second child first: 300 x 399 / 400 = 299 rows ending at 399, then the gap, then the
     // first child takes the remaining 100 rows.
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kLeft);
         layout->SetLayoutSpace(1);
         layout->SetReverse(true);
         return std::vector<YControl*>{Child(root, *layout, 30, 10, 100, 100), Child(root, *layout, 20, 10, 100, 300)};
     },
     30, 41, 100, 400, {{0, 0, 30, 100}, {0, 101, 30, 299}}},
    {"RightColumnDocksAtTheFarEdge",
     // d = 25: the column is 75..99; one child fills it whole.
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kRight);
         return std::vector<YControl*>{Child(root, *layout, 25, 40)};
     },
     25, 40, 100, 60, {{75, 0, 25, 60}}},
    {"TopRowFixedWidthsAndAStretchedRest",
     // Measure: d = 15; fixed = 20 + 30 + 3 gaps of 2 = 56; M = 100 x 10 / 100 = 10; width
     // 56 - 2 + 10 = 64; H = 17 with GT = 2 removed: 64 x 15.
     // Arrange in 200 x 50: S = 200 - 54 = 146; 20 at 0, 30 at 22, the rest 146 at 54, 15 high.
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kTop);
         layout->SetLayoutSpace(2);
         return std::vector<YControl*>{Child(root, *layout, 20, 10, 0, 100), Child(root, *layout, 30, 15, 0, 100),
                                       Child(root, *layout, 10, 5, 100, 100)};
     },
     64, 15, 200, 50, {{0, 0, 20, 15}, {22, 0, 30, 15}, {54, 0, 146, 15}}},
    {"ClientControlTakesWhatTheTopRowLeavesAndKeepsTheGap",
     // As above, but the client control claims the inner area, so the gap after the row stays:
     // 64 x 17; the client fills (0, 17)..(199, 49).
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kTop);
         layout->SetLayoutSpace(2);
         std::vector<YControl*> out{Child(root, *layout, 20, 10, 0, 100), Child(root, *layout, 30, 15, 0, 100),
                                    Child(root, *layout, 10, 5, 100, 100)};
         Box* client = new Box(&root, 0, 0);
         root.SetClientControl(client);
         out.push_back(client);
         return out;
     },
     64, 17, 200, 50, {{0, 0, 20, 15}, {22, 0, 30, 15}, {54, 0, 146, 15}, {0, 17, 200, 33}}},
    {"VerticalStackKeepsAFixedBorderedChildAtTheRight",
     // Measure: d = 40 + 2 x 2 = 44; fixed = 20 + 2 x 3 = 26; M = 10; e = 36: 44 x 36.
     // Arrange in 100 x 100: the first cell is 26 high (0..25): width 40 kept, x = 99 + 1 - 2 -
     // 40 = 58, y = (25 + 1 - 20) / 2 = 3; S = 100 - 26 = 74 for the second.
     [](YControl& root) {
         auto* layout = new YStackLayout(root, YStackLayout::kVertical);
         Box* fixed = Child(root, *layout, 40, 20, 0, 0);
         fixed->SetLayoutBorder(2, 3);
         fixed->SetLayoutPlacement(2);
         return std::vector<YControl*>{fixed, Child(root, *layout, 10, 10)};
     },
     44, 36, 100, 100, {{58, 3, 40, 20}, {0, 26, 100, 74}}},
    {"RowWithAKeepAspectChild",
     // Row of 100 x 30: S = 100 - 0; A = 100 - 10 (the next child's minimal width); w =
     // min(90 x 20, 30 x 40) / 20 = 60; the next takes the remaining 40.
     // Measure: d = 20; M = 200 x 40 / 100 = 80: 80 x 20.
     [](YControl& root) {
         auto* layout = new YStackLayout(root, YStackLayout::kHorizontal);
         Box* aspect = Child(root, *layout, 40, 20);
         aspect->SetFlag(YControlFlag::LayoutSaveRatioX, true);
         return std::vector<YControl*>{aspect, Child(root, *layout, 10, 10)};
     },
     80, 20, 100, 30, {{0, 0, 60, 30}, {60, 0, 40, 30}}},
    {"OneVisibleChildFillsTheColumn",
     // The hidden child takes no part; the visible one is placed into the column 0..9 by its
     // fixed height 10, centred: y = (49 + 1 - 10) / 2 = 20.
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kLeft);
         Box* shown = Child(root, *layout, 10, 10, 100, 0);
         Child(root, *layout, 50, 50)->SetVisible(false);
         return std::vector<YControl*>{shown};
     },
     10, 10, 60, 50, {{0, 20, 10, 10}}},
    {"IgnoredChildLeavesTheRectangleToTheClient",
     [](YControl& root) {
         auto* layout = new YSideLayout(root, YSideLayout::kLeft);
         Child(root, *layout, 30, 30)->SetFlag(YControlFlag::LayoutIgnored, true);
         Box* client = new Box(&root, 5, 5);
         root.SetClientControl(client);
         return std::vector<YControl*>{client};
     },
     5, 5, 70, 40, {{0, 0, 70, 40}}},
    {"BothSaveRatioFlagsFitTheCellAndCentre",
     // 40 x 20 in 100 x 100: v = min(100 x 20, 100 x 40) = 2000: 100 x 50 at y = 49 - 25 = 24.
     [](YControl& root) {
         Box* client = new Box(&root, 40, 20);
         client->SetFlag(YControlFlag::LayoutSaveRatioX, true);
         client->SetFlag(YControlFlag::LayoutSaveRatioY, true);
         root.SetClientControl(client);
         return std::vector<YControl*>{client};
     },
     40, 20, 100, 100, {{0, 24, 100, 50}}},
};

class LineLayoutTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(LineLayoutTable, MinimalSizeAndPlaces)
{
    const Case& c = GetParam();
    YControl root;
    const std::vector<YControl*> placed = c.build(root);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), c.minimalWidth);
    EXPECT_EQ(root.GetMinimalHeight(), c.minimalHeight);
    EXPECT_EQ(root.GetWidth(), c.minimalWidth);
    EXPECT_EQ(root.GetHeight(), c.minimalHeight);

    YTestWindowSystem system;
    system.Realize(root, true);
    root.OnSystemResize(c.width, c.height);
    ASSERT_EQ(placed.size(), c.places.size());
    for (size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed[i]->GetX(), c.places[i].x);
        EXPECT_EQ(placed[i]->GetY(), c.places[i].y);
        EXPECT_EQ(placed[i]->GetWidth(), c.places[i].w);
        EXPECT_EQ(placed[i]->GetHeight(), c.places[i].h);
        EXPECT_EQ(placed[i]->GetWindowX(), c.places[i].x);
        EXPECT_EQ(placed[i]->GetWindowY(), c.places[i].y);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, LineLayoutTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(YSideLayoutTest, TheGapIsTheStylesLayoutSpacePlusTheLayouts)
{
    // Metric 4 is 3, the layout adds 2: the gap is 5. A column of two children 10 and 20 high
    // (fixed) in (10, 0)..(59, 99): the first at 0, the second at 15; the rest starts at
    // 10 + 12 + 5 = 27.
    YTableStyle style(1.0);
    style.SetMetric(4, 3);
    YControl root;
    root.SetStyle(&style);
    auto* layout = new YSideLayout(root, YSideLayout::kLeft);
    layout->SetLayoutSpace(2);
    Box* a = Child(root, *layout, 12, 10, 0, 0);
    Box* b = Child(root, *layout, 8, 20, 0, 0);
    a->SetSize(12, 10);
    b->SetSize(8, 20);
    const YRect rest = layout->Arrange(root, {10, 0, 59, 99});
    EXPECT_EQ(rest.left, 27);
    EXPECT_EQ(rest.right, 59);
    EXPECT_EQ(a->GetY(), 0);
    EXPECT_EQ(b->GetY(), 15);
    EXPECT_EQ(a->GetX(), 10);
    EXPECT_EQ(b->GetX(), 10);
    root.SetStyle(nullptr);
}

TEST(YSideLayoutTest, ANegativeGapCountsAsNone)
{
    YControl root;
    auto* layout = new YSideLayout(root, YSideLayout::kTop);
    layout->SetLayoutSpace(-7);
    EXPECT_EQ(layout->GetGap(), 0);
}

TEST(YSideLayoutTest, AnUnknownDirectionThrows)
{
    YControl root;
    auto* layout = new YSideLayout(root, 7);
    Child(root, *layout, 10, 10);
    YLayout::Sizes sizes;
    EXPECT_THROW(layout->Arrange(root, {0, 0, 9, 9}), YException);
    EXPECT_THROW(layout->Measure(root, sizes, YLayout::Measurer::Minimal), YException);
}

TEST(YSideLayoutTest, ATopRowMeasuredAloneLeavesItsGapAsSuperfluous)
{
    YControl root;
    auto* layout = new YSideLayout(root, YSideLayout::kTop);
    layout->SetLayoutSpace(4);
    Child(root, *layout, 10, 6)->ComputeMinimalSize();
    YLayout::Sizes sizes;
    layout->Measure(root, sizes, YLayout::Measurer::Minimal);
    EXPECT_EQ(sizes.h, 10);
    EXPECT_EQ(sizes.gt, 4);
    EXPECT_EQ(sizes.ch, 0);
    EXPECT_EQ(sizes.cw, 10);
}

TEST(YStackLayoutTest, LeavesNothingForTheClient)
{
    YControl root;
    auto* layout = new YStackLayout(root, YStackLayout::kVertical);
    Child(root, *layout, 10, 10);
    const YRect rest = layout->Arrange(root, {0, 0, 49, 49});
    EXPECT_EQ(rest.left, 0);
    EXPECT_EQ(rest.top, 0);
    EXPECT_EQ(rest.right, -1);
    EXPECT_EQ(rest.bottom, -1);
}

TEST(YStackLayoutTest, FlipsWhenEveryChildIsCollapsed)
{
    // Two collapsed children of collapsed width 10 and ratio 0 in a vertical stack that flips:
    // laid out as a row, side by side.
    YControl root;
    auto* layout = new YStackLayout(root, YStackLayout::kVertical);
    layout->SetFlipWhenCollapsed(true);
    Box* a = Child(root, *layout, 10, 10, 0, 100);
    Box* b = Child(root, *layout, 10, 10, 0, 100);
    for (Box* box : {a, b})
    {
        box->SetSize(10, 10);
        box->SetCollapsedSize(10, 4);
        box->SetCollapsedState(true);
    }
    layout->Arrange(root, {0, 0, 99, 99});
    EXPECT_EQ(a->GetX(), 0);
    EXPECT_EQ(b->GetX(), 10);
    EXPECT_EQ(a->GetY(), b->GetY());
}

TEST(YLayoutTest, RemovingAControlClearsItsPlacementAndKeepsTheOrder)
{
    YControl root;
    auto* layout = new YSideLayout(root, YSideLayout::kLeft);
    layout->SetDefaultBorder(3, -1);
    Box* a = Child(root, *layout, 1, 1);
    Box* b = Child(root, *layout, 1, 1);
    Box* c = Child(root, *layout, 1, 1);
    EXPECT_EQ(a->GetLayoutBorderX(), 3);
    EXPECT_EQ(a->GetLayoutBorderY(), 0);
    EXPECT_TRUE(b->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_EQ(b->GetPlacingLayout(), layout);
    layout->RemoveControl(*b);
    EXPECT_FALSE(b->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_EQ(b->GetPlacingLayout(), nullptr);
    ASSERT_EQ(layout->GetControlCount(), 2);
    EXPECT_EQ(layout->GetControl(0), a);
    EXPECT_EQ(layout->GetControl(1), c);
}

} // namespace
