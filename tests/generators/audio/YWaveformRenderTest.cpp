#include "generators/audio/YWaveformRender.h"

#include "foundation/core/YGlobalLock.h"
#include "generators/audio/YAudioBuffer.h"
#include "graphics/raster/YBitmap.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/threads/YThreadPool.h"
#include "runtime/threads/YThreadTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Waveform pictures drawn by the render jobs on the thread pool: each is the picture that one
// call of DrawWaveform draws on the caller's thread, whatever the split; the picture shown stays
// while the next is drawn; a render stopped in flight lets go of its buffer at once.

namespace
{

constexpr YColor kEven = YColor::FromRGBA(200, 40, 20);
constexpr YColor kOdd = YColor::FromRGBA(20, 100, 240);

/// Two channels: a chirp with a DC step on the left, decaying noise on the right.
void Fill(YAudioBuffer& buffer, int32_t frames)
{
    buffer.Create(2, 48000.0, frames, true);
    uint32_t seed = 12345u;
    for (int32_t i = 0; i < frames; ++i)
    {
        const double t = double(i) / frames;
        buffer.Channel(0)[i] = static_cast<float>(0.8 * std::sin(2 * M_PI * (3 + 40 * t) * t) + (t > 0.6 ? 0.3 : 0.0));
        seed = seed * 1664525u + 1013904223u;
        buffer.Channel(1)[i] = static_cast<float>((double(seed >> 8) / 8388608.0 - 1.0) * (1.0 - t));
    }
}

/// The render jobs post to the GUI queue from the pool's threads, which the library lock guards
/// once the shared framework state is set up, as it is in every process that draws: the tests
/// turn it on as that set-up does, and the resources' release turns it off once the pools stopped.
void SetUpLibraryLock()
{
    SetGlobalLockActive(true);
}

/// Pumps the GUI queue until the render ended and its finished event arrived.
struct FinishedCounter : YEventListener
{
    int32_t count = 0;
    void On(YEventArgs&) { ++count; }
};

bool WaitFinished(YWaveformRender& render, FinishedCounter& finished, int32_t before)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (finished.count == before && std::chrono::steady_clock::now() < limit)
    {
        YEventQueue::GetGlobal().Run();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return finished.count > before && !render.IsBusy();
}

bool SamePixels(const YBitmap& a, const YBitmap& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetWidth() > 0 &&
           std::memcmp(a.GetPixels(), b.GetPixels(), sizeof(YColor) * size_t(a.GetWidth()) * a.GetHeight()) == 0;
}

/// The picture the caller's thread draws for the settings.
YBitmap Reference(const YWaveformRenderSettings& s)
{
    YBitmap bitmap(YSize{s.width, s.height});
    bitmap.Fill(YColor(0x00FFFFFFu));
    if (s.channel < 0)
        DrawWaveform(*s.buffer, bitmap, s.vertical, s.startFrame, s.endFrame, s.valueMin, s.valueMax, &s.evenColour,
                     &s.oddColour, s.scale);
    else
    {
        YAudioBuffer one;
        float* samples = const_cast<float*>(s.buffer->Channel(s.channel));
        one.AttachExternal(&samples, 1, s.buffer->Length(), 0);
        DrawWaveform(one, bitmap, s.vertical, s.startFrame, s.endFrame, s.valueMin, s.valueMax, &s.evenColour,
                     &s.oddColour, s.scale);
    }
    return bitmap;
}

/// A task that holds a pool worker until released.
struct Blocker : YThreadTask
{
    std::atomic<bool>* release;
    void Execute(YThreadPool*, YThreadPoolWorker*) override
    {
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
};

} // namespace

TEST(YWaveformRender, EveryPictureIsTheOneDrawWaveformDraws)
{
    SetUpLibraryLock();
    YAudioBuffer buffer;
    Fill(buffer, 96000);
    struct Case
    {
        int32_t width, height;
        bool vertical;
        int32_t channel, start, end;
        double low, high;
        int32_t scale;
    };
    const Case cases[] = {
        {401, 120, false, -1, 0, 95999, -1.0, 1.0, kWaveformRaw},       // spans, both channels
        {7, 50, false, -1, 0, 95999, -1.0, 1.0, kWaveformRaw},          // fewer pixels than jobs, maybe
        {300, 90, false, 0, 1000, 80000, -0.5, 1.2, kWaveformRaw},      // one channel, zoomed
        {120, 333, true, -1, 0, 95999, -1.0, 1.0, kWaveformMagnitude},  // vertical spans
        {256, 64, false, 1, 0, 95999, 0.0, 1.0, kWaveformDecibels80},   // a decibel scale
        {500, 100, false, -1, 4000, 4100, -1.0, 1.0, kWaveformRaw},     // lines through 101 frames
        {100, 400, true, 0, 50000, 50030, -1.0, 1.0, kWaveformRaw},     // vertical lines
    };
    YWaveformRender render;
    FinishedCounter finished;
    render.FinishedEvent().AddListener(&finished, &FinishedCounter::On);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " frames " + std::to_string(c.start) +
                     ".." + std::to_string(c.end));
        YWaveformRenderSettings s;
        s.buffer = &buffer;
        s.channel = c.channel;
        s.width = c.width;
        s.height = c.height;
        s.vertical = c.vertical;
        s.startFrame = c.start;
        s.endFrame = c.end;
        s.valueMin = c.low;
        s.valueMax = c.high;
        s.evenColour = kEven;
        s.oddColour = kOdd;
        s.scale = c.scale;
        const int32_t before = finished.count;
        ASSERT_TRUE(render.Start(s));
        ASSERT_TRUE(WaitFinished(render, finished, before));
        ASSERT_TRUE(render.TakePicture());
        EXPECT_FALSE(render.TakePicture()) << "once";
        EXPECT_TRUE(render.GetFailure().IsEmpty());
        EXPECT_TRUE(render.GetPictureSettings() == s);
        EXPECT_TRUE(SamePixels(render.GetPicture(), Reference(s)));
    }
    const auto threads = static_cast<int32_t>(std::thread::hardware_concurrency());
    EXPECT_EQ(render.GetJobCount(), std::max(threads - 1, 1));

    // Nothing to draw: nothing starts.
    YWaveformRenderSettings none;
    EXPECT_FALSE(render.Start(none));
    none.buffer = &buffer;
    none.width = 10;
    none.height = 10;
    none.endFrame = 100;
    none.channel = 2;
    EXPECT_FALSE(render.Start(none)) << "no channel 2";
}

