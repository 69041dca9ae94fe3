/*
 * Checks the settings block that a tree of plug-ins shares, with its accumulators, and the
 * auxiliary buffers that carry extra output signals. Accumulators are reset before a sub-block,
 * and after it too on request; a module that shares its parent's settings leaves that reset to the
 * owner. Auxiliary signals go from a plug-in's processing into buffers, its own at the top or the
 * parent's for a module, and a finish step then reads them under a lock. Some tests drive whole
 * blocks through an adapter, while others link plug-ins by hand and so must set channel counts and
 * buffer sizes themselves.
 */
#include "plugin/YAudioPlugin.h"

#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

using Accumulator = YSharedPluginSettings::Accumulator;

/// A plug-in that counts on the first accumulator in every sub-block, writes its output into its
/// auxiliary buffers and records what its auxiliary finish saw.
class AuxPlugin : public YTestPlugin
{
public:
    AuxPlugin()
    {
        m_producesAuxOutputs = true;
        // This is the number of extra outputs. The auxiliary channel count is the smaller of it
        // and the active channels, so a stereo plug-in gets min(1, 2) = 1.
        m_config.twoCounts[1] = 1;
    }

    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
    {
        Accumulator& accumulator = GetSharedSettings().WriteAccumulator(0);
        // Recorded before the frames are added, so it shows what the reset ahead of this sub-block
        // left behind.
        countsSeen.push_back(accumulator.count);
        accumulator.count += frames;
        accumulator.sum += frames;
        for (int32_t c = 0; c < m_activeChannelCount; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = inputs[c][i];
        // Comes after the copy loop because it sends the finished output; sent earlier, the
        // auxiliary buffers would hold the cleared output instead of the input level.
        SendExtraChannelSignals(outputs, frames, m_activeChannelCount);
    }
    void FinishAuxOutputs(int32_t channels, int32_t frames) override
    {
        finishes.push_back({channels, frames});
        // Reads the buffer at finish time, which shows that the signal had already arrived when
        // the finish ran.
        auxFirstSample = GetAuxBuffers()[0][0];
    }

    std::vector<int32_t> countsSeen;
    std::vector<std::pair<int32_t, int32_t>> finishes;
    float auxFirstSample = 0.0f;
};

struct AuxRig
{
    AuxRig()
    {
        plugin = new AuxPlugin;
        adapter.AttachStereo(plugin);
    }

    // Refills the inputs and clears the outputs on each call, so a result can't be left over from
    // an earlier block. The pointers are fetched after the refill because assign may move the
    // storage.
    void Run(float level, int32_t frames = 64)
    {
        for (auto& channel : in)
            channel.assign(static_cast<std::size_t>(frames), level);
        for (auto& channel : out)
            channel.assign(static_cast<std::size_t>(frames), 0.0f);
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        adapter.ProcessAudio(inputs, outputs, frames);
    }

    YRecordingAdapter adapter;
    AuxPlugin* plugin = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];
};

} // namespace

TEST(YSharedPluginSettingsTest, AnAccumulatorStartsEachSubBlockAfresh)
{
    struct Case
    {
        int32_t count;
        int32_t limit;
        uint8_t flagAfter;
    };
    // A count that reached its limit keeps the flag for the next sub-block.
    const Case cases[] = {{3, 4, 0}, {4, 4, 1}, {9, 4, 1}, {0, 0, 1}};
    // The flag starts at 1, so Reset can only keep or clear it: 3 of 4 clears it, while 4 of 4 and
    // 9 of 4 keep it. A limit of 0 is reached even by a count of 0, so the flag stays.
    for (const Case& c : cases)
    {
        Accumulator accumulator;
        accumulator.flag = 1;
        accumulator.count = c.count;
        accumulator.limit = c.limit;
        accumulator.current = 5.0;
        accumulator.start = -2.0;
        accumulator.sum = 77;
        accumulator.Reset();
        EXPECT_EQ(accumulator.flag, c.flagAfter) << c.count << " of " << c.limit;
        EXPECT_EQ(accumulator.count, 0);
        // The running value goes back to the start value, not to zero, and the limit outlives the
        // reset.
        EXPECT_EQ(accumulator.current, -2.0);
        EXPECT_EQ(accumulator.sum, 0);
        EXPECT_EQ(accumulator.limit, c.limit);
    }
}

