#include "modulation/links/YPluginSectionBase.h"

#include "foundation/text/YHashedName.h"
#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestLinkHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Casts each UTF-16 unit to one char, so the result is right for ASCII text only. The range names
// compared here are ASCII.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

// The base as an owner of its own, with the range block asked for by the owner.
class YTestSection : public YPluginSectionBase
{
public:
    explicit YTestSection(YParameterLinkHost* plugin, bool ownBlock = false) : YPluginSectionBase(plugin)
    {
        if (ownBlock)
        {
            // The switch has to be set before the update, because UpdateParameterRanges reads it
            // to decide whether a block is wanted.
            m_parameterRangesEnabled = true;
            UpdateParameterRanges();
        }
    }
};
} // namespace

TEST(YPluginSectionBaseTest, ARangeBlockIsMadeWhenThePlugInOrTheOwnerAsks)
{
    YTestLinkHost host;
    YTestSection plain(&host);
    // Without a block the lookup answers null and publishing answers false, so a caller has to
    // check the group before using it.
    EXPECT_EQ(plain.GetRangeGroup(0), nullptr);
    EXPECT_FALSE(plain.PublishRangeParameters());

    YTestSection own(&host, true);
    ASSERT_NE(own.GetRangeGroup(7), nullptr);
    EXPECT_FALSE(own.UpdateParameterRanges()); // one block only

    // Set before the section is made: the constructor already builds the block when the plug-in
    // asks, with no update call.
    host.m_rangeParameters = true;
    YTestSection section(&host);
    ASSERT_NE(section.GetRangeGroup(0), nullptr);
    // Names count from 1 while groups count from 0, so group 3 reads "Parameter 4".
    EXPECT_EQ(Narrow(section.GetRangeGroup(0)->value.GetNameText()), "Parameter 1 Value");
    EXPECT_EQ(Narrow(section.GetRangeGroup(7)->maxValue.GetNameText()), "Parameter 8 MaxValue");
    EXPECT_EQ(Narrow(section.GetRangeGroup(3)->range.GetNameText()), "Parameter 4 Range");
    // With no link behind them the range parameters answer for none.
    EXPECT_EQ(section.GetRangeGroup(0)->maxValue.GetNormalized(), 0.0);
    EXPECT_EQ(section.GetRangeGroup(0)->range.GetNormalized(), 0.0);

    // Publication is retried until every parameter found its place.
    EXPECT_TRUE(section.IsRangePublicationPending());
    host.m_refusePublishing = true;
    EXPECT_FALSE(section.PublishRangeParameters());
    EXPECT_TRUE(section.IsRangePublicationPending());
    host.m_refusePublishing = false;
    EXPECT_TRUE(section.PublishRangeParameters());
    EXPECT_FALSE(section.IsRangePublicationPending());
    // Eight groups of value, maxValue and range make 24. They arrive group by group, so group 7's
    // range stands at 7 * 3 + 2 = 23.
    EXPECT_EQ(host.m_published.size(), 24u);
    EXPECT_EQ(host.m_published[0], &section.GetRangeGroup(0)->value);
    EXPECT_EQ(host.m_published[23], &section.GetRangeGroup(7)->range);
    // With nothing pending a second call answers false and hands over nothing, so no parameter is
    // registered twice.
    EXPECT_FALSE(section.PublishRangeParameters());
    EXPECT_EQ(host.m_published.size(), 24u);
}

TEST(YPluginSectionBaseTest, BindingGivesEveryLinkThePlugInAndTheSectionLock)
{
    YTestLinkHost host;
    YTestLinkHost other;
    YTestSection section(&host);
    // The link starts with the other plug-in, so that the change made by BindLinks shows. AddLink
    // takes ownership; the raw pointer is valid only while the section keeps the link.
    YParameterLink* link = section.AddLink(std::make_unique<YParameterLink>(&other));
    EXPECT_EQ(section.GetFirstLink(), link);
    section.BindLinks();
    EXPECT_EQ(link->GetPlugin(), &host);
    EXPECT_EQ(link->ValueParameter().GetPlugin(), &host);
    EXPECT_EQ(link->ValueParameter().GetLock(), &section.GetSectionLock());
    EXPECT_EQ(link->MaxValueParameter().GetLock(), nullptr);
}

