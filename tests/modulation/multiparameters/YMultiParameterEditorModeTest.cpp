/*
 * Checks how the editor mode of a macro control travels through XML attributes. One test loads
 * hand-written keywords from the newer and the older key, the other saves each mode number and
 * loads it into a second control. The same StoreSettings call does both directions, chosen by the
 * flags of the store context: kSave writes, 0 reads.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

/// The editor mode a macro control loads from an element with the given keys.
int32_t LoadedMode(YTestSectionHost& host, const std::vector<std::pair<const char*, const char*>>& keys)
{
    YXMLNode node(nullptr, YString("MultiParameter0"));
    for (const auto& [key, text] : keys)
        node.SetAttribute(YXMLAttributeKey(YString(key)), YVariant(YString(text)));
    YMultiParameter& multi = host.AddMultiParameter();
    // Starting from 7 shows that loading really assigns the mode: an expected 0 can't be a value
    // left untouched.
    multi.m_guiEditorMode = 7;
    multi.StoreSettings(YStoreContext{0, &node});
    return multi.m_guiEditorMode;
}

} // namespace

TEST(YMultiParameterEditorModeTest, KeywordsOfBothKeysGiveTheirModes)
{
    YTestSectionHost host;
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> keys;
        int32_t mode;
    };
    // Case is ignored, and unknown or empty text gives 0. "Order Big" must not stop at its prefix
    // "Order", or it would load as 31 instead of 32. When both keys are present, GUIEditorMode2
    // decides.
    const Case cases[] = {
        {{{"GUIEditorMode2", "button (LABEL aligned)"}}, 4},
        {{{"GUIEditorMode2", "Order Big"}}, 32},
        {{{"GUIEditorMode2", "Order"}}, 31},
        {{{"GUIEditorMode2", "Normal"}}, 0},
        {{{"GUIEditorMode2", "Sideways"}}, 0},
        {{{"GUIEditorMode2", ""}}, 0},
        {{{"GUIEditorMode2", "Spacer"}}, 22},
        {{{"GUIEditorMode", "XY-pad big"}}, 20},
        {{{"GUIEditorMode", "XY-pad 1"}}, 18},
        {{{"GUIEditorMode", "XY-pad 4"}}, 18},
        {{{"GUIEditorMode", "XY"}}, 20},
        {{{"GUIEditorMode", "xy-pad 2"}}, 19},
        {{{"GUIEditorMode", ""}}, 0},
        {{{"GUIEditorMode2", "Meter up"}, {"GUIEditorMode", "XY-pad big"}}, 26},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadedMode(host, c.keys), c.mode) << c.keys.back().first << " " << c.keys.back().second;
}

TEST(YMultiParameterEditorModeTest, EveryModeSavesItsKeywordAndLoadsBack)
{
    YTestSectionHost host;
    // The bound covers modes 0 to 32; a mode added beyond them is tested only once it is raised.
    for (int32_t mode = 0; mode < 33; ++mode)
    {
        YMultiParameter& source = host.AddMultiParameter();
        source.m_guiEditorMode = mode;
        YXMLNode node(nullptr, YString("MultiParameter0"));
        source.StoreSettings(YStoreContext{YStoreContext::kSave, &node});
        ASSERT_TRUE(node.HasAttribute(YXMLAttributeKey::FromLiteral("GUIEditorMode2"))) << mode;
        YMultiParameter& loaded = host.AddMultiParameter();
        loaded.StoreSettings(YStoreContext{0, &node});
        EXPECT_EQ(loaded.m_guiEditorMode, mode);
    }
}
