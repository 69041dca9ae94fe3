// The AVX-512 column's generator shape kernels, table reads, phase ramp and wavetable readers
// through the table, held to an oracle of their own arithmetic: scalar code that takes each step as
// the column's lanes and single samples take it (fused where they fuse, the reciprocal estimate and
// its one Newton step, the lane exponential, logarithm, power, sine and cosine, the reads in double
// with the guard points for the last count mod 4 samples). The emulated column's estimates are the
// exact reciprocals, so it gives the oracle's bits; the native column's estimates have low bits of
// their own, so its quotients are held to the error the estimate leaves after its refinement.

#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelShapeOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

// Which rule a sample of a block of n takes: the steps of sixteen lanes, the narrower steps of
// eight and four, or the single samples (the last n mod 4; the last n mod 16 where a shape takes
// no narrower steps).
enum class Rule
{
    Wide,
    Narrow,
    Single
};

Rule RuleAt(int32_t i, int32_t n, bool narrowSteps = true)
{
    if (i < n / 16 * 16)
        return Rule::Wide;
    return narrowSteps && i < (n & ~3) ? Rule::Narrow : Rule::Single;
}

// Type 22 with a block modulation (a shift) takes steps of sixteen lanes only.
bool NarrowSteps(int type, int32_t shift)
{
    return type != 22 || shift == 0;
}

// The first sample and the lane count of the step that holds sample i (a single sample: itself).
void StepOf(int32_t i, int32_t n, int32_t& first, int32_t& lanes)
{
    const int32_t wide = n / 16 * 16;
    if (i < wide)
    {
        first = i / 16 * 16;
        lanes = 16;
    }
    else if (i < (n & ~3))
    {
        const bool eight = n - wide >= 8;
        first = eight && i < wide + 8 ? wide : (eight ? wide + 8 : wide);
        lanes = eight && i < wide + 8 ? 8 : 4;
    }
    else
    {
        first = i;
        lanes = 1;
    }
}

float Min(float a, float b)
{
    return a < b ? a : b;
}

float Max(float a, float b)
{
    return a > b ? a : b;
}

// n / d: exactly, or, in the lanes, q0 = n r with r the estimate (here the exact reciprocal
// rounded), then q0 - r (d q0 - n) fused.
float Divide(float n, float d, Rule rule)
{
    if (rule == Rule::Single)
        return n / d;
    const float r = 1.0f / d;
    const float q0 = n * r;
    return std::fma(-r, std::fma(d, q0, -n), q0);
}

int32_t TruncateToInt32(double u)
{
    return std::isnan(u) || !(std::fabs(u) < 2147483648.0) ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(u);
}

int32_t TruncateToInt32(float u)
{
    return TruncateToInt32(static_cast<double>(u));
}

float Catmull(float p0, float p1, float p2, float p3, float t, float halfT, bool single)
{
    const float a = std::fma(3.0f, p1 - p2, p3 - p0);
    const float c = (p2 - p0) * 0.5f;
    if (!single)
    {
        const float b = std::fma(-0.5f, std::fma(5.0f, p1, p3), std::fma(2.0f, p2, p0));
        return std::fma(std::fma(std::fma(a, halfT, b), t, c), t, p1);
    }
    const float s = std::fma(5.0f, p1, p3);
    const float d = std::fma(t, a, -s);
    const float g = std::fma(0.5f, d, std::fma(2.0f, p2, p0));
    return std::fma(std::fma(g, t, c), t, p1);
}