TEST(YPluginSectionBaseTest, TheLinkListIsStoredAsChildElementsOfTheGivenName)
{
    YTestLinkHost host;
    host.AddTarget("Gain");
    host.AddTarget("Mix");
    YTestSection section(&host);
    // Added in the reverse order of the targets, so link 0 holds target 1. A load that lost the
    // order would swap the two indices checked below.
    for (const char* name : {"Mix", "Gain"})
    {
        YParameterLink* link = section.AddLink(std::make_unique<YParameterLink>(&host));
        link->SetParameterName(YString(name));
        link->ResolveTarget();
    }
    YXMLNode node(nullptr, YString("Section"));
    section.StoreLinks(YStoreContext{YStoreContext::kSave, &node}, YString("Link"));
    ASSERT_EQ(node.GetChildCount(), 2);
    // A child under another name, which the load has to pass over.
    new YXMLNode(&node, YString("Other"));

    // The link added before loading must go: two links come back, not three. The element name is
    // also given in lower case, so matching ignores case.
    YTestSection loaded(&host);
    loaded.AddLink(std::make_unique<YParameterLink>(&host));
    loaded.StoreLinks(YStoreContext{0, &node}, YString("link"));
    ASSERT_EQ(loaded.GetLinkCount(), 2);
    EXPECT_EQ(loaded.GetLink(0)->GetTarget(), 1);
    EXPECT_EQ(loaded.GetLink(1)->GetTarget(), 0);
    EXPECT_TRUE(loaded.IsLinkedTo(1));
    // A link whose parameter is disabled no longer counts as linking its target.
    loaded.GetLink(0)->SetParameterEnabled(false);
    EXPECT_FALSE(loaded.IsLinkedTo(1));

    // Only the index is dropped. The stored name "Gain" remains, and ResolveLinks finds index 0
    // from it again.
    loaded.GetLink(1)->SetTarget(-1);
    loaded.ResolveLinks();
    EXPECT_EQ(loaded.GetLink(1)->GetTarget(), 0);

    loaded.DeleteLinks();
    EXPECT_EQ(loaded.GetLinkCount(), 0);
    // Deleting from a list that is already empty is allowed.
    loaded.DeleteLinks();
    section.Clear();
    EXPECT_EQ(section.GetLinkCount(), 0);
}

TEST(YPluginSectionBaseTest, LoadingAnElementWithoutLinkChildrenLeavesTheListEmpty)
{
    YTestLinkHost host;
    host.AddTarget("Gain");
    YTestSection section(&host);
    section.AddLink(std::make_unique<YParameterLink>(&host));
    section.AddLink(std::make_unique<YParameterLink>(&host));
    YXMLNode node(nullptr, YString("Section"));
    new YXMLNode(&node, YString("Other"));
    section.StoreLinks(YStoreContext{0, &node}, YString("Parameter"));
    EXPECT_EQ(section.GetLinkCount(), 0);

    // A preset without links empties the section too, and still answers true.
    section.AddLink(std::make_unique<YParameterLink>(&host));
    YXMLNode preset(nullptr, YString("Preset"));
    EXPECT_TRUE(section.LoadPreset(preset));
    EXPECT_EQ(section.GetLinkCount(), 0);
}

TEST(YPluginSectionBaseTest, ParameterRangesEnabledMakesAndRemovesTheRangeBlock)
{
    YTestLinkHost host;
    YTestSection section(&host);
    // The query answers what the update would answer, but leaves the block as it is.
    EXPECT_FALSE(section.WouldUpdateParameterRanges());
    EXPECT_FALSE(section.UpdateParameterRanges()) << "neither the switch nor the plug-in asks";
    EXPECT_EQ(section.GetRangeGroup(0), nullptr);

    section.m_parameterRangesEnabled = true;
    EXPECT_TRUE(section.WouldUpdateParameterRanges());
    EXPECT_TRUE(section.UpdateParameterRanges());
    EXPECT_FALSE(section.UpdateParameterRanges()) << "the block exists already";
    // Groups 0 to 3 are visible to the host and carry number 0; groups 4 to 7 are hidden and carry
    // 120000. The link index follows the group in both halves.
    for (int32_t g = 0; g < YPluginSectionBase::kRangeGroups; ++g)
    {
        YPluginSectionBase::RangeGroup& group = *section.GetRangeGroup(g);
        for (const YLinkParameter* parameter : {&group.value, &group.maxValue, &group.range})
        {
            EXPECT_EQ(parameter->HasFlag(YParameterBase::kHostVisible), g < 4) << g;
            EXPECT_EQ(parameter->GetNumber(), g < 4 ? 0 : 120000) << g;
            EXPECT_EQ(parameter->GetLinkIndex(), g);
        }
    }
    EXPECT_EQ(Narrow(section.GetRangeGroup(4)->range.GetNameText()), "Parameter 5 Range");

    // Clearing the switch does not remove the block by itself; the update after it does, and drops
    // the pending publication too. GetRangeGroup answers null from then on.
    section.m_parameterRangesEnabled = false;
    EXPECT_TRUE(section.WouldUpdateParameterRanges());
    EXPECT_TRUE(section.UpdateParameterRanges());
    EXPECT_EQ(section.GetRangeGroup(0), nullptr);
    EXPECT_FALSE(section.IsRangePublicationPending());
    EXPECT_FALSE(section.UpdateParameterRanges());

    // While the plug-in asks for range parameters, switching the owner's flag off keeps the block.
    host.m_rangeParameters = true;
    YTestSection asked(&host);
    ASSERT_NE(asked.GetRangeGroup(0), nullptr);
    asked.m_parameterRangesEnabled = false;
    EXPECT_FALSE(asked.UpdateParameterRanges());
    EXPECT_NE(asked.GetRangeGroup(0), nullptr);
}
