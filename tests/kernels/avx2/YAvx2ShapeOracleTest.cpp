// The AVX2 column's generator shape kernels, table reads and wavetable readers through the table at
// level 8, held to an oracle of their own arithmetic: scalar code that takes each step as the
// column's lanes and single samples take it (fused where they fuse, the processor's 12-bit
// reciprocal estimate and its one fused Newton step, the lane exponential, logarithm, power, sine
// and cosine in their AVX2 arrangement, the last count mod 4 samples with the library's functions,
// exact quotients and the guard points). The processor's scalar estimate gives its vector one's
// bits, so the quotients are held to the bit, and within their bound of an exact estimate.

#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelShapeOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

// Whether an estimate is the processor's (its scalar instruction gives its vector one's bits) or
// the exact reciprocal rounded, an estimate without error.
bool s_exactEstimate = false;

// The first sample and the lane count of the step that holds sample i of n: steps of eight, then
// one of four, then the last n mod 4 one at a time (lanes 1).
void StepOf(int32_t i, int32_t n, int32_t& first, int32_t& lanes)
{
    const int32_t eights = n / 8 * 8;
    if (i < eights)
    {
        first = i / 8 * 8;
        lanes = 8;
    }
    else if (i < (n & ~3))
    {
        first = eights;
        lanes = 4;
    }
    else
    {
        first = i;
        lanes = 1;
    }
}

// The lanes' maximum (the second operand where they are unordered or equal).
float Max(float a, float b)
{
    return a > b ? a : b;
}

float Positive(float x)
{
    return x > 0.0f ? x : 0.0f;
}

float BelowOne(float p)
{
    return p < 1.0f ? p : 1.0f;
}

float Clamp(float y, float lo, float hi)
{
    return y < lo ? lo : (y > hi ? hi : y);
}

// n / d: exactly one sample at a time; in the lanes q0 = n r with r the 12-bit estimate, then
// q0 - r (q0 d - n) fused.
float Divide(float n, float d, bool lane)
{
    if (!lane)
        return n / d;
    const float r = s_exactEstimate ? 1.0f / d : _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
    const float q0 = n * r;
    return std::fma(-r, std::fma(q0, d, -n), q0);
}

// The four-point cubic, fused: fma(t, fma(fma(fma(3, p1 - p2, p3 - p0), 0.5 t, fma(-0.5,
// fma(p1, 5, p3), fma(p2, 2, p0))), t, 0.5 (p2 - p0)), p1).
float Cubic(float p0, float p1, float p2, float p3, float t)
{
    const float a = std::fma(3.0f, p1 - p2, p3 - p0);
    const float b = std::fma(-0.5f, std::fma(p1, 5.0f, p3), std::fma(p2, 2.0f, p0));
    return std::fma(t, std::fma(std::fma(a, 0.5f * t, b), t, 0.5f * (p2 - p0)), p1);
}

// The table read at position y: u = 8192 y, n = trunc(u), t = u - n, the cell n AND 8191 (the
// truncation holds to a magnitude of 2^31; from there on, and for NaN, the read is at 0); in the lanes the neighbours modulo 8192, one sample
// at a time read directly up to the guard points; fma(t, b - a, a) or the fused cubic.
float Read(const float* T, float y, bool cubic, bool lane)
{
    float u = 8192.0f * y;
    if (!(std::fabs(u) < 2147483648.0f))
        u = 0.0f;
    const int32_t whole = static_cast<int32_t>(u);
    const float t = u - static_cast<float>(whole);
    const int32_t k = whole & 8191;
    const auto at = [&](int32_t j) { return lane ? T[j & 8191] : T[j]; };
    if (!cubic)
        return std::fma(t, at(k + 1) - T[k], T[k]);
    return Cubic(at(k - 1), T[k], at(k + 1), at(k + 2), t);
}