// The table read at position x: in the lanes u = 8192 x in float, the neighbours modulo 8192; a
// single sample takes u in double, k = i mod 8192 with the neighbours read directly (below the
// guard points' reach k = i AND 8191), t = u - trunc(u) rounded to float.
float Read(const float* T, float x, bool cubic, Rule rule)
{
    if (rule != Rule::Single)
    {
        const float u = 8192.0f * x;
        const int32_t i = TruncateToInt32(u);
        const float t = u - static_cast<float>(i);
        // The neighbours' indices wrap as the lanes' 32-bit sums do.
        const auto at = [&](uint32_t k) { return T[(static_cast<uint32_t>(i) + k) & 8191u]; };
        const float p1 = at(0);
        const float p2 = at(1);
        if (!cubic)
            return std::fma(t, p2 - p1, p1);
        return Catmull(at(~0u), p1, p2, at(2), t, 0.5f * t, false);
    }
    const double u = static_cast<double>(x) * 8192.0;
    const int32_t i = TruncateToInt32(u);
    const int32_t k = i >= (cubic ? 0 : -1) ? i % 8192 : (i & 8191);
    const float t = static_cast<float>(u - std::trunc(u));
    if (!cubic)
        return std::fma(t, T[k + 1] - T[k], T[k]);
    return Catmull(T[k - 1], T[k], T[k + 1], T[k + 2], t, 0.0f, true);
}

// The phase map of a warp type.
float Warp(int type, float x, float m, Rule rule)
{
    const bool lanes = rule != Rule::Single;
    const bool narrow = rule == Rule::Narrow;
    switch (type)
    {
    case 1:
    {
        if (lanes)
        {
            const float w = std::fma(m, 0.98f, 0.01f);
            return x <= w ? Divide(0.5f * x, w, rule) : Divide((x - w) * 0.5f, 1.0f - w, rule) + 0.5f;
        }
        const float k = 0.98f * m;
        const float w = k + 0.01f;
        return x <= w ? (0.5f * x) / w : 0.5f + (0.5f * (x - w)) / (0.99f - k);
    }
    case 2:
    case 15:
    {
        const float h = type == 15 ? std::fabs(std::fma(x, 2.0f, -1.0f)) : x;
        if (lanes)
        {
            const bool upper = m >= 0.5f;
            const float d = upper ? (m + m) - 1.0f : 1.0f - (m + m);
            const float k = LanePowerOfBase(d, 2.07944155f, 3.0f, narrow);
            const float p = LanePow(upper ? h : 1.0f - h, k, narrow);
            if (type == 2)
                return upper ? p : Max(0.0f, 1.0f - p);
            return upper ? Min(1.0f, p) : Max(1.0f - p, 0.0f);
        }
        if (type == 2)
            return m < 0.5f ? Max(0.0f, 1.0f - std::pow(1.0f - h, std::exp2(3.0f - 6.0f * m))) : std::pow(h, std::exp2(6.0f * m - 3.0f));
        return m < 0.5f ? Max(1.0f - std::pow(1.0f - h, std::exp2(3.0f - 6.0f * m)), 0.0f)
                        : Min(std::pow(h, std::exp2(6.0f * m - 3.0f)), 1.0f);
    }
    case 3:
    {
        const float w = std::fma(m, 0.99f, 0.01f);
        return x <= w ? Divide(x, w, rule) : 0.0f;
    }
    case 4:
    case 5:
    case 6:
        return std::fma(m * 15.0f, x, x);
    case 8:
    case 9:
    case 10:
        return lanes ? std::fma((x * 15.0f) * m, x, x) : std::fma(15.0f * m, x * x, x);
    case 11:
    {
        const float k = lanes ? LaneExp(std::fma(m, 8.0f, -4.0f)) : std::exp(std::fma(m, 8.0f, -4.0f));
        if (lanes)
        {
            const float p = LanePow(x <= 0.5f ? x + x : 2.0f - (x + x), k, narrow);
            return x <= 0.5f ? 0.5f * p : Min(1.0f, 1.0f - 0.5f * p);
        }
        return x <= 0.5f ? 0.5f * std::pow(x + x, k) : Min(std::fma(std::pow(2.0f - (x + x), k), -0.5f, 1.0f), 1.0f);
    }
    case 12:
        return m + x;
    case 13:
    {
        if (lanes)
        {
            const float g = std::fma(m, 0.98f, 0.01f);
            return x < g ? Divide(x, g, rule) : Divide(x - 1.0f, 1.0f - g, rule) + 1.0f;
        }
        const float k = 0.98f * m;
        const float g = k + 0.01f;
        return x < g ? x / g : (x - 1.0f) / (0.99f - k) + 1.0f;
    }
    case 14:
    {
        const float a = std::fabs(std::fma(x, 2.0f, -1.0f));
        if (lanes)
        {
            const float g = std::fma(m, 0.98f, 0.01f);
            return a <= g ? Divide(0.5f * a, g, rule) : Divide((a - g) * 0.5f, 1.0f - g, rule) + 0.5f;
        }
        const float k = 0.98f * m;
        const float g = k + 0.01f;
        return a > g ? ((a - g) * 0.5f) / (0.99f - k) + 0.5f : (a * 0.5f) / g;
    }
    case 16:
        return m <= x ? Max(1.0f - x, 0.0f) : x;
    case 23:
    {
        const float s = std::fma(m * m, 100.0f, 2.0f);
        return Divide(std::floor(x * s), s, rule);
    }
    default:
        return x;
    }
}

