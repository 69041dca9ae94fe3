#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelColumns.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelCurveOracle.h"
#include "tests/kernels/detail/KernelCurveParams.h"
#include "tests/kernels/detail/KernelCurveSteps.h"
#include "tests/kernels/detail/KernelLaneMathDouble.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using namespace KernelTest;

namespace
{

// A curve kernel run on a copy of the same data by each variant; every form computes the same
// operations in the same order without fused multiply-add, so the outputs agree exactly.
template <typename T>
struct CurveCase
{
    const char* m_name;
    std::function<void(Variant, T* dst, const T* src, int32_t n)> m_run;
    // Set for the power and sine kinds, whose AVX-512 form takes the vector approximations and fused
    // steps: ApproximatedKinds holds it to its bound instead of to the SSE2 form's bits.
    bool m_approximated = false;
    // Set for the kinds whose forms call the table's ramp or scale-and-offset slot, which the
    // AVX-512 column rounds once: there every form gives this computation's bits.
    std::function<void(T* dst, const T* src, int32_t n)> m_fusedCallee = nullptr;
    // Set for the kinds whose own AVX-512 form is written: the fused computation its table gives.
    std::function<void(T* dst, const T* src, int32_t n)> m_fusedForm = nullptr;
};

// The slot number of a kernel named in the table's slot list.
constexpr int32_t SlotNumber(std::string_view name)
{
#define Y_KERNEL_SLOT(number, slotName, signature)                                                         \
    if (name == #slotName)                                                                                 \
        return number;
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
    return -1;
}

// The AVX-512 column's own steps of the curve kinds (tests/kernels/detail/KernelCurveOracle.h): a
// Fill's position i at fma(i, b, a) in double, every product meeting its sum in one rounding but
// where a kind's last values one by one take their own rule.
namespace Fused = CurveOracle;

// The positions the AVX-512 column's ramp slots lay out (or the constant a when the step is
// negligible, as every form's Fill takes it): element i at fma(i, b, a), rounded once to float, and
// the column's double ramp.
template <typename T>
void FusedRamp(T* dst, double a, double b, int32_t n)
{
    CurveOracle::LaidOutPositions(dst, a, b, n);
}

// The linear map as the AVX-512 column's scale-and-offset slots give it: one rounding in T.
template <typename T>
void FusedLinearMap(T* dst, const T* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], static_cast<T>(kLinear.m_slope), static_cast<T>(kLinear.m_offset));
}

// The start and step of the quadratic Fill cases.
constexpr double kQuadraticFillStart = -0.75;
constexpr double kQuadraticFillStep = 0.013;

// The start and step of the cubic and offset-polynomial Fill cases.
constexpr double kCubicFillStart = 1.5;
constexpr double kCubicFillStep = -0.021;
constexpr double kOffsetPolyFillStart = -0.75;
constexpr double kOffsetPolyFillStep = 0.013;

// Fill starts beyond the finite: the ramp of values is infinite or NaN throughout.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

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

