/*
 * Runs a modulation over known sources and compares its offsets with a second, plain
 * implementation of the combining rules. A Case describes a set-up; Apply writes it into the
 * modulation and Expected computes the same offset from the same Case and the same source objects.
 * Offsets are taken in two ways, as blocks after the registry's BeginBlock and as single
 * positions, and both must agree with the model. Further tests cover disabled and absent sources,
 * the step from offset to parameter position, and blocks that run while another thread holds the
 * curve locks.
 */
#include "modulation/parametermodulation/YSourceModulation.h"

#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/modulation/detail/YSteadySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

// Both the registry and the modulation are set up for this length; a block one sample longer is
// refused in the test of absent sources.
constexpr int32_t kMaxBlock = 512;

using Steady = YSteadySource;

/// A source that moves with every sample: 0.5 + 0.45 sin(w i + p).
class Wave : public YModulationSourceRegistry::Source
{
public:
    Wave(double w, double p) : m_w(w), m_p(p) {}
    // Rounded to float on purpose: the block path can carry only floats, so the model, single
    // positions and rendered blocks then share the same source value.
    double At(int32_t i) const { return static_cast<float>(0.5 + 0.45 * std::sin(m_w * i + m_p)); }
    double GetValue(int32_t position) noexcept override { return At(position); }
    // Counts from 0 on each call, so a wave starts again with each block. That lets Expected use
    // the index within the block as the position.
    void RenderBlock(float* out, int32_t n) noexcept override
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(At(i));
    }
    bool IsEnabled() const noexcept override { return m_enabled; }
    double m_w, m_p;
    bool m_enabled = true;
};

/// The sources of the tests: 0..7 steady, 8..15 moving.
struct Sources
{
    Sources()
    {
        // Source i holds 0.1 + 0.1 i, so source 4 is 0.5 and source 7 is 0.8.
        for (int32_t i = 0; i < 8; ++i)
            steady.emplace_back(0.1 + 0.1 * i);
        for (int32_t i = 0; i < 8; ++i)
            waves.emplace_back(0.003 * (i + 1), 0.7 * i);
        // The registry receives the addresses of vector elements, so both vectors must be complete
        // before the first source is added. A later emplace_back could move the elements and leave
        // the registry with dangling pointers.
        for (int32_t i = 0; i < 8; ++i)
            registry.AddSource(YString(i == 0 ? "Env 1" : "Steady"), &steady[static_cast<size_t>(i)]);
        for (int32_t i = 0; i < 8; ++i)
            registry.AddSource(YString("Wave"), &waves[static_cast<size_t>(i)]);
        registry.SetMaxBlock(kMaxBlock);
    }
    double Value(int32_t index, int32_t position) const
    {
        return index < 8 ? steady[static_cast<size_t>(index)].m_value : waves[static_cast<size_t>(index - 8)].At(position);
    }
    bool Enabled(int32_t index) const { return index < 8 || waves[static_cast<size_t>(index - 8)].m_enabled; }
    std::vector<Steady> steady;
    std::vector<Wave> waves;
    // Declared after the vectors, so it is destroyed before the sources it points to.
    YModulationSourceRegistry registry;
};

/// One entry of a set-up.
struct Entry
{
    int32_t source;
    int32_t operation;
    double amount;
    bool invert = false;
};

// A plain description read by both Apply and Expected. The outer vector holds the groups, the
// inner one their entries; upAndDown may be shorter than groups, and a group without a flag does
// not swing.
struct Case
{
    const char* what;
    double depth;
    std::vector<std::vector<Entry>> groups;
    std::vector<bool> upAndDown;
    bool outputCurve = false;    ///< the line from 0.2 to 0.8 over 0..1, its ends held beyond
    bool entryCurve = false;     ///< group 0, entry 0 through the line from -1 to 1
};

// Overwrites the settings a Case names, but leaves groups beyond its count alone and does not
// switch off an entry curve that an earlier Case enabled. A Case without that curve therefore
// needs a modulation that never had one.
void Apply(YSourceModulation& mod, const Case& setup)
{
    mod.Depth().SetBoth(setup.depth);
    mod.m_groupCount = static_cast<int32_t>(setup.groups.size());
    for (size_t g = 0; g < setup.groups.size(); ++g)
    {
        YModulationGroup& group = mod.Group(static_cast<int32_t>(g));
        group.m_sourceCount = static_cast<int32_t>(setup.groups[g].size());
        group.m_upAndDown = g < setup.upAndDown.size() && setup.upAndDown[g];
        for (size_t s = 0; s < setup.groups[g].size(); ++s)
        {
            const Entry& e = setup.groups[g][s];
            YModulationSource& entry = group.m_sources[s];
            entry.m_sourceIndex = e.source;
            entry.m_operation = e.operation;
            entry.m_invert = e.invert;
            // Only the first entry of a group takes a negative amount; the later ones are held to
            // 0..1. A Case with a negative later amount would be applied as 0 and no longer agree
            // with Expected.
            entry.Amount().SetBoth(e.amount);
        }
    }
    if (setup.entryCurve)
    {
        YModulationSource& entry = mod.Group(0).m_sources[0];
        // An entry has no curve until this call, and GetTransformation would give null on the next
        // line.
        entry.EnsureTransformation();
        entry.GetTransformation()->Reset(-1.0, 1.0);
        entry.m_transformationEnabled = true;
    }
    mod.m_outputTransformationEnabled = setup.outputCurve;
    if (setup.outputCurve)
        mod.OutputTransformation().Reset(0.2, 0.8);
}

