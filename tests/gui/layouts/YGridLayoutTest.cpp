#include "gui/layouts/YGridLayout.h"

#include "gui/controls/YControl.h"
#include "gui/layouts/YSideLayout.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/detail/YPlasticControl.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Grid layouts measured and arranged through the control tree as a window takes them: the
// minimal sizes bottom up, then the window made by the window system and resized, which arranges
// the tree top down. Without a style both gaps are the layout space. The expected values are
// worked out from the grid's rules in each case's comment.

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

Box* Child(YControl& root, YLayout& layout, int32_t mw, int32_t mh, int32_t rx = 0, int32_t ry = 0)
{
    Box* box = new Box(&root, mw, mh);
    box->SetLayoutRatio(rx, ry);
    layout.AddControl(*box);
    return box;
}

YGridLayout* Grid(YControl& root, int32_t columns, int32_t space)
{
    auto* grid = new YGridLayout(root, columns);
    grid->SetLayoutSpace(space);
    return grid;
}

const Case kCases[] = {
    {"TwoFixedColumnsFilledRowByRow",
     // Rows 20 and 15, columns 40 and 60: width 40 + 60 + 8 = 108; height (20 + 8) + (15 + 8) -
     // 8 + 8 = 51, whose last gap (GT) nothing claims: 108 x 43.
     // Arrange in 200 x 100: edges 48 and 116; cells (0..39) and (48..107); rows at 0 and 28.
     // Fixed children sit left, centred vertically: a at y = (20 - 10) / 2 = 5, d at 28 + 5.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 2, 8);
         return std::vector<YControl*>{Child(root, *grid, 40, 10), Child(root, *grid, 60, 20),
                                       Child(root, *grid, 30, 15), Child(root, *grid, 50, 5)};
     },
     108, 43, 200, 100, {{0, 5, 40, 10}, {48, 0, 60, 20}, {0, 28, 30, 15}, {48, 33, 50, 5}}},
    {"AFixedColumnAndTwoRatioColumnsShareTheRest",
     // Measure: column 0 is 100 wide; the ratio columns 20 and 30 with ratio 100 each are made
     // proportional: D = max(200 x 20 / 100, 200 x 30 / 100) = 60, each 60 x 100 / 200 = 30:
     // 100 + 30 + 30 + 2 x 8 = 176 wide, 10 high.
     // Arrange in 300 x 50: A = 300 - 16 - 100 = 184; 92, then the remaining 92; edges 108,
     // 208, 308.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 3, 8);
         return std::vector<YControl*>{Child(root, *grid, 100, 10), Child(root, *grid, 20, 10, 100, 0),
                                       Child(root, *grid, 30, 10, 100, 0)};
     },
     176, 10, 300, 50, {{0, 0, 100, 10}, {108, 0, 92, 10}, {208, 0, 92, 10}}},
    {"AChildSpanningTwoFixedColumnsWidensThem",
     // Measure: columns 10 and 20 (T = 30) under a spanning child of 50: the excess 20 spread by
     // widths, 20 x 10 / 30 = 6 and then 14 x 20 / 20 = 14: 16 + 34 = 50 wide, 5 + 5 high.
     // Arrange in 80 x 20: the excess 20 over two columns, 10 each, the first the rest 10:
     // columns 20 and 30; the spanning child's cell covers both (0..49).
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 2, 0);
         Box* a = Child(root, *grid, 10, 5);
         Box* b = Child(root, *grid, 20, 5);
         Box* c = Child(root, *grid, 50, 5);
         grid->SetSpan(*c, 2, true);
         return std::vector<YControl*>{a, b, c};
     },
     50, 10, 80, 20, {{0, 0, 10, 5}, {20, 0, 20, 5}, {0, 5, 50, 5}}},
    {"ARowSpanningChildOverlapsTheNextInItsColumn",
     // a spans two rows and takes no part in the row heights: rows 10 (b) and 10 (c); columns
     // max(10, 15) = 15 and 20: 15 + 20 + 1 = 36 wide, (11 + 11 - 1 + 1) - 1 = 21 high.
     // Arrange in 100 x 50: edges 16 and 37; a's cell is rows 0..20 (10 + 10 + one gap), it is
     // 20 high, centred at (21 - 20) / 2 = 0; c fills the cell below b's row in a's column.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 2, 1);
         Box* a = Child(root, *grid, 10, 20);
         YGridLayout::SetRowSpan(*a, 2);
         return std::vector<YControl*>{a, Child(root, *grid, 20, 10), Child(root, *grid, 15, 10)};
     },
     36, 21, 100, 50, {{0, 0, 10, 20}, {16, 0, 20, 10}, {0, 11, 15, 10}}},
    {"VerticalFillSharesTheHeightByRowRatios",
     // Measure: one column of ratio 100, width 10; rows 10 and 10: 10 x 21.
     // Arrange in 40 x 100 with vertical fill: A = 100 - one gap = 99; 100 x 99 / 200 = 49 and
     // the remaining 50; the ratio column takes the whole width.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 1, 1);
         grid->SetVerticalFill(true);
         return std::vector<YControl*>{Child(root, *grid, 10, 10, 100, 100), Child(root, *grid, 10, 10, 100, 100)};
     },
     10, 21, 40, 100, {{0, 0, 40, 49}, {0, 50, 40, 50}}},
    {"TheClientGetsWhatIsBelowTheRowsAndTheirGap",
     // Measure: the row takes 10 + 3, the client claims the inner area, so the gap stays:
     // 20 x (13 + 5). Arrange in 50 x 40: the fixed column stays 20 wide; the client fills from
     // y = 13 down.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 1, 3);
         Box* a = Child(root, *grid, 20, 10);
         Box* client = new Box(&root, 5, 5);
         client->SetLayoutRatio(100, 100);
         root.SetClientControl(client);
         return std::vector<YControl*>{a, client};
     },
     20, 18, 50, 40, {{0, 0, 20, 10}, {0, 13, 50, 27}}},
    {"ASpanningFixedChildOverRatioColumnsRaisesThemInProportion",
     // Measure: the ratio columns are 10 each; the fixed child of 80 over both raises each to
     // 80 x 100 / 200 = 40: 80 x 10.
     // Arrange in 120 x 30: the spanning child makes them at least 40 each, the ratios share 120
     // as 60 and 60; the spanning child keeps its 80 at the left of its cell (0..119).
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 2, 0);
         Box* a = Child(root, *grid, 10, 5, 100, 0);
         Box* b = Child(root, *grid, 10, 5, 100, 0);
         Box* c = Child(root, *grid, 80, 5);
         grid->SetSpan(*c, 2, true);
         return std::vector<YControl*>{a, b, c};
     },
     80, 10, 120, 30, {{0, 0, 60, 5}, {60, 0, 60, 5}, {0, 5, 80, 5}}},
    {"VerticalFillGivesARatioRowWhatTheFixedRowAndTheGapLeave",
     // Measure: rows 10 and 10, the column 20: 20 x (12 + 12 - 2 + 2 - 2).
     // Arrange in 50 x 60: A = 60 - 10 - one gap = 48 for the ratio row; it starts at 12.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 1, 2);
         grid->SetVerticalFill(true);
         return std::vector<YControl*>{Child(root, *grid, 20, 10), Child(root, *grid, 20, 10, 0, 100)};
     },
     20, 22, 50, 60, {{0, 0, 20, 10}, {0, 12, 20, 48}}},
    {"APlasticRowTakesItsHeightFromTheColumnWidth",
     // Row 0 holds only a plastic control (area 1200): it is all-plastic, skipped for the column
     // widths, and gets 1200 / 40 = 30 from the fixed column of 40; row 1 is 10: 40 x 40.
     // Arrange in 60 x 60: the same widths; the plastic control fills its 40 x 30 cell.
     [](YControl& root) {
         YGridLayout* grid = Grid(root, 1, 0);
         auto* plastic = new YPlasticControl(&root, 1200);
         grid->AddControl(*plastic);
         return std::vector<YControl*>{plastic, Child(root, *grid, 40, 10)};
     },
     40, 40, 60, 60, {{0, 0, 40, 30}, {0, 30, 40, 10}}},
};