bool ReadsAtThePhase(int type)
{
    return type == 7 || (type >= 17 && type <= 22) || (type >= 24 && type <= 29);
}

// The lane sine or the column's vector cosine of sample i's argument in its step (the overflow
// guard looks at every lane of the step; lanes past the block hold phase and modulation 0, argument
// 0). The cosine holds octants from 2^24 on.
float StepFunction(const std::function<float(int32_t)>& argument, int32_t i, int32_t n, bool cosine)
{
    int32_t first = 0;
    int32_t lanes = 0;
    StepOf(i, n, first, lanes);
    float h[16] = {};
    float out[16];
    for (int32_t k = 0; k < lanes; ++k)
        h[k] = argument(first + k);
    LaneSines(h, out, lanes, cosine ? 16777216.0f : 2147483648.0f, cosine);
    return out[i - first];
}

// Sample i of shape type `type` over the block.
float Shape(int type, const float* T, const float* x, const float* mod, int32_t shift, int32_t n, bool cubic, int32_t i)
{
    const Rule rule = RuleAt(i, n, NarrowSteps(type, shift));
    const bool lanes = rule != Rule::Single;
    const bool narrow = rule == Rule::Narrow;
    const auto modAt = [&](int32_t j) { return mod[j >> (shift & 31)]; };
    const float p = x[i];
    const float m = modAt(i);
    const auto read = [&](float position) { return Read(T, position, cubic, rule); };
    if (!ReadsAtThePhase(type))
    {
        const float v = read(Warp(type, p, m, rule));
        if (type == 5 || type == 9)
        {
            if (lanes)
            {
                if (!(std::fabs(p - 0.5f) > 0.25f))
                    return v;
                const auto angle = [&](int32_t j) { return (x[j] < 0.5f ? x[j] : x[j] - 0.5f) * 12.566371f; };
                return v * std::fma(-0.5f, StepFunction(angle, i, n, true), 0.5f);
            }
            double angle;
            if (p < 0.25f)
                angle = static_cast<double>(p) * 12.566370614359172;
            else if (p > 0.75f)
                angle = std::fma(static_cast<double>(p), 12.566370614359172, -6.283185307179586);
            else
                return v;
            return v * static_cast<float>(std::fma(-0.5, std::cos(angle), 0.5));
        }
        if (type == 6 || type == 10)
        {
            if (lanes)
                return v * std::fma(-0.5f, StepFunction([&](int32_t j) { return x[j] * 6.2831855f; }, i, n, true), 0.5f);
            return v * static_cast<float>(std::fma(-0.5, std::cos(static_cast<double>(p) * 6.283185307179586), 0.5));
        }
        return v;
    }
    const float v = read(p);
    switch (type)
    {
    case 7:
    {
        const auto argument = [&](int32_t j) {
            const float y = 6.28318548f * x[j];
            return std::fma(15.0f * modAt(j), y, y);
        };
        return v * (lanes ? StepFunction(argument, i, n, false) : std::sin(argument(i)));
    }
    case 17:
        return std::fma(read(Max(1.0f - p, 0.0f)) - v, m, v);
    case 18:
        return m < p ? -v : v;
    case 19:
    {
        if (lanes)
        {
            const float c = std::fma(m, 2.0f, -1.0f);
            return c <= v ? (1.0f - v) + c : v;
        }
        return v < (m + m) + -1.0f ? v : (m + m) - v;
    }
    case 20:
    {
        const float c = std::fma(m, 2.0f, -1.0f);
        return c > v ? c : v;
    }
    case 21:
        return std::fabs(v) < m ? 0.0f : v;
    case 22:
    {
        if (lanes)
        {
            const float y = std::fma(m, 2.0f, -1.0f);
            const float e = LanePowerOfBase(y, 2.99573231f, 4.32192802f, narrow);
            const bool positive = 0.0f <= v;
            const float r = LanePow(positive ? v : -v, e, narrow);
            return positive ? r : -r;
        }
        const float e = std::exp2(std::fma(m, 8.64385605f, -4.32192802f));
        return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
    }
    case 24:
        return read(m + p) * v;
    case 25:
    {
        const float r = read(Max(1.0f - p, 0.0f));
        return std::fma(-m, std::fma(-v, r, v), v);
    }
    case 26:
    case 27:
    {
        const auto position = [](float value) { return Max(Min(std::fma(value, 0.5f, 0.5f), 1.0f), 0.0f); };
        float w = read(position(v));
        if (type == 27)
            w = read(position(w));
        return std::fma(w - v, m, v);
    }
    default:
    {
        const float s = std::fma(m * m, type == 28 ? 8.0f : 2.0f, 0.5f);
        const auto position = [&](float value) { return std::fma(Max(Min(value, 1.0f), -1.0f), s, s); };
        float w = read(position(v));
        if (type == 29)
            w = read(position(w));
        return w;
    }
    }
}

