/*
 * Compares a real-input FFT of power-of-two size with a directly summed DFT, and checks that the
 * inverse transform undoes the forward one. The parameterised tests take the order from
 * GetParam(), so n = 1 << order, and follow one sequence: Init, a work buffer of
 * WorkBufferBytes(), then the transforms. Noise gives repeatable input, DftBin the reference value
 * in double and PackedBin the matching bin of the packed output. The sizes 1 and 2, which have no
 * ordinary complex bin, are checked with exact values.
 */
#include "platform/primitives/YRealFFT.h"


#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// A linear congruential generator: the unsigned product wraps modulo 2^32, and reading the state
// as signed and dividing by 2^31 spreads the samples over -1 to 1. The same seed gives the same
// samples, so a failure can be repeated.
std::vector<float> Noise(int n, uint32_t seed)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    }
    return x;
}

// Sums x[i] * e^(-2*pi*i*k/n) without scaling, so it is comparable only with a forward transform
// that does not scale either. One bin costs n steps.
std::complex<double> DftBin(const std::vector<float>& x, int k)
{
    const int n = static_cast<int>(x.size());
    std::complex<double> sum = 0;
    for (int i = 0; i < n; ++i)
    {
        // Reduce k*i modulo n first so the angle stays exact for large sizes.
        const long long idx = (static_cast<long long>(k) * i) % n;
        const double angle = -kTwoPi * static_cast<double>(idx) / n;
        sum += static_cast<double>(x[static_cast<size_t>(i)]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    return sum;
}

// Bin k of a packed spectrum.
std::complex<double> PackedBin(const float* packed, int n, int k)
{
    if (n == 1)
        return packed[0];
    if (k == 0)
        return packed[0];
    // The first and the middle bin of a real signal have no imaginary part, so the middle one is
    // stored in the slot after bin 0. For n = 8, bin 4 is packed[1], while bin 3 is the pair
    // packed[6], packed[7].
    if (k == n / 2)
        return packed[1];
    return {packed[2 * k], packed[2 * k + 1]};
}

class YRealFFTSizes : public ::testing::TestWithParam<int>
{
};

TEST_P(YRealFFTSizes, ForwardMatchesPlainDft)
{
    const int order = GetParam();
    const int n = 1 << order;
    YRealFFT fft;
    fft.Init(order, YRealFFT::kNoScaling);
    ASSERT_EQ(fft.Size(), n);
    ASSERT_EQ(fft.Order(), order);
    std::vector<uint8_t> work(static_cast<size_t>(fft.WorkBufferBytes()));
    const std::vector<float> x = Noise(n, 1234u + static_cast<uint32_t>(order));
    std::vector<float> spectrum(static_cast<size_t>(n));
    fft.Forward(x.data(), spectrum.data(), work.data());

    // Float rounding grows with the order; the spectrum of unit noise has magnitude about sqrt(N).
    const double tolerance = 4e-7 * (order + 2) * std::sqrt(static_cast<double>(n));
    // The reference costs n steps per bin, so all bins are compared only up to 1024 points and
    // larger sizes are sampled.
    std::vector<int> bins;
    if (n <= 1024)
        for (int k = 0; k <= n / 2; ++k)
            bins.push_back(k);
    else
    {
        // For n = 2048 the stride is 17, which gives 61 bins from 0 to 1020.
        for (int k = 0; k <= n / 2; k += n / 128 + 1)
            bins.push_back(k);
        // Adds the bins at both ends and around the quarter point, which the stride can step over:
        // with n = 2048 it never lands on bin 1024.
        for (int k : {1, 2, 3, 5, n / 4 - 1, n / 4, n / 4 + 1, n / 2 - 2, n / 2 - 1, n / 2})
            bins.push_back(k);
    }
    for (int k : bins)
    {
        const std::complex<double> ref = DftBin(x, k);
        const std::complex<double> got = PackedBin(spectrum.data(), n, k);
        ASSERT_NEAR(got.real(), ref.real(), tolerance) << "N=" << n << " bin " << k;
        ASSERT_NEAR(got.imag(), ref.imag(), tolerance) << "N=" << n << " bin " << k;
    }
}

TEST_P(YRealFFTSizes, InverseRestoresTheSignal)
{
    const int order = GetParam();
    const int n = 1 << order;
    for (const auto scaling : {YRealFFT::kDivideInverse, YRealFFT::kNoScaling})
    {
        YRealFFT fft;
        fft.Init(order, scaling);
        std::vector<uint8_t> work(static_cast<size_t>(fft.WorkBufferBytes()));
        const std::vector<float> x = Noise(n, 99u + static_cast<uint32_t>(order));
        std::vector<float> buffer = x;
        fft.Forward(buffer.data(), buffer.data(), work.data()); // in place
        fft.Inverse(buffer.data(), buffer.data(), work.data());
        // Without scaling, a forward and an inverse pass multiply the signal by n. The tolerance
        // grows by the same factor: for order 3 the gain is 8 and the tolerance 3e-7 * 5 * 8 =
        // 1.2e-5.
        const double gain = scaling == YRealFFT::kDivideInverse ? 1.0 : n;
        const double tolerance = 3e-7 * (order + 2) * gain;
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(buffer[static_cast<size_t>(i)], gain * x[static_cast<size_t>(i)], tolerance)
                << "N=" << n << " sample " << i;
    }
}

TEST_P(YRealFFTSizes, InverseOfOneBinIsACosine)
{
    const int order = GetParam();
    const int n = 1 << order;
    // Two points have only the two real bins, so there is no complex bin to set.
    if (n < 4)
        return;
    YRealFFT fft;
    fft.Init(order, YRealFFT::kNoScaling);
    std::vector<uint8_t> work(static_cast<size_t>(fft.WorkBufferBytes()));
    // Picks a bin strictly between the two real ones: n = 4 and n = 8 give 1, n = 16 gives 3.
    const int k = n / 4 - 1 > 0 ? n / 4 - 1 : 1;
    std::vector<float> spectrum(static_cast<size_t>(n), 0.0f);
    spectrum[static_cast<size_t>(2 * k)] = 1.0f;     // X[k] = 1
    spectrum[static_cast<size_t>(2 * k + 1)] = 0.5f; // + 0.5 i
    std::vector<float> x(static_cast<size_t>(n));
    fft.Inverse(spectrum.data(), x.data(), work.data());
    // x[t] = X[k] e^{+} + conj(X[k]) e^{-} = 2 (cos - 0.5 sin)
    for (int t = 0; t < n; ++t)
    {
        const double angle = kTwoPi * static_cast<double>((static_cast<long long>(k) * t) % n) / n;
        ASSERT_NEAR(x[static_cast<size_t>(t)], 2.0 * std::cos(angle) - std::sin(angle), 2e-5 * (order + 1));
    }
}

// Range leaves out its end, so the orders are 1 to 14 and the sizes 2 to 16384. Order 0 has its
// own test below.
INSTANTIATE_TEST_SUITE_P(Orders, YRealFFTSizes, ::testing::Range(1, 15));

TEST(YRealFFT, OnePointAndEmptyObject)
{
    YRealFFT fft;
    EXPECT_EQ(fft.Size(), 0);
    fft.Init(0, YRealFFT::kDivideInverse);
    EXPECT_EQ(fft.Size(), 1);
    float work[16];
    float x = 3.5f, y = 0.0f;
    // A one-point transform is the value itself in both directions, and dividing by 1 changes
    // nothing, so the results are compared exactly.
    fft.Forward(&x, &y, work);
    EXPECT_EQ(y, 3.5f);
    fft.Inverse(&y, &x, work);
    EXPECT_EQ(x, 3.5f);
    fft.Release();
    EXPECT_EQ(fft.Size(), 0);
}

TEST(YRealFFT, TwoPointsExactly)
{
    YRealFFT fft;
    fft.Init(1, YRealFFT::kDivideInverse);
    std::vector<uint8_t> work(static_cast<size_t>(fft.WorkBufferBytes()));
    float x[2] = {3.0f, 1.0f};
    float s[2];
    // The outputs are 3 + 1 = 4 and 3 - 1 = 2. The inverse gives (4 + 2) / 2 = 3 and (4 - 2) / 2 =
    // 1, all exact in float.
    fft.Forward(x, s, work.data());
    EXPECT_EQ(s[0], 4.0f); // DC
    EXPECT_EQ(s[1], 2.0f); // Nyquist
    fft.Inverse(s, x, work.data());
    EXPECT_EQ(x[0], 3.0f);
    EXPECT_EQ(x[1], 1.0f);
}

TEST(YRealFFT, WorkBufferCoversTwoNFloats)
{
    EXPECT_EQ(YRealFFT::WorkBufferBytes(10), 2 * 1024 * 4);
    // Two floats for the single point are the least that is accepted; a larger answer passes too.
    EXPECT_GE(YRealFFT::WorkBufferBytes(0), 8);
}
} // namespace
