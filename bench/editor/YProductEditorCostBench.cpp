#include "bench/editor/detail/YProductEditorBenchHost.h"
#include "bench/support/YBenchSkip.h"
#include "foundation/core/YGuiLock.h"
#include "gui/windows/YWin32WindowData.h"
#include "gui/windows/YWin32WindowSystem.h"
#include "platform/opengl/YWgl.h"
#include "platform/windows/YHeadlessTimers.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

// What the open editor costs while only its meters move: a host feeds the product audio at
// 48 kHz in blocks of 512 frames on an audio thread of its own, in real time, with a level that
// sweeps slowly between -40 and -6 dBFS; its GUI thread runs the message loop (the GUI timer at
// its rate, the paints it asks for) and, every 100 ms, the run loop's call of the plug-in's
// updates and timer, as VST3 hosts do. Each iteration is one second of wall time. The reported
// time is the GUI thread's CPU time per second of wall time; the counters give it as a share of
// one core ("gui_%"), the share of the process's other threads apart from the audio thread
// ("other_%": llvmpipe's rasterizer threads on OpenGL) and the editor's frames per second.

namespace
{

using YProductEditorBenchHost::Bench;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr auto kHostTimerPeriod = std::chrono::milliseconds(100);

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// The host's audio thread: blocks at the pace of 48 kHz, a 220 Hz tone whose level sweeps
/// between -40 and -6 dBFS over four seconds, so that every meter keeps moving.
class AudioFeed
{
public:
    explicit AudioFeed(YAudioPluginInterface& host) : m_host(host), m_thread([this] { Run(); }) {}
    ~AudioFeed()
    {
        m_stop.store(true);
        m_thread.join();
    }
    /// The audio thread's CPU time so far.
    double CpuTime()
    {
        clockid_t clock{};
        return pthread_getcpuclockid(m_thread.native_handle(), &clock) == 0 ? CpuSeconds(clock) : 0.0;
    }

private:
    void Run()
    {
        std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kRate));
        auto next = Clock::now();
        int64_t frame = 0;
        while (!m_stop.load(std::memory_order_relaxed))
        {
            for (int32_t i = 0; i < kBlock; ++i, ++frame)
            {
                const double t = static_cast<double>(frame) / kRate;
                const double db = -23.0 + 17.0 * std::sin(2.0 * std::numbers::pi * 0.25 * t);
                const double sample = std::pow(10.0, db / 20.0) * std::sin(2.0 * std::numbers::pi * 220.0 * t);
                left[i] = right[i] = static_cast<float>(sample);
            }
            float* inputs[2] = {left.data(), right.data()};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            m_host.ProcessAudio(inputs, outputs, kBlock);
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    YAudioPluginInterface& m_host;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// The host's GUI thread until the given time: the message loop, and the run loop's call of the
/// plug-in every 100 ms; the loop sleeps until the next timer is due. Answers the paint requests
/// the editor's window was served.
int64_t RunGuiThread(Bench& bench, YHeadlessWindows::HWND editor, Clock::time_point until,
                     Clock::time_point& nextHostTick)
{
    int64_t frames = 0;
    for (auto now = Clock::now(); now < until; now = Clock::now())
    {
        if (now >= nextHostTick)
        {
            const std::lock_guard<std::recursive_mutex> gui(YGuiLock());
            bench.plugin->IdleUpdate();
            bench.host->RunHostTimerTick();
            nextHostTick += kHostTimerPeriod;
        }
        YHeadlessWindows::MSG message;
        while (YHeadlessWindows::PeekMessageW(&message, nullptr, 0, 0, YHeadlessWindows::PM_REMOVE))
        {
            frames += message.message == YHeadlessWindows::WM_PAINT && message.hwnd == editor;
            YHeadlessWindows::TranslateMessage(&message);
            YHeadlessWindows::DispatchMessageW(&message);
        }
        const auto timer = Clock::now() + std::chrono::milliseconds(YHeadlessTimers::UntilNextTick(25));
        std::this_thread::sleep_until(std::min({timer, nextHostTick, until}));
    }
    return frames;
}

/// The editor open at a scale (state.range(0), in per cent) with the GPU setting state.range(1)
/// (0 the software drawer, 1 OpenGL keeping its frame, 2 OpenGL without), its meters moving.
void BM_ProductEditorMetersMoving(benchmark::State& state)
{
    const int32_t percent = static_cast<int32_t>(state.range(0));
    const auto gpu = static_cast<int32_t>(state.range(1));
    const bool openGL = gpu != 0;
    if (openGL && !YWgl::LoadLibrary())
    {
        SkipOnThisMachine(state, "no OpenGL driver here");
        return;
    }
    Bench bench(true);
    // The desktop's clock stands still for the tests; the host's loop runs on the real one.
    YMillisecondClock::UseSystemClock();
    bench.host->SetSampleRate(kRate);
    bench.host->SetChannelCounts(2, 2);
    bench.host->SetMaximumBlockSize(kBlock);
    bench.host->SetupPlugin(false);
    YPluginEditorWindow* window = bench.Open(gpu);
    if (window == nullptr || YWin32WindowSystem::FindWindowData(window)->gl.HasContext() != openGL)
    {
        state.SkipWithError("the editor did not open with the drawer asked for");
        return;
    }
    window->SetSize(8 * percent, 32 * percent / 10);
    window->RepaintNow();
    YHeadlessDesktop::Pump();
    const YHeadlessWindows::HWND editor = YWin32WindowSystem::FindWindowData(window)->window;
    AudioFeed audio(*bench.host);
    auto nextHostTick = Clock::now();
    // Half a second to settle: the meters start moving and the first frames are behind.
    RunGuiThread(bench, editor, Clock::now() + std::chrono::milliseconds(500), nextHostTick);

    double guiTotal = 0.0, otherTotal = 0.0, wallTotal = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        const double gui0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double audio0 = audio.CpuTime();
        frames += RunGuiThread(bench, editor, start + std::chrono::seconds(1), nextHostTick);
        const double gui = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - gui0;
        const double other = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - gui - (audio.CpuTime() - audio0);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(gui / wall);
        guiTotal += gui;
        otherTotal += other;
        wallTotal += wall;
    }
    state.counters["gui_%"] = 100.0 * guiTotal / wallTotal;
    state.counters["other_%"] = 100.0 * std::max(0.0, otherTotal) / wallTotal;
    state.counters["frames/s"] = static_cast<double>(frames) / wallTotal;
    state.counters["width"] = window->GetWidth();
    state.counters["height"] = window->GetHeight();
}
BENCHMARK(BM_ProductEditorMetersMoving)
    ->ArgNames({"percent", "gpu"})
    ->ArgsProduct({{100, 200}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
