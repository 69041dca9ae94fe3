/*
 * Takes signals up to a multiple of the host rate and back, and checks what returns. Setup picks
 * the rate, the factor and one of two modes: HQ, a long FIR filter with latency, or a cascade of
 * IIR sections that reports none. Filter designs live in the oversampler, while the running state
 * and buffers live in a channel object passed to each call. Upsample fills the channel's input
 * buffer, and Downsample reads its output buffer, so a caller has to fill the latter in between.
 */
#include "dsp/oversampling/YOversampler.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// The nearest power of two to factor x rate / 187.5 (a tie the smaller): the HQ filter length.
int32_t HqLength(double rate, int32_t factor)
{
    // 44100 Hz at factor 2 gives 470, which lies nearer to 512 than to 256. 48000 Hz at factor 3
    // gives 768, halfway between 512 and 1024; the strict comparison below then picks 512.
    const long c = std::lround(factor * rate / 187.5);
    long n = 1;
    while (n < c)
        n *= 2;
    return std::labs(n - c) < std::labs(n / 2 - c) ? static_cast<int32_t>(n) : static_cast<int32_t>(n / 2);
}

// Runs x through Upsample, a copy of the input into the output (the plug-in's processing), and
// Downsample, in blocks.
std::vector<float> RoundTrip(YOversampler& os, const std::vector<float>& x, int32_t block)
{
    YOversamplerChannel channel;
    os.ResetChannel(channel);
    os.Reserve(channel, block);
    std::vector<float> y(x.size());
    for (size_t pos = 0; pos < x.size(); pos += static_cast<size_t>(block))
    {
        // The last block is shorter when the signal is not a multiple of the block size.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(block, x.size() - pos));
        os.Upsample(channel, x.data() + pos, n);
        // Upsample has already sized both buffers to n times the factor, so the copy fits without
        // a resize here.
        std::copy(channel.m_input.begin(), channel.m_input.end(), channel.m_output.Data());
        os.Downsample(channel, y.data() + pos, n, false);
    }
    return y;
}

// A band-limited test signal: three sines well inside the host band.
std::vector<float> Tones(int n, double rate)
{
    std::vector<float> x(n);
    // The third sine sits at 0.3 of the rate, below the host's limit of 0.5, so it tests the upper
    // part of the band at whatever rate is used.
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440.0 * i / rate) + 0.3 * std::sin(2 * M_PI * 3150.0 * i / rate) +
                                  0.2 * std::sin(2 * M_PI * 0.3 * rate * i / rate));
    return x;
}

// Covers the samples from `from` up to but not including `to`; the range must not be empty, as its
// length is the divisor.
double Rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

} // namespace

TEST(YOversamplerTest, UnchangedSetupKeepsTheFilters)
{
    YOversampler os;
    EXPECT_TRUE(os.Setup(48000.0, 2, true));
    // The sum is a different double from 48000.0, so this shows that rates are compared with a
    // tolerance and not bit by bit. Setup returns false when it keeps the filters it has.
    EXPECT_FALSE(os.Setup(48000.0 + 1e-11, 2, true));
    EXPECT_TRUE(os.Setup(48000.0, 2, false));
    EXPECT_EQ(os.Sections()[0].m_type, YBiquadFilter::kLowPass);
    EXPECT_EQ(os.Sections()[0].m_pairAllowed, 1);
    EXPECT_DOUBLE_EQ(os.Sections()[3].m_q, 0.9569404277);
    // The sections are designed for the raised rate, 2 x 48000.
    EXPECT_DOUBLE_EQ(os.Sections()[0].m_sampleRate, 96000.0);
}

TEST(YOversamplerTest, FactorOneDesignsNothing)
{
    YOversampler os;
    os.Setup(48000.0, 1, true);
    EXPECT_EQ(os.GetLatency(), 0);
    EXPECT_EQ(os.GetTailLength(), 0);
    EXPECT_EQ(os.Fir().TapCount(), 0);
    os.Setup(48000.0, 1, false);
    // Still 0.0, since no section has been designed at factor 1.
    EXPECT_EQ(os.Sections()[0].m_sampleRate, 0.0);
}

