#include "kernels/YKernelReference.h"
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernels.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YShapeStages.h"
#include "tests/kernels/detail/KernelLaneSine.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace KernelTest;

namespace
{

// A shape table with its guard points: storage[0] is T[-1], storage[1] is T[0].
struct Table
{
    explicit Table(bool periodic, bool ramp = false) : m_storage(8195)
    {
        float* t = m_storage.data() + 1;
        for (int i = 0; i < 8192; ++i)
            t[i] = ramp ? static_cast<float>(i) / 8192.0f
                        : static_cast<float>(std::sin(6.283185307179586 * i / 8192.0) + 0.2 * std::sin(18.84955592153876 * i / 8192.0));
        if (periodic)
        {
            t[-1] = t[8191];
            t[8192] = t[0];
            t[8193] = t[1];
        }
        else
        {
            t[-1] = t[0];
            t[8192] = t[8191];
            t[8193] = t[8191];
        }
        m_pointer = t;
    }
    const float* const* Ref() const { return &m_pointer; }
    float At(int i) const { return m_pointer[i]; }
    std::vector<float> m_storage;
    const float* m_pointer;
};

using ShapeFn = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, int32_t);

struct ShapeSlot
{
    int type;
    ShapeFn reference;
    ShapeFn sse2;
    ShapeFn avx2;
    ShapeFn table;
};

void PrintTo(const ShapeSlot& c, std::ostream* os)
{
    *os << "shape type " << c.type;
}

