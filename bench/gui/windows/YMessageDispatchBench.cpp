// Posting and dispatching 10^5 messages: plain posted messages through the queue to a window of
// the framework's class, and mouse moves through the window procedure into the control tree.
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "gui/windows/YWindows.h"
#include "platform/windows/YHeadlessWindows.h"

#include "bench/support/YLoopClock.h"

#include <benchmark/benchmark.h>

using W = YHeadlessWindows;

namespace
{

constexpr int32_t kMessages = 100000;

class CountingControl : public YControl
{
public:
    CountingControl() : YControl(nullptr, YString("Editor")) {}
    int32_t OnEvent(YControlEvent& event) override
    {
        events += event.kind == YControlEvent::kMouseMove ? 1 : 0;
        return 1;
    }
    int64_t events = 0;
};

struct Window
{
    Window()
    {
        W::Reset();
        ws = new YWin32WindowSystem;
        windows.SetWindowSystem(ws);
        control.SetSize(200, 100);
        ws->CreateSystemWindow(&control, YString("Editor"), false, YPoint{0, 0}, YSize{200, 100}, false);
        ws->ShowSystemWindow(&control);
        ws->ActivateWindow(&control); // an active window takes every move
        ws->ProcessPendingMessages();
        handle = ws->GetSystemHandle(&control);
    }
    ~Window()
    {
        ws->DestroySystemWindow(&control);
        W::Reset();
    }
    YWindows windows;
    YWin32WindowSystem* ws = nullptr;
    CountingControl control;
    W::HWND handle = nullptr;
};

void Dispatch(YWin32WindowSystem& ws)
{
    while (ws.ProcessPendingMessages() > 0)
    {
    }
}

// Messages the window procedure hands to the default processing: the queue's own cost.
void BM_PostAndDispatchPlainMessages(benchmark::State& state)
{
    Window window;
    YLoopClock clock;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kMessages; ++i)
            W::PostMessageW(window.handle, W::WM_USER + 9, static_cast<W::WPARAM>(i), 0);
        Dispatch(*window.ws);
    }
    clock.ReportNanosecondsPer(state, "ns_per_message", kMessages);
}
BENCHMARK(BM_PostAndDispatchPlainMessages)->Unit(benchmark::kMillisecond);

// Mouse moves: each becomes an event record that reaches the control.
void BM_PostAndDispatchMouseMoves(benchmark::State& state)
{
    Window window;
    YLoopClock clock;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kMessages; ++i)
            W::PostMessageW(window.handle, W::WM_MOUSEMOVE, 0, (i % 200) | (i % 100) << 16);
        Dispatch(*window.ws);
    }
    clock.ReportNanosecondsPer(state, "ns_per_message", kMessages);
    if (window.control.events != int64_t{kMessages} * static_cast<int64_t>(state.iterations()))
        state.SkipWithError("not every move reached the control");
}
BENCHMARK(BM_PostAndDispatchMouseMoves)->Unit(benchmark::kMillisecond);

} // namespace