// A kind whose own AVX-512 form rounds once: where that form is written, the table of the AVX-512
// column gives Fused::base's bits.
#define FUSED_CURVE_CASE(T, base, S, ...)                                                                  \
    CurveCase<T>                                                                                           \
    {                                                                                                      \
        #base #S,                                                                                          \
            [](Variant variant, T* dst, const T* src, int32_t n) {                                         \
                auto run = [&](auto&& f) { (void)src; __VA_ARGS__; };                                      \
                Pick(variant, run, YKernelReference::base##S, YKernelsSse2::base##S, YKernels::base##S);   \
            },                                                                                             \
            false, nullptr,                                                                                \
            YKernelColumns::kAvx512Written<SlotNumber(#base #S)>                                           \
                ? std::function<void(T*, const T*, int32_t)>([](T* dst, const T* src, int32_t n) {         \
                      auto run = [&](auto&& f) { (void)src; __VA_ARGS__; };                                \
                      run(Fused::base<T>);                                                                 \
                  })                                                                                       \
                : nullptr                                                                                  \
    }

#define APPROXIMATED_CURVE_CASE(T, kernel, ...)                                                            \
    CurveCase<T>                                                                                           \
    {                                                                                                      \
        #kernel,                                                                                           \
            [](Variant variant, T* dst, const T* src, int32_t n) {                                         \
                auto run = [&](auto&& f) { (void)src; __VA_ARGS__; };                                      \
                Pick(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel);      \
            },                                                                                             \
            true                                                                                           \
    }

// A Fill that lays out its positions with the table's ramp slot and maps them in place.
#define RAMPED_CURVE_CASE(T, kernel, map, params, a, b, approximated)                                       \
    CurveCase<T>                                                                                           \
    {                                                                                                      \
        #kernel,                                                                                           \
            [](Variant variant, T* dst, const T* src, int32_t n) {                                         \
                auto run = [&](auto&& f) { (void)src; f(&params, dst, a, b, n); };                         \
                Pick(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel);      \
            },                                                                                             \
            approximated,                                                                                  \
            [](T* dst, const T*, int32_t n) {                                                              \
                FusedRamp(dst, a, b, n);                                                                   \
                YKernelReference::map(&params, dst, dst, n);                                               \
            },                                                                                             \
    }

// A Fill that lays out its positions with the table's ramp slot and maps them in place with its own
// map, which rounds once in the AVX-512 column where written.
#define RAMPED_FUSED_CURVE_CASE(T, base, S, params, a, b)                                                  \
    CurveCase<T>                                                                                           \
    {                                                                                                      \
        #base "Fill" #S,                                                                                   \
            [](Variant variant, T* dst, const T* src, int32_t n) {                                         \
                auto run = [&](auto&& f) { (void)src; f(&params, dst, a, b, n); };                         \
                Pick(variant, run, YKernelReference::base##Fill##S, YKernelsSse2::base##Fill##S,           \
                     YKernels::base##Fill##S);                                                             \
            },                                                                                             \
            false,                                                                                         \
            [](T* dst, const T*, int32_t n) {                                                              \
                FusedRamp(dst, a, b, n);                                                                   \
                YKernelReference::base##Map##S(&params, dst, dst, n);                                      \
            },                                                                                             \
            YKernelColumns::kAvx512Written<SlotNumber(#base "Fill" #S)>                                    \
                ? std::function<void(T*, const T*, int32_t)>([](T* dst, const T*, int32_t n) {             \
                      FusedRamp(dst, a, b, n);                                                             \
                      Fused::base##Map<T>(&params, dst, dst, n);                                           \
                  })                                                                                       \
                : nullptr                                                                                  \
    }

// Every kind, Fill over a rising, a falling and a constant ramp, Map over noise with NaN,
// infinities, denormals and signed zeros.
#define CURVE_CASES(T, S)                                                                                  \
    FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, -0.75, 0.013, n)),                            \
        FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, 0.5, 0.0, n)),                            \
        FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, 0.1, 0.013, n)),                          \
        FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, 1e300, -3e297, n)),                       \
        FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, -kInfinity, 0.5, n)),                     \
        FUSED_CURVE_CASE(T, CurveLinearFill, S, f(&kLinear, dst, kNotANumber, 0.5, n)),                    \
        CurveCase<T>{"CurveLinearMap" #S,                                                                  \
                     [](Variant variant, T* dst, const T* src, int32_t n) {                                \
                         auto run = [&](auto&& f) { f(&kLinear, dst, src, n); };                           \
                         Pick(variant, run, YKernelReference::CurveLinearMap##S, YKernelsSse2::CurveLinearMap##S, \
                              YKernels::CurveLinearMap##S);                                                \
                     },                                                                                    \
                     false, FusedLinearMap<T>},                                                            \
        FUSED_CURVE_CASE(T, CurveQuadraticFill, S, f(&kQuadratic, dst, kQuadraticFillStart, kQuadraticFillStep, n)), \
        FUSED_CURVE_CASE(T, CurveQuadraticMap, S, f(&kQuadratic, dst, src, n)),                            \
        FUSED_CURVE_CASE(T, CurveSqrtQuadraticFill, S, f(&kSqrtQuadratic, dst, kQuadraticFillStart, kQuadraticFillStep, n)), \
        FUSED_CURVE_CASE(T, CurveSqrtQuadraticMap, S, f(&kSqrtQuadratic, dst, src, n)),                    \
        FUSED_CURVE_CASE(T, CurveCubicFill, S, f(&kCubic, dst, kCubicFillStart, kCubicFillStep, n)),       \
        FUSED_CURVE_CASE(T, CurveCubicMap, S, f(&kCubic, dst, src, n)),                                    \
        FUSED_CURVE_CASE(T, CurveOffsetPolyFill, S, f(&kOffsetPoly, dst, kOffsetPolyFillStart, kOffsetPolyFillStep, n)), \
        FUSED_CURVE_CASE(T, CurveOffsetPolyMap, S, f(&kOffsetPoly, dst, src, n)),                          \
        FUSED_CURVE_CASE(T, CurveTwoSidedMap, S, f(&kTwoSided, dst, src, n)),                              \
        RAMPED_CURVE_CASE(T, CurvePowerFill##S, CurvePowerAltMap##S, kPower, -0.75, 0.0031, true),         \
        RAMPED_CURVE_CASE(T, CurvePowerFill##S, CurvePowerAltMap##S, kPower, 0.3, 1e-11, true),            \
        APPROXIMATED_CURVE_CASE(T, CurvePowerAltMap##S, f(&kPower, dst, src, n)),                          \
        APPROXIMATED_CURVE_CASE(T, CurvePowerMap##S, f(&kPowerTwoSided, dst, src, n)),                     \
        RAMPED_FUSED_CURVE_CASE(T, CurveStair, S, kPeriodic, -0.75, 0.013),                                \
        RAMPED_FUSED_CURVE_CASE(T, CurveStair, S, kPeriodic, 0.6, 0.0),                                    \
        FUSED_CURVE_CASE(T, CurveStairMap, S, f(&kPeriodic, dst, src, n)),                                 \
        FUSED_CURVE_CASE(T, CurveStairMap, S, f(&kPeriodicHuge, dst, src, n)),                             \
        FUSED_CURVE_CASE(T, CurvePulseFill, S, f(&kPeriodic, dst, -0.75, 0.013, n)),                       \
        FUSED_CURVE_CASE(T, CurvePulseMap, S, f(&kPeriodic, dst, src, n)),                                 \
        FUSED_CURVE_CASE(T, CurvePulseMap, S, f(&kPeriodicHuge, dst, src, n)),                             \
        FUSED_CURVE_CASE(T, CurveToothFill, S, f(&kPeriodic, dst, kQuadraticFillStart, kQuadraticFillStep, n)), \
        FUSED_CURVE_CASE(T, CurveToothMap, S, f(&kPeriodic, dst, src, n)),                                 \
        FUSED_CURVE_CASE(T, CurveTriangleFill, S, f(&kPeriodic, dst, kQuadraticFillStart, kQuadraticFillStep, n)), \
        FUSED_CURVE_CASE(T, CurveTriangleMap, S, f(&kPeriodic, dst, src, n)),                              \
        RAMPED_CURVE_CASE(T, CurveSineFill##S, CurveSineMap##S, kPeriodic, -0.75, 0.013, true),            \
        RAMPED_CURVE_CASE(T, CurveSineFill##S, CurveSineMap##S, kPeriodic, 0.4, 0.0, true),                \
        APPROXIMATED_CURVE_CASE(T, CurveSineMap##S, f(&kPeriodic, dst, src, n))

const CurveCase<float> kFloatCases[] = {CURVE_CASES(float, Float)};
const CurveCase<double> kDoubleCases[] = {CURVE_CASES(double, Double)};

template <typename T>
void PrintTo(const CurveCase<T>& c, std::ostream* os)
{
    *os << c.m_name;
}

// The reference, the SSE2 form and the table at every level this processor has but the AVX2 one
// (YKernelsCurveOracleTest holds that column to its own steps): each against the reference, and
// the table's bits (signed zeros and NaN payloads included) against the SSE2 form's.
// The polynomial kinds' own AVX-512 forms round once: there the table gives the fused computation's
// bits, on the native column as on the emulated one. The linear map and the ramped Fills of every
// form take the scale-and-offset or the ramp slot's form, which the AVX-512 column rounds once:
// there every form gives the fused computation's bits.
template <typename T>
void CheckEveryForm(const CurveCase<T>& c)
{
    for (const int32_t cap : LevelCaps())
    {
        if (cap == 8)
            continue;
        const LevelCapScope scope(cap);
        const bool avx512 = RunsAvx512Column(cap);
        const bool fused = avx512 && c.m_fusedCallee != nullptr;
        const auto& callee = c.m_fusedCallee;
        const auto& fusedComputation = c.m_fusedForm;
        const bool fusedForm = avx512 && fusedComputation != nullptr;
        for (const bool inPlace : {false, true})
        {
            for (const int32_t offset : Offsets())
            {
                for (const int32_t n : FullLengths())
                {
                    const size_t size = static_cast<size_t>(n) + 3;
                    GuardedBuffer<T> source(size);
                    Fill(source.Data(), size, 41u);
                    GuardedBuffer<T> expected = source;
                    if (fused)
                        callee(expected.Data() + offset, (inPlace ? expected : source).Data() + offset, n);
                    else
                        c.m_run(Variant::Reference, expected.Data() + offset, (inPlace ? expected : source).Data() + offset, n);
                    GuardedBuffer<T> once = source;
                    if (fusedForm)
                        fusedComputation(once.Data() + offset, (inPlace ? once : source).Data() + offset, n);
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
                        if (variant == Variant::Table && avx512 && c.m_approximated)
                            continue;
                        if (variant == Variant::Table && fusedForm)
                        {
                            ExpectClose(once.Storage().data(), actual.Storage().data(), once.Storage().size(), 0,
                                        what + " against the fused computation");
                            if (cap == kEmulatedAvx512Level)
                            {
                                GuardedBuffer<T> native = source;
                                GuardedBuffer<T> nativeInput = source;
                                if (RunOnNativeAvx512Column([&] {
                                        c.m_run(Variant::Table, native.Data() + offset,
                                                (inPlace ? native : nativeInput).Data() + offset, n);
                                    }))
                                {
                                    EXPECT_EQ(std::memcmp(native.Storage().data(), actual.Storage().data(),
                                                          sizeof(T) * native.Storage().size()),
                                              0)
                                        << what << " native against emulated";
                                }
                            }
                            continue;
                        }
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

// ---- The power and sine kinds of the wide columns: vector approximations and fused steps.

enum class ApproximatedKind
{
    Power,
    TwoSidedPower,
    Sine
};

// The relative spacing of T's values (one unit in the last place of 1).
template <typename T>
constexpr double kEpsilon = sizeof(T) == 4 ? 0x1p-23 : 0x1p-52;

// The approximations' relative error per unit of |e ln b| plus 2 (Part of the vector maths' tests:
// a few units in the last place, eight allowed here), on a power b^e.
template <typename T>
constexpr double kVectorError = 8.0 * kEpsilon<T>;

// Where y = fma(1 - Q, amplitude, base) with Q = max(1 - t^p, 0)^q may lie when t^p and then Q come
// from the vector power: the error of t^p carried through the outer power (its worst change over
// the interval of the rest) and the rounding of every step.
template <typename T>
double PowerBound(const YCurvePowerParams& record, T x, T expected)
{
    const T t = (x + static_cast<T>(record.m_shift)) * static_cast<T>(record.m_scale);
    // A negative, NaN or infinite t leaves no rest in either rule (its power is NaN or above 1), so
    // both give base + amplitude.
    if (!(t >= 0) || std::isinf(t))
        return 0.0;
    const long double p = static_cast<T>(record.m_exponent1);
    const long double q = static_cast<T>(record.m_exponent2);
    const long double amplitude = std::fabs(static_cast<long double>(static_cast<T>(record.m_amplitude)));
    const long double power = std::pow(static_cast<long double>(t), p);
    long double powerError = kEpsilon<T>;
    if (t > 0)
        powerError += power * (std::fabs(p * std::log(static_cast<long double>(t))) + 2) * kVectorError<T>;
    const long double rest = std::max(1 - power, 0.0L);
    const long double restError = powerError + kEpsilon<T>;
    const long double low = std::pow(std::max(rest - restError, 0.0L), q);
    const long double high = std::pow(rest + restError, q);
    long double outerError = high - low;
    if (rest > 0)
        outerError += std::pow(rest, q) * (std::fabs(q * std::log(rest)) + 2) * kVectorError<T>;
    return static_cast<double>(amplitude * (outerError + kEpsilon<T>) +
                               4 * kEpsilon<T> * std::fabs(static_cast<long double>(expected)));
}

// Where the sine kind's y may lie: the fused argument (one rounding of the product instead of two
// roundings), the vector sine's few units and the fused scaling. Beyond the vector sine's range
// (the reduction's integer no longer exact) any value of the sine may come out.
template <typename T>
double SineBound(const YCurvePeriodicParams& record, T x, T expected)
{
    const T d = x - static_cast<T>(record.m_startX);
    const double product = std::fabs(static_cast<double>(d) * static_cast<T>(record.m_rate2));
    const double amplitude = std::fabs(static_cast<double>(static_cast<T>(record.m_span)));
    const double range = sizeof(T) == 4 ? 8.0e6 : 1.0e9;
    if (!(product < range))
        return 2.0 * amplitude + 4.0 * kEpsilon<T> * std::fabs(static_cast<double>(expected));
    const double argumentError = 2.0 * kEpsilon<T> * (2.0 * product + 2.0);
    return amplitude * (argumentError + 8.0 * kEpsilon<T>) + 4.0 * kEpsilon<T> * std::fabs(static_cast<double>(expected));
}

// Where the AVX-512 column's own NaN rules part from the SSE2 form's values: the power's vector
// steps keep the NaN rest of a negative or NaN t (the SSE2 form's is base + amplitude), and the
// sine's give the centre for a NaN or infinite argument whose step holds a finite one beyond range
// (the SSE2 form's is NaN).
template <typename T>
bool Avx512NaNRule(ApproximatedKind kind, const void* record, T x, T e, T a)
{
    if (kind == ApproximatedKind::Power && std::isnan(a))
    {
        const auto& p = *static_cast<const YCurvePowerParams*>(record);
        return !((x + static_cast<T>(p.m_shift)) * static_cast<T>(p.m_scale) >= 0);
    }
    if (kind == ApproximatedKind::Sine && std::isnan(e))
        return a == static_cast<T>(static_cast<const YCurvePeriodicParams*>(record)->m_level);
    return false;
}

// A wide form's values against the SSE2 form's, element by element: the same NaN, the same
// value, or apart by no more than the kind's bound at the element's position (or, in the AVX-512
// column, as its own NaN rules give).
template <typename T>
void ExpectWithinTheCurveBound(ApproximatedKind kind, const void* record, const T* positions, const T* sse2,
                               const T* actual, int32_t n, const std::string& what, bool avx512)
{
    int32_t reported = 0;
    for (int32_t i = 0; i < n && reported < 3; ++i)
    {
        const T e = sse2[i];
        const T a = actual[i];
        if ((std::isnan(e) && std::isnan(a)) || e == a || (avx512 && Avx512NaNRule(kind, record, positions[i], e, a)))
            continue;
        bool ok = false;
        if (!std::isnan(e) && !std::isnan(a))
        {
            const double difference = std::fabs(static_cast<double>(e) - static_cast<double>(a));
            switch (kind)
            {
            case ApproximatedKind::Power:
                ok = difference <= PowerBound(*static_cast<const YCurvePowerParams*>(record), positions[i], e);
                break;
            case ApproximatedKind::TwoSidedPower:
            {
                // The library's power in both, the scaling fused: one rounding of the sum apart.
                const auto& p = *static_cast<const YCurvePowerTwoSidedParams*>(record);
                const YCurvePowerParams& side = static_cast<double>(positions[i]) < p.m_split ? p.m_left : p.m_right;
                ok = sizeof(T) == 4 ? UlpDistance(e, a) <= 1.0
                                    : difference <= 0x1p-52 * (std::fabs(side.m_amplitude) + std::fabs(static_cast<double>(e)));
                break;
            }
            case ApproximatedKind::Sine:
                ok = difference <= SineBound(*static_cast<const YCurvePeriodicParams*>(record), positions[i], e);
                break;
            }
        }
        if (!ok)
        {
            ADD_FAILURE() << what << " at " << i << " (position " << positions[i] << "): SSE2 " << e << " got " << a;
            ++reported;
        }
    }
}

template <typename T>
struct ApproximatedCase
{
    const char* m_name;
    ApproximatedKind m_kind;
    const void* m_record;
    // Fill forms: the start and the step of the positions; Map forms read theirs.
    bool m_fill;
    double m_start;
    double m_step;
    std::function<void(bool sse2, T* dst, const T* src, int32_t n)> m_run;
};

template <typename T>
void RampPositions(T* dst, double start, double step, int32_t n)
{
    if (std::fabs(step) < 1e-10)
        std::fill(dst, dst + n, static_cast<T>(start));
    else if constexpr (sizeof(T) == 4)
        YKernelsSse2::FillRamp(dst, n, start, step);
    else
        YKernelsSse2::FillRampDouble(dst, n, start, step);
}

#define APPROXIMATED(T, kernel, kind, record, fill, a, b, ...)                                             \
    ApproximatedCase<T>                                                                                    \
    {                                                                                                      \
        #kernel, kind, record, fill, a, b, [](bool sse2, T* dst, const T* src, int32_t n) {                \
            (void)src;                                                                                     \
            auto run = [&](auto&& f) { __VA_ARGS__; };                                                     \
            if (sse2)                                                                                      \
                run(YKernelsSse2::kernel);                                                                 \
            else                                                                                           \
                run(YKernels::kernel);                                                                     \
        }                                                                                                  \
    }

// Sine positions reaching arguments beyond the vector sine's range in the float and double forms.
constexpr YCurvePeriodicParams kSineFast{9.0, 0.5, 0.25, 2.0, 0.0, 7.3e8};

#define APPROXIMATED_CASES(T, S)                                                                           \
    APPROXIMATED(T, CurvePowerFill##S, ApproximatedKind::Power, &kPower, true, -0.75, 0.0031,                 \
                 f(&kPower, dst, -0.75, 0.0031, n)),                                                       \
        APPROXIMATED(T, CurvePowerFill##S, ApproximatedKind::Power, &kPower, true, 0.3, 1e-11,              \
                     f(&kPower, dst, 0.3, 1e-11, n)),                                                      \
        APPROXIMATED(T, CurvePowerAltMap##S, ApproximatedKind::Power, &kPower, false, 0, 0, f(&kPower, dst, src, n)), \
        APPROXIMATED(T, CurvePowerMap##S, ApproximatedKind::TwoSidedPower, &kPowerTwoSided, false, 0, 0,    \
                     f(&kPowerTwoSided, dst, src, n)),                                                     \
        APPROXIMATED(T, CurveSineFill##S, ApproximatedKind::Sine, &kPeriodic, true, -0.75, 0.013,           \
                     f(&kPeriodic, dst, -0.75, 0.013, n)),                                                 \
        APPROXIMATED(T, CurveSineFill##S, ApproximatedKind::Sine, &kPeriodic, true, 0.4, 0.0,               \
                     f(&kPeriodic, dst, 0.4, 0.0, n)),                                                     \
        APPROXIMATED(T, CurveSineMap##S, ApproximatedKind::Sine, &kPeriodic, false, 0, 0, f(&kPeriodic, dst, src, n)), \
        APPROXIMATED(T, CurveSineMap##S, ApproximatedKind::Sine, &kSineFast, false, 0, 0, f(&kSineFast, dst, src, n))

// At every level this processor has but the AVX2 one (YKernelsCurveOracleTest holds that column to
// its own steps), over every length to 67 and longer ones, offsets 0 to 3, in place and on noise with
// NaN, infinities, denormals and signed zeros: the table's values against the SSE2 form's, to the
// bit at the SSE2 level and within the kind's bound in the AVX-512 column.
template <typename T>
void CheckApproximatedKinds(const std::vector<ApproximatedCase<T>>& cases)
{
    for (const int32_t cap : LevelCaps())
    {
        if (cap == 8)
            continue;
        const LevelCapScope scope(cap);
        for (const ApproximatedCase<T>& c : cases)
            for (const bool inPlace : {false, true})
                for (const int32_t offset : Offsets())
                    for (const int32_t n : FullLengths())
                    {
                        const size_t size = static_cast<size_t>(n) + 3;
                        GuardedBuffer<T> source(size);
                        Fill(source.Data(), size, 43u);
                        GuardedBuffer<T> sse2 = source;
                        GuardedBuffer<T> actual = source;
                        GuardedBuffer<T> input = source;
                        c.m_run(true, sse2.Data() + offset, source.Data() + offset, n);
                        c.m_run(false, actual.Data() + offset, (inPlace ? actual : input).Data() + offset, n);
                        const std::string what = std::string(c.m_name) + " level " + std::to_string(cap) + " n=" +
                                                 std::to_string(n) + " offset=" + std::to_string(offset) +
                                                 (inPlace ? " in place" : "");
                        ASSERT_TRUE(actual.GuardsIntact()) << what;
                        if (cap < 8)
                        {
                            ASSERT_EQ(std::memcmp(sse2.Storage().data(), actual.Storage().data(),
                                                  sizeof(T) * sse2.Storage().size()), 0)
                                << what;
                            continue;
                        }
                        std::vector<T> positions(source.Data() + offset, source.Data() + offset + n);
                        if (c.m_fill)
                            RampPositions(positions.data(), c.m_start, c.m_step, n);
                        ExpectWithinTheCurveBound(c.m_kind, c.m_record, positions.data(), sse2.Data() + offset,
                                                  actual.Data() + offset, n, what, RunsAvx512Column(cap));
                        if (cap == kEmulatedAvx512Level)
                        {
                            GuardedBuffer<T> native = source;
                            GuardedBuffer<T> nativeInput = source;
                            if (RunOnNativeAvx512Column([&] {
                                    c.m_run(false, native.Data() + offset, (inPlace ? native : nativeInput).Data() + offset, n);
                                }))
                            {
                                EXPECT_EQ(std::memcmp(native.Storage().data(), actual.Storage().data(),
                                                      sizeof(T) * native.Storage().size()),
                                          0)
                                    << what << " native against emulated";
                            }
                        }
                        if (::testing::Test::HasFailure())
                            return;
                    }
    }
}

TEST(CurveKernels, PowerAndSineKindsStayWithinTheirBoundAtEveryLevel)
{
    CheckApproximatedKinds<float>({APPROXIMATED_CASES(float, Float)});
    CheckApproximatedKinds<double>({APPROXIMATED_CASES(double, Double)});
}

// The steps of the float power map at the AVX2 level: with count 11 the last three values take the
// library's power (with the scaling fused) and the first eight the vector power; with count 12 all
// twelve take the vector power, within its bound; t = 0 gives the base and t = 1 base + amplitude.
TEST(CurveKernels, PowerMapTakesTheLibraryForTheLastValuesOfABlock)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    const YCurvePowerParams power{-0.25, 2.0, 0.5, -2.0, 2.2, 0.45};
    std::vector<float> x(12);
    for (int32_t i = 0; i < 12; ++i)
        x[i] = 0.1f + 0.07f * static_cast<float>(i);
    const auto rule = [&](float v) {
        const float f[6] = {static_cast<float>(power.m_shift), static_cast<float>(power.m_scale),
                            static_cast<float>(power.m_base), static_cast<float>(power.m_amplitude),
                            static_cast<float>(power.m_exponent1), static_cast<float>(power.m_exponent2)};
        const float rest = 1.0f - std::pow((v + f[0]) * f[1], f[4]);
        return std::fma(1.0f - std::pow(rest > 0.0f ? rest : 0.0f, f[5]), f[3], f[2]);
    };
    std::vector<float> eleven(11);
    YKernelsAvx2::CurvePowerAltMapFloat(&power, eleven.data(), x.data(), 11);
    for (int32_t i = 8; i < 11; ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(eleven[i]), std::bit_cast<uint32_t>(rule(x[i]))) << i;
    std::vector<float> twelve(12);
    YKernelsAvx2::CurvePowerAltMapFloat(&power, twelve.data(), x.data(), 12);
    for (int32_t i = 0; i < 12; ++i)
    {
        EXPECT_LE(std::fabs(twelve[i] - rule(x[i])), PowerBound(power, x[i], rule(x[i]))) << i;
        if (i < 8)
        {
            EXPECT_EQ(twelve[i], eleven[i]) << i;
        }
    }
    // t = 0 and t = 1 (x = 0.25 and x = 0.75), in a vector step and one by one.
    const float ends[5] = {0.25f, 0.75f, 0.25f, 0.75f, 0.25f};
    float y[5];
    YKernelsAvx2::CurvePowerAltMapFloat(&power, y, ends, 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(y[i], i % 2 == 0 ? 0.5f : -1.5f) << i;
}

// The steps of the AVX-512 power and sine kinds, on the native column where the processor has it
// and on the emulated one: float blocks take 16, 8 and 4 lanes, then the library for the last 0 to
// 3 values; double blocks 8, 4 and 2 lanes, then the library for the last one. A value gets the
// same bits in every vector step; the library values equal the single-value rule.
TEST(CurveKernels, Avx512PowerAndSineKindsTakeTheLibraryAfterTheirLastVectorStep)
{
    const YCurvePowerParams power{-0.25, 2.0, 0.5, -2.0, 2.2, 0.45};
    const YCurvePeriodicParams sine{9.0, 0.1, 0.25, 2.0, 0.0, 3.7};
    const auto powerRule = [&](float v) {
        const float f[6] = {static_cast<float>(power.m_shift), static_cast<float>(power.m_scale),
                            static_cast<float>(power.m_base), static_cast<float>(power.m_amplitude),
                            static_cast<float>(power.m_exponent1), static_cast<float>(power.m_exponent2)};
        const float rest = 1.0f - std::pow((v + f[0]) * f[1], f[4]);
        return std::fma(1.0f - std::pow(rest > 0.0f ? rest : 0.0f, f[5]), f[3], f[2]);
    };
    const auto sineRule = [&](float v) {
        return std::fma(std::sin(std::fma(v - 0.1f, 3.7f, -1.5707964f)), 2.0f, 0.25f);
    };
    const auto powerRuleDouble = [&](double v) {
        const double rest = 1.0 - std::pow((v + power.m_shift) * power.m_scale, power.m_exponent1);
        return std::fma(1.0 - std::pow(rest > 0.0 ? rest : 0.0, power.m_exponent2), power.m_amplitude, power.m_base);
    };
    bool ran = false;
    for (const int32_t cap : LevelCaps())
    {
        if (!RunsAvx512Column(cap))
            continue;
        ran = true;
        const LevelCapScope scope(cap);
        const std::string level = "level " + std::to_string(cap);
        // 31 = 16 + 8 + 4 + 3 values; the same 16 values repeat from 16 and from 28 on, so the 8- and
        // 4-lane steps must give the first step's bits.
        std::vector<float> x(31);
        for (int32_t i = 0; i < 31; ++i)
            x[i] = 0.2f + 0.031f * static_cast<float>(i % 16);
        std::vector<float> y(31);
        YKernels::CurvePowerAltMapFloat(&power, y.data(), x.data(), 31);
        for (int32_t i = 16; i < 28; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(y[i - 16])) << level << " power " << i;
        for (int32_t i = 28; i < 31; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(powerRule(x[i]))) << level << " power " << i;
        YKernels::CurveSineMapFloat(&sine, y.data(), x.data(), 19);
        for (int32_t i = 16; i < 19; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(sineRule(x[i]))) << level << " sine " << i;
        YKernels::CurveSineMapFloat(&sine, y.data(), x.data(), 28);
        for (int32_t i = 16; i < 28; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(y[i - 16])) << level << " sine " << i;
        // Doubles: 11 = 8 + 2 + 1 (no 4-lane step), 15 = 8 + 4 + 2 + 1.
        std::vector<double> xd(15);
        for (int32_t i = 0; i < 15; ++i)
            xd[i] = 0.2 + 0.031 * static_cast<double>(i % 8);
        std::vector<double> yd(15);
        YKernels::CurvePowerAltMapDouble(&power, yd.data(), xd.data(), 11);
        EXPECT_EQ(std::bit_cast<uint64_t>(yd[10]), std::bit_cast<uint64_t>(powerRuleDouble(xd[10]))) << level;
        YKernels::CurvePowerAltMapDouble(&power, yd.data(), xd.data(), 15);
        for (int32_t i = 8; i < 14; ++i)
            EXPECT_EQ(std::bit_cast<uint64_t>(yd[i]), std::bit_cast<uint64_t>(yd[i - 8])) << level << " power " << i;
        EXPECT_EQ(std::bit_cast<uint64_t>(yd[14]), std::bit_cast<uint64_t>(powerRuleDouble(xd[14]))) << level;
        // A position before the start keeps the NaN of its rest in the vector steps and gives base +
        // amplitude in the last values, where the library's NaN counts as 0.
        std::vector<float> before(17, -0.5f);
        YKernels::CurvePowerAltMapFloat(&power, y.data(), before.data(), 17);
        EXPECT_TRUE(std::isnan(y[0])) << level;
        EXPECT_EQ(y[16], -1.5f) << level;
    }
    if (!ran)
        GTEST_SKIP() << "the AVX-512 column: this processor lacks AVX2 for its emulation";
}

// The double power and sine kinds in both wide columns, through the table, held to the steps of
// their values: the vector lanes take the double lane power and sine (KernelLaneMathDouble.h),
// their clamp max(1 - P, 0) taking 0 for a NaN rest, the scaling fused; the last value of an odd
// count (the only one no vector step holds: 4, 2, 1 or 8, 4, 2, 1) takes the library's pow and sin.
// Map and Fill forms (the Fill's positions by the table's double ramp, or its start for a step
// below 1e-10), over noise with NaN, infinities, denormals and signed zeros, positions before and
// beyond the segment and sine arguments beyond the reduction's range; lengths 0 to 40, 67 and 1001,
// offsets 0 to 3, apart and in place; bit for bit, but any NaN for a NaN. The AVX-512 column is
// held to its own steps (KernelCurveOracle.h): its lanes keep a NaN rest, and its sine decides the
// overflow rule over each step's lanes.
TEST(CurveKernels, DoublePowerAndSineFollowTheirLaneSteps)
{
    const auto power = [](const YCurvePowerParams& p, double x, bool lane) {
        const double t = (x + p.m_shift) * p.m_scale;
        if (!lane)
        {
            const double rest = 1.0 - std::pow(t, p.m_exponent1);
            return std::fma(1.0 - std::pow(rest > 0.0 ? rest : 0.0, p.m_exponent2), p.m_amplitude, p.m_base);
        }
        const double rest = 1.0 - LanePowDouble(t, p.m_exponent1);
        const double q = LanePowDouble(rest > 0.0 ? rest : 0.0, p.m_exponent2);
        return std::fma(1.0 - q, p.m_amplitude, p.m_base);
    };
    const auto sine = [](const YCurvePeriodicParams& p, double x, bool lane) {
        const double theta = std::fma(x - p.m_startX, p.m_rate2, -1.5707963267948966);
        return std::fma(lane ? LaneSinDouble(theta) : std::sin(theta), p.m_span, p.m_level);
    };
    const YCurvePowerParams powers[] = {kPower, {0.0, 1.0, 0.5, -2.0, 2.2, 0.45}, {-0.25, 2.0, 1.0, 3.0, 1.0, 1.0},
                                        {0.0, 1.0, 0.0, 1.0, 400.0, 0.01}};
    const YCurvePeriodicParams sines[] = {kPeriodic, kSineFast, kPeriodicHuge};
    struct Form
    {
        std::string m_name;
        std::function<void(double* dst, const double* src, int32_t n)> m_run;
        std::function<double(double x, bool lane)> m_value;
        // The AVX-512 column's values of the positions x.
        std::function<void(double* expected, const double* x, int32_t n)> m_avx512;
        bool m_fill;
        double m_start;
        double m_step;
    };
    std::vector<Form> forms;
    for (const YCurvePowerParams& p : powers)
    {
        forms.push_back({"CurvePowerAltMapDouble", [p](double* d, const double* s, int32_t n) {
                             YKernels::CurvePowerAltMapDouble(&p, d, s, n);
                         },
                         [p, power](double x, bool lane) { return power(p, x, lane); },
                         [p](double* e, const double* x, int32_t n) { CurveOracle::CurvePowerAltMap(&p, e, x, n); }, false,
                         0.0, 0.0});
        for (const auto& [a, b] : {std::pair{-0.75, 0.0031}, std::pair{0.3, 1e-11}})
            forms.push_back({"CurvePowerFillDouble", [p, a, b](double* d, const double*, int32_t n) {
                                 YKernels::CurvePowerFillDouble(&p, d, a, b, n);
                             },
                             [p, power](double x, bool lane) { return power(p, x, lane); },
                             [p](double* e, const double* x, int32_t n) { CurveOracle::CurvePowerAltMap(&p, e, x, n); },
                             true, a, b});
    }
    for (const YCurvePeriodicParams& p : sines)
    {
        forms.push_back({"CurveSineMapDouble", [p](double* d, const double* s, int32_t n) {
                             YKernels::CurveSineMapDouble(&p, d, s, n);
                         },
                         [p, sine](double x, bool lane) { return sine(p, x, lane); },
                         [p](double* e, const double* x, int32_t n) { CurveOracle::SineBlock(p, e, x, n); }, false, 0.0,
                         0.0});
        forms.push_back({"CurveSineFillDouble", [p](double* d, const double*, int32_t n) {
                             YKernels::CurveSineFillDouble(&p, d, -0.75, 0.013, n);
                         },
                         [p, sine](double x, bool lane) { return sine(p, x, lane); },
                         [p](double* e, const double* x, int32_t n) { CurveOracle::SineBlock(p, e, x, n); }, true, -0.75,
                         0.013});
    }
    bool ran = false;
    for (const int32_t cap : LevelCaps())
    {
        if (cap != 8 && !RunsAvx512Column(cap))
            continue;
        ran = true;
        const LevelCapScope scope(cap);
        for (size_t f = 0; f < forms.size(); ++f)
        {
            const Form& form = forms[f];
            for (const int32_t n : ShortAndLongLengths())
                for (const int32_t offset : Offsets())
                    for (const bool inPlace : {false, true})
                    {
                        const size_t size = static_cast<size_t>(n) + 3;
                        GuardedBuffer<double> source(size);
                        Fill(source.Data(), size, 91u + static_cast<uint32_t>(n) + static_cast<uint32_t>(f), 2.0);
                        if (size > 20)
                        {
                            source.Data()[11] = 1e300;
                            source.Data()[17] = -3e9;
                            source.Data()[19] = -0.5; // the power's t = 0
                        }
                        GuardedBuffer<double> actual = source;
                        const double* in = (inPlace ? actual : source).Data() + offset;
                        std::vector<double> x(in, in + n);
                        if (form.m_fill)
                        {
                            if (std::fabs(form.m_step) < 1e-10)
                                std::fill(x.begin(), x.end(), form.m_start);
                            else
                                YKernels::FillRampDouble(x.data(), n, form.m_start, form.m_step);
                        }
                        std::vector<double> avx512(x.size());
                        if (RunsAvx512Column(cap))
                            form.m_avx512(avx512.data(), x.data(), n);
                        form.m_run(actual.Data() + offset, in, n);
                        const std::string what = form.m_name + " #" + std::to_string(f) + " level " + std::to_string(cap) +
                                                 " n " + std::to_string(n) + " offset " + std::to_string(offset) +
                                                 (inPlace ? " in place" : "");
                        ASSERT_TRUE(actual.GuardsIntact()) << what;
                        for (int32_t i = 0; i < n; ++i)
                        {
                            const bool lane = n % 2 == 0 || i < n - 1;
                            const double expected = RunsAvx512Column(cap) ? avx512[static_cast<size_t>(i)]
                                                                          : form.m_value(x[static_cast<size_t>(i)], lane);
                            const double got = actual.Data()[offset + i];
                            ASSERT_TRUE(std::bit_cast<uint64_t>(expected) == std::bit_cast<uint64_t>(got) ||
                                        (std::isnan(expected) && std::isnan(got)))
                                << what << " at " << i << " (x " << x[static_cast<size_t>(i)] << "): expected " << expected
                                << " got " << got;
                        }
                    }
        }
    }
    if (!ran)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
}

// Beyond the vector sine's range the vector steps give the sine 0, so the value is the base; a NaN
// position gives NaN in its lane whatever the other lanes hold in the AVX2 column, and in the
// AVX-512 column where no lane of its step holds a finite argument beyond range (else the sine 0).
TEST(CurveKernels, SineVectorStepsAtHugeArgumentsAndNaN)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        GTEST_SKIP() << "the AVX2 level (8): this processor lacks it";
    const YCurvePeriodicParams sine{0.0, 0.0, 0.25, 2.0, 0.0, 1.0};
    std::vector<float> x(8, 3e7f);
    x[3] = std::numeric_limits<float>::quiet_NaN();
    x[5] = 0.0f;
    std::vector<float> y(8);
    YKernelsAvx2::CurveSineMapFloat(&sine, y.data(), x.data(), 8);
    for (int32_t i = 0; i < 8; ++i)
    {
        if (i == 3)
        {
            EXPECT_TRUE(std::isnan(y[i]));
        }
        else if (i == 5)
        {
            EXPECT_NEAR(y[i], 0.25f - 2.0f, 1e-6f);
        }
        else
        {
            EXPECT_EQ(y[i], 0.25f) << i;
        }
    }
    std::vector<double> xd(4, 3e9);
    xd[1] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> yd(4);
    YKernelsAvx2::CurveSineMapDouble(&sine, yd.data(), xd.data(), 4);
    EXPECT_EQ(yd[0], 0.25);
    EXPECT_TRUE(std::isnan(yd[1]));
    EXPECT_EQ(yd[3], 0.25);
    // The AVX-512 forms' 16- and 8-lane steps (emulated): the NaN and infinite lanes of a step that
    // holds a finite argument beyond range take the sine 0, those of the step after it NaN.
    std::vector<float> x16(32, 3e7f);
    x16[3] = std::numeric_limits<float>::quiet_NaN();
    x16[12] = std::numeric_limits<float>::infinity();
    x16[5] = 0.0f;
    for (int32_t i = 16; i < 32; ++i)
        x16[i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.0f;
    std::vector<float> y16(32);
    YKernelsAvx512Emulated::CurveSineMapFloat(&sine, y16.data(), x16.data(), 32);
    for (int32_t i = 0; i < 32; ++i)
    {
        if (i == 5 || (i >= 16 && i % 2 != 0))
        {
            EXPECT_NEAR(y16[i], 0.25f - 2.0f, 1e-6f) << i;
        }
        else if (i >= 16)
        {
            EXPECT_TRUE(std::isnan(y16[i])) << i;
        }
        else
        {
            EXPECT_EQ(y16[i], 0.25f) << i;
        }
    }
    std::vector<double> xd8(16, 3e9);
    xd8[1] = std::numeric_limits<double>::quiet_NaN();
    xd8[6] = 0.0;
    for (int32_t i = 8; i < 16; ++i)
        xd8[i] = i % 2 == 0 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    std::vector<double> yd8(16);
    YKernelsAvx512Emulated::CurveSineMapDouble(&sine, yd8.data(), xd8.data(), 16);
    for (int32_t i = 0; i < 16; ++i)
    {
        if (i == 6 || (i >= 8 && i % 2 != 0))
        {
            EXPECT_NEAR(yd8[i], 0.25 - 2.0, 1e-12) << i;
        }
        else if (i >= 8)
        {
            EXPECT_TRUE(std::isnan(yd8[i])) << i;
        }
        else
        {
            EXPECT_EQ(yd8[i], 0.25) << i;
        }
    }
}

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

// At every level: a position at the split takes the second record, one below it the
// first, and a NaN gives NaN; a warped quadratic whose radicand is negative or NaN takes a root of 0.
TEST(CurveKernels, TwoSidedKindsUseTheRightRecordAtTheSplit)
{
    const YCurveTwoSidedParams poly{{0.0, 0.0, 0.0, 0.0, 0.0, -1.0}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}, 0.5};
    const YCurvePowerTwoSidedParams power{{0.0, 1.0, -1.0, 0.0, 1.0, 1.0}, {0.0, 1.0, 1.0, 0.0, 1.0, 1.0}, 0.5};
    const YCurveSqrtQuadraticParams warped{0.5, -0.75, 0.25, 0, 0.0, 2.0, -1.0, -1.0, 3.0};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        const double positions[2] = {0.25, 0.5};
        double values[2];
        YKernels::CurveTwoSidedMapDouble(&poly, values, positions, 2);
        EXPECT_EQ(values[0], -1.0) << cap;
        EXPECT_EQ(values[1], 1.0) << cap;
        // Seventeen inputs, so that vector lanes and single ones both meet each case.
        std::vector<float> narrow(17, 0.25f);
        for (const size_t at : {size_t{1}, size_t{9}, size_t{16}})
            narrow[at] = 0.5f;
        narrow[3] = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> out(17);
        YKernels::CurveTwoSidedMapFloat(&poly, out.data(), narrow.data(), 17);
        for (size_t i = 0; i < 17; ++i)
            if (i == 3)
                EXPECT_TRUE(std::isnan(out[i])) << cap;
            else
                EXPECT_EQ(out[i], narrow[i] == 0.25f ? -1.0f : 1.0f) << cap << " at " << i;
        YKernels::CurvePowerMapFloat(&power, out.data(), narrow.data(), 2);
        EXPECT_EQ(out[0], -1.0f) << cap;
        EXPECT_EQ(out[1], 1.0f) << cap;
        // The radicand -x - 1 is negative from x = -1 on: w = 2, y = (0.5·2 - 0.75)·2 + 0.25.
        std::vector<float> below(17, 3.0f);
        below[5] = std::numeric_limits<float>::quiet_NaN();
        YKernels::CurveSqrtQuadraticMapFloat(&warped, out.data(), below.data(), 17);
        for (size_t i = 0; i < 17; ++i)
            EXPECT_EQ(out[i], 0.75f) << cap << " at " << i;
    }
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

// At the SSE2 level; the AVX2 and AVX-512 quadratic forms round once (YKernelsCurveOracleTest and
// FloatCurveForms hold them to that).
TEST(CurveKernels, FloatMapsGiveTheReferenceBitsInEveryForm)
{
    const LevelCapScope scope(7);
    const YCurveQuadraticParams* q = &kQuadratic;
    std::vector<std::pair<std::string, FloatMap>> forms = {
        {"sse2", [=](float* d, const float* s, int32_t n) { YKernelsSse2::CurveQuadraticMapFloat(q, d, s, n); }},
        {"table", [=](float* d, const float* s, int32_t n) { YKernels::CurveQuadraticMapFloat(q, d, s, n); }}};
    ExpectMapGivesTheReferenceBits(
        [=](float* d, const float* s, int32_t n) { YKernelReference::CurveQuadraticMapFloat(q, d, s, n); }, forms);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        ExpectMapGivesTheReferenceBits(
            [=](float* d, const float* s, int32_t n) { Fused::CurveQuadraticMap<float>(q, d, s, n); },
            {{"avx2", [=](float* d, const float* s, int32_t n) { YKernelsAvx2::CurveQuadraticMapFloat(q, d, s, n); }}});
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
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        float value = 0.0f;
        YKernels::CurveQuadraticMapFloat(&quadratic, &value, &x, 1);
        EXPECT_EQ(value, cap >= 8 ? std::fma(std::fma(0.1f, x, 0.2f), x, 0.3f) : (0.1f * x + 0.2f) * x + 0.3f)
            << cap;
    }
}

} // namespace