TEST(YWaveformRender, ThePictureShownStaysWhileTheNextIsDrawnAndACancelledOneIsNeverShown)
{
    SetUpLibraryLock();
    YAudioBuffer buffer;
    Fill(buffer, 48000);
    YWaveformRender render;
    FinishedCounter finished;
    render.FinishedEvent().AddListener(&finished, &FinishedCounter::On);
    YWaveformRenderSettings first;
    first.buffer = &buffer;
    first.width = 200;
    first.height = 80;
    first.endFrame = 47999;
    first.evenColour = kEven;
    first.oddColour = kOdd;
    ASSERT_TRUE(render.Start(first));
    ASSERT_TRUE(WaitFinished(render, finished, 0));
    ASSERT_TRUE(render.TakePicture());
    const YBitmap shown = render.GetPicture();

    // Every worker busy: the next render waits in the queue, and the picture shown stays.
    YThreadPool& pool = YGUIResources::Get().GetThreadPool();
    std::atomic<bool> release{false};
    std::vector<std::unique_ptr<Blocker>> blockers;
    for (int32_t i = 0; i < pool.GetThreadCount(); ++i)
    {
        blockers.push_back(std::make_unique<Blocker>());
        blockers.back()->release = &release;
        pool.AddTask(blockers.back().get(), 4, false);
    }
    YWaveformRenderSettings second = first;
    second.startFrame = 24000;
    ASSERT_TRUE(render.Start(second));
    EXPECT_TRUE(render.IsBusy());
    EXPECT_FALSE(render.Start(first)) << "one render at a time";
    EXPECT_FALSE(render.TakePicture());
    EXPECT_TRUE(SamePixels(render.GetPicture(), shown));
    render.Cancel();
    release = true;
    for (const auto& blocker : blockers)
        blocker->Wait(true);
    ASSERT_TRUE(WaitFinished(render, finished, 1));
    EXPECT_FALSE(render.TakePicture()) << "a cancelled picture is not shown";
    EXPECT_TRUE(SamePixels(render.GetPicture(), shown));
    EXPECT_TRUE(render.GetPictureSettings() == first);
    render.ReleasePicture();
    EXPECT_EQ(render.GetPicture().GetWidth(), 0);
}

TEST(YWaveformRender, ARenderStoppedInFlightLetsGoOfItsBufferAtOnce)
{
    SetUpLibraryLock();
    // A long buffer, freed as soon as the render let go of it: the sanitizer sees any later read.
    // A loaded machine may let a render finish before the stop comes: such a try shows its
    // picture, and the stop is tried again until one lands in flight.
    for (const bool destroy : {false, true})
    {
        bool stoppedInFlight = destroy;
        for (int32_t attempt = 0; attempt < 100 && (attempt == 0 || !stoppedInFlight); ++attempt)
        {
            auto buffer = std::make_unique<YAudioBuffer>();
            Fill(*buffer, 2000000);
            auto render = std::make_unique<YWaveformRender>();
            YWaveformRenderSettings s;
            s.buffer = buffer.get();
            s.width = 1000;
            s.height = 100;
            s.endFrame = 1999999;
            s.evenColour = kEven;
            s.oddColour = kOdd;
            ASSERT_TRUE(render->Start(s));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            if (destroy)
                render.reset();
            else
            {
                render->CancelAndWait();
                EXPECT_FALSE(render->IsBusy());
            }
            buffer.reset();
            if (render)
            {
                YEventQueue::GetGlobal().Run();
                stoppedInFlight = !render->TakePicture();
            }
        }
        EXPECT_TRUE(stoppedInFlight) << "a render stopped in flight shows no picture";
    }
    // The finished event of a render whose owner went is not delivered.
    YEventQueue::GetGlobal().Run();
}
