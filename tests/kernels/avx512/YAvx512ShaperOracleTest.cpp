// The AVX-512 column's antialiased shaper kernels (slot 146 asked for antialiasing, the shape types
// of the cubic, parabola, tanh, rational tangent and arctangent families) through the table, the
// emulated column everywhere and the native one where the processor has it, held to an oracle of
// their own steps (tests/kernels/detail/KernelShaperOracle.h): the fused antiderivatives, the
// difference quotients, the gain, the even-harmonic term and the fused mix. Blocks with NaN,
// infinities, denormals, signed zeros, huge values and runs of held inputs, lengths 0 to 40, 67
// and 1001 (and negative counts, which write nothing and keep the state), offsets 0 to 3, apart and
// in place, from a state a block before left; every block is compared whole, its guards included,
// and so is the state it leaves.

#include "kernels/YKernels.h"
#include "kernels/shapers/YWaveShaper.h"
#include "tests/kernels/detail/KernelShaperOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;
namespace Oracle = KernelTest::ShaperOracle;

namespace
{

bool SameBits(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameState(const YShaperChannelState& a, const YShaperChannelState& b)
{
    const auto same = [](double x, double y) {
        return (std::isnan(x) && std::isnan(y)) || std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
    };
    return same(a.m_u, b.m_u) && same(a.m_f, b.m_f) && same(a.m_y, b.m_y);
}

// Test data with the specials of Fill, huge values, magnitudes about the knee, and runs of one
// value (zeros of both signs among them, and steps below 1e-10) that the held-input rule takes.
std::vector<float> Source(size_t size, uint32_t seed)
{
    std::vector<float> data(size);
    Fill(data.data(), size, seed, 1.6, true);
    for (size_t i = 11; i < size; i += 29)
        data[i] = (i / 29) % 2 == 0 ? 3e38f : -2e19f;
    const float held[] = {0.0f, -0.0f, 0.5f, 1.0f, -3.0f, 1e-12f, 0.75f};
    for (size_t i = 6; i + 4 < size; i += 13)
    {
        const float v = held[(i / 13) % std::size(held)];
        const size_t run = 1 + (i / 13) % 4;
        for (size_t r = 0; r < run; ++r)
            data[i + r] = v;
        if ((i / 13) % 3 == 1)
            data[i + run] = std::nextafter(v, 1.0f);
    }
    for (size_t i = 17; i < size; i += 41)
        data[i] = std::nextafter(1.0f, (i / 41) % 2 == 0 ? 2.0f : 0.0f);
    return data;
}

struct Case
{
    std::string m_name;
    int32_t m_type;
    YWaveShaper m_record;
};

// Every type that reaches one of the column's own antialiased kernels, with and without the
// even-harmonic term, fully wet and mixed, dry, and with the record's input gain and clamp. The
// folder types, which the shaper never antialiases, select their partners' kernels: the record is
// the partner's.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const int32_t type : {1, 2, 4, 5, 6, 7, 8})
        for (const float even : {0.0f, 0.7f})
            for (const float mix : {1.0f, 0.6f, 0.0f})
                for (int32_t road = 0; road < 3; ++road)
                {
                    YWaveShaper record;
                    record.Setup(type == 7 ? 1 : type == 8 ? 6 : type, 0.0, true, true);
                    record.m_mix = mix;
                    record.m_evenHarmonics = even;
                    record.m_applyInputGain = road >= 1;
                    record.m_inputGain = 1.7f;
                    record.m_clampOutput = road == 2;
                    cases.push_back({"type " + std::to_string(type) + " even " + std::to_string(even) + " mix " +
                                         std::to_string(mix) + (road >= 1 ? " gain" : "") + (road == 2 ? " clamp" : ""),
                                     type, record});
                }
    return cases;
}

std::vector<int32_t> OracleLengths()
{
    std::vector<int32_t> lengths{-3, -1};
    lengths.insert(lengths.end(), ShortAndLongLengths().begin(), ShortAndLongLengths().end());
    return lengths;
}

} // namespace

// Every case at every length and offset, apart and in place, in the native and the emulated column.
TEST(Avx512ShaperOracle, AntialiasedKernelsFollowTheirSteps)
{
    if (Avx512ColumnCaps().empty())
        GTEST_SKIP() << "the AVX-512 column: this processor lacks AVX2 for its emulation";
    for (const int32_t cap : Avx512ColumnCaps())
    {
        const LevelCapScope scope(cap);
        for (const Case& c : Cases())
        {
            ASSERT_TRUE(c.m_record.m_antialiased) << c.m_name;
            const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(true, false, false, c.m_type);
            const Oracle::Group group = Oracle::GroupOfType(c.m_type);
            std::string first;
            for (int32_t offset = 0; offset <= 3 && first.empty(); ++offset)
                for (const int32_t n : OracleLengths())
                    for (const bool inPlace : {false, true})
                    {
                        const size_t size = static_cast<size_t>(std::max(n, 0)) + 3;
                        const std::vector<float> source = Source(size, 5u + static_cast<uint32_t>(n));
                        // The state a block of five samples leaves, so that the first quotient
                        // is formed against a stored input.
                        const float before[] = {0.3f, -0.8f, 1.4f, 0.25f, 0.0625f * static_cast<float>(offset)};
                        float scratch[5];
                        YShaperChannelState tableState, oracleState;
                        Oracle::AntialiasedBlock(group, c.m_record, oracleState, before, scratch, 5);
                        tableState = oracleState;
                        GuardedBuffer<float> table(size);
                        GuardedBuffer<float> oracle(size);
                        std::copy(source.begin(), source.end(), table.Data());
                        std::copy(source.begin(), source.end(), oracle.Data());
                        const float* src = source.data() + offset;
                        kernel(&c.m_record, &tableState, inPlace ? table.Data() + offset : src, table.Data() + offset, n);
                        Oracle::AntialiasedBlock(group, c.m_record, oracleState, inPlace ? oracle.Data() + offset : src,
                                                 oracle.Data() + offset, n);
                        const std::string where = "level " + std::to_string(cap) + " n=" + std::to_string(n) +
                                                  " offset=" + std::to_string(offset) + (inPlace ? " in place" : "");
                        for (size_t i = 0; i < table.Storage().size() && first.empty(); ++i)
                            if (!SameBits(oracle.Storage()[i], table.Storage()[i]))
                                first = where + " at " + std::to_string(static_cast<int64_t>(i) - kGuard - offset) +
                                        ": oracle " + std::to_string(oracle.Storage()[i]) + " table " +
                                        std::to_string(table.Storage()[i]);
                        if (first.empty() && !SameState(oracleState, tableState))
                            first = where + ": the state left differs";
                        if (!first.empty())
                            break;
                    }
            EXPECT_TRUE(first.empty()) << c.m_name << " " << first;
        }
    }
}
