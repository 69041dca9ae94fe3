#include "editor/graphs/eq/YEqGraphView.h"

#include "dsp/eq/YLevelBand.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YCriticalSection.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>

// The compressor module's level-dependent equalizer in a graph editor, its blocks run through the
// host's road: its points and curves are edited as the side-chain equalizer's are, and a dynamic
// gain has its own marker.

namespace
{

struct ModuleEq
{
    YCompressorModuleHost host;
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("ModuleEq"));
    std::unique_ptr<YEqGraphView> view;

    ModuleEq()
    {
        host.SetOn("Eq", true);
        Play(2, 0.0);
        YStandardWindow::Place(*editor, 0, 0, 640, 400);
        w.Open(640, 400);
        view = std::make_unique<YEqGraphView>(Eq(), true);
        view->Attach(*editor);
        w.Paint();
    }
    YCompressorEqualizer& Eq() { return host.Module().m_equalizer; }
    YLevelBand& Band(int32_t k) { return static_cast<YLevelBand&>(*Eq().m_bands[static_cast<std::size_t>(k)]); }
    int32_t EnabledBand()
    {
        for (int32_t k = 0; k < static_cast<int32_t>(Eq().m_bands.size()); ++k)
            if (Band(k).m_enabled != 0)
                return k;
        return -1;
    }
    int32_t PixelX(double x) const
    {
        const YRect& p = editor->GetGraphRect();
        return static_cast<int32_t>(std::lround(p.left + (x - YEqGraph::kMinX) / (YEqGraph::kMaxX - YEqGraph::kMinX) *
                                                             (p.right - p.left)));
    }
    int32_t PixelY(double db) const
    {
        const YRect& p = editor->GetGraphRect();
        return static_cast<int32_t>(std::lround(p.bottom + (db + 24.0) / 48.0 * (p.top - p.bottom)));
    }
    double DbPerPixel() const { return 48.0 / (editor->GetGraphRect().bottom - editor->GetGraphRect().top); }
    // Blocks of a sine of amplitude a at f Hz on both channels; the left output's peak of the last
    // block.
    float Play(int32_t blocks, double f, float a = 0.01f)
    {
        float peak = 0.0f;
        for (int32_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < host.blockFrames; ++i)
            {
                const double t = static_cast<double>(m_t++) / YCompressorModuleHost::kRate;
                host.in[0][static_cast<std::size_t>(i)] = host.in[1][static_cast<std::size_t>(i)] =
                    a * static_cast<float>(std::sin(2.0 * 3.141592653589793 * f * t));
            }
            host.Run();
            peak = 0.0f;
            for (float v : host.out[0])
                peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }
    int64_t m_t = 0;
};

} // namespace

