/*
 * Drives the automatic gain with synthetic tones and checks the gain it settles on. A block is
 * handled in two steps: the input is measured, or declared absent, and then the output is
 * processed in place, which moves the gain that PreviousGain reports. The remaining tests cover
 * the weighting filters, the limits of the gain, its ramp inside a block, and the delay applied to
 * the input measurement.
 */
#include "dsp/gain/YAutoGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Two channels of a 1 kHz sine at the given amplitude, for the block starting at sample `at`.
void Tone(std::vector<float>& left, std::vector<float>& right, int64_t at, double amplitude)
{
    for (int32_t i = 0; i < kBlock; ++i)
    {
        // Time counts from the start of the run, not of the block, so the phase runs on across
        // block borders and no clicks add power to the measurement.
        const double t = static_cast<double>(at + i) / kRate;
        left[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 1000.0 * t));
        right[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 1000.0 * t + 0.5));
    }
}

// Runs `seconds` of blocks: the input at unit amplitude 0.5, the output at outputAmplitude; returns
// the gain after each block.
std::vector<double> RunBlocks(YAutoGain& agc, double seconds, double outputAmplitude, bool input = true)
{
    std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
    std::vector<double> gains;
    // The last block may run past the requested time: 3 seconds are 144000 samples, which takes
    // 282 blocks of 512.
    for (int64_t at = 0; at < static_cast<int64_t>(seconds * kRate); at += kBlock)
    {
        Tone(inL, inR, at, 0.5);
        // ProcessOutput scales these buffers in place, so the tone is written afresh for each
        // block; otherwise the gain of one block would feed into the next measurement.
        Tone(outL, outR, at, outputAmplitude);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        if (input)
            agc.MeasureInput(in, kBlock, 2);
        else
            agc.SetNoInput();
        agc.ProcessOutput(out, kBlock, 2);
        gains.push_back(agc.PreviousGain());
    }
    return gains;
}

} // namespace

TEST(YAutoGainTest, SetupDesignsTheWeightingAndRestarts)
{
    YAutoGain agc;
    agc.Setup(2, kRate);
    // Both power windows span 0.4 seconds: 0.4 x 48000 = 19200 samples.
    EXPECT_EQ(agc.InputPower().Length(), 19200);
    EXPECT_EQ(agc.OutputPower().Length(), 19200);
    EXPECT_EQ(agc.Weighting()[0].m_type, YBiquadFilter::kHighShelf);
    EXPECT_DOUBLE_EQ(agc.Weighting()[0].m_frequency, 1501.5);
    EXPECT_EQ(agc.Weighting()[1].m_type, YBiquadFilter::kHighPass);
    // The warm-up is 2 seconds at this rate, the same span in which the next test forbids a gain
    // above 1.
    EXPECT_EQ(agc.WarmUp(), 96000);
    EXPECT_EQ(agc.PreviousGain(), 0.0);

    // The high-pass is lifted by 0.0432 dB: its b0 is the plain design's times 1.0049859725991726.
    YBiquadFilter plain;
    plain.Set(YBiquadFilter::kHighPass, 0.0, 38.05, kRate, 0.5);
    EXPECT_DOUBLE_EQ(agc.Weighting()[1].m_b0, plain.m_b0 * 1.0049859725991726);
}

TEST(YAutoGainTest, EqualInputAndOutputSettleAtUnity)
{
    YAutoGain agc;
    agc.Setup(2, kRate);
    const std::vector<double> gains = RunBlocks(agc, 3.0, 0.5);
    EXPECT_GT(gains.front(), 0.0);
    EXPECT_LE(gains.front(), 1.0);
    for (size_t i = 0; i < gains.size(); ++i)
    {
        // Only blocks that end within the first 2 seconds are checked: 187 x 512 = 95744 still
        // counts, 188 x 512 = 96256 does not. Later blocks may pass 1.0 slightly while settling.
        if (static_cast<double>(i + 1) * kBlock <= 2.0 * kRate)
        {
            ASSERT_LE(gains[i], 1.0);
        }
    }
    EXPECT_NEAR(gains.back(), 1.0, 1e-3);
}

