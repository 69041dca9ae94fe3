#include "editor/graphs/YSampleGraph.h"

#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YGlobalLock.h"
#include "generators/audio/YAudioBuffer.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/threads/YThreadPool.h"
#include "runtime/threads/YThreadTask.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// A sample graph in a graph editor: the waveform of the visible frames in a picture of the plot's
// size, drawn on the thread pool again only after a view change, while the paints show the last
// finished picture without waiting for the next.

namespace
{

struct Bench
{
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("Sample"));
    YSampleGraph graph;
    YAudioBuffer buffer;

    Bench()
    {
        // The pool's render jobs rely on the library-wide lock, which the framework's set-up
        // turns on in every process that draws; without it the picture is reduced on the caller.
        SetGlobalLockActive(true);
        YStandardWindow::Place(*editor, 0, 0, 400, 240);
        w.Open(400, 240);
        editor->Arrange();
        buffer.Create(2, 48000.0, 48000, true);
        // A 4 Hz sine on the left, silence on the right.
        for (int32_t i = 0; i < 48000; ++i)
            buffer.Channel(0)[i] = static_cast<float>(std::sin(2 * M_PI * 4 * i / 48000.0));
        editor->AddGraph(graph, false);
    }
    /// Paints, lets a render started by the paint finish (its finished event delivered), then
    /// paints what is dirty again: what a user sees moments later.
    void Settle()
    {
        w.Paint();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (graph.IsRendering() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int32_t i = 0; i < 3; ++i)
        {
            YHeadlessDesktop::Pump();
            w.window.UpdateWindow();
        }
        YHeadlessDesktop::Pump();
    }
    // Columns of the picture with any drawn pixel (alpha above 0).
    int32_t DrawnColumns() const
    {
        const YBitmap& p = graph.GetPicture();
        int32_t columns = 0;
        for (int32_t x = 0; x < p.GetWidth(); ++x)
            for (int32_t y = 0; y < p.GetHeight(); ++y)
                if (p.GetPixels()[y * p.GetWidth() + x].Alpha() != 0)
                {
                    ++columns;
                    break;
                }
        return columns;
    }
};

} // namespace

TEST(YSampleGraph, WithoutBufferPaintsNothingAndKeepsNoPicture)
{
    Bench b;
    b.w.Paint();
    EXPECT_EQ(b.graph.GetPicture().GetWidth(), 0);
    EXPECT_EQ(b.graph.GetRenderCount(), 0);
    b.graph.SetBuffer(&b.buffer);
    b.graph.SetChannel(2);
    b.w.Paint();
    EXPECT_EQ(b.graph.GetPicture().GetWidth(), 0) << "channel 2 of a stereo buffer";
}

TEST(YSampleGraph, RendersOncePerViewAtThePlotSize)
{
    Bench b;
    b.graph.SetBuffer(&b.buffer);
    b.Settle();
    b.w.SavePng("sample-graph");
    const YRect& plot = b.editor->GetGraphRect();
    EXPECT_EQ(b.graph.GetPicture().GetWidth(), plot.right - plot.left + 1);
    EXPECT_EQ(b.graph.GetPicture().GetHeight(), plot.bottom - plot.top + 1);
    EXPECT_EQ(b.graph.GetRenderCount(), 1);
    EXPECT_EQ(b.DrawnColumns(), b.graph.GetPicture().GetWidth()) << "every column holds the sine or silence";
    b.Settle();
    EXPECT_EQ(b.graph.GetRenderCount(), 1) << "no view change: the picture stays";

    // The wheel zooms: drawn again.
    b.w.Move(b.editor->GetWindowX() + plot.left + 10, b.editor->GetWindowY() + plot.top + 10);
    b.w.Wheel(b.editor->GetWindowX() + plot.left + 10, b.editor->GetWindowY() + plot.top + 10, 120);
    b.Settle();
    EXPECT_EQ(b.graph.GetRenderCount(), 2);
}

