/*
 * Pins down the numbers of a smoothing window and of a bank that blends several such windows along
 * a spectrum. Single kernels come first: their normalised weights, then the weighted average and
 * the weighted maximum they apply to 1024 bins. The bank tests build on that, comparing its output
 * with that of its own kernels, mixed by an index that an envelope supplies for each bin. Expected
 * values are mostly recomputed from the window formula exp(-(2k / width)^2) rather than stored. A
 * kernel or bank has its width set before it is applied.
 */
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/spectrum/YSmoothingBank.h"
#include "kernels/spectral/YSmoothingKernel.h"
#include "generators/envelopes/YEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kBins = 1024;
} // namespace

TEST(YSmoothingBankTest, KernelWeightsFollowWidthAndFlatness)
{
    // A width below 1 still gets one neighbour on each side. The weights are divided by their sum,
    // so the centre is slightly below 1 and the three add up to 1.
    YSmoothingKernel kernel;
    kernel.Set(0.5, 0.0);
    ASSERT_EQ(kernel.HalfWidth(), 1);
    ASSERT_EQ(kernel.WeightCount(), 3);
    const double side = std::exp(-16.0); // exp(-(2 / 0.5)^2)
    EXPECT_NEAR(kernel.Weights()[1], 1.0 / (1.0 + 2.0 * side), 1e-6);
    EXPECT_NEAR(kernel.Weights()[0], side / (1.0 + 2.0 * side), 1e-9);

    kernel.Set(6.0, 0.0);
    ASSERT_EQ(kernel.WeightCount(), 13);
    // Total() is the sum before normalisation: the centre counts once and each distance 1 .. 6
    // twice, for its two sides. The outermost weight is exp(-4), about 0.018 of the centre, so the
    // window ends in a small step and not at zero.
    double total = 1.0;
    for (int32_t k = 1; k <= 6; ++k)
        total += 2.0 * std::exp(-std::pow(2.0 * k / 6.0, 2.0));
    EXPECT_NEAR(kernel.Total(), total, 1e-5);
    for (int32_t k = 0; k <= 6; ++k)
    {
        EXPECT_NEAR(kernel.Weights()[6 + k], std::exp(-std::pow(2.0 * k / 6.0, 2.0)) / total, 1e-6) << k;
        EXPECT_FLOAT_EQ(kernel.Weights()[6 - k], kernel.Weights()[6 + k]) << k;
    }

    // Width 4 spans 2 x 4 + 1 = 9 bins, hence 1/9 for each weight.
    kernel.Set(4.0, 1.0);
    for (int32_t k = 0; k < kernel.WeightCount(); ++k)
        EXPECT_NEAR(kernel.Weights()[k], 1.0 / 9.0, 1e-6) << "flatness 1 is a flat window";
}

