#include "editor/generators/YBarGraph.h"
#include "editor/generators/YStepGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The step bar graph in a graph editor on the headless desktop: values set by injected drags
// (plain, quantized, fine with Ctrl), types stamped from the selection, the right button's reset
// and menu, the bars' columns and the generator's curve in the painted pixels.

namespace
{

using W = YHeadlessWindows;

struct Indices : YEventListener
{
    std::vector<int32_t> indices;
    void On(YGraphChangedArgs& args) { indices.push_back(args.index); }
};

struct Bench
{
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("graph"));
    YStepGraph graph;
    double values[32] = {};
    int32_t count = 8;
    Indices changes;
    Indices types;
    YModalResponder::Function previous;
    std::vector<std::vector<YString>> menus;

    // A plot of the given width (0: whatever a 400 by 240 editor gives).
    explicit Bench(int32_t plotWidth = 0)
    {
        editor->HideZoomersAndLabels();
        YStandardWindow::Place(*editor, 0, 0, 400, 240);
        w.Open(480, 260);
        editor->Arrange();
        if (plotWidth > 0)
        {
            const int32_t margin = 400 - (Plot().right - Plot().left + 1);
            YStandardWindow::Place(*editor, 0, 0, plotWidth + margin, 240);
            editor->Arrange();
        }
        graph.SetValues(values, &count);
        editor->AddGraph(graph, false);
        graph.GetChangedEvent().AddListener(&changes, &Indices::On);
        graph.GetTypeChangedEvent().AddListener(&types, &Indices::On);
        // Menus record their rows and answer "Default value".
        previous = YModalResponder::Set([this](YControl& window) -> int32_t {
            auto* menu = dynamic_cast<YMenu*>(&window);
            if (menu == nullptr)
                return -1;
            std::vector<YString> rows;
            for (int32_t i = 0; i < menu->GetItemCount(); ++i)
                rows.push_back(menu->GetItem(i).GetName());
            menus.push_back(rows);
            return 0;
        });
    }
    ~Bench()
    {
        YModalResponder::Set(previous);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    }
    const YRect& Plot() const { return editor->GetGraphRect(); }
    int32_t Width() const { return Plot().right - Plot().left + 1; }
    // The window column in the middle of step i, and the window row of a relative height.
    int32_t StepX(int32_t i) const
    {
        return editor->GetWindowX() + Plot().left + int32_t((i + 0.5) * Width() / count);
    }
    int32_t RowAt(double h) const
    {
        return editor->GetWindowY() + Plot().bottom - int32_t(std::lround(h * (Plot().bottom - Plot().top)));
    }
    // The relative height of a window row, as the graph reads it.
    double HeightOf(int32_t row) const
    {
        return double(Plot().bottom - (row - editor->GetWindowY())) / (Plot().bottom - Plot().top);
    }
    void RightDown(int32_t x, int32_t y) { w.desktop.Mouse(w.window, W::WM_RBUTTONDOWN, x, y); }
    void RightUp(int32_t x, int32_t y) { w.desktop.Mouse(w.window, W::WM_RBUTTONUP, x, y); }
};

} // namespace

// A click sets the step to the pointer's height; with quantization Q it snaps to the nearest of Q
// levels from -1 to 1, ties to even; the stored value is single precision.
TEST(YBarGraph, ClickSetsTheStepToThePointerHeight)
{
    struct Case
    {
        int32_t quantization;
        double height;
    };
    const Case cases[] = {{1, 0.1}, {1, 0.73}, {3, 0.2}, {3, 0.3}, {3, 0.6}, {3, 0.9}, {5, 0.4}, {100, 0.333}};
    for (const Case& c : cases)
    {
        Bench b;
        b.graph.SetQuantization(c.quantization);
        const int32_t row = b.RowAt(c.height);
        b.w.Click(b.StepX(3), row);
        double expected = -1 + 2 * std::clamp(b.HeightOf(row), 0.0, 1.0);
        if (c.quantization >= 2)
        {
            const double levels = c.quantization - 1;
            expected = -1 + std::nearbyint((expected + 1) * levels / 2) * 2 / levels;
        }
        EXPECT_EQ(b.values[3], double(float(expected))) << "Q " << c.quantization << " h " << c.height;
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_EQ(b.values[i], i == 3 ? b.values[3] : 0.0);
        EXPECT_EQ(b.changes.indices, std::vector<int32_t>{3});
    }
}