// The power bend of types 2 and 15: in the lanes d = 2w - 1 (2w as w + w) or 1 - 2w, k = 8^d (the
// exponential of d 2.07944155 with the reduction integer rint(3 d)), the power of h = x or 1 - x by
// e^(k ln h); one sample at a time k = exp2f(fma(6, w, -3)) or exp2f(fma(-6, w, 3)) and powf. Where
// w >= 0.5 the power, else max(0, 1 - power) (NaN to 0).
float PowerBend(float x, float w, bool lane)
{
    const bool upper = w >= 0.5f;
    if (lane)
    {
        const float d = upper ? (w + w) - 1.0f : 1.0f - (w + w);
        const float k = LanePowerOfBase(d, 2.07944155f, 3.0f, true);
        const float p = LanePow(upper ? x : 1.0f - x, k, false);
        return upper ? p : Positive(1.0f - p);
    }
    const float k = upper ? std::exp2(std::fma(6.0f, w, -3.0f)) : std::exp2(std::fma(-6.0f, w, 3.0f));
    return upper ? std::pow(x, k) : Positive(1.0f - std::pow(1.0f - x, k));
}

// The bend at m' of types 1 and 14: in the lanes m' = fma(0.98, w, 0.01) and 1 - m', one sample
// at a time m' = 0.98 w + 0.01 with two roundings and 1 - m' as 0.99 - 0.98 w; (0.5 x) / m' up to
// m', else fma(0.5, (x - m') / (1 - m'), 0.5).
float SplitPhase(float x, float w, bool lane)
{
    const float bend = lane ? std::fma(0.98f, w, 0.01f) : 0.98f * w + 0.01f;
    const float rest = lane ? 1.0f - bend : 0.99f - 0.98f * w;
    return x <= bend ? Divide(0.5f * x, bend, lane) : std::fma(0.5f, Divide(x - bend, rest, lane), 0.5f);
}

// The position of the first read.
float First(int type, float x, float w, bool lane)
{
    switch (type)
    {
    case 1:
        return SplitPhase(x, w, lane);
    case 2:
        return PowerBend(x, w, lane);
    case 3:
    {
        const float s = std::fma(0.99f, w, 0.01f);
        return x <= s ? Divide(x, s, lane) : 0.0f;
    }
    case 4:
    case 5:
    case 6:
        return std::fma(x, 15.0f * w, x);
    case 8:
    case 9:
    case 10:
        return lane ? std::fma((15.0f * x) * w, x, x) : std::fma(15.0f * w, x * x, x);
    case 11:
    {
        if (lane)
        {
            const float k = LaneExp(std::fma(w, 8.0f, -4.0f));
            if (x <= 0.5f)
                return 0.5f * LanePow(2.0f * x, k, false);
            return BelowOne(std::fma(-0.5f, LanePow(std::fma(-2.0f, x, 2.0f), k, false), 1.0f));
        }
        const float k = std::exp(std::fma(w, 8.0f, -4.0f));
        if (x <= 0.5f)
            return 0.5f * std::pow(2.0f * x, k);
        return BelowOne(std::fma(std::pow(std::fma(-2.0f, x, 2.0f), k), -0.5f, 1.0f));
    }
    case 12:
        return x + w;
    case 13:
    {
        const float bend = lane ? std::fma(0.98f, w, 0.01f) : 0.98f * w + 0.01f;
        const float rest = lane ? 1.0f - bend : 0.99f - 0.98f * w;
        return x < bend ? Divide(x, bend, lane) : 1.0f + Divide(x - 1.0f, rest, lane);
    }
    case 14:
        return SplitPhase(std::fabs(std::fma(x, 2.0f, -1.0f)), w, lane);
    case 15:
        return BelowOne(PowerBend(std::fabs(std::fma(x, 2.0f, -1.0f)), w, lane));
    case 16:
        if (lane)
            return w <= x ? Positive(1.0f - x) : x;
        return x < w ? x : Positive(1.0f - x);
    case 23:
    {
        const float q = std::fma(100.0f, w * w, 2.0f);
        return Divide(std::floor(x * q), q, lane);
    }
    default:
        return x;
    }
}

// fma(k, clamp(v, -1, 1), k) with k = fma(scale, w w, 0.5).
float ValuePosition(float v, float w, float scale)
{
    const float k = std::fma(scale, w * w, 0.5f);
    return std::fma(k, Clamp(v, -1.0f, 1.0f), k);
}

// clamp(fma(0.5, v, 0.5), 0, 1).
float ValuePhase(float v)
{
    return Clamp(std::fma(0.5f, v, 0.5f), 0.0f, 1.0f);
}

