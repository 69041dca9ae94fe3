#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/spectrum/YSonogramHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

/// An analyzer with the sonogram on, frames of 2^power samples without overlap and no averaging,
/// so that every row shows one frame.
struct Rig
{
    explicit Rig(int32_t power)
    {
        YAnalyzerSettings& s = analyzer.Settings();
        s.sonogramEnabled = true;
        s.plotEnabled[0] = false;
        s.overlapPow = 0;
        s.averageLength = 0.0;
        analyzer.SetResolution(power);
        analyzer.SetVisible(true);
        analyzer.UpdateAnalyzer(kRate, true);
        size = analyzer.FftSize();
    }

    /// One frame of a constant level.
    void Frame(float level)
    {
        std::vector<float> x(static_cast<size_t>(size), level);
        float* one[1] = {x.data()};
        analyzer.Feed(one, size, 1, 0);
    }

    YMBAnalyzer analyzer;
    int32_t size = 0;
};

float RowPeak(const YSonogramHistory& history, int32_t row)
{
    const float* r = history.Row(row);
    return *std::max_element(r, r + YSpectrumAnalyzer::kDisplayBins);
}

} // namespace

TEST(YSonogramHistoryTest, RowsQueueOnlyOnceTheRingHasRowsAndScrollOldestFirst)
{
    Rig rig(10);
    YSonogramHistory& history = rig.analyzer.Sonogram();
    EXPECT_NE(rig.analyzer.Channel(0).Accumulator(0, 0), nullptr) << "the sonogram needs the moving average";
    rig.Frame(0.5f);
    rig.analyzer.AnalyzePending();
    EXPECT_EQ(history.PendingCount(), 0) << "never painted: nothing queued";

    // Rows A .. G, one paint after each, in a ring of five.
    history.Resize(5);
    for (int32_t k = 0; k < 7; ++k)
    {
        rig.Frame(0.1f * static_cast<float>(k + 1));
        rig.analyzer.AnalyzePending();
        EXPECT_EQ(history.MoveInPending(), 1);
    }
    EXPECT_EQ(history.WritePosition(), 2);
    // From the top: C, D, E, F, G, each louder than the one above.
    for (int32_t y = 1; y < 5; ++y)
        EXPECT_GT(RowPeak(history, history.RowAtScreen(y)), RowPeak(history, history.RowAtScreen(y - 1)) * 1.05f) << y;
    EXPECT_NEAR(RowPeak(history, history.RowAtScreen(4)) / RowPeak(history, history.RowAtScreen(0)), 0.7f / 0.3f, 0.05f);

    // Every row not yet rendered comes once, in ring order from the read position.
    int32_t row = -1;
    int32_t rendered = 0;
    while (history.NextRowToRender(row))
        ++rendered;
    EXPECT_EQ(rendered, 2) << "seven rows through a ring of five leave the read position two behind";

    rig.analyzer.Settings().sonogramEnabled = false;
    rig.analyzer.ApplySettings(true);
    EXPECT_EQ(history.RingLength(), 0) << "a switched-off sonogram forgets its history";
}

TEST(YSonogramHistoryTest, AtMost256RowsWaitBetweenPaints)
{
    Rig rig(6);
    YSonogramHistory& history = rig.analyzer.Sonogram();
    history.Resize(300);
    for (int32_t k = 0; k < 300; ++k)
        rig.Frame(0.25f);
    rig.analyzer.AnalyzePending();
    EXPECT_EQ(rig.analyzer.Channel(0).FrameCount(), 300);
    EXPECT_EQ(history.PendingCount(), YSonogramHistory::kMaxPending);
    EXPECT_EQ(history.MoveInPending(), 256);
    EXPECT_EQ(history.WritePosition(), 256);
    EXPECT_EQ(history.StripCount(), 5) << "300 rows in strips of 64";
}

TEST(YSonogramHistoryTest, LevelsMapThroughTheFiveColours)
{
    const uint32_t palette[5] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};
    std::vector<float> db(YSpectrumAnalyzer::kDisplayBins);
    for (int32_t i = 0; i < YSpectrumAnalyzer::kDisplayBins; ++i)
        db[static_cast<size_t>(i)] = i < 256 ? -90.0f : i < 512 ? 3.0f : i < 768 ? -60.0f : -30.0f;
    YSonogramHistory::ToColorScale(db.data(), YSpectrumAnalyzer::kDisplayBins, -60.0);
    EXPECT_EQ(db[0], 0.0f) << "below the floor";
    EXPECT_EQ(db[300], 1.0f) << "above 0 dB";
    EXPECT_EQ(db[600], 0.0f);
    EXPECT_FLOAT_EQ(db[800], 0.5f);

    // One pixel per display bin: the sampler interpolates, so the middle of each run is exact.
    std::vector<uint32_t> pixels(YSpectrumAnalyzer::kDisplayBins);
    YSonogramHistory::RenderPixels(db.data(), YSpectrumAnalyzer::kDisplayBins, 0.0, 1.0, palette, pixels.data());
    EXPECT_EQ(pixels[100], palette[0]);
    EXPECT_EQ(pixels[400], palette[4]);
    // 0.5 is 2.5 on the scale: halfway from colour 2 to colour 3, channel by channel.
    const uint32_t t = 128;
    uint32_t blended = 0;
    for (int32_t shift = 0; shift < 32; shift += 8)
        blended |= ((((palette[3] >> shift) & 0xFFu) * t + ((palette[2] >> shift) & 0xFFu) * (255u - t)) >> 8 & 0xFFu)
                   << shift;
    EXPECT_EQ(pixels[900], blended);

    // Narrow pictures take the loudest bin a pixel covers.
    std::vector<uint32_t> narrow(16);
    YSonogramHistory::RenderPixels(db.data(), 16, 0.0, 1.0, palette, narrow.data());
    EXPECT_EQ(narrow[7], palette[4]) << "the pixel over bins 477 .. 477 + 32 sees the 3 dB run";
}
