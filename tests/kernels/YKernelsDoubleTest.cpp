#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

using namespace KernelTest;

namespace
{

// The kernels whose AVX-512 forms round a product and a sum once where the SSE2 forms round them
// apart, element by element as the fused forms compute them (std::fma rounds once).
namespace Fused
{

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], k, c);
}

void Normalize2DDouble(double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[2 * i];
        const double y = src[2 * i + 1];
        const double s = std::fma(y, y, x * x);
        // A NaN sum takes the floor, as in the SSE2 form.
        const double f = 1.0 / std::sqrt(s > 1e-10 ? s : 1e-10);
        dst[2 * i] = x * f;
        dst[2 * i + 1] = y * f;
    }
}

} // namespace Fused

// A double kernel run on a copy of the same data by each variant; the outputs must agree exactly.
struct DoubleCase
{
    const char* m_name;
    int32_t m_elementsPerIndex;
    std::function<double(Variant, double* dst, const double* src, int32_t n)> m_run;
    // The fused computation the AVX-512 column must give bit for bit (null: it gives the SSE2 bits).
    std::function<double(double* dst, const double* src, int32_t n)> m_runFused = nullptr;
    // Set where the AVX2 column gives the fused computation's bits too.
    bool m_fusedFromAvx2 = false;
    // The AVX2 column's own computation, where it is neither the SSE2 form's nor the fused one.
    std::function<double(double* dst, const double* src, int32_t n)> m_runAvx2 = nullptr;
};

template <typename Run, typename Reference, typename Sse2, typename Slot>
double Pick(Variant variant, Run& run, Reference& reference, Sse2& sse2, Slot& slot)
{
    switch (variant)
    {
    case Variant::Reference:
        return run(reference);
    case Variant::Sse2:
        return run(sse2);
    case Variant::Table:
        break;
    }
    return run(slot);
}

#define DOUBLE_CASE(kernel, perIndex, ...)                                                                 \
    DoubleCase                                                                                             \
    {                                                                                                      \
        #kernel, perIndex, [](Variant variant, double* dst, const double* src, int32_t n) -> double {      \
            auto run = [&](auto&& f) -> double { __VA_ARGS__; };                                           \
            return Pick(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel);   \
        }                                                                                                  \
    }

// A kernel whose AVX-512 form rounds once where the SSE2 form rounds twice.
#define FUSED_DOUBLE_CASE(kernel, perIndex, ...)                                                           \
    DoubleCase                                                                                             \
    {                                                                                                      \
        #kernel, perIndex,                                                                                 \
            [](Variant variant, double* dst, const double* src, int32_t n) -> double {                     \
                auto run = [&](auto&& f) -> double { __VA_ARGS__; };                                       \
                return Pick(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel); \
            },                                                                                             \
            [](double* dst, const double* src, int32_t n) -> double {                                      \
                auto run = [&](auto&& f) -> double { __VA_ARGS__; };                                       \
                return run(Fused::kernel);                                                                 \
            }                                                                                              \
    }

// The ramp from start by step: the reference's and the SSE2 form's bits, the AVX2 and the AVX-512
// column's own lanes (Avx2RampDouble, Avx512RampDouble).
DoubleCase RampCase(double start, double step)
{
    DoubleCase c{"FillRampDouble", 1, [start, step](Variant variant, double* dst, const double*, int32_t n) {
                     switch (variant)
                     {
                     case Variant::Reference:
                         return YKernelReference::FillRampDouble(dst, n, start, step);
                     case Variant::Sse2:
                         return YKernelsSse2::FillRampDouble(dst, n, start, step);
                     case Variant::Table:
                         break;
                     }
                     return YKernels::FillRampDouble(dst, n, start, step);
                 }};
    c.m_runFused = [start, step](double* dst, const double*, int32_t n) { return Avx512RampDouble(dst, n, start, step); };
    c.m_runAvx2 = [start, step](double* dst, const double*, int32_t n) { return Avx2RampDouble(dst, n, start, step); };
    return c;
}

