#include "editor/displays/YDistortionDisplay.h"

#include "editor/graphs/YGraphEditor.h"
#include "modules/distortion/YDistortionModule.h"
#include "tests/editor/detail/YLayerPixels.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/modules/detail/YStageHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The distortion's curve display in a graph editor, the module run through the host's road: the
// curve follows "Mode" and "Threshold", the marker the smoothed input level.

namespace
{

double FromDbAmplitude(double db)
{
    return std::pow(10.0, db / 20.0);
}

struct Bench
{
    YStageHost<YDistortionModule> host{512};
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("Curve"));
    std::unique_ptr<YDistortionDisplay> display;

    Bench()
    {
        YStandardWindow::Place(*editor, 0, 0, 420, 420);
        w.Open(420, 420);
        editor->Arrange();
        display = std::make_unique<YDistortionDisplay>(*host.module);
        display->Attach(*editor);
    }
    // Blocks of a sine of amplitude a on both channels.
    void Play(int32_t blocks, double a)
    {
        for (int32_t k = 0; k < blocks; ++k)
        {
            for (std::size_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < host.blockFrames; ++i)
                    host.in[c][static_cast<std::size_t>(i)] =
                        static_cast<float>(a * std::sin(2 * M_PI * 375.0 * (k * host.blockFrames + i) / 48000.0));
            host.Run();
        }
    }
    double PixelX(double x) const { return editor->GetWindowX() + editor->MapToPixelX(x); }
    double PixelY(double y) const { return editor->GetWindowY() + editor->MapToPixelY(y); }
    YRect Plot() const { return YLayerPixels::Plot(*editor); }
    // Per plot column, the first and last rows the layer paints (-1 where none).
    std::vector<std::pair<int32_t, int32_t>> LayerRows(YGraphLayer& layer)
    {
        std::vector<std::pair<int32_t, int32_t>> rows;
        for (const YLayerPixels::Column& c : YLayerPixels::Columns(w, *editor, layer))
            rows.emplace_back(c.first, c.last);
        return rows;
    }
};

} // namespace

// Shapes and thresholds set by the host: in every column the line's top lies on the shaper's
// output for the column's input (a shaper of the test's own, set up as the module's settings
// say), the fill reaches down to the plot's bottom; "Disabled" is the identity.
TEST(YDistortionDisplay, CurveFollowsShapeAndThreshold)
{
    struct Case
    {
        int32_t mode;
        double thresholdDb;
    };
    const Case cases[] = {{0, -60}, {4, -60}, {4, -12}, {6, -6}, {7, -60}, {9, -60}};
    Bench b;
    YDistortionModule& m = *b.host.module;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " threshold " << c.thresholdDb);
        b.host.Choose("Mode", c.mode, 10);
        b.host.Set("Threshold", m.m_threshold, std::sqrt(FromDbAmplitude(c.thresholdDb)));
        b.host.Settle(1);
        YWaveShaper shaper;
        const double root = m.m_threshold.GetApplied();
        shaper.Setup(c.mode, root * root, true, false);
        YShaperChannelState state;
        const std::vector<std::pair<int32_t, int32_t>> rows = b.LayerRows(b.display->GetCurveLayer());
        const YRect p = b.Plot();
        for (int32_t x = p.left + 2; x < p.right - 1; ++x)
        {
            // The curve's rows at this column and its neighbours: a steep line crosses the
            // rows between them.
            double at[3];
            for (int32_t k = 0; k < 3; ++k)
            {
                const double gx = (x + k - 1 - b.PixelX(0)) / (b.PixelX(1) - b.PixelX(0));
                const double v = c.mode == 9 ? gx : shaper.ProcessSample(state, static_cast<float>(gx));
                at[k] = b.PixelY(std::clamp(v, 0.0, 1.0));
            }
            const double highest = std::min({at[0], at[1], at[2]});
            const auto [top, bottom] = rows[static_cast<std::size_t>(x - p.left)];
            ASSERT_GE(top, 0) << "column " << x;
            EXPECT_GE(top, highest - 2.0) << "column " << x;
            EXPECT_LE(top, at[1] + 1.0) << "column " << x;
            EXPECT_GE(bottom, p.bottom - 1) << "the fill reaches the base";
        }
        b.w.SavePng("distortion-curve-mode" + std::to_string(c.mode) + "-" +
                    std::to_string(static_cast<int32_t>(-c.thresholdDb)) + "dB");
    }
}