#define SHAPE_SLOT(t)                                                                                      \
    ShapeSlot{t, &YKernelReference::ShapeType##t, &YKernelsSse2::ShapeType##t, &YKernelsAvx2::ShapeType##t, \
              [](auto... a) { YKernels::ShapeType##t(a...); }}
const ShapeSlot kShapeSlots[] = {SHAPE_SLOT(1), SHAPE_SLOT(2), SHAPE_SLOT(3), SHAPE_SLOT(4), SHAPE_SLOT(5), SHAPE_SLOT(6),
                                 SHAPE_SLOT(7), SHAPE_SLOT(8), SHAPE_SLOT(9), SHAPE_SLOT(10), SHAPE_SLOT(11), SHAPE_SLOT(12),
                                 SHAPE_SLOT(13), SHAPE_SLOT(14), SHAPE_SLOT(15), SHAPE_SLOT(16), SHAPE_SLOT(17), SHAPE_SLOT(18),
                                 SHAPE_SLOT(19), SHAPE_SLOT(20), SHAPE_SLOT(21), SHAPE_SLOT(22), SHAPE_SLOT(23), SHAPE_SLOT(24),
                                 SHAPE_SLOT(25), SHAPE_SLOT(26), SHAPE_SLOT(27), SHAPE_SLOT(28), SHAPE_SLOT(29)};
#undef SHAPE_SLOT

std::vector<float> Uniform(size_t n, uint32_t seed)
{
    std::vector<float> v(n);
    uint32_t x = seed;
    for (float& f : v)
    {
        x = x * 1664525u + 1013904223u;
        f = static_cast<float>(x >> 8) / 16777216.0f;
    }
    return v;
}

class ShapeKernelForms : public ::testing::TestWithParam<ShapeSlot>
{
};

// The shape types whose AVX2 form takes the vector exponential, logarithm, sine and cosine in its
// lanes: the power bends (2, 15), the exponential bend (11), the sine (7), the signed power (22)
// and the cosine fades (5, 6, 9, 10).
bool CosineFade(int type)
{
    return type == 5 || type == 6 || type == 9 || type == 10;
}

bool Approximated(int type)
{
    return type == 2 || type == 7 || type == 11 || type == 15 || type == 22 || CosineFade(type);
}

// Eight units in the last place of a float, the approximations' relative error on a product's
// exponent and on their results.
constexpr double kVectorError = 8.0 / 8388608.0;

// The largest change of a read per unit of phase: the steepest step of the table times 8192, twice
// that for the four-point read, whose curve may overshoot its points.
double ReadSlope(const Table& table, bool cubic)
{
    double slope = 0.0;
    for (int i = -1; i < 8193; ++i)
        slope = std::max(slope, std::fabs(static_cast<double>(table.At(i + 1)) - table.At(i)) * 8192.0);
    return cubic ? 2.0 * slope : slope;
}

// h^k by e^(k ln h) in double, as the vector rule forms it; `error` receives the bound of the vector
// rule's error on the power, NaN where the base is negative, NaN or subnormal (the vector logarithm
// gives NaN for the first two and takes the last for 0, so the power is NaN or 0).
double VectorRulePower(double h, double k, double& error)
{
    if (std::isnan(h) || std::isnan(k) || h < 0.0 || (h > 0.0 && h < std::numeric_limits<float>::min()))
    {
        error = std::numeric_limits<double>::quiet_NaN();
        return error;
    }
    const double y = k * std::log(h);
    const double p = h < std::numeric_limits<float>::min() ? 0.0 : std::exp(y);
    error = p * (std::fabs(y) + 2.0) * kVectorError;
    return p;
}

// The phase of the first read of types 2, 11 and 15 by their formulas in double, with the bound of
// the vector rule's error on it; NaN where the power is NaN or 0 by the vector rule alone (its phase
// is then NaN, 0 or 1, which all read T[0]).
double BendPhase(int type, double x, double w, double& error)
{
    double p = 0.0;
    if (type == 11)
    {
        const double k = std::exp(8.0 * w - 4.0);
        if (x <= 0.5)
            p = 0.5 * VectorRulePower(2.0 * x, k, error);
        else
            p = std::min(1.0, 1.0 - 0.5 * VectorRulePower(2.0 - 2.0 * x, k, error));
        error *= 0.5;
    }
    else
    {
        const double h = type == 15 ? std::fabs(2.0 * x - 1.0) : x;
        const double k = std::exp2(3.0 * std::fabs(2.0 * w - 1.0));
        p = w >= 0.5 ? VectorRulePower(h, k, error) : std::max(0.0, 1.0 - VectorRulePower(1.0 - h, k, error));
        if (type == 15)
            p = std::min(p, 1.0);
    }
    return std::isnan(error) ? error : p;
}

// An approximated type's output against the SSE2 form's, sample by sample: both NaN, equal, or
// apart by no more than the approximations' bound carried through the table read. A bend whose
// base is negative has no power by the vector rule, and the read at a NaN phase is T[0]. The last
// (n mod 4) samples, taken one by one, give the SSE2 form's bits, but where the column fuses its
// own steps there too (ownRest: the AVX2 column; YAvx2ShapeOracleTest holds their bits), which are
// held to the same bound.
void ExpectWithinTheVectorBound(int type, const Table& table, bool cubic, const float* phase, const float* widths,
                                int32_t shift, int32_t n, const float* sse2, const float* actual, const std::string& what,
                                bool ownRest = false)
{
    const double slope = ReadSlope(table, cubic);
    double largest = 0.0;
    for (int i = 0; i < 8192; ++i)
        largest = std::max(largest, std::fabs(static_cast<double>(table.At(i))));
    int32_t reported = 0;
    const int32_t vectorLanes = n & ~3;
    for (int32_t i = 0; i < n && reported < 3; ++i)
    {
        const float e = sse2[i];
        const float a = actual[i];
        if ((i >= vectorLanes && !ownRest) || std::bit_cast<uint32_t>(e) == std::bit_cast<uint32_t>(a))
        {
            if (std::bit_cast<uint32_t>(e) != std::bit_cast<uint32_t>(a))
            {
                ADD_FAILURE() << what << " at " << i << ": the one-by-one rest differs from the SSE2 form";
                ++reported;
            }
            continue;
        }
        const double x = phase[i];
        const double w = widths[i >> (shift & 31)];
        bool ok = (std::isnan(e) && std::isnan(a)) || e == a;
        if (!ok && type == 7)
        {
            const double v = 2.0 * std::numbers::pi * x * (15.0 * w + 1.0);
            if (!(std::fabs(v) < 1048576.0))
                ok = std::isnan(a) || std::fabs(a) <= largest;
            else
                ok = std::fabs(static_cast<double>(a) - e) <= largest * (std::fabs(v) + 2.0) * kVectorError + 1e-7;
        }
        else if (!ok && CosineFade(type))
        {
            // The read is the same; the fade's cosine of 4 pi x (types 5, 9) or 2 pi x (6, 10)
            // differs by the vector cosine's few units and the argument's rounding. Beyond the vector
            // cosine's range (and for an infinite phase) any fade from 0 to 1 may come out.
            const double v = (type == 5 || type == 9 ? 4.0 : 2.0) * std::numbers::pi * x;
            if (!(std::fabs(v) < 1048576.0))
                ok = std::isnan(a) || std::fabs(a) <= largest;
            else
                ok = std::fabs(static_cast<double>(a) - e) <= largest * (std::fabs(v) + 2.0) * kVectorError + 1e-7;
        }
        else if (!ok && type == 22)
        {
            // An exponent of 0 or infinity (a width far outside 0 .. 1) takes 0^0 and 1^inf to NaN.
            const float exponent = static_cast<float>(std::pow(20.0, 2.0 * w - 1.0));
            const double r = std::fabs(static_cast<double>(e));
            const double bound = r == 0.0 ? 0.0 : r * (std::fabs(std::log(r)) + 2.0) * kVectorError;
            // A subnormal value read (its magnitude r^(1/e)) is 0 to the vector logarithm, so it gives 0.
            const bool subnormal = r > 0.0 && std::pow(r, 1.0 / exponent) < 1.01 * std::numeric_limits<float>::min();
            ok = std::fabs(static_cast<double>(a) - e) <= bound + 1e-30 || (subnormal && a == 0.0f) ||
                 ((exponent == 0.0f || std::isinf(exponent) || std::isnan(exponent)) && std::isnan(a));
        }
        else if (!ok)
        {
            double error = 0.0;
            const double p = BendPhase(type, x, w, error);
            if (std::isnan(p))
                ok = a == table.At(0);
            else
                ok = std::fabs(static_cast<double>(a) - e) <= slope * error + 4.0 * kVectorError * largest;
        }
        if (!ok)
        {
            ADD_FAILURE() << what << " at " << i << ": SSE2 " << e << " got " << a << " (x " << x << ", w " << w << ")";
            ++reported;
        }
    }
}

// Phases in [0, 1) and beyond, with NaN, infinities, huge values, denormals and signed zeros at
// fixed places (some inside even the shortest blocks).
std::vector<float> PhasesWithSpecials(size_t n, uint32_t seed, bool specials)
{
    std::vector<float> v = Uniform(n, seed);
    if (!specials)
        return v;
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 3.0e9f, -2.5e6f, std::numeric_limits<float>::denorm_min(),
                            -0.0f, 0.0f, 1.0f, -0.3f, 7.75f};
    const size_t places[] = {1, 4, 6, 9, 13, 18, 26, 33, 41, 50, 63};
    for (size_t k = 0; k < sizeof(places) / sizeof(places[0]); ++k)
        if (places[k] < n)
            v[places[k]] = values[(k + seed) % (sizeof(values) / sizeof(values[0]))];
    return v;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

// The reference, the SSE2 form and the table at every level this processor has, over periodic and
// clamped tables, per-sample and block widths, both interpolations, offsets 0 to 3, in place (the
// output block is the phase block) and phases and widths with specials: each against the
// reference, and the table's bits against the SSE2 form's (for the approximated types within the
// approximations' bound).
TEST_P(ShapeKernelForms, EveryFormMatchesTheReference)
{
    const ShapeSlot& s = GetParam();
    for (const int32_t cap : LevelCaps())
    {
        // The AVX-512 column fuses, estimates and reads by its own rules, to which
        // YAvx512ShapeOracleTest holds it; the AVX2 column too (YAvx2ShapeOracleTest), whose bends
        // by the vector power, exponential and sine (types 2, 7, 11 and 15) are held here within
        // their bound of the SSE2 form's results (the others read at positions or values it rounds
        // once, which the bound does not carry).
        if (RunsAvx512Column(cap) || (cap == 8 && s.type != 2 && s.type != 7 && s.type != 11 && s.type != 15))
            continue;
        const LevelCapScope scope(cap);
        for (const bool periodic : {true, false})
        {
            const Table table(periodic);
            for (const int32_t n : FullLengths())
                for (const int32_t offset : Offsets())
                    for (const int32_t shift : {0, 2, 30})
                        for (const int32_t flag : {0, 1, 0x100})
                            for (const bool specials : {false, true})
                                for (const bool inPlace : {false, true})
                                {
                                    const size_t size = static_cast<size_t>(n + offset) + 4;
                                    const uint32_t seed = 7u + static_cast<uint32_t>(n);
                                    const std::vector<float> phase = PhasesWithSpecials(size, seed, specials);
                                    const std::vector<float> widths = PhasesWithSpecials(size, 99u + seed, specials && flag == 1);
                                    const float* w = widths.data() + offset;
                                    auto run = [&](ShapeFn form) {
                                        std::vector<float> out = inPlace ? phase : std::vector<float>(size, -7.0f);
                                        const float* x = inPlace ? out.data() + offset : phase.data() + offset;
                                        form(table.Ref(), out.data() + offset, x, w, shift, n, flag);
                                        return out;
                                    };
                                    const std::vector<float> expected = run(s.reference);
                                    const std::vector<float> sse2 = run(s.sse2);
                                    const std::vector<float> actual = run(s.table);
                                    const std::string what = "type " + std::to_string(s.type) + " level " + std::to_string(cap) +
                                                             " n " + std::to_string(n) + " offset " + std::to_string(offset) +
                                                             " shift " + std::to_string(shift) + " flag " + std::to_string(flag) +
                                                             (specials ? " specials" : "") + (inPlace ? " in place" : "");
                                    ExpectClose(expected.data(), sse2.data(), size, 0, what + " sse2");
                                    if (cap >= 8 && Approximated(s.type))
                                    {
                                        // Outside the block, the bits are untouched.
                                        for (int32_t k = 0; k < offset; ++k)
                                            ASSERT_EQ(std::bit_cast<uint32_t>(sse2[k]), std::bit_cast<uint32_t>(actual[k])) << what;
                                        for (size_t k = static_cast<size_t>(offset + n); k < size; ++k)
                                            ASSERT_EQ(std::bit_cast<uint32_t>(sse2[k]), std::bit_cast<uint32_t>(actual[k])) << what;
                                        ExpectWithinTheVectorBound(s.type, table, (flag & 0xff) != 0, phase.data() + offset, w, shift, n,
                                                                   sse2.data() + offset, actual.data() + offset, what, true);
                                    }
                                    else
                                    {
                                        ExpectClose(expected.data(), actual.data(), size, 0, what + " table");
                                        ASSERT_TRUE(SameBits(sse2, actual)) << what << ": the table against the SSE2 form's bits";
                                    }
                                    if (HasFailure())
                                        return;
                                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ShapeKernelForms, ::testing::ValuesIn(kShapeSlots),
                         [](const ::testing::TestParamInfo<ShapeSlot>& info) { return "Type" + std::to_string(info.param.type); });

// The plain reads, the phase ramp and the wavetable readers at every level: outputs and returned
// phases against the reference, and the table's bits against the SSE2 form's, over lengths, offsets,
// in place, and ramps that start below 0 or beyond 1, stand still, step by more than a cycle and by
// almost a whole cycle backwards.
TEST(ShapeKernelForms, PlainAndAccumulatorSlotsMatchTheReference)
{
    const std::pair<double, double> ramps[] = {{0.9, 0.0371}, {0.3, 0.0123}, {-0.25, 0.0}, {7.6, 1.37}, {0.0, 0.99999}, {-3.1, -0.4}};
    for (const int32_t cap : LevelCaps())
    {
        // The wide columns' own rules: YAvx2ShapeOracleTest and YAvx512ShapeOracleTest.
        if (cap >= 8)
            continue;
        const LevelCapScope scope(cap);
        for (const bool periodic : {true, false})
        {
            const Table table(periodic);
            for (const int32_t n : FullLengths())
                for (const int32_t offset : Offsets())
                    for (const bool specials : {false, true})
                    {
                        const size_t size = static_cast<size_t>(n + offset) + 4;
                        const std::vector<float> phase = PhasesWithSpecials(size, 3u + static_cast<uint32_t>(n), specials);
                        const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) + " offset " +
                                                 std::to_string(offset) + (specials ? " specials" : "");
                        using Plain = void (*)(const float* const*, float*, const float*, int32_t);
                        const struct
                        {
                            const char* m_name;
                            Plain m_forms[3];
                        } plains[] = {{"slot 0", {&YKernelReference::ShapeType0, &YKernelsSse2::ShapeType0, [](auto... a) { YKernels::ShapeType0(a...); }}},
                                      {"slot 1",
                                       {&YKernelReference::ShapeType0Flagged, &YKernelsSse2::ShapeType0Flagged,
                                        [](auto... a) { YKernels::ShapeType0Flagged(a...); }}}};
                        for (const auto& plain : plains)
                            for (const bool inPlace : {false, true})
                            {
                                std::vector<float> out[3];
                                for (int32_t f = 0; f < 3; ++f)
                                {
                                    out[f] = inPlace ? phase : std::vector<float>(size, -7.0f);
                                    const float* x = (inPlace ? out[f].data() : phase.data()) + offset;
                                    plain.m_forms[f](table.Ref(), out[f].data() + offset, x, n);
                                }
                                const std::string name = std::string(plain.m_name) + " " + what + (inPlace ? " in place" : "");
                                ExpectClose(out[0].data(), out[1].data(), size, 0, name + " sse2");
                                ExpectClose(out[0].data(), out[2].data(), size, 0, name + " table");
                                ASSERT_TRUE(SameBits(out[1], out[2])) << name << ": the table against the SSE2 form's bits";
                            }
                        if (specials)
                            continue;
                        for (const auto& [start, increment] : ramps)
                        {
                            std::vector<float> expected(size, -7.0f), a(size, -7.0f), b(size, -7.0f);
                            const std::string ramp = what + " ramp " + std::to_string(start) + " by " + std::to_string(increment);
                            const double e2 = YKernelReference::PhaseRamp(expected.data() + offset, start, increment, n);
                            EXPECT_EQ(YKernelsSse2::PhaseRamp(a.data() + offset, start, increment, n), e2) << ramp;
                            EXPECT_EQ(YKernels::PhaseRamp(b.data() + offset, start, increment, n), e2) << ramp;
                            ExpectClose(expected.data(), a.data(), size, 0, "slot 2 " + ramp);
                            ASSERT_TRUE(SameBits(a, b)) << "slot 2 " << ramp;
                            for (const bool cubic : {false, true})
                            {
                                const auto reference = cubic ? &YKernelReference::WavetableCubic : &YKernelReference::WavetableLinear;
                                const auto sse2 = cubic ? &YKernelsSse2::WavetableCubic : &YKernelsSse2::WavetableLinear;
                                const double e = reference(table.Ref(), expected.data() + offset, start, increment, n);
                                const double r = cubic ? YKernels::WavetableCubic(table.Ref(), b.data() + offset, start, increment, n)
                                                       : YKernels::WavetableLinear(table.Ref(), b.data() + offset, start, increment, n);
                                EXPECT_EQ(sse2(table.Ref(), a.data() + offset, start, increment, n), e) << ramp;
                                EXPECT_EQ(r, e) << ramp;
                                const std::string slot = cubic ? "slot 4 " : "slot 3 ";
                                ExpectClose(expected.data(), a.data(), size, 0, slot + ramp);
                                ASSERT_TRUE(SameBits(a, b)) << slot << ramp;
                            }
                        }
                    }
        }
    }
}

// Whether the table dispatches to the AVX-512 column when no test caps it.
bool RunsAvx512ColumnByDefault()
{
    return std::min(YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()), KernelLevelCapOfTheRun()) >= 9;
}

TEST(ShapeKernels, PhaseRampWorkedPoints)
{
    float out[4];
    EXPECT_EQ(YKernels::PhaseRamp(out, 0.5, 0.25, 4), 0.5);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.75f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], 0.25f);
    // A negative start wraps below the AVX-512 column, which saturates it to the top of the
    // accumulator.
    YKernels::PhaseRamp(out, -0.25, 0.0, 1);
    EXPECT_FLOAT_EQ(out[0], RunsAvx512ColumnByDefault() ? 1.0f : 0.75f);
    YKernels::PhaseRamp(out, 1.25, 1.0, 3);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[1], out[0]);
    EXPECT_EQ(out[2], out[0]);
    out[0] = 9.0f;
    EXPECT_EQ(YKernels::PhaseRamp(out, 0.3, 0.1, 0), static_cast<double>(static_cast<float>(1288490188.0) * 2.3283064365386963e-10f));
    EXPECT_EQ(out[0], 9.0f);
    const Table table(true);
    EXPECT_EQ(YKernels::WavetableLinear(table.Ref(), out, 0.3, 0.1, 0), 1288490188.0 * 2.3283064370807974e-10);
}