const DoubleCase kDoubleCases[] = {
    RampCase(-0.5, 0.003),
    RampCase(1e6, -1.0 / 3.0),
    RampCase(0.1, 0.1),
    RampCase(-0.0, 0.003),
    RampCase(0.0, -0.0),
    RampCase(0.3, 5e-324),
    RampCase(1e300, -3e297),
    RampCase(-std::numeric_limits<double>::infinity(), 0.5),
    RampCase(std::numeric_limits<double>::quiet_NaN(), 0.5),
    RampCase(0.2, std::numeric_limits<double>::quiet_NaN()),
    RampCase(0.6, std::numeric_limits<double>::infinity()),
    DOUBLE_CASE(ClampDouble, 1, f(dst, src, n, -0.5, 0.75); return 0.0),
    DOUBLE_CASE(ClampDouble, 1, f(dst, src, n, 1.0, -1.0); return 0.0),
    DOUBLE_CASE(AddThenScaleDouble, 1, f(dst, src, n, 0.25, -1.5); return 0.0),
    [] {
        DoubleCase c = FUSED_DOUBLE_CASE(ScaleOffsetDouble, 1, f(dst, src, n, 1.5, 0.125); return 0.0);
        c.m_fusedFromAvx2 = true;
        return c;
    }(),
    [] {
        DoubleCase c = FUSED_DOUBLE_CASE(Normalize2DDouble, 2, f(dst, src, n); return 0.0);
        c.m_fusedFromAvx2 = true;
        return c;
    }(),
    DOUBLE_CASE(Perpendicular2DDouble, 2, f(dst, src, n); return 0.0),
    DOUBLE_CASE(CubeDouble, 1, f(dst, src, n); return 0.0),
    DOUBLE_CASE(FourthPowerDouble, 1, f(dst, src, n); return 0.0),
    DOUBLE_CASE(ClampDouble, 1, f(dst, src, n, -1e300, 1e300); return 0.0),
};