TEST(YAutoGainTest, LouderOutputIsBroughtDown)
{
    YAutoGain agc;
    agc.Setup(2, kRate);
    const std::vector<double> gains = RunBlocks(agc, 3.0, 1.0);
    // The input has amplitude 0.5 and the output 1.0, so matching them takes 0.5 / 1.0 = 0.5.
    EXPECT_NEAR(gains.back(), 0.5, 1e-3);
}

TEST(YAutoGainTest, GainIsHeldWithinFortyDecibels)
{
    YAutoGain quiet;
    quiet.Setup(2, kRate);
    // Matching the levels would take 0.5 / 0.0005 = 1000, or 60 dB; the gain stops at 100, which
    // is 40 dB.
    EXPECT_NEAR(RunBlocks(quiet, 3.0, 0.0005).back(), 100.0, 1e-9);

    YAutoGain silent;
    silent.Setup(2, kRate);
    // A silent output gives no ratio to work from, so the gain rests at exactly 1 instead of
    // rising to the limit of 100.
    EXPECT_EQ(RunBlocks(silent, 3.0, 0.0).back(), 1.0);
}

TEST(YAutoGainTest, NoInputBusAimsAtAFixedPower)
{
    YAutoGain agc;
    agc.Setup(2, kRate);
    const std::vector<double> gains = RunBlocks(agc, 3.0, 0.1, false);
    // The weighted power of the output tone times the squared gain meets 0.05.
    const double outputPower = agc.OutputPower().Sum() * agc.OutputPower().InverseLength();
    // The output window holds the power before the gain is applied, which is why the squared gain
    // is multiplied in here.
    EXPECT_NEAR(gains.back() * gains.back() * outputPower, 0.05, 1e-3);
}

TEST(YAutoGainTest, OneSampleBlockRampsTheWholeStep)
{
    YAutoGain agc;
    agc.Setup(1, kRate);
    for (int i = 0; i < 3; ++i)
    {
        float in = 0.5f;
        float out = 0.5f;
        const float* inputs[1] = {&in};
        float* outputs[1] = {&out};
        // Read before ProcessOutput, which replaces it. After Setup it is 0.0, so the sample of
        // the first pass comes out silent.
        const double before = agc.PreviousGain();
        agc.MeasureInput(inputs, 1, 1);
        agc.ProcessOutput(outputs, 1, 1);
        // The only sample takes the start of the ramp: the previous block's gain.
        EXPECT_FLOAT_EQ(out, static_cast<float>(0.5 * before));
    }
}

TEST(YAutoGainTest, EmptyBlockOnlyMovesTheGain)
{
    YAutoGain agc;
    agc.Setup(1, kRate);
    float out = 0.5f;
    float* outputs[1] = {&out};
    // With no samples there is nothing to ramp over, yet the gain still goes from 0.0 after Setup
    // to its target of 1.0.
    agc.ProcessOutput(outputs, 0, 1);
    EXPECT_EQ(out, 0.5f);
    EXPECT_EQ(agc.PreviousGain(), 1.0);
}

TEST(YAutoGainTest, InputIsMeasuredAfterTheLatency)
{
    // An impulse into the input reaches the input window only `delay` samples later.
    for (int32_t delay : {0, 512})
    {
        YAutoGain agc;
        agc.SetDelay(delay);
        agc.Setup(1, kRate);
        std::vector<float> block(kBlock, 0.0f);
        block[0] = 1.0f;
        const float* inputs[1] = {block.data()};
        agc.MeasureInput(inputs, kBlock, 1);
        // With a delay of 512, the impulse at sample 0 is due at sample 512, the first one of the
        // second block, so the window is still empty after this block.
        const double first = agc.InputPower().Sum();
        std::fill(block.begin(), block.end(), 0.0f);
        agc.MeasureInput(inputs, kBlock, 1);
        if (delay == 0)
            EXPECT_GT(first, 0.0);
        else
        {
            EXPECT_EQ(first, 0.0);
            EXPECT_GT(agc.InputPower().Sum(), 0.0);
        }
    }
}
