/*
 * Checks how a parameter becomes a block of values: FillBlock writes one float per sample on the
 * way from the applied value to the current one, and GetModulatedValue shifts a single value by an
 * amount. The first tests use a parameter without a plug-in behind it. The last one needs an
 * owning plug-in, because its suspend flag and level decide, together with a process-wide run
 * flag, whether the modulation reaches the block.
 */
#include "plugin/YAudioPluginBase.h"

#include "parameters/base/YParameterModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/YSharedParameterState.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

/// A parameter over -10..10 whose ramp runs from start to end.
struct Ramped
{
    // Positions are (value + 10) / 20, so -10 maps to 0 and 10 to 1. SyncApplied has to come
    // before OnChanged: it fixes start as the applied position, and the later change to end is
    // left unapplied, which gives the ramp.
    Ramped(double start, double end) : parameter(source, -10.0, 10.0)
    {
        parameter.Init(nullptr, YString("Gain"), YString(), YString());
        parameter.Value().SetDefault(start);
        parameter.SetNormalized((start + 10.0) / 20.0);
        parameter.SyncApplied();
        parameter.OnChanged((end + 10.0) / 20.0);
    }
    // The order of these members matters: source keeps the address of variable, and parameter is
    // built from source.
    double variable = 0.0;
    YValueReference<double> source{&variable};
    YParameterDouble parameter;
};

} // namespace

TEST(YAudioPluginBaseRampsTest, BlockRampsFromStartToApplied)
{
    Ramped r(-10.0, 10.0);
    std::vector<float> out(4);
    // The distance of 20 over 4 samples is a step of 5. The block begins on the applied value and
    // stops one step short of the target.
    YAudioPluginBase::Parameter::FillBlock(r.parameter, 4, out.data());
    EXPECT_EQ(out, (std::vector<float>{-10.0f, -5.0f, 0.0f, 5.0f}));
}

TEST(YAudioPluginBaseRampsTest, SteadyParameterFillsAConstant)
{
    // The value through its float position on the range: within the rounding of that map, which
    // the instruction levels that fuse the scale and the offset round once.
    Ramped r(2.0, 2.0);
    std::vector<float> out(3);
    YAudioPluginBase::Parameter::FillBlock(r.parameter, 3, out.data());
    for (const float v : out)
    {
        EXPECT_EQ(v, out[0]);
        // 2.0 lies at position 0.6, where neighbouring floats are 2^-24 apart. Over the width of
        // 20 that is about 1.2e-6.
        EXPECT_NEAR(v, 2.0, 20.0 * 0x1p-24);
    }
}

TEST(YAudioPluginBaseRampsTest, ModulatedValue)
{
    Ramped r(0.0, 0.0);
    EXPECT_DOUBLE_EQ(YAudioPluginBase::Parameter::GetModulatedValue(r.parameter, false, 0.3, false, false), 0.0);
    EXPECT_NEAR(YAudioPluginBase::Parameter::GetModulatedValue(r.parameter, true, 0.25, false, false), 5.0, 1e-12);
    // Position 0.5 plus 0.75 is 1.25. It is held at the end of the range here, while the wrapped
    // form below comes back to 0.25, which is -5.
    EXPECT_NEAR(YAudioPluginBase::Parameter::GetModulatedValue(r.parameter, true, 0.75, false, false), 10.0, 1e-12);
    EXPECT_NEAR(YAudioPluginBase::Parameter::GetModulatedValue(r.parameter, true, 0.75, false, true), -5.0, 1e-12);
    // On the scale from 20 to 20000 the middle position is about 632.5. An amount of 0.1 has to
    // move it by 1000 there, to about 1632.5, not by a tenth of the range.
    const double f = YAudioPluginBase::Parameter::GetModulatedValue(r.parameter, true, 0.1, true, false);
    const double position = (f + 10.0) / 20.0;
    EXPECT_NEAR(20.0 * std::pow(1000.0, position), 20.0 * std::pow(1000.0, 0.5) + 1000.0, 1e-6);
}

namespace
{

/// A modulation that adds a fixed offset to every position.
class OffsetModulation : public YParameterModulation
{
public:
    OffsetModulation() { m_active = true; }
    void Store(const YStoreContext&) override {}
    void RenderGenerator(float* out, int32_t n) override
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = 0.25f;
    }
};

/// Sets the shared run flag for a scope.
struct RunFlag
{
    explicit RunFlag(uint8_t on) : saved(YSharedParameterState::Get().modulationRun)
    {
        // The old value is saved before this write, and the destructor puts it back even when a
        // failed ASSERT leaves the test early.
        YSharedParameterState::Get().modulationRun = on;
    }
    ~RunFlag() { YSharedParameterState::Get().modulationRun = saved; }
    uint8_t saved;
};

} // namespace

TEST(YAudioPluginBaseRampsTest, ModulationMovesTheBlockWhileItsPluginLetsIt)
{
    YListPlugin plugin;
    YParameterDouble& mix = plugin.AddDouble("Mix");
    plugin.UpdateParameterOrder(false);
    ASSERT_EQ(mix.GetOwner(), &plugin);
    mix.SetNormalized(0.5);
    mix.SyncApplied();
    mix.SetModulation(std::make_unique<OffsetModulation>());
    std::vector<float> out(3);

    RunFlag run(1);
    YAudioPluginBase::Parameter::FillBlock(mix, 3, out.data());
    EXPECT_EQ(out, (std::vector<float>{0.75f, 0.75f, 0.75f}));

    plugin.m_modulationSuspended = true;
    YAudioPluginBase::Parameter::FillBlock(mix, 3, out.data());
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    plugin.m_modulationSuspended = false;

    // A level of 0 scales the offset of 0.25 away, so the plain position 0.5 remains. Each
    // condition is put back before the next one is tried, so that one alone explains the result.
    plugin.m_modulationLevel = 0.0;
    YAudioPluginBase::Parameter::FillBlock(mix, 3, out.data());
    EXPECT_EQ(out[0], 0.5f);
    plugin.m_modulationLevel = 1.0;

    YSharedParameterState::Get().modulationRun = 0;
    YAudioPluginBase::Parameter::FillBlock(mix, 3, out.data());
    EXPECT_EQ(out[0], 0.5f);
}
