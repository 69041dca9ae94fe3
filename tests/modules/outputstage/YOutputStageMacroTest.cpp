#include "modules/outputstage/YOutputStageModule.h"

#include "modulation/links/YParameterLink.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "tests/modules/detail/YChainStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

/// A resting output stage whose Gain follows a gliding macro control (0) and whose Panorama
/// follows a switching one (1); macro control 2 is a meter linked to nothing.
struct YMacroStage
{
    YMacroStage()
    {
        YOutputStageModule& module = static_cast<YOutputStageModule&>(*stage.module);
        Link(0, module.m_gain);
        Link(1, module.m_panorama);
        Macro(1).SetMode(YMultiParameter::kSwitch);
        Macro(2).SetMode(YMultiParameter::kMeter);
        Macro(0).Speed().Value().Reference().Set(0.2);       // the whole range in 0.2 s
        Macro(1).SwitchTime().Value().Reference().Set(0.06); // seconds
        // Through the host's state, so the plug-in takes in the new timing.
        YMemoryStream state;
        stage.Save(state);
        EXPECT_TRUE(stage.Load(state));
        stage.Run();
    }
    YMultiParameter& Macro(int32_t i) { return *stage.plugin->GetMultiParameter(i); }
    void Link(int32_t i, YParameter& target)
    {
        auto link = std::make_unique<YParameterLink>(stage.plugin);
        link->SetParameterName(stage.plugin->GetParameterName(stage.plugin->GetParameterIndex(&target), true));
        link->ResolveTarget();
        Macro(i).AddLink(std::move(link));
        Macro(i).BindLinks();
    }
    /// The host sets a normalised value at offset in the coming block.
    void Host(YParameter& parameter, double normalized, int32_t offset = 0)
    {
        const int32_t index = stage.plugin->GetParameterIndex(&parameter);
        ASSERT_GE(index, 0);
        stage.plugin->SetParameterFromHost(offset, index, normalized);
    }

    YChainStage stage{"VolPan"};
};

/// Drives a stage and a twin the same way; before each of the twin's blocks its meter is given
/// its kind again, which changes no sound but makes every block of the twin answer afresh whether
/// its macro controls move, whatever was written since. Every sample of every block must match,
/// and the drive must have moved the sound off the signal somewhere.
void CheckAgainstAFreshAnswer(const std::function<void(YMacroStage&, int32_t block)>& drive, int32_t blocks)
{
    YMacroStage kept;
    YMacroStage fresh;
    for (int32_t block = 0; block < 8; ++block)
    {
        fresh.Macro(2).SetMode(YMultiParameter::kMeter);
        kept.stage.Run();
        fresh.stage.Run();
    }
    bool moved = false;
    for (int32_t block = 0; block < blocks; ++block)
    {
        fresh.Macro(2).SetMode(YMultiParameter::kMeter);
        drive(kept, block);
        drive(fresh, block);
        kept.stage.Run();
        fresh.stage.Run();
        ASSERT_TRUE(kept.stage.SameAs(fresh.stage)) << "block " << block;
        moved = moved || !kept.stage.Passed();
    }
    EXPECT_TRUE(moved);
}

TEST(YOutputStageMacroTest, HostValuesBetweenBlocksGlideAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer(
        [](YMacroStage& s, int32_t block) {
            if (block == 2)
                s.Host(s.Macro(0).Value(), 0.9);
            if (block == 300)
                s.Host(s.Macro(0).Value(), 0.6);
        },
        600);
}

TEST(YOutputStageMacroTest, AutomationInsideABlockGlidesAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer(
        [](YMacroStage& s, int32_t block) {
            if (block == 2)
                s.Host(s.Macro(0).Value(), 0.8, 24);
            if (block == 200)
            {
                s.Host(s.Macro(0).Value(), 0.3, 10);
                s.Host(s.Macro(0).Value(), 0.7, 50);
            }
        },
        500);
}

TEST(YOutputStageMacroTest, ASwitchingControlsTransitionRunsAsWhenEveryBlockAsksAfresh)
{
    CheckAgainstAFreshAnswer(
        [](YMacroStage& s, int32_t block) {
            if (block == 2)
                s.Host(s.Macro(1).Value(), 0.9);
            if (block == 150)
                s.Host(s.Macro(1).Value(), 0.1, 30);
        },
        300);
}

TEST(YOutputStageMacroTest, AStateLoadOfMovedMacrosIsFollowedAsWhenEveryBlockAsksAfresh)
{
    // A state saved while the macro controls stand elsewhere, loaded into resting stages.
    YMacroStage source;
    source.Host(source.Macro(0).Value(), 0.85);
    source.Host(source.Macro(1).Value(), 0.95);
    for (int32_t block = 0; block < 400; ++block)
        source.stage.Run();
    YMemoryStream state;
    source.stage.Save(state);
    CheckAgainstAFreshAnswer(
        [&state](YMacroStage& s, int32_t block) {
            if (block == 3)
            {
                YMemoryStream copy;
                copy.Write(state.GetData(), state.GetSize());
                ASSERT_TRUE(s.stage.Load(copy));
            }
        },
        300);
}

} // namespace
