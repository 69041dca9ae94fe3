#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

constexpr YCurveLinearParams kLinear{9.0, 0.25, -1.5};
constexpr YCurveQuadraticParams kQuadratic{0.7, -1.25, 0.125};
constexpr YCurveSqrtQuadraticParams kSqrtQuadratic{0.5, -0.75, 0.2, 0, 99.0, 0.1, 0.3, 1.7, 0.9};
constexpr YCurveCubicParams kCubic{-0.4, 0.3, 1.1, -0.05};
constexpr YCurveOffsetPolyParams kOffsetPoly{0.3, 0.05, -0.2, 0.6, 1.2, -0.1};
constexpr YCurveTwoSidedParams kTwoSided{{0.3, 0.05, -0.2, 0.6, 1.2, -0.1}, {-0.2, -0.1, 0.4, -0.3, 0.8, 0.5}, 0.25};
constexpr YCurvePowerParams kPower{0.5, 0.8, -0.25, 1.5, 1.7, 0.6};
constexpr YCurvePowerTwoSidedParams kPowerTwoSided{{0.5, 0.8, -0.25, 1.5, 1.7, 0.6}, {1.0, 0.4, 0.1, -0.9, 2.5, 1.3}, 0.1};
constexpr YCurvePeriodicParams kPeriodic{9.0, 0.15, -0.3, 0.8, 3.7, 2.9};
// Positions far enough from the start that the scaled offset leaves the 32-bit range.
constexpr YCurvePeriodicParams kPeriodicHuge{9.0, 0.0, 0.5, -0.25, 3e9, 1.5e9};

// A curve kernel run on a copy of the same data by each variant; every form computes the same
// operations in the same order without fused multiply-add, so the outputs agree exactly.
template <typename T>
struct CurveCase
{
    const char* m_name;
    std::function<void(Variant, T* dst, const T* src, int32_t n)> m_run;
};

template <typename Run, typename Reference, typename Sse2, typename Slot>
void Pick(Variant variant, Run& run, Reference& reference, Sse2& sse2, Slot& slot)
{
    switch (variant)
    {
    case Variant::Reference:
        run(reference);
        return;
    case Variant::Sse2:
        run(sse2);
        return;
    case Variant::Table:
        break;
    }
    run(slot);
}

#define CURVE_CASE(T, kernel, ...)                                                                         \
    CurveCase<T>                                                                                           \
    {                                                                                                      \
        #kernel, [](Variant variant, T* dst, const T* src, int32_t n) {                                    \
            auto run = [&](auto&& f) { (void)src; __VA_ARGS__; };                                          \
            Pick(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel);          \
        }                                                                                                  \
    }

