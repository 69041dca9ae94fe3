#include "gui/standard/YSplitter.h"

#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// The splitter in a painted window: how a layout shares the client size among the tracks (by
// weight, within the minima of the cell controls), how a dragged bar trades length between its
// neighbours, the bars painted and the cursor, the stored lengths (also stored values that are
// no lengths) and the grid of a description.

namespace
{

using S = YStandardTestStyle;

/// A leaf that fills its cell.
YControl* Pane(YControl& parent, int32_t minimalWidth, int32_t minimalHeight)
{
    auto* pane = new YFixedMinimalControl(&parent, minimalWidth, minimalHeight);
    pane->SetLayoutRatio(100, 100);
    return pane;
}

class YSplitterTest : public ::testing::Test
{
protected:
    YSplitterTest()
    {
        w.style.SetMetric(YSplitter::kMetricHSplitterSize, 6);
        w.style.SetMetric(YSplitter::kMetricVSplitterSize, 6);
        splitter = new YSplitter(&w.window, YString("split"), false);
        splitter->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        left = Pane(*splitter, 10, 10);
        right = Pane(*splitter, 10, 10);
        splitter->Rebuild(2, 1);
        splitter->SetCell(0, 0, left);
        splitter->SetCell(1, 0, right);
        // A client rectangle of 408 x 200: a splitter without background has no frame.
        YStandardWindow::Place(*splitter, 10, 10, 408, 200);
    }

    /// Lengths given to the columns before the window opens.
    void OpenWith(double first, double second)
    {
        splitter->GetColumn(0).weight.Set(first);
        splitter->GetColumn(1).weight.Set(second);
        w.Open(440, 230);
        EXPECT_EQ(splitter->GetClientRect(), (YRect{0, 0, 407, 199}));
    }
    /// The column minimum the cell controls give: 1 + their minimal width and borders.
    int32_t Minimum(YControl* pane) const { return 1 + pane->GetMinimalWidth() + 2 * pane->GetEffectiveBorderX(); }

    YStandardWindow w;
    YEventCounter changes;
    YSplitter* splitter = nullptr;
    YControl* left = nullptr;
    YControl* right = nullptr;
};

} // namespace

TEST_F(YSplitterTest, ColumnsShareTheClientWidthByTheirLengthsAndTheCellsFollow)
{
    OpenWith(100, 300);
    // 408 - one separator zone of 6 + 2 x 2 leaves 398, shared 100 : 300.
    EXPECT_DOUBLE_EQ(splitter->GetColumn(0).weight.Get(), 99.5);
    EXPECT_DOUBLE_EQ(splitter->GetColumn(1).weight.Get(), 298.5);
    EXPECT_EQ(left->GetWidth(), 99);
    EXPECT_EQ(right->GetWidth(), 298);
    EXPECT_EQ(left->GetX(), 0);
    EXPECT_EQ(right->GetX(), 109);
    EXPECT_EQ(left->GetHeight(), 200);
    // The bar lies between the margins of the zone.
    w.Paint();
    w.SavePng("splitter-columns");
    const int32_t bar = 10 + 99 + 2; // window x of the bar's first column
    EXPECT_EQ(w.Pixel(bar, 100), S::kBarColour & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(bar + 5, 100), S::kBarColour & 0xFFFFFFu);
    EXPECT_NE(w.Pixel(bar - 1, 100), S::kBarColour & 0xFFFFFFu);
    EXPECT_NE(w.Pixel(bar + 6, 100), S::kBarColour & 0xFFFFFFu);
}

TEST_F(YSplitterTest, LengthsBelowTheMinimaAreRaisedAndTheRestIsSharedByWeight)
{
    w.Open(440, 230);
    const int32_t m = Minimum(left);
    ASSERT_EQ(m, 15); // 10 of its own, the test style's frame of 2 on both sides, and 1
    struct Case
    {
        double first, second;
        int32_t firstWidth, secondWidth;
    };
    // Unset and tiny lengths start from the minima (15 each, so 398 is shared 1 : 1); a track that
    // scaling leaves below its minimum (15 x 398 / 1015 = 5.9) takes its deficit of 9 from the
    // other; each cell is its track's length cut to whole pixels.
    const Case cases[] = {
        {0, 0, 199, 199},
        {1, 1, 199, 199},
        {1, 1000, 15, 383},
        {50, 150, 99, 298},
    };
    for (const Case& c : cases)
    {
        splitter->GetColumn(0).weight.Set(c.first);
        splitter->GetColumn(1).weight.Set(c.second);
        splitter->Arrange();
        EXPECT_EQ(left->GetWidth(), c.firstWidth) << c.first << " : " << c.second;
        EXPECT_EQ(right->GetWidth(), c.secondWidth) << c.first << " : " << c.second;
        EXPECT_EQ(right->GetX(), c.firstWidth + 10) << c.first << " : " << c.second;
    }
}