// Uniform values in [0, 1); with specials, NaN, infinities, huge values, denormals and signed
// zeros at fixed places, some inside the shortest blocks.
std::vector<float> Values(size_t n, uint32_t seed, bool specials)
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
                                -0.0f, 0.0f, 1.0f, -0.3f, 7.75f, 2.0e-39f, 0.5f};
        const size_t places[] = {1, 3, 6, 9, 13, 18, 22, 26, 33, 41, 50, 63, 70};
        for (size_t k = 0; k < std::size(places); ++k)
            if (places[k] < n)
                v[places[k]] = values[(k + seed) % std::size(values)];
    }
    return v;
}

// The native column's quotient: an estimate of relative error below 2^-14 (sixteen lanes) or
// 1.5 2^-12 (eight and four), refined by one Newton step, lies within 2^-21 of the exact quotient
// relative; the positions are the quotient or the quotient plus 0.5 or 1, so they move by at most
// 2^-21 (|position| + 1). Through the read the output moves by the table's slope (below 16 per unit
// of position, twice that for the four-point curve's overshoot) times that, plus a rounding of the
// curve. Beyond the 32-bit index range the read is dominated by its fraction (up to its cube),
// whose relative error is the position's.
bool WithinTheEstimate(float expected, float actual, float position)
{
    if (SameValue(expected, actual))
        return true;
    if (!std::isfinite(expected) || !std::isfinite(actual))
        return false;
    const double p = std::fabs(static_cast<double>(position));
    const double magnitude = std::max(std::fabs(static_cast<double>(expected)), std::fabs(static_cast<double>(actual)));
    const double bound = p < 262144.0 ? 32.0 * (p + 1.0) * std::ldexp(1.0, -21) + magnitude * std::ldexp(1.0, -22)
                                      : magnitude * 4.0 * std::ldexp(1.0, -21);
    return std::fabs(static_cast<double>(expected) - actual) <= bound;
}

