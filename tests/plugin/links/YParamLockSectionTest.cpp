/*
 * Checks a section that holds a list of links and keeps the parameters they point to unchanged
 * through a settings load. Begin captures the parameters' values into the links and End writes
 * them back; a depth count lets loads nest, so that the first Begin captures and the last End
 * restores. Further tests cover the stored form, presets, damaged input and the plug-in's own
 * BeginParameterLock and EndParameterLock, which also reach the section of a parent plug-in.
 */
#include "plugin/links/YParamLockSection.h"

#include "foundation/text/YHashedName.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

YStoreContext Loading(YXMLNode& node)
{
    // 0 leaves the kSave flag out, which makes Store read from the node instead of writing to it.
    return YStoreContext{0, &node};
}

std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

// A plug-in with three parameters and a parameter-lock section over two of them.
class YParamLockSectionTest : public ::testing::Test
{
protected:
    // Gain, Mix and Drive become records 0, 1 and 2. The list must be in order before Lock looks
    // names up in it. Drive stays unlisted, so it shows what a load does without the section.
    YParamLockSectionTest()
        : m_gain(m_plugin.AddDouble("Gain")), m_mix(m_plugin.AddDouble("Mix")), m_drive(m_plugin.AddDouble("Drive"))
    {
        m_plugin.UpdateParameterOrder(false);
        m_section.SetEnabled(true);
        Lock("Gain");
        Lock("Mix");
    }

    // Adds a link even when its name matches nothing, which the test of a link without target
    // relies on. The section takes ownership; the reference returned is valid as long as the
    // section keeps the link.
    YParameterLink& Lock(const char* name)
    {
        auto link = std::make_unique<YParameterLink>(&m_plugin);
        link->SetParameterName(YString(name));
        link->ResolveTarget();
        YParameterLink* added = m_section.AddLink(std::move(link));
        m_section.BindLinks();
        return *added;
    }

    void SetAll(double gain, double mix, double drive)
    {
        m_gain.SetNormalized(gain);
        m_mix.SetNormalized(mix);
        m_drive.SetNormalized(drive);
    }

    // A settings load as the store lock runs it: capture, load every parameter, write back.
    void LoadSettings(double value)
    {
        m_section.Begin();
        SetAll(value, value, value);
        m_section.End();
    }

    YListPlugin m_plugin;
    YParameterDouble& m_gain;
    YParameterDouble& m_mix;
    YParameterDouble& m_drive;
    // Declared last, so it is built after the plug-in it points to and destroyed before it.
    YParamLockSection m_section{&m_plugin};
};
} // namespace

TEST_F(YParamLockSectionTest, ListedParametersKeepTheirValuesThroughASettingsLoad)
{
    SetAll(0.25, 0.5, 0.75);
    LoadSettings(0.9);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(m_mix.GetNormalized(), 0.5);
    EXPECT_DOUBLE_EQ(m_drive.GetNormalized(), 0.9);
    // The restored values reach what processing reads.
    EXPECT_DOUBLE_EQ(m_gain.GetApplied(), 0.25);
    EXPECT_EQ(m_section.GetLockDepth(), 0);
}

TEST_F(YParamLockSectionTest, ADisabledSectionLetsEveryParameterLoad)
{
    m_section.SetEnabled(false);
    SetAll(0.25, 0.5, 0.75);
    LoadSettings(0.9);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.9);
    EXPECT_DOUBLE_EQ(m_mix.GetNormalized(), 0.9);
    EXPECT_EQ(m_section.GetLockDepth(), 0);
}

TEST_F(YParamLockSectionTest, NestedLoadsCaptureAtTheFirstBeginAndRestoreAtTheLastEnd)
{
    SetAll(0.25, 0.5, 0.75);
    m_section.Begin();
    SetAll(0.1, 0.1, 0.1);
    m_section.Begin(); // a nested load captures nothing new
    SetAll(0.2, 0.2, 0.2);
    m_section.End();
    // The inner End only takes the depth from 2 to 1; the values of the nested load stay until the
    // outer one ends.
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.2);
    EXPECT_EQ(m_section.GetLockDepth(), 1);
    m_section.End();
    // 0.25 is from before the first Begin. A second capture in the nested call would have brought
    // back 0.1.
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(m_mix.GetNormalized(), 0.5);
    EXPECT_EQ(m_section.GetLockDepth(), 0);
    // An unmatched End changes nothing.
    m_section.End();
    // The depth stops at 0. Were it to go to -1, the next Begin would no longer be seen as the
    // first.
    EXPECT_EQ(m_section.GetLockDepth(), 0);
}

TEST_F(YParamLockSectionTest, ADisabledLinkIsCapturedButNotRestored)
{
    m_section.GetLink(1)->SetParameterEnabled(false);
    SetAll(0.25, 0.5, 0.75);
    LoadSettings(0.9);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(m_mix.GetNormalized(), 0.9);
    // The capture ignores the link's own switch: 0.5 was stored, although End did not write it
    // back.
    EXPECT_DOUBLE_EQ(m_section.GetLink(1)->GetValue(), 0.5);
}

