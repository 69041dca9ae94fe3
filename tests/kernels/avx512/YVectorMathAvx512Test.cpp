#include "kernels/YKernelDispatch.h"
#include "kernels/avx2/YVectorMath.h"
#include "kernels/avx512/YVectorMathAvx512.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelEmulation.h"
#include "tests/kernels/detail/KernelLaneMath.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace
{

using FloatBlock = void (*)(float*, const float*, int32_t);
using PowBlock = void (*)(float*, const float*, const float*, int32_t);

// One build of the AVX-512 approximations' blocks.
struct MathForm
{
    const char* m_name;
    FloatBlock m_log;
    FloatBlock m_exp;
    PowBlock m_pow;
    FloatBlock m_sin;
    FloatBlock m_cos;
};

// The emulated build wherever AVX2 runs, the native one where the processor has AVX-512.
std::vector<MathForm> Forms()
{
    namespace E = YKernelsAvx512Emulated::VectorMath;
    namespace N = YKernelsAvx512::VectorMath;
    std::vector<MathForm> forms;
    const int32_t level = YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware());
    if (level >= 8)
        forms.push_back({"emulated", E::Log, E::Exp, E::Pow, E::Sin, E::Cos});
    if (level >= 9)
        forms.push_back({"native", N::Log, N::Exp, N::Pow, N::Sin, N::Cos});
    return forms;
}

#define SKIP_WITHOUT_FORMS(forms)                                                                            \
    if ((forms).empty())                                                                                     \
    GTEST_SKIP() << "the AVX2 level (8), which the emulated AVX-512 level (99) needs: this processor lacks it"

float One(FloatBlock block, float x)
{
    float y = 0.0f;
    block(&y, &x, 1);
    return y;
}

uint32_t Bits(float x)
{
    return std::bit_cast<uint32_t>(x);
}

// Values over every binade, both signs, and the specials each function treats apart: zeros,
// subnormals, the smallest normal, the exponential's range ends, huge sine arguments, infinities
// and NaN.
std::vector<float> Arguments(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int32_t> exponent(-130, 127);
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = (i % 3 == 0 ? -1.0f : 1.0f) * std::ldexp(mantissa(random), exponent(random));
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f,   -0.0f,      1e-40f,    -1e-40f,   1.17549435e-38f, 87.2f,  87.3f, -87.3f,
                              -87.2f, 1.7e9f,     -3e9f,     1e30f,     inf,             -inf,   std::nanf(""),
                              1.0f,   1.5707964f, -1.5707964f, 8.0f,    20.0f};
    for (size_t k = 0; k < sizeof(specials) / sizeof(specials[0]); ++k)
        values[(k * 37 + seed) % count] = specials[k];
    return values;
}

// Moderate values, every step of sixteen holding sine arguments beyond the reduction range in one
// half and an infinity or NaN in the other (or only an infinity), so the overflow rule's reach over
// the step shows.
std::vector<float> MixedHalves(size_t count)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int32_t m_lane;
        float m_value;
    } places[] = {{2, inf}, {12, 3e9f}, {16 + 10, std::nanf("")}, {16 + 5, -2e8f}, {32 + 7, -inf}, {32 + 8, 1.5e7f},
                  {48 + 3, inf}, {48 + 4, -inf}};
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
        values[i] = std::ldexp(static_cast<float>(i % 29) - 14.0f, -2);
    for (size_t i = 0; i < count; i += 64)
        for (const auto& place : places)
            if (i + static_cast<size_t>(place.m_lane) < count)
                values[i + static_cast<size_t>(place.m_lane)] = place.m_value;
    return values;
}

} // namespace