bool HasSecond(int type)
{
    return type == 17 || (type >= 24 && type <= 29);
}

bool HasThird(int type)
{
    return type == 27 || type == 29;
}

float Second(int type, float x, float w, float v1)
{
    switch (type)
    {
    case 17:
    case 25:
        return Positive(1.0f - x);
    case 24:
        return x + w;
    case 26:
    case 27:
        return ValuePhase(v1);
    case 28:
        return ValuePosition(v1, w, 8.0f);
    default:
        return ValuePosition(v1, w, 2.0f);
    }
}

float Third(int type, float w, float v2)
{
    return type == 27 ? ValuePhase(v2) : ValuePosition(v2, w, 2.0f);
}

// The final value from the reads. laneOf gives the lane sine or cosine of the sample's argument,
// taken with the other arguments of its step (for the step's guard).
template <typename LaneOf>
float Final(int type, float x, float w, float v1, float v2, float v3, bool lane, LaneOf&& laneOf)
{
    switch (type)
    {
    case 5:
    case 9:
    {
        if (lane)
        {
            const float centred = x - 0.5f;
            const float u = x < 0.5f ? 12.566371f * x : 12.566371f * centred;
            const float fade = std::fma(-0.5f, laneOf(u), 0.5f);
            return v1 * (std::fabs(centred) > 0.25f ? fade : 1.0f);
        }
        const double xd = x;
        double fade = 1.0;
        if (x < 0.25f)
            fade = std::fma(-std::cos(xd * 12.566370614359172), 0.5, 0.5);
        else if (x > 0.75f)
            fade = std::fma(-std::cos(std::fma(xd, 12.566370614359172, -6.283185307179586)), 0.5, 0.5);
        return v1 * static_cast<float>(fade);
    }
    case 6:
    case 10:
        if (lane)
            return v1 * std::fma(-0.5f, laneOf(6.2831855f * x), 0.5f);
        return v1 * static_cast<float>(std::fma(-0.5, std::cos(static_cast<double>(x) * 6.283185307179586), 0.5));
    case 7:
    {
        const float turn = 6.28318548f * x;
        const float v = std::fma(15.0f * w, turn, turn);
        return v1 * (lane ? laneOf(v) : std::sin(v));
    }
    case 17:
    case 26:
        return std::fma(v2 - v1, w, v1);
    case 27:
        return std::fma(v3 - v1, w, v1);
    case 25:
        return std::fma(-w, std::fma(-v2, v1, v1), v1);
    case 18:
        if (lane)
            return w < x ? -v1 : v1;
        return w >= x ? v1 : -v1;
    case 19:
    {
        const float c = std::fma(w, 2.0f, -1.0f);
        if (lane)
            return c <= v1 ? (1.0f - v1) + c : v1;
        return v1 < c ? v1 : std::fma(2.0f, w, -v1);
    }
    case 20:
    {
        const float c = std::fma(w, 2.0f, -1.0f);
        return v1 > c ? v1 : c;
    }
    case 21:
        if (lane)
            return std::fabs(v1) < w ? 0.0f : v1;
        return w <= std::fabs(v1) ? v1 : 0.0f;
    case 22:
    {
        if (lane)
        {
            const float y = std::fma(w, 2.0f, -1.0f);
            const float e = LanePowerOfBase(y, 2.99573231f, 4.32192802f, true);
            const float r = LanePow(Max(v1, -v1), e, false);
            return v1 >= 0.0f ? r : -r;
        }
        const float k = std::exp2(std::fma(w, 8.643856f, -4.321928f));
        return v1 < 0.0f ? -std::pow(-v1, k) : std::pow(v1, k);
    }
    case 24:
        return v1 * v2;
    case 28:
        return v2;
    case 29:
        return v3;
    default:
        return v1;
    }
}

// The types whose value step takes steps of eight, then the last n mod 8 samples one at a time
// (their reads take the steps of eight, four and one).
bool EightsThenOneByOne(int type)
{
    return type == 18 || type == 21;
}

bool SineRings(int type)
{
    return type == 7;
}

