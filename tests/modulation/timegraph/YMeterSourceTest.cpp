#include "modulation/timegraph/YMeterSource.h"
#include "modulation/timegraph/YTimeGraph.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YLockCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{

// A source on a time graph of one pixel per pixelSamples samples, with a history of length pixels.
template <typename Source> struct Metered
{
    Metered(int32_t channels, double rate, int32_t pixelSamples, int32_t length, bool isStatic = true)
        : source(graph.AddSource(std::make_unique<Source>("Meter")))
    {
        graph.m_secondsPerPixel = pixelSamples / rate;
        graph.m_timeGraphStatic = isStatic;
        graph.SetChannels(channels, rate);
        source.SetHistoryLength(length);
    }

    // Feeds count samples of value on every channel through the per-channel road.
    void Feed(float value, int32_t count)
    {
        std::vector<float> block(static_cast<size_t>(count), value);
        for (int32_t c = 0; c < source.GetChannels(); ++c)
            source.InputChannel(c, block.data(), count);
    }

    std::vector<float> History()
    {
        YAlignedArray<float, 0> values;
        int32_t position = -1;
        source.GetHistory(values, position);
        lastPosition = graph.m_timeGraphStatic ? graph.m_staticWritePosition : position;
        return std::vector<float>(values.begin(), values.end());
    }

    YTimeGraph graph;
    Source& source;
    int32_t lastPosition = -1;
};

} // namespace

TEST(YMeterSourceTest, AReductionSourceStoresFactorsAndReadsGains)
{
    struct Case
    {
        float gain;
        double current, peak, maximum, bar;
    };
    // Factor r = 1 / gain; the current value is limited to 40 dB, peak and maximum are not; a gain
    // just below 1 is no reduction for the channel (the overall maximum takes it as it is).
    const double tenth = 0.1f;
    const Case cases[] = {
        {0.5f, 0.5, 0.5, 0.5, std::log10(0.5) + 1.0},
        {0.999995f, 1.0, 1.0, 0.999995f, 1.0},
        {0.0f, 0.01, 1e-5, 1e-5, -1.0},
        {0.1f, tenth, tenth, tenth, std::log10(tenth) + 1.0},
    };
    for (const Case& c : cases)
    {
        YReductionSource source("Reduction");
        source.Setup(1, 48000.0);
        const float* block[] = {&c.gain};
        source.ProcessBlock(block, 1, 1);
        EXPECT_NEAR(source.GetChannelCurrent(0), c.current, 1e-7) << c.gain;
        EXPECT_NEAR(source.GetChannelPeak(0), c.peak, 1e-9) << c.gain;
        EXPECT_NEAR(source.GetPeak(), c.peak, 1e-9) << c.gain;
        EXPECT_NEAR(source.GetMaximum(), c.maximum, 1e-9) << c.gain;
        EXPECT_NEAR(source.MapBarValue(source.GetChannelCurrent(0)), c.bar, 1e-6) << c.gain;
    }
    EXPECT_EQ(YMeterSource::FormatValue(0.0, true), YString("silence"));
    EXPECT_EQ(YMeterSource::FormatValue(0.0, false), YString("-inf"));
    EXPECT_EQ(YMeterSource::FormatValue(0.5, true), YString("-6.02 dB"));
    EXPECT_EQ(YMeterSource::FormatValue(0.5, false), YString("-6.02"));
    EXPECT_EQ(YMeterSource::FormatValue(0.01, true), YString("-40.0 dB"));
}

TEST(YMeterSourceTest, ReductionFallsByTheDecayPerSampleAndPeaksHoldTwoSeconds)
{
    const double rate = 1000.0;
    const double decay = std::exp(-10.0 / rate);
    YReductionSource source("Reduction");
    source.Setup(2, rate);
    std::vector<float> loud(100, 0.1f), quiet(100, 1.0f), half(100, 0.5f);

    const float* first[] = {loud.data(), half.data()};
    source.ProcessBlock(first, 100, 2);
    const double factor = 1.0 / static_cast<double>(0.1f);
    double energy = factor * factor;
    // Stepped down to no reduction: the stored energy falls by the decay per sample until 1.
    for (int32_t block = 1; block <= 30; ++block)
    {
        const float* next[] = {quiet.data(), quiet.data()};
        source.ProcessBlock(next, 100, 2);
        energy = std::max(1.0, std::pow(decay, 100) * energy);
        ASSERT_NEAR(source.GetChannelCurrent(0), 1.0 / std::sqrt(energy), 1e-9) << block;
        // The peak of 10 (gain 0.1) is held 2000 samples, then the present value takes its place.
        const double peakGain = block < 20 ? 1.0 / factor : 1.0;
        ASSERT_NEAR(source.GetChannelPeak(0), peakGain, 1e-9) << block;
        ASSERT_NEAR(source.GetPeak(), peakGain, 1e-9) << block;
    }
    // The overall value is the smallest channel gain, without ballistics.
    EXPECT_NEAR(source.GetCurrent(), 1.0, 1e-12);
    EXPECT_NEAR(source.GetMaximum(), 1.0 / factor, 1e-12);
    EXPECT_NEAR(source.GetChannelMaximum(1), 0.5, 1e-7);

    source.Reset();
    EXPECT_NEAR(source.GetMaximum(), 1.0, 1e-12);
    EXPECT_EQ(source.GetChannelPeak(0), 1.0);
}

