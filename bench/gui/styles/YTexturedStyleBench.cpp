#include "bench/gui/detail/YBuiltInStyle.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/styles/YStyledControl.h"
#include "gui/styles/textured/YTexturedStyle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

/// A knob showing a value.
class Knob : public YControl, public YStyledControl
{
public:
    Knob(YControl* parent, double position) : YControl(parent, YString("knob")), m_position(position)
    {
        SetControlType(YTexturedStyle::kKnob);
        SetSize(60, 52);
    }
    bool GetValuePosition(double& position) const override
    {
        position = m_position;
        return true;
    }

private:
    double m_position;
};

/// Loading the built-in style: the resource image opened, the style file read, every picture
/// decoded and prepared and every record filled.
void BM_LoadBuiltInStyle(benchmark::State& state)
{
    StartBenchFonts();
    for (auto _ : state)
    {
        std::unique_ptr<YTexturedStyle> style = LoadBuiltInStyle();
        benchmark::DoNotOptimize(style.get());
    }
}
BENCHMARK(BM_LoadBuiltInStyle)->Unit(benchmark::kMillisecond);

/// Painting 100 knobs of 60 x 52 pixels at different values through the style's dispatch, each
/// into its own place of a 600 x 520 picture.
void BM_Paint100Knobs(benchmark::State& state)
{
    StartBenchFonts();
    std::unique_ptr<YTexturedStyle> style = LoadBuiltInStyle();
    YControl window;
    window.SetControlType(YTexturedStyle::kWindow);
    std::vector<std::unique_ptr<Knob>> knobs;
    for (int32_t i = 0; i < 100; ++i)
    {
        knobs.push_back(std::make_unique<Knob>(&window, i / 99.0));
        knobs.back()->SetWindowPosition((i % 10) * 60, (i / 10) * 52);
    }
    YBitmap target(YSize{600, 520});
    YDrawerToYBitmap windowDrawer(&target);
    windowDrawer.SetClipRect(YRect{0, 0, 599, 519});
    for (auto _ : state)
    {
        for (const auto& knob : knobs)
        {
            // The drawer a control paints through: its own coordinates in the window's picture.
            YControlDrawer drawer(windowDrawer, *knob, style.get());
            style->PaintControl(knob.get(), drawer, 1);
        }
        benchmark::DoNotOptimize(target.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Paint100Knobs)->Unit(benchmark::kMicrosecond);

} // namespace
