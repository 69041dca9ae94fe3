#include "editor/analyzers/YSpectrumLayers.h"

#include "analyzers/spectrum/YMBAnalyzer.h"
#include "editor/analyzers/YAnalyzerGraphView.h"
#include "editor/graphs/YGraphEditor.h"
#include "midi/controllers/YMIDIController.h"
#include "tests/editor/analyzers/detail/YAnalyzerTapHost.h"
#include "tests/editor/detail/YLayerPixels.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// The analyzer's plots in its view, the audio arriving through a host's blocks: the curve peaks at
// a sine's display bin at its level; comparison curves, bars, peak labels and heat strips.

namespace
{

struct Bench
{
    YAnalyzerTapHost host;
    YStandardWindow w;
    YAnalyzerGraphView view{*host.analyzer};
    YGraphEditor* editor = nullptr;

    Bench()
    {
        editor = view.CreateGraphEditor(&w.window);
        YStandardWindow::Place(*editor, 0, 0, 600, 300);
        w.Open(600, 300);
        editor->Arrange();
        // Plain levels: no slope, no normalising, no smoothing wider than a bin.
        YAnalyzerSettings& s = host.analyzer->Settings();
        s.slope = 0;
        s.normalize = false;
        s.normalizeAbove0 = false;
        s.smoothness = 0;
        s.minSmoothness = 1;
        // A thin line, so that the top of the plot is the curve's row.
        s.plotStyles[0].lineWidth = 1;
        host.analyzer->UpdateSmoothing();
        view.ApplySettings();
    }
    YRect Plot() const { return YLayerPixels::Plot(*editor); }
    double PixelX(double axis) const { return editor->GetWindowX() + editor->MapToPixelX(axis); }
    // The row of a level in dB on the plots' 0..1 axis from the floor to 0 dB.
    double LevelRow(double db) const
    {
        const double floor = host.analyzer->Settings().resolutionDb;
        return editor->GetWindowY() + editor->MapToPixelY(std::clamp((db - floor) / -floor, 0.0, 1.0));
    }
    std::vector<uint32_t> Capture() { return YLayerPixels::Capture(w, *editor); }
    // Per plot column the first row the layer changes (-1: none).
    std::vector<int32_t> TopRows(YGraphLayer& layer)
    {
        std::vector<int32_t> rows;
        for (const YLayerPixels::Column& c : YLayerPixels::Columns(w, *editor, layer))
            rows.push_back(c.first);
        return rows;
    }
    static double Axis(double hz) { return (std::log10(hz) - std::log10(20.0)) / 3.0; }
};

// A MIDI controller (number 20) that moves the tap plug-in's "Drive" over its range.
void TapPluginDrive(Bench& b)
{
    YAnalyzerTapHost::TapPlugin& plugin = *b.host.plugin;
    plugin.m_controllersEnabled = true;
    YMIDIController& entry = *plugin.m_midiControllers[0];
    entry.m_enabled.Reference().Set(1);
    entry.m_controller.Value().Reference().Set(20);
    entry.m_parameterName = YString("Drive");
    entry.m_targetIndex = plugin.FindParameter(YString("Drive"));
    entry.m_fullRange = YMIDIController::kRangeToMax;
    entry.m_value.Value().Reference().Set(0.0);
    entry.m_maxValue.Value().Reference().Set(1.0);
}

} // namespace

