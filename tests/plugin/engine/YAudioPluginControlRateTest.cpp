#include "plugin/YAudioPlugin.h"

#include "midi/processor/YMIDINoteEvent.h"
#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

/// A stereo host at 48 kHz around the plug-in, fed blocks of 512 samples of one level.
template <typename Plugin> struct BlockHost
{
    explicit BlockHost(Plugin* created) : plugin(created)
    {
        adapter.AttachStereo(plugin);
        for (auto& channel : out)
            channel.assign(512, 0.0f);
    }

    void Run(float level)
    {
        for (auto& channel : in)
            channel.assign(512, level);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, 512);
    }

    YRecordingAdapter adapter;
    Plugin* plugin;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

/// A plug-in with an arpeggiator that records the notes its MIDI node receives.
class NotePlugin : public YTestPlugin
{
public:
    NotePlugin() { m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator; }
    void ProcessNote(YMIDINoteEvent& event) override
    {
        if (event.kind == YMIDINoteEvent::kNoteOn)
            notes.push_back(event.note);
    }
    std::vector<int> notes;
};

/// A host around a plug-in whose switched-on arpeggiator holds note 60.
struct ArpHost : BlockHost<NotePlugin>
{
    ArpHost() : BlockHost(new NotePlugin)
    {
        YArp& arp = *plugin->m_arp;
        arp.m_enabledParameter.SetNormalized(1.0);
        YMIDINoteEvent on;
        on.kind = YMIDINoteEvent::kNoteOn;
        on.note = 60;
        on.value = 1.0;
        arp.ProcessNote(on);
        for (auto& channel : in)
            channel.assign(512, 0.0f);
    }
};

/// A plug-in with four macro controls, two modulators and a parameter "Drive" of its own; it
/// records its sub-block lengths and the value of Drive at the start of each.
class SectionsPlugin : public YTestPlugin
{
public:
    SectionsPlugin()
    {
        m_config.modulatorCount = 2;
        m_config.modulatorIdThreshold = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        subBlocks.push_back(frames);
        drives.push_back(m_drive.GetNormalized());
        CopyInputsToOutputs(inputs, outputs, frames);
    }
    YParameterDouble m_drive;
    std::vector<int32_t> subBlocks;
    std::vector<double> drives;
};

struct SectionsHost : BlockHost<SectionsPlugin>
{
    SectionsHost() : BlockHost(new SectionsPlugin) {}

    /// Links a section to Drive.
    void Link(YPluginSectionBase& owner)
    {
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString("Drive"));
        link->ResolveTarget();
        owner.AddLink(std::move(link));
        owner.BindLinks();
    }
};

} // namespace

TEST(YAudioPluginControlRateTest, ArpeggiatorAdvancesWithEverySubBlock)
{
    ArpHost host;
    ASSERT_NE(host.plugin->m_arp, nullptr);
    // At 120 beats per minute an eighth note is 12000 samples: two steps within 24 blocks.
    for (int block = 0; block < 24; ++block)
        host.Run(0.25f);
    EXPECT_FALSE(host.plugin->m_asleep);
    EXPECT_EQ(host.plugin->notes, (std::vector<int>{60, 60}));
    EXPECT_GT(host.plugin->m_arp->GetStepIndex(), 0);
}

TEST(YAudioPluginControlRateTest, ArpeggiatorKeepsRunningWhileThePluginSleeps)
{
    ArpHost host;
    for (int block = 0; block < 24; ++block)
        host.Run(0.0f);
    ASSERT_TRUE(host.plugin->m_asleep);
    // Asleep, the plug-in still runs the arpeggiator's clock: its notes reach the MIDI node.
    EXPECT_EQ(host.plugin->notes.size(), 2u);
}

