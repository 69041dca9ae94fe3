#include "plugin/YAudioPlugin.h"

#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The light form of the settings keeps each macro control's value as one attribute (its index
// + 1, 10 decimals), and still reads the binary block of doubles that earlier versions wrote, so
// sessions stored by them keep their values.

namespace
{

/// The bytes written as hexadecimal digits.
std::string Bytes(const char* hex)
{
    std::string out;
    for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

/// A plug-in of three macro controls whose settings take the light form; the first macro control
/// drives "Gain" through a default link.
YStatePlugin* MakePlugin(YRecordingAdapter& adapter)
{
    auto* plugin = new YStatePlugin;
    plugin->m_config.multiParameterCount = 3;
    plugin->m_config.sectionFlags[3] |= 0x40;
    adapter.AttachStereo(plugin);
    auto link = std::make_unique<YParameterLink>(plugin);
    link->SetTarget(plugin->GetParameterIndex(&plugin->gain));
    YMultiParameter& first = *plugin->GetMultiParameter(0);
    first.AddLink(std::move(link));
    first.BindLinks();
    return plugin;
}

class MultiParameterValuesStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = MakePlugin(adapter);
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
    YStatePlugin* plugin = nullptr;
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

// Chunks as the host keeps them (zlib-compressed YBX) of this plug-in with the values 0.75, 0.125
// and 0.375: as today's version writes them (one attribute each), and the same document with the
// values in the binary block of doubles that earlier versions wrote.
constexpr const char* kChunkToday =
    "78da6388748a8808492d2e09c8294dcfcc2b4e2d29c9cc4b2f66705466306474f44dacf071f377cac94fce0eceac4a653062e0"
    "88f00d607034642836d033373580020647239080a191295cc01824600c57c2a05f0700512a1a9b";
constexpr const char* kChunkEarlier =
    "78da6388748a8808492d2e09c8294dcfcc2b4e2d29c9cc4b2f66705466306474f44dacf071f377cac94fce0eceac4a653062e0"
    "88f00d60084b9260808117f610fa0094be61af5f0700271e1519";

TEST_F(MultiParameterValuesStoreTest, StoredSessionsLoadWithTheirValues)
{
    for (const char* chunk : {kChunkToday, kChunkEarlier})
    {
        YRecordingAdapter host;
        YStatePlugin* restored = MakePlugin(host);
        host.Take();
        ASSERT_TRUE(LoadChunk(host, Bytes(chunk)));
        EXPECT_DOUBLE_EQ(restored->GetMultiParameter(0)->GetValue(), 0.75);
        EXPECT_DOUBLE_EQ(restored->GetMultiParameter(1)->GetValue(), 0.125);
        EXPECT_DOUBLE_EQ(restored->GetMultiParameter(2)->GetValue(), 0.375);
        EXPECT_DOUBLE_EQ(restored->gain.GetNormalized(), 0.75) << "the links follow the loaded value";
        for (const std::string& call : host.Take())
            EXPECT_NE(call.rfind("begin", 0), 0u) << "a restore is no edit: " << call;
    }
}

TEST_F(MultiParameterValuesStoreTest, RandomizedValuesReachTheHostAndTheNextSession)
{
    Multi(2).m_guiRandomizable = false;
    Multi(2).SetValue(0.2);
    YGlobalRandom::SetState(987654321);
    adapter.Take();
    Multi(0).Randomize(false);
    Multi(1).Randomize(false);
    Multi(2).Randomize(false);
    Multi(1).Randomize(true);
    const double first = Multi(0).GetValue();
    const double second = Multi(1).GetValue();
    // The draws of the library-wide generator: the first two whole, then a small step of +-0.1.
    uint64_t state = YGlobalRandom::Advance(987654321);
    EXPECT_DOUBLE_EQ(first, static_cast<double>(static_cast<uint32_t>(state >> 16)) / 4294967295.0);
    state = YGlobalRandom::Advance(state);
    const double drawn = static_cast<double>(static_cast<uint32_t>(state >> 16)) / 4294967295.0;
    state = YGlobalRandom::Advance(state);
    const double step = -0.1 + 0.2 * (static_cast<double>(static_cast<uint32_t>(state >> 16)) / 4294967295.0);
    EXPECT_DOUBLE_EQ(second, std::clamp(drawn + step, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(Multi(2).GetValue(), 0.2) << "not randomizable";
    EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), first) << "the links follow the drawn value";
    // Each drawn value is sent to the host.
    const std::vector<std::string> calls = adapter.Take();
    const auto sent = [&](YMultiParameter& multi) {
        const std::string prefix = "value " + std::to_string(plugin->GetParameterIndex(&multi.Value())) + " ";
        return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(sent(Multi(0)), 1);
    EXPECT_EQ(sent(Multi(1)), 2);
    EXPECT_EQ(sent(Multi(2)), 0);

    // The state keeps them to 10 decimals; a new session starts with them.
    const std::string chunk = SaveChunk(adapter);
    YRecordingAdapter next;
    YStatePlugin* restored = MakePlugin(next);
    ASSERT_TRUE(LoadChunk(next, chunk));
    EXPECT_NEAR(restored->GetMultiParameter(0)->GetValue(), first, 5e-11);
    EXPECT_NEAR(restored->GetMultiParameter(1)->GetValue(), second, 5e-11);
    EXPECT_DOUBLE_EQ(restored->GetMultiParameter(2)->GetValue(), 0.2);
    EXPECT_NEAR(restored->gain.GetNormalized(), first, 5e-11);
}