// Every kind, Fill over a rising, a falling and a constant ramp, Map over noise with NaN,
// infinities, denormals and signed zeros.
#define CURVE_CASES(T, S)                                                                                  \
    CURVE_CASE(T, CurveLinearFill##S, f(&kLinear, dst, -0.75, 0.013, n)),                                  \
        CURVE_CASE(T, CurveLinearFill##S, f(&kLinear, dst, 0.5, 0.0, n)),                                  \
        CURVE_CASE(T, CurveLinearMap##S, f(&kLinear, dst, src, n)),                                        \
        CURVE_CASE(T, CurveQuadraticFill##S, f(&kQuadratic, dst, -0.75, 0.013, n)),                        \
        CURVE_CASE(T, CurveQuadraticMap##S, f(&kQuadratic, dst, src, n)),                                  \
        CURVE_CASE(T, CurveSqrtQuadraticFill##S, f(&kSqrtQuadratic, dst, -0.75, 0.013, n)),                \
        CURVE_CASE(T, CurveSqrtQuadraticMap##S, f(&kSqrtQuadratic, dst, src, n)),                          \
        CURVE_CASE(T, CurveCubicFill##S, f(&kCubic, dst, 1.5, -0.021, n)),                                 \
        CURVE_CASE(T, CurveCubicMap##S, f(&kCubic, dst, src, n)),                                          \
        CURVE_CASE(T, CurveOffsetPolyFill##S, f(&kOffsetPoly, dst, -0.75, 0.013, n)),                      \
        CURVE_CASE(T, CurveOffsetPolyMap##S, f(&kOffsetPoly, dst, src, n)),                                \
        CURVE_CASE(T, CurveTwoSidedMap##S, f(&kTwoSided, dst, src, n)),                                    \
        CURVE_CASE(T, CurvePowerFill##S, f(&kPower, dst, -0.75, 0.0031, n)),                               \
        CURVE_CASE(T, CurvePowerFill##S, f(&kPower, dst, 0.3, 1e-11, n)),                                  \
        CURVE_CASE(T, CurvePowerAltMap##S, f(&kPower, dst, src, n)),                                       \
        CURVE_CASE(T, CurvePowerMap##S, f(&kPowerTwoSided, dst, src, n)),                                  \
        CURVE_CASE(T, CurveStairFill##S, f(&kPeriodic, dst, -0.75, 0.013, n)),                             \
        CURVE_CASE(T, CurveStairFill##S, f(&kPeriodic, dst, 0.6, 0.0, n)),                                 \
        CURVE_CASE(T, CurveStairMap##S, f(&kPeriodic, dst, src, n)),                                       \
        CURVE_CASE(T, CurveStairMap##S, f(&kPeriodicHuge, dst, src, n)),                                   \
        CURVE_CASE(T, CurvePulseFill##S, f(&kPeriodic, dst, -0.75, 0.013, n)),                             \
        CURVE_CASE(T, CurvePulseMap##S, f(&kPeriodic, dst, src, n)),                                       \
        CURVE_CASE(T, CurvePulseMap##S, f(&kPeriodicHuge, dst, src, n)),                                   \
        CURVE_CASE(T, CurveToothFill##S, f(&kPeriodic, dst, -0.75, 0.013, n)),                             \
        CURVE_CASE(T, CurveToothMap##S, f(&kPeriodic, dst, src, n)),                                       \
        CURVE_CASE(T, CurveTriangleFill##S, f(&kPeriodic, dst, -0.75, 0.013, n)),                          \
        CURVE_CASE(T, CurveTriangleMap##S, f(&kPeriodic, dst, src, n)),                                    \
        CURVE_CASE(T, CurveSineFill##S, f(&kPeriodic, dst, -0.75, 0.013, n)),                              \
        CURVE_CASE(T, CurveSineFill##S, f(&kPeriodic, dst, 0.4, 0.0, n)),                                  \
        CURVE_CASE(T, CurveSineMap##S, f(&kPeriodic, dst, src, n))

const CurveCase<float> kFloatCases[] = {CURVE_CASES(float, Float)};
const CurveCase<double> kDoubleCases[] = {CURVE_CASES(double, Double)};

template <typename T>
void PrintTo(const CurveCase<T>& c, std::ostream* os)
{
    *os << c.m_name;
}

// Every length to 67 and some longer ones, so each form's full steps, its last partial step and
// its element-by-element values all occur.
const std::vector<int32_t>& FormLengths()
{
    static const std::vector<int32_t> s_lengths = [] {
        std::vector<int32_t> lengths;
        for (int32_t n = 0; n <= 67; ++n)
            lengths.push_back(n);
        for (int32_t n : {255, 256, 257, 1000, 4096})
            lengths.push_back(n);
        return lengths;
    }();
    return s_lengths;
}

// The reference, the SSE2 form and the table at every level this processor has: each against the
// reference, and the table's bits (signed zeros and NaN payloads included) against the SSE2 form's.
template <typename T>
void CheckEveryForm(const CurveCase<T>& c)
{
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const bool inPlace : {false, true})
        {
            for (const int32_t offset : Offsets())
            {
                for (const int32_t n : FormLengths())
                {
                    const size_t size = static_cast<size_t>(n) + 3;
                    GuardedBuffer<T> source(size);
                    Fill(source.Data(), size, 41u);
                    GuardedBuffer<T> expected = source;
                    c.m_run(Variant::Reference, expected.Data() + offset, (inPlace ? expected : source).Data() + offset, n);
                    GuardedBuffer<T> sse2 = source;
                    for (const Variant variant : {Variant::Sse2, Variant::Table})
                    {
                        GuardedBuffer<T> actual = source;
                        GuardedBuffer<T> input = source;
                        c.m_run(variant, actual.Data() + offset, (inPlace ? actual : input).Data() + offset, n);
                        const std::string what = std::string(c.m_name) + " level " + std::to_string(cap) +
                                                 (variant == Variant::Table ? " table" : " sse2") + " n=" + std::to_string(n) +
                                                 " offset=" + std::to_string(offset) + (inPlace ? " in place" : "");
                        EXPECT_TRUE(actual.GuardsIntact()) << what;
                        ExpectClose(expected.Storage().data(), actual.Storage().data(), expected.Storage().size(), 0, what);
                        if (variant == Variant::Sse2)
                            sse2 = actual;
                        else
                            EXPECT_EQ(std::memcmp(sse2.Storage().data(), actual.Storage().data(), sizeof(T) * sse2.Storage().size()), 0)
                                << what << " against the SSE2 form's bits";
                    }
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
        }
    }
}

class FloatCurveForms : public ::testing::TestWithParam<CurveCase<float>>
{
};

class DoubleCurveForms : public ::testing::TestWithParam<CurveCase<double>>
{
};

TEST_P(FloatCurveForms, EveryFormMatchesTheReference)
{
    CheckEveryForm(GetParam());
}

TEST_P(DoubleCurveForms, EveryFormMatchesTheReference)
{
    CheckEveryForm(GetParam());
}

template <typename T>
std::string CaseName(const ::testing::TestParamInfo<CurveCase<T>>& info)
{
    return std::string(info.param.m_name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(AllSlots, FloatCurveForms, ::testing::ValuesIn(kFloatCases), CaseName<float>);
INSTANTIATE_TEST_SUITE_P(AllSlots, DoubleCurveForms, ::testing::ValuesIn(kDoubleCases), CaseName<double>);

TEST(CurveKernels, StairTruncatesTowardZero)
{
    const YCurvePeriodicParams stair{0.0, 0.0, 0.0, 0.0, 4.0, 0.25};
    const float positions[5] = {0.1f, 0.3f, 0.6f, 0.9f, -0.1f};
    float values[5];
    YKernels::CurveStairMapFloat(&stair, values, positions, 5);
    EXPECT_EQ(values[0], 0.0f);
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_EQ(values[2], 0.5f);
    EXPECT_EQ(values[3], 0.75f);
    EXPECT_EQ(values[4], 0.0f);
    const double wide[5] = {0.1, 0.3, 0.6, 0.9, -0.1};
    double exact[5];
    YKernels::CurveStairMapDouble(&stair, exact, wide, 5);
    EXPECT_EQ(exact[0], 0.0);
    EXPECT_EQ(exact[1], 0.25);
    EXPECT_EQ(exact[2], 0.5);
    EXPECT_EQ(exact[3], 0.75);
    EXPECT_EQ(exact[4], 0.0);
}

TEST(CurveKernels, PulseAlternatesEveryHalfUnit)
{
    const YCurvePeriodicParams pulse{0.0, 1.0, 3.0, -2.0, 0.0, 2.0};
    float values[8];
    YKernels::CurvePulseFillFloat(&pulse, values, 1.25, 0.5, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], i % 2 == 0 ? 3.0f : -2.0f) << i;
    double wide[8];
    YKernels::CurvePulseFillDouble(&pulse, wide, 1.25, 0.5, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(wide[i], i % 2 == 0 ? 3.0 : -2.0) << i;
}

TEST(CurveKernels, SineRunsFromTroughToCrest)
{
    const double pi = 3.141592653589793;
    const YCurvePeriodicParams sine{0.0, 0.5, 1.0, 0.25, 0.0, pi};
    const double positions[2] = {0.5, 1.5};
    double values[2];
    YKernels::CurveSineMapDouble(&sine, values, positions, 2);
    EXPECT_NEAR(values[0], 0.75, 1e-15);
    EXPECT_NEAR(values[1], 1.25, 1e-15);
    const float narrow[2] = {0.5f, 1.5f};
    float out[2];
    YKernels::CurveSineMapFloat(&sine, out, narrow, 2);
    EXPECT_NEAR(out[0], 0.75f, 1e-6f);
    EXPECT_NEAR(out[1], 1.25f, 1e-6f);
}

TEST(CurveKernels, TriangleRisesToItsPeak)
{
    const YCurvePeriodicParams triangle{0.0, 0.0, 1.0, 2.0, 0.0, 1.0};
    const float positions[3] = {0.0f, 0.25f, 0.5f};
    float values[3];
    YKernels::CurveTriangleMapFloat(&triangle, values, positions, 3);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 3.0f);
}

TEST(CurveKernels, PowerWithUnitExponentsIsAClampedLine)
{
    const YCurvePowerParams power{0.5, 0.5, 1.0, 2.0, 1.0, 1.0};
    const double positions[4] = {-0.5, 0.0, 0.5, 3.0};
    double values[4];
    YKernels::CurvePowerAltMapDouble(&power, values, positions, 4);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 1.5);
    EXPECT_EQ(values[2], 2.0);
    EXPECT_EQ(values[3], 3.0);
}

TEST(CurveKernels, TwoSidedKindsUseTheRightRecordAtTheSplit)
{
    const YCurveTwoSidedParams poly{{0.0, 0.0, 0.0, 0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, 0.5};
    const double positions[2] = {0.25, 0.5};
    double values[2];
    YKernels::CurveTwoSidedMapDouble(&poly, values, positions, 2);
    EXPECT_EQ(values[0], -1.0);
    EXPECT_EQ(values[1], 1.0);
    const YCurvePowerTwoSidedParams power{{0.0, 1.0, -1.0, 0.0, 1.0, 1.0}, {0.0, 1.0, 1.0, 0.0, 1.0, 1.0}, 0.5};
    const float narrow[2] = {0.25f, 0.5f};
    float out[2];
    YKernels::CurvePowerMapFloat(&power, out, narrow, 2);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(out[1], 1.0f);
}

TEST(CurveKernels, FillWithoutStepWritesTheStartValueEverywhere)
{
    const YCurveCubicParams cubic{1.0, 0.0, 0.0, 0.5};
    float values[9];
    YKernels::CurveCubicFillFloat(&cubic, values, 2.0, 0.0, 9);
    for (const float v : values)
        EXPECT_EQ(v, 8.5f);
    const YCurvePeriodicParams stair{0.0, 0.0, 1.0, 0.0, 2.0, 0.5};
    YKernels::CurveStairFillFloat(&stair, values, 1.6, 0.0, 9);
    for (const float v : values)
        EXPECT_EQ(v, 2.5f);
}

TEST(CurveKernels, EmptyAndNegativeCountsWriteNothing)
{
    float values[2] = {7.0f, 7.0f};
    YKernels::CurveSineFillFloat(&kPeriodic, values, 0.0, 0.1, 0);
    YKernels::CurvePowerAltMapFloat(&kPower, values, values, -3);
    YKernels::CurveLinearFillFloat(&kLinear, values, 0.0, 0.1, -1);
    EXPECT_EQ(values[0], 7.0f);
    EXPECT_EQ(values[1], 7.0f);
}

TEST(CurveKernels, FloatMapsGiveTheReferenceBitsInEveryForm)
{
    const YCurveQuadraticParams* q = &kQuadratic;
    std::vector<std::pair<std::string, FloatMap>> forms = {
        {"sse2", [=](float* d, const float* s, int32_t n) { YKernelsSse2::CurveQuadraticMapFloat(q, d, s, n); }},
        {"table", [=](float* d, const float* s, int32_t n) { YKernels::CurveQuadraticMapFloat(q, d, s, n); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2",
                           [=](float* d, const float* s, int32_t n) { YKernelsAvx2::CurveQuadraticMapFloat(q, d, s, n); });
    ExpectMapGivesTheReferenceBits(
        [=](float* d, const float* s, int32_t n) { YKernelReference::CurveQuadraticMapFloat(q, d, s, n); }, forms);
    // The linear map through the table takes the scale-and-offset slot's form.
    const YCurveLinearParams* l = &kLinear;
    ExpectMapGivesTheReferenceBits(
        [=](float* d, const float* s, int32_t n) { YKernelReference::CurveLinearMapFloat(l, d, s, n); },
        {{"table", [=](float* d, const float* s, int32_t n) { YKernels::CurveLinearMapFloat(l, d, s, n); }}});
}

TEST(CurveKernels, QuadraticFloatFormsComputeInFloat)
{
    const YCurveQuadraticParams quadratic{0.1, 0.2, 0.3};
    const float x = 0.7f;
    float value = 0.0f;
    YKernels::CurveQuadraticMapFloat(&quadratic, &value, &x, 1);
    EXPECT_EQ(value, (0.1f * x + 0.2f) * x + 0.3f);
}

} // namespace
