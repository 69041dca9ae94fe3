#pragma once

// Shared pieces of the kernel tests: the lengths and offsets every form is run over, buffers with
// guard zones, test data with denormals, NaN and infinities, and the comparison of results.

#include "kernels/YKernelDispatch.h"
#include "kernels/YKernels.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelEmulation.h"
#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace KernelTest
{

/// Which build of a kernel a case runs.
enum class Variant
{
    Reference,
    Sse2,
    Table
};

inline const std::vector<int32_t>& Lengths()
{
    static const std::vector<int32_t> s_lengths = [] {
        std::vector<int32_t> lengths;
        for (int32_t n = 0; n <= 17; ++n)
            lengths.push_back(n);
        for (int32_t n : {31, 32, 33, 64, 1000, 4096})
            lengths.push_back(n);
        return lengths;
    }();
    return s_lengths;
}

/// Every length up to 40 (each tail of each step width, several times over) and two long ones:
/// the lengths the oracle tests of one column run.
inline const std::vector<int32_t>& ShortAndLongLengths()
{
    static const std::vector<int32_t> s_lengths = [] {
        std::vector<int32_t> lengths;
        for (int32_t n = 0; n <= 40; ++n)
            lengths.push_back(n);
        lengths.push_back(67);
        lengths.push_back(1001);
        return lengths;
    }();
    return s_lengths;
}

/// Every length up to 67 (every tail of every vector width and unroll, twice over) and longer
/// ones around a 256-sample chunk and beyond.
inline const std::vector<int32_t>& FullLengths()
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

inline const std::vector<int32_t>& Offsets()
{
    static const std::vector<int32_t> s_offsets{0, 1, 2, 3};
    return s_offsets;
}

/// The pseudo level cap of the AVX-512 column built on SIMDe (the tests print it as level 99).
inline constexpr int32_t kEmulatedAvx512Level = 99;

/// Whether this processor, under the run's level cap, runs the table's AVX2 column (level 8).
inline bool RunsTheAvx2Column()
{
    return std::min(YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()), KernelLevelCapOfTheRun()) >= 8;
}

/// The level caps that select each form the table has on this processor: 7 for the SSE2 forms, 8
/// for the AVX2 forms, 9 for the AVX-512 level, and kEmulatedAvx512Level for the AVX-512 column on
/// the emulation, which runs wherever the processor has AVX2 (after level 9, so that a test may
/// compare the two). A level the processor lacks, or the run's cap leaves out, is left out, and
/// named once on the test output.
inline const std::vector<int32_t>& LevelCaps()
{
    static const std::vector<int32_t> s_caps = [] {
        const int32_t level =
            std::min(YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()), KernelLevelCapOfTheRun());
        std::vector<int32_t> caps{7};
        if (level >= 8)
            caps.push_back(8);
        else
            std::cout << "[ SKIPPED  ] the AVX2 level (8): this processor or the run's level cap lacks it\n";
        if (level >= 9)
            caps.push_back(9);
        else
            std::cout << "[ SKIPPED  ] the AVX-512 level (9): this processor or the run's level cap lacks it\n";
        if (level >= 8)
            caps.push_back(kEmulatedAvx512Level);
        else
            std::cout << "[ SKIPPED  ] the emulated AVX-512 level (99): this processor or the run's level cap lacks AVX2\n";
        return caps;
    }();
    return s_caps;
}

/// True for the caps under which the table runs its AVX-512 column, native or emulated.
inline bool RunsAvx512Column(int32_t cap)
{
    return cap == 9 || cap == kEmulatedAvx512Level;
}

/// The caps of LevelCaps under which the table runs its AVX-512 column: the native one where the
/// processor has it, the emulated one where it has AVX2 (none without AVX2).
inline std::vector<int32_t> Avx512ColumnCaps()
{
    std::vector<int32_t> caps;
    for (const int32_t cap : LevelCaps())
        if (RunsAvx512Column(cap))
            caps.push_back(cap);
    return caps;
}