/// The offset at position, from the combining rules: the first entry's value (2v - 1 swinging up
/// and down) times its amount, each further entry joined by its operation, the groups summed,
/// through the output curve, times the depth.
double Expected(const Case& setup, const Sources& sources, int32_t position)
{
    double sum = 0.0;
    for (size_t g = 0; g < setup.groups.size(); ++g)
    {
        const std::vector<Entry>& group = setup.groups[g];
        // A disabled first source drops the whole group, even when later entries have enabled
        // sources, as there is no value for them to join.
        if (!sources.Enabled(group[0].source))
            continue;
        // Inversion comes before the curve and the swing. With v = 0.2, an inverted swinging entry
        // gives 2 x 0.8 - 1 = 0.6.
        auto value = [&](const Entry& e) {
            double v = sources.Value(e.source, position);
            return e.invert ? 1.0 - v : v;
        };
        double v = value(group[0]);
        if (g == 0 && setup.entryCurve)
            v = 2.0 * v - 1.0;
        if (g < setup.upAndDown.size() && setup.upAndDown[g])
            v = 2.0 * v - 1.0;
        // The operation of the first entry is not looked at, since nothing stands before it to be
        // combined with.
        double o = v * group[0].amount;
        for (size_t s = 1; s < group.size(); ++s)
        {
            const Entry& e = group[s];
            if (!sources.Enabled(e.source))
                continue;
            const double b = value(e);
            const double a = e.amount;
            switch (e.operation)
            {
            // Mul, Max and Min fade from the running value o to the combined one by the amount a:
            // at 0 the entry has no effect, at 1 it takes over fully. For Max with o = 0.2, b =
            // 0.6 and a = 0.5 the result is 0.4. Add and subtract scale b by the amount instead.
            case 0: o += a * (b * o - o); break;
            case 1: o += a * b; break;
            case 2: o -= a * b; break;
            case 3: o += a * (std::max(b, o) - o); break;
            default: o += a * (std::min(b, o) - o); break;
            }
        }
        sum += o;
    }
    if (setup.outputCurve)
        sum = 0.2 + 0.6 * std::clamp(sum, 0.0, 1.0); // the curve holds its end values outside 0..1
    return sum * setup.depth;
}

std::vector<Case> Cases()
{
    std::vector<Case> setups;
    // Source 2 is 0.3, so the offset is (2 x 0.3 - 1) x 1 x 0.5 = -0.2.
    setups.push_back({"one steady source swinging", 0.5, {{{2, 0, 1.0}}}, {true}});
    setups.push_back({"steady Mul", 1.0, {{{4, 0, 1.0}, {7, 0, 0.5}}}, {}});
    setups.push_back({"one moving source", -0.75, {{{8, 0, 0.6}}}, {}});
    // Four groups of four moving and steady sources, every operation, inverted entries.
    setups.push_back({"4 x 4",
                      0.8,
                      {{{8, 0, 1.0}, {9, 0, 0.5}, {10, 1, 0.3}, {3, 2, 0.7}},
                       {{11, 0, -0.6}, {12, 3, 0.9, true}, {5, 4, 0.4}, {13, 1, 1.0}},
                       {{1, 0, 0.9}, {14, 4, 0.8}, {15, 3, 0.25}, {9, 2, 0.5, true}},
                       {{15, 0, 0.5, true}, {2, 0, 0.75}, {8, 2, 0.2}, {6, 3, 0.6}}},
                      {false, true, false, true}});
    setups.push_back({"4 x 4 with curves",
                      -0.6,
                      {{{9, 0, 0.7}, {10, 4, 0.5}, {11, 0, 1.0}, {4, 1, 0.2}},
                       {{12, 0, 1.0}, {13, 1, 0.3}, {14, 2, 0.4}, {15, 3, 0.9}},
                       {{8, 0, -1.0}, {2, 3, 0.5}, {10, 0, 0.3, true}, {11, 4, 0.7}},
                       {{3, 0, 0.4}, {12, 1, 0.6}, {6, 4, 1.0}, {13, 0, 0.8}}},
                      {true, false, false, false},
                      true,
                      true});
    // The set-up with both curves must stay last, because the lock test takes it with back().
    return setups;
}

} // namespace

