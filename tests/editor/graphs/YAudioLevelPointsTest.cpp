#include "editor/graphs/YAudioLevelPoints.h"

#include "generators/audio/YAudioBuffer.h"
#include "generators/envelopes/YEnvelope.h"
#include "foundation/core/YCriticalSection.h"
#include "tests/generators/audio/AudioFileBytes.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// Envelopes from the level of WAV files written here: 16-bit PCM whose window peaks the test knows.

namespace
{

constexpr int kRate = 10000;

class AudioLevelPointsTest : public ScratchDriveTest
{
protected:
    /// A 16-bit file of frames frames; channel c's frame i holds sample(c, i).
    void Load(int channels, int frames, const std::function<int(int, int)>& sample)
    {
        std::string bytes;
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                PutLE(bytes, static_cast<uint16_t>(static_cast<int16_t>(sample(c, i))), 2);
        WriteFile("take.wav", WavFile(1, channels, kRate, 16, bytes));
        buffer.LoadFile(YString("C:/take.wav"));
        ASSERT_EQ(buffer.Length(), frames);
    }

    void Fill(double start, double end, double detail)
    {
        FillEnvelopeFromAudioLevel(envelope, &lock, buffer, start, end, detail);
    }

    void ExpectPoints(const std::vector<std::pair<double, double>>& points)
    {
        ASSERT_EQ(envelope.PointCount(), static_cast<int32_t>(points.size()));
        for (int32_t i = 0; i < envelope.PointCount(); ++i)
        {
            EXPECT_NEAR(envelope.Point(i).x, points[i].first, 1e-9) << i;
            EXPECT_NEAR(envelope.Point(i).y, points[i].second, 1e-6) << i;
        }
    }

    YAudioBuffer buffer;
    YEnvelope envelope;
    YCriticalSection lock;
};

/// Window k's peak of the first file below: a ramp of peaks with a loudest window at 37.
int PeakOfWindow(int k)
{
    return k == 37 ? 30000 : 100 + 97 * k;
}

TEST_F(AudioLevelPointsTest, OnePointForEachWindowScaledToTheLoudest)
{
    envelope.SetRangeX(2, 6);
    envelope.SetRangeY(-1, 1);
    envelope.Reset(0, 0);
    // One second; in every window of 100 frames its peak stands once (negative in odd windows),
    // the other frames at a third of it.
    Load(1, kRate, [](int, int i) {
        const int k = i / 100, peak = PeakOfWindow(k);
        const int value = i % 100 == (k * 7) % 100 ? peak : peak / 3;
        return k % 2 == 1 ? -value : value;
    });
    Fill(0, 1, 0.01); // W = 100, S = 0, E = 9999
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < 100; ++k)
        points.emplace_back(2 + k * 100 / 9999.0 * 4, PeakOfWindow(k) / 30000.0 * 2 - 1);
    ExpectPoints(points);
    EXPECT_DOUBLE_EQ(envelope.Point(37).y, 1) << "the loudest window reaches the top";

    // A stretch from 0.25 s to 0.5 s in windows of 0.02 s: 2500 .. 5000 in steps of 200.
    Fill(0.25, 0.5, 0.02);
    points.clear();
    int loudest = 0;
    for (int t = 2500; t < 5000; t += 200)
        for (int i = t; i < t + 200; ++i)
            loudest = std::max(loudest, PeakOfWindow(i / 100));
    for (int t = 2500; t < 5000; t += 200)
        points.emplace_back(2 + (t - 2500) / 2500.0 * 4,
                            std::max(PeakOfWindow(t / 100), PeakOfWindow(t / 100 + 1)) / double(loudest) * 2 - 1);
    ExpectPoints(points);

    Fill(0.5, 0.5, 0.01);
    EXPECT_EQ(envelope.PointCount(), 0) << "an end not after the start";
}

TEST_F(AudioLevelPointsTest, SilenceAndASilentFirstChannelLieAtTheBottom)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        Load(channels, 2000, [](int c, int i) { return c == 1 ? (i % 2 ? 20000 : -20000) : 0; });
        Fill(0, 1, 0.01); // the end is held to the last frame: 1999
        ASSERT_EQ(envelope.PointCount(), 20);
        for (int32_t i = 0; i < envelope.PointCount(); ++i)
            EXPECT_EQ(envelope.Point(i).y, 0) << i;
    }
}

TEST_F(AudioLevelPointsTest, ALongFileIsReadOnlyOverTheStretch)
{
    Load(1, 10 * kRate, [](int, int i) { return i < kRate ? 1000 : 32000; });
    Fill(0, 1, 0.01);
    ASSERT_EQ(envelope.PointCount(), 100);
    for (int32_t i = 0; i < envelope.PointCount(); ++i)
        EXPECT_DOUBLE_EQ(envelope.Point(i).y, 1) << "the loud rest is not measured";

    buffer.Free();
    const int32_t version = envelope.Version();
    Fill(0, 1, 0.01);
    EXPECT_EQ(envelope.PointCount(), 100) << "without audio nothing changes";
    EXPECT_EQ(envelope.Version(), version);
}

} // namespace
