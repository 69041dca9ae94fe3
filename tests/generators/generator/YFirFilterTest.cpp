/*
 * Compares the cyclic filter with slow reference sums in double precision and checks its padding,
 * its copying and its use of the heap. A test sets the taps once with SetTaps and then filters
 * whole periods with ProcessCyclic, which takes the direct or the FFT path depending on the half
 * length and the caller's permission. The two paths read the taps in opposite directions, so there
 * is one reference for each. Period and Taps produce repeatable input, and Wrap does the index
 * arithmetic.
 */
#include "generators/generator/YFirFilter.h"

#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The cyclic FIR filter of the signal generator against sums computed here over the period
// itself (index arithmetic modulo the count), for half lengths on both sides of the FFT switch
// point, periods shorter than the padding, and the copies of the short filters.

namespace
{

std::vector<float> Period(int32_t count, uint32_t seed)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 23 bits, 0 to 2^23 - 1, so the result lies in -1 up to just below 1,
        // and each value is exact in float.
        x[size_t(i)] = float(int32_t(seed >> 9) - (1 << 22)) / float(1 << 22);
    }
    return x;
}

std::vector<float> Taps(int32_t n, bool symmetric)
{
    std::vector<float> taps(static_cast<size_t>(2 * n + 1));
    for (int32_t i = 0; i <= 2 * n; ++i)
    {
        const int32_t d = i - n;
        // The symmetric taps are a bell around index n. The others repeat -3 to 3 and change when
        // mirrored, so a path that reads them in the wrong direction fails.
        taps[size_t(i)] = symmetric ? float(std::exp(-0.02 * d * d) / (n + 1)) : float((i % 7) - 3) / float(2 * n + 1);
    }
    return taps;
}

int32_t Wrap(int64_t i, int32_t count)
{
    // In C++ the remainder of a negative number is negative or zero, hence the added count: -5
    // with count 3 gives -2, then 1.
    return int32_t(((i % count) + count) % count);
}

/// The direct path: y[k] = sum_i taps[i] x[(k + i - n) mod count].
std::vector<double> Correlated(const std::vector<float>& x, const std::vector<float>& taps, int32_t n)
{
    const int32_t count = int32_t(x.size());
    std::vector<double> y(x.size(), 0.0);
    for (int32_t k = 0; k < count; ++k)
        for (int32_t i = 0; i <= 2 * n; ++i)
            y[size_t(k)] += double(taps[size_t(i)]) * x[size_t(Wrap(int64_t(k) + i - n, count))];
    return y;
}

/// The FFT path: y[k] = gain x sum_i taps[i] x[(k + n - i) mod count].
std::vector<double> Convolved(const std::vector<float>& x, const std::vector<float>& taps, int32_t n, double gain)
{
    const int32_t count = int32_t(x.size());
    std::vector<double> y(x.size(), 0.0);
    for (int32_t k = 0; k < count; ++k)
    {
        for (int32_t i = 0; i <= 2 * n; ++i)
            y[size_t(k)] += double(taps[size_t(i)]) * x[size_t(Wrap(int64_t(k) + n - i, count))];
        y[size_t(k)] *= gain;
    }
    return y;
}

} // namespace