// The lane sine or cosine argument of sample j of a block (the types that take one), as Final
// forms it; 0 for the lanes of a four-lane step beyond the block, which read phase 0.
float LaneArgument(int type, float x, float w)
{
    if (type == 5 || type == 9)
        return x < 0.5f ? 12.566371f * x : 12.566371f * (x - 0.5f);
    if (type == 6 || type == 10)
        return 6.2831855f * x;
    const float turn = 6.28318548f * x;
    return std::fma(15.0f * w, turn, turn);
}

// Sample i of the AVX2 shape of the type over a block of n.
float Shape(int type, const float* T, const float* x, const float* mod, int32_t shift, int32_t n, bool cubic, int32_t i)
{
    int32_t first = 0;
    int32_t lanes = 0;
    StepOf(i, n, first, lanes);
    const bool lane = lanes > 1;
    const float xi = x[i];
    const float wi = mod[i >> (shift & 31)];
    const auto laneOf = [&](float argument) {
        float args[8] = {};
        float out[8];
        for (int32_t k = 0; k < lanes; ++k)
            args[k] = LaneArgument(type, x[first + k], mod[(first + k) >> (shift & 31)]);
        if (SineRings(type))
            LaneSines(args, out, lanes, 16777216.0f);
        else
            LaneSines(args, out, lanes, 16777216.0f, true);
        (void)argument;
        return out[i - first];
    };
    const float v1 = Read(T, First(type, xi, wi, lane), cubic, lane);
    const float v2 = HasSecond(type) ? Read(T, Second(type, xi, wi, v1), cubic, lane) : 0.0f;
    const float v3 = HasThird(type) ? Read(T, Third(type, wi, v2), cubic, lane) : 0.0f;
    return Final(type, xi, wi, v1, v2, v3, EightsThenOneByOne(type) ? i < n / 8 * 8 : lane, laneOf);
}

// Uniform values in [0, 1); with specials, NaN, infinities, huge values, denormals and signed
// zeros at fixed places moved by `displace`, some inside the shortest blocks.
std::vector<float> Values(size_t n, uint32_t seed, bool specials, size_t displace = 0)
{
    std::vector<float> v(n);
    uint32_t s = seed;
    for (float& f : v)
    {
        s = s * 1664525u + 1013904223u;
        f = static_cast<float>(s >> 8) / 16777216.0f;
    }
    if (specials)
    {
        const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), 3.0e9f, -2.5e6f, std::numeric_limits<float>::denorm_min(),
                                -0.0f, 0.0f, 1.0f, -0.3f, 7.75f, 2.0e-39f, 0.5f, 1.5e7f, 200000.3f, -150000.7f};
        const size_t places[] = {1, 3, 6, 9, 13, 18, 22, 26, 33, 41, 50, 63, 70, 90, 29, 37};
        for (size_t k = 0; k < std::size(places); ++k)
            if (places[k] + displace < n)
                v[places[k] + displace] = values[(k + seed) % std::size(values)];
    }
    return v;
}

class Avx2ShapeOracle : public ::testing::TestWithParam<int>
{
};