TEST_F(YSplitterTest, DraggingABarTradesLengthBetweenItsNeighboursWithinTheirMinima)
{
    OpenWith(100, 300);
    const int32_t m = Minimum(left);
    const int32_t bar = 10 + 99 + 4; // the press lands 2 pixels into the bar
    w.Down(bar, 100);
    EXPECT_EQ(splitter->GetDraggedColumn(), 0);
    EXPECT_EQ(splitter->GetDraggedRow(), -1);
    w.Paint();
    EXPECT_EQ(w.Pixel(bar, 100), S::kActiveBarColour & 0xFFFFFFu);
    struct Case
    {
        int32_t mouseX;
        int32_t firstWidth;
    };
    // The two neighbours share the whole pixels of their lengths, trunc(99.5 + 298.5).
    const int32_t total = 398;
    const Case cases[] = {{bar + 50, 149}, {bar - 30, 69}, {10, m}, {2000, total - m}, {bar, 99}};
    for (const Case& c : cases)
    {
        w.Move(c.mouseX, 100);
        EXPECT_EQ(left->GetWidth(), c.firstWidth) << c.mouseX;
        EXPECT_EQ(left->GetWidth() + right->GetWidth(), total) << c.mouseX;
    }
    w.Up(bar, 100);
    EXPECT_EQ(splitter->GetDraggedColumn(), -1);
    // A move without the button held drags nothing.
    w.Move(bar + 80, 100);
    EXPECT_EQ(left->GetWidth(), 99);
    // A click in a cell is taken without starting a drag.
    w.Down(300, 100);
    EXPECT_EQ(splitter->GetDraggedColumn(), -1);
    w.Move(320, 100);
    w.Up(320, 100);
    EXPECT_EQ(left->GetWidth(), 99);
}

TEST_F(YSplitterTest, TheCursorShowsTheAxisOfTheBarUnderIt)
{
    OpenWith(100, 300);
    constexpr int32_t kArrowLeftRight = 12, kArrowUpDown = 11, kSize = 10;
    EXPECT_EQ(splitter->GetCursor(99 + 3, 50), kArrowLeftRight);
    EXPECT_EQ(splitter->GetCursor(50, 50), 0);
    splitter->Rebuild(2, 2);
    splitter->Arrange();
    const int32_t rowBar = int32_t(splitter->GetRow(0).weight.Get()) + 3;
    const int32_t columnBar = int32_t(splitter->GetColumn(0).weight.Get()) + 3;
    EXPECT_EQ(splitter->GetCursor(50, rowBar), kArrowUpDown);
    EXPECT_EQ(splitter->GetCursor(columnBar, rowBar), kSize);
}

TEST_F(YSplitterTest, TheWindowStateKeepsTheLengthsAndIgnoresStoredValuesThatAreNoLengths)
{
    OpenWith(100, 300);
    YXMLNode stored;
    ASSERT_TRUE(splitter->StoreWindowState(stored));
    ASSERT_TRUE(stored.HasAttribute(YHashedName(YString("row0"))));
    EXPECT_DOUBLE_EQ(stored.GetAttribute().GetDouble(), 200.0);
    ASSERT_TRUE(stored.HasAttribute(YHashedName(YString("columns0"))));
    EXPECT_DOUBLE_EQ(stored.GetAttribute().GetDouble(), 99.5);
    ASSERT_TRUE(stored.HasAttribute(YHashedName(YString("columns1"))));
    EXPECT_DOUBLE_EQ(stored.GetAttribute().GetDouble(), 298.5);

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double first, second;
        int32_t firstWidth, secondWidth;
    };
    // Restored lengths are rescaled to the space; values that are no lengths keep the current one.
    const Case cases[] = {
        {100, 300, 99, 298}, {300, 100, 298, 99}, {nan, 100, 298, 99}, {inf, -inf, 298, 99}, {-5, 1e300, 298, 99},
        {1e30, 3e30, 298, 99}, {199, 199, 199, 199},
    };
    for (const Case& c : cases)
    {
        YXMLNode state;
        state.SetAttribute(YHashedName(YString("row0")), YVariant(120.0));
        state.SetAttribute(YHashedName(YString("columns0")), YVariant(c.first));
        state.SetAttribute(YHashedName(YString("columns1")), YVariant(c.second));
        splitter->LoadWindowState(state);
        splitter->Arrange();
        EXPECT_EQ(left->GetWidth(), c.firstWidth) << c.first << " : " << c.second;
        EXPECT_EQ(right->GetWidth(), c.secondWidth) << c.first << " : " << c.second;
        EXPECT_EQ(left->GetHeight(), 200);
    }
}

TEST(YSplitter, ADescriptionFillsTheCellsRowByRow)
{
    YStandardWindow w;
    YXMLNode root;
    YStandardWindow::Parse(root, "<gui><splitter id=\"s\" columns=\"3\" rows=\"2\"><control id=\"a\"/>"
                                 "<control id=\"b\"/><control id=\"c\"/><control id=\"d\"/></splitter></gui>");
    YGuiTypeRegistry::EnsureShared().CreateChildren(w.window, root, false);
    ASSERT_EQ(w.window.GetChildCount(), 1);
    auto* splitter = dynamic_cast<YSplitter*>(w.window.GetChild(0));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetColumnCount(), 3);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    const char* expected[2][3] = {{"a", "b", "c"}, {"d", nullptr, nullptr}};
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t j = 0; j < 3; ++j)
        {
            YControl* const cell = splitter->GetCell(j, i);
            if (expected[i][j] == nullptr)
            {
                EXPECT_EQ(cell, nullptr) << i << "," << j;
                continue;
            }
            ASSERT_NE(cell, nullptr) << i << "," << j;
            EXPECT_EQ(cell->GetName(), expected[i][j]);
        }
    EXPECT_EQ(splitter->GetControlType(), 1); // "nobackground"
    // Counts below 1 give an empty grid that arranges and paints nothing.
    splitter->Rebuild(0, 4);
    EXPECT_EQ(splitter->GetColumnCount(), 0);
    EXPECT_EQ(splitter->GetCell(0, 0), nullptr);
    splitter->Arrange();
}
