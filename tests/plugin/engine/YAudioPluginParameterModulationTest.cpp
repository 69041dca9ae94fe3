#include "plugin/YAudioPlugin.h"

#include "foundation/containers/YMemoryBlock.h"
#include "modulation/parametermodulation/YSourceModulation.h"
#include "parameters/classes/YParameterDouble.h"
#include "runtime/streams/YMemoryStream.h"
#include "tests/detail/YAllocationCounter.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int32_t kBlock = 128;

/// A source of one value a block, set by the test.
class Steady : public YModulationSourceRegistry::Source
{
public:
    bool IsSteady() const noexcept override { return true; }
    double GetValue(int32_t) noexcept override { return value; }
    void RenderBlock(float* out, int32_t n) noexcept override { std::fill_n(out, n, static_cast<float>(value)); }
    double value = 0.25;
};

/// A source that climbs by 1/1000 a sample it renders, round from 1 to 0.
class Climb : public YModulationSourceRegistry::Source
{
public:
    double At(int64_t sample) const { return static_cast<double>(static_cast<float>((sample % 1000) / 1000.0)); }
    double GetValue(int32_t position) noexcept override { return At(rendered + position); }
    void RenderBlock(float* out, int32_t n) noexcept override
    {
        for (int32_t i = 0; i < n; ++i)
            out[i] = static_cast<float>(At(rendered + i));
        rendered += n;
    }
    int64_t rendered = 0;
};

/// A plug-in whose one real-valued parameter "Gain" (0..1, linear) scales the input per sample,
/// with its modulation enabled and published under the group "Mod".
class ModulatedPlugin : public YAudioPlugin
{
public:
    ModulatedPlugin() : YAudioPlugin(Record())
    {
        m_modulationSources.AddSource(YString("Env 1"), &steady);
        m_modulationSources.AddSource(YString("Climb"), &climb);
    }
    static YPluginCreationRecord Record()
    {
        YPluginCreationRecord record;
        record.name = YString("Modulated");
        return record;
    }
    void DefineParameters() override
    {
        YAudioPlugin::DefineParameters();
        gain.Value().SetDefault(0.5);
        gain.Init(this, YString("Gain"), YString("gain"), YString());
        gain.SetBoth(0.5);
        Parameter::EnableModulation(gain, m_modulationSources);
    }
    /// The host list: the parameter and its modulation.
    void DefineHostParameters() override { AddToHost(&gain, YString("Mod")); }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        // The block ramps from where the previous one ended.
        Parameter::FillBlock(gain, frames, values.data());
        gain.SetRampStart(gain.GetApplied());
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c][i] * values[static_cast<size_t>(i)];
    }
    YSourceModulation& Modulation() { return *dynamic_cast<YSourceModulation*>(gain.GetModulation()); }

    YParameterDouble gain;
    Steady steady;
    Climb climb;
    std::vector<float> values = std::vector<float>(8192);
};

struct Host
{
    Host()
    {
        plugin = new ModulatedPlugin;
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.SetSampleRate(48000.0);
        adapter.SetChannelCounts(2, 2);
        adapter.SetMaximumBlockSize(kBlock);
        adapter.SetupPlugin(false);
    }
    /// One block of a steady input of 1: the output is the gain the parameter had per sample.
    const std::vector<float>& Block()
    {
        for (int32_t c = 0; c < 2; ++c)
            std::fill(in[c].begin(), in[c].end(), 1.0f);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, kBlock);
        return out[0];
    }
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    /// The change an editor control makes.
    static void Edit(YParameterDouble& parameter, double normalized)
    {
        parameter.SetNormalized(normalized);
        parameter.ApplyChange(true, true, false);
    }
    int32_t Index(const char* name)
    {
        for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
            if (plugin->GetParameterName(i, true) == YString(name))
                return i;
        return -1;
    }
    YRecordingAdapter adapter;
    ModulatedPlugin* plugin = nullptr;
};

} // namespace

