/*
 * Checks how a preset manager attached to a switch parameter keeps its record of the current
 * preset. The cases share one manager: each loads a path, with or without a stored name, reads
 * both back, then saves into a fresh node to see what is written. The end covers an empty record,
 * preset calls without a plug-in, and a second manager on the same header.
 */
#include "parameters/classes/YParameterSwitch.h"
#include "plugin/presets/YPresetManagerPluginGroupBase.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

TEST(YPresetManagerPluginGroupBaseTest, CurrentPresetRecordLoadsItsNameFromThePath)
{
    struct Case
    {
        const char* path;
        const char* storedName;
        const char* name;
    };
    // The derived name is the part after the last '~', so "Drums~Kick~Tight" gives "Tight" and
    // "~12" gives "12". A stored name wins over the path: "Given" replaces "Tight".
    const Case cases[] = {
        {"Drums~Kick~Tight", nullptr, "Tight"},
        {"Tight", nullptr, "Tight"},
        {"~12", nullptr, "12"},
        {"Drums~Tight", "Given", "Given"},
    };
    YParameterSwitch header;
    YPresetManagerPluginGroupBase& manager = YPresetManagerPluginGroupBase::Attach(header, YString("Type"), 28);
    EXPECT_EQ(header.GetPanelPresetManager(), &manager);
    for (const Case& c : cases)
    {
        YXMLNode node(nullptr, YString("PresetManager"));
        node.SetAttribute(YXMLAttributeKey::FromLiteral("CurrentPresetID"), YVariant(YString(c.path)));
        if (c.storedName != nullptr)
            node.SetAttribute(YXMLAttributeKey::FromLiteral("CurrentPresetName"), YVariant(YString(c.storedName)));
        // Store works in both directions: flags of 0 read from the node, kSave writes to it.
        manager.Store(YStoreContext{0, &node});
        EXPECT_EQ(manager.GetCurrentPresetPath(), YString(c.path)) << c.path;
        EXPECT_EQ(manager.GetCurrentPresetName(), YString(c.name)) << c.path;

        YXMLNode saved(nullptr, YString("PresetManager"));
        manager.Store(YStoreContext{YStoreContext::kSave, &saved});
        EXPECT_EQ(saved.GetAttributeCount(), 1) << "only the path is written";
    }
    YXMLNode empty(nullptr, YString("PresetManager"));
    // Loading a node without attributes clears the path left by the last case, so the save that
    // follows writes nothing.
    manager.Store(YStoreContext{0, &empty});
    EXPECT_EQ(manager.GetCurrentPresetPath(), YString());
    YXMLNode saved(nullptr, YString("PresetManager"));
    manager.Store(YStoreContext{YStoreContext::kSave, &saved});
    EXPECT_EQ(saved.GetAttributeCount(), 0);

    // Without an owning plug-in nothing is saved or loaded.
    YXMLNode preset;
    EXPECT_FALSE(manager.SavePreset(preset, YString("n"), YString("i")));
    EXPECT_FALSE(manager.LoadPreset(preset));
    // A second manager replaces the first.
    YPresetManagerPluginGroupBase& second = YPresetManagerPluginGroupBase::Attach(header, YString("Other"), 1);
    EXPECT_EQ(header.GetPanelPresetManager(), &second);
}
