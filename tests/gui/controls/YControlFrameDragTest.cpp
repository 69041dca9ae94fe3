#include "gui/controls/YControl.h"

#include <gtest/gtest.h>

// The rectangle of a window while its frame is dragged, as the drag's mouse moves give it.

namespace
{

struct DragCase
{
    const char* name;
    int32_t edges;
    YPoint start; ///< where the drag starts, inside the window
    YPoint mouse; ///< the mouse relative to the window's position
    bool resizableX;
    YRect expected;
};

// The window: at (100, 50), 300 x 200, minimal 200 x 120, maximal 500 x 400.
const DragCase kDrags[] = {
    // Left edge 150 to the right: 300 - 150 < 200, so the right edge stays at 399 with width 200.
    {"LeftEdgePastTheMinimalWidthPinsTheRightEdge", 1, {2, 100}, {150, 100}, true, {200, 50, 399, 249}},
    // Left edge 40 to the right: x 140, width 260.
    {"LeftEdgeInsideTheLimits", 1, {2, 100}, {40, 100}, true, {140, 50, 399, 249}},
    // Right edge grabbed 5 inside (base 5): the mouse at 420 gives the width 425.
    {"RightEdgeFollowsFromTheDragBase", 2, {295, 100}, {420, 100}, true, {100, 50, 524, 249}},
    {"RightEdgeStopsAtTheMaximalWidth", 2, {295, 100}, {700, 100}, true, {100, 50, 599, 249}},
    // Bottom edge grabbed 4 inside: 10 + 4 = 14, raised to the minimal 120.
    {"BottomEdgeNeverBelowTheMinimalHeight", 8, {150, 196}, {150, 10}, true, {100, 50, 399, 169}},
    // Bottom-right corner: both axes.
    {"CornerMovesBothEdges", 2 | 8, {298, 198}, {350, 250}, true, {100, 50, 451, 301}},
    // Not resizable in x: the width is the minimal one whatever is dragged.
    {"NotResizableInXKeepsTheMinimalWidth", 2, {295, 100}, {420, 100}, false, {100, 50, 299, 249}},
};

class FrameDragTable : public ::testing::TestWithParam<DragCase>
{
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(FrameDragTable, RectangleFollowsTheMouseWithinTheLimits)
{
    const DragCase& c = GetParam();
    YControl window;
    window.SetPosition(100, 50);
    window.SetSize(300, 200);
    window.SetMinimalSize(200, 120);
    window.SetMaximalSize(500, 400);
    window.SetFlag(YControlFlag::ResizableX, c.resizableX);
    window.OnFrameDrag(c.start, c.edges, false);
    EXPECT_EQ(window.GetFrameDragEdges(), c.edges);
    window.ComputeFrameDragRect(c.mouse);
    const YRect r = window.GetFrameDragRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Drags, FrameDragTable, ::testing::ValuesIn(kDrags),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(YControlFrameDragTest, TheStartGivesTheUnchangedRectangle)
{
    YControl window;
    window.SetPosition(10, 20);
    window.SetSize(300, 200);
    window.SetMinimalSize(100, 100);
    window.OnFrameDrag({299, 199}, 2 | 8, false);
    const YRect r = window.GetFrameDragRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 309);
    EXPECT_EQ(r.bottom, 219);
}

} // namespace