TEST(YFirFilterTest, BothPathsMatchTheCyclicSumsOnBothSidesOfTheSwitchPoint)
{
    struct Case
    {
        int32_t n, count;
        bool symmetric, fftAllowed;
        float gain;
    };
    // In the cases with n 40 and count 17, and n 5 and count 3, the taps are longer than the
    // period, so one sample enters a sum several times.
    const Case cases[] = {
        {2, 64, false, true, 1.0f},    {30, 256, false, true, 1.0f},  {30, 256, true, true, 1.0f},
        {31, 256, false, true, 1.0f},  {31, 256, true, true, 0.5f},   {31, 256, false, false, 1.0f},
        {255, 1000, true, true, 1.0f}, {255, 1000, false, true, 2.0f}, {255, 300, false, false, 1.0f},
        {40, 17, false, true, 1.0f},   {40, 17, false, false, 1.0f},  {5, 3, false, false, 1.0f},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "n " << k.n << " count " << k.count << " fft " << k.fftAllowed);
        const std::vector<float> x = Period(k.count, uint32_t(k.n * 31 + k.count));
        const std::vector<float> taps = Taps(k.n, k.symmetric);
        YFirFilter filter;
        filter.SetTaps(taps.data(), k.n, k.gain);
        std::vector<float> y(x.size());
        filter.ProcessCyclic(y.data(), x.data(), k.count, k.fftAllowed);
        const bool fft = k.fftAllowed && k.n >= YFirFilter::kFftHalfLength;
        // The gain is a factor in the FFT reference only, which is why the two paths are compared
        // with each other further down only at gain 1.
        const std::vector<double> expected = fft ? Convolved(x, taps, k.n, k.gain) : Correlated(x, taps, k.n);
        for (int32_t i = 0; i < k.count; ++i)
            ASSERT_NEAR(y[size_t(i)], expected[size_t(i)], 2e-5) << "sample " << i;
        if (k.symmetric && k.gain == 1.0f)
        {
            // Symmetric taps: the two paths agree.
            std::vector<float> other(x.size());
            // For n 255 the first call used the FFT, so this one passes false and takes the direct
            // path with the same taps.
            filter.ProcessCyclic(other.data(), x.data(), k.count, !fft);
            for (int32_t i = 0; i < k.count; ++i)
                ASSERT_NEAR(other[size_t(i)], y[size_t(i)], 2e-5) << "sample " << i;
        }
    }
}

TEST(YFirFilterTest, TheWrapAroundReachesTheLastSampleAndShortFiltersCopy)
{
    YFirFilter filter;
    const float taps[] = {0.0f, 0.25f, 0.5f, 0.25f, 0.0f};
    filter.SetTaps(taps, 2, 1.0f);
    const float x[] = {1.0f, 0.0f, 0.0f, 0.0f};
    float y[4] = {};
    filter.ProcessCyclic(y, x, 4, true);
    EXPECT_FLOAT_EQ(y[0], 0.5f);
    EXPECT_FLOAT_EQ(y[1], 0.25f);
    EXPECT_FLOAT_EQ(y[2], 0.0f);
    // Output 3 meets the impulse at index 0 through tap 3: (3 + 3 - 2) mod 4 = 0, which gives
    // 0.25.
    EXPECT_FLOAT_EQ(y[3], 0.25f);
    // The output may be the input.
    float inPlace[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Output 3 still needs the old input 0 after output 0 has been written. Reading the
    // overwritten 0.5 would give 0.125 instead of 0.25.
    filter.ProcessCyclic(inPlace, inPlace, 4, false);
    EXPECT_FLOAT_EQ(inPlace[3], 0.25f);
    // n = 1 leaves the signal as it is, whatever its taps.
    const float three[] = {5.0f, -3.0f, 9.0f};
    filter.SetTaps(three, 1, 1.0f);
    const float signal[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    float copy[5] = {};
    filter.ProcessCyclic(copy, signal, 5, true);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(copy[i], signal[i]);
}

TEST(YFirFilterTest, ThePaddingWrapsModuloThePeriod)
{
    YFirFilter filter;
    const std::vector<float> taps = Taps(7, true);
    filter.SetTaps(taps.data(), 7, 1.0f);
    const float x[] = {10.0f, 11.0f, 12.0f};
    std::vector<float> b(40);
    // The half length 7 from SetTaps is the lead-in: b[7] holds x[0], and b[0] holds x[2] = 12,
    // since -7 modulo 3 is 2. The 40 values run through the period of 3 many times.
    filter.FillCyclic(x, b.data(), 3, 40);
    for (int32_t j = 0; j < 40; ++j)
        EXPECT_EQ(b[size_t(j)], x[Wrap(j - 7, 3)]) << j;
}

TEST(YFirFilterTest, LaterCallsOfOneLengthAllocateNothing)
{
    for (const int32_t n : {30, 31, 255})
    {
        SCOPED_TRACE(n);
        const std::vector<float> taps = Taps(n, true);
        const std::vector<float> x = Period(2048, 7);
        std::vector<float> y(x.size());
        YFirFilter filter;
        filter.SetTaps(taps.data(), n, 1.0f);
        // The first call may allocate its work buffers, so it runs before the counter starts; the
        // three calls after it must reuse them.
        filter.ProcessCyclic(y.data(), x.data(), 2048, true);
        YAllocationCounter counter;
        for (int32_t i = 0; i < 3; ++i)
            filter.ProcessCyclic(y.data(), x.data(), 2048, true);
        EXPECT_EQ(counter.Allocations(), 0);
    }
}