// Two results agree when equal or both NaN.
bool SameResult(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void PrintTo(const DoubleCase& c, std::ostream* os)
{
    *os << c.m_name;
}

class DoubleKernelForms : public ::testing::TestWithParam<DoubleCase>
{
};

// The reference, the SSE2 form, and the table at every level this processor has, over every length
// to 67 and some longer ones, offsets 0 to 3, out of place and in place: the same bits throughout,
// but where the AVX-512 column (and for the scaled offset and the 2-D normalisation the AVX2
// column) rounds once: there its table gives the fused computation's bits; the AVX2 ramp gives its
// own lanes' bits. The
// native AVX-512 column, where the processor has it, gives the emulated column's bits.
TEST_P(DoubleKernelForms, EveryFormMatchesTheReference)
{
    const DoubleCase& c = GetParam();
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 67; ++n)
        lengths.push_back(n);
    for (int32_t n : {255, 256, 257, 1000, 1001, 4096})
        lengths.push_back(n);
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        const bool fused = (RunsAvx512Column(cap) || (cap == 8 && (c.m_fusedFromAvx2 || c.m_runAvx2))) &&
                           c.m_runFused != nullptr;
        const auto& own = cap == 8 && c.m_runAvx2 ? c.m_runAvx2 : c.m_runFused;
        for (const bool inPlace : {false, true})
        {
            for (int32_t offset = 0; offset <= 3; ++offset)
            {
                for (const int32_t n : lengths)
                {
                    const size_t size = static_cast<size_t>(c.m_elementsPerIndex) * static_cast<size_t>(n) + 3;
                    GuardedBuffer<double> source(size);
                    Fill(source.Data(), size, 77u);
                    // Huge values beside the other specials, where products overflow.
                    for (size_t at : {size_t{5}, size_t{22}})
                        if (at < size)
                            source.Data()[at] = at == 5 ? 1.5e308 : -0.9e308;
                    GuardedBuffer<double> expected = source;
                    const double expectedResult = c.m_run(Variant::Reference, expected.Data() + offset,
                                                          (inPlace ? expected : source).Data() + offset, n);
                    GuardedBuffer<double> once = source;
                    const double onceResult =
                        fused ? own(once.Data() + offset, (inPlace ? once : source).Data() + offset, n) : 0.0;
                    GuardedBuffer<double> table = source;
                    double tableResult = 0.0;
                    for (const Variant variant : {Variant::Sse2, Variant::Table})
                    {
                        GuardedBuffer<double> actual = source;
                        GuardedBuffer<double> input = source;
                        const double result =
                            c.m_run(variant, actual.Data() + offset, (inPlace ? actual : input).Data() + offset, n);
                        const std::string what = std::string(c.m_name) + " level " + std::to_string(cap) +
                                                 (variant == Variant::Sse2 ? " sse2" : " table") + " n=" +
                                                 std::to_string(n) + " offset=" + std::to_string(offset) +
                                                 (inPlace ? " in place" : "");
                        const bool againstFused = fused && variant == Variant::Table;
                        EXPECT_TRUE(SameResult(result, againstFused ? onceResult : expectedResult))
                            << what << ": " << result << " " << (againstFused ? onceResult : expectedResult);
                        EXPECT_TRUE(actual.GuardsIntact()) << what;
                        const GuardedBuffer<double>& wanted = againstFused ? once : expected;
                        ExpectClose(wanted.Storage().data(), actual.Storage().data(), wanted.Storage().size(), 0, what);
                        if (variant == Variant::Table)
                        {
                            table = actual;
                            tableResult = result;
                        }
                    }
                    if (cap == kEmulatedAvx512Level)
                    {
                        GuardedBuffer<double> native = source;
                        GuardedBuffer<double> input = source;
                        double nativeResult = 0.0;
                        if (RunOnNativeAvx512Column([&] {
                                nativeResult = c.m_run(Variant::Table, native.Data() + offset,
                                                       (inPlace ? native : input).Data() + offset, n);
                            }))
                        {
                            const std::string what = std::string(c.m_name) + " native against emulated n=" + std::to_string(n);
                            EXPECT_TRUE(SameResult(nativeResult, tableResult)) << what;
                            ExpectClose(table.Storage().data(), native.Storage().data(), table.Storage().size(), 0, what);
                        }
                    }
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSlots, DoubleKernelForms, ::testing::ValuesIn(kDoubleCases),
                         [](const ::testing::TestParamInfo<DoubleCase>& info) {
                             return std::string(info.param.m_name) + "_" + std::to_string(info.index);
                         });

// At every level: unit normals of (3, 4), of the zero vector and of a vector shorter than the floor
// of the squared length; the quarter turn's signed zero; NaN clamped as 0 and an inverted range
// giving its lower bound; empty ramps returning their start.
TEST(DoubleKernels, EdgeValues)
{
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        double v[6] = {3.0, 4.0, 0.0, 0.0, 1e-6, 0.0};
        YKernels::Normalize2DDouble(v, v, 3);
        EXPECT_DOUBLE_EQ(v[0], 0.6) << cap;
        EXPECT_DOUBLE_EQ(v[1], 0.8) << cap;
        EXPECT_EQ(v[2], 0.0) << cap;
        EXPECT_EQ(v[3], 0.0) << cap;
        EXPECT_DOUBLE_EQ(v[4], 0.1) << cap;
        EXPECT_EQ(v[5], 0.0) << cap;
        double p[2] = {1.0, 0.0};
        YKernels::Perpendicular2DDouble(p, p, 1);
        EXPECT_EQ(p[0], 0.0) << cap;
        EXPECT_TRUE(std::signbit(p[0])) << cap;
        EXPECT_EQ(p[1], 1.0) << cap;
        double c[3] = {std::nan(""), 1e300, -1e300};
        YKernels::ClampDouble(c, c, 3, -1.0, 1.0);
        EXPECT_EQ(c[0], 0.0) << cap;
        EXPECT_EQ(c[1], 1.0) << cap;
        EXPECT_EQ(c[2], -1.0) << cap;
        double inverted[3] = {-5.0, 0.5, 5.0};
        YKernels::ClampDouble(inverted, inverted, 3, 1.0, 0.0);
        for (const double x : inverted)
            EXPECT_EQ(x, 1.0) << cap;
        EXPECT_EQ(YKernels::FillRampDouble(c, 0, 2.5, 1.0), 2.5) << cap;
        EXPECT_EQ(YKernels::FillRampDouble(c, -3, 2.5, 1.0), 2.5) << cap;
        EXPECT_EQ(c[0], 0.0) << cap;
    }
}

// The AVX-512 column's ramp: 32 elements (lanes only) return fma(step, 32, start); 33 write
// element 32 as fma(step, 32, start) and return it plus step; fewer than 32 return start plus
// step added once per element.
TEST(DoubleKernels, Avx512RampEnds)
{
    const std::vector<int32_t> caps = Avx512ColumnCaps();
    if (caps.empty())
        GTEST_SKIP() << "the AVX-512 column: this processor lacks AVX2 for its emulation";
    const double start = 1e6;
    const double step = 0.1;
    for (const int32_t cap : caps)
    {
        const LevelCapScope scope(cap);
        std::vector<double> ramp(33);
        EXPECT_EQ(YKernels::FillRampDouble(ramp.data(), 32, start, step), std::fma(step, 32.0, start)) << cap;
        const double last = YKernels::FillRampDouble(ramp.data(), 33, start, step);
        EXPECT_EQ(ramp[32], std::fma(step, 32.0, start)) << cap;
        EXPECT_EQ(last, std::fma(step, 32.0, start) + step) << cap;
        double sum = start;
        for (int32_t i = 0; i < 31; ++i)
            sum += step;
        EXPECT_EQ(YKernels::FillRampDouble(ramp.data(), 31, start, step), sum) << cap;
    }
}

TEST(PositionKernels, FillPositionsStopsBeforeTheLimit)
{
    int64_t positions[10] = {};
    int32_t count = -1;
    const int64_t half = int64_t{1} << 31;
    const int64_t next = YKernels::FillPositionsUntil(positions, 10, 0, half, int64_t{1} << 32, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(next, 3 * half);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], half);
    EXPECT_EQ(positions[2], 2 * half);
    EXPECT_EQ(positions[3], 0);
    EXPECT_EQ(YKernels::FillPositionsUntil(positions, 10, 5, 1, int64_t{1} << 40, &count), 15);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(YKernels::FillPositionsUntil(positions, 0, 5, 1, 0, &count), 5);
    EXPECT_EQ(count, 0);
    // A walk past the largest position has passed every limit, the largest one too, and stops
    // there instead of wrapping round to the smallest positions.
    const int64_t top = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(YKernels::FillPositionsUntil(positions, 10, top - 3, 2, top, &count), top);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(positions[0], top - 3);
    EXPECT_EQ(positions[1], top - 1);
}

// Starts and steps beyond the fixed-point range, infinite or NaN, at every level: a position beyond
// the range is held at its end (so the source is not read and the block is silent), a NaN counts
// as 0, and no conversion or sum wraps.
TEST(PositionKernels, ResamplerHoldsPositionsOutsideTheRange)
{
    std::vector<float> src(80);
    Fill(src.data(), src.size(), 3u, 1.0, false);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Silent from output m_silentFrom on; before it output i reads source sample m_first + i·m_rate.
    struct Case
    {
        double m_start, m_step;
        int32_t m_silentFrom, m_first, m_rate;
    };
    const Case cases[] = {{inf, 1.0, 0, 0, 0},   {1e300, 0.0, 0, 0, 0},  {3e9, 1.0, 0, 0, 0}, {2.2e9, -1.0, 0, 0, 0},
                          {0.0, inf, 0, 0, 0},   {0.0, 1e300, 0, 0, 0},  {nan, 1.0, 30, 0, 1}, {2.0, nan, 99, 2, 0},
                          {-0.0, nan, 99, 0, 0}, {nan, nan, 99, 0, 0}};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const Case& c : cases)
            for (const int32_t n : {1, 7, 8, 23, 67})
            {
                std::vector<float> dst(static_cast<size_t>(n), 9.0f);
                YKernels::ResampleFixedPoint(dst.data(), n, src.data() + 1, 30, c.m_start, c.m_step);
                const std::string what = "level " + std::to_string(cap) + " start " + std::to_string(c.m_start) + " step " +
                                         std::to_string(c.m_step) + " n " + std::to_string(n);
                for (int32_t i = 0; i < n; ++i)
                    EXPECT_EQ(dst[i], i >= c.m_silentFrom ? 0.0f : src[static_cast<size_t>(1 + c.m_first + i * c.m_rate)])
                        << what << " at " << i;
                std::vector<float> reference(dst.size(), 9.0f);
                YKernelReference::ResampleFixedPoint(reference.data(), n, src.data() + 1, 30, c.m_start, c.m_step);
                ExpectClose(reference.data(), dst.data(), dst.size(), 0, what);
            }
    }
}

