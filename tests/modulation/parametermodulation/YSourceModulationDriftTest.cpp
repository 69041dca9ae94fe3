#include "modulation/parametermodulation/YSourceModulation.h"

#include "foundation/core/YGlobalRandom.h"
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/modulation/detail/YSteadySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

/// The 48-bit generator as the drift rules give it: r = (r * 25214903917 + 11) mod 2^48, each draw
/// u = (r >> 16) / 2^32, a draw of 2^32 - 1 counting as 0.
struct Draws
{
    explicit Draws(uint64_t seed) : state(seed & kMask) {}
    double Next()
    {
        state = (state * 25214903917ull + 11) & kMask;
        const uint64_t top = state >> 16;
        return top == 0xFFFFFFFFull ? 0.0 : static_cast<double>(top) / 4294967296.0;
    }
    uint64_t state;
};

using Steady = YSteadySource;

struct Fixture
{
    explicit Fixture(double rate = 48000.0)
    {
        registry.AddSource(YString("Steady"), &steady);
        registry.SetMaxBlock(512);
        registry.SetSampleRate(rate);
        modulation.SetMaxBlock(512);
    }
    Steady steady{0.75};
    YModulationSourceRegistry registry;
    YSourceModulation modulation{registry};
};

/// The wander the drift rules describe, from the same draws: four points p0..p3 drawn at the
/// start, a new point shifted in whenever the phase passes 1, Catmull-Rom between p1 and p2, held
/// to 0..1, centred and scaled by the amplitude.
struct Wander
{
    Wander(Draws& draws, double amplitude, double step) : draws(draws), amplitude(amplitude), step(step)
    {
        for (float& point : p)
            point = static_cast<float>(draws.Next());
    }
    double Next()
    {
        if (t >= 1.0)
        {
            t -= std::floor(t);
            p[0] = p[1];
            p[1] = p[2];
            p[2] = p[3];
            p[3] = static_cast<float>(draws.Next());
        }
        const double p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
        const double y = p1 + 0.5 * t * (p2 - p0) + t * t * (p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3) +
                         t * t * t * (1.5 * (p1 - p2) + 0.5 * (p3 - p0));
        t += step;
        return (std::clamp(y, 0.0, 1.0) - 0.5) * amplitude;
    }
    Draws& draws;
    double amplitude, step;
    float p[4];
    double t = 0.0;
};

} // namespace

TEST(YSourceModulationDriftTest, DriftIsActiveOnlyWithTheSettingsOnAndAnAmount)
{
    struct Row
    {
        bool enabled, offByDescription;
        double amount;
        bool active;
    };
    const Row rows[] = {
        {true, false, 0.1, true},  {false, false, 0.1, false}, {true, true, 0.1, false},
        {true, false, 0.0, false}, {true, false, 2e-8, true},  {true, false, 5e-9, false},
    };
    for (const Row& row : rows)
    {
        Fixture f;
        f.registry.AnalogSettings().m_enabled = row.enabled;
        f.registry.AnalogSettings().m_offByDescription = row.offByDescription;
        f.modulation.AnalogDrift().SetBoth(row.amount);
        EXPECT_EQ(f.modulation.IsAnalogActive(), row.active) << row.amount;
        // Drift makes the offset vary within a block.
        EXPECT_EQ(f.modulation.IsBlockConstant(), !row.active) << row.amount;
        YGlobalRandom::SetState(12345);
        const double value = f.modulation.GetValue(0);
        if (!row.active)
            EXPECT_EQ(value, 0.0);
        else
        {
            Draws draws(12345);
            EXPECT_NEAR(value, 2.0 * row.amount * (draws.Next() - 0.5), 1e-15);
        }
    }
}

