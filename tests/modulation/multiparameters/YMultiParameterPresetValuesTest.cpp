#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A macro control's value in presets: stored as the attribute of its index + 1 with 10
// decimals, loaded back with its links following, and drawn by the randomizer.

namespace
{

std::string Attribute(YXMLNode& node, const char* key)
{
    const YString text = node.GetAttributeString(YHashedName(YString(key)), YString("-"));
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// A macro control driving host parameter A through a default link.
struct Linked
{
    Linked() : target(host.AddTarget("A")), multi(host.AddMultiParameter())
    {
        auto link = std::make_unique<YParameterLink>(&host);
        link->SetTarget(target);
        multi.AddLink(std::move(link));
        multi.BindLinks();
    }
    YTestSectionHost host;
    int32_t target;
    YMultiParameter& multi;
};

} // namespace

TEST(YMultiParameterPresetValuesTest, StoreWritesTheValueUnderItsIndex)
{
    YTestSectionHost host;
    host.AddMultiParameter();
    YMultiParameter& second = host.AddMultiParameter();
    YXMLNode node(nullptr, YString("preset"));
    second.StoreValue(node, true);
    EXPECT_EQ(Attribute(node, "2"), "0.5000000000");
    second.SetValue(1.0 / 3.0);
    second.StoreValue(node, false);
    EXPECT_EQ(Attribute(node, "2"), "0.3333333333") << "replaced";
    // Five editor steps: the stored value is the step.
    second.StepCount().Value().Reference().Set(5);
    second.StoreValue(node, true);
    EXPECT_EQ(Attribute(node, "2"), "0.2500000000");

    YXMLNode other(nullptr, YString("preset"));
    second.m_storableInPresets = false;
    second.StoreValue(other, true);
    EXPECT_EQ(Attribute(other, "2"), "-");
    second.StoreValue(other, false);
    EXPECT_EQ(Attribute(other, "2"), "0.2500000000") << "the state's own flag";
}

TEST(YMultiParameterPresetValuesTest, LoadAppliesTheValueAndItsLinks)
{
    Linked rig;
    YXMLNode node(nullptr, YString("preset"));
    node.SetAttribute(YHashedName(YString("1")), YVariant(YString("0.2500000000")));
    double values[1] = {-1.0};
    rig.multi.LoadValue(node, values, true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(values[0], 0.25);
    EXPECT_NEAR(rig.host.Normalized(rig.target), 0.25, 1e-12) << "the link follows at once";

    // Without the attribute the value returns to its default.
    rig.multi.m_defaultValue = 0.75;
    YXMLNode empty(nullptr, YString("preset"));
    rig.multi.LoadValue(empty, values, true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(values[0], 0.75);
    EXPECT_NEAR(rig.host.Normalized(rig.target), 0.75, 1e-12);

    // Not stored in presets: a preset without the attribute resets nothing.
    rig.multi.m_storableInPresets = false;
    rig.multi.SetValue(0.125);
    rig.multi.LoadValue(empty, nullptr, true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.125);
    rig.multi.LoadValue(node, nullptr, true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.125);

    // A locked macro control keeps its value whatever preset loads.
    rig.multi.m_storableInPresets = true;
    const uint8_t locked = 1;
    rig.multi.m_parameterLock = &locked;
    rig.multi.LoadValue(node, nullptr, true);
    rig.multi.LoadValue(empty, nullptr, true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.125);
}

TEST(YMultiParameterPresetValuesTest, RandomizeDrawsFromTheSharedGenerator)
{
    Linked rig;
    YGlobalRandom::SetState(12345);
    const uint64_t next = YGlobalRandom::Advance(12345);
    const double drawn = static_cast<double>(static_cast<uint32_t>(next >> 16)) / 4294967295.0;
    rig.multi.Randomize(false);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), drawn);
    EXPECT_DOUBLE_EQ(rig.multi.GetSmoothedValue(), drawn);
    EXPECT_NEAR(rig.host.Normalized(rig.target), drawn, 1e-12) << "the links follow";

    // A small variation stays within 0.1 of the value, clamped at the ends.
    for (int32_t i = 0; i < 200; ++i)
    {
        rig.multi.SetValue(0.95);
        rig.multi.Randomize(true);
        EXPECT_GE(rig.multi.GetValue(), 0.85);
        EXPECT_LE(rig.multi.GetValue(), 1.0);
    }

    rig.multi.m_guiRandomizable = false;
    rig.multi.SetValue(0.3);
    const uint64_t state = YGlobalRandom::State();
    rig.multi.Randomize(false);
    rig.multi.Randomize(true);
    EXPECT_DOUBLE_EQ(rig.multi.GetValue(), 0.3);
    EXPECT_EQ(YGlobalRandom::State(), state) << "no draw";
}