TEST(YSourceModulationProcessTest, TheEdgeValuesOfTheCombiningRules)
{
    Sources sources;
    // The registry points at these same objects, so values changed after registration are the ones
    // the modulation reads.
    sources.steady[0].m_value = 0.25;
    sources.steady[1].m_value = 0.5;
    sources.steady[2].m_value = 0.8;
    YSourceModulation mod(sources.registry);
    mod.SetMaxBlock(kMaxBlock);
    Apply(mod, {"", 0.5, {{{0, 0, 1.0}}}, {true}});
    EXPECT_DOUBLE_EQ(mod.GetValue(0), -0.25) << "(2 x 0.25 - 1) x 1 x 0.5";
    Apply(mod, {"", 1.0, {{{1, 0, 1.0}, {2, 0, 0.5}}}, {false}});
    EXPECT_NEAR(mod.GetValue(0), 0.45, 1e-15) << "0.5 + 0.5 x (0.8 x 0.5 - 0.5)";
}

TEST(YSourceModulationProcessTest, EverySetupGivesTheCombinedOffsetPerPositionAndPerBlock)
{
    for (const Case& setup : Cases())
    {
        Sources sources;
        YSourceModulation mod(sources.registry);
        mod.SetMaxBlock(kMaxBlock);
        Apply(mod, setup);
        for (const int32_t n : {1, 32, 256, kMaxBlock})
        {
            sources.registry.BeginBlock();
            // Filled with 7, which lies outside what the set-ups produce, so a sample that
            // ProcessBlock failed to write would be noticed.
            std::vector<float> out(static_cast<size_t>(n), 7.0f);
            ASSERT_TRUE(mod.ProcessBlock(out.data(), n)) << setup.what;
            for (int32_t i = 0; i < n; ++i)
            {
                // Sources constant over the block are read once, at the block's end.
                ASSERT_NEAR(out[static_cast<size_t>(i)], Expected(setup, sources, i), 2e-6) << setup.what << " n " << n << " i " << i;
            }
        }
        for (const int32_t position : {0, 17, 300})
            EXPECT_NEAR(mod.GetValue(position), Expected(setup, sources, position), 1e-6) << setup.what << " " << position;
    }
}

TEST(YSourceModulationProcessTest, DisabledSourcesAndEntriesWithoutASource)
{
    Sources sources;
    YSourceModulation mod(sources.registry);
    mod.SetMaxBlock(kMaxBlock);
    // Expected asks the sources whether they are enabled, so this one Case stays valid after the
    // two switches below: group 0 is left with source 8 alone, and group 1 gives nothing although
    // source 11 still runs.
    const Case setup{"", 1.0, {{{8, 0, 1.0}, {9, 1, 0.5}}, {{10, 0, 0.5}, {11, 1, 1.0}}}, {}};
    Apply(mod, setup);
    sources.waves[1].m_enabled = false; // a further entry: skipped
    sources.waves[2].m_enabled = false; // a first entry: the group gives nothing
    std::vector<float> out(64);
    sources.registry.BeginBlock();
    mod.ProcessBlock(out.data(), 64);
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], Expected(setup, sources, i), 2e-6) << i;

    // A later entry without a source ends its group in a block, and makes a single value 0.
    mod.Group(0).m_sources[1].m_sourceIndex = -1;
    // Switched on again so that the absent index, not a disabled source, is what ends group 0.
    sources.waves[1].m_enabled = true;
    sources.registry.BeginBlock();
    mod.ProcessBlock(out.data(), 64);
    const Case ended{"", 1.0, {{{8, 0, 1.0}}, {{10, 0, 0.5}, {11, 1, 1.0}}}, {}};
    for (int32_t i = 0; i < 64; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], Expected(ended, sources, i), 2e-6) << i;
    EXPECT_EQ(mod.GetValue(3), 0.0);
    // A first entry without a source: zeros.
    mod.Group(1).m_sources[0].m_sourceIndex = -1;
    // Group 0 alone would still give its wave here, so the zeros show that one such first entry
    // clears the whole block and not just its own group.
    sources.registry.BeginBlock();
    mod.ProcessBlock(out.data(), 64);
    for (const float v : out)
        ASSERT_EQ(v, 0.0f);
    // A block longer than the one set up: zeros, and the call says so.
    std::vector<float> longer(kMaxBlock + 1, 3.0f);
    EXPECT_FALSE(mod.ProcessBlock(longer.data(), kMaxBlock + 1));
    for (const float v : longer)
        ASSERT_EQ(v, 0.0f);
}

