#include "modules/compressor/YMultiFollowerCompressorModule.h"
#include "plugin/presets/YPresetManagerPluginGroupBase.h"
#include "runtime/xml/YStoreContext.h"
#include "tests/modules/compressor/detail/YCompressorModuleHost.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using PanelPresetTest = ScratchUserTest;

YPresetManagerPluginGroupBase& Manager(YParameterSwitch& header)
{
    return *dynamic_cast<YPresetManagerPluginGroupBase*>(header.GetPanelPresetManager());
}

// The module's stored settings without the current-preset records of its panels, and without
// follower 1's working record, which a block does not bring up to date with its parameters (the
// set-up after a load does).
void ModuleState(YCompressorModuleHost& host, YXMLNode& state)
{
    state.SetName(YString("state"));
    host.Module().Store(YStoreContext{YStoreContext::kSave, &state});
    for (const char* record : {"#Follower1PresetManager", "#Follower2PresetManager", "#Follower3PresetManager",
                               "#Follower4PresetManager", "#Saturator0PresetManager", "#Saturator1PresetManager"})
        state.RemoveSubItems(YString(record));
    state.RemoveSubItems(YString("Follower1"));
}

TEST_F(PanelPresetTest, AFollowerPresetRestoresThatPanelAlone)
{
    std::filesystem::create_directories(Native("home/ana/.local/share/Ostrevane"));
    YCompressorModuleHost host;
    YMultiFollowerCompressorModule& m = host.Module();
    host.SetNormalized("Follower 2 - Attack", 0.8);
    host.SetNormalized("Follower 2 - Release mode", 1.0);
    host.Run();
    ASSERT_TRUE(Manager(m.m_followers[1].m_enabled).CreatePreset(YString("Slow"), false, true));
    EXPECT_TRUE(std::filesystem::exists(Native("home/ana/.local/share/Ostrevane/VorrandelAlchemyFollower.presets")));

    // The state the preset should give back: follower 2 as saved, follower 1 as changed after.
    host.SetNormalized("Follower 1 - Attack", 0.3);
    host.SetNormalized("Input saturator - Input gain", 0.6);
    // Two blocks: the followers' records take the parameters at the update after they changed.
    host.Run();
    host.Run();
    YXMLNode expected;
    ModuleState(host, expected);

    host.SetNormalized("Follower 2 - Attack", 0.1);
    host.SetNormalized("Follower 2 - Release mode", 0.0);
    host.Run();
    // Stepping to the preset restores follower 2 and nothing else.
    YPresetManagerPluginGroupBase& follower2 = Manager(m.m_followers[1].m_enabled);
    ASSERT_TRUE(follower2.StepPreset(1));
    host.Run();
    host.Run();
    EXPECT_EQ(follower2.GetCurrentPresetName(), YString("Slow"));
    YXMLNode after;
    ModuleState(host, after);
    EXPECT_EQ(after.Compare(expected), 0);

    EXPECT_NEAR(m.m_followers[0].m_attack.GetNormalized(), 0.3, 1e-6);
}
} // namespace
