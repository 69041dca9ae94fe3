#include "parameters/base/YParameterModulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace
{

/// A modulation whose generator gives one constant offset.
class ConstantModulation : public YParameterModulation
{
public:
    explicit ConstantModulation(float offset) : m_offset(offset) { m_active = true; }
    void Store(const YStoreContext&) override {}
    void RenderGenerator(float* out, int32_t n) override
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = m_offset;
    }

private:
    float m_offset;
};

YParameterModulation::Gate Open()
{
    YParameterModulation::Gate gate;
    gate.run = true;
    gate.level = 1.0;
    return gate;
}

} // namespace

TEST(YParameterModulationTest, ActsOnlyWhenEveryConditionHolds)
{
    struct Case
    {
        bool active;
        int32_t running;
        bool run;
        bool suspended;
        double level;
        bool acts;
    };
    const Case cases[] = {{true, 0, true, false, 1.0, true},   {false, 0, true, false, 1.0, false},
                          {true, 1, true, false, 1.0, false},  {true, -1, true, false, 1.0, true},
                          {true, 0, false, false, 1.0, false}, {true, 0, true, true, 1.0, false},
                          {true, 0, true, false, 1e-8, false}, {true, 0, true, false, 2e-8, true}};
    for (const Case& c : cases)
    {
        ConstantModulation modulation(0.25f);
        modulation.m_active = c.active;
        modulation.m_runningCount = c.running;
        YParameterModulation::Gate gate;
        gate.run = c.run;
        gate.suspended = c.suspended;
        gate.level = c.level;
        std::vector<float> positions(4, 0.5f);
        std::vector<float> scratch(4);
        EXPECT_EQ(modulation.ApplyBlock(positions.data(), scratch.data(), 4, gate), c.acts);
        EXPECT_FLOAT_EQ(positions[3], c.acts ? 0.75f : 0.5f);
    }
}

TEST(YParameterModulationTest, AddsThenHoldsOrWraps)
{
    ConstantModulation modulation(0.3f);
    std::vector<float> positions = {0.1f, 0.9f, 0.0f};
    std::vector<float> scratch(3);
    modulation.ApplyBlock(positions.data(), scratch.data(), 3, Open());
    EXPECT_FLOAT_EQ(positions[0], 0.4f);
    EXPECT_FLOAT_EQ(positions[1], 1.0f);
    modulation.m_wrap = true;
    positions = {0.9f, -0.5f, 0.0f};
    modulation.ApplyBlock(positions.data(), scratch.data(), 3, Open());
    EXPECT_NEAR(positions[0], 0.2f, 1e-6);
    EXPECT_NEAR(positions[1], 0.8f, 1e-6);
}

TEST(YParameterModulationTest, FrequencyModeMovesTheFrequency)
{
    // The middle of the axis is about 632 Hz; an offset of 0.1 adds 1000 Hz.
    ConstantModulation modulation(0.1f);
    modulation.m_frequencyMode = true;
    std::vector<float> positions = {0.5f, 1.0f, 0.0f};
    std::vector<float> scratch(3);
    modulation.ApplyBlock(positions.data(), scratch.data(), 3, Open());
    const double expected = (std::log(20.0 * std::sqrt(1000.0) + 1000.0) - std::log(20.0)) / std::log(1000.0);
    EXPECT_NEAR(positions[0], expected, 1e-5);
    EXPECT_FLOAT_EQ(positions[1], 1.0f); // held at 20 kHz
    ConstantModulation down(-1.0f);
    down.m_frequencyMode = true;
    positions = {0.5f, 0.5f, 0.5f};
    down.ApplyBlock(positions.data(), scratch.data(), 3, Open());
    EXPECT_NEAR(positions[0], 0.0f, 1e-6); // held at 20 Hz
}
