#include "graphics/drawer/YDrawer.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "gui/shared/meters/YHistoryMeter.h"
#include "gui/shared/meters/YLevelMeter.h"
#include "gui/standard/YPanel.h"
#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

// The meters as the display refresh runs them on the GUI thread: eight stereo bar meters read
// their sources and repaint, and a history trace of 1,920 pixels repaints its graph.

namespace
{
using W = YHeadlessWindows;

/// Eight stereo level meters side by side, their sources fed a block of another level before
/// each refresh (the audio thread's share, 8 x 2 x 256 samples, is inside the timing), then each
/// meter's Update and one paint of the window.
void BM_EightBarMetersUpdateAndPaint(benchmark::State& state)
{
    YHeadlessDesktop desktop;
    YStandardTestStyle style;
    YTimeGraph graph;
    graph.m_maxChannels = 2;
    YControl window(nullptr, YString("Meters"));
    window.SetStyle(&style);
    std::vector<YLevelSource*> sources;
    std::vector<YLevelMeter*> meters;
    for (int32_t i = 0; i < 8; ++i)
    {
        sources.push_back(&graph.AddSource(std::make_unique<YLevelSource>("Level")));
        meters.push_back(&graph.AddDisplay(std::make_unique<YLevelMeter>(YString("Meter"))));
        meters.back()->SetMeterSource(sources.back());
    }
    graph.SetChannels(2, 48000.0);
    for (int32_t i = 0; i < 8; ++i)
        YHeadlessDesktop::Place(*meters[static_cast<size_t>(i)]->CreateGUI(&window), i * 40, 0, 40, 240);
    YHeadlessDesktop::Open(window, 100, 100, 320, 240);
    std::vector<float> loud(256, 0.8f), quiet(256, 0.2f);
    bool flip = false;
    for (auto _ : state)
    {
        const float* block = (flip = !flip) ? loud.data() : quiet.data();
        for (YLevelSource* source : sources)
        {
            source->InputChannel(0, block, 256);
            source->InputChannel(1, block, 256);
        }
        for (YLevelMeter* meter : meters)
            meter->Update();
        window.RepaintNow();
        YHeadlessDesktop::Pump();
    }
    window.SetStyle(nullptr);
}
BENCHMARK(BM_EightBarMetersUpdateAndPaint)->Unit(benchmark::kMicrosecond);

/// A graph control that paints its layers over black, its plot inset by 10 pixels.
class GraphControl : public YControl, public YGraphLayerOwner
{
public:
    explicit GraphControl(YControl* parent) : YControl(parent, YString("graph")) {}
    YControl* GetGraphControl() const noexcept override { return const_cast<GraphControl*>(this); }
    void Paint(YDrawer& drawer) override
    {
        YRect all{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        drawer.FillRectangle(all, YColor(0xFF000000u), 12);
        for (int32_t i = 0; i < GetLayerCount(); ++i)
            GetLayer(i)->Paint(*this, drawer);
    }
};

/// One paint of a window whose graph shows a trace of 1,920 values (line and filled area), the
/// history copied from the source by the meter's Update first. range(0) 0: a level that moves
/// smoothly (a sine of 240 pixels' period, as meters mostly show); 1: the worst case, every value
/// far from its neighbour, so each pixel's segment crosses a third of the plot's height.
void BM_History1920PixelsPaint(benchmark::State& state)
{
    YHeadlessDesktop desktop;
    YStandardTestStyle style;
    YTimeGraph graph;
    YControl window(nullptr, YString("History"));
    window.SetStyle(&style);
    auto* editor = new GraphControl(&window);
    YHeadlessDesktop::Place(*editor, 0, 0, 1940, 220);
    YLevelSource& source = graph.AddSource(std::make_unique<YLevelSource>("Level"));
    YTraceMeter& meter = graph.AddListener(std::make_unique<YTraceMeter>(YString("Level")));
    meter.SetMeterSource(&source);
    meter.colour = YColor::FromRGBA(255, 255, 255, 255);
    graph.m_secondsPerPixel = 0.001;
    graph.SetChannels(1, 1000.0);
    YHeadlessDesktop::Open(window, 0, 0, 1940, 220);
    editor->SetGraphRect(YRect{10, 10, 1929, 209});
    meter.AttachToGraph(*editor);
    meter.UpdateAppearance();
    meter.Update();
    std::vector<float> values(1920);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = state.range(0) == 0 ? static_cast<float>(0.5 + 0.4 * std::sin(static_cast<double>(i) * 6.283185307179586 / 240.0))
                                        : static_cast<float>((i * 37) % 100) / 100.0f;
    source.InputChannel(0, values.data(), static_cast<int32_t>(values.size()));
    for (auto _ : state)
    {
        meter.Update();
        window.RepaintNow();
        YHeadlessDesktop::Pump();
    }
    state.counters["values"] = meter.GetLayer().GetValues().Count();
    window.SetStyle(nullptr);
}
BENCHMARK(BM_History1920PixelsPaint)->ArgName("jagged")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
