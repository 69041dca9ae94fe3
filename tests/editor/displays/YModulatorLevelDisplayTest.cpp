#include "editor/displays/YModulatorLevelDisplay.h"

#include "editor/graphs/YGraphEditor.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/modulators/YLFO.h"
#include "tests/editor/detail/YLayerPixels.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/plugins/modular/detail/YModularTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

// A follower modulator's level display in a graph editor, the plug-in run by a host's blocks of a
// stepped sine: the level trace steps with the sine, the bounds stand at "Level Min" and
// "Level Max".

namespace
{

constexpr int32_t kFrames = 256;

// A modular plug-in with one modulator in mode Envelope that follows the main input and drives a
// parameter of the plug-in's own.
class FollowerModular : public YTestModular
{
public:
    FollowerModular()
        : YTestModular([](YTestModular& m) { m.Put(0, 0, "Gain"); })
    {
        m_config.modulatorCount = 1;
        m_config.modulatorAudioLevel = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

struct Bench
{
    YRecordingAdapter adapter;
    FollowerModular* plugin = new FollowerModular;
    YStandardWindow w;
    YGraphEditor* editor = new YGraphEditor(&w.window, YString("Levels"));
    std::unique_ptr<YModulatorLevelDisplay> display;
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> side[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    int64_t sample = 0;

    Bench()
    {
        adapter.AttachStereo(plugin);
        YLFO& lfo = *plugin->GetModulator(0);
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString("Drive"));
        link->ResolveTarget();
        lfo.AddLink(std::move(link));
        lfo.BindLinks();
        lfo.SetMode(YLFO::kEnvelope);
        lfo.Enabled().SetNormalized(1.0);
        lfo.Enabled().OnChanged(1.0);
        YStandardWindow::Place(*editor, 0, 0, 520, 300);
        w.Open(520, 300);
        editor->Arrange();
        YLFOFollower& f = lfo.Follower();
        display = std::make_unique<YModulatorLevelDisplay>(f.m_meters, f.m_levelSource, f.m_thresholdSource,
                                                           f.m_detectorSource, f.m_lowerBound, f.m_upperBound);
        display->Attach(*editor);
    }
    // Blocks of a 1 kHz sine of the amplitude for the seconds.
    void Play(double seconds, double amplitude)
    {
        const int64_t blocks = std::llround(seconds * 48000.0 / kFrames);
        for (int64_t b = 0; b < blocks; ++b)
        {
            for (int32_t i = 0; i < kFrames; ++i)
                in[0][static_cast<std::size_t>(i)] = in[1][static_cast<std::size_t>(i)] = static_cast<float>(
                    amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(sample + i) / 48000.0));
            sample += kFrames;
            float* inputs[4] = {in[0].data(), in[1].data(), side[0].data(), side[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
        }
    }
};

} // namespace

// The level trace's newest values stand at the meter-scale row of the follower's level, its older
// ones at the level before the step; the bounds at -50 dB and 0 dB; the picture is written.
TEST(YModulatorLevelDisplay, TracesAndBoundsFollowASteppedSine)
{
    Bench b;
    b.Play(1.0, 0.05);
    b.Play(0.6, 0.5);
    b.w.Paint();
    b.w.SavePng("modulator-level-display");
    YHistoryLayer& level = b.display->GetMeters().GetTrace(YLFOLevelSource::kLevelTrace);
    const YDoublePointArray& points = level.GetPoints();
    ASSERT_GT(points.Count(), 100);
    // The follower reads the RMS; the trace shows its square root on the meter scale.
    const auto expected = [](double amplitude) {
        return YLFOLevelSource::LevelPosition(std::sqrt(amplitude / std::sqrt(2.0)));
    };
    const double newest = points[points.Count() - 1].y;
    EXPECT_NEAR(newest, b.editor->MapToPixelY(expected(0.5)), 3.0);
    // 0.6 s of the loud sine at 5 ms a pixel: 120 pixels; before them the quiet one.
    const double older = points[points.Count() - 160].y;
    EXPECT_NEAR(older, b.editor->MapToPixelY(expected(0.05)), 3.0);
    EXPECT_GT(older - newest, 10) << "the step shows";
    // The threshold trace is the modulator's output: higher after the step.
    const YDoublePointArray& output = b.display->GetMeters().GetTrace(YLFOLevelSource::kThresholdTrace).GetPoints();
    ASSERT_GT(output.Count(), 160);
    EXPECT_LT(output[output.Count() - 1].y, output[output.Count() - 160].y - 10);

    for (int32_t i = 0; i < 2; ++i)
    {
        YLFOBoundGraph& bound = b.display->GetBound(i);
        EXPECT_DOUBLE_EQ(bound.ValueToAxis(i == 0 ? -50.0 : 0.0), i == 0 ? 0.375 : 1.0);
        EXPECT_DOUBLE_EQ(bound.AxisToValue(0.375), -50.0);
    }
    // Each bound's line is drawn across the plot at its row.
    for (int32_t i = 0; i < 2; ++i)
    {
        const std::vector<YLayerPixels::Column> columns = YLayerPixels::Columns(b.w, *b.editor, b.display->GetBound(i));
        const double row = b.editor->GetWindowY() + b.editor->MapToPixelY(i == 0 ? 0.375 : 1.0);
        int32_t drawn = 0;
        for (const YLayerPixels::Column& c : columns)
            if (c.Painted() && std::fabs(c.last - row) <= 1.5)
                ++drawn;
        EXPECT_GT(drawn, static_cast<int32_t>(columns.size()) / 2) << "bound " << i;
    }
    EXPECT_EQ(YStandardWindow::Narrow(b.display->GetBound(0).GetName()), "Level Min");
    EXPECT_EQ(YStandardWindow::Narrow(b.display->GetBound(1).GetName()), "Level Max");
}

// Paints copy the level sources' rings while a host's audio thread writes them: every entry and
// the write position are atomics (the entry stored before the position that publishes it), so a
// copy never reads a half-written value and at worst shows a few pixels newer than its position.
// The traces keep following the audio.
TEST(YModulatorLevelDisplay, PaintsWhileBlocksWriteTheRings)
{
    Bench b;
    b.Play(0.5, 0.05);
    std::atomic<bool> running{true};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        while (running.load() || blocks.load() < 200)
        {
            b.Play(static_cast<double>(kFrames) / 48000.0, 0.5);
            ++blocks;
        }
    });
    // At least a second and paints enough; the time limit only stops a build many times slower
    // than usual from running on.
    int32_t paints = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto now = start; (now - start < std::chrono::milliseconds(1000) || paints <= 10) && now - start < std::chrono::seconds(60);
         now = std::chrono::steady_clock::now())
    {
        b.w.Paint();
        ++paints;
    }
    running = false;
    audio.join();
    EXPECT_GT(paints, 10);
    b.Play(0.2, 0.5);
    b.w.Paint();
    const YDoublePointArray& points = b.display->GetMeters().GetTrace(YLFOLevelSource::kLevelTrace).GetPoints();
    ASSERT_GT(points.Count(), 100);
    EXPECT_NEAR(points[points.Count() - 1].y,
                b.editor->MapToPixelY(YLFOLevelSource::LevelPosition(std::sqrt(0.5 / std::sqrt(2.0)))), 3.0);
}
