#include "editor/generators/YSignalGeneratorViewer.h"

#include "generators/generator/YSignalGenerator.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>

// The generator's shape viewer in a window of the headless desktop: its curve against the
// generator's own rendered cycle, the phase it moves by drags, double clicks and the wheel, the
// playing position and the custom sample depth.

namespace
{

// The test style with an opaque text colour 2.
struct TextStyle : YStandardTestStyle
{
    TextStyle() { m_palette[2] = YColor::FromRGBA(10, 250, 10, 255); }
};

struct Bench
{
    std::unique_ptr<YSignalGenerator> generator = std::make_unique<YSignalGenerator>();
    YStandardWindow w;
    YSignalGeneratorViewer* viewer = nullptr;
    YEventCounter changes;

    explicit Bench(bool bound = true, int32_t width = 400, int32_t height = 200, YStyle* style = nullptr)
    {
        if (style != nullptr)
            w.window.SetStyle(style);
        viewer = new YSignalGeneratorViewer(&w.window, YString("Viewer"), *generator,
                                            bound ? &generator->EditedBlock.Phase : nullptr);
        viewer->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*viewer, 0, 0, width, height);
        w.Open(width, height);
    }
    ~Bench()
    {
        YSignalGenerator::ShowHighlightPosition = false;
        w.window.SetStyle(&w.style);
    }

    static int32_t Distance(uint32_t a, uint32_t b)
    {
        int32_t d = 0;
        for (int s = 0; s < 24; s += 8)
            d += std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
        return d;
    }
    // The mean row of the pixels of column x that lie farthest from the background: the stroke.
    double StrokeRow(int32_t x)
    {
        const YRect r = viewer->GetClientRect();
        const uint32_t background = w.Pixel(1, 1);
        int32_t best = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            best = std::max(best, Distance(w.Pixel(x, y), background));
        double sum = 0;
        int32_t count = 0;
        for (int32_t y = r.top; y <= r.bottom; ++y)
            if (Distance(w.Pixel(x, y), background) >= best - 6)
                sum += y, ++count;
        return count > 0 ? sum / count : NAN;
    }
};

} // namespace

// For a few shapes the stroke of chosen columns sits where the generator's rendered cycle puts
// it: column i of n = width - 9 reads phase i / n, drawn at base - v x A.
TEST(YSignalGeneratorViewer, CurveFollowsTheGeneratorsRenderedCycle)
{
    for (const double shape : {5.0, 1.0, 13.0, 11.0})
    {
        SCOPED_TRACE(shape);
        Bench b;
        b.generator->EditedBlock.Shape = shape;
        b.generator->ApplyPendingSettings();
        b.generator->Update();
        b.w.Paint();
        b.w.SavePng("generator-viewer-shape-" + std::to_string(static_cast<int32_t>(shape)));
        const YRect r = b.viewer->GetClientRect();
        const int32_t n = r.right - r.left - 9;
        const int32_t amplitude = (r.bottom - r.top - 1 - 8) / 2;
        const int32_t base = r.bottom - 5 - amplitude;
        const float* table = b.generator->Table();
        for (const int32_t i : {7, n / 8, n / 4 + 3, n / 2 - 11, 2 * n / 3, n - 30})
        {
            const double t = static_cast<double>(i) / n * YSignalGenerator::kTableSize;
            const auto k = static_cast<int32_t>(t);
            const double v = table[k] + (table[k + 1] - table[k]) * (t - k);
            // Where the curve is steep the stroke spreads over the rows between its neighbours.
            const double next = table[std::min(k + 40, YSignalGenerator::kTableSize - 1)];
            const double tolerance = 2.0 + std::fabs(next - v) * amplitude;
            EXPECT_NEAR(b.StrokeRow(r.left + 5 + i), base - v * amplitude, tolerance) << "column " << i;
        }
    }
}

// A drag by the width adds 1 to the phase (the pointer is held at the press point, so two moves of
// a quarter width add a half), never beyond -1..1; a double click sets 0; the wheel adds 0.01 a
// notch, a half notch counts as one, and a turn with Ctrl is not the viewer's.
TEST(YSignalGeneratorViewer, DragsDoubleClicksAndTheWheelMoveThePhase)
{
    Bench b;
    double& phase = b.generator->EditedBlock.Phase;
    b.w.Down(100, 100);
    EXPECT_EQ(b.viewer->GetCursor(100, 100), YSignalGeneratorViewer::kCursorHollow);
    b.w.Move(200, 100);
    EXPECT_NEAR(phase, 0.25, 1e-12);
    b.w.Move(200, 100);
    EXPECT_NEAR(phase, 0.5, 1e-12);
    b.w.Move(500, 100);
    EXPECT_EQ(phase, 1.0);
    b.w.Move(100 - 400 * 3, 100);
    EXPECT_EQ(phase, -1.0);
    b.w.Up(100, 100);
    EXPECT_EQ(b.viewer->GetCursor(100, 100), YSignalGeneratorViewer::kCursorArrowLeftRight);
    const int32_t moves = b.changes.count;
    EXPECT_EQ(moves, 4);
    b.w.Wait(1000);
    b.w.Click(50, 50);
    b.w.Click(50, 50);
    EXPECT_EQ(phase, 0.0);
    EXPECT_GT(b.changes.count, moves);

    struct Turn
    {
        int32_t delta;
        double added;
    };
    for (const Turn t : {Turn{120, 0.01}, Turn{60, 0.01}, Turn{-240, -0.02}, Turn{360, 0.03}})
    {
        const double before = phase;
        b.w.Wheel(200, 100, t.delta);
        EXPECT_NEAR(phase - before, t.added, 1e-12) << t.delta;
    }
    const double before = phase;
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.Wheel(200, 100, 120);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_EQ(phase, before);
}

