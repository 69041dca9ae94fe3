/*
 * Exercises the range parameters a section offers its host and the saving and loading of link
 * presets. A Section builds one resolved link per target name, and each range group forwards by
 * its index to the link at the same index. Targets must be added to the host before the Section
 * that names them. Results are read from the links, from the counters in the test host and from
 * Echo, which can call back into a parameter in the middle of a notification.
 */
#include "modulation/links/YLinkParameter.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YPluginSectionBase.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestLinkHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Each UTF-16 unit is cut to one char, so only ASCII text compares faithfully.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// A link owner with its own range block and one link per target name.
class Section : public YPluginSectionBase
{
public:
    Section(YTestLinkHost& host, std::initializer_list<const char*> targets) : YPluginSectionBase(&host)
    {
        // The switch is set before the update so that the update runs with ranges on; the tests
        // then fetch groups by index.
        m_parameterRangesEnabled = true;
        UpdateParameterRanges();
        for (const char* name : targets)
        {
            // Naming and resolving come before the move, because the local pointer is null once
            // AddLink has taken the link.
            auto link = std::make_unique<YParameterLink>(&host);
            link->SetParameterName(YString(name));
            link->ResolveTarget();
            AddLink(std::move(link));
        }
        BindLinks();
    }
};

/// Counts an event and, once armed, calls back into a link parameter from inside it.
class Echo : public YEventListener
{
public:
    void OnEvent(const YParameterEventArgs&)
    {
        // Counting precedes the callback, so an inner call that notified this listener again would
        // show as a count of 2.
        ++count;
        if (back != nullptr)
        {
            innerAnswer = back->SetNormalized(0.9);
            innerText = back->GetDisplayText();
        }
    }
    // Null means count only; a parameter set here must outlive the events.
    YLinkParameter* back = nullptr;
    // Starts true, so a false afterwards proves that the inner call ran and was refused.
    bool innerAnswer = true;
    YString innerText;
    int32_t count = 0;
};

} // namespace

TEST(YLinkParameterTest, TheRangeBlockStandsForTheFirstEightLinks)
{
    YTestLinkHost host;
    host.AddTarget("Gain", 0.5);
    host.AddTarget("Mix", 0.5);
    Section section(host, {"Gain", "Mix"});
    YParameterLink& second = *section.GetLink(1);
    // Link 1 gets values unlike its defaults, so reading them through group 1 cannot succeed by
    // chance.
    second.SetMaxValue(0.75);
    second.SetRange(0.4);

    YPluginSectionBase::RangeGroup& first = *section.GetRangeGroup(0);
    EXPECT_TRUE(first.value.SetNormalized(0.25));
    EXPECT_DOUBLE_EQ(section.GetLink(0)->GetValue(), 0.25) << "the host's value reaches the link";
    EXPECT_FALSE(first.value.SetNormalized(0.25)) << "an unchanged value is no change";
    EXPECT_DOUBLE_EQ(section.GetRangeGroup(1)->maxValue.GetNormalized(), 0.75);
    EXPECT_DOUBLE_EQ(section.GetRangeGroup(1)->range.GetNormalized(), 0.4);
    EXPECT_EQ(Narrow(first.value.GetDisplayText()), Narrow(section.GetLink(0)->ValueParameter().GetDisplayText()));
    // Names count from 1 while groups count from 0, hence "Parameter 2" for group 1.
    EXPECT_EQ(Narrow(section.GetRangeGroup(1)->maxValue.GetName(false)), "Parameter 2 MaxValue");

    // Group 3 has no link behind it: it answers for none, and its changed step still notifies.
    YPluginSectionBase::RangeGroup& empty = *section.GetRangeGroup(2);
    // Attached before SetNormalized, so the final count of 1 covers both calls: the refused set
    // adds nothing and OnChanged adds one.
    Echo changed;
    empty.value.ChangedEvent().AddListener(&changed, &Echo::OnEvent);
    EXPECT_FALSE(empty.value.SetNormalized(0.5));
    EXPECT_EQ(empty.value.GetNormalized(), 0.0);
    EXPECT_EQ(empty.maxValue.GetDefaultNormalized(), 0.0);
    EXPECT_TRUE(empty.range.GetDisplayText().IsEmpty());
    EXPECT_EQ(empty.range.ParseNormalized(YString("50")), 0.0);
    empty.value.OnChanged(0.5);
    EXPECT_EQ(changed.count, 1);

    // A link added later is reached by its group at once.
    host.AddTarget("Drive", 0.5);
    auto third = std::make_unique<YParameterLink>(&host);
    third->SetValue(0.125);
    section.AddLink(std::move(third));
    EXPECT_DOUBLE_EQ(empty.value.GetNormalized(), 0.125);

    // The 24 parameters join the host's list in group order.
    EXPECT_TRUE(section.PublishRangeParameters());
    // Eight groups of three parameters make 24. Group 1 starts at 3 and maxValue follows value, so
    // it sits at 3 + 1 = 4.
    ASSERT_EQ(host.m_published.size(), 24u);
    EXPECT_EQ(host.m_published[4], &section.GetRangeGroup(1)->maxValue);
}