// Bars sample the shape at their middles, 2 pixels apart; their tops stand at the shape's value.
TEST(YDistortionDisplay, BarsSampleTheShapeAtTheirMiddles)
{
    Bench b;
    YDistortionModule& m = *b.host.module;
    b.host.Choose("Mode", 4, 10);
    b.host.Set("Threshold", m.m_threshold, std::sqrt(FromDbAmplitude(-60)));
    b.host.Settle(1);
    YShaperCurveLayer& layer = b.display->GetCurveLayer();
    layer.SetBarCount(8);
    layer.SetRainbow(true, 1.0f);
    const std::vector<std::pair<int32_t, int32_t>> rows = b.LayerRows(layer);
    b.w.SavePng("distortion-bars");
    YWaveShaper shaper;
    shaper.Setup(4, m.m_threshold.GetApplied() * m.m_threshold.GetApplied(), true, false);
    YShaperChannelState state;
    const YRect p = b.Plot();
    for (int32_t i = 1; i <= 8; ++i)
    {
        const double middle = b.PixelX((i - 0.5) / 8);
        const auto [top, bottom] = rows[static_cast<std::size_t>(std::lround(middle) - p.left)];
        const double v = shaper.ProcessSample(state, static_cast<float>((i - 0.5) / 8));
        EXPECT_NEAR(top, b.PixelY(v), 1.0) << "bar " << i;
        // The gap after each bar but the last.
        if (i < 8)
        {
            const auto gap = static_cast<int32_t>(std::lround(b.PixelX(static_cast<double>(i) / 8))) + 1;
            EXPECT_LT(rows[static_cast<std::size_t>(gap - p.left)].first, 0) << "gap after bar " << i;
        }
    }
}

// Rainbow bars: bar i of n starts at its top in the rainbow's colour at (i - 1) / n, the nine
// colours from dark red to violet blended in 255ths between neighbours.
TEST(YDistortionDisplay, RainbowBarsTakeTheColourOfTheirPlace)
{
    Bench b;
    b.host.Choose("Mode", 4, 10);
    b.host.Set("Threshold", b.host.module->m_threshold, std::sqrt(FromDbAmplitude(-60)));
    b.host.Settle(1);
    YShaperCurveLayer& layer = b.display->GetCurveLayer();
    constexpr int32_t n = 12;
    layer.SetBarCount(n);
    layer.SetRainbow(true, 1.0f);
    const std::vector<std::pair<int32_t, int32_t>> rows = b.LayerRows(layer);
    b.w.SavePng("distortion-rainbow-bars");
    const int32_t stops[9][3] = {{80, 0, 0},    {255, 0, 0},   {255, 118, 0},  {255, 230, 0}, {23, 184, 47},
                                 {2, 220, 248}, {29, 2, 152},  {143, 47, 230}, {180, 10, 238}};
    const YRect p = b.Plot();
    for (int32_t i = 1; i <= n; ++i)
    {
        const double a = std::clamp(9.0 * (i - 1) / n, 0.0, 8.0);
        const int32_t k = std::min(static_cast<int32_t>(a), 7);
        const auto f = static_cast<int32_t>(std::lround((a - k) * 255));
        const auto x = static_cast<int32_t>(std::lround(b.PixelX((i - 0.5) / n)));
        const int32_t top = rows[static_cast<std::size_t>(x - p.left)].first;
        ASSERT_GE(top, 0) << "bar " << i;
        const uint32_t pixel = b.w.Pixel(x, top);
        for (int32_t c = 0; c < 3; ++c)
        {
            const int32_t expected =
                f == 255 ? stops[k + 1][c] : f == 0 ? stops[k][c] : (stops[k + 1][c] * f + stops[k][c] * (255 - f)) >> 8;
            const auto painted = static_cast<int32_t>((pixel >> (16 - 8 * c)) & 0xFFu);
            EXPECT_NEAR(painted, expected, 2) << "bar " << i << " channel " << c;
        }
    }
}

// The marker stands at the smoothed peak level of the input: a sine of amplitude a settles at a.
TEST(YDistortionDisplay, MarkerStandsAtTheInputLevel)
{
    Bench b;
    for (double a : {0.25, 0.5, 0.8})
    {
        SCOPED_TRACE(a);
        b.Play(12, a);
        const std::vector<std::pair<int32_t, int32_t>> rows = b.LayerRows(b.display->GetLevelMarker());
        const YRect p = b.Plot();
        double sum = 0, count = 0;
        for (int32_t x = p.left; x <= p.right; ++x)
            if (rows[static_cast<std::size_t>(x - p.left)].first >= 0)
                sum += x, ++count;
        ASSERT_GT(count, 0);
        EXPECT_LE(count, 2);
        EXPECT_NEAR(sum / count, b.PixelX(a), 1.0);
        if (a == 0.5)
            b.w.SavePng("distortion-level-marker");
    }
}