TEST(YMeterSourceTest, ALevelSourceHoldsItsPeakAndKeepsTheMaximum)
{
    YLevelSource source("Level");
    source.Setup(2, 1000.0);
    std::vector<float> left(100, -1.0f), right(100, 0.25f), low(100, 0.25f);
    left[37] = -1.0f;
    const float* first[] = {left.data(), right.data()};
    source.ProcessBlock(first, 100, 2);
    EXPECT_DOUBLE_EQ(source.GetChannelCurrent(0), 1.0);
    EXPECT_DOUBLE_EQ(source.GetChannelCurrent(1), 0.25);
    EXPECT_DOUBLE_EQ(source.GetCurrent(), 1.0);
    for (int32_t block = 1; block <= 20; ++block)
    {
        const float* next[] = {low.data(), low.data()};
        source.ProcessBlock(next, 100, 2);
        ASSERT_DOUBLE_EQ(source.GetChannelPeak(0), block < 20 ? 1.0 : 0.25) << block;
        ASSERT_DOUBLE_EQ(source.GetChannelCurrent(0), 0.25);
    }
    EXPECT_DOUBLE_EQ(source.GetMaximum(), 1.0);
    EXPECT_DOUBLE_EQ(source.GetChannelMaximum(0), 1.0);
    EXPECT_DOUBLE_EQ(source.GetChannelMaximum(1), 0.25);
    EXPECT_EQ(source.GetChannelCurrent(YMeterSource::kMaxChannels), -1.0);
}

