// The emulated AVX-512 column against the native one, slot by slot through the table: every slot
// runs once with the processor's AVX-512 column installed and once with the SIMDe build of the same
// forms, on the same blocks, and the two must give the same bits wherever the arithmetic is defined
// exactly (IEEE operations, fused multiply-adds, conversions, minima and maxima, blends and masks).
// Only the quotients that take the reciprocal estimates (14-bit; 12-bit in the generator shapes'
// steps of eight and four lanes), whose low bits are the processor's (the emulation's estimate is
// the exact quotient), and the table reads at such quotients, are held to the bound the estimate
// allows.

#include "kernels/YKernelDispatch.h"
#include "kernels/YKernels.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"
#include "kernels/shapers/YWaveShaper.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/kernels/detail/KernelCurveParams.h"
#include "tests/kernels/detail/KernelTestSupport.h"
#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace KernelTest;

namespace
{

constexpr int32_t kLongest = 1001;
// Room for the widest reach of any slot: eight floats per index (strided and interleaved reads).
constexpr size_t kReach = 8;
constexpr size_t kPoolSize = kReach * kLongest + 64;

// Every tail of the sixteen-, eight- and four-lane steps twice over, and a few long blocks whose
// lengths are no multiple of sixteen.
std::vector<int32_t> SweepLengths()
{
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    for (int32_t n : {67, 255, kLongest})
        lengths.push_back(n);
    return lengths;
}

// Phases and modulation values: uniform in [0, 1) with 0, a half and the largest float below 1 at
// fixed places, some inside the shortest blocks.
const std::vector<float>& UnitPool(uint32_t seed)
{
    static std::vector<std::vector<float>> s_pools(4);
    std::vector<float>& pool = s_pools[seed % s_pools.size()];
    if (pool.empty())
    {
        pool.resize(kPoolSize);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
        for (float& v : pool)
            v = std::min(uniform(random), 0.99999994f);
        for (size_t at : {2u, 7u, 19u, 33u})
            pool[at + seed % 3] = 0.0f;
        for (size_t at : {4u, 23u})
            pool[at] = 0.5f;
        for (size_t at : {11u, 28u, 40u})
            pool[at] = 0.99999994f;
    }
    return pool;
}

// A generator's shape table, read only, with its guard points: the pointer to T[0] of
// T[-1] .. T[8193].
const float* const& ShapeTable()
{
    static const std::vector<float> s_storage = [] {
        std::vector<float> storage(8195);
        for (int32_t i = 0; i < 8192; ++i)
            storage[static_cast<size_t>(i) + 1] = static_cast<float>(std::sin(6.283185307179586 * i / 8192.0) +
                                                                     0.2 * std::sin(18.84955592153876 * i / 8192.0));
        storage[0] = storage[8192];
        storage[8193] = storage[1];
        storage[8194] = storage[2];
        return storage;
    }();
    static const float* const s_start = s_storage.data() + 1;
    return s_start;
}

// The bits of two values agree, or both are NaN: which operand's NaN an operation passes on (and
// so its sign and payload) follows the order the compiler gives to equivalent operands.
template <typename T>
bool SameValue(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0 || (std::isnan(a) && std::isnan(b));
}

// Test data with the specials of Fill (NaN, infinities, denormals, signed zeros) and huge values
// beside them, where sums and products overflow: one fixed pool per seed.
template <typename T>
const std::vector<T>& DataPool(uint32_t seed)
{
    static std::deque<std::pair<uint32_t, std::vector<T>>> s_pools;
    for (const auto& [poolSeed, pool] : s_pools)
        if (poolSeed == seed)
            return pool;
    std::vector<T> pool = Pool<T>(seed, kPoolSize);
    pool.pop_back();
    const T huge[] = {static_cast<T>(3.0e38), static_cast<T>(-1.7e38), static_cast<T>(2.9e38)};
    for (size_t k = 0; k < std::size(huge); ++k)
        pool[5 + 17 * k + seed % 4] = huge[k];
    s_pools.emplace_back(seed, std::move(pool));
    return s_pools.back().second;
}

// Blocks of T in one allocation, each between guard zones, each starting as a prefix of a pool.
template <typename T>
class GuardedBlocks
{
public:
    /// Appends a block of size values copied from the start of source; pointers stay valid only
    /// once every block is added.
    void Add(size_t size, const std::vector<T>& source)
    {
        m_storage.insert(m_storage.end(), kGuard, static_cast<T>(kGuardValue));
        m_starts.push_back(m_storage.size());
        m_storage.insert(m_storage.end(), source.begin(), source.begin() + static_cast<std::ptrdiff_t>(size));
        m_storage.insert(m_storage.end(), kGuard, static_cast<T>(kGuardValue));
    }
    void Reserve(size_t values) { m_storage.reserve(values + 2 * kGuard * 16); }

    T* Data(int32_t k) { return m_storage.data() + m_starts[static_cast<size_t>(k)]; }
    const std::vector<T>& Storage() const { return m_storage; }

    /// The block that holds the storage index, for the reports.
    int32_t BlockAt(size_t index) const
    {
        return static_cast<int32_t>(std::upper_bound(m_starts.begin(), m_starts.end(), index) - m_starts.begin()) - 1;
    }

    bool GuardsIntact() const
    {
        for (size_t k = 0; k < m_starts.size(); ++k)
        {
            const size_t end = k + 1 < m_starts.size() ? m_starts[k + 1] - 2 * kGuard : m_storage.size() - kGuard;
            for (int32_t i = 0; i < kGuard; ++i)
                if (m_storage[m_starts[k] - 1 - static_cast<size_t>(i)] != static_cast<T>(kGuardValue) ||
                    m_storage[end + static_cast<size_t>(i)] != static_cast<T>(kGuardValue))
                    return false;
        }
        return true;
    }

private:
    std::vector<T> m_storage;
    std::vector<size_t> m_starts;
};

// Every buffer, record and result one slot may touch: float and double blocks with guard zones
// (inputs and outputs alike hold the test data, since many slots add into their outputs), a long
// block for the strided reads, phases, positions, bytes, filter sections with their channel
// memories and pair holders, shaper channel memories and the values the slot returned. In place,
// the first two inputs of each kind are the first two outputs.
class Workspace
{
public:
    static constexpr int32_t kFloats = 6;
    static constexpr int32_t kDoubles = 2;
    static constexpr int32_t kSections = 4;