TEST(YSourceModulationProcessTest, TheModulatedNormalisedValueByDomainAndWrap)
{
    Sources sources;
    // With a source of 1 and an amount of 1, the depth is itself the offset, so each row can state
    // its offset directly.
    sources.steady[0].m_value = 1.0;
    YSourceModulation mod(sources.registry);
    mod.SetMaxBlock(kMaxBlock);
    // (domain, circular, x, offset)
    struct Row
    {
        bool frequency, circular;
        double x, offset;
    };
    const Row rows[] = {{false, false, 0.5, 0.2},  {false, false, 0.9, 0.3},  {false, false, 0.1, -0.4},
                        {false, true, 0.9, 0.3},   {false, true, 0.1, -0.4},  {true, false, 0.5, 0.01},
                        {true, false, 0.3, -0.002}, {true, false, 0.8, 0.9},  {true, false, 0.2, -1.0}};
    for (const Row& row : rows)
    {
        Apply(mod, {"", row.offset, {{{0, 0, 1.0}}}, {}});
        // Apply leaves these two switches untouched, so they have to be set for each row and again
        // for the last check.
        mod.m_frequencyMode = row.frequency;
        mod.m_wrap = row.circular;
        double y = row.x + row.offset;
        if (row.frequency)
        {
            // On the 20 Hz..20 kHz axis: 20 x 1000^x hertz, moved by offset x 10 kHz.
            const double f = std::clamp(20.0 * std::pow(1000.0, row.x) + row.offset * 10000.0, 20.0, 20000.0);
            y = std::log(f / 20.0) / std::log(1000.0);
        }
        // A position of 0.9 moved by 0.3 gives 1.2, which is held at 1 or, when circular, comes
        // round to 0.2. Likewise 0.1 - 0.4 = -0.3 gives 0 or 0.7; floor makes the wrap right below
        // zero too.
        const double expected = row.circular ? y - std::floor(y) : std::clamp(y, 0.0, 1.0);
        EXPECT_NEAR(mod.GetModulatedNormalized(row.x, 0), expected, 1e-12) << row.x << " " << row.offset;
    }
    Apply(mod, {"", 0.01, {{{0, 0, 1.0}}}, {}});
    mod.m_frequencyMode = true;
    mod.m_wrap = false;
    EXPECT_NEAR(mod.GetModulatedNormalized(0.5, 0), 0.52125, 1e-5) << "632.46 Hz + 100 Hz";
}

TEST(YSourceModulationProcessTest, BlocksNeverWaitForHeldLocksNorAllocate)
{
    Sources sources;
    YSourceModulation mod(sources.registry);
    mod.SetMaxBlock(kMaxBlock);
    const std::vector<Case> setups = Cases();
    const Case& setup = setups.back(); // both curves
    Apply(mod, setup);
    std::vector<float> out(256);
    // Warm-up: the curves are prepared once.
    sources.registry.BeginBlock();
    mod.ProcessBlock(out.data(), 256);
    // Kept aside because out is reused; this is the value the blocks must hold while the output
    // curve is locked.
    const float last = out.back();

    // An editor holds the entry's lock and the output curve's lock while blocks run.
    std::atomic<int32_t> stage{0};
    // The stage passes control between the threads: 1 says both locks are held, 2 asks for their
    // release, 3 says it is done. Without the wait for 1, blocks could run before the locks are
    // taken and the test would prove nothing.
    std::thread editor([&] {
        mod.Group(0).m_sources[0].GetLock().Lock(true);
        mod.OutputTransformation().GetLock()->Lock(true);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        mod.OutputTransformation().GetLock()->Unlock();
        mod.Group(0).m_sources[0].GetLock().Unlock();
        stage = 3;
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    // Counting starts once the editor is waiting, so the cost of starting the thread is not part
    // of it.
    YAllocationCounter::Start();
    for (int32_t b = 0; b < 50; ++b)
    {
        sources.registry.BeginBlock();
        ASSERT_TRUE(mod.ProcessBlock(out.data(), 256));
        (void)mod.GetValue(b);
    }
    // Stopped before the samples are checked, which leaves just the blocks and single values in
    // the count.
    const int64_t allocations = YAllocationCounter::Stop();
    // The output curve's last value is held for the block, times the depth.
    for (const float v : out)
        ASSERT_FLOAT_EQ(v, last / static_cast<float>(setup.depth) * static_cast<float>(setup.depth));
    stage = 2;
    // Joining guarantees that both locks are free before the next block is expected to carry fresh
    // values.
    editor.join();
    EXPECT_EQ(allocations, 0);

    // Released: the next block has the combined values again.
    YAllocationCounter::Start();
    sources.registry.BeginBlock();
    mod.ProcessBlock(out.data(), 256);
    EXPECT_EQ(YAllocationCounter::Stop(), 0);
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], Expected(setup, sources, i), 2e-6) << i;
}