class GridLayoutTable : public ::testing::TestWithParam<Case>
{
};

TEST_P(GridLayoutTable, MinimalSizeAndPlaces)
{
    const Case& c = GetParam();
    YControl root;
    const std::vector<YControl*> placed = c.build(root);
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), c.minimalWidth);
    EXPECT_EQ(root.GetMinimalHeight(), c.minimalHeight);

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

INSTANTIATE_TEST_SUITE_P(Trees, GridLayoutTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

void Set(YXMLNode& element, const char* name, int32_t value)
{
    element.SetAttribute(YXMLAttributeKey::FromLiteral(name), YVariant(value));
}

TEST(YGridLayoutTest, FourChildrenInTwoColumnsFillTwoRowsAndAFifthAddsARow)
{
    YControl root;
    auto* grid = new YGridLayout(root, 2);
    std::vector<Box*> boxes;
    for (int32_t i = 0; i < 4; ++i)
        boxes.push_back(Child(root, *grid, 10, 10));
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), boxes[0]);
    EXPECT_EQ(grid->GetCell(1, 0), boxes[1]);
    EXPECT_EQ(grid->GetCell(0, 1), boxes[2]);
    EXPECT_EQ(grid->GetCell(1, 1), boxes[3]);
    Box* fifth = Child(root, *grid, 10, 10);
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetCell(0, 2), fifth);
    EXPECT_EQ(grid->GetCell(1, 2), nullptr);
    EXPECT_TRUE(fifth->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_EQ(fifth->GetPlacingLayout(), grid);
}

