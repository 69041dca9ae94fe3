#include "plugin/YAudioPlugin.h"

#include "modulation/multiparameters/YMultiParameter.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YRecordingAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The light form of the settings keeps each macro control's value as one attribute (its index
// + 1, 10 decimals), and still reads the binary block of doubles that earlier versions wrote, so
// sessions stored by them keep their values.

namespace
{

class MultiParameterValuesStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = new YTestPlugin;
        plugin->m_config.multiParameterCount = 3;
        plugin->m_config.sectionFlags[3] |= 0x40;
        adapter.AttachStereo(plugin);
        ASSERT_EQ(plugin->GetMultiParameterCount(), 3);
    }
    YMultiParameter& Multi(int32_t k) { return *plugin->GetMultiParameter(k); }
    std::string Attribute(YXMLNode& values, const char* name)
    {
        const YString text = values.GetAttributeString(YHashedName(YString(name)), YString("-"));
        const std::u16string units = text.ToStdU16();
        return std::string(units.begin(), units.end());
    }

    YRecordingAdapter adapter;
    YTestPlugin* plugin = nullptr;
    YXMLNode node{nullptr, YString("settings")};
};

} // namespace

TEST_F(MultiParameterValuesStoreTest, ValuesAreAttributesWithTenDecimals)
{
    Multi(1).SetValue(0.25);
    Multi(2).m_storable = false;
    plugin->StoreDispatch(YStoreContext{YStoreContext::kSave, &node});
    YXMLNode* values = node.FindSubItem(YString("MP").Ref());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Attribute(*values, "1"), "0.5000000000");
    EXPECT_EQ(Attribute(*values, "2"), "0.2500000000");
    EXPECT_EQ(Attribute(*values, "3"), "-") << "not storable: not stored";

    Multi(0).SetValue(0.9);
    Multi(1).SetValue(0.9);
    Multi(2).SetValue(0.9);
    plugin->StoreDispatch(YStoreContext{0, &node});
    EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(Multi(1).GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(Multi(2).GetValue(), 0.9) << "not storable: kept";
}

TEST_F(MultiParameterValuesStoreTest, ABlockOfAnEarlierVersionIsRead)
{
    YXMLNode* values = node.GetOrAddSubItem(YString("MP"));
    const double block[3] = {0.75, 0.125, 0.375};
    values->SetValueData(block, sizeof block, false);
    plugin->StoreDispatch(YStoreContext{0, &node});
    EXPECT_DOUBLE_EQ(Multi(0).GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(Multi(1).GetValue(), 0.125);
    EXPECT_DOUBLE_EQ(Multi(2).GetValue(), 0.375);

    // Saved again, the values are in today's form.
    node.Clear();
    plugin->StoreDispatch(YStoreContext{YStoreContext::kSave, &node});
    values = node.FindSubItem(YString("MP").Ref());
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(Attribute(*values, "1"), "0.7500000000");
    EXPECT_EQ(Attribute(*values, "3"), "0.3750000000");
}