// A start or increment without a fraction to convert (infinite, NaN, or so large that it is a whole
// number) is phase 0 at every level: the ramp and the readers then run as from 0 or stand still.
TEST(ShapeKernels, AccumulatorsOfPhasesWithoutAFraction)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Table table(true);
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const double odd : {inf, -inf, nan, 1e300, -3e20})
            for (const int32_t n : {3, 16, 37})
            {
                const std::string what = "level " + std::to_string(cap) + " value " + std::to_string(odd) + " n " + std::to_string(n);
                std::vector<float> actual(static_cast<size_t>(n)), expected(static_cast<size_t>(n));
                // As the start: the ramp from 0.
                EXPECT_EQ(YKernels::PhaseRamp(actual.data(), odd, 0.125, n), YKernels::PhaseRamp(expected.data(), 0.0, 0.125, n)) << what;
                EXPECT_TRUE(SameBits(actual, expected)) << what;
                EXPECT_EQ(actual[0], 0.0f) << what;
                // As the increment: a phase that stands still.
                EXPECT_EQ(YKernels::WavetableCubic(table.Ref(), actual.data(), 0.3, odd, n),
                          YKernels::WavetableCubic(table.Ref(), expected.data(), 0.3, 0.0, n))
                    << what;
                EXPECT_TRUE(SameBits(actual, expected)) << what;
                EXPECT_TRUE(std::all_of(actual.begin(), actual.end(), [&](float v) { return v == actual[0]; })) << what;
                EXPECT_EQ(YKernels::WavetableLinear(table.Ref(), actual.data(), odd, odd, n), 0.0) << what;
                EXPECT_TRUE(std::all_of(actual.begin(), actual.end(), [&](float v) { return v == table.At(0); })) << what;
            }
    }
}