TEST(PositionKernels, ResamplerReproducesAndInterpolates)
{
    std::vector<float> src(2000);
    Fill(src.data(), src.size(), 5u, 1.0, false);
    std::vector<float> dst(1500, -1.0f);
    YKernels::ResampleFixedPoint(dst.data(), 1500, src.data() + 1, 1200, 0.0, 1.0);
    for (int32_t i = 0; i < 1200; ++i)
        ASSERT_EQ(dst[i], src[1 + i]) << i;
    for (int32_t i = 1200; i < 1500; ++i)
        ASSERT_EQ(dst[i], 0.0f) << i;
    const float ramp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float out[1];
    YKernels::ResampleFixedPoint(out, 1, ramp + 1, 5, 0.5, 1.0);
    EXPECT_EQ(out[0], 0.5f);
    for (const int32_t n : Lengths())
    {
        for (const double step : {0.37, 1.0, 2.71})
        {
            std::vector<float> ref(n);
            std::vector<float> sse(n);
            YKernelReference::ResampleFixedPoint(ref.data(), n, src.data() + 1, 1900, 0.25, step);
            YKernelsSse2::ResampleFixedPoint(sse.data(), n, src.data() + 1, 1900, 0.25, step);
            ExpectClose(ref.data(), sse.data(), ref.size(), 0, "resample n=" + std::to_string(n));
        }
    }
}