TEST(YLinkParameterTest, ATargetThatNotifiesBackEndsTheInnerCallAtOnce)
{
    YTestLinkHost host;
    host.AddTarget("Gain", 0.5);
    Section section(host, {"Gain"});
    YLinkParameter& value = section.GetRangeGroup(0)->value;
    Echo echo;
    echo.back = &value;
    // The listener sits on the link's own parameter, so the event also shows that the group passes
    // its changed step on.
    section.GetLink(0)->ValueParameter().ChangedEvent().AddListener(&echo, &Echo::OnEvent);
    value.OnChanged(0.3);
    EXPECT_EQ(echo.count, 1);
    EXPECT_FALSE(echo.innerAnswer) << "the inner value operation returned without the lock";
    EXPECT_FALSE(echo.innerText.IsEmpty()) << "a text is made while a value operation runs";
    // Zero also shows that OnChanged(0.3) only notifies: neither 0.3 nor the inner 0.9 is stored.
    EXPECT_DOUBLE_EQ(section.GetLink(0)->GetValue(), 0.0) << "the inner change did not happen";
}

TEST(YLinkParameterTest, LinkPresetsSaveAndLoadWholeOrNotAtAll)
{
    YTestLinkHost host;
    host.AddTarget("Gain", 0.5);
    host.AddTarget("Mix", 0.5);
    host.AddTarget("Drive", 0.5);
    Section source(host, {"Gain", "Mix", "Drive"});
    // A value off the default marks the middle link, so its place and content can be recognised
    // after loading.
    source.GetLink(1)->SetValue(0.2);

    YXMLNode preset(nullptr, YString("Preset"));
    EXPECT_TRUE(source.SavePreset(preset, YString("Three"), YString("links")));
    ASSERT_EQ(preset.GetChildCount(), 3);
    EXPECT_EQ(Narrow(preset.GetFirstChild()->GetName()), "Parameter");

    Section target(host, {"Drive"});
    EXPECT_TRUE(target.LoadPreset(preset));
    ASSERT_EQ(target.GetLinkCount(), 3);
    EXPECT_EQ(target.GetLink(2)->GetTarget(), 2);
    EXPECT_DOUBLE_EQ(target.GetLink(1)->GetValue(), 0.2);
    // Both sections share this host, so a count of 1 also shows that building them and saving the
    // preset notified nothing.
    EXPECT_EQ(host.m_changeNotifications, 1);
    EXPECT_EQ(host.m_replacementLogCleared, 1) << "the replacement log starts empty";
    EXPECT_EQ(host.m_replacementLogShown, 1) << "and is shown after the load";

    // A preset whose second link cannot be read changes nothing and is answered as a failure.
    YXMLNode broken;
    broken.CopyFrom(preset);
    YXMLNode* second = broken.GetFirstChild()->GetNextSibling();
    second->SetAttribute(YHashedName::FromLiteral("ParameterExpressionEnabled"), YVariant(int8_t{1}));
    // The product lacks its right operand, so this link fails to parse after the first one has
    // been read.
    second->SetAttribute(YHashedName::FromLiteral("ParameterExpression"), YVariant(YString("x*")));
    Section kept(host, {"Mix"});
    // Comparing the pointer later proves that the very same link object stayed, not an equal copy.
    YParameterLink* before = kept.GetLink(0);
    EXPECT_FALSE(kept.LoadPreset(broken));
    ASSERT_EQ(kept.GetLinkCount(), 1);
    EXPECT_EQ(kept.GetLink(0), before);
    EXPECT_EQ(host.m_changeNotifications, 2) << "the plug-in is told either way";
    EXPECT_EQ(host.m_replacementLogShown, 2) << "the log of a failed load is shown too";

    // A preset without links empties the section.
    YXMLNode none(nullptr, YString("Preset"));
    EXPECT_TRUE(kept.LoadPreset(none));
    EXPECT_EQ(kept.GetLinkCount(), 0);
}