TEST(YSourceModulationDriftTest, OnePositionAddsOneDrawToTheSourcesOffset)
{
    Fixture f;
    f.registry.AnalogSettings().m_driftScale = 0.5;
    f.modulation.AnalogDrift().SetBoth(0.2);
    f.modulation.Depth().SetBoth(0.5);
    f.modulation.m_groupCount = 1;
    f.modulation.Group(0).m_sourceCount = 1;
    f.modulation.Group(0).m_sources[0].m_sourceIndex = 0;
    YGlobalRandom::SetState(987654321);
    Draws draws(987654321);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(f.modulation.GetValue(i), 0.75 * 0.5 + 2.0 * 0.2 * 0.5 * (draws.Next() - 0.5), 1e-15) << i;

    // The one draw of 2^32 - 1 counts as 0: the state whose next step gives it is found by
    // undoing one step of the generator.
    const uint64_t target = (uint64_t{0xFFFFFFFF} << 16) | 0x1234;
    uint64_t inverse = 1; // 25214903917^-1 mod 2^48 by Newton's iteration
    for (int32_t k = 0; k < 6; ++k)
        inverse = (inverse * (2 - 25214903917ull * inverse)) & kMask;
    YGlobalRandom::SetState(((target - 11) * inverse) & kMask);
    EXPECT_NEAR(f.modulation.GetValue(0), 0.75 * 0.5 + 2.0 * 0.2 * 0.5 * (0.0 - 0.5), 1e-15);

    // A used entry without a source silences everything, drift included.
    f.modulation.Group(0).m_sources[0].m_sourceIndex = -1;
    EXPECT_EQ(f.modulation.GetValue(0), 0.0);
}

TEST(YSourceModulationDriftTest, BlocksAddASmoothWanderThatRunsOnFromBlockToBlock)
{
    struct Row
    {
        double rate, speed, amount, scale;
        bool withSources;
    };
    // Slow rates make the wander pass many points within a block.
    const Row rows[] = {
        {48000.0, 0.5, 0.1, 1.0, false}, {100.0, 1.0, 0.3, 0.5, false}, {50.0, 0.25, 1.0, 2.0, true},
        {44100.0, 0.0, 0.05, 1.0, true},
    };
    for (const Row& row : rows)
    {
        Fixture f(row.rate);
        f.registry.AnalogSettings().m_driftSpeed = row.speed;
        f.registry.AnalogSettings().m_driftScale = row.scale;
        f.modulation.AnalogDrift().SetBoth(row.amount);
        double steady = 0.0;
        if (row.withSources)
        {
            f.modulation.Depth().SetBoth(-0.5);
            f.modulation.m_groupCount = 1;
            f.modulation.Group(0).m_sourceCount = 1;
            f.modulation.Group(0).m_sources[0].m_sourceIndex = 0;
            steady = 0.75 * -0.5;
        }
        YGlobalRandom::SetState(424242);
        Draws draws(424242);
        Wander wander(draws, 2.0 * row.amount * row.scale, std::exp2(4.0 * row.speed) / row.rate);
        std::vector<float> out(512);
        YAllocationCounter::Start();
        for (int32_t n : {512, 100, 1, 333})
        {
            f.registry.BeginBlock();
            ASSERT_TRUE(f.modulation.ProcessBlock(out.data(), n));
            for (int32_t i = 0; i < n; ++i)
                ASSERT_NEAR(out[static_cast<size_t>(i)], steady + wander.Next(), 2e-6) << row.rate << " " << i;
        }
        EXPECT_EQ(YAllocationCounter::Stop(), 0);
        // Every draw of the wander came from the framework's one random state.
        EXPECT_EQ(YGlobalRandom::State(), draws.state);
    }
}

TEST(YSourceModulationDriftTest, SetAnalogMakesTheAmountTheDefault)
{
    Fixture f;
    f.modulation.SetAnalog(0.1);
    EXPECT_DOUBLE_EQ(f.modulation.AnalogDrift().GetApplied(), 0.1);
    EXPECT_DOUBLE_EQ(f.modulation.AnalogDrift().Value().Get(), 0.1);
    EXPECT_DOUBLE_EQ(f.modulation.AnalogDrift().Value().GetDefault(), 0.1);
    f.modulation.SetAnalog(1.5);
    EXPECT_DOUBLE_EQ(f.modulation.AnalogDrift().GetApplied(), 1.0);
    EXPECT_DOUBLE_EQ(f.modulation.AnalogDrift().Value().GetDefault(), 1.0);
}