    Workspace(int32_t n, bool inPlace) : m_n(n), m_offset(n % 4), m_inPlace(inPlace)
    {
        // Every block holds pairs of n values at any offset; the strided one every eighth of 8 n.
        const size_t pairs = 2 * static_cast<size_t>(n) + 8;
        const size_t strided = kReach * static_cast<size_t>(n) + 8;
        m_floatBlocks.Reserve((2 * kFloats + 2) * pairs + strided);
        for (int32_t k = 0; k < kFloats; ++k)
            m_floatBlocks.Add(pairs, DataPool<float>(11u + static_cast<uint32_t>(k)));
        for (int32_t k = 0; k < kFloats; ++k)
            m_floatBlocks.Add(pairs, DataPool<float>(101u + static_cast<uint32_t>(k)));
        for (int32_t k = 0; k < 2; ++k)
            m_floatBlocks.Add(pairs, UnitPool(7u + static_cast<uint32_t>(k)));
        m_floatBlocks.Add(strided, DataPool<float>(53u));
        m_doubleBlocks.Reserve(2 * kDoubles * pairs);
        for (int32_t k = 0; k < 2 * kDoubles; ++k)
            m_doubleBlocks.Add(pairs, DataPool<double>(31u + static_cast<uint32_t>(k)));
        m_bytes.resize(pairs);
        for (size_t i = 0; i < pairs; ++i)
            m_bytes[i] = static_cast<uint8_t>(i * 37u + 11u);
        m_masks.resize(pairs);
        for (size_t i = 0; i < pairs; ++i)
            m_masks[i] = (i % 3 == 1 || i + 5 > static_cast<size_t>(n)) ? ~uint64_t{0} : 0;
        m_positions.assign(pairs, -1);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t s = 0; s < kSections; ++s)
                m_states[c][s] = {0.01 * (s + 1), -0.02, 0.03 * c, 0.0};
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    int32_t Length() const { return m_n; }
    bool InPlace() const { return m_inPlace; }
    float* In(int32_t k) { return m_inPlace && k < 2 ? Out(k) : m_floatBlocks.Data(k) + m_offset; }
    float* Out(int32_t k) { return m_floatBlocks.Data(kFloats + k) + m_offset; }
    float* Unit(int32_t k) { return m_floatBlocks.Data(2 * kFloats + k) + m_offset; }
    /// 8 n values and more: for the strided reads.
    float* Strided() { return m_floatBlocks.Data(2 * kFloats + 2) + m_offset; }
    double* InDouble(int32_t k) { return m_inPlace && k < 2 ? OutDouble(k) : m_doubleBlocks.Data(k) + m_offset; }
    double* OutDouble(int32_t k) { return m_doubleBlocks.Data(kDoubles + k) + m_offset; }
    const float* const* Table() const { return &ShapeTable(); }
    uint8_t* Bytes() { return m_bytes.data(); }
    const uint64_t* Masks() const { return m_masks.data(); }
    int64_t* Positions() { return m_positions.data(); }
    /// The filter sections of the case, designed at their first use: a low pass, a peak, a shelf and
    /// a resonance whose feedback makes it grow (the runners hold it at their limit), in pairs.
    YBiquadFilter* Sections()
    {
        if (m_sections == nullptr)
        {
            m_sections = std::make_unique<std::array<YBiquadFilter, kSections>>();
            YBiquadFilter* sections = m_sections->data();
            sections[0].Set(YBiquadFilter::kLowPass, 0.0, 1000.0, 48000.0, 0.7);
            sections[1].Set(YBiquadFilter::kPeak, 6.0, 3000.0, 48000.0, 2.0);
            sections[2].Set(YBiquadFilter::kHighShelf, -4.0, 8000.0, 48000.0, 0.7);
            sections[3].Set(YBiquadFilter::kPeak, 12.0, 5000.0, 48000.0, 8.0);
            sections[3].m_fb2 = -1.02;
            sections[3].m_changed = 1;
            YBiquadFilter::AllowPairs(sections, kSections);
        }
        return m_sections->data();
    }
    YBiquadState* States(int32_t channel) { return m_states[channel].data(); }
    YShaperChannelState* ShaperState(int32_t k) { return &m_shaperStates[k]; }

    /// True when no slot wrote before or after any block.
    bool GuardsIntact() const { return m_floatBlocks.GuardsIntact() && m_doubleBlocks.GuardsIntact(); }

    /// Keeps what a slot returned (or left in a record the slot wrote) for the comparison.
    template <typename T>
    void Keep(T value)
    {
        if constexpr (std::is_same_v<T, float>)
            m_floats.push_back(value);
        else if constexpr (std::is_floating_point_v<T>)
            m_values.push_back(static_cast<double>(value));
        else
            m_integers.push_back(static_cast<int64_t>(value));
    }
    template <typename T>
    void KeepBlock(const T* values, int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            Keep(values[i]);
    }
    void KeepDoubles(const double* values, int32_t count) { KeepBlock(values, count); }

