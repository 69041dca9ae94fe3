#include "editor/analyzers/YAnalyzerGraphView.h"

#include "analyzers/spectrum/YMBAnalyzer.h"
#include "editor/graphs/YGraphEditor.h"
#include "gui/standard/YZoomScrollBar.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// An analyzer's view in a headless window, fed with a sine through the analyzer's own road.

namespace
{

struct Bench
{
    YStandardWindow w;
    YMBAnalyzer analyzer;
    YAnalyzerGraphView view{analyzer};
    YGraphEditor* editor = nullptr;

    Bench()
    {
        editor = view.CreateGraphEditor(&w.window);
        YStandardWindow::Place(*editor, 0, 0, 400, 200);
        w.Open(400, 200);
        editor->Arrange();
    }
    // One second of a sine of the frequency, full scale, in blocks of 512.
    void FeedSine(double hz)
    {
        std::vector<float> block(512);
        for (int32_t start = 0; start < 48000; start += 512)
        {
            for (int32_t i = 0; i < 512; ++i)
                block[i] = static_cast<float>(std::sin(2 * M_PI * hz * (start + i) / 48000.0));
            float* signals[2] = {block.data(), block.data()};
            analyzer.Feed(signals, 512, 2, -1);
            if (start % 4096 == 0)
                analyzer.AnalyzePending();
        }
        analyzer.UpdateDisplay();
    }
};

} // namespace

// The editor made for an analyzer shows no zoomers and no labels, spans 20 Hz to 20 kHz in
// log10 units, shows the level range from the floor to 0 dB at the right and keeps its view in
// the analyzer's "Zoom" record.
TEST(YAnalyzerGraphView, MakesAFrequencyGraphEditor)
{
    Bench b;
    EXPECT_EQ(YStandardWindow::Narrow(b.editor->GetName()), "Graph");
    EXPECT_EQ(b.editor->GetControlType(), YGraphEditor::kTypeNoBackground);
    EXPECT_FALSE(b.editor->HasOption(YGraphEditor::kZoomerX | YGraphEditor::kZoomerY | YGraphEditor::kBottomLabels |
                                     YGraphEditor::kLeftLabels | YGraphEditor::kRightLabels |
                                     YGraphEditor::kAxisLines | YGraphEditor::kReadout));
    EXPECT_FALSE(b.editor->GetXZoomer().IsVisible());
    EXPECT_DOUBLE_EQ(b.editor->GetXRange().minimum, 1.3010299956639813);
    EXPECT_DOUBLE_EQ(b.editor->GetXRange().maximum, 4.301029995663981);
    YString text;
    EXPECT_EQ(YStandardWindow::Narrow(b.editor->GetXFormatter()(text, *b.editor, 3.0)), "1000 Hz");
    EXPECT_DOUBLE_EQ(b.editor->GetRightYRange().minimum, -60);
    EXPECT_DOUBLE_EQ(b.editor->GetRightYRange().maximum, 0);
    EXPECT_FALSE(b.editor->HasOption(YGraphEditor::kRightLabelsFollowView)) << "the spectra's level axis stays";

    b.analyzer.Settings().zoom.minX = 0.5;
    b.editor->Arrange();
    EXPECT_DOUBLE_EQ(b.editor->GetXZoomStart(), 0.5) << "the view is the analyzer's record";
}

// Before the analyzer shows anything the display maximum is 0; a full-scale sine gives a peak
// near 0 dB, drawn at its frequency.
TEST(YAnalyzerGraphView, KeepsTheDisplayMaximumBeforeEachPaint)
{
    Bench b;
    b.w.Paint();
    EXPECT_DOUBLE_EQ(b.view.GetDisplayMaximum(), 0.0);

    b.analyzer.SetVisible(true);
    b.analyzer.UpdateAnalyzer(48000.0, true);
    b.FeedSine(1000.0);
    b.w.Paint();
    b.w.SavePng("analyzer-view");
    EXPECT_GT(b.view.GetDisplayMaximum(), -20.0);
    EXPECT_LE(b.view.GetDisplayMaximum(), 6.0);

    // The curve's highest pixel (the curve is the only light colour) lies in the column of 1 kHz.
    const YRect& plot = b.editor->GetGraphRect();
    const double n = (3.0 - std::log10(20.0)) / 3.0;
    const int32_t column = b.editor->ToPixelX(n);
    int32_t top = plot.bottom, topColumn = -1;
    for (int32_t x = plot.left; x <= plot.right; ++x)
        for (int32_t y = plot.top; y < top; ++y)
            if (const uint32_t c = b.w.Pixel(b.editor->GetWindowX() + x, b.editor->GetWindowY() + y);
                ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 600)
            {
                top = y;
                topColumn = x;
                break;
            }
    EXPECT_NEAR(topColumn, column, 4);
}