TEST(ShapeKernels, AccumulatorReadsReachTheGuardPoint)
{
    // Index 8191 with a fraction of one half, read one by one (a block of one sample).
    const double start = (8191.5 * 524288.0) / 4294967295.0;
    float out[1];
    const Table periodic(true);
    YKernels::WavetableLinear(periodic.Ref(), out, start, 0.0, 1);
    EXPECT_NEAR(out[0], 0.5f * (periodic.At(8191) + periodic.At(0)), 1e-6f);
    const Table flat(false);
    YKernels::WavetableLinear(flat.Ref(), out, start, 0.0, 1);
    EXPECT_NEAR(out[0], flat.At(8191), 1e-6f);
}

// Runs one shape type over a block of phases with one width for the whole block.
std::vector<float> RunType(int type, const Table& table, const std::vector<float>& phase, float width, int32_t flag = 0)
{
    std::vector<float> out(phase.size());
    const float widths[1] = {width};
    const ShapeSlot& s = kShapeSlots[type - 1];
    s.table(table.Ref(), out.data(), phase.data(), widths, 30, static_cast<int32_t>(phase.size()), flag);
    return out;
}

std::vector<float> Phases(int n)
{
    std::vector<float> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(n);
    return p;
}

TEST(ShapeKernels, ShapeTypesAtTheirWorkedPoints)
{
    const Table table(true);
    const std::vector<float> phase = Phases(1000);
    std::vector<float> plain(phase.size());
    YKernels::ShapeType0(table.Ref(), plain.data(), phase.data(), static_cast<int32_t>(phase.size()));

    // Phase 1.0 reads like phase 0.
    const float ends[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float endOut[4];
    YKernels::ShapeType0(table.Ref(), endOut, ends, 4);
    EXPECT_EQ(endOut[0], endOut[1]);
    YKernels::ShapeType0(table.Ref(), endOut, ends + 1, 1);
    EXPECT_EQ(endOut[0], table.At(0));

    // Type 1 with w = 0.5, type 4 with w = 0 and type 16 with w = 1 equal type 0.
    for (const auto& [type, width] : {std::pair{1, 0.5f}, std::pair{4, 0.0f}, std::pair{16, 1.0f}, std::pair{22, 0.5f}})
    {
        const std::vector<float> out = RunType(type, table, phase, width);
        for (size_t i = 0; i < phase.size(); ++i)
            ASSERT_NEAR(out[i], plain[i], 1e-5f) << "type " << type << " at " << i;
    }
    // Type 3 with w = 0 plays the table in the first 1 % and then holds T[0].
    std::vector<float> out = RunType(3, table, phase, 0.0f);
    for (size_t i = 11; i < phase.size(); ++i)
        ASSERT_EQ(out[i], table.At(0)) << i;
    // Type 4 with w = 1: sixteen cycles per period.
    out = RunType(4, table, phase, 1.0f);
    EXPECT_NEAR(out[125], table.At(0), 1e-6f);
    EXPECT_NEAR(out[1], table.At(static_cast<int>(std::lround(16.0 * 8192.0 / 1000.0))), 2e-3f);
    // Type 13 starts its second cycle at x = w'.
    const float w13 = 0.5f;
    const float start13[1] = {0.98f * w13 + 0.01f};
    float one[1];
    const float widths[1] = {w13};
    YKernels::ShapeType13(table.Ref(), one, start13, widths, 30, 1, 0);
    EXPECT_NEAR(one[0], table.At(0), 1e-6f);
    // Type 21 with w = 0 keeps every value; with w above every magnitude it outputs 0.
    out = RunType(21, table, phase, 0.0f);
    for (size_t i = 0; i < phase.size(); ++i)
        ASSERT_EQ(out[i], plain[i]) << i;
    const Table ramp(true, true);
    out = RunType(21, ramp, phase, 1.0f);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    // Type 23: two steps at w = 0, 102 at w = 1.
    const std::vector<float> fine = Phases(8192);
    for (const auto& [width, steps] : {std::pair{0.0f, 2u}, std::pair{1.0f, 102u}})
    {
        out = RunType(23, ramp, fine, width);
        std::set<float> distinct(out.begin(), out.end());
        EXPECT_EQ(distinct.size(), steps) << "width " << width;
    }
    // Type 18 flips the sign after x = w, keeping it at x = w.
    const float xs[2] = {0.25f, 0.3f};
    float flips[2];
    const float quarter[1] = {0.25f};
    YKernels::ShapeType18(table.Ref(), flips, xs, quarter, 30, 2, 0);
    EXPECT_GT(flips[0], 0.0f);
    EXPECT_LT(flips[1], 0.0f);
}

TEST(ShapeKernels, EveryWidthOfABlockComesFromItsShift)
{
    const Table table(true);
    const std::vector<float> phase = Phases(64);
    std::vector<float> perSample(64, 0.7f);
    std::vector<float> a(64), b(64);
    const float one[1] = {0.7f};
    YKernels::ShapeType2(table.Ref(), a.data(), phase.data(), perSample.data(), 0, 64, 1);
    YKernels::ShapeType2(table.Ref(), b.data(), phase.data(), one, 30, 64, 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(a[static_cast<size_t>(i)], b[static_cast<size_t>(i)]) << i;
}

} // namespace

namespace
{

// The linear read of a periodic table at phase p, written out: s = 8192 p (0 when too large for an
// index), the whole part taken modulo 8192, the fraction between it and the next sample.
float LinearRead(const Table& table, float p)
{
    float s = 8192.0f * p;
    if (!(std::fabs(s) < 1073741824.0f))
        s = 0.0f;
    const int32_t whole = static_cast<int32_t>(s);
    const float t = s - static_cast<float>(whole);
    const int32_t n = whole & 8191;
    const float a = table.At(n);
    return a + (table.At((n + 1) & 8191) - a) * t;
}

struct WorkedCase
{
    const char* m_what;
    int m_type;
    float m_width;
    bool m_ramp;
    std::function<float(const Table&, float x)> m_expected;
    // Units in the last place the AVX2 level may differ by per unit of |ln v| plus 2 (0: to the bit).
    double m_vectorUlps = 0.0;
    // The value where the AVX-512 column fuses what the others round apart (null: the same).
    std::function<float(const Table&, float x)> m_fused = nullptr;
};

} // namespace

// The value modifiers and the second reads at their worked points, through the table at every level,
// on thirteen phases (one eight-sample step, one group of four and one sample alone), each against
// the value worked out from the read: signs kept and flipped at the width, the rectifier and the
// fold at m = 0.5, the gate at a magnitude equal to m, the mirrored read at m = 1 (x = 0 reads
// position 1, which reads like 0), the products and cross-fades at m = 0 and 1, the unit exponent of
// the signed power and the table read through the value range at m = 0.
TEST(ShapeKernels, ValueModifiersAndSecondReadsAtTheirWorkedPoints)
{
    const Table sine(true);
    const Table ramp(true, true);
    const std::vector<float> phases = {0.0f, 0.1f, 0.25f, 0.2499f, 0.3f, 0.5f, 0.61f, 0.75f, 0.8f, 0.93f, 1.0f, 0.05f, 0.45f};
    const auto clampUnit = [](float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); };
    const WorkedCase cases[] = {
        {"type 18 keeps the sign up to the width", 18, 0.25f, false,
         [](const Table& t, float x) { return x <= 0.25f ? LinearRead(t, x) : -LinearRead(t, x); }},
        {"type 18 with m = 0.5 flips 0 to -0", 18, 0.5f, true,
         [](const Table& t, float x) { return x <= 0.5f ? LinearRead(t, x) : -LinearRead(t, x); }},
        {"type 19 with m = 0.5 folds 0 and above to 1 - y", 19, 0.5f, false,
         [](const Table& t, float x) { const float y = LinearRead(t, x); return y < 0.0f ? y : 1.0f - y; }},
        {"type 20 with m = 0.5 rectifies", 20, 0.5f, false,
         [](const Table& t, float x) { const float y = LinearRead(t, x); return y > 0.0f ? y : 0.0f; }},
        {"type 21 keeps a magnitude equal to m", 21, 0.25f, true,
         [](const Table& t, float x) { const float y = LinearRead(t, x); return std::fabs(y) >= 0.25f ? y : 0.0f; }},
        // The vector power of the AVX2 level raises to the exponent 1 within eight units in the last
        // place per unit of the value's logarithm (and two more).
        {"type 22 with m = 0.5 passes the values", 22, 0.5f, false, [](const Table& t, float x) { return LinearRead(t, x); }, 8.0},
        {"type 17 with m = 1 plays the cycle mirrored", 17, 1.0f, false,
         [](const Table& t, float x) {
             const float a = LinearRead(t, x);
             return a + (LinearRead(t, 1.0f - x > 0.0f ? 1.0f - x : 0.0f) - a) * 1.0f;
         }},
        {"type 17 with m = 0 is the plain read", 17, 0.0f, false,
         [](const Table& t, float x) {
             const float a = LinearRead(t, x);
             return a + (LinearRead(t, 1.0f - x > 0.0f ? 1.0f - x : 0.0f) - a) * 0.0f;
         }},
        {"type 24 with m = 0 squares the read", 24, 0.0f, false,
         [](const Table& t, float x) { const float a = LinearRead(t, x); return a * a; }},
        {"type 25 with m = 1 multiplies by the mirrored read", 25, 1.0f, false,
         [](const Table& t, float x) {
             const float a = LinearRead(t, x);
             return a + (a * LinearRead(t, 1.0f - x > 0.0f ? 1.0f - x : 0.0f) - a) * 1.0f;
         },
         0.0,
         [](const Table& t, float x) {
             const float a = LinearRead(t, x);
             return std::fma(-1.0f, std::fma(-a, LinearRead(t, 1.0f - x > 0.0f ? 1.0f - x : 0.0f), a), a);
         }},
        {"type 26 with m = 1 reads through the value", 26, 1.0f, false,
         [&](const Table& t, float x) {
             const float a = LinearRead(t, x);
             const float b = LinearRead(t, std::clamp(0.5f * a + 0.5f, 0.0f, 1.0f));
             return a + (b - a) * 1.0f;
         }},
        {"type 28 with m = 0 maps -1 .. 1 onto one cycle", 28, 0.0f, false,
         [&](const Table& t, float x) { return LinearRead(t, (clampUnit(LinearRead(t, x)) + 1.0f) * 0.5f); }},
        {"type 3 with w = 0 holds T[0] after the first hundredth", 3, 0.0f, false,
         [](const Table& t, float x) { return x <= 0.01f ? LinearRead(t, x / 0.01f) : t.At(0); }},
    };
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const WorkedCase& c : cases)
        {
            const Table& table = c.m_ramp ? ramp : sine;
            const std::vector<float> out = RunType(c.m_type, table, phases, c.m_width);
            for (size_t i = 0; i < phases.size(); ++i)
            {
                const float expected = cap >= 8 && c.m_fused ? c.m_fused(table, phases[i]) : c.m_expected(table, phases[i]);
                if (cap >= 8 && c.m_vectorUlps > 0.0 && i < (phases.size() & ~size_t{3}))
                    EXPECT_LE(UlpDistance(expected, out[i]), c.m_vectorUlps * (std::fabs(std::log(std::fabs(expected))) + 2.0))
                        << c.m_what << ", level " << cap << ", x " << phases[i] << ": " << out[i] << " against " << expected;
                else
                    EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(expected))
                        << c.m_what << ", level " << cap << ", x " << phases[i] << ": " << out[i] << " against " << expected;
            }
        }
        // The inverted zero: the ramp table reads 0 at x = 1 (after the width).
        const std::vector<float> out = RunType(18, ramp, phases, 0.5f);
        EXPECT_TRUE(std::signbit(out[10]) && out[10] == 0.0f) << "level " << cap;
    }
}