// Every lane of every step, the last partial one included (padded with ones), against the steps of
// the approximations computed here: the logarithm with its last terms summed as the steps of
// sixteen sum them, the exponential, the power as e^(k ln y), the sine and cosine holding octants
// from 2^24 on, their overflow rule decided over the step's sixteen lanes; over lengths 0 to 67 and
// longer and offsets 0 to 3, on values over every binade and on steps whose halves differ.
TEST(YVectorMathAvx512Test, EveryLaneFollowsItsSteps)
{
    const std::vector<MathForm> forms = Forms();
    SKIP_WITHOUT_FORMS(forms);
    const std::vector<float> a = Arguments(4200, 3u);
    const std::vector<float> b = Arguments(4200, 8u);
    const std::vector<float> mixed = MixedHalves(4200);
    auto same = [](float e, float v) { return Bits(e) == Bits(v) || (std::isnan(e) && std::isnan(v)); };
    // The sine or cosine of x[i] in its step of sixteen lanes (lanes past n hold 1).
    const auto step = [](const float* x, int32_t n, int32_t i, bool cosine) {
        const int32_t first = i / 16 * 16;
        float h[16];
        float out[16];
        for (int32_t k = 0; k < 16; ++k)
            h[k] = first + k < n ? x[first + k] : 1.0f;
        KernelTest::LaneSines(h, out, 16, 16777216.0f, cosine);
        return out[i - first];
    };
    for (const MathForm& form : forms)
        for (const std::vector<float>* arguments : {&a, &mixed})
            for (int32_t n : KernelTest::Lengths())
                for (int32_t offset : KernelTest::Offsets())
                {
                    const float* x = arguments->data() + offset;
                    std::vector<float> actual(static_cast<size_t>(n));
                    const struct
                    {
                        const char* m_name;
                        FloatBlock m_block;
                        std::function<float(int32_t)> m_expected;
                    } functions[] = {{"log", form.m_log, [&](int32_t i) { return KernelTest::LaneLog(x[i], false); }},
                                     {"exp", form.m_exp, [&](int32_t i) { return KernelTest::LaneExp(x[i]); }},
                                     {"sin", form.m_sin, [&](int32_t i) { return step(x, n, i, false); }},
                                     {"cos", form.m_cos, [&](int32_t i) { return step(x, n, i, true); }}};
                    for (const auto& function : functions)
                    {
                        function.m_block(actual.data(), x, n);
                        for (int32_t i = 0; i < n; ++i)
                            ASSERT_TRUE(same(function.m_expected(i), actual[i]))
                                << form.m_name << " " << function.m_name << " n " << n << " i " << i << " x " << x[i] << ": "
                                << function.m_expected(i) << " " << actual[i];
                    }
                    // The power of positive bases (a negative one gives NaN) to moderate exponents.
                    std::vector<float> base(arguments->begin() + offset, arguments->begin() + offset + n);
                    std::vector<float> exponent(b.begin() + offset, b.begin() + offset + n);
                    for (int32_t i = 0; i < n; ++i)
                        exponent[i] = std::fmod(exponent[i], 8.0f);
                    form.m_pow(actual.data(), base.data(), exponent.data(), n);
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_TRUE(same(KernelTest::LanePow(base[i], exponent[i], false), actual[i]))
                            << form.m_name << " pow n " << n << " i " << i;
                }
}

