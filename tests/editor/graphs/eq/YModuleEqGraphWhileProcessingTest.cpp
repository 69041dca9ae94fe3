#include "editor/graphs/eq/YEqGraphView.h"

#include "dsp/eq/YLevelBand.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YCriticalSection.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

// The compressor module's equalizer edited in its graph while an audio thread runs the module's
// blocks through the host's road: what the editor changes for a listen (the band being edited,
// the listen switch and its band-pass) and the lock it changes them under are never changed
// under a rebuild the blocks run.

TEST(YModuleEqGraphWhileProcessing, ListensAndBandPressesMeetTheBlocksOnlyUnderTheLock)
{
    YCompressorModuleHost host;
    host.SetOn("Eq", true);
    YCompressorEqualizer& eq = host.Module().m_equalizer;
    // Band solo: a press on a band listens to it alone, so every rebuild reads the edited band.
    eq.m_bandSolo = 1;
    for (int32_t i = 0; i < host.blockFrames; ++i)
        host.in[0][static_cast<std::size_t>(i)] = host.in[1][static_cast<std::size_t>(i)] =
            0.01f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 1000.0 * i / YCompressorModuleHost::kRate));
    host.Run();

    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("ModuleEq"));
    YStandardWindow::Place(*editor, 0, 0, 640, 400);
    w.Open(640, 400);
    auto view = std::make_unique<YEqGraphView>(eq, true);
    view->Attach(*editor);
    w.Paint();
    int32_t enabled = -1;
    for (int32_t k = 0; k < static_cast<int32_t>(eq.m_bands.size()) && enabled < 0; ++k)
        if (eq.m_bands[static_cast<std::size_t>(k)]->m_enabled != 0)
            enabled = k;
    ASSERT_GE(enabled, 0);
    const YRect& plot = editor->GetGraphRect();
    const EqBand& band = *eq.m_bands[static_cast<std::size_t>(enabled)];
    const int32_t bandX = static_cast<int32_t>(
        std::lround(plot.left + (band.m_x - YEqGraph::kMinX) / (YEqGraph::kMaxX - YEqGraph::kMinX) * (plot.right - plot.left)));
    const int32_t bandY = static_cast<int32_t>(std::lround(plot.bottom + (band.m_y + 24.0) / 48.0 * (plot.top - plot.bottom)));
    const int32_t emptyX = plot.left + (plot.right - plot.left) / 8;
    const int32_t emptyY = plot.bottom - 4;

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load())
        {
            host.Run();
            blocks.fetch_add(1);
        }
    });
    for (int32_t round = 0; round < 60; ++round)
    {
        // A press on the band and its release; a listen swept over empty space.
        w.Down(bandX, bandY);
        w.Up(bandX, bandY);
        w.Wait(1000);
        w.Down(emptyX, emptyY);
        w.Move(emptyX + 40, emptyY - 20);
        w.Up(emptyX + 40, emptyY - 20);
        w.Wait(1000);
        // Each round meets a few blocks, so that their rebuilds fall among the edits.
        const int32_t seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();

    EXPECT_EQ(eq.m_listen, 0);
    EXPECT_EQ(eq.m_editedBand, -1);
    EXPECT_EQ(eq.m_lock, static_cast<YCriticalSection*>(&host.Module().GetEventLock()))
        << "the lock the editor takes stays the module's";
}
