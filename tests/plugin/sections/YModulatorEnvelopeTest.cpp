#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "tests/plugin/sections/detail/YModulatorHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace YModulatorHost;

namespace
{

constexpr double kSustain = 0.5;
constexpr int32_t kSubBlocksPerBlock = kBlock / kSubBlock;

/// A plug-in that analyses no audio, as the product, whose modulator runs a MIDI envelope on
/// Drive with attack, decay and release of stageBlocks host blocks each (its trigger source the
/// effect's default, which such a plug-in neither stores nor lets the user change), and whose first
/// macro control switches the envelope's Trigger.
struct EnvelopeRig
{
    explicit EnvelopeRig(int32_t stageBlocks)
    {
        const double stage = stageBlocks * kBlock / kRate;
        host = Loaded(
            [stage](YLFO& lfo) {
                lfo.SetMode(YLFO::kMIDIEnvelope);
                YADSRSettings& stored = lfo.Envelope().m_adsr.stored;
                stored.Attack = stored.Decay = stored.Release = stage;
                stored.Sustain = kSustain;
                lfo.Envelope().m_adsr.current = stored;
            },
            0);
        YAudioPlugin& plugin = *host->plugin;
        EXPECT_EQ(plugin.GetSideChainMode(), 0) << "no audio analysis";
        EXPECT_EQ(host->Modulator().GetMode(), YLFO::kMIDIEnvelope);
        EXPECT_EQ(host->Modulator().Envelope().m_threshold, 1) << "an effect's default trigger source, \"Audio\"";
        EXPECT_DOUBLE_EQ(host->Modulator().Envelope().m_adsr.stored.Attack, stage);
        auto link = std::make_unique<YParameterLink>(&plugin);
        link->SetParameterName(YString("Modulators - Mod 1 - Envelope - Trigger"));
        link->ResolveTarget();
        EXPECT_GE(link->GetTarget(), 0);
        YMultiParameter& macro = *plugin.GetMultiParameter(0);
        macro.AddLink(std::move(link));
        macro.BindLinks();
        trigger = plugin.FindParameter(YString("MultiParameters - Param 1"));
        EXPECT_GE(trigger, 0);
        EXPECT_LT(trigger, plugin.GetHostParameterCount());
    }

    /// Drive at every sub-block of the next blocks.
    std::vector<double> Blocks(int32_t blocks)
    {
        const size_t first = host->plugin->drives.size();
        for (int32_t b = 0; b < blocks; ++b)
            host->RunBlock(Silence());
        return {host->plugin->drives.begin() + static_cast<std::ptrdiff_t>(first), host->plugin->drives.end()};
    }

    void SetTrigger(bool on) { host->plugin->SetParameterFromHost(0, trigger, on ? 1.0 : 0.0); }

    std::unique_ptr<ModesHost> host;
    int32_t trigger = -1;
};

/// Drive through one envelope started and stopped by start() and stop(), each stage of stageBlocks
/// host blocks: 0 while idle; after the start a straight rise to the peak by kSubBlock / stage per
/// sub-block, a straight fall to the sustain by (1 - sustain) kSubBlock / stage, the sustain held;
/// after the stop a straight fall by sustain kSubBlock / stage to 0, which stays. The envelope
/// moves by the frames of each sub-block, whatever the plug-in analyses.
template <typename Start, typename Stop>
void ExpectEnvelope(EnvelopeRig& rig, int32_t stageBlocks, Start&& start, Stop&& stop)
{
    const std::string what = std::to_string(stageBlocks) + " blocks per stage";
    for (const double drive : rig.Blocks(2))
        ASSERT_NEAR(drive, 0.0, 1e-12) << what << ": idle";

    const double step = 1.0 / (kSubBlocksPerBlock * stageBlocks); // a sub-block's share of a stage
    const int32_t stage = stageBlocks * kSubBlocksPerBlock;
    start();
    const std::vector<double> on = rig.Blocks(2 * stageBlocks + 3);
    size_t i = 0;
    while (i < on.size() && on[i] == 0.0)
        ++i;
    ASSERT_LE(i, 1u) << what << ": the attack starts at once";
    EXPECT_NEAR(on[i], step, 1e-9) << what << ": the first sub-block's rise";
    for (; i + 1 < on.size() && on[i] < 1.0 - 1e-9; ++i)
        ASSERT_NEAR(on[i + 1] - on[i], step, 1e-9) << what << ": attack at sub-block " << i + 1;
    EXPECT_NEAR(on[i], 1.0, 1e-9) << what << ": the peak";
    EXPECT_LE(i, static_cast<size_t>(stage)) << what << ": the attack lasts its time";
    for (; i + 1 < on.size() && on[i] > kSustain + 1e-9; ++i)
        ASSERT_NEAR(on[i] - on[i + 1], (1.0 - kSustain) * step, 1e-9) << what << ": decay at sub-block " << i + 1;
    ASSERT_LE(i, static_cast<size_t>(2 * stage)) << what << ": the decay lasts its time";
    for (; i < on.size(); ++i)
        EXPECT_NEAR(on[i], kSustain, 1e-9) << what << ": sustain at sub-block " << i;

    stop();
    const std::vector<double> off = rig.Blocks(stageBlocks + 2);
    size_t j = 0;
    while (j < off.size() && off[j] >= kSustain - 1e-9)
        ++j;
    ASSERT_LE(j, 2u) << what << ": the release starts at once";
    for (; j < off.size() && off[j] > 1e-9; ++j)
        ASSERT_NEAR((j == 0 ? kSustain : off[j - 1]) - off[j], kSustain * step, 1e-9)
            << what << ": release at sub-block " << j;
    EXPECT_LE(j, static_cast<size_t>(stage + 2)) << what << ": the release lasts its time";
    for (; j < off.size(); ++j)
        EXPECT_NEAR(off[j], 0.0, 1e-9) << what << ": released, sub-block " << j;
}

} // namespace

TEST(YModulatorEnvelopeTest, NotesMoveTheEnvelopeOfAPluginThatAnalysesNoAudio)
{
    for (const int32_t stageBlocks : {1, 2, 4})
    {
        EnvelopeRig rig(stageBlocks);
        ExpectEnvelope(
            rig, stageBlocks, [&] { rig.host->Note(true, 0); }, [&] { rig.host->Note(false, 0); });
    }
}

TEST(YModulatorEnvelopeTest, TheTriggerSwitchMovesTheEnvelopeOfAPluginThatAnalysesNoAudio)
{
    for (const int32_t stageBlocks : {1, 2, 4})
    {
        EnvelopeRig rig(stageBlocks);
        ExpectEnvelope(
            rig, stageBlocks, [&] { rig.SetTrigger(true); }, [&] { rig.SetTrigger(false); });
    }
}
