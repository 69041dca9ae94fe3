#include "modules/outputstage/YOutputStageModule.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int32_t kFrames = 256;

/// The output stage attached for a stereo host at 48 kHz, set up.
struct Rig
{
    Rig()
    {
        YPluginCreationRecord record;
        record.name = YString("Module Test");
        plugin = YOutputStageModule::Create(record);
        adapter.AttachStereo(plugin);
        normal = plugin->GetParameterIndex(&plugin->m_oversamplingNormal);
    }

    /// Plays blocks of a tone.
    void Play(int32_t blocks)
    {
        for (int32_t block = 0; block < blocks; ++block, ++played)
        {
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    in[c][static_cast<std::size_t>(i)] =
                        0.25f * std::sin(0.05f * static_cast<float>(played * kFrames + i) + static_cast<float>(c));
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            adapter.ProcessAudio(inputs, outputs, kFrames);
        }
    }

    YRecordingAdapter adapter;
    YAudioPlugin* plugin = nullptr;
    int32_t normal = -1;
    int64_t played = 0;
    std::vector<float> in[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
};

} // namespace

TEST(YOutputStageOversamplingSetupTest, AChoiceWaitingForABlockWhenASetUpBeginsIsSetUpAtTheFactorItGives)
{
    // While audio flows the host moves the oversampling from 2x to 1x; its value waits for the
    // next block, and the host's thread sets the plug-in up before that block comes. The set-up
    // applies the waiting value: after the interface's next tick the plug-in runs at 1x, and host
    // offsets count at 1x, so a choice of 2x at sample 100 of a later block is set up by the tick
    // after that block.
    Rig rig;
    ASSERT_GE(rig.normal, 0);
    rig.plugin->SetParameterFromHost(0, rig.normal, 1.0 / 14.0);
    rig.Play(4);
    rig.adapter.OnTimer();
    ASSERT_EQ(rig.plugin->m_config.oversamplingFactor, 2);
    rig.Play(4);
    rig.plugin->SetParameterFromHost(0, rig.normal, 0.0);
    double waiting = -1.0;
    ASSERT_TRUE(rig.plugin->GetWaitingHostValue(rig.normal, waiting)) << "the value waits for a block";
    ASSERT_EQ(waiting, 0.0);
    rig.adapter.SetupPlugin(false);
    rig.adapter.OnTimer();
    EXPECT_EQ(rig.plugin->m_oversamplingNormal.Value().Get(), 0);
    EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, 1);
    // The first block after a set-up takes host values at once; the next ones at their offsets.
    rig.Play(1);
    rig.plugin->SetParameterFromHost(100, rig.normal, 1.0 / 14.0);
    rig.Play(1);
    rig.adapter.OnTimer();
    EXPECT_EQ(rig.plugin->m_oversamplingNormal.Value().Get(), 1);
    EXPECT_EQ(rig.plugin->m_config.oversamplingFactor, 2);
}