// The table at every level against the SSE2 form, bit for bit: steps that keep eight positions on
// consecutive samples and steps that do not, limits reached within a block or a step of eight, at
// offsets 0 to 3 of the output, on data with NaN, infinities, denormals and huge values.
TEST(PositionKernels, ResamplerFormsGiveTheSseBits)
{
    std::vector<float> src(4400);
    Fill(src.data(), src.size(), 9u, 1.0, true);
    src[40] = 3.0e38f;
    src[41] = -3.0e38f;
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 67; ++n)
        lengths.push_back(n);
    for (int32_t n : {255, 256, 257, 1000, 1025, 4096})
        lengths.push_back(n);
    for (const int32_t cap : LevelCaps())
    {
        // The wide columns fuse their curves: Avx2ResamplerFollowsItsSteps and
        // YAvx512PositionOracleTest hold them.
        if (cap >= 8)
            continue;
        const LevelCapScope scope(cap);
        for (const int32_t n : lengths)
            for (const double step : {0.37, 0.5, 1.0, 1.0 + 1e-9, 0.999, 2.71, 7.0})
                for (const int32_t limit : {4300, 30})
                    for (int32_t offset = 0; offset <= 3; ++offset)
                    {
                        std::vector<float> sse(static_cast<size_t>(n + offset), 9.0f);
                        std::vector<float> table(sse);
                        YKernelsSse2::ResampleFixedPoint(sse.data() + offset, n, src.data() + 1, limit, 1.75, step);
                        YKernels::ResampleFixedPoint(table.data() + offset, n, src.data() + 1, limit, 1.75, step);
                        const std::string what = "level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                                 " step=" + std::to_string(step) + " limit=" + std::to_string(limit) +
                                                 " offset=" + std::to_string(offset);
                        ExpectClose(sse.data(), table.data(), sse.size(), 0, what);
                        if (::testing::Test::HasFailure())
                            return;
                    }
    }
}

// The AVX2 resampler by its steps: the positions of slot 142; eight outputs a step, then one step
// of four, then one at a time; in the steps fma(t, fma(fma(fma(3, y1 - y2, y3 - y0), t / 2,
// fma(-0.5, fma(y1, 5, y3), fma(y2, 2, y0))), t, (y2 - y0) 0.5), y1) with t / 2 the fraction times
// 2^-33, one at a time y1 + t ((y2 - y0) 0.5 + t ((2 y2 + y0) + 0.5 (t (3 (y1 - y2) + (y3 - y0)) -
// (5 y1 + y3)))) with each product that meets a sum fused; zeros past the limit.
void Avx2Resample(float* dst, int32_t n, const float* src, int32_t limit, double start, double step)
{
    std::vector<int64_t> positions(static_cast<size_t>(std::max(n, 1)));
    int32_t count = 0;
    YKernels::FillPositionsUntil(positions.data(), n, static_cast<int64_t>(start * 4294967296.0),
                                 static_cast<int64_t>(step * 4294967296.0), static_cast<int64_t>(limit) * 4294967296LL, &count);
    const int32_t lanes = count / 8 * 8 + ((count % 8) >= 4 ? 4 : 0);
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t p = positions[static_cast<size_t>(i)];
        const float* at = src + (p >> 32);
        const uint32_t fraction = static_cast<uint32_t>(p);
        const float t = static_cast<float>(fraction) * 0x1p-32f;
        const float y0 = at[-1], y1 = at[0], y2 = at[1], y3 = at[2];
        if (i < lanes)
        {
            const float a = std::fma(3.0f, y1 - y2, y3 - y0);
            const float b = std::fma(-0.5f, std::fma(y1, 5.0f, y3), std::fma(y2, 2.0f, y0));
            dst[i] = std::fma(t, std::fma(std::fma(a, static_cast<float>(fraction) * 0x1p-33f, b), t, (y2 - y0) * 0.5f), y1);
        }
        else
        {
            const float b = std::fma(t, std::fma(3.0f, y1 - y2, y3 - y0), -std::fma(5.0f, y1, y3));
            dst[i] = std::fma(t, std::fma(t, std::fma(0.5f, b, std::fma(2.0f, y2, y0)), (y2 - y0) * 0.5f), y1);
        }
    }
    for (int32_t i = count; i < n; ++i)
        dst[i] = 0.0f;
}