    /// The first place where two workspaces of one case differ by more than maxUlps and more than
    /// maxAbsolute (both 0: in any bit; two NaNs agree), or an empty text. maxUlpsSeen takes the
    /// largest distance met.
    std::string FirstDifference(const Workspace& other, double maxUlps, double maxAbsolute, double& maxUlpsSeen) const
    {
        std::string where;
        const auto compare = [&](const auto* a, const auto* b, size_t count, const auto& name) {
            if (count == 0 || std::memcmp(a, b, count * sizeof(*a)) == 0)
                return;
            for (size_t i = 0; i < count && where.empty(); ++i)
            {
                if (SameValue(a[i], b[i]))
                    continue;
                const double ulps = UlpDistance(a[i], b[i]);
                maxUlpsSeen = std::max(maxUlpsSeen, ulps);
                if (ulps > maxUlps &&
                    !(std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])) <= maxAbsolute))
                    where = name(i) + ": native " + std::to_string(a[i]) + " emulated " + std::to_string(b[i]) + " (" +
                            std::to_string(ulps) + " ulps)";
            }
        };
        const auto in = [](const auto& blocks, const char* kind) {
            return [&blocks, kind](size_t i) {
                return std::string(kind) + " block " + std::to_string(blocks.BlockAt(i)) + " at storage index " +
                       std::to_string(i);
            };
        };
        const auto at = [](const char* what) {
            return [what](size_t i) { return std::string(what) + " " + std::to_string(i); };
        };
        compare(m_floatBlocks.Storage().data(), other.m_floatBlocks.Storage().data(), m_floatBlocks.Storage().size(),
                in(m_floatBlocks, "float"));
        compare(m_doubleBlocks.Storage().data(), other.m_doubleBlocks.Storage().data(), m_doubleBlocks.Storage().size(),
                in(m_doubleBlocks, "double"));
        compare(&m_states[0][0].m_y1, &other.m_states[0][0].m_y1, 2 * 4 * kSections, at("filter memory value"));
        for (int32_t k = 0; k < 2; ++k)
        {
            const YShaperChannelState& a = m_shaperStates[k];
            const YShaperChannelState& b = other.m_shaperStates[k];
            const double av[] = {a.m_u, a.m_f, a.m_y, a.m_lastInput, static_cast<double>(a.m_lastFamily)};
            const double bv[] = {b.m_u, b.m_f, b.m_y, b.m_lastInput, static_cast<double>(b.m_lastFamily)};
            compare(av, bv, std::size(av), at("shaper memory value"));
        }
        if (m_floats.size() != other.m_floats.size() || m_values.size() != other.m_values.size() ||
            m_integers.size() != other.m_integers.size())
            return "a different count of results";
        compare(m_floats.data(), other.m_floats.data(), m_floats.size(), at("float result"));
        compare(m_values.data(), other.m_values.data(), m_values.size(), at("double result"));
        if (where.empty() && (m_integers != other.m_integers || m_bytes != other.m_bytes || m_positions != other.m_positions))
            where = "integer results, bytes or positions";
        return where;
    }

private:
    int32_t m_n;
    int32_t m_offset;
    bool m_inPlace;
    GuardedBlocks<float> m_floatBlocks;
    GuardedBlocks<double> m_doubleBlocks;
    std::vector<uint8_t> m_bytes;
    std::vector<uint64_t> m_masks;
    std::vector<int64_t> m_positions;
    std::unique_ptr<std::array<YBiquadFilter, kSections>> m_sections;
    std::array<std::array<YBiquadState, kSections>, 2> m_states;
    YShaperChannelState m_shaperStates[2];
    std::vector<float> m_floats;
    std::vector<double> m_values;
    std::vector<int64_t> m_integers;
};

// Whether a case may run in place (its first inputs its outputs), as the slot's contract allows.
enum class Aliasing
{
    InPlace,
    Apart
};

// Whether the AVX-512 column's result is defined to the bit, takes the processor's reciprocal
// estimate somewhere, or reads a table at a position that took it (the generator shapes that
// divide in their lanes).
enum class Bits
{
    Exact,
    Estimate,
    EstimatedPosition
};

struct Case
{
    int32_t m_slot;
    std::string m_name;
    Aliasing m_aliasing;
    Bits m_bits;
    std::function<void(Workspace&, int32_t n)> m_run;
};

template <typename Slot>
constexpr int32_t NumberOf(const Slot&)
{
    return Slot::kNumber;
}

#define Y_CASE(slot, aliasing, bits, ...)                                                                  \
    Case{NumberOf(YKernels::slot), #slot, Aliasing::aliasing, Bits::bits,                                  \
         [](Workspace& w, [[maybe_unused]] int32_t n) {                                                    \
             [[maybe_unused]] const auto& f = YKernels::slot;                                              \
             __VA_ARGS__;                                                                                  \
         }}
#define IN_PLACE(slot, ...) Y_CASE(slot, InPlace, Exact, __VA_ARGS__)
#define APART(slot, ...) Y_CASE(slot, Apart, Exact, __VA_ARGS__)

// A generator shape slot: per-sample modulation and constant modulation (shift 30 reads its first
// value only) at the edges and inside, with the linear and the cubic read.
#define SHAPE_CASE_OF(slot, bits)                                                                          \
    Y_CASE(slot, Apart, bits, const float zero = 0.0f, inside = 0.37f, one = 1.0f;                                       \
          f(w.Table(), w.Out(0), w.Unit(0), w.Unit(1), 0, n, 0); f(w.Table(), w.Out(1), w.Unit(0), w.Unit(1), 0, n, 1); \
          f(w.Table(), w.Out(2), w.Unit(0), &inside, 30, n, 0); f(w.Table(), w.Out(3), w.Unit(0), &inside, 30, n, 1);  \
          f(w.Table(), w.Out(4), w.Unit(0), &zero, 30, n, 0); f(w.Table(), w.Out(5), w.Unit(0), &one, 30, n, 1))
#define SHAPE_CASE(slot) SHAPE_CASE_OF(slot, Exact)
// The shapes whose lanes divide by the reciprocal estimate (types 1, 3, 13, 14 and 23).
#define DIVIDING_SHAPE_CASE(slot) SHAPE_CASE_OF(slot, EstimatedPosition)

// A curve segment's fill (positions a + i b, also far out) and map (the test data with its specials
// as positions), in float and in double.
#define CURVE_FILL_CASE(slot, params, Out)                                                                 \
    IN_PLACE(slot, f(&params, w.Out(0), -0.3, 0.013, n); f(&params, w.Out(1), 2.5e6, -0.75, n))