// 48000 frames at 48000 Hz show "1.000" at the top right of the plot and nowhere else.
TEST(YSampleGraph, ShowsTheLength)
{
    Bench b;
    b.graph.SetBuffer(&b.buffer);
    const YRect& plot = b.editor->GetGraphRect();
    const int32_t x0 = b.editor->GetWindowX() + plot.left, y0 = b.editor->GetWindowY() + plot.top;
    const int32_t x1 = b.editor->GetWindowX() + plot.right, y1 = b.editor->GetWindowY() + plot.bottom;
    b.Settle();
    std::vector<uint32_t> before;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            before.push_back(b.w.Pixel(x, y));
    b.graph.SetSampleFlag(YSampleGraph::kShowLength, true);
    b.Settle();
    b.w.SavePng("sample-graph-length");
    YRect changed{1, 1, 0, 0};
    size_t k = 0;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x, ++k)
            if (b.w.Pixel(x, y) != before[k])
                changed = changed.IsEmpty() ? YRect{x, y, x, y}
                                            : YRect{std::min(changed.left, x), std::min(changed.top, y),
                                                    std::max(changed.right, x), std::max(changed.bottom, y)};
    ASSERT_FALSE(changed.IsEmpty());
    EXPECT_GE(changed.left, x1 - 60) << "at the right";
    EXPECT_LE(changed.bottom, y0 + 20) << "at the top";
    EXPECT_GE(changed.right, x1 - 3);
}

namespace
{

/// Holds every worker of the framework's pool until released, so that a render stays queued.
struct PoolHold
{
    struct Blocker : YThreadTask
    {
        std::atomic<bool>* release = nullptr;
        void Execute(YThreadPool*, YThreadPoolWorker*) override
        {
            while (!release->load())
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    std::atomic<bool> release{false};
    std::vector<std::unique_ptr<Blocker>> blockers;

    PoolHold()
    {
        YThreadPool& pool = YGUIResources::Get().GetThreadPool();
        if (pool.GetThreadCount() == 0)
            pool.SetThreadCount(-1);
        for (int32_t i = 0; i < pool.GetThreadCount(); ++i)
        {
            blockers.push_back(std::make_unique<Blocker>());
            blockers.back()->release = &release;
            pool.AddTask(blockers.back().get(), 4, false);
        }
    }
    void Release()
    {
        release = true;
        for (const auto& blocker : blockers)
            blocker->Wait(true);
    }
    ~PoolHold() { Release(); }
};

} // namespace

TEST(YSampleGraph, APaintNeverWaitsForThePictureAndShowsTheLastFinishedOne)
{
    Bench b;
    b.graph.SetBuffer(&b.buffer);
    b.Settle();
    const YBitmap whole = b.graph.GetPicture();
    ASSERT_GT(whole.GetWidth(), 0);
    b.w.SavePng("sample-graph-whole");

    // Every worker busy: zooming in paints at once, still with the whole buffer's picture.
    {
        PoolHold hold;
        const YRect& plot = b.editor->GetGraphRect();
        const int32_t x = b.editor->GetWindowX() + plot.left + 10, y = b.editor->GetWindowY() + plot.top + 10;
        b.w.Move(x, y);
        b.w.Wheel(x, y, 120);
        b.w.Paint();
        EXPECT_TRUE(b.graph.IsRendering());
        EXPECT_EQ(b.graph.GetRenderCount(), 2);
        EXPECT_EQ(std::memcmp(b.graph.GetPicture().GetPixels(), whole.GetPixels(),
                              sizeof(YColor) * size_t(whole.GetWidth()) * whole.GetHeight()),
                  0);
    }
    b.Settle();
    EXPECT_FALSE(b.graph.IsRendering());
    EXPECT_NE(std::memcmp(b.graph.GetPicture().GetPixels(), whole.GetPixels(),
                          sizeof(YColor) * size_t(whole.GetWidth()) * whole.GetHeight()),
              0)
        << "the zoomed picture replaced it";
    b.w.SavePng("sample-graph-zoomed");
}

TEST(YSampleGraph, AGraphOrABufferGoingWhileItsPictureIsDrawnIsSafe)
{
    // Long buffers, freed right after the graph let go of them: the sanitizer sees any later read.
    for (const int32_t step : {0, 1})
    {
        Bench b;
        auto big = std::make_unique<YAudioBuffer>();
        big->Create(2, 48000.0, 3000000, true);
        for (int32_t i = 0; i < big->Length(); ++i)
            big->Channel(0)[i] = static_cast<float>(std::sin(i * 0.001));
        auto graph = std::make_unique<YSampleGraph>();
        b.editor->AddGraph(*graph, false);
        graph->SetBuffer(big.get());
        b.w.Paint();
        if (step == 0)
        {
            // Another buffer replaces it in flight.
            graph->SetBuffer(&b.buffer);
            big.reset();
            b.Settle();
        }
        else
        {
            // The graph goes in flight, then its buffer.
            graph.reset();
            big.reset();
            YHeadlessDesktop::Pump();
        }
    }
}