// Every shape type in the AVX2 column over lengths 0 to 40, 67 and 1001, offsets 0 to 3, apart and
// in place, per-sample and block modulation, both reads, periodic and clamped tables, with specials
// in the phases and the modulation: every sample against the oracle on the processor's estimate,
// nothing written outside the block; for phases and modulation in [0, 1), the types that divide
// within 16 units of 2^-24 of a position through the read's slope of the oracle on an exact one.
TEST_P(Avx2ShapeOracle, EverySampleFollowsItsRule)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    const int type = GetParam();
    const LevelCapScope scope(8);
    for (const bool periodic : {true, false})
    {
        const ShapeTable table(periodic);
        for (const int32_t n : ShortAndLongLengths())
            for (const int32_t offset : {0, 1, 2, 3})
                for (const int32_t shift : {0, 2, 30})
                    for (const int32_t flag : {0, 1})
                        for (const bool specials : {false, true})
                            for (const bool inPlace : {false, true})
                            {
                                const size_t size = static_cast<size_t>(n + offset) + 4;
                                const uint32_t seed = 5u + static_cast<uint32_t>(n) + static_cast<uint32_t>(type);
                                const std::vector<float> phase = Values(size, seed, specials);
                                // The modulation's specials one place after the phase's, beside ordinary phases.
                                std::vector<float> mod = Values(size, 77u + seed, specials && shift == 0, 1);
                                if (shift != 0 && specials)
                                    mod[static_cast<size_t>(offset)] = (n % 3 == 0) ? 1.3f : (n % 3 == 1 ? -0.2f : 0.5f);
                                const float* m = mod.data() + offset;
                                std::vector<float> out = inPlace ? phase : std::vector<float>(size, -7.0f);
                                const float* x = (inPlace ? out.data() : phase.data()) + offset;
                                ShapeSlot(type)(table.Ref(), out.data() + offset, x, m, shift, n, flag);
                                const std::string what = "type " + std::to_string(type) + " n " + std::to_string(n) +
                                                         " offset " + std::to_string(offset) + " shift " + std::to_string(shift) +
                                                         " flag " + std::to_string(flag) + (periodic ? "" : " clamped") +
                                                         (specials ? " specials" : "") + (inPlace ? " in place" : "");
                                for (size_t k = 0; k < size; ++k)
                                {
                                    const int32_t i = static_cast<int32_t>(k) - offset;
                                    if (i < 0 || i >= n)
                                    {
                                        const float untouched = inPlace ? phase[k] : -7.0f;
                                        ASSERT_EQ(std::bit_cast<uint32_t>(out[k]), std::bit_cast<uint32_t>(untouched))
                                            << what << " outside at " << k;
                                        continue;
                                    }
                                    const float expected = Shape(type, table.T(), phase.data() + offset, m, shift, n, flag != 0, i);
                                    ASSERT_TRUE(SameValue(expected, out[k]))
                                        << what << " at " << i << " (x " << phase[k] << ", m " << m[i >> (shift & 31)]
                                        << "): expected " << expected << " got " << out[k];
                                    if (Divides(type) && !specials)
                                    {
                                        s_exactEstimate = true;
                                        const float exact = Shape(type, table.T(), phase.data() + offset, m, shift, n, flag != 0, i);
                                        s_exactEstimate = false;
                                        ASSERT_NEAR(exact, out[k], 2.0 * 8192.0 * 1.6 * 16.0 / 16777216.0)
                                            << what << " at " << i << ": the exact estimate's " << exact;
                                    }
                                }
                            }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Avx2ShapeOracle, ::testing::Range(1, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Slots 0 and 1, the plain reads, in the same sweep.
TEST(Avx2ShapeOracle, PlainReadsFollowTheirRules)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    const LevelCapScope scope(8);
    for (const bool periodic : {true, false})
    {
        const ShapeTable table(periodic);
        for (const int32_t n : ShortAndLongLengths())
            for (const int32_t offset : {0, 1, 2, 3})
                for (const bool cubic : {false, true})
                    for (const bool specials : {false, true})
                        for (const bool inPlace : {false, true})
                        {
                            const size_t size = static_cast<size_t>(n + offset) + 4;
                            const std::vector<float> phase = Values(size, 3u + static_cast<uint32_t>(n), specials);
                            std::vector<float> out = inPlace ? phase : std::vector<float>(size, -7.0f);
                            const float* x = (inPlace ? out.data() : phase.data()) + offset;
                            if (cubic)
                                YKernels::ShapeType0Flagged(table.Ref(), out.data() + offset, x, n);
                            else
                                YKernels::ShapeType0(table.Ref(), out.data() + offset, x, n);
                            for (int32_t i = 0; i < n; ++i)
                            {
                                const float expected =
                                    Read(table.T(), phase[static_cast<size_t>(i + offset)], cubic, i < (n & ~3));
                                ASSERT_TRUE(SameValue(expected, out[static_cast<size_t>(i + offset)]))
                                    << "n " << n << " offset " << offset << (cubic ? " cubic" : "") << (periodic ? "" : " clamped")
                                    << (inPlace ? " in place" : "") << " at " << i;
                            }
                        }
    }
}

// The accumulator of a phase: the fraction times 4294967295, truncated and kept modulo 2^32 (a
// phase without a fraction, an infinity or NaN, gives 0).
uint32_t Accumulator(double v)
{
    const double fraction = v - std::trunc(v);
    if (!(fraction == fraction))
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(fraction * 4294967295.0))));
}