#define CURVE_MAP_CASE(slot, params, Out, In) IN_PLACE(slot, f(&params, w.Out(0), w.In(0), n))
#define CURVE_MAP_CASES(slot, params)                                                                      \
    CURVE_MAP_CASE(slot##Float, params, Out, In), CURVE_MAP_CASE(slot##Double, params, OutDouble, InDouble)
#define CURVE_CASES(kind, params)                                                                          \
    CURVE_FILL_CASE(Curve##kind##FillFloat, params, Out), CURVE_FILL_CASE(Curve##kind##FillDouble, params, OutDouble), \
        CURVE_MAP_CASES(Curve##kind##Map, params)
#define PERIODIC_CASE(kind, Type, Out, In)                                                                 \
    IN_PLACE(Curve##kind##Fill##Type, f(&kPeriodic, w.Out(0), -0.3, 0.013, n);                             \
             f(&kPeriodicHuge, w.Out(1), 0.25, 0.37, n)),                                                 \
        IN_PLACE(Curve##kind##Map##Type, f(&kPeriodic, w.Out(0), w.In(0), n); f(&kPeriodicHuge, w.Out(1), w.In(1), n))
#define PERIODIC_CASES(kind) PERIODIC_CASE(kind, Float, Out, In), PERIODIC_CASE(kind, Double, OutDouble, InDouble)

// Shaper records of every threshold kind, mix and even weight, with and without the input gain and
// the clamp that the block kernels apply as they read and write. Set up through the table, as the
// shaper sets itself up.
std::vector<YWaveShaper> ShaperRecords(int32_t type, bool antialiased)
{
    std::vector<YWaveShaper> records;
    for (double threshold : antialiased ? std::vector<double>{0.0} : std::vector<double>{0.0, 0.25, 0.999995})
        for (int32_t road = 0; road < 3; ++road)
        {
            YWaveShaper shaper;
            shaper.Setup(type, threshold, true, antialiased);
            shaper.m_mix = road == 1 ? 0.6f : 1.0f;
            shaper.m_evenHarmonics = road == 1 ? 0.7f : 0.0f;
            shaper.m_applyInputGain = road == 2;
            shaper.m_inputGain = 1.7f;
            shaper.m_clampOutput = road == 2;
            records.push_back(shaper);
        }
    return records;
}

// Slot 146 for one shape type: its plain kernels (plain, folded, with a threshold and both), or its
// antialiased kernel with its memory, on the same block each, in place where the case is (as the
// shaper runs them).
void RunShaper(Workspace& w, int32_t n, int32_t type, bool antialiased)
{
    int32_t run = 0;
    for (const YWaveShaper& shaper : ShaperRecords(type, antialiased))
        for (const bool folder : {false, true})
        {
            if (antialiased && folder)
                continue;
            const bool threshold = shaper.m_threshold > 0.0f;
            const YShaperBlockKernel kernel = YKernels::SelectShaperKernel(antialiased, threshold, folder, type);
            ASSERT_NE(kernel, nullptr);
            const float* in = w.In(2);
            if (w.InPlace())
            {
                std::copy(in, in + n, w.Out(0));
                in = w.Out(0);
            }
            kernel(&shaper, w.ShaperState(run++ % 2), in, w.Out(0), n);
            w.KeepBlock(w.Out(0), n);
        }
}

// The plain and the antialiased kernels of one shape type. The plain sixteen-lane steps of "Soft 4"
// (3), "Clip 1" (4), "Clip 2" (5), "Clip 3" (6) and "Folder 2" (8) divide by the 14-bit reciprocal
// estimate; every other kernel's arithmetic is defined to the bit.
std::string ShaperCaseName(int32_t type, const char* kernels)
{
    return std::string("SelectShaperKernel, ") + kernels + " kernels of \"" + YWaveShaper::ShapeName(type) + "\"";
}

#define SHAPER_CASES(type, plainBits)                                                                      \
    Case{NumberOf(YKernels::SelectShaperKernel), ShaperCaseName(type, "plain"), Aliasing::InPlace,         \
         Bits::plainBits, [](Workspace& w, int32_t n) { RunShaper(w, n, type, false); }},                  \
        Case {                                                                                             \
        NumberOf(YKernels::SelectShaperKernel), ShaperCaseName(type, "antialiased"), Aliasing::InPlace,    \
            Bits::Exact, [](Workspace& w, int32_t n) {                                                     \
                if (type < 7)                                                                              \
                    RunShaper(w, n, type, true);                                                           \
            }                                                                                              \
    }

// Slot 174 for one shape type: the two-channel kernel where the column has one.
void RunShaperPair(Workspace& w, int32_t n, int32_t type)
{
    for (const YWaveShaper& shaper : ShaperRecords(type, false))
        for (const bool folder : {false, true})
        {
            const bool threshold = shaper.m_threshold > 0.0f;
            const YShaperPairKernel kernel = YKernels::SelectShaperPairKernel(threshold, folder, type);
            w.Keep(kernel != nullptr ? 1 : 0);
            if (kernel != nullptr)
                w.Keep(kernel(&shaper, w.In(0), w.In(1), w.Out(0), w.Out(1), n));
        }
}

// The sections' layouts, which the section runners rebuild through the table.
void KeepLayouts(Workspace& w)
{
    for (int32_t s = 0; s < Workspace::kSections; ++s)
        if (w.Sections()[s].m_layout != nullptr)
            w.KeepDoubles(w.Sections()[s].m_layout, 24);
}

void KeepPair(Workspace& w, const YBiquadPairHolder& pair)
{
    w.KeepDoubles(&pair.m_b0, 9);
    if (pair.m_layout != nullptr)
        w.KeepDoubles(pair.m_layout, 48);
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> s_cases = {
        IN_PLACE(ShapeType0, f(w.Table(), w.Out(0), w.Unit(0), n)),
        IN_PLACE(ShapeType0Flagged, f(w.Table(), w.Out(0), w.Unit(0), n)),
        IN_PLACE(PhaseRamp, w.Keep(f(w.Out(0), 0.3, 0.0123, n)); w.Keep(f(w.Out(1), 5.7, -0.37, n))),
        IN_PLACE(WavetableLinear, w.Keep(f(w.Table(), w.Out(0), 0.1, 0.0071, n));
                 w.Keep(f(w.Table(), w.Out(1), 0.9, 1.3, n))),
        IN_PLACE(WavetableCubic, w.Keep(f(w.Table(), w.Out(0), 0.1, 0.0071, n));
                 w.Keep(f(w.Table(), w.Out(1), 0.9, 1.3, n))),
        DIVIDING_SHAPE_CASE(ShapeType1), SHAPE_CASE(ShapeType2), DIVIDING_SHAPE_CASE(ShapeType3), SHAPE_CASE(ShapeType4),
        SHAPE_CASE(ShapeType5), SHAPE_CASE(ShapeType6), SHAPE_CASE(ShapeType7), SHAPE_CASE(ShapeType8),
        SHAPE_CASE(ShapeType9), SHAPE_CASE(ShapeType10), SHAPE_CASE(ShapeType11), SHAPE_CASE(ShapeType12),
        DIVIDING_SHAPE_CASE(ShapeType13), DIVIDING_SHAPE_CASE(ShapeType14), SHAPE_CASE(ShapeType15), SHAPE_CASE(ShapeType16),
        SHAPE_CASE(ShapeType17), SHAPE_CASE(ShapeType18), SHAPE_CASE(ShapeType19), SHAPE_CASE(ShapeType20),
        SHAPE_CASE(ShapeType21), SHAPE_CASE(ShapeType22), DIVIDING_SHAPE_CASE(ShapeType23), SHAPE_CASE(ShapeType24),
        SHAPE_CASE(ShapeType25), SHAPE_CASE(ShapeType26), SHAPE_CASE(ShapeType27), SHAPE_CASE(ShapeType28),
        SHAPE_CASE(ShapeType29),

        IN_PLACE(AnyAbsAtLeast, w.Keep(f(w.In(0), n, 1.999f)); w.Keep(f(w.In(0), n, 1e30f))),
        IN_PLACE(Negate, f(w.Out(0), n)),
        IN_PLACE(FillRamp, w.Keep(f(w.Out(0), n, 0.25, 0.001)); w.Keep(f(w.Out(1), n, -3.0, 1.0 / 3.0))),
        IN_PLACE(Fraction, f(w.Out(0), w.In(0), n)),
        IN_PLACE(SubtractFromConstant, f(w.Out(0), w.In(0), n, 0.75f)),
        IN_PLACE(Clamp, w.Keep(f(w.Out(0), w.In(0), n, -0.5f, 0.75f)); w.Keep(f(w.Out(1), w.In(1), n, 1.0f, -1.0f))),
        APART(DeinterleaveStereo, f(w.Out(0), w.Out(1), w.In(0), 2 * n + 1)),
        APART(Decimate, for (int32_t k = 0; k <= 8; ++k) {
            f(w.Out(0), w.Strided(), n, k);
            w.KeepBlock(w.Out(0), n);
        }),
        APART(DecimateAdd, for (int32_t k = 1; k <= 8; ++k) f(w.Out(k % 6), w.Strided(), n, k)),
        IN_PLACE(MultiplyByRamp, w.Keep(f(w.Out(0), w.In(0), n, 1.0, -0.0003))),
        IN_PLACE(AddScaled, f(w.Out(0), w.In(0), n, 0.3f)),
        IN_PLACE(AddScaledRamp, f(w.Out(0), w.In(0), n, 0.5, 0.0007)),
        IN_PLACE(AddThenScale, f(w.Out(0), w.In(0), n, 0.1f, -3.0f)),
        IN_PLACE(AddScaleClamp, f(w.Out(0), w.In(0), n, 0.1f, 2.0f, -1.0f, 1.5f)),
        IN_PLACE(ScaleOffset, f(w.Out(0), w.In(0), n, 1.7f, -0.2f)),
        IN_PLACE(ScaleToTwo, f(w.Out(0), w.Out(1), w.In(2), n, 0.6f)),
        IN_PLACE(AddScaledToTwo, f(w.Out(0), w.Out(1), w.In(2), n, 0.6f)),
        IN_PLACE(MultiplyToTwo, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
        IN_PLACE(AddProductToTwo, f(w.Out(0), w.Out(1), w.In(2), w.In(3), n)),
        IN_PLACE(MultiplyScaled, f(w.Out(0), w.In(0), w.In(2), n, 0.9f)),
        IN_PLACE(AddProductScaled, f(w.Out(0), w.In(0), w.In(2), n, 0.9f)),
        IN_PLACE(Mix, f(w.Out(0), w.In(0), w.In(2), n, 0.25f, 0.75f); f(w.Out(1), w.In(1), w.In(2), n, -1.5f, 3.0e30f)),
        IN_PLACE(MixInto, f(w.Out(0), w.In(2), n, 0.4f, 0.6f)),
        IN_PLACE(MixByBuffers, f(w.Out(0), w.In(0), n, w.In(2), w.In(3))),
        IN_PLACE(MixRamped, f(w.Out(0), w.In(0), w.In(2), n, 1.0, -0.001, 0.0, 0.001)),
        IN_PLACE(CrossfadeByBuffer, f(w.Out(0), w.In(0), w.In(2), n, w.In(3))),
        IN_PLACE(ComplexMultiplyConjugate, f(w.Out(0), w.In(0), w.In(2), n)),
        IN_PLACE(FourthPower, f(w.Out(0), w.In(0), n)),
        IN_PLACE(SumOfSquares, const float* one[] = {w.In(0)}; const float* three[] = {w.In(1), w.In(2), w.In(3)};
                 f(w.Out(0), one, 1, n); f(w.Out(1), three, 3, n)),
        IN_PLACE(SumOfSquaresScaled, const float* two[] = {w.In(0), w.In(2)}; f(w.Out(0), two, 2, n, 0.5f)),
        IN_PLACE(Add, f(w.Out(0), w.In(2), n)),
        IN_PLACE(StereoToMidSide, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
        IN_PLACE(MidSideToStereo, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
        IN_PLACE(Balance, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.8f, 0.3f, 0, nullptr);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 0.5f, -0.6f, 1, w.In(4))),
        IN_PLACE(BalanceRamped, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.8f, 0.0001f, -0.2f, 0.0002f, 0, nullptr);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 1.0f, -0.0001f, 0.4f, -0.0003f, 1, w.In(4))),
        IN_PLACE(BalancePanLaw, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.7f, 0.5f, 0, nullptr);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 0.9f, -0.7f, 1.5f, 1, w.In(4))),
        IN_PLACE(BalancePanLawRamped,
                 f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.0001f, 0.7f, -0.001f, 0.5f, 0.002f, 0, nullptr);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 1.1f, -0.0002f, -0.3f, 0.001f, 1.5f, -0.001f, 1, w.In(4))),
        IN_PLACE(BalanceWidth, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.2f, 1.6f, 0, nullptr);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 0.9f, -0.4f, 0.3f, 1, w.In(4))),
        IN_PLACE(StereoWidth, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 1.4f, 1);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 0.5f, 0)),
        IN_PLACE(StereoWidthRamped, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.5, 0.0005, 1);
                 f(w.Out(2), w.Out(3), w.In(2), w.In(3), n, 1.5, -0.0005, 0)),
        IN_PLACE(Swap, f(w.Out(0), w.Out(1), n)),
        APART(CenteredMovingAverage, f(w.Out(0), w.In(0), n, 1, 0); f(w.Out(1), w.In(1), n, 4, 1);
              f(w.Out(2), w.In(2), n, 7, 0); f(w.Out(3), w.In(3), n, 5000, 1)),
        IN_PLACE(MultiplyByGeometricRamp, f(w.Out(0), w.In(0), n, 0.9995); f(w.Out(1), w.In(1), n, 1.0001)),
        IN_PLACE(AddConstant, f(w.Out(0), n, 0.5f, 0.25f)),
        IN_PLACE(SubtractConstant, f(w.Out(0), n, 0.5f, 0.25f)),
        IN_PLACE(MaxConstantMix, f(w.Out(0), n, 0.1f, 0.6f)),
        IN_PLACE(MinConstantMix, f(w.Out(0), n, 0.1f, 0.6f)),
        IN_PLACE(MultiplyMix, f(w.Out(0), w.In(2), n, 0.3f)),
        IN_PLACE(AddMix, f(w.Out(0), w.In(2), n, 0.3f)),
        IN_PLACE(SubtractMix, f(w.Out(0), w.In(2), n, 0.3f)),
        IN_PLACE(MaxMix, f(w.Out(0), w.In(2), n, 0.8f)),
        IN_PLACE(MinMix, f(w.Out(0), w.In(2), n, 0.8f)),

        CURVE_CASES(Linear, kLinear), CURVE_CASES(Quadratic, kQuadratic), CURVE_CASES(SqrtQuadratic, kSqrtQuadratic),
        CURVE_CASES(Cubic, kCubic), CURVE_CASES(OffsetPoly, kOffsetPoly), CURVE_MAP_CASES(CurveTwoSidedMap, kTwoSided),
        CURVE_FILL_CASE(CurvePowerFillFloat, kPower, Out), CURVE_FILL_CASE(CurvePowerFillDouble, kPower, OutDouble),
        CURVE_MAP_CASES(CurvePowerAltMap, kPower), CURVE_MAP_CASES(CurvePowerMap, kPowerTwoSided),
        PERIODIC_CASES(Stair), PERIODIC_CASES(Pulse), PERIODIC_CASES(Tooth), PERIODIC_CASES(Triangle), PERIODIC_CASES(Sine),

        IN_PLACE(FillRampDouble, w.Keep(f(w.OutDouble(0), n, 0.25, 0.001)); w.Keep(f(w.OutDouble(1), n, -3.0, 1.0 / 3.0))),
        IN_PLACE(ClampDouble, f(w.OutDouble(0), w.InDouble(0), n, -0.5, 0.75)),
        IN_PLACE(AddThenScaleDouble, f(w.OutDouble(0), w.InDouble(0), n, 0.1, -3.0)),
        IN_PLACE(ScaleOffsetDouble, f(w.OutDouble(0), w.InDouble(0), n, 1.7, -0.2)),
        IN_PLACE(Normalize2DDouble, f(w.OutDouble(0), w.InDouble(0), n)),
        IN_PLACE(Perpendicular2DDouble, f(w.OutDouble(0), w.InDouble(0), n)),
        IN_PLACE(CubeDouble, f(w.OutDouble(0), w.InDouble(0), n)),
        IN_PLACE(FourthPowerDouble, f(w.OutDouble(0), w.InDouble(0), n)),

        APART(FillPositionsUntil, int32_t count = -1; const int64_t start = (int64_t{3} << 32) + 123;
              const int64_t step = int64_t{0x18000'0000};
              w.Keep(f(w.Positions(), n, start, step, start + step * (n / 2) + 7, &count)); w.Keep(count);
              w.Keep(f(w.Positions() + n, n, start, step, std::numeric_limits<int64_t>::max() / 2, &count));
              w.Keep(count)),
        APART(ResampleFixedPoint, const int32_t limit = static_cast<int32_t>(kReach) * n;
              f(w.Out(0), n, w.Strided() + 1, limit, 0.5, 0.73); f(w.Out(1), n, w.In(1) + 1, n / 2, 0.25, 1.37)),
        IN_PLACE(SpectralTilt, f(w.Out(0), w.In(0), n, 3.0, 2.5); f(w.Out(1), w.In(1), n, -4.5, 40.0)),
        APART(ScrambleBytes, uint8_t key = 0x3C; f(w.Bytes(), n, &key); w.Keep(key)),

        SHAPER_CASES(0, Exact), SHAPER_CASES(1, Exact), SHAPER_CASES(2, Exact), SHAPER_CASES(3, Estimate),
        SHAPER_CASES(4, Estimate), SHAPER_CASES(5, Estimate), SHAPER_CASES(6, Estimate), SHAPER_CASES(7, Exact),
        SHAPER_CASES(8, Estimate),

        IN_PLACE(ProcessBiquadDouble, for (int32_t s = 0; s < Workspace::kSections; ++s)
                     f(&w.Sections()[s], &w.States(0)[s], s == 0 ? w.InDouble(0) : w.OutDouble(0), w.OutDouble(0), n);
                 KeepLayouts(w)),
        IN_PLACE(ProcessBiquadFloat, for (int32_t s = 0; s < Workspace::kSections; ++s)
                     f(&w.Sections()[s], &w.States(0)[s], s == 0 ? w.In(0) : w.Out(0), w.Out(0), n);
                 KeepLayouts(w)),
        IN_PLACE(ProcessBiquadSaturated, f(&w.Sections()[1], &w.States(0)[1], w.In(0), w.Out(0), n, 0.5);
                 f(&w.Sections()[3], &w.States(1)[3], w.In(1), w.Out(1), n, 2.0)),
        IN_PLACE(OnePoleLowpass, w.Keep(f(w.Out(0), w.In(0), n, 0.2, 0.8, 0.1))),
        IN_PLACE(ProcessFourthOrder, double state[8] = {0.01, -0.02, 0.0, 0.03, 0.0, 0.01, 0.0, -0.01};
                 YBiquadPairHolder* pair = w.Sections()[0].GetPairLayout(w.Sections()[1], nullptr, nullptr);
                 ASSERT_NE(pair, nullptr); f(pair, state, w.OutDouble(0), n); w.KeepDoubles(state, 8);
                 YBiquadPairHolder* unstable = w.Sections()[2].GetPairLayout(w.Sections()[3], nullptr, nullptr);
                 ASSERT_NE(unstable, nullptr); f(unstable, state, w.OutDouble(1), n); w.KeepDoubles(state, 8);
                 KeepPair(w, *unstable)),
        IN_PLACE(MultiplyBiquads, YBiquadPairHolder pair; f(&pair, &w.Sections()[0], &w.Sections()[1]); KeepPair(w, pair);
                 f(&pair, &w.Sections()[2], &w.Sections()[3]); KeepPair(w, pair)),
        IN_PLACE(PrepareBiquadLayout, for (int32_t s = 0; s < Workspace::kSections; ++s) f(&w.Sections()[s]);
                 KeepLayouts(w)),
        IN_PLACE(PrepareFourthOrderLayout, YBiquadPairHolder pair;
                 YKernels::MultiplyBiquads(&pair, &w.Sections()[2], &w.Sections()[3]); f(&pair); KeepPair(w, pair)),
        IN_PLACE(ProcessBiquadCascade, f(w.Sections(), w.States(0), Workspace::kSections, w.In(0), w.Out(0), n, 1);
                 f(w.Sections() + 1, w.States(1) + 1, 3, w.In(1), w.Out(1), n, 0); KeepLayouts(w)),
        IN_PLACE(ProcessBiquadCascadeIndirect,
                 YBiquadFilter* const sections[] = {&w.Sections()[0], &w.Sections()[1], &w.Sections()[2], &w.Sections()[3]};
                 YBiquadState* const states[] = {&w.States(0)[0], &w.States(0)[1], &w.States(0)[2], &w.States(0)[3]};
                 f(sections, states, 4, w.In(0), w.Out(0), n, 1); f(sections + 1, states + 1, 3, w.In(1), w.Out(1), n, 0)),
        IN_PLACE(ProcessBiquadFloatStereo,
                 f(&w.Sections()[1], &w.States(0)[1], &w.States(1)[1], w.In(0), w.In(1), w.Out(0), w.Out(1), n);
                 f(&w.Sections()[3], &w.States(0)[3], &w.States(1)[3], w.In(2), w.In(3), w.Out(2), w.Out(3), n)),
        IN_PLACE(ProcessBiquadCascadeStereo,
                 f(w.Sections(), w.States(0), w.States(1), Workspace::kSections, w.In(0), w.In(1), w.Out(0), w.Out(1), n, 1);
                 f(w.Sections() + 1, w.States(0) + 1, w.States(1) + 1, 3, w.In(2), w.In(3), w.Out(2), w.Out(3), n, 0)),

        IN_PLACE(MovingMeanRun, w.Keep(f(w.In(2), w.In(0), w.Out(0), n, 3.0, 1.0f / 64.0f, 1));
                 w.Keep(f(w.In(3), w.In(1), w.Out(1), n, -1.0, 0.1f, 0))),
        IN_PLACE(GainTowardTarget, w.Keep(f(w.Out(0), w.In(0), nullptr, n, 4.3f, -20.0f, -0.5f, 0.01f, 0, 0.25f));
                 w.Keep(f(w.Out(1), w.In(1), w.In(2), n, 4.3f, -20.0f, -0.5f, 0.01f, 1, 0.25f));
                 w.Keep(f(w.Out(2), w.In(3), nullptr, n, 4.3f, 20.0f, 1.5f, 3.0f, 2, 5.0f))),
        APART(ExchangeMultiply, f(w.In(2), w.Out(0), w.In(3), n)),
        IN_PLACE(MagnitudeScaledFinite, f(w.Out(0), w.In(0), n, 0.7f)),
        IN_PLACE(FlooredRatioClamp, f(w.Out(0), w.In(0), w.In(2), n, 1e-3f, 0.0f, 4.0f);
                 f(w.Out(1), w.In(3), w.In(1), n, 0.25f, -2.0f, 2.0f)),
        IN_PLACE(MaxAbs, w.Keep(f(w.In(0), n))),
        IN_PLACE(Min, w.Keep(f(w.In(0), n))),
        IN_PLACE(ThresholdLower, f(w.Out(0), w.In(0), n, -0.25f)),
        APART(MovingMeanRatioRun, float* const ringsA[] = {w.In(2), w.In(3)}; float* const levels[] = {w.Out(0), w.Out(1)};
              float* const ringsB[] = {w.Out(2), w.Out(3)}; const float* const signals[] = {w.In(0), w.In(1)};
              double sums[4] = {1.0, 2.0, 0.5, -0.25};
              f(ringsA, levels, ringsB, signals, sums, 2, n, 1.0f / 48.0f, 1e-4f, 0.0f, 8.0f); w.KeepDoubles(sums, 4)),
        IN_PLACE(ClampedMovingMeanRun, w.Keep(f(w.In(2), w.In(0), w.Out(0), n, 3.0, 1.0f / 64.0f, 0.1f, 2.0f, -1.0f, 1.5f, 0.8f))),
        IN_PLACE(FiniteCopyMagnitudes, w.Keep(f(w.Out(0), w.Out(2), w.In(0), n, 0.7f));
                 w.Keep(f(w.Out(1), nullptr, w.In(1), n, 1.5f))),
        IN_PLACE(SumOfSquaresFloored, f(w.Out(0), w.In(0), w.In(2), n, 0.5f, 1e-6f)),
        IN_PLACE(ClampTwo, w.Keep(f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f))),
        IN_PLACE(MinTwo, w.Keep(f(w.In(0), w.In(1), n))),
        IN_PLACE(MaxAbsTwo, w.Keep(f(w.In(0), w.In(1), n))),
        Y_CASE(SelectShaperPairKernel, Apart, Exact, for (int32_t type = 0; type <= 8; ++type) RunShaperPair(w, n, type)),
        IN_PLACE(AnyMaskedApart, for (double tolerance : {0.0, 0.5, 1e300})
                     w.Keep(f(w.InDouble(0), w.InDouble(1), w.Masks(), n, tolerance))),
        IN_PLACE(HoldToCeiling, double levels[2] = {0.5, 2.0}; f(w.Out(0), w.Out(1), n, levels, 0.999, 0.9, 1);
                 w.KeepDoubles(levels, 2); f(w.Out(2), nullptr, n, levels, 0.99, 1.5, 0); w.KeepDoubles(levels, 2)),
        IN_PLACE(FiniteCopy, f(w.Out(0), w.In(0), n)),
        APART(ExchangeMultiplyTwo, f(w.In(2), w.In(3), w.Out(0), w.Out(1), w.In(4), n)),
        IN_PLACE(FiniteCopyTwo, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
        APART(CopyTwo, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
        IN_PLACE(MaxAbsEach, float maxima[2] = {-1.0f, -1.0f}; f(w.In(0), w.In(1), n, maxima); w.Keep(maxima[0]);
                 w.Keep(maxima[1])),
        IN_PLACE(ProcessPairCascadeStereo,
                 YBiquadPairHolder* pair = w.Sections()[0].GetPairLayout(w.Sections()[1], w.States(0), w.States(0) + 1);
                 ASSERT_NE(pair, nullptr);
                 f(w.Sections(), pair, w.States(0), w.States(1), w.In(0), w.In(1), w.Out(0), w.Out(1), n)),
    };
    return s_cases;
}