namespace
{

// Global because the receiver is a plain function and carries no state of its own.
std::vector<std::string> g_debugTexts;
void RecordDebugText(const YString& text)
{
    g_debugTexts.push_back(Narrow(text));
}

/// A link owner whose link store fails on its second link: with an exception of the framework or
/// with one of another kind.
class FailingSection : public Section
{
public:
    FailingSection(YTestLinkHost& host, bool framework) : Section(host, {"Gain"}), m_framework(framework) {}

protected:
    void StoreLink(YParameterLink& link, const YStoreContext& context) override
    {
        // Saving passes through uncounted, as the short circuit skips the increment. With three
        // stored links the failure falls in the middle, one link read and one still to come.
        if (!context.IsSaving() && ++m_loads == 2)
        {
            if (m_framework)
                throw YException(YString::FromLiteral("Test"), YString("no link"), 2);
            throw std::runtime_error("no link");
        }
        YPluginSectionBase::StoreLink(link, context);
    }

private:
    bool m_framework;
    int32_t m_loads = 0;
};

} // namespace

TEST(YLinkParameterTest, AFailingLinkPresetIsAnsweredAndOnlyAForeignFailureIsLogged)
{
    YCatchAll::SetReceiver(&RecordDebugText);
    for (const bool framework : {true, false})
    {
        g_debugTexts.clear();
        YTestLinkHost host;
        host.AddTarget("Gain", 0.5);
        host.AddTarget("Mix", 0.5);
        YXMLNode preset(nullptr, YString("Preset"));
        // The temporary section is gone after this statement; the preset node alone carries the
        // three links on.
        Section(host, {"Mix", "Gain", "Mix"}).SavePreset(preset, YString("Three"), YString());
        FailingSection section(host, framework);
        YParameterLink* before = section.GetLink(0);
        EXPECT_FALSE(section.LoadPreset(preset)) << framework;
        ASSERT_EQ(section.GetLinkCount(), 1) << framework;
        EXPECT_EQ(section.GetLink(0), before) << "the links there stay";
        EXPECT_EQ(host.m_replacementLogShown, 1) << framework;
        if (framework)
        {
            EXPECT_TRUE(g_debugTexts.empty());
        }
        else
        {
            // Exactly one text is expected, naming the operation; the framework round above
            // expects none.
            EXPECT_EQ(g_debugTexts, (std::vector<std::string>{"SYSTEM EXCEPTION! LoadPreset"}));
        }
    }
    // The receiver is static state that would otherwise outlast this test.
    YCatchAll::SetReceiver(nullptr);
}