// The AVX2 column's resampler through the table at level 8 against Avx2Resample, bit for bit, over
// the sweep of ResamplerFormsGiveTheSseBits.
TEST(PositionKernels, Avx2ResamplerFollowsItsSteps)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    const LevelCapScope scope(8);
    std::vector<float> src(4400);
    Fill(src.data(), src.size(), 9u, 1.0, true);
    src[40] = 3.0e38f;
    src[41] = -3.0e38f;
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (int32_t n : {67, 255, 256, 257, 1001, 1025, 4096})
        lengths.push_back(n);
    for (const int32_t n : lengths)
        for (const double step : {0.37, 0.5, 1.0, 1.0 + 1e-9, 0.999, 2.71, 7.0})
            for (const int32_t limit : {4300, 30})
                for (int32_t offset = 0; offset <= 3; ++offset)
                {
                    std::vector<float> expected(static_cast<size_t>(n + offset), 9.0f);
                    std::vector<float> table(expected);
                    Avx2Resample(expected.data() + offset, n, src.data() + 1, limit, 1.75, step);
                    YKernels::ResampleFixedPoint(table.data() + offset, n, src.data() + 1, limit, 1.75, step);
                    for (size_t k = 0; k < expected.size(); ++k)
                        ASSERT_TRUE(std::bit_cast<uint32_t>(expected[k]) == std::bit_cast<uint32_t>(table[k]) ||
                                    (std::isnan(expected[k]) && std::isnan(table[k])))
                            << "n=" << n << " step=" << step << " limit=" << limit << " offset=" << offset << " at " << k
                            << ": " << expected[k] << " got " << table[k];
                }
}

TEST(PositionKernels, SpectralTiltRaisesByDecibelsPerDoubling)
{
    std::vector<float> ones(100, 1.0f);
    std::vector<float> out(100);
    YKernels::SpectralTilt(out.data(), ones.data(), 100, 0.0, 80.0);
    for (float v : out)
        EXPECT_EQ(v, 1.0f);
    // a = 80 n / i makes r_i = 2 at i = 50 for n = 100 (r = i a / (40 n)).
    YKernels::SpectralTilt(out.data(), ones.data(), 100, 6.0206, 160.0);
    EXPECT_NEAR(out[50], 2.0f, 2e-6f);
    EXPECT_EQ(out[10], 1.0f);
    for (const int32_t n : Lengths())
    {
        std::vector<float> src(n);
        Fill(src.data(), src.size(), 3u);
        std::vector<float> ref(n);
        std::vector<float> sse(n);
        YKernelReference::SpectralTilt(ref.data(), src.data(), n, -3.0, 300.0);
        YKernelsSse2::SpectralTilt(sse.data(), src.data(), n, -3.0, 300.0);
        ExpectClose(ref.data(), sse.data(), ref.size(), 0, "tilt n=" + std::to_string(n));
    }
}