TEST(YSharedPluginSettingsTest, EverySubBlockStartsWithResetAccumulators)
{
    AuxRig rig;
    rig.Run(0.25f);
    rig.Run(0.25f);
    // A 64-frame block runs as one sub-block here. Without the reset, the second entry would be
    // 64.
    EXPECT_EQ(rig.plugin->countsSeen, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(rig.plugin->GetSharedSettings().GetAccumulator(0).count, 64) << "kept until the next sub-block";
    rig.plugin->m_resetAccumulatorsAfter = true;
    rig.Run(0.25f);
    EXPECT_EQ(rig.plugin->GetSharedSettings().GetAccumulator(0).count, 0) << "reset after the sub-block too";
}

TEST(YSharedPluginSettingsTest, AFlagKeptByACountAtItsLimitClearsAfterASubBlockThatCountsNothing)
{
    // Counts to its limit in its first sub-block only, and records the flag each sub-block finds.
    class OnceCounting : public YTestPlugin
    {
    public:
        void ProcessBasicPlugin(float** inputs, float** outputs, int32_t frames) override
        {
            // Read before the write below, so the first entry shows the flag's initial 0, not the
            // 1 set in that same sub-block.
            flagsSeen.push_back(GetSharedSettings().GetAccumulator(2).flag);
            if (flagsSeen.size() == 1)
            {
                Accumulator& accumulator = GetSharedSettings().WriteAccumulator(2);
                accumulator.limit = 4;
                // With 64 frames the count ends far above the limit of 4. Later sub-blocks leave
                // it alone, so only the resets change it from here on.
                accumulator.count = frames;
                accumulator.flag = 1;
            }
            for (int32_t c = 0; c < m_activeChannelCount; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    outputs[c][i] = inputs[c][i];
        }
        std::vector<uint8_t> flagsSeen;
    };
    auto* plugin = new OnceCounting;
    YRecordingAdapter adapter;
    adapter.AttachStereo(plugin);
    std::vector<float> in(64, 0.25f), out(64, 0.0f), in2(64, 0.25f), out2(64, 0.0f);
    float* inputs[2] = {in.data(), in2.data()};
    float* outputs[2] = {out.data(), out2.data()};
    for (int block = 0; block < 4; ++block)
        adapter.ProcessAudio(inputs, outputs, 64);
    // The second sub-block finds the flag its limit kept; the third starts from a count of 0, below
    // the limit, which clears it.
    EXPECT_EQ(plugin->flagsSeen, (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST(YSharedPluginSettingsTest, ModulesShareTheTopsSettingsUnlessTheyHaveTheirOwn)
{
    YTestPlugin parent;
    parent.m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x08); // no MIDI list of children
    YTestPlugin sharing;
    YAudioPlugin::AddChildPlugin(parent, sharing, false);
    YTestPlugin own;
    own.m_hasOwnSettings = true;
    YAudioPlugin::AddChildPlugin(parent, own, false);

    // Compares addresses: sharing means one and the same object, not an equal copy.
    EXPECT_EQ(&sharing.GetSharedSettings(), &parent.GetSharedSettings());
    EXPECT_TRUE(sharing.SharesParentSettings());
    EXPECT_NE(&own.GetSharedSettings(), &parent.GetSharedSettings());
    EXPECT_FALSE(own.SharesParentSettings());
    EXPECT_FALSE(parent.SharesParentSettings());

    // A sharing module's sub-block adds to its parent's; a module of its own starts afresh.
    parent.GetSharedSettings().WriteAccumulator(1).count = 5;
    own.GetSharedSettings().WriteAccumulator(1).count = 5;
    float sample = 0.0f;
    // Both channels, in and out, point at one sample. The audio is irrelevant here; the calls are
    // made for their effect on the accumulators.
    float* channels[2] = {&sample, &sample};
    sharing.ProcessAudio(channels, channels, 1);
    own.ProcessAudio(channels, channels, 1);
    // The sharing module must not reset settings it doesn't own, so the parent's 5 survives, while
    // the module with its own settings starts again from 0.
    EXPECT_EQ(parent.GetSharedSettings().GetAccumulator(1).count, 5);
    EXPECT_EQ(own.GetSharedSettings().GetAccumulator(1).count, 0);

    // The stored modulation block size of a sharing module is the tree's.
    sharing.GetSharedSettings().maxLFOBlockSize = 96;
    EXPECT_EQ(parent.GetSharedSettings().maxLFOBlockSize, 96);
    // Both modules are declared after the parent and destroyed before it, so their links are cut
    // first.
    sharing.m_parent = nullptr;
    own.m_parent = nullptr;
}

TEST(YSharedPluginSettingsTest, AuxiliaryBuffersFollowTheActiveChannelsAndReachTheFinish)
{
    AuxRig rig;
    EXPECT_EQ(rig.plugin->GetAuxChannelCount(), 1) << "the smaller of the extra outputs and the active channels";
    // A plug-in that is not multichannel-capable has no finish step.
    rig.plugin->m_config.flags5 &= static_cast<uint8_t>(~YPluginConfiguration::kSurroundCapable);
    rig.Run(0.25f);
    EXPECT_TRUE(rig.plugin->finishes.empty());

    rig.plugin->m_config.flags5 |= YPluginConfiguration::kSurroundCapable;
    rig.Run(0.5f);
    ASSERT_EQ(rig.plugin->finishes.size(), 1u);
    // One auxiliary channel and the 64 frames of the block. The single entry comes from the second
    // run, as the first had no finish.
    EXPECT_EQ(rig.plugin->finishes[0], std::make_pair(1, 64));
    EXPECT_EQ(rig.plugin->auxFirstSample, 0.5f) << "the signal the plug-in sent";

    // A block longer than any before grows the buffers, keeping the samples they held.
    rig.plugin->m_config.twoCounts[1] = 8;
    rig.plugin->PrepareAuxBuffers(4096);
    // Eight extra outputs are now asked for, but only two channels are active: min(8, 2) = 2.
    EXPECT_EQ(rig.plugin->GetAuxChannelCount(), 2);
    EXPECT_EQ(rig.plugin->GetAuxBuffers()[0][0], 0.5f);
    // The newly added channel is silent to its last sample, so nothing unset can reach the finish.
    EXPECT_EQ(rig.plugin->GetAuxBuffers()[1][4095], 0.0f);
}

TEST(YSharedPluginSettingsTest, ABusyAuxiliaryLockSkipsTheFinish)
{
    AuxRig rig;
    rig.plugin->m_config.flags5 |= YPluginConfiguration::kSurroundCapable;
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread holder([&] {
        rig.plugin->GetAuxLock().Lock();
        held = true;
        while (!done)
            std::this_thread::yield();
        rig.plugin->GetAuxLock().Unlock();
    });
    // Waits until the other thread really owns the lock; otherwise the block could run first and
    // find it free.
    while (!held)
        std::this_thread::yield();
    // The holder lets go only after this call returns, so a block that waited for the lock would
    // hang the test instead of passing.
    rig.Run(0.5f);
    done = true;
    holder.join();
    EXPECT_TRUE(rig.plugin->finishes.empty());
    EXPECT_EQ(rig.out[0][63], 0.5f) << "the block itself is processed";
}

TEST(YSharedPluginSettingsTest, ExtraChannelSignalsReachTheParentAndMissingOnesAreSilence)
{
    AuxPlugin parent;
    parent.m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x08);
    // No adapter sets this plug-in up, so the active channels are given by hand. They have to be
    // in place before PrepareAuxBuffers, which sizes the buffers from them.
    parent.m_activeChannelCount = 2;
    parent.m_config.twoCounts[1] = 2;
    parent.PrepareAuxBuffers(16);
    YTestPlugin module;
    YAudioPlugin::AddChildPlugin(parent, module, false);

    std::vector<float> signal(16, 0.75f);
    float* signals[2] = {signal.data(), nullptr};
    // A mark that is neither silence nor the signal, so a cleared channel can be told from an
    // untouched one.
    parent.GetAuxBuffers()[1][3] = 9.0f;
    module.SendExtraChannelSignals(signals, 16, 2);
    EXPECT_EQ(parent.GetAuxBuffers()[0][15], 0.75f);
    EXPECT_EQ(parent.GetAuxBuffers()[1][3], 0.0f) << "no signal given: silence";

    // A block longer than the buffers stops the copy.
    std::vector<float> longer(32, 0.125f);
    float* longSignals[2] = {longer.data(), longer.data()};
    // 32 frames don't fit the 16 prepared, and nothing is copied, not even the part that would
    // fit: the first sample stays 0.75 and doesn't become 0.125.
    parent.SendExtraChannelSignals(longSignals, 32, 2);
    EXPECT_EQ(parent.GetAuxBuffers()[0][0], 0.75f);
    module.m_parent = nullptr;
}

TEST(YSharedPluginSettingsTest, ABypassedModuleStillSendsItsAuxiliaryOutputs)
{
    AuxPlugin parent;
    parent.m_config.sectionFlags[1] &= static_cast<uint8_t>(~0x08);
    parent.m_activeChannelCount = 2;
    parent.PrepareAuxBuffers(16);
    AuxPlugin module;
    YAudioPlugin::AddChildPlugin(parent, module, false);
    module.m_activeChannelCount = 2;
    module.PrepareAuxBuffers(16);
    for (int32_t i = 0; i < 16; ++i)
        module.GetAuxBuffers()[0][i] = 0.25f;

    std::vector<float> out[2] = {std::vector<float>(16, 1.0f), std::vector<float>(16, 1.0f)};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // The inputs are null and ProcessBasicPlugin isn't involved. The parent must receive the 0.25
    // placed in the module's auxiliary buffer, not the 1.0 in the outputs.
    module.ProcessBypass(nullptr, outputs, 16, false);
    EXPECT_EQ(parent.GetAuxBuffers()[0][15], 0.25f);
    module.m_parent = nullptr;
}