TEST_F(YParamLockSectionTest, SwitchingOffBetweenBeginAndEndStillRestores)
{
    SetAll(0.25, 0.5, 0.75);
    m_section.Begin();
    SetAll(0.9, 0.9, 0.9);
    m_section.SetEnabled(false);
    // What counts here is that a capture was made at Begin, not whether the section is still
    // enabled.
    m_section.End();
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
}

TEST_F(YParamLockSectionTest, ALinkWithoutTargetCapturesZeroAndIsSkipped)
{
    YParameterLink& stale = Lock("Vanished");
    EXPECT_FALSE(stale.HasTarget());
    // A value other than 0, so the check below can tell that the capture wrote 0 instead of
    // leaving the link alone.
    stale.SetValue(0.7);
    SetAll(0.25, 0.5, 0.75);
    LoadSettings(0.9);
    EXPECT_EQ(stale.GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(m_drive.GetNormalized(), 0.9);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
}

TEST_F(YParamLockSectionTest, TheStoredFormRoundTrips)
{
    YXMLNode node(nullptr, YString("ParamLock"));
    m_section.Store(Saving(node));
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("Enabled")));
    EXPECT_EQ(node.GetChildCount(), 2);
    EXPECT_EQ(Narrow(node.GetFirstChild()->GetName()), "Parameter");

    YParamLockSection loaded(&m_plugin);
    // Set beforehand to show that loading clears it.
    loaded.SetSuspended(true);
    loaded.Store(Loading(node));
    EXPECT_TRUE(loaded.IsEnabled());
    EXPECT_FALSE(loaded.IsSuspended());
    ASSERT_EQ(loaded.GetLinkCount(), 2);
    EXPECT_EQ(Narrow(loaded.GetLink(1)->GetParameterName()), "Mix");
    // The target was found again from the stored name during the load, without a call to
    // ResolveLinks here.
    EXPECT_EQ(loaded.GetLink(1)->GetTarget(), 1);
    // Loaded links are bound: their Value parameters make their texts under the section lock.
    EXPECT_EQ(loaded.GetLink(0)->ValueParameter().GetLock(), &loaded.GetSectionLock());
    EXPECT_EQ(loaded.GetLink(0)->MaxValueParameter().GetLock(), nullptr);

    YXMLNode again(nullptr, YString("ParamLock"));
    loaded.Store(Saving(again));
    // Saved, loaded and saved again, the element must compare equal, so nothing is lost or added
    // on the way.
    EXPECT_EQ(again.Compare(node), 0);
}

TEST_F(YParamLockSectionTest, AnEmptyDisabledSectionWritesNothing)
{
    m_section.Clear();
    EXPECT_FALSE(m_section.IsEnabled());
    EXPECT_EQ(m_section.GetLinkCount(), 0);
    YXMLNode node(nullptr, YString("ParamLock"));
    m_section.Store(Saving(node));
    // Not even the Enabled attribute is written, so a load has to take its absence as disabled.
    EXPECT_EQ(node.GetAttributeCount(), 0);
    EXPECT_EQ(node.GetChildCount(), 0);
    // Loading the empty element disables the section and empties it.
    Lock("Gain");
    m_section.SetEnabled(true);
    m_section.Store(Loading(node));
    EXPECT_FALSE(m_section.IsEnabled());
    EXPECT_EQ(m_section.GetLinkCount(), 0);
}

TEST_F(YParamLockSectionTest, ADamagedLinkListKeepsWhatLoadedBeforeTheFault)
{
    YXMLNode node(nullptr, YString("ParamLock"));
    // The constructor attaches the new element to the parent it is given, so the children form the
    // list in the order they are made.
    YXMLNode* first = new YXMLNode(&node, YString("Parameter"));
    first->SetAttribute(YHashedName::FromLiteral("ParameterName"), YVariant(YString("Gain")));
    YXMLNode* broken = new YXMLNode(&node, YString("Parameter"));
    broken->SetAttribute(YHashedName::FromLiteral("ParameterName"), YVariant(YString("Mix")));
    broken->SetAttribute(YHashedName::FromLiteral("ParameterExpressionEnabled"), YVariant(int8_t{1}));
    // An expression that ends in an operator cannot be parsed; this is the fault that stops the
    // load.
    broken->SetAttribute(YHashedName::FromLiteral("ParameterExpression"), YVariant(YString("x*")));
    YXMLNode* last = new YXMLNode(&node, YString("Parameter"));
    last->SetAttribute(YHashedName::FromLiteral("ParameterName"), YVariant(YString("Drive")));
    new YXMLNode(&node, YString("Other"));

    EXPECT_THROW(m_section.Store(Loading(node)), YException);
    // Gain and the faulty Mix link are kept, the latter with its target resolved but no usable
    // expression. Drive comes after the fault and is not loaded.
    ASSERT_EQ(m_section.GetLinkCount(), 2);
    EXPECT_EQ(m_section.GetLink(1)->GetTarget(), 1);
    EXPECT_FALSE(m_section.GetLink(1)->IsExpressionUsable());

    // The same list as a preset: the failure stays inside, is answered, and the links there stay
    // as they were (no part of the preset replaces them).
    m_section.GetLink(0)->SetTarget(2);
    EXPECT_FALSE(m_section.LoadPreset(node));
    EXPECT_EQ(m_section.GetLinkCount(), 2);
    // Target 2 was set by hand just above although the link is named Gain. A replaced or newly
    // resolved link would point to 0.
    EXPECT_EQ(m_section.GetLink(0)->GetTarget(), 2);
}