TEST(YGridLayoutTest, AnHspanOfTwoTakesTheWholeRowAndTheNextChildStartsTheNextRow)
{
    YControl root;
    auto* grid = new YGridLayout(root, 2);
    YXMLNode columns;
    Set(columns, "columns", 2);
    Set(columns, "verticalfill", 3);
    grid->ReadAttributes(columns);
    EXPECT_TRUE(grid->IsVerticalFill());
    Box* wide = Child(root, *grid, 10, 10);
    YXMLNode element;
    Set(element, "hspan", 2);
    Set(element, "vspan", 3);
    grid->ReadControlAttributes(*wide, element);
    EXPECT_EQ(YGridLayout::GetColumnSpan(*wide), 2);
    EXPECT_EQ(YGridLayout::GetRowSpan(*wide), 3);
    Box* next = Child(root, *grid, 10, 10);
    EXPECT_EQ(grid->GetCell(0, 1), next);
    EXPECT_EQ(grid->GetCell(1, 0), nullptr);
}

TEST(YGridLayoutTest, ReadingColumnsResizesTheCellsAndANewChildReplacesTheOccupant)
{
    YControl root;
    auto* grid = new YGridLayout(root, 1);
    YXMLNode element;
    Set(element, "columns", 3);
    grid->ReadAttributes(element);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    Box* a = Child(root, *grid, 10, 10);
    Box* b = Child(root, *grid, 10, 10);
    EXPECT_EQ(grid->GetCell(1, 0), b);
    // Removal leaves a hole that the cursor, moving only forward, does not refill.
    grid->RemoveControl(*a);
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
    EXPECT_FALSE(a->HasFlag(YControlFlag::PlacedByParent));
    Box* c = Child(root, *grid, 10, 10);
    EXPECT_EQ(grid->GetCell(2, 0), c);
    EXPECT_EQ(grid->GetControlCount(), 2);
}