// A sine's plot peaks in the column of its frequency's display bin, at its level (a sine of
// amplitude a reads a / 2); the left and right plots each show their own sine.
TEST(YSpectrumLayers, PlotsPeakAtTheSinesBinAtItsLevel)
{
    struct Case
    {
        double amplitude, hz;
    };
    const Case cases[] = {{1.0, 1000.0}, {0.25, 250.0}, {0.5, 4000.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.amplitude << " at " << c.hz << " Hz");
        Bench b;
        b.host.Play(96, YAnalyzerTapHost::Sine(c.amplitude, c.hz), YAnalyzerTapHost::Sine(c.amplitude / 4, c.hz / 2));
        b.view.ApplySettings();
        for (int32_t channel = 0; channel < 2; ++channel)
        {
            const double amplitude = channel == 0 ? c.amplitude : c.amplitude / 4;
            const double hz = channel == 0 ? c.hz : c.hz / 2;
            const std::vector<int32_t> rows = b.TopRows(b.view.GetPlot(channel, 0));
            const YRect p = b.Plot();
            int32_t best = -1;
            for (int32_t x = 0; x <= p.right - p.left; ++x)
                if (rows[static_cast<std::size_t>(x)] >= 0 &&
                    (best < 0 || rows[static_cast<std::size_t>(x)] < rows[static_cast<std::size_t>(best)]))
                    best = x;
            ASSERT_GE(best, 0);
            // The display bin of the frequency, as the plot's columns sample the 1024 bins.
            const double bin = std::round(1023.0 * Bench::Axis(hz));
            EXPECT_NEAR(best + p.left, b.PixelX(bin / 1023.0), 2.0) << "channel " << channel;
            // Within 1 dB (the window's reading between bins) and the line's pixel.
            const double db = 20.0 * std::log10(amplitude / 2);
            const double tolerance = std::fabs(b.LevelRow(db + 1.0) - b.LevelRow(db)) + 1.0;
            EXPECT_NEAR(rows[static_cast<std::size_t>(best)], b.LevelRow(db), tolerance)
                << "channel " << channel;
        }
        if (c.hz == 1000.0)
            b.w.SavePng("analyzer-plots-sine");
    }
}

// The comparison curve shows its stored values; "ViewType" 1 draws 30 bars 2 pixels apart.
TEST(YSpectrumLayers, ComparisonCurveAndBars)
{
    Bench b;
    YAnalyzerSettings& s = b.host.analyzer->Settings();
    for (int32_t i = 0; i < YSpectrumLayer::kBins; ++i)
        s.comparison.values[i] = i < 512 ? 0.1f : 0.01f; // -20 dB, then -40 dB
    s.comparisonEnable = true;
    b.host.Play(48, YAnalyzerTapHost::Sine(1.0, 1000.0), YAnalyzerTapHost::Sine(0.0, 100.0));
    b.view.ApplySettings();
    const std::vector<int32_t> rows = b.TopRows(b.view.GetComparison());
    b.w.SavePng("analyzer-comparison");
    const YRect p = b.Plot();
    for (double axis : {0.1, 0.3, 0.7, 0.9})
    {
        const auto x = static_cast<int32_t>(std::lround(b.PixelX(axis)));
        EXPECT_NEAR(rows[static_cast<std::size_t>(x - p.left)], b.LevelRow(axis < 0.5 ? -20.0 : -40.0), 2.0) << axis;
    }

    s.comparisonEnable = false;
    s.viewType = 1;
    b.view.ApplySettings();
    const std::vector<int32_t> bars = b.TopRows(b.view.GetPlot(0, 0));
    b.w.SavePng("analyzer-bars");
    EXPECT_EQ(b.view.GetPlot(0, 0).GetBarCount(), 30);
    // Each bar's right edge is followed by a gap of 1 column (the next bar starts 2 further on).
    int32_t gaps = 0;
    for (int32_t i = 1; i < 30; ++i)
    {
        const auto edge = static_cast<int32_t>(b.editor->GetWindowX() + b.editor->MapToPixelX(i / 30.0));
        if (bars[static_cast<std::size_t>(edge + 1 - p.left)] < 0)
            ++gaps;
    }
    EXPECT_EQ(gaps, 29);
}

