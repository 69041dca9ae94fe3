#include "generators/audio/YAudioBuffer.h"

#include "foundation/text/YTextCompare.h"
#include "tests/generators/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(YAudioBufferResampleTest, SinesKeepFrequencyAndLevelInThePassBand)
{
    struct SineCase
    {
        int length;
        int newLength;
        // Cycles per source sample. The pass band ends at 0.83 of the lower Nyquist frequency and
        // is flat to 0.6 of it: 0.3 when upsampling, 0.3 newLength / length when downsampling.
        double frequency;
    };
    for (const SineCase c : {SineCase{1000, 8192, 0.01}, SineCase{1000, 8192, 0.2}, SineCase{1000, 8192, 0.3},
                             SineCase{4800, 4410, 0.1}, SineCase{4800, 4410, 0.3}, SineCase{4410, 4800, 0.3},
                             SineCase{20000, 8192, 0.12}, SineCase{32768, 8192, 0.075}, SineCase{32768, 8192, 0.01}})
    {
        SCOPED_TRACE(std::to_string(c.length) + " -> " + std::to_string(c.newLength) + " at " + std::to_string(c.frequency));
        YAudioBuffer buffer;
        buffer.Create(2, 44100.0, c.length, false);
        buffer.SetSourceBits(24);
        for (int i = 0; i < c.length; ++i)
        {
            buffer.Channel(0)[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * c.frequency * i + 0.3));
            buffer.Channel(1)[i] = static_cast<float>(-0.25 * std::sin(2.0 * M_PI * c.frequency * i));
        }
        buffer.Resample(c.newLength, true, false);
        ASSERT_EQ(buffer.Length(), c.newLength);
        EXPECT_EQ(buffer.ChannelCount(), 2);
        EXPECT_EQ(buffer.SampleRate(), 44100.0);
        EXPECT_EQ(buffer.SourceBits(), 24);
        // The same tone at the stretched rate, away from the ends where zeros lie beyond the source.
        const double outFrequency = c.frequency * c.length / c.newLength;
        const int margin = static_cast<int>(40.0 * c.newLength / c.length) + 40;
        const double levels[2] = {0.5, 0.25};
        for (int ch = 0; ch < 2; ++ch)
        {
            double amplitude = 0.0;
            double residual = 0.0;
            FitSine(buffer.Channel(ch) + margin, c.newLength - 2 * margin, outFrequency, amplitude, residual);
            EXPECT_NEAR(20.0 * std::log10(amplitude / levels[ch]), 0.0, 0.1) << "channel " << ch;
            EXPECT_LT(residual, 2e-3 * levels[ch]) << "channel " << ch;
        }
    }
}

TEST(YAudioBufferResampleTest, ConstantsStayConstantAndTheSameLengthChangesNothing)
{
    YAudioBuffer buffer;
    buffer.Create(1, 48000.0, 1000, false);
    for (int i = 0; i < 1000; ++i)
        buffer.Channel(0)[i] = 1.0f;
    buffer.SetName(YString("cycle"));
    buffer.Resample(1000, true, false);
    EXPECT_EQ(CompareNoCase(buffer.Name(), YString("cycle")), 0);

    buffer.Resample(8192, true, false);
    ASSERT_EQ(buffer.Length(), 8192);
    EXPECT_TRUE(buffer.Name().IsEmpty());
    // The taps sum to 1 within the kernel's ripple at every phase.
    for (int i = 200; i < 8192 - 200; ++i)
        ASSERT_NEAR(buffer.Channel(0)[i], 1.0f, 3e-5f) << i;
    // Near both ends the kernel sees the zeros beyond the source.
    EXPECT_LT(buffer.Channel(0)[0], 0.95f);
    EXPECT_LT(buffer.Channel(0)[8191], 0.95f);

    // With scaleByRatio the samples follow the length: 8192 -> 4096 doubles them.
    buffer.Resample(4096, true, true);
    EXPECT_NEAR(buffer.Channel(0)[2048], 2.0f, 1e-4f);
}

TEST(YAudioBufferResampleTest, ThePlainPathFollowsARamp)
{
    YAudioBuffer buffer;
    buffer.Create(1, 48000.0, 100, false);
    for (int i = 0; i < 100; ++i)
        buffer.Channel(0)[i] = 0.01f * i;
    buffer.Resample(397, false, false);
    ASSERT_EQ(buffer.Length(), 397);
    const double ratio = 100.0 / 397.0;
    for (int o = 4; o < 380; ++o)
        ASSERT_NEAR(buffer.Channel(0)[o], 0.01 * o * ratio, 1e-5) << o;
}

TEST(YAudioBufferResampleTest, DownsamplingFiltersOutWhatWouldFoldBack)
{
    // A sweep over the source's frequencies above the target's Nyquist frequency, squeezed into
    // fewer frames: without filtering every tone of it folds back at full level.
    struct DownCase
    {
        int length;
        int newLength;
    };
    for (const DownCase c : {DownCase{32768, 8192}, DownCase{20000, 8192}, DownCase{9000, 8192}, DownCase{100000, 8192}})
    {
        SCOPED_TRACE(std::to_string(c.length) + " -> " + std::to_string(c.newLength));
        const double ratio = static_cast<double>(c.length) / c.newLength;
        const double nyquist = 0.5 / ratio; // the target's, in cycles per source sample
        YAudioBuffer buffer;
        buffer.Create(1, 48000.0, c.length, false);
        double phase = 0.0;
        for (int i = 0; i < c.length; ++i)
        {
            const double f = nyquist * 1.02 + (0.5 - nyquist * 1.02) * i / c.length;
            phase += 2.0 * M_PI * f;
            buffer.Channel(0)[i] = static_cast<float>(0.9 * std::sin(phase));
        }
        buffer.Resample(c.newLength, true, false);
        ASSERT_EQ(buffer.Length(), c.newLength);
        // Away from the ends, where the sweep starts and stops abruptly.
        double peak = 0.0;
        for (int i = 40; i < c.newLength - 40; ++i)
            peak = std::max(peak, static_cast<double>(std::fabs(buffer.Channel(0)[i])));
        EXPECT_LT(20.0 * std::log10(peak / 0.9), -90.0);
    }

    // Single tones a little above the target's Nyquist frequency and far above it.
    for (const double fraction : {1.02, 1.1, 1.5, 2.0, 3.9})
    {
        SCOPED_TRACE(fraction);
        YAudioBuffer buffer;
        buffer.Create(1, 48000.0, 32768, false);
        for (int i = 0; i < 32768; ++i)
            buffer.Channel(0)[i] = static_cast<float>(0.9 * std::sin(2.0 * M_PI * 0.125 * fraction * i + 0.2));
        buffer.Resample(8192, true, false);
        double sum = 0.0;
        for (int i = 40; i < 8192 - 40; ++i)
            sum += static_cast<double>(buffer.Channel(0)[i]) * buffer.Channel(0)[i];
        const double rms = std::sqrt(sum / (8192 - 80));
        EXPECT_LT(20.0 * std::log10(rms / (0.9 / std::sqrt(2.0))), -90.0);
    }
}

} // namespace