class Avx512ShapeOracle : public ::testing::TestWithParam<int>
{
};

// Every shape type in the AVX-512 column (emulated everywhere, native where the processor has it)
// over lengths 0 to 40, 67 and 1001, offsets 0 to 3, apart and in place, per-sample and block
// modulation, both reads, periodic and clamped tables, with specials in the phases and the
// modulation: every sample against the oracle, nothing written outside the block.
TEST_P(Avx512ShapeOracle, EverySampleFollowsItsRule)
{
    const int type = GetParam();
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const bool native = cap == 9;
        const LevelCapScope scope(cap);
        for (const bool periodic : {true, false})
        {
            const ShapeTable table(periodic);
            for (const int32_t n : ShortAndLongLengths())
                for (const int32_t offset : {0, 1, 2, 3})
                    for (const int32_t shift : {0, 30})
                        for (const int32_t flag : {0, 1})
                            for (const bool specials : {false, true})
                                for (const bool inPlace : {false, true})
                                {
                                    const size_t size = static_cast<size_t>(n + offset) + 4;
                                    const uint32_t seed = 5u + static_cast<uint32_t>(n) + static_cast<uint32_t>(type);
                                    const std::vector<float> phase = Values(size, seed, specials);
                                    std::vector<float> mod = Values(size, 77u + seed, specials && shift == 0);
                                    if (shift != 0 && specials)
                                        mod[static_cast<size_t>(offset)] = (n % 3 == 0) ? 1.3f : (n % 3 == 1 ? -0.2f : 0.5f);
                                    const float* m = mod.data() + offset;
                                    std::vector<float> out = inPlace ? phase : std::vector<float>(size, -7.0f);
                                    const float* x = (inPlace ? out.data() : phase.data()) + offset;
                                    ShapeSlot(type)(table.Ref(), out.data() + offset, x, m, shift, n, flag);
                                    const std::string what = "type " + std::to_string(type) + " level " + std::to_string(cap) +
                                                             " n " + std::to_string(n) + " offset " + std::to_string(offset) +
                                                             " shift " + std::to_string(shift) + " flag " + std::to_string(flag) +
                                                             (periodic ? "" : " clamped") + (specials ? " specials" : "") +
                                                             (inPlace ? " in place" : "");
                                    for (size_t k = 0; k < size; ++k)
                                    {
                                        const int32_t i = static_cast<int32_t>(k) - offset;
                                        if (i < 0 || i >= n)
                                        {
                                            const float untouched = inPlace ? phase[k] : -7.0f;
                                            ASSERT_EQ(std::bit_cast<uint32_t>(out[k]), std::bit_cast<uint32_t>(untouched)) << what << " outside at " << k;
                                            continue;
                                        }
                                        const float expected =
                                            Shape(type, table.T(), phase.data() + offset, m, shift, n, flag != 0, i);
                                        const bool ok = native && Divides(type) && RuleAt(i, n) != Rule::Single
                                                            ? WithinTheEstimate(expected, out[k], Warp(type, phase[k], m[i >> (shift & 31)], RuleAt(i, n)))
                                                            : SameValue(expected, out[k]);
                                        ASSERT_TRUE(ok) << what << " at " << i << " (x " << phase[k] << ", m " << m[i >> (shift & 31)]
                                                        << "): expected " << expected << " got " << out[k];
                                    }
                                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, Avx512ShapeOracle, ::testing::Range(1, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Slots 0 and 1, the plain reads, in the same sweep.
TEST(Avx512ShapeOracle, PlainReadsFollowTheirRules)
{
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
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
                                    const float expected = Read(table.T(), phase[static_cast<size_t>(i + offset)], cubic, RuleAt(i, n));
                                    ASSERT_TRUE(SameValue(expected, out[static_cast<size_t>(i + offset)]))
                                        << "level " << cap << " n " << n << " offset " << offset << (cubic ? " cubic" : "")
                                        << (periodic ? "" : " clamped") << (inPlace ? " in place" : "") << " at " << i;
                                }
                            }
        }
    }
}