// The cosine fades at their worked points, at every level this processor has, on thirteen phases
// (one eight-sample step, one group of four and one sample alone) with m = 0 (no bend): the edge
// windows of types 5 and 9 are 0 at x = 0 and exactly 1 at x = 0.25, 0.5 and 0.75; the raised
// cosine of types 6 and 10 is 0 at x = 0, 1 at x = 0.5 and one half at x = 0.25 and 0.75.
TEST(ShapeKernels, CosineFadesAtTheirWorkedPoints)
{
    const Table ramp(true, true);
    const std::vector<float> phases = {0.0f,  0.25f, 0.5f, 0.75f, 0.0f, 0.5f, 0.25f,
                                       0.75f, 0.5f,  0.0f, 0.25f, 0.75f, 0.5f};
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const int type : {5, 9, 6, 10})
        {
            const std::vector<float> out = RunType(type, ramp, phases, 0.0f);
            for (size_t i = 0; i < phases.size(); ++i)
            {
                const float x = phases[i];
                const float read = LinearRead(ramp, x);
                const std::string what = "type " + std::to_string(type) + " level " + std::to_string(cap) + " x " +
                                         std::to_string(x) + " at " + std::to_string(i);
                if (x == 0.0f)
                    EXPECT_EQ(out[i], 0.0f) << what;
                else if (type == 5 || type == 9 || x == 0.5f)
                    EXPECT_NEAR(out[i], read, type == 5 || type == 9 ? 0.0f : 1e-6f * std::fabs(read)) << what;
                else
                    EXPECT_NEAR(out[i], 0.5f * read, 1e-6f) << what;
            }
        }
    }
}
