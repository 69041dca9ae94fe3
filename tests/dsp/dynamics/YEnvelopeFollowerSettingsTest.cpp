/*
 * Saves follower settings to an XML node and loads them back through the one method Serialize,
 * whose direction is set by the flags of the context it is given. Values at their default are left
 * out on saving and take the default again on loading. TrueHold is the exception, because its
 * absence loads as off: it is written when on and left out when off.
 */
#include "dsp/dynamics/YEnvelopeFollowerSettings.h"

#include "runtime/xml/YStoreContext.h"

#include <gtest/gtest.h>

namespace
{

// The context keeps a pointer to the node, so the node must outlive it. Flags of 0 in the next
// helper mean loading.
YStoreContext Saving(YXMLNode& node) { return YStoreContext{YStoreContext::kSave, &node}; }
YStoreContext Loading(YXMLNode& node) { return YStoreContext{0, &node}; }

// The tests read GetAttribute(), which takes no key, straight after this call, so it has to be the
// last lookup before the value is read.
bool Has(YXMLNode& node, const char* key) { return node.HasAttribute(YXMLAttributeKey::FromLiteral(key)); }

TEST(YEnvelopeFollowerSettingsTest, DefaultsWriteOnlyTheHoldAndLoadBack)
{
    YEnvelopeFollowerSettings settings;
    YXMLNode node;
    settings.Serialize(Saving(node));
    for (const char* key : {"Attack", "Release", "ReleaseMin", "AutoReleaseSpeed", "Threshold", "RMSLength",
                            "PeakHold", "TrueRMS", "LimitLevel", "ReleaseTimeMode", "AttackMode", "ReleaseMode"})
        EXPECT_FALSE(Has(node, key)) << key;
    ASSERT_TRUE(Has(node, "TrueHold"));
    EXPECT_EQ(node.GetAttribute().GetInt(), 1);

    YEnvelopeFollowerSettings loaded;
    // Both fields are moved off their defaults first, so the checks prove that loading sets them:
    // TrueHold from the node, Attack to 0.001 because its attribute is absent.
    loaded.TrueHold = false;
    loaded.Attack = 5.0;
    loaded.Serialize(Loading(node));
    EXPECT_TRUE(loaded.TrueHold);
    EXPECT_DOUBLE_EQ(loaded.Attack, 0.001);
}

TEST(YEnvelopeFollowerSettingsTest, ChangedSettingsRoundTrip)
{
    YEnvelopeFollowerSettings settings;
    settings.Attack = 0.02;
    settings.Release = 0.5;
    settings.ReleaseMin = 0.05;
    settings.AutoReleaseSpeed = 0.3;
    settings.Threshold = 0.1;
    settings.RMSLength = 0.003;
    settings.PeakHold = 0.004;
    settings.TrueRMS = false;
    settings.TrueHold = false;
    settings.LimitLevel = true;
    settings.ReleaseTimeMode = kReleaseOpto;
    settings.AttackMode = kFollowerCustomLog;
    settings.ReleaseMode = kFollowerSlowest;
    YXMLNode node;
    settings.Serialize(Saving(node));
    ASSERT_TRUE(Has(node, "ReleaseTimeMode"));
    EXPECT_EQ(node.GetAttribute().GetString(), "Opto");
    // TrueRMS is on by default, so switching it off has to be written as 0. TrueHold switched off
    // is shown by leaving it out.
    ASSERT_TRUE(Has(node, "TrueRMS"));
    EXPECT_EQ(node.GetAttribute().GetInt(), 0);
    EXPECT_FALSE(Has(node, "TrueHold"));

    YEnvelopeFollowerSettings loaded;
    loaded.Serialize(Loading(node));
    EXPECT_DOUBLE_EQ(loaded.Attack, 0.02);
    EXPECT_DOUBLE_EQ(loaded.Release, 0.5);
    EXPECT_DOUBLE_EQ(loaded.ReleaseMin, 0.05);
    EXPECT_DOUBLE_EQ(loaded.AutoReleaseSpeed, 0.3);
    EXPECT_DOUBLE_EQ(loaded.Threshold, 0.1);
    EXPECT_DOUBLE_EQ(loaded.RMSLength, 0.003);
    EXPECT_DOUBLE_EQ(loaded.PeakHold, 0.004);
    EXPECT_FALSE(loaded.TrueRMS);
    EXPECT_FALSE(loaded.TrueHold);
    EXPECT_TRUE(loaded.LimitLevel);
    EXPECT_EQ(loaded.ReleaseTimeMode, kReleaseOpto);
    EXPECT_EQ(loaded.AttackMode, kFollowerCustomLog);
    EXPECT_EQ(loaded.ReleaseMode, kFollowerSlowest);
}

TEST(YEnvelopeFollowerSettingsTest, LoadingReadsNamesAndFallsBack)
{
    struct Case
    {
        const char* releaseTimeMode;
        const char* attackMode;
        int32_t releaseTime;
        int32_t attack;
    };
    // Names match without regard to case. An unknown name falls back to manual release time and
    // the fast attack.
    const Case cases[] = {
        {"oPTO", "fastest", kReleaseOpto, kFollowerFastest},
        {"Manual", "Slowest", kReleaseManual, kFollowerSlowest},
        {"nonsense", "nonsense", kReleaseManual, kFollowerFast},
        {"", "", kReleaseManual, kFollowerFast},
    };
    for (const Case& c : cases)
    {
        YXMLNode node;
        node.SetAttribute(YXMLAttributeKey::FromLiteral("ReleaseTimeMode"), YVariant(YString(c.releaseTimeMode)));
        node.SetAttribute(YXMLAttributeKey::FromLiteral("AttackMode"), YVariant(YString(c.attackMode)));
        YEnvelopeFollowerSettings loaded;
        loaded.Serialize(Loading(node));
        EXPECT_EQ(loaded.ReleaseTimeMode, c.releaseTime) << c.releaseTimeMode;
        EXPECT_EQ(loaded.AttackMode, c.attack) << c.attackMode;
        EXPECT_FALSE(loaded.TrueHold) << "absent hold loads off";
        EXPECT_TRUE(loaded.TrueRMS) << "absent RMS switch loads on";
    }
}

} // namespace