TEST(YOversamplerTest, LatencyAndTailOfEveryFactorAndMode)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int32_t factor : {2, 3, 4, 5, 6, 7, 8, 16, 32, 64, 128, 256, 512, 1024})
        {
            YOversampler os;
            os.Setup(rate, factor, true);
            const int32_t length = HqLength(rate, factor);
            ASSERT_EQ(os.Fir().TapCount(), length + 1) << rate << " " << factor;
            ASSERT_EQ(os.Fir().FFTSize(), 2 * length);
            // Latency is counted in host samples, so the filter's length at the raised rate is
            // divided by the factor, and the integer division drops any fraction: at 44100 Hz and
            // factor 7, 3 x 2048 / 7 gives 877.
            EXPECT_EQ(os.GetLatency(), 3 * length / factor) << rate << " " << factor;
            EXPECT_EQ(os.GetTailLength(), (length + 1) / factor);
            os.Setup(rate, factor, false);
            EXPECT_EQ(os.GetLatency(), 0);
            // The IIR mode reports a fixed tail that depends on neither rate nor factor.
            EXPECT_EQ(os.GetTailLength(), 1024);
        }
    YOversampler os;
    os.Setup(44100.0, 2, true);
    EXPECT_EQ(os.Fir().TapCount(), 513);
    EXPECT_EQ(os.GetLatency(), 768);
    EXPECT_EQ(os.GetTailLength(), 256);
    os.Setup(48000.0, 3, true);
    EXPECT_EQ(os.Fir().TapCount(), 513);
}

TEST(YOversamplerTest, ImpulseComesBackAfterTheLatency)
{
    for (int32_t factor : {2, 3, 4, 8})
    {
        YOversampler os;
        os.Setup(48000.0, factor, true);
        const int32_t latency = os.GetLatency();
        // The 600 extra samples leave room to see the peak and what follows it.
        std::vector<float> x(latency + 600, 0.0f);
        x[0] = 1.0f;
        const std::vector<float> y = RoundTrip(os, x, 256);
        size_t peak = 0;
        // The strict comparison keeps the earliest of equal peaks.
        for (size_t i = 1; i < y.size(); ++i)
            if (std::fabs(y[i]) > std::fabs(y[peak]))
                peak = i;
        EXPECT_EQ(static_cast<int32_t>(peak), latency) << factor;
        EXPECT_NEAR(y[peak], 1.0f, 0.05f);
    }
}

TEST(YOversamplerTest, ConstantComesBackAtUnityGain)
{
    for (bool hq : {false, true})
        for (int32_t factor : {2, 4})
        {
            YOversampler os;
            os.Setup(48000.0, factor, hq);
            // Long enough for both modes to settle before the last sample, the only one checked;
            // the HQ latency is 768 samples at these factors.
            const std::vector<float> x(20000, 1.0f);
            const std::vector<float> y = RoundTrip(os, x, 512);
            const double db = 20.0 * std::log10(std::fabs(y.back()));
            EXPECT_NEAR(db, 0.0, hq ? 0.001 : 1e-4) << hq << " " << factor;
        }
}

// A band-limited signal survives the round trip: in HQ mode sample for sample after the latency,
// in IIR mode with its level kept (the cascade shifts the phase).
TEST(YOversamplerTest, BandLimitedRoundTripOfEveryFactorAndMode)
{
    const double rate = 48000.0;
    for (int32_t factor : {2, 3, 4, 8, 16, 32})
        for (bool hq : {true, false})
        {
            YOversampler os;
            os.Setup(rate, factor, hq);
            const int32_t latency = os.GetLatency();
            const std::vector<float> x = Tones(latency + 6000, rate);
            const std::vector<float> y = RoundTrip(os, x, 480);
            // Another 2000 samples are skipped so that the filters' response to the abrupt start
            // has passed, which leaves 4000 samples to compare.
            const size_t from = static_cast<size_t>(latency) + 2000;
            if (hq)
            {
                double error = 0.0;
                // Output sample i belongs to input sample i - latency; without that shift even a
                // perfect round trip would show a large error.
                for (size_t i = from; i < y.size(); ++i)
                    error = std::max(error, std::fabs(static_cast<double>(y[i]) - x[i - latency]));
                EXPECT_LT(error, 1e-3) << factor;
            }
            // Both levels are taken over the same samples without the shift, which works because
            // steady tones keep nearly the same level over any long stretch.
            const double ratio = Rms(y, from, y.size()) / Rms(x, from, x.size());
            EXPECT_NEAR(20.0 * std::log10(ratio), 0.0, 0.05) << factor << " " << hq;
        }
}