// The bound of a native block whose quotients take the 14-bit estimate against the emulated one,
// whose quotients are exact. The instruction's relative error below 2^-14, refined by one fused
// Newton step, leaves each quotient within about one unit in the last place of the true one (the
// refined estimate's own error is of the order of 2^-28), so the two columns' quotients lie up to
// two units apart, and the curve and the mix after a quotient may add a rounding each way; where
// the mix cancels most of the shaped value, as many units of a value of magnitude 1 bound it.
constexpr double kEstimateUlps = 4.0;
constexpr double kEstimateAbsolute = 4.0 * 0x1p-23;
// A table read at such a quotient (a position in [0, 1] two units apart at most) moves by the
// table's slope, about 10 per unit of position for the test table, times that distance.
constexpr double kEstimatedPositionAbsolute = 16.0 * 0x1p-23;

} // namespace

// Every slot, through the table with the native AVX-512 column installed and with the emulated
// one: the same blocks (specials, huge values, lengths 0 to 40 and three long ones, offsets, apart
// and in place) give the same bits in every output, input, record and result, but where a shaper
// kernel's quotients take the processor's reciprocal estimate.
TEST(EmulatedAvx512Column, GivesTheNativeColumnsBitsInEverySlot)
{
    std::set<int32_t> covered;
    for (const Case& c : Cases())
        covered.insert(c.m_slot);
#define Y_KERNEL_SLOT(number, name, signature) EXPECT_TRUE(covered.count(number) == 1) << "slot " #name " has no case";
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT

    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 9)
        GTEST_SKIP() << "this processor has no AVX-512: there is no native column to compare the emulated one with";
    if (KernelLevelCapOfTheRun() < 9)
        GTEST_SKIP() << "the run's level cap (" << KernelLevelCapOfTheRun() << ") leaves out the AVX-512 level";

    // The two runs take different code: the processor's forms, then the emulation's.
    {
        const LevelCapScope scope(9);
        float x = 1.0f;
        YKernels::Negate(&x, 1);
        ASSERT_EQ(YKernels::Negate.Current(), YKernels::Negate.Form(YKernelForm::Avx512));
    }
    {
        const LevelCapScope scope(kEmulatedAvx512Level);
        ASSERT_NE(YKernels::Negate.Current(), YKernels::Negate.Form(YKernelForm::Avx512));
    }

    const std::vector<int32_t> lengths = SweepLengths();
    for (const Case& c : Cases())
    {
        std::vector<std::unique_ptr<Workspace>> native, emulated;
        for (const bool inPlace : {false, true})
        {
            if (inPlace && c.m_aliasing == Aliasing::Apart)
                continue;
            for (const int32_t n : lengths)
            {
                native.push_back(std::make_unique<Workspace>(n, inPlace));
                emulated.push_back(std::make_unique<Workspace>(n, inPlace));
            }
        }
        for (const bool nativeColumn : {true, false})
        {
            const LevelCapScope scope(nativeColumn ? 9 : kEmulatedAvx512Level);
            for (const auto& w : nativeColumn ? native : emulated)
                c.m_run(*w, w->Length());
        }
        const double bound = c.m_bits == Bits::Exact ? 0.0 : kEstimateUlps;
        const double absolute = c.m_bits == Bits::Exact       ? 0.0
                                : c.m_bits == Bits::Estimate ? kEstimateAbsolute
                                                             : kEstimatedPositionAbsolute;
        double largest = 0.0;
        for (size_t k = 0; k < native.size(); ++k)
        {
            ASSERT_TRUE(native[k]->GuardsIntact() && emulated[k]->GuardsIntact())
                << "slot " << c.m_slot << " " << c.m_name << " n " << native[k]->Length() << " wrote beyond its blocks";
            const std::string difference = native[k]->FirstDifference(*emulated[k], bound, absolute, largest);
            ASSERT_TRUE(difference.empty()) << "slot " << c.m_slot << " " << c.m_name << " n " << native[k]->Length()
                                            << (k >= lengths.size() ? " in place" : "") << ": " << difference;
        }
        if (largest > 0.0)
            std::cout << "[   INFO   ] slot " << c.m_slot << " " << c.m_name << ": native and emulated apart by up to "
                      << largest << " ulps (bound " << bound << ")\n";
    }
}