TEST(YAudioPluginParameterModulationTest, TheModulationParametersReachTheHostAfterTheirParameter)
{
    Host host;
    const int32_t gain = host.Index("Mod - Gain");
    ASSERT_GE(gain, 0);
    const char* const names[] = {"Depth", "Analog drift", "A1", "A2", "A3", "A4", "B1", "B2", "B3",
                                 "B4",    "C1",           "C2", "C3", "C4", "D1", "D2", "D3", "D4"};
    for (int32_t i = 0; i < 18; ++i)
    {
        YString expected("Mod - Gain mod  - ");
        expected.Append(YString(names[i]));
        EXPECT_EQ(host.plugin->GetParameterName(gain + 1 + i, true), expected) << i;
    }
    EXPECT_EQ(host.plugin->GetRecordCount(), gain + 19);
    // The host automates the parameter; the editor moves its modulation's parameters, which
    // follow the host-visible part of the list.
    EXPECT_EQ(gain, 0);
    EXPECT_EQ(host.plugin->GetHostParameterCount(), 1);
}

TEST(YAudioPluginParameterModulationTest, BlocksCarryTheModulatedValueAndFollowTheHostsDepth)
{
    Host host;
    YSourceModulation& modulation = host.plugin->Modulation();
    // One group: the steady "Env 1" swinging up and down, joined by "Climb" with "Add" at 0.5.
    modulation.m_groupCount = 1;
    YModulationGroup& group = modulation.Group(0);
    group.m_sourceCount = 2;
    group.m_upAndDown = true;
    group.m_sources[0].m_sourceIndex = 0;
    group.m_sources[1].m_sourceIndex = 1;
    group.m_sources[1].m_operation = YModulationSource::kAdd;
    host.plugin->steady.value = 0.625;
    struct Row
    {
        double gain;  ///< set by the host
        double depth; ///< normalised, set in the editor: the depth is 2x - 1
        double amount;
    };
    const Row rows[] = {{0.5, 0.5, 0.5}, {0.5, 0.75, 0.5}, {0.25, 0.25, 1.0}, {0.75, 1.0, 0.0}, {0.1, 0.9, 0.25}};
    for (const Row& row : rows)
    {
        host.plugin->SetParameterFromHost(0, host.Index("Mod - Gain"), row.gain);
        Host::Edit(modulation.Depth(), row.depth);
        Host::Edit(group.m_sources[1].Amount(), row.amount);
        host.Block(); // the host's value ramps in over this block
        const int64_t climbed = host.plugin->climb.rendered;
        YAllocationCounter::Start();
        const std::vector<float>& out = host.Block();
        EXPECT_EQ(YAllocationCounter::Stop(), 0);
        const double d = 2.0 * row.depth - 1.0;
        for (int32_t i = 0; i < kBlock; ++i)
        {
            // o = (2 v - 1) a1 with a1 = 1, then o += a2 b; the offset o d moves the gain.
            const double o = (2.0 * 0.625 - 1.0) + row.amount * host.plugin->climb.At(climbed + i);
            ASSERT_NEAR(out[static_cast<size_t>(i)], std::clamp(row.gain + o * d, 0.0, 1.0), 2e-6)
                << row.depth << " " << row.amount << " " << i;
        }
    }
}

TEST(YAudioPluginParameterModulationTest, TheSettingsTravelWithTheStateAndSoundTheSame)
{
    Host saved;
    YSourceModulation& modulation = saved.plugin->Modulation();
    modulation.m_groupCount = 1;
    modulation.Group(0).m_sourceCount = 1;
    modulation.Group(0).m_sources[0].m_sourceIndex = 0;
    Host::Edit(modulation.Depth(), 0.7);
    saved.Block();
    YMemoryStream stream;
    saved.adapter.SaveState(stream);
    const std::vector<float> before = saved.Block();

    Host loaded;
    YMemoryBlock chunk;
    chunk.Attach(const_cast<uint8_t*>(stream.GetData()), stream.GetSize());
    ASSERT_TRUE(loaded.adapter.LoadState(chunk));
    loaded.Block();
    const std::vector<float> after = loaded.Block();
    const YSourceModulation& back = loaded.plugin->Modulation();
    EXPECT_EQ(back.m_groupCount, 1);
    EXPECT_EQ(back.Group(0).m_sources[0].m_sourceIndex, 0);
    EXPECT_NEAR(loaded.plugin->Modulation().Depth().GetApplied(), 0.4, 1e-9);
    // 0.5 + 0.25 x 0.4
    for (int32_t i = 0; i < kBlock; ++i)
    {
        ASSERT_NEAR(after[static_cast<size_t>(i)], 0.6, 1e-6) << i;
        ASSERT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
    }
}