TEST(YOversamplerTest, SilentUpsampleLeavesTheFiltersAlone)
{
    YOversampler os;
    os.Setup(48000.0, 4, false);
    YOversamplerChannel channel;
    // A marker in the filter state: running even zeros through the section would change it.
    channel.m_upIir[0].m_y1 = 0.25;
    // A null input stands for silence. Both buffers still get 64 x 4 = 256 zeros, so later steps
    // can go on as usual.
    os.Upsample(channel, nullptr, 64);
    EXPECT_EQ(channel.m_input.Count(), 256);
    EXPECT_EQ(channel.m_output.Count(), 256);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ(channel.m_input[i], 0.0f);
        ASSERT_EQ(channel.m_output[i], 0.0f);
    }
    EXPECT_EQ(channel.m_upIir[0].m_y1, 0.25);
    os.ResetChannel(channel);
    EXPECT_EQ(channel.m_upIir[0].m_y1, 0.0);
    os.PrepareOutput(channel, 10);
    EXPECT_EQ(channel.m_output.Count(), 40);
    // An empty block empties the buffer instead of leaving the previous block's samples in it.
    os.Upsample(channel, nullptr, 0);
    EXPECT_EQ(channel.m_input.Count(), 0);
}

TEST(YOversamplerTest, ReservedChannelsNeverReallocate)
{
    for (bool hq : {true, false})
    {
        YOversampler os;
        os.Setup(44100.0, 8, hq);
        YOversamplerChannel channel;
        os.ResetChannel(channel);
        os.Reserve(channel, 1024);
        // Taken after Reserve and before the first block, so a move of either buffer during
        // processing shows as a changed address.
        const float* input = channel.m_input.Data();
        const float* output = channel.m_output.Data();
        const int32_t upCapacity = channel.m_upFir.m_output.Capacity();
        const std::vector<float> x = Tones(1024, 44100.0);
        std::vector<float> y(1024);
        // The sizes fall and rise again and reach the reserved 1024 more than once, as a buffer
        // that shrank could be reallocated on the way back up.
        for (int32_t n : {1024, 1, 17, 512, 1024, 333, 1000})
        {
            os.Upsample(channel, x.data(), n);
            os.Downsample(channel, y.data(), n, false);
        }
        EXPECT_EQ(channel.m_input.Data(), input);
        EXPECT_EQ(channel.m_output.Data(), output);
        EXPECT_EQ(channel.m_upFir.m_output.Capacity(), upCapacity);
    }
}

TEST(YOversamplerTest, DownsampleAddsWhenAsked)
{
    YOversampler os;
    os.Setup(48000.0, 2, false);
    YOversamplerChannel channel;
    os.PrepareOutput(channel, 8);
    std::vector<float> y(8, 0.5f);
    // The prepared output is silent, so adding it leaves 0.5 in place, while the overwriting call
    // below turns the same samples into 0.
    os.Downsample(channel, y.data(), 8, true);
    for (float v : y)
        EXPECT_EQ(v, 0.5f);
    os.Downsample(channel, y.data(), 8, false);
    for (float v : y)
        EXPECT_EQ(v, 0.0f);
}

// The IIR cascade at the highest factors works at very low frequencies of the oversampled rate,
// where its sections must still give back a constant exactly: after settling, every sample of a
// constant 1.0 comes back as 1.0, never wobbling, at every factor and every instruction level this
// processor has (the AVX2 forms round the pairs' products and recursions otherwise).
TEST(YOversamplerTest, IirConstantStaysExactAtEveryFactor)
{
    for (const int32_t cap : KernelTest::LevelCaps())
    {
        for (int32_t factor : {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024})
        {
            // Set before Setup and kept until the end of the pass, so design and processing both
            // run under the same cap.
            const KernelTest::LevelCapScope scope(cap);
            YOversampler os;
            os.Setup(44100.0, factor, false);
            const std::vector<float> x(2048, 1.0f);
            const std::vector<float> y = RoundTrip(os, x, 128);
            double worst = 0.0;
            // The first 1024 samples are left for settling. From there on the comparison is exact,
            // with no tolerance, so a deviation in the last bit of a float fails the test.
            for (size_t i = 1024; i < y.size(); ++i)
                worst = std::max(worst, std::fabs(static_cast<double>(y[i]) - 1.0));
            EXPECT_EQ(worst, 0.0) << "level " << cap << ", " << factor << "x: worst deviation " << 20.0 * std::log10(worst + 1e-30) << " dB";
        }
    }
}
