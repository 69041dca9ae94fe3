// The AVX-512 column's centred moving average and curve segment kernels through the table (the
// emulated column everywhere, the native one where the processor has it), held to an oracle of
// their own steps (tests/kernels/detail/KernelCurveOracle.h): the moving average's two running
// sums in double by float differences of two samples, from the first samples' sum rounded to
// float; the polynomial kinds fused, the quartics' last values one by one fusing only their outer
// step; the power kind's lane power with a NaN rest kept in the vector steps and taken as 0 by
// powf in the last 0 to 3 values; the stair truncating by the 32-bit conversion in its steps of
// 16, 8 and 4 and by itself in the last values; the exact floor of the tooth and triangle; the sine's
// lane sine with its overflow rule decided over each step's lanes, sinf in the last values; the
// double kinds likewise in double. Blocks with NaN, infinities, denormals, signed zeros and huge
// values, lengths 0 to 40, 67 and 1001 (and negative counts, which write nothing), offsets 0 to 3,
// apart and in place; every block is compared whole, its guards included.

#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelCurveOracle.h"
#include "tests/kernels/detail/KernelCurveParams.h"
#include "tests/kernels/detail/KernelMovingAverageOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;
namespace Oracle = KernelTest::CurveOracle;

namespace
{

template <typename T>
using Block = std::function<void(T* dst, const T* src, int32_t n)>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
struct Case
{
    std::string m_name;
    Block<T> m_table;
    Block<T> m_oracle;
    bool m_inPlace = true;
};

template <typename T>
bool SameBits(T a, T b)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

// Test data with the specials of Fill and huge values, some beyond every 32-bit measure, and values
// at the double root of the cancelling quartics, where their roundings show.
template <typename T>
std::vector<T> Source(size_t size, uint32_t seed)
{
    std::vector<T> data(size);
    Fill(data.data(), size, seed, 2.0, true);
    for (size_t i = 11; i < size; i += 29)
        data[i] = (i / 29) % 2 == 0 ? static_cast<T>(3e38f) : static_cast<T>(-2e19f);
    for (size_t i = 20; i < size; i += 37)
        data[i] = static_cast<T>(4e7f);
    const float nearRoot[3] = {1.1f, std::nextafter(1.1f, 2.0f), std::nextafter(1.1f, 0.0f)};
    for (size_t i = 2; i < size; i += 5)
        data[i] = static_cast<T>(nearRoot[(i / 5) % 3]);
    return data;
}

// The lengths of the oracle tests and two negative counts, which write nothing.
std::vector<int32_t> OracleLengths()
{
    std::vector<int32_t> lengths{-3, -1};
    lengths.insert(lengths.end(), ShortAndLongLengths().begin(), ShortAndLongLengths().end());
    return lengths;
}

// Every case at every length and offset, apart and in place, in the native and the emulated column.
template <typename T>
void ExpectEveryCaseFollowsItsOracle(const std::vector<Case<T>>& cases)
{
    if (Avx512ColumnCaps().empty())
        GTEST_SKIP() << "the AVX-512 column: this processor lacks AVX2 for its emulation";
    for (const int32_t cap : Avx512ColumnCaps())
    {
        const LevelCapScope scope(cap);
        for (const Case<T>& c : cases)
        {
            std::string first;
            for (int32_t offset = 0; offset <= 3 && first.empty(); ++offset)
                for (const int32_t n : OracleLengths())
                    for (const bool inPlace : {false, true})
                    {
                        if (inPlace && !c.m_inPlace)
                            continue;
                        const size_t size = static_cast<size_t>(std::max(n, 0)) + 3;
                        const std::vector<T> source = Source<T>(size, 5u + static_cast<uint32_t>(n));
                        GuardedBuffer<T> table(size);
                        GuardedBuffer<T> oracle(size);
                        std::copy(source.begin(), source.end(), table.Data());
                        std::copy(source.begin(), source.end(), oracle.Data());
                        const T* src = source.data() + offset;
                        c.m_table(table.Data() + offset, inPlace ? table.Data() + offset : src, n);
                        c.m_oracle(oracle.Data() + offset, inPlace ? oracle.Data() + offset : src, n);
                        for (size_t i = 0; i < table.Storage().size() && first.empty(); ++i)
                            if (!SameBits(oracle.Storage()[i], table.Storage()[i]))
                                first = "level " + std::to_string(cap) + " n=" + std::to_string(n) + " offset=" +
                                        std::to_string(offset) + (inPlace ? " in place" : "") + " at " +
                                        std::to_string(static_cast<int64_t>(i) - kGuard - offset) + ": oracle " +
                                        std::to_string(oracle.Storage()[i]) + " table " + std::to_string(table.Storage()[i]);
                        if (!first.empty())
                            break;
                    }
            EXPECT_TRUE(first.empty()) << c.m_name << " " << first;
        }
    }
}

std::string Span(double a, double b)
{
    return " from " + std::to_string(a) + " by " + std::to_string(b);
}

// The table's slot of T's blocks among a float and a double slot.
template <typename T, typename F, typename D>
auto* SlotOf(F& floatSlot, D& doubleSlot)
{
    if constexpr (std::is_same_v<T, float>)
        return &floatSlot;
    else
        return &doubleSlot;
}

#define Y_SLOT(kind) SlotOf<T>(YKernels::kind##Float, YKernels::kind##Double)

template <typename T, typename Slot, typename Oracle, typename Record>
Case<T> FillCase(std::string name, Slot* slot, Oracle oracle, const Record* p, double a, double b)
{
    return {name + Span(a, b), [slot, p, a, b](T* d, const T*, int32_t n) { (*slot)(p, d, a, b, n); },
            [oracle, p, a, b](T* d, const T*, int32_t n) { oracle(p, d, a, b, n); }};
}

template <typename T, typename Slot, typename Oracle, typename Record>
Case<T> MapCase(std::string name, Slot* slot, Oracle oracle, const Record* p)
{
    return {std::move(name), [slot, p](T* d, const T* s, int32_t n) { (*slot)(p, d, s, n); },
            [oracle, p](T* d, const T* s, int32_t n) { oracle(p, d, s, n); }};
}

// The Fills' starts and steps: rising, falling, still, below the laid-out Fills' threshold,
// denormal, huge, infinite and NaN, and through the cancelling quartic's root.
const std::pair<double, double> kSpans[] = {{-0.75, 0.013},  {1.5, -0.021}, {0.4, 0.0},      {-0.0, -0.0},
                                            {0.3, 1e-11},    {0.1, 5e-324}, {-3e5, 7e3},     {1e300, -3e297},
                                            {-kInf, 0.5},    {kNaN, 0.5},   {0.2, kNaN},     {0.6, kInf},
                                            {1.0999, 3e-7}};

const YCurveSqrtQuadraticParams kWarpedBelow{0.5, -0.75, 0.25, 0, 0.0, 2.0, -1.0, -1.0, 3.0};
// (r - 1.1)^2, which cancels near r = 1.1.
const YCurveOffsetPolyParams kCancelling{0.0, 0.0, 0.0, 1.0, -2.2, 1.21};
const YCurveTwoSidedParams kCancellingTwoSided{kCancelling, kCancelling, 0.0};
const YCurvePowerParams kSteepPower{-0.25, 2.0, 0.5, -2.0, 2.2, 0.45};
const YCurvePeriodicParams kNegativeZeroBase{9.0, 0.0, -0.0, 0.8, 3.7, 2.9};
const YCurvePeriodicParams kFastSine{9.0, 0.5, 0.25, 2.0, 0.0, 7.3e8};

// The slot's name, as the table's slot list has it.
template <typename T>
std::string NameOf(const char* kind)
{
    return std::string(kind) + (std::is_same_v<T, float> ? "Float" : "Double");
}

#define Y_FILL_CASES(kind, record)                                                                         \
    for (const auto& [a, b] : kSpans)                                                                      \
        cases.push_back(FillCase<T>(NameOf<T>(#kind), Y_SLOT(kind), Oracle::kind<T>, record, a, b))
#define Y_MAP_CASE(kind, record) cases.push_back(MapCase<T>(NameOf<T>(#kind), Y_SLOT(kind), Oracle::kind<T>, record))

template <typename T>
std::vector<Case<T>> PolynomialCases()
{
    std::vector<Case<T>> cases;
    Y_FILL_CASES(CurveLinearFill, &kLinear);
    Y_MAP_CASE(CurveLinearMap, &kLinear);
    Y_FILL_CASES(CurveQuadraticFill, &kQuadratic);
    Y_MAP_CASE(CurveQuadraticMap, &kQuadratic);
    for (const YCurveSqrtQuadraticParams* p : {&kSqrtQuadratic, &kWarpedBelow})
    {
        Y_FILL_CASES(CurveSqrtQuadraticFill, p);
        Y_MAP_CASE(CurveSqrtQuadraticMap, p);
    }
    Y_FILL_CASES(CurveCubicFill, &kCubic);
    Y_MAP_CASE(CurveCubicMap, &kCubic);
    for (const YCurveOffsetPolyParams* p : {&kOffsetPoly, &kCancelling})
    {
        Y_FILL_CASES(CurveOffsetPolyFill, p);
        Y_MAP_CASE(CurveOffsetPolyMap, p);
    }
    for (const YCurveTwoSidedParams* p : {&kTwoSided, &kCancellingTwoSided})
        Y_MAP_CASE(CurveTwoSidedMap, p);
    return cases;
}

template <typename T>
std::vector<Case<T>> PowerCases()
{
    std::vector<Case<T>> cases;
    for (const YCurvePowerParams* p : {&kPower, &kSteepPower})
    {
        Y_FILL_CASES(CurvePowerFill, p);
        Y_MAP_CASE(CurvePowerAltMap, p);
    }
    Y_MAP_CASE(CurvePowerMap, &kPowerTwoSided);
    return cases;
}

template <typename T>
std::vector<Case<T>> PeriodicCases()
{
    std::vector<Case<T>> cases;
    for (const YCurvePeriodicParams* p : {&kPeriodic, &kPeriodicHuge, &kNegativeZeroBase, &kFastSine})
    {
        Y_FILL_CASES(CurveStairFill, p);
        Y_MAP_CASE(CurveStairMap, p);
        Y_FILL_CASES(CurvePulseFill, p);
        Y_MAP_CASE(CurvePulseMap, p);
        Y_FILL_CASES(CurveToothFill, p);
        Y_MAP_CASE(CurveToothMap, p);
        Y_FILL_CASES(CurveTriangleFill, p);
        Y_MAP_CASE(CurveTriangleMap, p);
        Y_FILL_CASES(CurveSineFill, p);
        Y_MAP_CASE(CurveSineMap, p);
    }
    return cases;
}

#undef Y_FILL_CASES
#undef Y_MAP_CASE
#undef Y_SLOT

} // namespace

TEST(Avx512CurveOracle, CenteredMovingAverageTakesItsRunningSums)
{
    std::vector<Case<float>> cases;
    for (const int32_t w : {1, 2, 3, 4, 5, 8, 50, 2000})
        for (const bool floorAtZero : {false, true})
            cases.push_back({"CenteredMovingAverage w=" + std::to_string(w) + (floorAtZero ? " floored" : ""),
                             [w, floorAtZero](float* d, const float* s, int32_t n) {
                                 YKernels::CenteredMovingAverage(d, s, n, w, floorAtZero ? 1 : 0);
                             },
                             [w, floorAtZero](float* d, const float* s, int32_t n) { OracleMovingAverage(d, s, n, w, floorAtZero); },
                             false});
    ExpectEveryCaseFollowsItsOracle(cases);
}

TEST(Avx512CurveOracle, PolynomialSegmentsTakeTheirSteps)
{
    ExpectEveryCaseFollowsItsOracle(PolynomialCases<float>());
}

TEST(Avx512CurveOracle, PowerSegmentsTakeTheirSteps)
{
    ExpectEveryCaseFollowsItsOracle(PowerCases<float>());
}

TEST(Avx512CurveOracle, PeriodicSegmentsTakeTheirSteps)
{
    ExpectEveryCaseFollowsItsOracle(PeriodicCases<float>());
}

TEST(Avx512CurveOracle, DoubleSegmentsTakeTheirSteps)
{
    std::vector<Case<double>> cases = PolynomialCases<double>();
    for (std::vector<Case<double>> more : {PowerCases<double>(), PeriodicCases<double>()})
        cases.insert(cases.end(), more.begin(), more.end());
    ExpectEveryCaseFollowsItsOracle(cases);
}