// Peak labels stand above the strongest peaks (at most four); heat strips colour the bottom band
// by the level: hot at the sine's column, the palette's coldest where nothing sounds.
TEST(YSpectrumLayers, PeakLabelsAndHeatStrips)
{
    Bench b;
    YAnalyzerSettings& s = b.host.analyzer->Settings();
    s.plotStyles[0].peaks = true;
    s.plotStyles[0].showColorValues = true;
    // A light fill lets the strip show under the curve.
    s.plotStyles[0].fill = 0.3f;
    b.host.Play(96,
                [](int64_t t) {
                    return static_cast<float>(0.8 * std::sin(2.0 * M_PI * 1000.0 * t / 48000.0) +
                                              0.2 * std::sin(2.0 * M_PI * 150.0 * t / 48000.0));
                },
                YAnalyzerTapHost::Sine(0.0, 100.0));
    b.view.ApplySettings();
    YSpectrumCurveLayer& plot = b.view.GetPlot(0, 0);
    const std::vector<uint32_t> with = b.Capture();
    b.w.SavePng("analyzer-peak-labels-strips");
    plot.SetPeaks(false);
    plot.SetStrips(false, false, 0);
    const std::vector<uint32_t> without = b.Capture();
    const YRect p = b.Plot();
    const int32_t width = p.right - p.left + 1;
    const auto changed = [&](int32_t x, int32_t y) {
        const std::size_t k = static_cast<std::size_t>((y - p.top) * width + (x - p.left));
        return with[k] != without[k];
    };
    // A label box beside each of the two peaks, placed off the point 20 pixels above it.
    for (double hz : {1000.0, 150.0})
    {
        const auto x = static_cast<int32_t>(std::lround(b.PixelX(Bench::Axis(hz))));
        const auto y = static_cast<int32_t>(std::lround(b.LevelRow(20.0 * std::log10((hz == 1000.0 ? 0.8 : 0.2) / 2))));
        int32_t count = 0;
        for (int32_t dy = -20; dy <= 40; ++dy)
            for (int32_t dx = 5; dx <= 80; ++dx)
                if (y + dy >= p.top && x + dx >= p.left && x + dx <= p.right && changed(x + dx, y + dy))
                    ++count;
        EXPECT_GT(count, 50) << hz << " Hz: a label above its peak";
    }
    // The strip: 10 rows at the bottom, hotter (lighter) at 1 kHz than at 5 kHz.
    const auto at = [&](double hz) { return static_cast<int32_t>(std::lround(b.PixelX(Bench::Axis(hz)))); };
    const auto brightness = [&](int32_t x) {
        const uint32_t c = with[static_cast<std::size_t>((p.bottom - 3 - p.top) * width + (x - p.left))];
        return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    };
    EXPECT_TRUE(changed(at(1000.0), p.bottom - 3));
    EXPECT_GT(brightness(at(1000.0)), brightness(at(5000.0)) + 60);
}

// The view paints and the editor's update analyses on the GUI thread while a host's audio thread
// runs blocks, each with a MIDI controller event scheduled for it: every block takes its events,
// so no block ever found the plug-in's event lock held by a paint, none made a lock call that can
// wait, and the plots still show the sine.
TEST(YSpectrumLayers, PaintsWhileBlocksRunWithoutHoldingTheirEvents)
{
    Bench b;
    TapPluginDrive(b);
    YAudioPlugin& plugin = *b.host.plugin;
    b.host.Play(16, YAnalyzerTapHost::Sine(0.5, 1000.0), YAnalyzerTapHost::Sine(0.5, 1000.0));

    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0}, late{0}, blockingCalls{0}, updates{0};
    std::thread audio([&] {
        std::vector<float> in[2] = {std::vector<float>(512), std::vector<float>(512)};
        std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
        int64_t t = 0;
        for (int32_t k = 0; running.load() || k < 64; ++k)
        {
            // No more than eight blocks ahead of the editor's updates, as a host's audio, paced by
            // its clock, stays behind a live editor: the analyzer's windows then hold every frame,
            // in a slow build too.
            while (running.load() && blocks.load() >= 8 * (updates.load() + 1))
                std::this_thread::yield();
            for (int32_t i = 0; i < 512; ++i, ++t)
                in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] =
                    static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(t) / 48000.0));
            const auto value = static_cast<uint8_t>(1 + (k * 37) % 126);
            const uint8_t message[4] = {0xB0, 20, value, 0};
            plugin.ScheduleMIDIEvent(0, message);
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            const YLockCounter locks;
            b.host.adapter.ProcessAudio(inputs, outputs, 512);
            blockingCalls += locks.BlockingCalls();
            if (std::fabs(b.host.plugin->drive.GetNormalized() - (value - 1) / 126.0) > 1e-9)
                ++late;
            ++blocks;
        }
    });
    // At least a second and a half, and paints and blocks enough; the time limit only stops a
    // build many times slower than usual from running on.
    const auto start = std::chrono::steady_clock::now();
    int32_t paints = 0;
    for (auto now = start; (now - start < std::chrono::milliseconds(1500) || paints <= 10 || blocks.load() <= 100) &&
                           now - start < std::chrono::seconds(60);
         now = std::chrono::steady_clock::now())
    {
        plugin.IdleUpdate();
        ++updates;
        b.w.Paint();
        ++paints;
    }
    running = false;
    audio.join();

    EXPECT_GT(paints, 10);
    EXPECT_GT(blocks.load(), 100);
    EXPECT_EQ(late.load(), 0) << "blocks that ran without their events, of " << blocks.load();
    EXPECT_EQ(blockingCalls.load(), 0) << "the audio thread never makes a lock call that can wait";
    // The plots went on following the audio: the sine's peak stands at its level.
    plugin.IdleUpdate();
    EXPECT_NEAR(b.view.GetDisplayMaximum(), 20.0 * std::log10(0.25), 1.0);
    b.w.SavePng("analyzer-plots-while-blocks-run");
}