TEST(YBarGraph, DragSetsEveryStepItCrosses)
{
    Bench b;
    const int32_t row = b.RowAt(0.75);
    b.w.Down(b.StepX(1), row);
    for (int32_t i = 2; i <= 5; ++i)
        b.w.Move(b.StepX(i), row);
    b.w.Up(b.StepX(5), row);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(b.values[i], i >= 1 && i <= 5 ? double(float(-1 + 2 * b.HeightOf(row))) : 0.0) << i;
    EXPECT_EQ(b.changes.indices, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // Released: moves change nothing.
    b.w.Move(b.StepX(6), row);
    EXPECT_EQ(b.values[6], 0.0);
}

// Ctrl-dragging 100 pixels up raises the step first pressed by 0.2 of the range 2, wherever the
// pointer goes; the value stays inside the range.
TEST(YBarGraph, ControlDragMovesTheLockedStepFinely)
{
    Bench b;
    b.values[2] = 0.5;
    const int32_t y = b.RowAt(0.5);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.Down(b.StepX(2), y);
    EXPECT_EQ(b.values[2], 0.5) << "the press itself moves nothing";
    EXPECT_EQ(b.graph.GetCursor(*b.editor, YPoint{0, 0}), YBarGraph::kCursorFine);
    b.w.Move(b.StepX(6), y - 100);
    b.w.Up(b.StepX(6), y - 100);
    EXPECT_EQ(b.values[2], double(float(0.5 + 100 * 0.001 * 2)));
    EXPECT_EQ(b.values[6], 0.0);
    EXPECT_EQ(b.changes.indices, std::vector<int32_t>{2});

    b.w.Wait(1000);
    b.w.Down(b.StepX(2), y);
    b.w.Move(b.StepX(2), y - 400);
    b.w.Up(b.StepX(2), y - 400);
    EXPECT_EQ(b.values[2], 1.0) << "held to the maximum";
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.graph.GetCursor(*b.editor, YPoint{0, 0}), -1);
}

// With a generator and type 5 selected, a drag over steps 0..3 stamps type 5 on each and fires
// the type event for each; without a selection the types stay.
TEST(YBarGraph, SelectedTypeIsStampedOnEditedSteps)
{
    Bench b;
    YSignalGenerator generator;
    b.graph.SetGenerator(&generator);
    b.graph.SelectedType() = 5;
    const int32_t row = b.RowAt(0.6);
    b.w.Down(b.StepX(0), row);
    for (int32_t i = 1; i <= 3; ++i)
        b.w.Move(b.StepX(i), row);
    b.w.Up(b.StepX(3), row);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(generator.StepTypes[i], i <= 3 ? 5 : 0) << i;
    EXPECT_EQ(b.types.indices, (std::vector<int32_t>{0, 1, 2, 3}));

    b.graph.SelectedType() = -1;
    b.w.Wait(1000);
    b.w.Click(b.StepX(6), row);
    EXPECT_EQ(generator.StepTypes[6], 0);
    EXPECT_EQ(b.types.indices.size(), 4u);
    EXPECT_EQ(b.values[6], double(float(-1 + 2 * b.HeightOf(row))));
}

// Ctrl with a right click resets at once; a plain right click opens the menu, whose rows follow
// the editor's help text, and its "Default value" resets; over no step nothing happens.
TEST(YBarGraph, RightButtonResetsOrOpensTheMenu)
{
    Bench b;
    b.graph.SetDefaultValue(0.25);
    for (double& v : b.values)
        v = -0.5;
    const int32_t y = b.RowAt(0.5);

    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.RightClick(b.StepX(1), y);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.values[1], 0.25);
    EXPECT_TRUE(b.menus.empty());

    b.w.Wait(1000);
    b.w.RightClick(b.StepX(4), y);
    ASSERT_EQ(b.menus.size(), 1u);
    EXPECT_EQ(b.menus[0], std::vector<YString>{YString("Default value")});
    EXPECT_EQ(b.values[4], 0.25);

    b.editor->SetHelp(YString("The steps."));
    b.w.Wait(1000);
    b.RightDown(b.StepX(6), y);
    // Moves with the button still held open no second menu.
    b.w.Move(b.StepX(7), y);
    b.RightUp(b.StepX(7), y);
    ASSERT_EQ(b.menus.size(), 2u);
    EXPECT_EQ(b.menus[1], (std::vector<YString>{YString("Default value"), YString("Help")}));
    EXPECT_EQ(b.values[6], 0.25);
    EXPECT_EQ(b.values[7], -0.5);
    EXPECT_EQ(b.changes.indices, (std::vector<int32_t>{1, 4, 6}));

    // A Ctrl right drag resets every step it passes.
    b.w.Wait(1000);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.RightDown(b.StepX(2), y);
    b.w.Move(b.StepX(3), y);
    b.RightUp(b.StepX(3), y);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(b.values[2], 0.25);
    EXPECT_EQ(b.values[3], 0.25);
    EXPECT_EQ(b.values[0], -0.5);
    EXPECT_EQ(b.menus.size(), 2u);
}