// Dragging the enabled band up by 50 pixels raises its gain by that many pixels' worth of dB: the
// host hears the band's gain parameter, and the next blocks through the host's road boost a sine at
// the band's centre by that gain. Its dynamic gain marker dragged up by 20 pixels sets a dynamic
// gain of 48 x (0.5 + 20 x 0.005) - 24 = 4.8 dB.
TEST(YModuleEqGraph, PointsAndMarkersEditTheModulesEqualizer)
{
    ModuleEq e;
    const int32_t k = e.EnabledBand();
    ASSERT_GE(k, 0);
    YLevelBand& band = e.Band(k);
    const double centre = std::pow(10.0, band.m_x);
    const float before = e.Play(20, centre);
    ASSERT_GT(before, 0.0f);
    const double y0 = band.m_y;

    e.host.adapter.Take();
    const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
    e.w.Down(px, py);
    e.w.Move(px, py - 50);
    e.w.Up(px, py - 50);
    e.w.Wait(1000);
    EXPECT_NEAR(band.m_y - y0, 50 * e.DbPerPixel(), 1e-9);
    const int32_t gainIndex = e.host.plugin->GetParameterIndex(e.Eq().BandParameter(k, 2));
    ASSERT_GE(gainIndex, 0);
    bool reported = false;
    for (const std::string& call : e.host.adapter.Take())
    {
        reported = reported || call.rfind("value " + std::to_string(gainIndex) + " ", 0) == 0;
        if (call.rfind("begin ", 0) == 0 || call.rfind("end ", 0) == 0)
        {
            EXPECT_LT(std::stoi(call.substr(call.find(' ') + 1)), e.host.plugin->GetHostParameterCount())
                << call << ": a gesture only for a parameter the host lists";
        }
    }
    YParameter* gain = e.Eq().BandParameter(k, 2);
    EXPECT_NEAR(e.host.plugin->GetParameterRecord(gainIndex).lastSent, gain->GetNormalized(), 1e-12)
        << "the edit is reported (to the host when the product shows the parameter to it)";
    if (gainIndex < e.host.plugin->GetHostParameterCount())
    {
        EXPECT_TRUE(reported) << "the host hears the band's gain";
    }

    const float after = e.Play(20, centre);
    // The curve evaluates what the blocks run: the band's gain at its centre.
    ASSERT_TRUE(e.view->Curve(0).TakeCopy());
    EXPECT_NEAR(e.view->Curve(0).ResponseDb(band.m_x), band.m_y, 1e-6);
    e.w.Paint();
    e.w.SavePng("eq-module-graph");
    EXPECT_NEAR(20.0 * std::log10(after / before), band.m_y - y0, 0.3);

    e.w.Paint();
    const int32_t mx = e.PixelX(band.m_x), my = e.PixelY(band.m_y) - 18;
    ASSERT_EQ(e.view->Points().GainMarkerAt(YPoint{mx, my}), k);
    e.w.Down(mx, my);
    e.w.Move(mx, my - 20);
    e.w.Up(mx, my - 20);
    e.w.Wait(1000);
    EXPECT_NEAR(band.m_dynamicGain, 4.8, 1e-9);
    e.w.Paint();
    e.w.SavePng("eq-module-graph-dynamic-gain");
}

// While the editor holds the equalizer's lock, host blocks neither wait for it nor rebuild; the
// first block after it is free rebuilds. Then blocks run on their own thread while the editor
// drags a band and paints: every block completes and nothing breaks.
TEST(YModuleEqGraph, BlocksNeverWaitForTheEditor)
{
    ModuleEq e;
    const int32_t k = e.EnabledBand();
    ASSERT_GE(k, 0);
    YLevelBand& band = e.Band(k);
    YCriticalSection* lock = e.Eq().m_lock;
    ASSERT_NE(lock, nullptr);

    // Blocks that follow no change of the module's parameters.
    e.Play(4, 1000.0);
    lock->Lock(true, YLock::kExclusive);
    e.Eq().m_recompute.store(1);
    auto block = std::async(std::launch::async, [&] { e.Play(1, 1000.0); });
    const bool finished = block.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(finished) << "a block waited for the editor";
    EXPECT_EQ(e.Eq().m_recompute.load(), 1) << "the rebuild stays due";
    lock->Unlock(YLock::kExclusive);
    block.wait();
    e.Play(1, 1000.0);
    EXPECT_EQ(e.Eq().m_recompute.load(), 0);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        while (!stop.load())
        {
            e.Play(1, 1000.0);
            blocks.fetch_add(1);
        }
    });
    for (int32_t i = 0; i < 60; ++i)
    {
        e.w.Paint();
        const int32_t px = e.PixelX(band.m_x), py = e.PixelY(band.m_y);
        const int32_t dy = i % 2 == 0 ? -6 : 6;
        e.w.Down(px, py);
        e.w.Move(px + 1, py + dy);
        e.w.Up(px + 1, py + dy);
        e.w.Wait(1000);
    }
    stop.store(true);
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_TRUE(std::isfinite(band.m_y));
}