/// While it lives, the table's slots resolve at most to the level cap given (the emulated cap
/// installs the emulated AVX-512 column); afterwards they dispatch afresh with no cap.
class LevelCapScope
{
public:
    explicit LevelCapScope(int32_t cap)
    {
        YKernelDispatch::SetLevelCap(cap == kEmulatedAvx512Level ? 9 : cap);
        YKernels::ResetForTesting();
        if (cap == kEmulatedAvx512Level)
            InstallEmulatedAvx512Column();
    }
    ~LevelCapScope()
    {
        YKernelDispatch::SetLevelCap(KernelLevelCapOfTheRun());
        YKernels::ResetForTesting();
    }
    LevelCapScope(const LevelCapScope&) = delete;
    LevelCapScope& operator=(const LevelCapScope&) = delete;
};

constexpr int32_t kGuard = 16;
constexpr float kGuardValue = 12345.678f;

/// A block of T with guard zones before and after the usable part.
template <typename T>
class GuardedBuffer
{
public:
    explicit GuardedBuffer(size_t size = 0) : m_size(size), m_storage(size + 2 * kGuard, static_cast<T>(kGuardValue)) {}

    T* Data() { return m_storage.data() + kGuard; }
    const T* Data() const { return m_storage.data() + kGuard; }
    size_t Size() const { return m_size; }
    const std::vector<T>& Storage() const { return m_storage; }

    bool GuardsIntact() const
    {
        for (int32_t i = 0; i < kGuard; ++i)
            if (!SameBits(m_storage[i]) || !SameBits(m_storage[m_storage.size() - 1 - i]))
                return false;
        return true;
    }

private:
    static bool SameBits(T v) { return v == static_cast<T>(kGuardValue); }

    size_t m_size;
    std::vector<T> m_storage;
};

/// Test data: uniform values in [-range, range] with, when specials is set, denormals, NaN,
/// infinities and signed zeros at a few fixed places (some inside even the shortest blocks).
template <typename T>
void Fill(T* data, size_t count, uint32_t seed, double range = 2.0, bool specials = true)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-range, range);
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<T>(uniform(random));
    if (!specials)
        return;
    const T values[] = {std::numeric_limits<T>::denorm_min(), -std::numeric_limits<T>::denorm_min() * 3,
                        std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity(), static_cast<T>(-0.0), static_cast<T>(0.0)};
    const size_t places[] = {3, 9, 14, 30, 45, 77, 501};
    for (size_t k = 0; k < sizeof(places) / sizeof(places[0]); ++k)
    {
        const size_t at = places[k] + seed % 3;
        if (at < count)
            data[at] = values[(k + seed) % (sizeof(values) / sizeof(values[0]))];
    }
}

/// A fixed pool of test data per seed, made once: cases copy the prefix they need.
template <typename T>
const std::vector<T>& Pool(uint32_t seed, size_t size)
{
    static std::vector<std::vector<T>> s_pools;
    for (auto& pool : s_pools)
        if (pool.size() == size + 1 && static_cast<uint32_t>(pool.back()) == seed)
            return pool;
    std::vector<T> pool(size + 1);
    Fill(pool.data(), size, seed);
    pool.back() = static_cast<T>(seed);
    s_pools.push_back(std::move(pool));
    return s_pools.back();
}

/// Distance in units in the last place; 0 for equal values (either zero sign) and for two NaNs.
template <typename T>
double UlpDistance(T a, T b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0.0 : std::numeric_limits<double>::infinity();
    if (a == b)
        return 0.0;
    if (std::isinf(a) || std::isinf(b))
        return std::numeric_limits<double>::infinity();
    // The bit patterns in the order of the values, subtracted as integers: a double's pattern does
    // not fit a double exactly.
    using Bits = std::conditional_t<sizeof(T) == 4, int32_t, int64_t>;
    auto ordered = [](T v) -> __int128 {
        const Bits bits = std::bit_cast<Bits>(v);
        return bits < 0 ? static_cast<__int128>(std::numeric_limits<Bits>::min()) - bits : static_cast<__int128>(bits);
    };
    const __int128 difference = ordered(a) - ordered(b);
    return static_cast<double>(difference < 0 ? -difference : difference);
}