TEST(YBarGraph, FocusLostEndsTheDrag)
{
    Bench b;
    const int32_t row = b.RowAt(0.8);
    b.w.Down(b.StepX(0), row);
    YControlEvent lost;
    lost.kind = YControlEvent::kFocusLost;
    b.editor->OnEvent(lost);
    b.w.Move(b.StepX(1), row);
    EXPECT_NE(b.values[0], 0.0);
    EXPECT_EQ(b.values[1], 0.0) << "the drag ended with the focus";
    b.w.Up(b.StepX(1), row);
    b.w.Wait(1000);
    b.w.Down(b.StepX(2), row);
    EXPECT_NE(b.values[2], 0.0) << "a new press starts again";
    b.w.Up(b.StepX(2), row);
}

// 32 steps: on a plot 64 columns wide each bar fills both of its columns, so neighbours touch; on
// 128 columns each fills the middle two of its four. Bars rise from the default's height.
TEST(YBarGraph, BarsFillTheirColumns)
{
    for (const int32_t width : {64, 128})
    {
        Bench b(width);
        ASSERT_EQ(b.Width(), width);
        b.count = 32;
        for (int32_t i = 0; i < 32; ++i)
            b.values[i] = i % 2 == 0 ? 1.0 : -1.0;
        const YRect plot = YRect{b.Plot().left + b.editor->GetWindowX(), b.Plot().top + b.editor->GetWindowY(),
                                 b.Plot().right + b.editor->GetWindowX(), b.Plot().bottom + b.editor->GetWindowY()};
        // One row above and one below the middle: even steps paint above, odd ones below.
        const int32_t mid = (plot.top + plot.bottom) / 2;
        b.graph.SetFlag(YGraphLayer::kVisible, false);
        b.w.Paint();
        std::vector<uint32_t> above, below;
        for (int32_t x = plot.left; x <= plot.right; ++x)
            above.push_back(b.w.Pixel(x, mid - 10)), below.push_back(b.w.Pixel(x, mid + 10));
        b.graph.SetFlag(YGraphLayer::kVisible, true);
        b.w.Paint();
        b.w.SavePng("bar-graph-" + std::to_string(width));
        const int32_t per = width / 32;
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t step = x / per, column = x % per;
            const bool filled = per < 3 || (column != 0 && column != per - 1);
            const bool up = step % 2 == 0;
            EXPECT_EQ(b.w.Pixel(plot.left + x, mid - 10) != above[size_t(x)], filled && up) << width << " x " << x;
            EXPECT_EQ(b.w.Pixel(plot.left + x, mid + 10) != below[size_t(x)], filled && !up) << width << " x " << x;
        }
    }
}

// With a generator the step graph draws the generator's rendered sequence: per column the
// largest sample since the previous column, at its height, over a fill down to the middle.
TEST(YStepGraph, DrawsTheGeneratorsSequence)
{
    Bench b;
    YSignalGenerator generator;
    generator.StepItemCount = 4;
    generator.StepBaseLowest = false;
    const double items[4] = {0.5, -0.75, 1.0, 0.0};
    std::copy(items, items + 4, generator.EditedBlock.Items);
    generator.StepTypes[2] = 7;
    b.graph.SetValues(generator.EditedBlock.Items, &generator.StepItemCount);
    b.graph.SetGenerator(&generator);
    b.w.Paint();
    b.w.SavePng("step-graph-generator");

    std::vector<float> rendered(8192);
    generator.RenderStepSequence(generator.EditedBlock, rendered.data(), 1.0);
    const YRect& r = b.Plot();
    const int32_t width = b.Width();
    const YDoublePointArray& curve = b.graph.GetCurve();
    ASSERT_EQ(curve.Count(), width);
    int32_t previous = -1;
    for (int32_t x = 0; x < width; ++x)
    {
        const int32_t k = x * 8192 / width;
        float s = rendered[size_t(k)];
        for (int32_t j = previous + 1; previous >= 0 && j <= k; ++j)
            s = std::max(s, rendered[size_t(j)]);
        previous = k;
        EXPECT_DOUBLE_EQ(curve[x].x, r.left + x);
        EXPECT_NEAR(curve[x].y, r.bottom - (r.bottom - r.top) * (1.0 + s) / 2.0, 1e-9) << x;
    }
    // The first step (0.5) is painted above the middle, the second (-0.75) below it.
    const int32_t mid = b.editor->GetWindowY() + (r.top + r.bottom) / 2;
    const int32_t x0 = b.editor->GetWindowX() + r.left + width / 8;
    const int32_t x1 = b.editor->GetWindowX() + r.left + 3 * width / 8;
    const uint32_t background = b.w.Pixel(x0, b.editor->GetWindowY() + r.top + 2);
    EXPECT_NE(b.w.Pixel(x0, mid - 5), background);
    EXPECT_EQ(b.w.Pixel(x0, mid + 5), background);
    EXPECT_NE(b.w.Pixel(x1, mid + 5), background);
}