TEST(YAudioPluginControlRateTest, ActiveModulatorLimitsTheSubBlocksAndRunsBeforeEachOfThem)
{
    SectionsHost host;
    host.plugin->GetSharedSettings().maxLFOBlockSize = 64;
    host.Run(0.25f);
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>{512}) << "nothing modulates: one pass";

    YLFO& lfo = *host.plugin->GetModulator(0);
    host.Link(lfo);
    lfo.Enabled().SetNormalized(1.0);
    lfo.Enabled().OnChanged(1.0);
    float* table = lfo.Generator().EditTable();
    for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i)
        table[i] = 0.5f;
    lfo.Generator().SetGuardPoints(true);
    host.plugin->subBlocks.clear();
    host.plugin->drives.clear();
    host.Run(0.25f);
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>(8, 64));
    // The modulator ran before the first sub-block: a steady output of 0.5 puts Drive at 0.75.
    ASSERT_FALSE(host.plugin->drives.empty());
    EXPECT_NEAR(host.plugin->drives[0], 0.75, 1e-6);
}

TEST(YAudioPluginControlRateTest, MacroControlGlideAdvancesPerSubBlockAndWhileAsleep)
{
    SectionsHost host;
    host.plugin->GetSharedSettings().maxLFOBlockSize = 128;
    YMultiParameter& multi = *host.plugin->GetMultiParameter(1);
    host.Link(multi);
    multi.SetValue(0.0);
    multi.Speed().Value().Reference().Set(10.0); // the full range in ten seconds
    host.plugin->Setup();
    // Moved while audio runs (a value set before the first block would hold from its first
    // sample), the macro control glides.
    host.Run(0.25f);
    host.plugin->subBlocks.clear();
    host.plugin->drives.clear();
    multi.SetValue(1.0);
    host.Run(0.25f);
    EXPECT_EQ(host.plugin->subBlocks, std::vector<int32_t>(4, 128));
    // The glide moves before each sub-block is processed.
    ASSERT_EQ(host.plugin->drives.size(), 4u);
    EXPECT_NEAR(host.plugin->drives[0], 0.1 * 128.0 / 48000.0, 1e-9);
    EXPECT_NEAR(host.plugin->drives[3], 0.1 * 512.0 / 48000.0, 1e-9);

    // Asleep after two seconds of silence, the glide goes on by whole blocks.
    for (int block = 0; block < 300 && !host.plugin->m_asleep; ++block)
        host.Run(0.0f);
    ASSERT_TRUE(host.plugin->m_asleep);
    const double before = host.plugin->m_drive.GetNormalized();
    ASSERT_LT(before, 0.9);
    host.Run(0.0f);
    EXPECT_NEAR(host.plugin->m_drive.GetNormalized() - before, 0.1 * 512.0 / 48000.0, 1e-9);
}

TEST(YAudioPluginControlRateTest, ModulatorsRestartWithTheArpeggiatorWhenTheyAskForIt)
{
    /// A plug-in with an arpeggiator and two modulators.
    class ArpModulatorsPlugin : public YTestPlugin
    {
    public:
        ArpModulatorsPlugin()
        {
            m_config.sectionSwitches |= YPluginConfiguration::kCreateArpeggiator;
            m_config.modulatorCount = 2;
        }
    };
    BlockHost<ArpModulatorsPlugin> host(new ArpModulatorsPlugin);
    ASSERT_NE(host.plugin->m_arp, nullptr);
    for (int32_t i = 0; i < 2; ++i)
    {
        YLFO& lfo = *host.plugin->GetModulator(i);
        lfo.m_arpReset = i == 0;
        lfo.m_triggerPhase = 0.375;
        lfo.SetPhase(0.8);
    }
    host.plugin->m_arp->m_enabledParameter.SetNormalized(1.0);
    const uint8_t noteOn[4] = {0x90, 60, 100, 0};
    host.plugin->ScheduleMIDIEvent(0, noteOn);
    host.Run(0.25f);
    // The pattern's start moved the first modulator only.
    EXPECT_DOUBLE_EQ(host.plugin->GetModulator(0)->GetPhase(), 0.375);
    EXPECT_DOUBLE_EQ(host.plugin->GetModulator(1)->GetPhase(), 0.8);
}