TEST_F(YParamLockSectionTest, APresetHoldsTheLinks)
{
    YXMLNode preset(nullptr, YString("Preset"));
    EXPECT_TRUE(m_section.SavePreset(preset, YString("Locked"), YString("two")));
    EXPECT_EQ(Narrow(preset.GetAttributeString(YHashedName::FromLiteral("name"), YString())), "Locked");
    EXPECT_EQ(preset.GetChildCount(), 2);

    YParamLockSection other(&m_plugin);
    EXPECT_TRUE(other.LoadPreset(preset));
    ASSERT_EQ(other.GetLinkCount(), 2);
    EXPECT_EQ(other.GetLink(0)->GetTarget(), 0);
    // A preset carries the links but not the section's switch, so the new section stays disabled.
    EXPECT_FALSE(other.IsEnabled());
}

TEST_F(YParamLockSectionTest, TargetsAreResolvedAgainByName)
{
    m_section.GetLink(0)->SetTarget(2);
    m_section.ResolveLinks();
    // The link still has the name Gain, and resolving goes by that name, so the hand-set target 2
    // gives way to 0.
    EXPECT_EQ(m_section.GetLink(0)->GetTarget(), 0);
}

TEST_F(YParamLockSectionTest, ThePlugInLocksItsOwnSectionAndTheTopOnesAroundASettingsLoad)
{
    // The default configuration asks for the section.
    m_plugin.CreateSections();
    YParamLockSection* section = m_plugin.GetParamLockSection();
    ASSERT_NE(section, nullptr);
    auto link = std::make_unique<YParameterLink>(&m_plugin);
    link->SetParameterName(YString("Drive"));
    link->ResolveTarget();
    section->AddLink(std::move(link));
    section->SetEnabled(true);

    SetAll(0.25, 0.5, 0.75);
    m_plugin.BeginParameterLock();
    SetAll(0.1, 0.2, 0.3);
    m_plugin.EndParameterLock();
    EXPECT_DOUBLE_EQ(m_drive.GetNormalized(), 0.75);
    // The fixture's own section lists Gain but does not belong to the plug-in, so the plug-in's
    // lock does not keep it.
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.1);

    // A module's load keeps what the top plug-in's section lists as well.
    YListPlugin child;
    // With a parent set, the child's lock calls also go to the parent's section. The child has no
    // section of its own here, as CreateSections was not called on it.
    child.m_parent = &m_plugin;
    child.BeginParameterLock();
    SetAll(0.9, 0.9, 0.9);
    child.EndParameterLock();
    EXPECT_DOUBLE_EQ(m_drive.GetNormalized(), 0.75);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.9);
    EXPECT_EQ(section->GetLockDepth(), 0);

    // Without the configuration's switch no section is made.
    YListPlugin bare;
    // Clears one bit and keeps the other switches; the cast is needed because ~ works on an int.
    bare.m_config.sectionSwitches &= static_cast<uint8_t>(~YPluginConfiguration::kCreateLinkSection);
    bare.CreateSections();
    EXPECT_EQ(bare.GetParamLockSection(), nullptr);
    // The pair must also work when there is neither a section nor a parent.
    bare.BeginParameterLock();
    bare.EndParameterLock();
}

TEST_F(YParamLockSectionTest, ClearingDuringALoadKeepsTheCaptureDepth)
{
    SetAll(0.25, 0.5, 0.75);
    m_section.Begin();
    ASSERT_EQ(m_section.GetLockDepth(), 1);
    // Clear drops the links and the enabled switch but leaves the depth alone. Resetting it too
    // would leave the End below without its Begin.
    m_section.Clear();
    EXPECT_EQ(m_section.GetLinkCount(), 0);
    EXPECT_FALSE(m_section.IsEnabled());
    EXPECT_EQ(m_section.GetLockDepth(), 1) << "the load that began still ends once";
    SetAll(0.1, 0.1, 0.1);
    m_section.End();
    EXPECT_EQ(m_section.GetLockDepth(), 0);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.1) << "no link is left to restore";
}