// The AVX2 form raises to the power with the vector logarithm and exponential where the SSE2 form
// calls the library: the same factors within a few units in the last place, growing with the
// exponent's size (f ln v reaches 14 at 12 dB per octave); a slope of 0 copies the block exactly.
// YAvx512PositionOracleTest holds the AVX-512 column to its own arithmetic.
TEST(PositionKernels, SpectralTiltFormsAgreeWithinAFewUnits)
{
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 67; ++n)
        lengths.push_back(n);
    for (int32_t n : {255, 1000, 1024, 1500, 4096})
        lengths.push_back(n);
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const int32_t n : lengths)
            for (int32_t offset = 0; offset <= 3; ++offset)
            {
                std::vector<float> src(static_cast<size_t>(n + offset));
                Fill(src.data(), src.size(), 13u + static_cast<uint32_t>(n));
                for (const auto& [slope, rate, ulps] : {std::tuple{-3.0, 300.0, 8.0}, std::tuple{6.0206, 48000.0, 16.0},
                                                        std::tuple{12.0, 48000.0, 24.0}, std::tuple{0.0, 48000.0, 0.0}})
                {
                    std::vector<float> sse(src.size(), 9.0f);
                    std::vector<float> table(src.size(), 9.0f);
                    std::vector<float> own(src);
                    YKernelsSse2::SpectralTilt(sse.data() + offset, src.data() + offset, n, slope, rate);
                    YKernels::SpectralTilt(table.data() + offset, src.data() + offset, n, slope, rate);
                    YKernels::SpectralTilt(own.data() + offset, own.data() + offset, n, slope, rate);
                    const std::string what = "level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                             " offset=" + std::to_string(offset) + " slope=" + std::to_string(slope);
                    ExpectClose(sse.data(), table.data(), sse.size(), ulps, what);
                    ExpectClose(table.data() + offset, own.data() + offset, static_cast<size_t>(n), 0, what + " in place");
                    for (int32_t i = 0; i < offset; ++i)
                        ASSERT_EQ(table[static_cast<size_t>(i)], 9.0f) << what;
                    if (slope == 0.0)
                        ExpectClose(src.data() + offset, table.data() + offset, static_cast<size_t>(n), 0, what + " copy");
                    if (::testing::Test::HasFailure())
                        return;
                }
            }
    }
    // About a factor of 2 per octave at 48 kHz over 1024 bins: bin i is raised by v^f with
    // v = max(1.171875 i, 1) and f the slope's exponent rounded to float.
    std::vector<float> ones(1024, 1.0f);
    std::vector<float> out(1024);
    YKernels::SpectralTilt(out.data(), ones.data(), 1024, 6.0206, 48000.0);
    const double f = static_cast<float>(6.0206 * std::log2(10.0) / 20.0);
    for (int32_t i = 0; i < 1024; ++i)
    {
        const double expected = std::pow(std::max(1.171875 * i, 1.0), f);
        ASSERT_NEAR(out[static_cast<size_t>(i)] / expected, 1.0, 4e-6) << i;
    }
    EXPECT_EQ(out[0], 1.0f);
}

TEST(ScrambleKernel, PiecesEqualOneCallAndASecondPassRestores)
{
    std::vector<uint8_t> data(5000);
    std::iota(data.begin(), data.end(), static_cast<uint8_t>(7));
    const std::vector<uint8_t> original = data;
    std::vector<uint8_t> whole = data;
    uint8_t key = 0x42;
    YKernels::ScrambleBytes(whole.data(), 10, &key);
    const uint8_t keyAfterTen = key;
    std::vector<uint8_t> pieces = data;
    key = 0x42;
    YKernels::ScrambleBytes(pieces.data(), 4, &key);
    YKernels::ScrambleBytes(pieces.data() + 4, 6, &key);
    EXPECT_EQ(key, keyAfterTen);
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 10, pieces.begin()));
    EXPECT_NE(whole[3], original[3]);
    for (const int32_t n : Lengths())
    {
        std::vector<uint8_t> ref = original;
        std::vector<uint8_t> sse = original;
        uint8_t refKey = 0x99;
        uint8_t sseKey = 0x99;
        YKernelReference::ScrambleBytes(ref.data(), n, &refKey);
        YKernelsSse2::ScrambleBytes(sse.data(), n, &sseKey);
        EXPECT_EQ(ref, sse) << n;
        EXPECT_EQ(refKey, sseKey) << n;
        uint8_t again = 0x99;
        YKernels::ScrambleBytes(sse.data(), n, &again);
        EXPECT_EQ(sse, original) << n;
        for (const int32_t cap : LevelCaps())
        {
            const LevelCapScope scope(cap);
            std::vector<uint8_t> table = original;
            uint8_t tableKey = 0x99;
            YKernels::ScrambleBytes(table.data(), n, &tableKey);
            EXPECT_EQ(table, ref) << n << " level " << cap;
            EXPECT_EQ(tableKey, refKey) << n << " level " << cap;
        }
    }
    EXPECT_EQ(YKernels::ScrambleBytes.Form(YKernelForm::Avx2), &YKernelsAvx2::ScrambleBytes);
    EXPECT_EQ(YKernels::ScrambleBytes.Form(YKernelForm::Sse2), YKernels::ScrambleBytes.Form(YKernelForm::Avx512));
}

