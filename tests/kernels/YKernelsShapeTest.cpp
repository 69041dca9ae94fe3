#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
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
    ShapeFn table;
};

void PrintTo(const ShapeSlot& c, std::ostream* os)
{
    *os << "shape type " << c.type;
}

#define SHAPE_SLOT(t) ShapeSlot{t, &YKernelReference::ShapeType##t, &YKernelsSse2::ShapeType##t, [](auto... a) { YKernels::ShapeType##t(a...); }}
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

TEST_P(ShapeKernelForms, EveryFormMatchesTheReference)
{
    const ShapeSlot& s = GetParam();
    for (const bool periodic : {true, false})
    {
        const Table table(periodic);
        for (const int32_t n : Lengths())
            for (const int32_t shift : {0, 30})
                for (const int32_t flag : {0, 1, 0x100})
                {
                    const std::vector<float> phase = Uniform(static_cast<size_t>(n) + 4, 7u + static_cast<uint32_t>(n));
                    const std::vector<float> widths = Uniform(static_cast<size_t>(n) + 4, 99u + static_cast<uint32_t>(n));
                    std::vector<float> expected(static_cast<size_t>(n) + 4, -7.0f);
                    s.reference(table.Ref(), expected.data(), phase.data(), widths.data(), shift, n, flag);
                    for (ShapeFn form : {s.sse2, s.table})
                    {
                        std::vector<float> actual(static_cast<size_t>(n) + 4, -7.0f);
                        form(table.Ref(), actual.data(), phase.data(), widths.data(), shift, n, flag);
                        ExpectClose(expected.data(), actual.data(), expected.size(), 0,
                                    "type " + std::to_string(s.type) + " n " + std::to_string(n));
                    }
                }
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ShapeKernelForms, ::testing::ValuesIn(kShapeSlots),
                         [](const ::testing::TestParamInfo<ShapeSlot>& info) { return "Type" + std::to_string(info.param.type); });

TEST(ShapeKernelForms, PlainAndAccumulatorSlotsMatchTheReference)
{
    for (const bool periodic : {true, false})
    {
        const Table table(periodic);
        for (const int32_t n : Lengths())
        {
            const std::vector<float> phase = Uniform(static_cast<size_t>(n) + 4, 3u + static_cast<uint32_t>(n));
            std::vector<float> expected(static_cast<size_t>(n) + 4), a(expected.size()), b(expected.size());
            YKernelReference::ShapeType0(table.Ref(), expected.data(), phase.data(), n);
            YKernelsSse2::ShapeType0(table.Ref(), a.data(), phase.data(), n);
            YKernels::ShapeType0(table.Ref(), b.data(), phase.data(), n);
            ExpectClose(expected.data(), a.data(), a.size(), 0, "slot 0");
            ExpectClose(expected.data(), b.data(), b.size(), 0, "slot 0 table");
            YKernelReference::ShapeType0Flagged(table.Ref(), expected.data(), phase.data(), n);
            YKernelsSse2::ShapeType0Flagged(table.Ref(), a.data(), phase.data(), n);
            YKernels::ShapeType0Flagged(table.Ref(), b.data(), phase.data(), n);
            ExpectClose(expected.data(), a.data(), a.size(), 0, "slot 1");
            ExpectClose(expected.data(), b.data(), b.size(), 0, "slot 1 table");
            const double e2 = YKernelReference::PhaseRamp(expected.data(), 0.3, 0.0123, n);
            EXPECT_EQ(YKernelsSse2::PhaseRamp(a.data(), 0.3, 0.0123, n), e2);
            EXPECT_EQ(YKernels::PhaseRamp(b.data(), 0.3, 0.0123, n), e2);
            ExpectClose(expected.data(), a.data(), a.size(), 0, "slot 2");
            ExpectClose(expected.data(), b.data(), b.size(), 0, "slot 2 table");
            const double e3 = YKernelReference::WavetableLinear(table.Ref(), expected.data(), 0.9, 0.0371, n);
            EXPECT_EQ(YKernelsSse2::WavetableLinear(table.Ref(), a.data(), 0.9, 0.0371, n), e3);
            EXPECT_EQ(YKernels::WavetableLinear(table.Ref(), b.data(), 0.9, 0.0371, n), e3);
            ExpectClose(expected.data(), a.data(), a.size(), 0, "slot 3");
            const double e4 = YKernelReference::WavetableCubic(table.Ref(), expected.data(), 0.9, 0.0371, n);
            EXPECT_EQ(YKernelsSse2::WavetableCubic(table.Ref(), a.data(), 0.9, 0.0371, n), e4);
            EXPECT_EQ(YKernels::WavetableCubic(table.Ref(), b.data(), 0.9, 0.0371, n), e4);
            ExpectClose(expected.data(), a.data(), a.size(), 0, "slot 4");
        }
    }
}

TEST(ShapeKernels, PhaseRampWorkedPoints)
{
    float out[4];
    EXPECT_EQ(YKernels::PhaseRamp(out, 0.5, 0.25, 4), 0.5);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.75f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], 0.25f);
    YKernels::PhaseRamp(out, -0.25, 0.0, 1);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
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