// Slot 2, the phases of the accumulator, and slots 3 and 4, the reads along it, steps of eight samples with the neighbours
// modulo 8192 and the fused cubic, the last count mod 8 one at a time with the guard points and the
// cubic as fma(t, fma(t, fma(0.5, fma(t, fma(p1 - p2, 3, p3 - p0), -fma(p1, 5, p3)),
// fma(p2, 2, p0)), 0.5 (p2 - p0)), p1), and the phases they return, from starts and increments of
// either sign.
TEST(Avx2ShapeOracle, AccumulatorSlotsFollowTheirRules)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    const LevelCapScope scope(8);
    const std::pair<double, double> ramps[] = {{0.9, 0.0371}, {0.3, 0.0123}, {-0.25, 0.0}, {7.6, 1.37}, {0.0, 0.99999}, {-3.1, -0.4}, {0.999, 0.5}};
    for (const bool periodic : {true, false})
    {
        const ShapeTable table(periodic);
        const float* T = table.T();
        for (const int32_t n : ShortAndLongLengths())
            for (const auto& [start, increment] : ramps)
                for (const bool cubic : {false, true})
                {
                    const uint32_t c0 = Accumulator(start);
                    const uint32_t d = Accumulator(increment);
                    const uint32_t end = c0 + static_cast<uint32_t>(n) * d;
                    std::vector<float> out(static_cast<size_t>(n) + 1, -7.0f);
                    const std::string what = "n " + std::to_string(n) + " from " + std::to_string(start) + " by " +
                                             std::to_string(increment) + (cubic ? " cubic" : " linear") + (periodic ? "" : " clamped");
                    // The phases: each accumulator in double times 1 / (2^32 - 1), rounded to float; the
                    // end phase the accumulator after the block in float times 2^-32, widened.
                    EXPECT_EQ(YKernels::PhaseRamp(out.data(), start, increment, n),
                              static_cast<double>(static_cast<float>(end) * 2.3283064365386963e-10f))
                        << what;
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(out[static_cast<size_t>(i)],
                                  static_cast<float>(static_cast<double>(c0 + static_cast<uint32_t>(i) * d) * 2.3283064370807974e-10))
                            << what << " phase " << i;
                    ASSERT_EQ(out[static_cast<size_t>(n)], -7.0f) << what;
                    const double r = cubic ? YKernels::WavetableCubic(table.Ref(), out.data(), start, increment, n)
                                           : YKernels::WavetableLinear(table.Ref(), out.data(), start, increment, n);
                    EXPECT_EQ(r, static_cast<double>(end) * 2.3283064370807974e-10) << what;
                    for (int32_t i = 0; i < n; ++i)
                    {
                        const uint32_t c = c0 + static_cast<uint32_t>(i) * d;
                        const int32_t k = static_cast<int32_t>(c >> 19);
                        const float t = static_cast<float>(c & 0x7ffffu) * (1.0f / 524288.0f);
                        const bool lane = i < n / 8 * 8;
                        const auto at = [&](int32_t j) { return lane ? T[j & 8191] : T[j]; };
                        float expected;
                        if (!cubic)
                            expected = std::fma(t, at(k + 1) - T[k], T[k]);
                        else if (lane)
                            expected = Cubic(at(k - 1), T[k], at(k + 1), at(k + 2), t);
                        else
                        {
                            const float p0 = T[k - 1], p1 = T[k], p2 = T[k + 1], p3 = T[k + 2];
                            const float inner =
                                std::fma(0.5f, std::fma(t, std::fma(p1 - p2, 3.0f, p3 - p0), -std::fma(p1, 5.0f, p3)), std::fma(p2, 2.0f, p0));
                            expected = std::fma(t, std::fma(t, inner, 0.5f * (p2 - p0)), p1);
                        }
                        ASSERT_TRUE(SameValue(expected, out[static_cast<size_t>(i)]))
                            << what << " at " << i << ": expected " << expected << " got " << out[static_cast<size_t>(i)];
                    }
                    ASSERT_EQ(out[static_cast<size_t>(n)], -7.0f) << what;
                }
    }
}

} // namespace