// Every length to 67 and longer ones, every offset, at every level: one position apart (by the
// tolerance exactly, a little less, a NaN or an infinity), selected or not by the mask, and
// nothing apart at all; the reference's answer from a plain loop throughout.
TEST(DoubleKernels, AnyMaskedApartFindsTheOneSelectedPositionApart)
{
    constexpr double kTolerance = 1e-10;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Difference
    {
        double by;
        bool apart;
    };
    const Difference differences[] = {{kTolerance, true},   {-kTolerance, true}, {0.9 * kTolerance, false},
                                      {nan, false},         {inf, true},         {0.25, true}};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const int32_t n : FullLengths())
            for (const int32_t offset : Offsets())
            {
                const size_t size = static_cast<size_t>(n + offset);
                std::vector<double> a(size), b(size);
                std::vector<uint64_t> mask(size);
                for (size_t i = 0; i < size; ++i)
                {
                    a[i] = 0.5 + 0.001 * static_cast<double>(i % 7);
                    b[i] = a[i];
                    mask[i] = (i % 3) != 1 ? ~uint64_t{0} : 0;
                }
                const double* const pa = a.data() + offset;
                const double* const pb = b.data() + offset;
                const uint64_t* const pm = mask.data() + offset;
                ASSERT_FALSE(YKernels::AnyMaskedApart(pa, pb, pm, n, kTolerance)) << cap << " n " << n;
                ASSERT_FALSE(YKernelReference::AnyMaskedApart(pa, pb, pm, n, kTolerance)) << n;
                for (const int32_t at : {0, n / 2, n - 1})
                {
                    if (at < 0 || at >= n)
                        continue;
                    const size_t k = static_cast<size_t>(offset + at);
                    for (const Difference& d : differences)
                        for (const bool selected : {true, false})
                        {
                            // From 0 the difference is exactly the one asked for.
                            a[k] = 0.0;
                            b[k] = d.by;
                            mask[k] = selected ? ~uint64_t{0} : 0;
                            const bool expected = selected && d.apart;
                            const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) +
                                                     " offset " + std::to_string(offset) + " at " +
                                                     std::to_string(at) + " by " + std::to_string(d.by);
                            ASSERT_EQ(YKernelReference::AnyMaskedApart(pa, pb, pm, n, kTolerance), expected) << what;
                            ASSERT_EQ(YKernelsSse2::AnyMaskedApart(pa, pb, pm, n, kTolerance), expected) << what;
                            ASSERT_EQ(YKernels::AnyMaskedApart(pa, pb, pm, n, kTolerance), expected) << what;
                            if (cap >= 8)
                            {
                                ASSERT_EQ(YKernelsAvx2::AnyMaskedApart(pa, pb, pm, n, kTolerance), expected) << what;
                            }
                            // The block that ends before the position: nothing apart in it.
                            ASSERT_FALSE(YKernels::AnyMaskedApart(pa, pb, pm, at, kTolerance)) << what;
                        }
                    a[k] = 0.5 + 0.001 * static_cast<double>(k % 7);
                    b[k] = a[k];
                    mask[k] = (k % 3) != 1 ? ~uint64_t{0} : 0;
                }
            }
        EXPECT_FALSE(YKernels::AnyMaskedApart(nullptr, nullptr, nullptr, 0, kTolerance)) << cap;
        EXPECT_FALSE(YKernels::AnyMaskedApart(nullptr, nullptr, nullptr, -3, kTolerance)) << cap;
    }
    EXPECT_EQ(YKernels::AnyMaskedApart.Form(YKernelForm::Avx2), &YKernelsAvx2::AnyMaskedApart);
}

} // namespace
