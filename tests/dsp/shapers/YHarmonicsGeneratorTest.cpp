/*
 * Compares the waveshaper with the polynomials that define it. Process works in place on a float
 * block, adding up to five weighted terms, where term k turns a full-scale cosine into its k-th
 * harmonic, apart from a constant in the even terms. The tests cover hand-worked samples, a
 * reference sum in double precision, weights too small to count, and block lengths around 256.
 */
#include "dsp/shapers/YHarmonicsGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

YHarmonicsGenerator Generator(double gain, std::initializer_list<double> weights)
{
    // Weights are stored from index 1, so the first value in the list is the fundamental's and the
    // index equals the harmonic number.
    YHarmonicsGenerator generator;
    generator.m_gain = gain;
    int k = 1;
    for (double w : weights)
        generator.m_weights[k++] = w;
    return generator;
}

// The sum of the terms per sample, in double, from the definition.
double Expected(const YHarmonicsGenerator& g, float s)
{
    // The product is rounded to float before it is widened, so the reference starts from the same
    // scaled input as a float implementation. The linear term uses it as it is; the others use it
    // limited to -1..1.
    const double gs = static_cast<double>(static_cast<float>(g.m_gain) * s);
    const double x = std::fmax(-1.0, std::fmin(1.0, gs));
    const double* w = g.m_weights;
    // These are Chebyshev polynomials with the constants of the 2nd and 4th left out, so an input
    // of 0 gives exactly 0.
    return w[1] * gs + w[2] * 2 * x * x + w[3] * (4 * x * x * x - 3 * x) + w[4] * (8 * std::pow(x, 4) - 8 * x * x) +
           w[5] * (16 * std::pow(x, 5) - 20 * x * x * x + 5 * x);
}

} // namespace

TEST(YHarmonicsGeneratorTest, InactiveWeightsGiveSilence)
{
    std::vector<float> block = {0.5f, -1.0f, 2.0f};
    // Weights of 1e-8 and below count as inactive, and then the block is overwritten with zeros
    // rather than left as it was.
    Generator(3.0, {1e-8, -1e-9, 0.0, 1e-8, 0.0}).Process(block.data(), 3);
    for (float v : block)
        EXPECT_EQ(v, 0.0f);
}

TEST(YHarmonicsGeneratorTest, FundamentalOnlyIsOneMultiply)
{
    std::vector<float> block = {0.5f, -1.0f, 2.0f, 7.0f};
    // Gain 2 x weight 0.5 is 1, so each sample must come back bit for bit. The 7.0 also shows that
    // the fundamental is not clipped.
    Generator(2.0, {0.5, 0.0, 1e-9, 0.0, 0.0}).Process(block.data(), 4);
    EXPECT_EQ(block, (std::vector<float>{0.5f, -1.0f, 2.0f, 7.0f}));
}

TEST(YHarmonicsGeneratorTest, WorkedValues)
{
    std::vector<float> block = {0.0f, 0.5f};
    // For 0.5 the terms are 0.5 and 2 x 0.25 = 0.5, which add up to 1.
    Generator(1.0, {1.0, 1.0, 0.0, 0.0, 0.0}).Process(block.data(), 2);
    EXPECT_EQ(block[0], 0.0f);
    EXPECT_FLOAT_EQ(block[1], 1.0f);

    // The 3rd term takes the clipped input, the fundamental the unclipped one.
    std::vector<float> loud = {2.0f};
    // The clipped input is 1, whose 3rd term is 4 - 3 = 1, and the unclipped fundamental adds 2.
    Generator(1.0, {1.0, 0.0, 1.0, 0.0, 0.0}).Process(loud.data(), 1);
    EXPECT_FLOAT_EQ(loud[0], 3.0f);
}

TEST(YHarmonicsGeneratorTest, ThirdOfAFullScaleCosine)
{
    const int n = 1000;
    std::vector<float> block(n);
    for (int i = 0; i < n; ++i)
        block[i] = static_cast<float>(std::cos(0.01 * i));
    Generator(1.0, {0.0, 0.0, 1.0, 0.0, 0.0}).Process(block.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(block[i], std::cos(0.03 * i), 2e-6) << i;
}

TEST(YHarmonicsGeneratorTest, EveryTermOverLongBlocks)
{
    const YHarmonicsGenerator cases[] = {Generator(1.0, {1.0, 0.3, 0.0, 0.0, 0.0}),
                                         Generator(1.5, {1.0, 0.3, -0.2, 0.0, 0.0}),
                                         Generator(0.8, {1.0, 0.0, 0.0, 0.4, 0.0}),
                                         Generator(1.2, {0.0, 0.1, 0.2, 0.3, 0.4}),
                                         Generator(1.0, {1.0, 0.0, 1.0, 0.0, 1e-9})};
    for (const YHarmonicsGenerator& g : cases)
        for (int n : {1, 3, 255, 256, 257, 1000})
        {
            // A peak of 1.4 goes beyond full scale at every gain used, even 0.8 x 1.4 = 1.12, so
            // the clipped range is reached as well.
            std::vector<float> block(n);
            for (int i = 0; i < n; ++i)
                block[i] = static_cast<float>(1.4 * std::sin(0.37 * i + 0.1));
            // Process overwrites the block, so the input is kept for the reference.
            const std::vector<float> in = block;
            g.Process(block.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(block[i], Expected(g, in[i]), 1e-5) << n << " " << i;
        }
}

TEST(YHarmonicsGeneratorTest, HighestActiveWeightLimitsTheWork)
{
    // w5 inactive: the 5th term is left out, so the output is that of w1 and w3 alone.
    std::vector<float> a = {0.7f, -0.3f};
    std::vector<float> b = a;
    Generator(1.0, {1.0, 0.0, 1.0, 0.0, 1e-9}).Process(a.data(), 2);
    Generator(1.0, {1.0, 0.0, 1.0, 0.0, 0.0}).Process(b.data(), 2);
    EXPECT_EQ(a, b);
}

TEST(YHarmonicsGeneratorTest, EmptyBlockIsUntouched)
{
    float sample = 0.5f;
    Generator(1.0, {0.0, 0.0, 0.0, 0.0, 0.0}).Process(&sample, 0);
    EXPECT_EQ(sample, 0.5f);
}