/// Expects two blocks equal within maxUlps (values near zero may also differ by absTolerance).
template <typename T>
void ExpectClose(const T* expected, const T* actual, size_t count, double maxUlps, const std::string& what,
                 double absTolerance = 0.0)
{
    size_t reported = 0;
    for (size_t i = 0; i < count && reported < 3; ++i)
    {
        const double ulps = UlpDistance(expected[i], actual[i]);
        if (ulps > maxUlps && !(std::fabs(static_cast<double>(expected[i]) - static_cast<double>(actual[i])) <= absTolerance))
        {
            ADD_FAILURE() << what << " at " << i << ": expected " << expected[i] << " got " << actual[i] << " ("
                          << ulps << " ulps)";
            ++reported;
        }
    }
}

/// Runs f on the native AVX-512 column when the processor has it (to compare it with the emulated
/// column that a scope of kEmulatedAvx512Level installed, which it puts back); false without it.
template <typename F>
bool RunOnNativeAvx512Column(F&& f)
{
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 9)
        return false;
    YKernels::ResetForTesting();
    f();
    YKernels::ResetForTesting();
    InstallEmulatedAvx512Column();
    return true;
}

/// The bound of a result that the AVX-512 forms round once where the SSE2 forms round a product
/// and a sum apart: a few units in the last place, or, where the sum cancels most of the product,
/// half a unit of the product (values of the test data stay below 16 in magnitude).
/// Where the separately rounded product overflows (the SSE2 result infinite or NaN), the fused
/// result may stay finite, or become an infinity where the other gave NaN.
inline constexpr double kFusedUlps = 2.0;
inline constexpr double kFusedAbsolute = 1e-6;

template <typename T>
bool WithinFusedBound(T unfused, T fused)
{
    if (UlpDistance(unfused, fused) <= kFusedUlps)
        return true;
    if (!std::isfinite(unfused))
        return !std::isfinite(fused) || std::fabs(static_cast<double>(fused)) > 0.25 * std::numeric_limits<T>::max();
    return std::fabs(static_cast<double>(unfused) - static_cast<double>(fused)) <= kFusedAbsolute;
}

/// Expects a block of a fused form within the fused bound of the separately rounded block.
template <typename T>
void ExpectFusedClose(const T* unfused, const T* fused, size_t count, const std::string& what)
{
    size_t reported = 0;
    for (size_t i = 0; i < count && reported < 3; ++i)
        if (!WithinFusedBound(unfused[i], fused[i]))
        {
            ADD_FAILURE() << what << " at " << i << ": expected " << unfused[i] << " got " << fused[i]
                          << " (beyond the fused bound)";
            ++reported;
        }
}

/// An element-wise float kernel with its other arguments bound: (dst, src, n).
using FloatMap = std::function<void(float*, const float*, int32_t)>;

/// Runs each named form of an element-wise float kernel against its reference over every length up
/// to 67, 1001 and some longer ones, offsets 0 to 3, out of place and in place, on data with the
/// specials of Fill and, at strides of their own (so that every lane of every step meets some),
/// more signed zeros, infinities, NaN and denormals and huge values (beyond 2^23, and within half
/// of it): every output must hold the reference's bits, and the guard zones stay intact.
inline void ExpectMapGivesTheReferenceBits(const FloatMap& reference,
                                           const std::vector<std::pair<std::string, FloatMap>>& forms)
{
    std::vector<float> source(4096 + 8);
    Fill(source.data(), source.size(), 11u, 3.0, true);
    const float specials[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min()};
    const float huge[] = {3.0e38f, -8388607.5f, -2.0e19f, 16777216.0f, 8388607.5f, -3.0e38f, 1.5e9f};
    for (size_t i = 0; i < source.size(); ++i)
    {
        if (i % 7 == 2)
            source[i] = specials[(i / 7) % std::size(specials)];
        else if (i % 11 == 6)
            source[i] = huge[(i / 11) % std::size(huge)];
    }
    std::vector<int32_t> lengths = FullLengths();
    lengths.push_back(1001);
    const auto sameBits = [](const float* expected, const float* actual, int32_t n) {
        return std::memcmp(expected, actual, sizeof(float) * static_cast<size_t>(n)) == 0;
    };
    for (const auto& [name, form] : forms)
        for (int32_t n : lengths)
            for (int32_t offset : Offsets())
            {
                const size_t size = static_cast<size_t>(n) + 4;
                GuardedBuffer<float> expected(size), actual(size), inPlace(size);
                const float* in = source.data() + offset;
                std::copy(in, in + n, inPlace.Data() + offset);
                reference(expected.Data() + offset, in, n);
                form(actual.Data() + offset, in, n);
                form(inPlace.Data() + offset, inPlace.Data() + offset, n);
                const std::string what = name + " n " + std::to_string(n) + " offset " + std::to_string(offset);
                ASSERT_TRUE(actual.GuardsIntact() && inPlace.GuardsIntact()) << what;
                ASSERT_TRUE(sameBits(expected.Data() + offset, actual.Data() + offset, n)) << what;
                ASSERT_TRUE(sameBits(expected.Data() + offset, inPlace.Data() + offset, n)) << what << " in place";
            }
}