// The sonogram under the plots: a 1 kHz sine of amplitude 0.5 (-12 dB in the display spectrum,
// 0.8 of the -60..0 dB colour scale, the top colour) paints its column from the bottom up, one row
// per analysed frame, while the columns far from it keep the floor's transparent colour; silence
// scrolls the band up by its frames; a new top colour renders every row again.
TEST(YSpectrumLayers, SonogramScrollsTheSpectraUpwardInThePalette)
{
    Bench b;
    YAnalyzerSettings& s = b.host.analyzer->Settings();
    s.sonogramEnabled = true;
    s.sonogramAlpha = 1.0f;
    for (bool& on : s.plotEnabled)
        on = false;
    b.host.analyzer->SetAlpha(1.0f, 1.0f);
    b.host.analyzer->ApplySettings(true);
    b.view.ApplySettings();
    YSonogramLayer& sonogram = b.view.GetSonogram();
    // The first paint sizes the history to the plot.
    b.w.Paint();
    const YRect plot = b.Plot();
    const int32_t height = plot.bottom - plot.top + 1;
    EXPECT_EQ(sonogram.GetStripCount(), (height + 63) / 64);
    EXPECT_EQ(sonogram.GetRenderedRows(), height);
    EXPECT_LE(sonogram.GetBlitCount(), (height + 63) / 64 + 2);

    b.host.Play(64, YAnalyzerTapHost::Sine(0.5, 1000.0), YAnalyzerTapHost::Sine(0.5, 1000.0));
    const auto sine = static_cast<int32_t>(std::lround(b.PixelX(Bench::Axis(1000.0)))) - plot.left;
    const auto far = static_cast<int32_t>(std::lround(b.PixelX(Bench::Axis(100.0)))) - plot.left;
    std::vector<YLayerPixels::Column> columns = YLayerPixels::Columns(b.w, *b.editor, sonogram);
    EXPECT_LT(sonogram.GetRenderedRows(), height) << "only the new rows are rendered";
    const YLayerPixels::Column band = columns[static_cast<std::size_t>(sine)];
    ASSERT_TRUE(band.Painted());
    EXPECT_EQ(band.last, plot.bottom - plot.top) << "the newest row at the bottom";
    const int32_t rows = band.last - band.first + 1;
    EXPECT_NEAR(rows, 64 * 512 / 1024, 4) << "a row per frame";
    // Channel by channel near a colour (the style's alpha and the grid lines mix in a little).
    const auto near = [](uint32_t p, uint32_t c) {
        for (int32_t shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int32_t>((p >> shift) & 0xFF) - static_cast<int32_t>((c >> shift) & 0xFF)) > 12)
                return false;
        return true;
    };
    EXPECT_TRUE(near(b.w.Pixel(plot.left + sine, plot.bottom - 2), 0xFFFFFFu)) << "the top colour, white";
    EXPECT_FALSE(columns[static_cast<std::size_t>(far)].Painted()) << "the floor's colour is transparent";
    b.w.SavePng("analyzer-sonogram");

    // 32 blocks of silence: 16 frames push the band's onset up by 16 rows (its end fades with the
    // averaging).
    b.host.Play(32, YAnalyzerTapHost::Sine(0.0, 1000.0), YAnalyzerTapHost::Sine(0.0, 1000.0));
    columns = YLayerPixels::Columns(b.w, *b.editor, sonogram);
    const YLayerPixels::Column moved = columns[static_cast<std::size_t>(sine)];
    ASSERT_TRUE(moved.Painted());
    EXPECT_EQ(band.first - moved.first, 32 * 512 / 1024);
    EXPECT_LT(moved.last, band.last);
    b.w.SavePng("analyzer-sonogram-scrolled");

    // A red top colour: every row again, in red.
    s.sonogramColors.colors[4] = YColor(0xFFFF0000u);
    b.w.Paint();
    EXPECT_EQ(sonogram.GetRenderedRows(), height);
    EXPECT_TRUE(near(b.w.Pixel(plot.left + sine, plot.top + moved.first + 4), 0xFF0000u));
}
