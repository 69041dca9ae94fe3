#include "bench/gui/detail/YBuiltInStyle.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControlDrawer.h"
#include "gui/standard/YKnob.h"
#include "gui/styles/textured/YTexturedStyle.h"
#include "gui/windows/YGPUSettings.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "parameters/values/YValueDouble.h"
#include "platform/windows/YHeadlessWindows.h"
#include "tests/gui/detail/YHeadlessDesktop.h"
#include "tests/gui/standard/detail/YStandardTestStyle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using W = YHeadlessWindows;

/// Counts a control's change events.
struct ChangeCounter : YEventListener
{
    int64_t count = 0;
    void On(YControlEventArgs&) { ++count; }
};

/// One drag step of a knob on the headless desktop: the injected move dispatched to the knob,
/// the value stepped, its change event run, the caption read again and the pointer warped back.
void BM_KnobDragMove(benchmark::State& state)
{
    YHeadlessDesktop desktop;
    YStandardTestStyle style;
    double number = 0.5;
    YValueDouble value(YValueReference<double>(&number), 0.0, 1.0);
    YControl window(nullptr, YString("Bench"));
    window.SetStyle(&style);
    auto* knob = new YKnob(&window, YString("Knob"), &value, false);
    YHeadlessDesktop::Place(*knob, 10, 10, 120, 40);
    YHeadlessDesktop::Open(window, 100, 100, 300, 100);
    ChangeCounter changes;
    knob->GetEvent(YControl::kChange).AddListener(&changes, &ChangeCounter::On);
    desktop.Mouse(window, W::WM_LBUTTONDOWN, 20, 30);
    int32_t direction = 1;
    for (auto _ : state)
    {
        // Up and down by one pixel, so the value never reaches an end.
        desktop.Mouse(window, W::WM_MOUSEMOVE, 20, 30 - direction);
        direction = -direction;
    }
    desktop.Mouse(window, W::WM_LBUTTONUP, 20, 30);
    // Every move steps the value: a drag that stopped stepping would time nothing.
    state.counters["changes/move"] = static_cast<double>(changes.count) / static_cast<double>(state.iterations());
    window.SetStyle(nullptr);
    benchmark::DoNotOptimize(number);
}
BENCHMARK(BM_KnobDragMove)->Unit(benchmark::kMicrosecond);

/// Repainting 100 knobs (60 x 52 design pixels, each at its own value) through the built-in
/// style's variant for the window's scale (1 or 2), each into its place of the window's picture.
void BM_Repaint100Knobs(benchmark::State& state)
{
    StartBenchFonts();
    const int32_t scale = static_cast<int32_t>(state.range(0));
    W::Reset();
    W::SetProcessDpiAwareness(2);
    W::SetMonitorDpi(0, static_cast<uint32_t>(96 * scale));
    const bool hdpi = YGPUSettings::Get().hdpi;
    YGPUSettings::Get().hdpi = true;
    {
        YWindows windows;
        auto* system = new YWin32WindowSystem;
        windows.SetWindowSystem(system);
        YWindows::SetInstance(&windows);
        std::unique_ptr<YTexturedStyle> style = LoadBuiltInStyle();
        YControl window;
        window.SetControlType(YTexturedStyle::kWindow);
        window.SetSize(600, 520);
        system->CreateSystemWindow(&window, YString("Window"), false, YPoint{10, 10}, YSize{600, 520}, false);
        system->RealizeWindow(&window);
        YStyle* const variant = style->GetStyleForWindow(&window);
        std::vector<std::unique_ptr<double>> numbers;
        std::vector<std::unique_ptr<YValueDouble>> values;
        std::vector<YKnob*> knobs;
        const int32_t w = 60 * scale, h = 52 * scale;
        for (int32_t i = 0; i < 100; ++i)
        {
            numbers.push_back(std::make_unique<double>(i / 99.0));
            values.push_back(std::make_unique<YValueDouble>(YValueReference<double>(numbers.back().get()), 0.0, 1.0));
            auto* knob = new YKnob(&window, YString("Knob"), values.back().get(), false);
            knob->SetSize(w, h);
            knob->SetWindowPosition((i % 10) * w, (i / 10) * h);
            knob->SetVisibleRect({0, 0, w - 1, h - 1});
            knobs.push_back(knob);
        }
        YBitmap target(YSize{10 * w, 10 * h});
        YDrawerToYBitmap windowDrawer(&target);
        windowDrawer.SetClipRect(YRect{0, 0, 10 * w - 1, 10 * h - 1});
        for (auto _ : state)
        {
            for (YKnob* knob : knobs)
            {
                YControlDrawer drawer(windowDrawer, *knob, variant);
                variant->PaintControl(knob, drawer, 1);
                knob->Paint(drawer);
            }
            benchmark::DoNotOptimize(target.GetPixels());
        }
        state.SetItemsProcessed(state.iterations() * 100);
        state.SetLabel(variant->GetScale() > 1.5 ? "scale 2" : "scale 1");
        system->DestroySystemWindow(&window);
        YWindows::SetInstance(nullptr);
    }
    YGPUSettings::Get().hdpi = hdpi;
    W::Reset();
}
BENCHMARK(BM_Repaint100Knobs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
