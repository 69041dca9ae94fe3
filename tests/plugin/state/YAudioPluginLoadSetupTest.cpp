#include "plugin/YAudioPluginInterface.h"

#include "runtime/xml/YStoreContext.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

/// A plug-in that, as the modules do, reads a setting of its own after the core's store, and
/// notes at each set-up the setting it finds there.
class LateSettingPlugin : public YTestPlugin
{
public:
    void Store(const YStoreContext& context) override
    {
        YAudioPlugin::Store(context);
        if (context.m_node == nullptr)
            return;
        const YHashedName key = YHashedName::FromLiteral("Late");
        if (context.IsSaving())
            context.m_node->SetAttribute(key, YVariant(late));
        else if (context.m_node->HasAttribute(key))
            late = context.m_node->GetAttribute().GetInt();
    }

    void Setup_Locked() override
    {
        seenBySetup = late;
        YTestPlugin::Setup_Locked();
    }

    int32_t late = 0;
    int32_t seenBySetup = -1;
};

} // namespace

// Every road that loads settings into a set-up plug-in (the host's state, undo, redo) sets the
// top plug-in up once, after the whole store, so that the set-up sees what the plug-in's own part
// of the store read last; the store itself leaves its set-up to that one.
TEST(YAudioPluginLoadSetupTest, EveryLoadSetsThePlugInUpOnceAfterTheWholeStore)
{
    YRecordingAdapter adapter;
    auto* plugin = new LateSettingPlugin;
    adapter.AttachStereo(plugin);
    adapter.SetSampleRate(48000.0);
    adapter.SetupPlugin(false);
    plugin->late = 7;
    const std::string chunk = SaveChunk(adapter);
    plugin->late = 5;
    plugin->UndoStoreSettings(true);
    plugin->late = 9;
    plugin->UndoStoreSettings(true);
    // Back to the newest snapshot first, so that the steps below each load another setting.
    plugin->Undo();
    ASSERT_EQ(plugin->late, 9);

    struct Case
    {
        const char* road;
        std::function<void()> load;
        int32_t loaded;
    };
    const Case cases[] = {
        {"undo", [&] { plugin->Undo(); }, 5},
        {"redo", [&] { plugin->Redo(); }, 9},
        {"the host's state", [&] { EXPECT_TRUE(LoadChunk(adapter, chunk)); }, 7},
    };
    for (const Case& c : cases)
    {
        plugin->setups = 0;
        plugin->seenBySetup = -1;
        c.load();
        EXPECT_EQ(plugin->late, c.loaded) << c.road;
        EXPECT_EQ(plugin->setups, 1) << c.road;
        EXPECT_EQ(plugin->seenBySetup, c.loaded) << c.road;
    }
}
