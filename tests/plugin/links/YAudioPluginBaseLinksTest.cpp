/*
 * Checks how links see a plug-in with two parameters: through the YParameterLinkHost interface,
 * whose targets are the records of the host list. A name resolves to a record index or to -1, and
 * a link left without a target must not move a parameter.
 */
#include "modulation/links/YParameterLink.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

namespace
{
class YAudioPluginBaseLinksTest : public ::testing::Test
{
protected:
    // The plug-in is declared before the two references, so it already exists when AddDouble is
    // called on it here.
    YAudioPluginBaseLinksTest() : m_gain(m_plugin.AddDouble("Gain")), m_mix(m_plugin.AddDouble("Mix"))
    {
        // Puts the parameters into the host list in the order they were added: Gain is record 0,
        // Mix is record 1.
        m_plugin.UpdateParameterOrder(false);
    }

    YListPlugin m_plugin;
    YParameterDouble& m_gain;
    YParameterDouble& m_mix;
};
} // namespace

TEST_F(YAudioPluginBaseLinksTest, TheHostListIsWhatLinksSee)
{
    YParameterLinkHost& host = m_plugin;
    EXPECT_EQ(host.GetLinkTargetCount(), m_plugin.GetRecordCount());
    EXPECT_EQ(host.GetLinkTarget(0), &m_gain);
    EXPECT_EQ(host.GetLinkTarget(1), &m_mix);
    EXPECT_EQ(host.GetLinkTarget(-1), nullptr);
    // 2 is the count, the first index past the end; it gives null as a negative index does.
    EXPECT_EQ(host.GetLinkTarget(2), nullptr);
    EXPECT_TRUE(host.GetLinkTargetName(1) == "Mix");
    EXPECT_EQ(host.GetLinkTargetName(2).Length(), 0);
}

TEST_F(YAudioPluginBaseLinksTest, NamesThatMatchNothingResolveToNoParameter)
{
    YParameterLinkHost& host = m_plugin;
    EXPECT_EQ(host.FindParameterByName(YString("Mix"), nullptr), 1);
    // An older form of a name still finds its parameter: here by the words it shares.
    EXPECT_EQ(host.FindParameterByName(YString("Band 1 Mix"), nullptr), 1);
    EXPECT_EQ(host.FindParameterByName(YString("Missing"), nullptr), -1);
    // The list's own shortcut gives record 0 for an empty name; a stored name never does.
    EXPECT_EQ(host.FindParameterByName(YString(), nullptr), -1);
}

TEST_F(YAudioPluginBaseLinksTest, AStaleLinkLeavesTheFirstParameterAlone)
{
    YXMLNode node(nullptr, YString("Parameter"));
    node.SetAttribute(YHashedName::FromLiteral("ParameterName"), YVariant(YString("Renamed Long Ago")));
    YParameterLink link(&m_plugin);
    // Mode 0 loads. The stored name matches nothing, so the link comes out without a target.
    link.Store(YStoreContext{0, &node});
    EXPECT_FALSE(link.HasTarget());
    m_gain.SetNormalized(0.25);
    // If a missing target were taken as record 0, this full-scale value would move Gain away from
    // 0.25.
    link.ApplyMultiParameter(1.0, &link);
    EXPECT_DOUBLE_EQ(m_gain.GetNormalized(), 0.25);
    EXPECT_DOUBLE_EQ(m_mix.GetNormalized(), 0.0);
}