TEST(YMeterSourceTest, TheHistoryTakesOneValuePerPixelAcrossBlocks)
{
    Metered<YLevelSource> m(1, 6400.0, 64, 8);
    ASSERT_EQ(m.graph.GetSamplesPerPixel(), 64);
    m.Feed(0.1f, 30);
    EXPECT_EQ(m.History(), std::vector<float>(8, 0.0f));

    // 34 samples complete the first pixel, the next 64 are the second, 2 stay gathered.
    std::vector<float> block(100, 0.5f);
    std::fill(block.begin() + 34, block.begin() + 98, 0.25f);
    std::fill(block.begin() + 98, block.end(), 0.9f);
    m.source.InputChannel(0, block.data(), 100);
    EXPECT_EQ(m.History(), (std::vector<float>{0.5f, 0.25f, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.lastPosition, 2);
    EXPECT_DOUBLE_EQ(m.source.GetCurrent(), 0.25);

    m.Feed(0.0f, 62);
    EXPECT_EQ(m.History()[2], 0.9f);

    // Null samples on the last channel are silence; a block longer than the staging room is
    // measured to its end.
    m.source.InputChannel(0, nullptr, 64);
    EXPECT_EQ(m.History()[3], 0.0f);

    Metered<YLevelSource> small(1, 6400.0, 64, 4);
    small.source.Setup(1, 6400.0, 16);
    small.Feed(0.75f, 128);
    EXPECT_EQ(small.History(), (std::vector<float>{0.75f, 0.75f, 0, 0}));
    EXPECT_EQ(small.lastPosition, 2);
    // A new set-up drops a history written beyond its start.
    small.source.Setup(1, 6400.0);
    EXPECT_EQ(small.source.GetHistoryLength(), 0);
}

// An offline render's block of 8,192 frames, twice the default staging room, with a transient
// late in it on the second channel: the meters show it wherever it falls.
TEST(YMeterSourceTest, ATransientLateInABlockLongerThanTheStagingRoomShows)
{
    constexpr int32_t kFrames = 8192;
    constexpr int32_t kLead = 30; // samples of the first pixel gathered before the long block
    constexpr int32_t kAt = 8000;
    std::vector<float> quiet(kFrames, 0.01f);
    std::vector<float> loud(quiet);
    loud[kAt] = -0.8f;
    const auto feedLongBlock = [&](YMeterSource& source) {
        YAllocationCounter heap;
        source.InputChannel(0, quiet.data(), kFrames);
        source.InputChannel(1, loud.data(), kFrames);
        EXPECT_EQ(heap.HeapCalls(), 0) << "the staging room is never grown";
    };

    // Without a history the block is measured whole.
    Metered<YLevelSource> whole(2, 48000.0, 64, 0);
    ASSERT_EQ(whole.source.GetHistoryLength(), 0);
    feedLongBlock(whole.source);
    EXPECT_FLOAT_EQ(static_cast<float>(whole.source.GetChannelPeak(0)), 0.01f);
    EXPECT_FLOAT_EQ(static_cast<float>(whole.source.GetChannelPeak(1)), 0.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(whole.source.GetMaximum()), 0.8f);
    EXPECT_FLOAT_EQ(static_cast<float>(whole.source.GetCurrent()), 0.8f);

    // With one: every pixel of 64 samples gets its largest magnitude, the first one joining what
    // was gathered before the block.
    Metered<YLevelSource> pixels(2, 48000.0, 64, 256);
    ASSERT_EQ(pixels.graph.GetSamplesPerPixel(), 64);
    pixels.Feed(0.0f, kLead);
    feedLongBlock(pixels.source);
    const std::vector<float> history = pixels.History();
    const int32_t pixelCount = (kLead + kFrames) / 64;
    ASSERT_EQ(pixels.lastPosition, pixelCount);
    for (int32_t p = 0; p < pixelCount; ++p)
        EXPECT_FLOAT_EQ(history[static_cast<size_t>(p)], p == (kLead + kAt) / 64 ? 0.8f : 0.01f) << p;
    EXPECT_FLOAT_EQ(static_cast<float>(pixels.source.GetMaximum()), 0.8f);

    // A pixel per sample gives the block more pixels than the room has places: two pixels share
    // one, and both show the transient.
    Metered<YLevelSource> fine(2, 48000.0, 1, kFrames);
    ASSERT_EQ(fine.graph.GetSamplesPerPixel(), 1);
    feedLongBlock(fine.source);
    const std::vector<float> each = fine.History();
    ASSERT_EQ(fine.lastPosition, 0) << "the ring is full";
    for (int32_t p = 0; p < kFrames; ++p)
        EXPECT_FLOAT_EQ(each[static_cast<size_t>(p)], p / 2 == kAt / 2 ? 0.8f : 0.01f) << p;
}

TEST(YMeterSourceTest, WithoutHistoryABlockIsMeasuredWhole)
{
    Metered<YLevelSource> m(2, 6400.0, 64, 0);
    m.Feed(0.5f, 10);
    m.Feed(0.125f, 1000);
    EXPECT_DOUBLE_EQ(m.source.GetCurrent(), 0.125);
    EXPECT_EQ(m.source.GetHistoryLength(), 0);
    EXPECT_TRUE(m.History().empty());
}

TEST(YMeterSourceTest, HistoryLengthAndPositionKeepTheValuesInOrder)
{
    // One pixel per sample: a, b, c, d written; then e overwrites a, the write position at 1.
    for (const bool isStatic : {false, true})
    {
        Metered<YLevelSource> m(1, 1000.0, 1, 4, isStatic);
        const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
        m.source.InputChannel(0, values, 4);
        EXPECT_EQ(m.History(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
        m.source.SetHistoryLength(6);
        if (!isStatic)
        {
            EXPECT_EQ(m.History(), (std::vector<float>{0, 0, 0.1f, 0.2f, 0.3f, 0.4f}));
            m.source.SetHistoryLength(2);
            EXPECT_EQ(m.History(), (std::vector<float>{0.3f, 0.4f}));
        }
        else
        {
            EXPECT_EQ(m.History(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0, 0}));
            m.source.SetHistoryLength(4);
        }
    }

    Metered<YLevelSource> m(1, 1000.0, 1, 4, false);
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    m.source.InputChannel(0, values, 5);
    EXPECT_EQ(m.History(), (std::vector<float>{0.5f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(m.lastPosition, 1);
    // Rolling: the chronological order runs from the write position.
    m.source.SetHistoryLength(3);
    EXPECT_EQ(m.History(), (std::vector<float>{0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(m.lastPosition, 0);
    m.source.SetHistoryLength(4);
    EXPECT_EQ(m.History(), (std::vector<float>{0, 0.3f, 0.4f, 0.5f}));

    // The value at the old write position (0: the oldest) moves to the new one.
    m.source.SetHistoryPosition(3);
    EXPECT_EQ(m.History(), (std::vector<float>{0.3f, 0.4f, 0.5f, 0}));
    EXPECT_EQ(m.lastPosition, 3);
    m.source.InputChannel(0, values, 1);
    EXPECT_EQ(m.History(), (std::vector<float>{0.3f, 0.4f, 0.5f, 0.1f}));
    m.source.ClearHistory();
    EXPECT_EQ(m.History(), std::vector<float>(4, 0.0f));
    m.source.SetHistoryPosition(4);
    EXPECT_TRUE(m.History().empty());

    // A reduction history is in decibels over the graph's range: 0 dB at 1, -40 dB at 0.
    Metered<YReductionSource> r(1, 1000.0, 1, 2);
    EXPECT_EQ(r.History(), std::vector<float>(2, 1.0f));
    const float gains[] = {0.1f, 0.01f};
    r.source.InputChannel(0, gains, 2);
    const std::vector<float> history = r.History();
    EXPECT_NEAR(history[0], 0.5, 1e-6);
    EXPECT_NEAR(history[1], 0.0, 1e-6);
}

TEST(YMeterSourceTest, TheAudioThreadNeitherAllocatesNorWaitsWhenTheSetupChanges)
{
    Metered<YLevelSource> m(8, 48000.0, 240, 1920);
    std::vector<float> block(4096, 0.5f);
    std::vector<const float*> pointers(8, block.data());
    m.Feed(0.25f, 512);
    for (int32_t round = 0; round < 4; ++round)
    {
        // The GUI thread reconfigures between blocks: each block takes the new set-up.
        m.source.SetHistoryLength(1000 + 400 * round);
        m.source.SetHistoryPosition(round * 3);
        m.source.Reset();
        m.graph.m_secondsPerPixel = (round + 1) * 0.001;
        m.graph.SetSampleRate(48000.0);
        YAllocationCounter heap;
        YLockCounter locks;
        for (int32_t c = 0; c < 8; ++c)
            m.source.InputChannel(c, block.data(), 4096);
        m.source.ProcessBlock(pointers.data(), 4096, 8);
        m.source.InputChannel(0, nullptr, 64);
        EXPECT_EQ(heap.HeapCalls(), 0) << round;
        EXPECT_EQ(locks.BlockingCalls(), 0) << round;
    }
    EXPECT_DOUBLE_EQ(m.source.GetMaximum(), 0.5);
}

TEST(YMeterSourceTest, AnAudioThreadFeedsWhileTheGuiReadsAndReconfigures)
{
    // Stepped blocks of three levels; every value read is whole: one of the levels (or silence).
    Metered<YLevelSource> m(2, 48000.0, 64, 512);
    const float levels[] = {0.25f, 0.5f, 1.0f};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> audioHeapCalls{0};
    std::atomic<int64_t> blocks{0};
    std::thread audio([&] {
        std::vector<float> block(1024);
        YAllocationCounter heap;
        for (int64_t k = 0; !stop.load(); ++k)
        {
            const float level = levels[k % 3];
            const int32_t count = 32 << (k % 6); // 32 .. 1024
            std::fill(block.begin(), block.begin() + count, (k & 1) != 0 ? level : -level);
            m.source.InputChannel(0, block.data(), count);
            m.source.InputChannel(1, block.data(), count);
            blocks.fetch_add(1);
        }
        audioHeapCalls.store(heap.HeapCalls());
    });

    const std::set<float> allowed = {0.0f, 0.25f, 0.5f, 1.0f};
    int32_t torn = 0;
    YAlignedArray<float, 0> history;
    for (int32_t round = 0; round < 400 || blocks.load() < 2000; ++round)
    {
        switch (round % 4)
        {
        case 0:
            m.source.SetHistoryLength(256 + (round * 37) % 1700);
            break;
        case 1:
            m.graph.m_secondsPerPixel = ((round % 7) + 1) / 48000.0;
            m.graph.SetSampleRate(48000.0);
            break;
        case 2:
            m.source.SetHistoryPosition(round % 300);
            break;
        default:
            m.graph.m_timeGraphStatic = !m.graph.m_timeGraphStatic;
            break;
        }
        int32_t position = 0;
        m.source.GetHistory(history, position);
        for (const float v : history)
            torn += allowed.count(v) == 0;
        torn += allowed.count(static_cast<float>(m.source.GetCurrent())) == 0;
        torn += allowed.count(static_cast<float>(m.source.GetChannelPeak(1))) == 0;
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(audioHeapCalls.load(), 0);
    EXPECT_DOUBLE_EQ(m.source.GetMaximum(), 1.0);
}