/// The values of the AVX2 column's float ramps in double: over n rounded down to `block` (32, or 16
/// for the ramped mix), lane k of each group of eight at fma(step, k, start) with 8 step added once
/// a group; the rest from fma(q, step, start), adding step after each element. `after` is the value
/// after the last.
inline std::vector<double> Avx2RampValues(int32_t n, double start, double step, int32_t block, double& after)
{
    std::vector<double> values(static_cast<size_t>(std::max(n, 0)));
    const int32_t q = n / block * block;
    for (int32_t i = 0; i < q; ++i)
    {
        double v = std::fma(step, static_cast<double>(i % 8), start);
        for (int32_t g = 0; g < i / 8; ++g)
            v += 8.0 * step;
        values[i] = v;
    }
    after = std::fma(static_cast<double>(q), step, start);
    for (int32_t i = q; i < n; ++i, after += step)
        values[i] = after;
    return values;
}

/// The AVX2 column's float ramp (slot 36): those values rounded to float. Returns the value after
/// the last (start for n <= 0).
inline double Avx2RampFloat(float* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    double after = 0.0;
    const std::vector<double> g = Avx2RampValues(n, start, step, 32, after);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(g[i]);
    return after;
}

/// A double ramp (slot 110) in lanes: lane k of `lanes` starts at fma(step, k, start) and adds
/// lanes step (one rounded product) after each store, over n rounded down to `group`; the rest
/// from fma(step, q, start) at the first remaining index q, adding step after each element.
/// Returns the value after the last: fma(step, n, start) when no element remains after the lanes,
/// else the sum the last element leaves (start for n <= 0).
inline double LaneRampDouble(double* dst, int32_t n, double start, double step, int32_t lanes, int32_t group)
{
    if (n <= 0)
        return start;
    const int32_t q = n / group * group;
    std::vector<double> lane(static_cast<size_t>(lanes));
    for (int32_t k = 0; k < lanes; ++k)
        lane[static_cast<size_t>(k)] = std::fma(step, static_cast<double>(k), start);
    const double advance = static_cast<double>(lanes) * step;
    for (int32_t i = 0; i < q; i += lanes)
        for (int32_t k = 0; k < lanes; ++k)
        {
            dst[i + k] = lane[static_cast<size_t>(k)];
            lane[static_cast<size_t>(k)] += advance;
        }
    double value = std::fma(step, static_cast<double>(q), start);
    for (int32_t i = q; i < n; ++i)
    {
        dst[i] = value;
        value += step;
    }
    return value;
}

/// The AVX2 column's double ramp (slot 110): four lanes over n rounded down to 16.
inline double Avx2RampDouble(double* dst, int32_t n, double start, double step)
{
    return LaneRampDouble(dst, n, start, step, 4, 16);
}

/// The AVX-512 column's double ramp (slot 110): eight lanes over n rounded down to 32.
inline double Avx512RampDouble(double* dst, int32_t n, double start, double step)
{
    return LaneRampDouble(dst, n, start, step, 8, 32);
}

} // namespace KernelTest