TEST(YVectorMathAvx512Test, WorkedValuesAndSpecials)
{
    const std::vector<MathForm> forms = Forms();
    SKIP_WITHOUT_FORMS(forms);
    const float inf = std::numeric_limits<float>::infinity();
    for (const MathForm& form : forms)
    {
        SCOPED_TRACE(form.m_name);
        EXPECT_EQ(One(form.m_exp, 0.0f), 1.0f);
        EXPECT_EQ(One(form.m_log, 1.0f), 0.0f);
        // The stored logarithms of the fixed bases, bit for bit.
        EXPECT_EQ(Bits(One(form.m_log, 8.0f)), Bits(2.07944155f));
        EXPECT_EQ(Bits(One(form.m_log, 20.0f)), Bits(2.99573231f));
        EXPECT_TRUE(std::isfinite(One(form.m_exp, 87.2f)));
        EXPECT_NEAR(One(form.m_exp, 87.2f), 7.42e37f, 0.01e37f);
        EXPECT_EQ(One(form.m_exp, 87.3f), inf);
        EXPECT_EQ(One(form.m_exp, inf), inf);
        EXPECT_EQ(Bits(One(form.m_exp, -87.3f)), Bits(0.0f));
        EXPECT_EQ(Bits(One(form.m_exp, -inf)), Bits(0.0f));
        EXPECT_EQ(One(form.m_log, 0.0f), -inf);
        EXPECT_EQ(One(form.m_log, 1e-40f), -inf);
        EXPECT_EQ(Bits(One(form.m_log, -1.0f)), 0x7fc00101u);
        EXPECT_EQ(Bits(One(form.m_log, -inf)), 0x7fc00101u);
        EXPECT_EQ(One(form.m_log, inf), inf);
        EXPECT_TRUE(std::isnan(One(form.m_log, std::nanf(""))));
        // A lane just inside the exponential's range keeps its value beside one outside it.
        const float edges[2] = {87.2f, 88.0f};
        float out[2];
        form.m_exp(out, edges, 2);
        EXPECT_EQ(out[0], One(form.m_exp, 87.2f));
        EXPECT_EQ(out[1], inf);
        // Powers: 0^k = +0 for k > 0, 1^k = 1, y^1 within a few units of y.
        const float bases[4] = {0.0f, 1.0f, 3.7f, 0.001f};
        const float exponents[4] = {2.5f, -7.0f, 1.0f, 1.0f};
        float powers[4];
        form.m_pow(powers, bases, exponents, 4);
        EXPECT_EQ(Bits(powers[0]), Bits(0.0f));
        EXPECT_EQ(powers[1], 1.0f);
        EXPECT_LE(KernelTest::UlpDistance(powers[2], 3.7f), 4.0);
        EXPECT_LE(KernelTest::UlpDistance(powers[3], 0.001f), 4.0);
        // The sine: 0, about 1 near pi/2, odd; an argument whose reduction index overflows gives
        // +-0 while the other lanes of its step keep their values.
        EXPECT_EQ(Bits(One(form.m_sin, 0.0f)), Bits(0.0f));
        EXPECT_NEAR(One(form.m_sin, 1.5707964f), 1.0f, 1e-7f);
        EXPECT_EQ(One(form.m_sin, -0.7f), -One(form.m_sin, 0.7f));
        const float mixed[4] = {0.5f, 1.7e9f, -3e9f, 2.0f};
        float sines[4];
        form.m_sin(sines, mixed, 4);
        EXPECT_EQ(sines[0], One(form.m_sin, 0.5f));
        EXPECT_EQ(Bits(sines[1]), Bits(0.0f));
        EXPECT_EQ(Bits(sines[2]), Bits(-0.0f));
        EXPECT_EQ(sines[3], One(form.m_sin, 2.0f));
        EXPECT_NEAR(sines[3], std::sin(2.0f), 2e-7f);
    }
}

// Beyond an octant of 2^24 (|x| above about 1.32e7) the float argument holds too few bits for the
// reduction: the octant's own rounding leaves a remainder far outside [-pi/4, pi/4], where the
// polynomials grow without bound (about -1.2e5 at 3e8 and 13 at 1e9). Such lanes give +-0 (the
// cosine 1), also where the reduction index itself still fits, and the finite lanes beside them
// keep their values; every sine and cosine stays within [-1, 1].
TEST(YVectorMathAvx512Test, SinesBeyondTheReductionRangeStayBounded)
{
    const float arguments[8] = {3e8f, 0.5f, 1e9f, -1.6e9f, 1.4e7f, -2.0f, 5e7f, 1.2e8f};
    const std::vector<MathForm> emulatedAndNative = Forms();
    SKIP_WITHOUT_FORMS(emulatedAndNative);
    struct SineForm
    {
        const char* m_name;
        FloatBlock m_blocks[2];
    };
    std::vector<SineForm> forms{{"AVX2", {YVectorMathAvx2::Sin, YVectorMathAvx2::Cos}}};
    for (const MathForm& form : emulatedAndNative)
        forms.push_back({form.m_name, {form.m_sin, form.m_cos}});
    for (const SineForm& form : forms)
        for (int32_t cosine = 0; cosine < 2; ++cosine)
        {
            const char* name = form.m_name;
            const FloatBlock* blocks = form.m_blocks;
            float out[8];
            blocks[cosine](out, arguments, 8);
            for (int32_t k = 0; k < 8; ++k)
            {
                const float x = arguments[k];
                if (std::fabs(x) < 1e3f)
                    EXPECT_EQ(out[k], One(blocks[cosine], x)) << name << " at " << x;
                else if (cosine != 0)
                    EXPECT_EQ(out[k], 1.0f) << name << " cosine at " << x;
                else
                    EXPECT_EQ(Bits(out[k]), Bits(std::copysign(0.0f, x))) << name << " sine at " << x;
            }
        }
}