// Without a bound phase nothing moves and no change event runs.
TEST(YSignalGeneratorViewer, AnUnboundViewerLeavesInputToTheBase)
{
    Bench b(false);
    b.w.Down(100, 100);
    b.w.Move(300, 100);
    b.w.Up(300, 100);
    b.w.Wheel(200, 100, 120);
    EXPECT_EQ(b.generator->EditedBlock.Phase, 0.0);
    EXPECT_EQ(b.changes.count, 0);
    EXPECT_NE(b.viewer->GetCursor(100, 100), YSignalGeneratorViewer::kCursorArrowLeftRight);
}

// The playing position: 2.25 marks a quarter of the width, a negative one none; the marker runs
// through the rows above the curve.
TEST(YSignalGeneratorViewer, PlayingPositionMarker)
{
    Bench b;
    const YRect r = b.viewer->GetClientRect();
    const int32_t row = r.top + 2;
    const auto marked = [&](double position, bool shown = true) {
        YSignalGenerator::ShowHighlightPosition = shown;
        b.generator->HighlightPosition = position;
        b.w.Paint();
        std::vector<int32_t> columns;
        for (int32_t x = r.left; x <= r.right; ++x)
            if (b.w.Pixel(x, row) != b.w.Pixel(1, 1))
                columns.push_back(x);
        return columns;
    };
    const int32_t quarter = r.left + 5 + static_cast<int32_t>(std::lround((r.right - r.left - 9) * 0.25));
    EXPECT_EQ(marked(2.25), std::vector<int32_t>{quarter});
    b.w.SavePng("generator-viewer-position");
    EXPECT_EQ(marked(1.0), std::vector<int32_t>{r.right - 4});
    EXPECT_TRUE(marked(-0.5).empty());
    EXPECT_TRUE(marked(0.5, false).empty()) << "the position shown only while the generators show it";
}

// The custom sample depth is printed at the bottom left above 1e-8 only; a viewer too small for a
// curve keeps its centre line.
TEST(YSignalGeneratorViewer, DepthTextAndSmallViewers)
{
    TextStyle style;
    Bench b(true, 400, 200, &style);
    // A custom sample, so that its depth is kept: half a saw.
    YAudioBuffer sample;
    sample.Create(1, 48000.0, YSignalGenerator::kTableSize, false);
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        sample.Channel(0)[i] = 0.5f - static_cast<float>(i) / YSignalGenerator::kTableSize;
    b.generator->SetCustomSample(sample);
    const YRect r = b.viewer->GetClientRect();
    // The band below the curve's lowest row, at the left.
    const YRect band{r.left + 1, r.bottom - 4, r.left + 150, r.bottom - 1};
    for (const double depth : {0.25, 0.005, 1e-8, 0.0})
    {
        SCOPED_TRACE(depth);
        b.generator->EditedBlock.CustomSampleDepth = depth;
        b.w.Paint();
        EXPECT_EQ(b.w.Differing(band, b.w.Pixel(1, 1)).IsEmpty(), depth <= 1e-8);
    }
    b.generator->EditedBlock.CustomSampleDepth = 0.25;
    b.w.Paint();
    b.w.SavePng("generator-viewer-depth");

    Bench small(true, 9, 60);
    small.w.Paint();
    const YRect s = small.viewer->GetClientRect();
    const YRect painted = small.w.Differing(YRect{0, 0, 8, 59}, small.w.Pixel(0, 0));
    ASSERT_LT(s.right - s.left - 1, 9);
    EXPECT_FALSE(painted.IsEmpty());
    EXPECT_EQ(painted.top, painted.bottom) << "only the centre line";
}

// The morphing types render through their kernels: phases along the ramp from the start, widths
// from the position (per sample when it moves, held to 0..1), several stack blocks in a row; the
// result is the phase after the last sample.
TEST(YSignalGeneratorViewer, RendersTheMorphingTypes)
{
    YSignalGenerator generator;
    const float* const* holder = generator.TableReference();
    struct Case
    {
        int32_t type;
        double positionStart, positionIncrement;
        int32_t count;
        bool cubic;
    };
    for (const Case& c : {Case{7, 0.25, 0.0, 300, false}, Case{12, -0.5, 0.004, 400, true},
                          Case{29, 0.9, 0.0, 1200, true}, Case{3, 0.0, 0.001, 1100, false}})
    {
        std::vector<float> out(size_t(c.count), 9.0f), expected(size_t(c.count));
        const double start = 0.3, increment = 1.0 / 777;
        const double end = YSignalGeneratorViewer::RenderShape(holder, c.type, out.data(), start, increment,
                                                               c.positionStart, c.positionIncrement, c.count, c.cubic);
        EXPECT_NEAR(end, std::fmod(start + c.count * increment, 1.0), 1e-6) << c.type;
        for (int32_t i = 0; i < c.count; ++i)
        {
            float phase = float(std::fmod(start + i * increment, 1.0));
            float width = float(std::clamp(c.positionStart + i * c.positionIncrement, 0.0, 1.0));
            YSignalGenerator::RenderShapeBlock(&expected[size_t(i)], c.type, holder, &phase, &width, 0, 1,
                                               c.cubic ? 1 : 0);
            ASSERT_NEAR(out[size_t(i)], expected[size_t(i)], 2e-4f) << "type " << c.type << " at " << i;
        }
    }
}