TEST(YGridLayoutTest, TheStylesGapsSeparateRowsAndColumnsAndNothingIsLeftAboveTheRest)
{
    // Row gap = metric 4 (3) + 1 = 4, column gap = metric 5 (6) + 1 = 7. Two fixed columns 40
    // and 60 in (10, 5)..(209, 104): edges 10 + 40 + 7 = 57 and 57 + 60 + 7 = 124; rows 10 and
    // 20 at 5 and 5 + 10 + 4 = 19; the rest starts at 19 + 20 + 4 = 43.
    YTableStyle style(1.0);
    style.SetMetric(4, 3);
    style.SetMetric(5, 6);
    YControl root;
    root.SetStyle(&style);
    auto* grid = new YGridLayout(root, 2);
    grid->SetLayoutSpace(1);
    // Sized by hand: the style's frame would widen them when they computed their own sizes.
    Box* a = Child(root, *grid, 40, 10);
    Box* b = Child(root, *grid, 60, 10);
    Box* c = Child(root, *grid, 40, 20);
    a->SetSize(40, 10);
    b->SetSize(60, 10);
    c->SetSize(40, 20);
    const YRect rest = grid->Arrange(root, {10, 5, 209, 104});
    EXPECT_EQ(rest.left, 10);
    EXPECT_EQ(rest.top, 43);
    EXPECT_EQ(rest.right, 209);
    EXPECT_EQ(rest.bottom, 104);
    EXPECT_EQ(a->GetX(), 10);
    EXPECT_EQ(b->GetX(), 57);
    EXPECT_EQ(c->GetX(), 10);
    EXPECT_EQ(a->GetY(), 5);
    EXPECT_EQ(c->GetY(), 19);
    // Measured: 40 + 60 + 7 wide; (10 + 4) + (20 + 4) - 4 + 4 high.
    YLayout::Sizes sizes;
    grid->Measure(root, sizes, YLayout::Measurer::Minimal);
    EXPECT_EQ(sizes.cw, 107);
    EXPECT_EQ(sizes.h, 38);
    EXPECT_EQ(sizes.gt, 4);
    EXPECT_EQ(sizes.ch, 0);
    root.SetStyle(nullptr);
}

TEST(YGridLayoutTest, AColumnNoVisibleChildCoversAddsNoGap)
{
    // Three columns 40, (hidden), 60 with the gap 8: 40 + 0 + 60 + 8 = 108.
    YControl root;
    auto* grid = Grid(root, 3, 8);
    Child(root, *grid, 40, 10)->ComputeMinimalSize();
    Box* hidden = Child(root, *grid, 30, 10);
    hidden->SetVisible(false);
    Child(root, *grid, 60, 10)->ComputeMinimalSize();
    YLayout::Sizes sizes;
    grid->Measure(root, sizes, YLayout::Measurer::Minimal);
    EXPECT_EQ(sizes.cw, 108);
}

TEST(YGridLayoutTest, AnEmptyGridMeasuresNothingAndAGridWithoutColumnsPlacesNothing)
{
    YControl root;
    auto* grid = new YGridLayout(root, 2);
    YLayout::Sizes sizes;
    grid->Measure(root, sizes, YLayout::Measurer::Minimal);
    EXPECT_EQ(sizes.h, 0);
    EXPECT_EQ(sizes.cw, 0);
    const YRect rest = grid->Arrange(root, {0, 0, 99, 99});
    EXPECT_EQ(rest.top, 0);

    auto* none = new YGridLayout(root, 0);
    Box* box = Child(root, *none, 10, 10);
    none->Measure(root, sizes, YLayout::Measurer::Minimal);
    EXPECT_EQ(sizes.cw, 0);
    none->Arrange(root, {0, 0, 99, 99});
    EXPECT_EQ(box->GetWidth(), 0);
}

class ResizableBox : public Box
{
public:
    ResizableBox(YControl* parent, int32_t mode) : Box(parent, 10, 10), m_mode(mode) {}
    int32_t GetResizeMode() override { return m_mode; }

private:
    int32_t m_mode;
};

TEST(YGridLayoutTest, TheResizeModeComesFromRatioChildrenAndVerticallyOnlyWithVerticalFill)
{
    YControl root;
    auto* grid = new YGridLayout(root, 2);
    auto* both = new ResizableBox(&root, 3);
    both->SetLayoutRatio(0, 100);
    grid->AddControl(*both);
    EXPECT_EQ(grid->GetResizeMode(), 0);
    grid->SetVerticalFill(true);
    EXPECT_EQ(grid->GetResizeMode(), 2);
    both->SetLayoutRatio(100, 100);
    EXPECT_EQ(grid->GetResizeMode(), 3);
    both->SetVisible(false);
    EXPECT_EQ(grid->GetResizeMode(), 0);
}

} // namespace