// The accumulator of a phase: the fraction times 4294967295, truncated, negative products saturated.
uint32_t Accumulator(double v)
{
    const double product = (v - std::trunc(v)) * 4294967295.0;
    if (std::isnan(product) || (product <= 0.0 && product > -1.0))
        return 0;
    return product <= -1.0 ? 4294967295u : static_cast<uint32_t>(product);
}

// Slots 2, 3 and 4: the phases and the reads along the accumulator (steps of sixteen lanes with the
// neighbours modulo 8192, the last count mod 16 samples with the guard points), and the phases they
// return, from starts and increments of either sign.
TEST(Avx512ShapeOracle, AccumulatorSlotsFollowTheirRules)
{
    const std::pair<double, double> ramps[] = {{0.9, 0.0371}, {0.3, 0.0123}, {-0.25, 0.0}, {7.6, 1.37}, {0.0, 0.99999}, {-3.1, -0.4}, {0.999, 0.5}};
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
        for (const bool periodic : {true, false})
        {
            const ShapeTable table(periodic);
            const float* T = table.T();
            for (const int32_t n : ShortAndLongLengths())
                for (const auto& [start, increment] : ramps)
                {
                    const uint32_t c0 = Accumulator(start);
                    const uint32_t d = Accumulator(increment);
                    const uint32_t end = c0 + static_cast<uint32_t>(n) * d;
                    std::vector<float> out(static_cast<size_t>(n) + 1, -7.0f);
                    const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) + " from " +
                                             std::to_string(start) + " by " + std::to_string(increment);
                    EXPECT_EQ(YKernels::PhaseRamp(out.data(), start, increment, n),
                              static_cast<double>(static_cast<float>(end) * 2.3283064365386963e-10f))
                        << what;
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(out[static_cast<size_t>(i)],
                                  static_cast<float>(static_cast<double>(c0 + static_cast<uint32_t>(i) * d) * 2.3283064370807974e-10))
                            << what << " phase " << i;
                    ASSERT_EQ(out[static_cast<size_t>(n)], -7.0f) << what;
                    for (const bool cubic : {false, true})
                    {
                        const double r = cubic ? YKernels::WavetableCubic(table.Ref(), out.data(), start, increment, n)
                                               : YKernels::WavetableLinear(table.Ref(), out.data(), start, increment, n);
                        EXPECT_EQ(r, static_cast<double>(end) * 2.3283064370807974e-10) << what;
                        for (int32_t i = 0; i < n; ++i)
                        {
                            const uint32_t c = c0 + static_cast<uint32_t>(i) * d;
                            const int32_t k = static_cast<int32_t>(c >> 19);
                            const uint32_t low = c & 0x7ffffu;
                            const float t = static_cast<float>(low) * (1.0f / 524288.0f);
                            const bool lanes = i < n / 16 * 16;
                            float expected;
                            if (!cubic)
                                expected = std::fma(t, T[lanes ? (k + 1) & 8191 : k + 1] - T[k], T[k]);
                            else if (lanes)
                                expected = Catmull(T[(k - 1) & 8191], T[k], T[(k + 1) & 8191], T[(k + 2) & 8191], t,
                                                   static_cast<float>(low) * (1.0f / 1048576.0f), false);
                            else
                                expected = Catmull(T[k - 1], T[k], T[k + 1], T[k + 2], t, 0.0f, true);
                            ASSERT_TRUE(SameValue(expected, out[static_cast<size_t>(i)]))
                                << what << (cubic ? " cubic" : " linear") << (periodic ? "" : " clamped") << " at " << i
                                << ": expected " << expected << " got " << out[static_cast<size_t>(i)];
                        }
                        ASSERT_EQ(out[static_cast<size_t>(n)], -7.0f) << what;
                    }
                }
        }
    }
}

} // namespace
