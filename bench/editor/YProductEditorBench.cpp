#include "bench/editor/detail/YProductEditorBenchHost.h"
#include "bench/support/YBenchSkip.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "platform/opengl/YWgl.h"

#include <benchmark/benchmark.h>

#include <memory>

// The product's editor as the host adapters open it, on the headless desktop with the shipped
// images, description and style: from the host's open to the first painted frame, and one full
// software repaint of the whole window at 100 % (800 x 320) and 200 % (1600 x 640).

namespace
{

using YProductEditorBenchHost::Bench;

/// From the host's open of a new instance's editor to its first painted frame, with the GPU
/// setting state.range(0) (0 software, 1 and 2 OpenGL); the instance is made and released outside
/// the timing.
void BM_ProductEditorOpenToFirstFrame(benchmark::State& state)
{
    const auto gpu = static_cast<int32_t>(state.range(0));
    if (gpu != 0 && !YWgl::LoadLibrary())
    {
        SkipOnThisMachine(state, "no OpenGL driver here");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto bench = std::make_unique<Bench>();
        state.ResumeTiming();
        YPluginEditorWindow* window = bench->Open(gpu);
        if (window == nullptr)
        {
            state.SkipWithError("the editor did not open");
            break;
        }
        window->RepaintNow();
        YHeadlessDesktop::Pump();
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductEditorOpenToFirstFrame)->ArgName("gpu")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

/// One full software repaint of the open editor at a scale of 100 % or 200 %.
void BM_ProductEditorRepaint(benchmark::State& state)
{
    Bench bench;
    YPluginEditorWindow* window = bench.Open();
    if (window == nullptr)
    {
        state.SkipWithError("the editor did not open");
        return;
    }
    const int32_t percent = static_cast<int32_t>(state.range(0));
    window->SetSize(8 * percent, 32 * percent / 10);
    window->RepaintNow();
    YHeadlessDesktop::Pump();
    for (auto _ : state)
    {
        window->Invalidate();
        window->RepaintNow();
    }
    const YBitmap& picture = YWin32WindowSystem::FindWindowData(window)->backBuffer;
    state.counters["width"] = picture.GetWidth();
    state.counters["height"] = picture.GetHeight();
}
BENCHMARK(BM_ProductEditorRepaint)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