TEST(YSmoothingBankTest, KernelOperationsKeepPeaksConstantsAndAgreeAcrossTheFft)
{
    YSmoothingKernel narrow;
    narrow.Set(1.0, 0.0);
    std::vector<float> x(kBins);
    for (int32_t i = 0; i < kBins; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(1.0 + std::sin(0.05 * i));
    std::vector<float> out(kBins);
    narrow.ApplyAverage(x.data(), out.data(), kBins, true);
    // The comparison is exact on purpose. By the formula the neighbours at width 1 would weigh
    // exp(-4) against the centre, which would alter the sine, so the input has to pass through
    // unweighted.
    EXPECT_EQ(out, x) << "a half-width of 1 changes nothing";

    // The weighted maximum of a single peak is the window scaled to 1 at the peak.
    YSmoothingKernel kernel;
    kernel.Set(10.0, 0.0);
    std::vector<float> peak(kBins, 0.0f);
    peak[500] = 1.0f;
    kernel.ApplyMaximum(peak.data(), out.data(), kBins);
    EXPECT_NEAR(out[500], 1.0f, 1e-6f);
    for (int32_t k = 1; k <= 10; ++k)
        EXPECT_NEAR(out[static_cast<size_t>(500 + k)], std::exp(-std::pow(2.0 * k / 10.0, 2.0)), 1e-5) << k;
    // Bin 511 is 11 bins from the peak, one beyond the half-width, so nothing reaches it and the
    // zero is exact.
    EXPECT_EQ(out[511], 0.0f);

    // A constant stays constant, up to both ends.
    std::vector<float> flat(kBins, 3.0f);
    kernel.ApplyAverage(flat.data(), out.data(), kBins, true);
    // At bins 0 and 1023 half of the window hangs over the edge. Padding with zeros would pull the
    // result down to roughly half of 3; repeating the edge value keeps it.
    for (int32_t i : {0, 1, 512, 1022, 1023})
        EXPECT_NEAR(out[static_cast<size_t>(i)], 3.0f, 1e-5f) << i;

    // Half-width 31: the direct and the FFT convolution agree; in place works too.
    YSmoothingKernel wide;
    wide.Set(31.0, 0.0);
    ASSERT_EQ(wide.HalfWidth(), YSmoothingKernel::kFftHalfWidth);
    std::vector<float> direct(kBins), fft(kBins);
    wide.ApplyAverage(x.data(), direct.data(), kBins, false);
    wide.ApplyAverage(x.data(), fft.data(), kBins, true);
    for (int32_t i = 0; i < kBins; ++i)
        ASSERT_NEAR(fft[static_cast<size_t>(i)], direct[static_cast<size_t>(i)], 1e-4f) << i;
    // The direct sum by the formula at one bin, the edge padded with the first value.
    double expected = 0.0;
    // For bin 10 the offsets -31 .. -11 point before the start, and the clamp makes these 21 taps
    // read x[0].
    for (int32_t k = -31; k <= 31; ++k)
        expected += wide.Weights()[31 + k] * x[static_cast<size_t>(std::max(10 + k, 0))];
    EXPECT_NEAR(direct[10], expected, 1e-5);
    std::vector<float> inPlace = x;
    // Source and destination are the same buffer here, so no input bin may be overwritten while a
    // later output still needs it.
    wide.ApplyAverage(inPlace.data(), inPlace.data(), kBins, true);
    EXPECT_NEAR(inPlace[700], fft[700], 1e-6f);

    // A new width with the same padded length uses the new weights.
    wide.Set(40.0, 0.0);
    // The same kernel object ran an FFT at width 31 just before. Weights kept from that run under
    // the padded length alone would show up as a difference from the direct sum, whose value at
    // the peak is the centre weight, Weights()[40].
    wide.ApplyAverage(peak.data(), fft.data(), kBins, true);
    wide.ApplyAverage(peak.data(), direct.data(), kBins, false);
    EXPECT_NEAR(fft[500], direct[500], 1e-5f);
    EXPECT_NEAR(direct[500], wide.Weights()[40], 1e-6f);
}

TEST(YSmoothingBankTest, BankBuildsItsKernelsFromTheWidths)
{
    struct Case
    {
        double narrowest;
        double widest;
        int32_t kernels;
    };
    // g = ceil(log2(d / c)) gives g + 1 kernels; equal widths one (above 1) or none.
    const Case cases[] = {{1.0, 51.2, 7}, {51.2, 51.2, 1}, {0.2, 1.0, 0}, {1.0, 1.0, 0}, {8.0, 64.0, 4}, {2.0, 1.0, 1}};
    for (const Case& c : cases)
    {
        YSmoothingBank bank;
        bank.Set(c.narrowest, c.widest);
        EXPECT_EQ(bank.KernelCount(), c.kernels) << c.narrowest << " " << c.widest;
    }
    YSmoothingBank bank;
    bank.Set(8.0, 64.0);
    // Widths grow with the square of the kernel number, which packs them closer at the narrow end:
    // 8, 14.22, 32.89 and 64.
    for (int32_t j = 0; j <= 3; ++j)
        EXPECT_DOUBLE_EQ(bank.Kernel(j).Width(), 8.0 + 56.0 * j * j / 9.0) << j;

    // The analyzer's bank: the widest kernel min(1024 x Smoothness, 1024), limited.
    YMBAnalyzer analyzer;
    EXPECT_DOUBLE_EQ(analyzer.Smoothing().Widest(), 0.05 * 1024) << "a new analyzer's Smoothness";
    // 1024 x 3 = 3072 exceeds the limit and is cut to 1024. The changed settings reach the bank
    // through UpdateSmoothing().
    analyzer.Settings().smoothness = 3.0;
    analyzer.Settings().minSmoothness = 1e9;
    analyzer.UpdateSmoothing();
    EXPECT_DOUBLE_EQ(analyzer.Smoothing().Widest(), 1024.0);
    EXPECT_EQ(analyzer.Smoothing().KernelCount(), 1) << "a narrowest width beyond the widest is the widest";
}

TEST(YSmoothingBankTest, TheEnvelopeChoosesTheKernelPerBin)
{
    struct Case
    {
        double level;
        float index; // as a share of D - 1
    };
    // The index follows the square of the level: 0.5 gives 0.25 of D - 1 = 5, so 1.25, a quarter
    // of the way from kernel 1 to kernel 2.
    for (const Case& c : {Case{0.0, 0.0f}, Case{1.0, 1.0f}, Case{0.5, 0.25f}})
    {
        // The bank receives the envelope by address. Declared first, the envelope is destroyed
        // after the bank.
        YEnvelope envelope;
        envelope.Reset(c.level, c.level);
        YSmoothingBank bank;
        bank.SetEnvelope(&envelope);
        bank.Set(1.0, 32.0);
        const int32_t d = bank.KernelCount();
        ASSERT_EQ(d, 6);
        std::vector<float> x(kBins, 0.0f);
        x[300] = 1.0f;
        std::vector<float> out(kBins);
        bank.ApplyMaximum(x.data(), out.data(), kBins);
        for (int32_t j : {0, 300, 1023})
            EXPECT_NEAR(bank.KernelIndices()[j], c.index * (d - 1), 1e-5f) << c.level << " " << j;
        // Between kernel k and k + 1 by the fractional index.
        const float v = c.index * static_cast<float>(d - 1);
        const auto k = static_cast<int32_t>(v);
        std::vector<float> a(kBins), b(kBins);
        bank.Kernel(k).ApplyMaximum(x.data(), a.data(), kBins);
        // At level 1 the index is already the last kernel, 5. The limit keeps k + 1 inside the
        // bank, and the fraction of 0 makes the second term vanish.
        bank.Kernel(std::min(k + 1, d - 1)).ApplyMaximum(x.data(), b.data(), kBins);
        // Distances 0, 5 and 10 from the peak tell the two kernels apart: for index 1.25 their
        // widths are 2.24 and 5.96, so at distance 5 practically all of the result comes from the
        // wider one.
        for (int32_t j : {300, 305, 310})
            EXPECT_NEAR(out[static_cast<size_t>(j)], a[static_cast<size_t>(j)] + (v - k) * (b[static_cast<size_t>(j)] - a[static_cast<size_t>(j)]),
                        1e-5f)
                << c.level << " " << j;
    }

    // One kernel applies everywhere, whatever the envelope says.
    YSmoothingBank single;
    single.Set(8.0, 8.0);
    ASSERT_EQ(single.KernelCount(), 1);
    std::vector<float> x(kBins, 0.0f);
    x[100] = 1.0f;
    std::vector<float> out(kBins), expected(kBins);
    single.ApplyAverage(x.data(), out.data(), kBins, true);
    single.Kernel(0).ApplyAverage(x.data(), expected.data(), kBins, true);
    // Exact equality holds because a lone kernel leaves nothing to interpolate.
    EXPECT_EQ(out, expected);
}

TEST(YSmoothingBankTest, AStepIsRampedByTheAverageAndSpreadByTheMaximum)
{
    // A spectrum stepping from 0 to 1 at bin 500.
    std::vector<float> step(kBins, 0.0f);
    for (int32_t i = 500; i < kBins; ++i)
        step[static_cast<size_t>(i)] = 1.0f;
    for (bool allowFft : {false, true})
    {
        YSmoothingKernel kernel;
        kernel.Set(40.0, 0.0);
        std::vector<float> out(kBins);
        kernel.ApplyAverage(step.data(), out.data(), kBins, allowFft);
        // Bin 500 - j sees the weights of distance j and beyond on the loud side.
        for (int32_t j : {-30, -5, 0, 5, 30})
        {
            double expected = 0.0;
            for (int32_t k = -40; k <= 40; ++k)
                if (500 - j + k >= 500)
                    expected += kernel.Weights()[40 + k];
            EXPECT_NEAR(out[static_cast<size_t>(500 - j)], expected, 1e-4) << allowFft << " " << j;
        }
        // Bins 400 and 600 lie farther from the step than the 40 bins the window reaches. A
        // tolerance is needed because the FFT path leaves rounding residue.
        EXPECT_NEAR(out[400], 0.0f, 1e-5f);
        EXPECT_NEAR(out[600], 1.0f, 1e-5f);
    }

    // The weighted maximum raises the quiet side by the window's shape and keeps the loud side.
    YSmoothingKernel kernel;
    kernel.Set(20.0, 0.0);
    std::vector<float> out(kBins);
    kernel.ApplyMaximum(step.data(), out.data(), kBins);
    // Weights fall with distance, so the nearest loud bin, 500, decides the maximum: 10 bins away
    // it gives exp(-1), about 0.37. Bin 479 is 21 away and gets nothing.
    for (int32_t k : {1, 5, 10, 20})
        EXPECT_NEAR(out[static_cast<size_t>(500 - k)], std::exp(-std::pow(2.0 * k / 20.0, 2.0)), 1e-5) << k;
    EXPECT_EQ(out[479], 0.0f);
    EXPECT_NEAR(out[700], 1.0f, 1e-6f);
}
