// The AVX-512 column's fixed-point resampler and spectral tilt through the table, held to an
// oracle of their own arithmetic (the emulated column everywhere, the native one where the
// processor has it): the resampler's four-point curve in the lanes' fused order with the half
// fraction exact for all but the last (count mod 4) outputs of its walk, in the single samples'
// fused order for those; the tilt's ramp (a k) i, or k (i a) for the last (count mod 8) samples,
// held at 1 from below, raised by the lane logarithm and exponential, or by the library for the
// last (count mod 4); the AVX2 column's tilt likewise, its ramp in the lanes' form up to the last
// (count mod 4).

#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

bool SameValue(float expected, float actual)
{
    return std::bit_cast<uint32_t>(expected) == std::bit_cast<uint32_t>(actual) || (std::isnan(expected) && std::isnan(actual));
}

int64_t Fixed(double v)
{
    return static_cast<int64_t>(v * 4294967296.0);
}

// The output at position P: lane rule (lane) or single-sample rule.
float Curve(const float* src, int64_t position, bool lane)
{
    const float* at = src + (position >> 32);
    const float s0 = at[-1], s1 = at[0], s2 = at[1], s3 = at[2];
    const uint32_t f = static_cast<uint32_t>(position);
    const float t = static_cast<float>(f) * 0x1p-32f;
    const float a = std::fma(3.0f, s1 - s2, s3 - s0);
    const float c = (s2 - s0) * 0.5f;
    if (lane)
    {
        const float b = std::fma(-0.5f, std::fma(5.0f, s1, s3), std::fma(2.0f, s2, s0));
        return std::fma(std::fma(std::fma(a, static_cast<float>(f) * 0x1p-33f, b), t, c), t, s1);
    }
    const float d = std::fma(t, a, -std::fma(5.0f, s1, s3));
    const float g = std::fma(0.5f, d, std::fma(2.0f, s2, s0));
    return std::fma(std::fma(g, t, c), t, s1);
}

std::vector<int32_t> OracleLengths()
{
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (const int32_t n : {67, 257, 1001, 1030, 1500, 2051})
        lengths.push_back(n);
    return lengths;
}

} // namespace

// Steps that keep sixteen positions on consecutive samples and steps that do not, limits reached
// inside the block, offsets 0 to 3, on data with NaN, infinities, denormals and huge values: every
// output against the oracle, the outputs past the limit zero, nothing written outside the block.
TEST(Avx512PositionOracle, ResamplerFollowsItsRules)
{
    std::vector<float> src(4400);
    Fill(src.data(), src.size(), 9u, 1.0, true);
    src[40] = 3.0e38f;
    src[41] = -3.0e38f;
    const float* s = src.data() + 1;
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
        for (const int32_t n : OracleLengths())
            for (const double step : {0.37, 0.5, 1.0, 1.0 + 1e-9, 0.999, 2.71})
                for (const int32_t limit : {4300, 30})
                    for (int32_t offset = 0; offset <= 3; ++offset)
                    {
                        std::vector<float> out(static_cast<size_t>(n + offset) + 2, 9.0f);
                        YKernels::ResampleFixedPoint(out.data() + offset, n, s, limit, 1.75, step);
                        // The positions the walk counts: each one whose successor stays within the limit.
                        const int64_t start = Fixed(1.75);
                        const int64_t increment = Fixed(step);
                        const int64_t last = static_cast<int64_t>(limit) * 4294967296LL;
                        int32_t written = 0;
                        while (written < n && start + (written + 1) * increment <= last)
                            ++written;
                        const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) + " step " +
                                                 std::to_string(step) + " limit " + std::to_string(limit) + " offset " +
                                                 std::to_string(offset);
                        for (int32_t k = 0; k < offset; ++k)
                            ASSERT_EQ(out[static_cast<size_t>(k)], 9.0f) << what;
                        ASSERT_EQ(out[static_cast<size_t>(n + offset)], 9.0f) << what;
                        for (int32_t i = 0; i < n; ++i)
                        {
                            const float expected = i < written ? Curve(s, start + i * increment, i < (written & ~3)) : 0.0f;
                            ASSERT_TRUE(SameValue(expected, out[static_cast<size_t>(i + offset)]))
                                << what << " at " << i << " of " << written << ": expected " << expected << " got "
                                << out[static_cast<size_t>(i + offset)];
                        }
                    }
    }
}

// Slopes up and down, a slope of 0, rates whose ramp stays below 1 or passes it early, and the
// operands' specials (a NaN or infinite slope, a NaN, negative or zero rate, a rate whose ramp
// overflows float, a slope whose gain overflows), on sources with NaN, infinities, denormals,
// signed zeros and huge values, offsets 0 to 3, apart and in place: every output against the
// oracle, nothing written outside the block, in the AVX-512 column and in the AVX2 column (level
// 8), whose ramp takes its lanes' form in its steps of eight and four, (a k) i up to count AND NOT 3.
TEST(Avx512PositionOracle, SpectralTiltFollowsItsRules)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{-3.0, 300.0},      {6.0206, 48000.0}, {12.0, 48000.0},    {0.0, 48000.0},
                                               {3.0, 20.0},        {nan, 48000.0},    {infinity, 48000.0}, {-infinity, 300.0},
                                               {6.0206, nan},      {6.0206, -48000.0}, {6.0206, 0.0},     {6.0206, 1.0e300},
                                               {-6.0206, 1.0e300}, {0.0, 1.0e300},    {4000.0, 48000.0},  {-4000.0, 48000.0}};
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap) && cap != 8)
            continue;
        const LevelCapScope scope(cap);
        for (const int32_t n : OracleLengths())
            for (const auto& [x, a] : cases)
                for (int32_t offset = 0; offset <= 3; ++offset)
                    for (const bool inPlace : {false, true})
                    {
                        const size_t size = static_cast<size_t>(n + offset) + 2;
                        std::vector<float> src(size);
                        Fill(src.data(), size, 13u + static_cast<uint32_t>(n), 1.0, true);
                        for (const size_t at : {size_t{5}, size_t{22}, size_t{60}})
                            if (at < size)
                                src[at] = at == 22 ? -3.0e38f : 3.0e38f;
                        std::vector<float> out = inPlace ? src : std::vector<float>(size, 9.0f);
                        float* d = out.data() + offset;
                        YKernels::SpectralTilt(d, inPlace ? d : src.data() + offset, n, x, a);
                        const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) + " slope " +
                                                 std::to_string(x) + " rate " + std::to_string(a) + " offset " +
                                                 std::to_string(offset) + (inPlace ? " in place" : "");
                        for (size_t k = 0; k < size; ++k)
                        {
                            const int32_t i = static_cast<int32_t>(k) - offset;
                            if (i < 0 || i >= n)
                            {
                                ASSERT_EQ(std::bit_cast<uint32_t>(out[k]), std::bit_cast<uint32_t>(inPlace ? src[k] : 9.0f))
                                    << what << " outside at " << k;
                                continue;
                            }
                            const int32_t rampLanes = cap == 8 ? n & ~3 : n & ~7;
                            const float expected = TiltFactor(x, a, n, i, rampLanes, n & ~3) * src[k];
                            ASSERT_TRUE(SameValue(expected, out[k]))
                                << what << " at " << i << ": expected " << expected << " got " << out[k];
                        }
                    }
    }
}
