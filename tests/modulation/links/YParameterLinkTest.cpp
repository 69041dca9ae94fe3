/*
 * Checks how a link carries a source value to its target and back, and how it is stored. A source
 * from 0 to 1 passes through inversion, shape, expression and range mode before the target is set,
 * while a modulator enters as a bipolar value and skips the expression. An expression takes effect
 * only after CompileExpression, and its variables only after PrepareExpressionVariables. The
 * fixture supplies a host with two targets and one link on the first; most checks drive a link and
 * read the target's normalized value.
 */
#include "modulation/links/YParameterLink.h"

#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "modulation/links/YPluginSectionBase.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestLinkHost.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <string>

namespace
{
// Units are narrowed one by one, which keeps ASCII text intact and nothing beyond it.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

// The context holds only the node's address, so the node must live until Store returns.
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

// Loading is the absence of the save flag, hence the 0.
YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YHashedName(YString(key)));
}

// GetAttribute takes no key: it returns the attribute that HasAttribute found last. The
// expectation is therefore also the lookup and cannot be dropped.
YVariant& Get(YXMLNode& node, const char* key)
{
    EXPECT_TRUE(node.HasAttribute(YHashedName(YString(key)))) << key;
    return node.GetAttribute();
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YHashedName(YString(key)), value);
}

class YParameterLinkTest : public ::testing::Test
{
protected:
    YParameterLinkTest()
    {
        // The order fixes the indices that tests write as plain numbers: Gain is 0, which is also
        // a new link's target, Mix is 1, and 2 is the first index without a target.
        m_gain = m_host.AddTarget("Gain", 0.25);
        m_mix = m_host.AddTarget("Mix", 0.75);
        m_link.SetParameterName(YString("Gain"));
        // The target is set by index, without a lookup by name, so the host's lookup counter is
        // still 0 when a test begins.
        m_link.SetTarget(m_gain);
    }

    // Applies w as a multiparameter would and returns what the target holds afterwards.
    double Drive(YParameterLink& link, double w, const YParameterLink* first = nullptr)
    {
        // Without a given first link the link acts as its own first. The target is read back at
        // once, so several links may drive the same one in turn.
        link.ApplyMultiParameter(w, first != nullptr ? first : &link);
        return m_host.Normalized(link.GetTarget());
    }

    // Declared before the link, because members are destroyed in reverse order and the link keeps
    // using its host.
    YTestLinkHost m_host;
    YParameterLink m_link{&m_host};
    int32_t m_gain = 0;
    int32_t m_mix = 0;
};
} // namespace

// From 0 to 1 in from-to mode is the identity. These are the defaults of a link made in code; an
// element that lacks attributes loads others, symmetric mode around 0.5.
TEST_F(YParameterLinkTest, ANewLinkMapsTheWholeRangeOntoItself)
{
    YParameterLink fresh(&m_host);
    EXPECT_EQ(fresh.GetTarget(), 0);
    EXPECT_EQ(fresh.GetFullRange(), YParameterLink::kFromTo);
    EXPECT_EQ(fresh.GetValue(), 0.0);
    EXPECT_EQ(fresh.GetMaxValue(), 1.0);
    EXPECT_EQ(fresh.GetRange(), 1.0);
    EXPECT_TRUE(fresh.IsParameterEnabled());
    EXPECT_EQ(fresh.GetValueBackup(), -1.0);
    EXPECT_EQ(Narrow(fresh.GetExpression()), "x");
    for (double w : {0.0, 0.25, 0.5, 1.0})
        EXPECT_EQ(Drive(m_link, w), w) << w;
}

// With V the value, M the maximum and W the range, modes 0 and 1 swing around a centre, 2 and 3 go
// one way from V, and 4 runs from V to M.
TEST_F(YParameterLinkTest, EveryMappingModeGivesItsRange)
{
    struct Case
    {
        int32_t mode;
        double value, maxValue, range;
        double at0, atHalf, at1;
    };
    // In the first row W / 2 is 0.5 but only 0.2 is left above 0.8, so the swing shrinks on both
    // sides and gives 0.6 to 1. Mode 1 keeps the full swing and shifts the centre instead: 0.9
    // with W / 2 = 0.2 becomes 0.8.
    const Case cases[] = {
        {0, 0.8, 1.0, 1.0, 0.8 - 0.2, 0.8, 1.0},          // depth cut to 0.2 at the top
        {0, 0.5, 1.0, 0.4, 0.5 - 0.2, 0.5, 0.5 + 0.2},    // depth W / 2
        {1, 0.9, 1.0, 0.4, 0.8 - 0.2, 0.8, 0.8 + 0.2},    // centre moved in to 0.8
        {1, 0.1, 1.0, 0.4, 0.0, 0.2, 0.4},                // centre moved up to 0.2
        {2, 0.2, 1.0, 0.5, 0.2, 0.2 + 0.25, 0.2 + 0.5},   // upwards by W
        {2, 0.8, 1.0, 0.5, 0.8, 0.8 + 0.5 * (1.0 - 0.8), 1.0}, // upwards, cut at 1
        {3, 0.7, 1.0, 0.5, 0.7, 0.7 - 0.25, 0.7 - 0.5},   // downwards by W
        {3, 0.3, 1.0, 0.5, 0.3, 0.3 - 0.15, 0.0},         // downwards, cut at 0
        {4, 0.2, 0.6, 1.0, 0.2, 0.2 + 0.5 * (0.6 - 0.2), 0.6},
        {4, 0.9, 0.1, 1.0, 0.9, 0.9 + 0.5 * (0.1 - 0.9), 0.1}, // from V down to M
        {7, 0.35, 1.0, 1.0, 0.35, 0.35, 0.35},            // unknown mode: the Value
        {-1, 0.35, 1.0, 1.0, 0.35, 0.35, 0.35},
    };
    for (const Case& c : cases)
    {
        // Every row sets all four inputs, so no row depends on the one before it.
        m_link.SetFullRange(c.mode);
        m_link.SetValue(c.value);
        m_link.SetMaxValue(c.maxValue);
        m_link.SetRange(c.range);
        EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), c.at0) << c.mode << " " << c.value;
        EXPECT_DOUBLE_EQ(Drive(m_link, 0.5), c.atHalf) << c.mode << " " << c.value;
        EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), c.at1) << c.mode << " " << c.value;
    }
}

TEST_F(YParameterLinkTest, InversionMirrorsTheSourceBeforeTheRange)
{
    m_link.SetFullRange(YParameterLink::kFromTo);
    m_link.SetValue(0.2);
    m_link.SetMaxValue(0.6);
    m_link.SetInvert(true);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), 0.6);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.2);
    // The source 0.25 turns into 0.75 first, giving 0.2 + 0.75 * 0.4 = 0.5. Mirroring the result
    // instead would give 0.7.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.25), 0.2 + 0.75 * 0.4);

    m_link.SetFullRange(YParameterLink::kSymmetric);
    m_link.SetValue(0.5);
    m_link.SetRange(0.5);
    // The inversion set above still holds: source 0 becomes 1, the upper end, 0.5 + 0.5 / 2 =
    // 0.75.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), 0.75);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.25);
}

// The borrowed range is 0.2 to 0.6 from the first link. Only the second link inverts, so the same
// source sends the two to opposite ends.
TEST_F(YParameterLinkTest, UseFirstRangeTakesTheFirstLinksModeAndRangeButKeepsItsOwnInversion)
{
    YParameterLink first(&m_host);
    first.SetTarget(m_mix);
    first.SetFullRange(YParameterLink::kFromTo);
    first.SetValue(0.2);
    first.SetMaxValue(0.6);
    first.SetUseFirstRange(true); // ignored on the first link itself
    first.SetValue(0.2);

    m_link.SetUseFirstRange(true);
    m_link.SetInvert(true);
    m_link.SetFullRange(YParameterLink::kSymmetric);
    m_link.SetValue(0.9);
    // Source 0 is inverted to 1 by the link's own switch and then meets the first link's maximum,
    // 0.6.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0, &first), 0.6);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0, &first), 0.2);
    EXPECT_DOUBLE_EQ(Drive(first, 1.0, &first), 0.6);

    m_link.SetUseFirstRange(false);
    // Back on its own symmetric range around 0.9, the swing is cut to 0.1, and the inverted 0
    // reaches 0.9 + 0.1 = 1.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0, &first), 1.0);
}

// A bipolar source s gives 0.5 + s * 0.25 here, so -1 lands on 0.25 and 0.5 on 0.625.
TEST_F(YParameterLinkTest, TheModulatorFormTakesABipolarOutputUnclamped)
{
    m_link.SetFullRange(YParameterLink::kSymmetric);
    m_link.SetValue(0.5);
    m_link.SetRange(0.5);
    m_link.ApplyModulator(-1.0, &m_link);
    EXPECT_DOUBLE_EQ(m_host.Normalized(m_gain), 0.25);
    m_link.ApplyModulator(0.5, &m_link);
    EXPECT_DOUBLE_EQ(m_host.Normalized(m_gain), 0.625);
    // The result would be 0.5 + 3 * 0.25 = 1.25 and the target holds it at 1. A source clamped to
    // 1 would have stopped at 0.75.
    m_link.ApplyModulator(3.0, &m_link);
    EXPECT_DOUBLE_EQ(m_host.Normalized(m_gain), 1.0);
    // A modulator never runs the expression.
    m_link.SetExpression(YString("1-x"));
    m_link.SetExpressionEnabled(true);
    m_link.CompileExpression(false);
    // Had "1-x" run, the lower end would have become the upper one, 0.75. MapModulator only
    // computes; ApplyModulator also sets the target.
    EXPECT_DOUBLE_EQ(m_link.MapModulator(-1.0, &m_link), 0.25);
}

TEST_F(YParameterLinkTest, TheTargetChangesOnlyWhenTheValueDiffersAndRunsItsChangedStep)
{
    YParameterDouble& target = m_host.Target(m_gain);
    // The target starts at 0.25, so 0.5 is a change. The applied value shows that the changed step
    // ran, and the same value again is answered with false.
    EXPECT_TRUE(m_link.ApplyToTarget(0.5));
    EXPECT_DOUBLE_EQ(target.GetApplied(), 0.5);
    EXPECT_FALSE(m_link.ApplyToTarget(0.5));
    m_link.SetTarget(-1);
    EXPECT_FALSE(m_link.ApplyToTarget(0.1));
    // Two targets exist, so 2 lies just past the end and is treated like -1: nothing is set.
    m_link.SetTarget(2);
    EXPECT_FALSE(m_link.ApplyToTarget(0.1));
    EXPECT_DOUBLE_EQ(m_host.Normalized(m_gain), 0.5);
    EXPECT_DOUBLE_EQ(m_host.Normalized(m_mix), 0.75);
}

TEST_F(YParameterLinkTest, TheInverseMappingReadsTheTargetBackThroughTheRange)
{
    m_link.SetValue(0.2);
    m_link.SetMaxValue(0.6);
    m_host.Target(m_gain).SetNormalized(0.5);
    // The target's place between V and M is (0.5 - 0.2) / 0.4 = 0.75.
    EXPECT_DOUBLE_EQ(m_link.MapInverse(), (0.5 - 0.2) / 0.4);
    m_host.Target(m_gain).SetNormalized(0.9);
    // 0.9 lies beyond M, and the raw quotient 1.75 is held to 1.
    EXPECT_EQ(m_link.MapInverse(), 1.0);
    // With M equal to V the span is zero. The answer is then the end on the target's side: 1 for a
    // target above V, 0 for one below.
    m_link.SetMaxValue(0.2);
    EXPECT_EQ(m_link.MapInverse(), 1.0);
    m_host.Target(m_gain).SetNormalized(0.1);
    EXPECT_EQ(m_link.MapInverse(), 0.0);
    m_link.SetTarget(-1);
    m_link.SetMaxValue(0.6);
    EXPECT_EQ(m_link.MapInverse(), 0.0);
}

// Only what differs from the stored defaults is written. Mode 4 differs from 0 and the value 0
// from 0.5, while the maximum, the range and the enabled switch match theirs and are left out. The
// name makes the third attribute.
TEST_F(YParameterLinkTest, ANewLinkSavesItsNameModeAndValue)
{
    YXMLNode node(nullptr, YString("Parameter"));
    m_link.Store(Saving(node));
    EXPECT_EQ(node.GetAttributeCount(), 3);
    EXPECT_EQ(Narrow(Get(node, "ParameterName").GetString()), "Gain");
    EXPECT_EQ(Get(node, "FullRange").GetInt(), 4);
    EXPECT_EQ(Get(node, "Value").GetDouble(), 0.0);
}

TEST_F(YParameterLinkTest, TheStoredFormRoundTrips)
{
    // Each field gets a value unlike its stored default, since a default would be left out and
    // prove nothing about saving.
    m_link.SetParameterEnabled(false);
    m_link.SetParameterName(YString("Mix"));
    m_link.SetName(YString("Depth"));
    m_link.SetValue(0.125);
    m_link.SetMaxValue(0.875);
    m_link.SetRange(0.375);
    m_link.SetFullRange(YParameterLink::kDownwards);
    m_link.SetInvert(true);
    m_link.SetUseFirstRange(true);
    m_link.SetExpressionEnabled(true);
    m_link.SetExpressionPostProcess(true);
    m_link.SetExpression(YString("X*0.5"));

    YXMLNode node(nullptr, YString("Parameter"));
    m_link.Store(Saving(node));
    EXPECT_EQ(Get(node, "ParameterEnabled").GetInt(), 0);
    EXPECT_EQ(Narrow(Get(node, "ParameterExpression").GetString()), "X*0.5");

    YParameterLink loaded(&m_host);
    loaded.Store(Loading(node));
    EXPECT_FALSE(loaded.IsParameterEnabled());
    EXPECT_EQ(Narrow(loaded.GetParameterName()), "Mix");
    // Only the name was changed to Mix before saving, while the saved link still pointed at Gain.
    // The result shows that the target is found again by name.
    EXPECT_EQ(loaded.GetTarget(), m_mix);
    EXPECT_EQ(Narrow(loaded.GetName()), "Depth");
    EXPECT_EQ(loaded.GetValue(), 0.125);
    EXPECT_EQ(loaded.GetMaxValue(), 0.875);
    EXPECT_EQ(loaded.GetRange(), 0.375);
    EXPECT_EQ(loaded.GetFullRange(), YParameterLink::kDownwards);
    EXPECT_TRUE(loaded.GetInvert());
    EXPECT_TRUE(loaded.GetUseFirstRange());
    EXPECT_TRUE(loaded.IsExpressionEnabled());
    EXPECT_TRUE(loaded.IsExpressionPostProcess());
    // Nothing here compiles the expression, so loading must have done it.
    EXPECT_TRUE(loaded.IsExpressionUsable());
    EXPECT_EQ(Narrow(loaded.GetExpression()), "X*0.5");

    YXMLNode again(nullptr, YString("Parameter"));
    loaded.Store(Saving(again));
    // Saving the loaded link must give the same element, which also covers fields not checked one
    // by one.
    EXPECT_EQ(again.Compare(node), 0);
}

TEST_F(YParameterLinkTest, AnElementWithOnlyANameLoadsTheStoredDefaults)
{
    YXMLNode node(nullptr, YString("Parameter"));
    Set(node, "ParameterName", YVariant(YString("Mix")));
    YParameterLink loaded(&m_host);
    // Inversion and expression are set beforehand to show that loading resets what the element
    // does not mention instead of keeping it.
    loaded.SetInvert(true);
    loaded.SetExpression(YString("1-x"));
    loaded.Store(Loading(node));
    EXPECT_TRUE(loaded.IsParameterEnabled());
    EXPECT_EQ(loaded.GetTarget(), m_mix);
    EXPECT_EQ(loaded.GetFullRange(), YParameterLink::kSymmetric);
    EXPECT_EQ(loaded.GetValue(), 0.5);
    EXPECT_EQ(loaded.GetMaxValue(), 1.0);
    EXPECT_EQ(loaded.GetRange(), 1.0);
    EXPECT_FALSE(loaded.GetInvert());
    EXPECT_EQ(Narrow(loaded.GetExpression()), "x");
    // Symmetric around 0.5 with range 1 swings by 0.5 either way, which is the identity again,
    // like the from-to default of a new link.
    for (double w : {0.0, 0.5, 1.0})
        EXPECT_DOUBLE_EQ(Drive(loaded, w), w) << w;
    EXPECT_TRUE(m_host.m_unresolved.empty());
}

TEST_F(YParameterLinkTest, AnEmptyNameDisablesTheLinkAndReadsNothingElse)
{
    YXMLNode node(nullptr, YString("Parameter"));
    Set(node, "Value", YVariant(0.9));
    Set(node, "FullRange", YVariant(int32_t{2}));
    YParameterLink loaded(&m_host);
    loaded.Store(Loading(node));
    // The stored 0.9 and mode 2 are ignored: the link keeps its new-link defaults, and the host is
    // not even asked for a parameter.
    EXPECT_FALSE(loaded.IsParameterEnabled());
    EXPECT_EQ(loaded.GetTarget(), 0);
    EXPECT_EQ(loaded.GetValue(), 0.0);
    EXPECT_EQ(loaded.GetFullRange(), YParameterLink::kFromTo);
    EXPECT_EQ(m_host.m_lookups, 0);

    // Resolving later follows the same rule: an empty name switches the link off and returns the
    // target to 0, whatever was set before.
    loaded.SetTarget(1);
    loaded.SetParameterEnabled(true);
    EXPECT_FALSE(loaded.ResolveTarget());
    EXPECT_FALSE(loaded.IsParameterEnabled());
    EXPECT_EQ(loaded.GetTarget(), 0);
}

TEST_F(YParameterLinkTest, AStaleNameDrivesNoParameterAndIsReported)
{
    YXMLNode node(nullptr, YString("Parameter"));
    Set(node, "ParameterName", YVariant(YString("Vanished")));
    YParameterLink loaded(&m_host);
    loaded.Store(Loading(node));
    // Unlike an empty name, an unknown one leaves the link on, merely without a target.
    EXPECT_TRUE(loaded.IsParameterEnabled());
    EXPECT_FALSE(loaded.HasTarget());
    ASSERT_EQ(m_host.m_unresolved.size(), 1u);
    EXPECT_EQ(Narrow(m_host.m_unresolved[0]), "Vanished");

    for (double w : {0.0, 1.0})
        loaded.ApplyMultiParameter(w, &loaded);
    loaded.ApplyModulator(1.0, &loaded);
    EXPECT_EQ(m_host.Normalized(m_gain), 0.25);
    EXPECT_EQ(m_host.Normalized(m_mix), 0.75);
    EXPECT_EQ(loaded.MapInverse(), 0.0);
    // Resolution keeps the name: once the parameter exists the link finds it.
    const int32_t vanished = m_host.AddTarget("Vanished");
    // The name has to survive the failed lookup, or this second attempt would have nothing to
    // search for.
    EXPECT_TRUE(loaded.ResolveTarget());
    EXPECT_EQ(loaded.GetTarget(), vanished);
}

TEST_F(YParameterLinkTest, ARenamedParameterIsFoundAndItsNewNameKept)
{
    // No target is called "Old"; the host's lookup answers with this one. The link takes over the
    // new name, so its next save writes "New".
    const int32_t renamed = m_host.AddTarget("New");
    YXMLNode node(nullptr, YString("Parameter"));
    Set(node, "ParameterName", YVariant(YString("Old")));
    YParameterLink loaded(&m_host);
    loaded.Store(Loading(node));
    EXPECT_EQ(loaded.GetTarget(), renamed);
    EXPECT_EQ(Narrow(loaded.GetParameterName()), "New");
    EXPECT_TRUE(m_host.m_unresolved.empty());
}

TEST_F(YParameterLinkTest, StoredRangeValuesAreHeldToTheRange)
{
    struct Case
    {
        double stored;
        double loaded;
    };
    // Finite values and infinity go to the nearer end, but not-a-number has no nearer end and
    // falls back to the stored default 0.5.
    const Case cases[] = {{2.0, 1.0}, {-3.0, 0.0}, {0.3, 0.3}, {std::numeric_limits<double>::quiet_NaN(), 0.5},
                          {std::numeric_limits<double>::infinity(), 1.0}};
    for (const Case& c : cases)
    {
        YXMLNode node(nullptr, YString("Parameter"));
        Set(node, "ParameterName", YVariant(YString("Gain")));
        Set(node, "Value", YVariant(c.stored));
        // Text that is no number reads as mode 0, symmetric, and does not stop the load.
        Set(node, "FullRange", YVariant(YString("not a number")));
        YParameterLink loaded(&m_host);
        loaded.Store(Loading(node));
        EXPECT_EQ(loaded.GetValue(), c.loaded) << c.stored;
        EXPECT_EQ(loaded.GetFullRange(), 0);
    }
}

// A distance of 1e-11 from the default counts as equal and 2e-10 does not, so the tolerance lies
// between the two.
TEST_F(YParameterLinkTest, ValuesWithinATinyDistanceOfTheirStoredDefaultsAreNotWritten)
{
    m_link.SetValue(0.5 + 1e-11);
    m_link.SetMaxValue(1.0 - 1e-11);
    m_link.SetRange(1.0 - 2e-10);
    YXMLNode node(nullptr, YString("Parameter"));
    m_link.Store(Saving(node));
    EXPECT_FALSE(Has(node, "Value"));
    EXPECT_FALSE(Has(node, "MaxValue"));
    EXPECT_TRUE(Has(node, "Range"));
}

TEST_F(YParameterLinkTest, TheRangeParametersShowTheTargetsText)
{
    // The target runs from 0 to 2, so normalized and shown values differ: 0.5 is shown as 100% and
    // the text 150 parses to 1.5 / 2 = 0.75.
    YParameterPercents wide(YValueReference<double>(0.0), 0.0, 2.0);
    const int32_t index = m_host.AddExternal(wide, "Wide");
    m_link.SetTarget(index);
    m_link.SetValue(0.5);
    EXPECT_EQ(Narrow(m_link.ValueParameter().GetDisplayText()), "100.0%");
    EXPECT_EQ(Narrow(m_link.MaxValueParameter().FormatNormalized(0.25)), "50.0%");
    EXPECT_DOUBLE_EQ(m_link.ValueParameter().ParseNormalized(YString("150")), 0.75);

    // Without a target the range values show and read their own percent.
    m_link.SetTarget(-1);
    // Still 50%, so the parsing above returned its result without storing it. ParseDisplayText
    // below does store.
    EXPECT_EQ(Narrow(m_link.ValueParameter().GetDisplayText()), "50.0%");
    EXPECT_DOUBLE_EQ(m_link.ValueParameter().ParseNormalized(YString("25")), 0.25);
    EXPECT_TRUE(m_link.ValueParameter().LinkValue().ParseDisplayText(YString("40")));
    EXPECT_DOUBLE_EQ(m_link.GetValue(), 0.4);
    EXPECT_EQ(Narrow(m_link.RangeParameter().GetDisplayText()), "100.0%");
}

TEST_F(YParameterLinkTest, ARangeParameterLinkedToItselfShowsItsOwnPercent)
{
    YParameterLink outer(&m_host);
    const int32_t self = m_host.AddExternal(outer.ValueParameter(), "Self");
    // The value's text would be asked from its target, which is the value itself. The chain has to
    // stop there, and the parameter's own percent is shown.
    outer.SetTarget(self);
    outer.SetValue(0.5);
    EXPECT_EQ(Narrow(outer.ValueParameter().GetDisplayText()), "50.0%");

    // Two range parameters whose targets lead to each other end in an empty text, not a loop.
    YParameterLink a(&m_host);
    YParameterLink b(&m_host);
    const int32_t ia = m_host.AddExternal(a.MaxValueParameter(), "A");
    const int32_t ib = m_host.AddExternal(b.MaxValueParameter(), "B");
    // Here the text of a's maximum asks b's maximum, which asks a's again. No link points directly
    // at itself, so the loop shows only on the second step.
    a.SetTarget(ib);
    b.SetTarget(ia);
    EXPECT_EQ(Narrow(a.MaxValueParameter().GetDisplayText()), "");
}

namespace
{
// An owner with links for the expression variables.
class YTestOwner : public YPluginSectionBase
{
public:
    using YPluginSectionBase::YPluginSectionBase;
};
} // namespace

// Placed before the range, "1-x" acts like the invert switch: source 0.25 becomes 0.75 and maps to
// 0.5.
TEST_F(YParameterLinkTest, AnExpressionBeforeTheRangeTurnsTheLinkAround)
{
    m_link.SetValue(0.2);
    m_link.SetMaxValue(0.6);
    m_link.SetExpression(YString("1-x"));
    m_link.SetExpressionEnabled(true);
    m_link.CompileExpression(false);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), 0.6);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.2);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.25), 0.2 + 0.75 * 0.4);

    // After the range it mirrors the mapped result.
    m_link.SetExpressionPostProcess(true);
    // Now the range comes first: source 0 maps to 0.2 and the expression makes it 0.8. The switch
    // takes effect without compiling again.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), 1.0 - 0.2);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 1.0 - 0.6);

    // Switched off, the compiled expression is ignored.
    m_link.SetExpressionEnabled(false);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.6);
}

TEST_F(YParameterLinkTest, ExpressionResultsAreHeldToTheRangeAndNeverNotANumber)
{
    struct Case
    {
        const char* text;
        double input;
        double result;
    };
    // Finite results are clamped, as 0.5 * 3 = 1.5 to 1. The others are not uniform: 1/0 ends at
    // 1, but the overflow of exp(1000) ends at 0, as does the root of a negative number.
    const Case cases[] = {
        {"x*3", 0.5, 1.0},       {"x-2", 0.5, 0.0},   {"1/0", 0.5, 1.0},       {"sqrt(0-1)", 0.5, 0.0},
        {"ln(0)", 0.5, 0.0},      {"exp(1000)", 0.5, 0.0}, {"0-exp(1000)", 0.5, 0.0}, {"x*x", 0.5, 0.25},
    };
    for (const Case& c : cases)
    {
        m_link.SetExpression(YString(c.text));
        m_link.SetExpressionEnabled(true);
        // The previous round left post-processing on, so it is switched back. The link's range is
        // the identity, which is why both positions give the same result.
        m_link.SetExpressionPostProcess(false);
        m_link.CompileExpression(false);
        EXPECT_EQ(Drive(m_link, c.input), c.result) << c.text;
        m_link.SetExpressionPostProcess(true);
        EXPECT_EQ(Drive(m_link, c.input), c.result) << c.text;
    }
}

// Blanks around the letter and its case do not matter for compiling. A state object is still made,
// but it is marked as none and the link counts as having no usable expression.
TEST_F(YParameterLinkTest, TheTextXCompilesToNoExpression)
{
    for (const char* text : {"x", "X", "  x\t", " X "})
    {
        YParameterLink link(&m_host);
        link.SetExpression(YString(text));
        link.SetExpressionEnabled(true);
        link.CompileExpression(false);
        ASSERT_NE(link.GetExpressionState(), nullptr);
        EXPECT_TRUE(link.GetExpressionState()->IsNone()) << text;
        EXPECT_FALSE(link.IsExpressionUsable());

        // Only "x" and "X" themselves are left out of the stored form.
        YXMLNode node(nullptr, YString("Parameter"));
        link.Store(Saving(node));
        // Storing compares the raw text, unlike compiling, so "  x" with blanks is written
        // although it compiles to nothing.
        const bool bare = std::string(text) == "x" || std::string(text) == "X";
        EXPECT_EQ(Has(node, "ParameterExpression"), !bare) << text;
    }
}

TEST_F(YParameterLinkTest, RecompilingFollowsTheTextAndIgnoresCaseChanges)
{
    m_link.SetExpressionEnabled(true);
    m_link.SetExpression(YString("x*0.5"));
    m_link.CompileExpression(false);
    YLinkExpression* state = m_link.GetExpressionState();
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.5);
    m_link.SetExpression(YString("X*0.5"));
    m_link.CompileExpression(false);
    // Text differing only in case is not compiled again, so the state keeps the earlier lower-case
    // text.
    EXPECT_EQ(m_link.GetExpressionState(), state);
    EXPECT_EQ(Narrow(state->GetText()), "x*0.5");
    m_link.SetExpression(YString("x*0.25"));
    m_link.CompileExpression(false);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 0.25);
    m_link.SetExpression(YString("x"));
    m_link.CompileExpression(false);
    // The pointer taken after the first compilation is used again: later texts refill the same
    // state object.
    EXPECT_TRUE(state->IsNone());
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 1.0);
}

TEST_F(YParameterLinkTest, AnExpressionThatDoesNotParseLeavesTheLinkWithout)
{
    // A first compilation that fails keeps no state.
    m_link.SetExpressionEnabled(true);
    m_link.SetExpression(YString("x)"));
    // The exception is caught by hand because its code and message are checked too.
    try
    {
        m_link.CompileExpression(false);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Code(), 0);
        EXPECT_EQ(Narrow(e.Message()), "Expression 'x)' terminated before ending.");
    }
    EXPECT_EQ(m_link.GetExpressionState(), nullptr);
    // With no state the link maps as if no expression were set, although the switch is still on.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.75), 0.75);

    // A later failure resets the state to none with its old text, so the new text is tried again.
    m_link.SetExpression(YString("x*0.5"));
    m_link.CompileExpression(false);
    m_link.SetExpression(YString("x*"));
    EXPECT_THROW(m_link.CompileExpression(false), YException);
    ASSERT_NE(m_link.GetExpressionState(), nullptr);
    EXPECT_TRUE(m_link.GetExpressionState()->IsNone());
    // The state keeps the last text that compiled. If it took "x*" instead, the next call would
    // find the text unchanged and skip it, and the failure would be reported only once.
    EXPECT_EQ(Narrow(m_link.GetExpressionState()->GetText()), "x*0.5");
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.75), 0.75);
    EXPECT_THROW(m_link.CompileExpression(false), YException);
}

// The expression comes last in loading. A caller that catches the exception holds a link with
// name, target and value in place but no usable expression.
TEST_F(YParameterLinkTest, AStoredExpressionThatDoesNotParseThrowsAfterTheRestIsLoaded)
{
    YXMLNode node(nullptr, YString("Parameter"));
    Set(node, "ParameterName", YVariant(YString("Mix")));
    Set(node, "Value", YVariant(0.25));
    Set(node, "ParameterExpressionEnabled", YVariant(int8_t{1}));
    Set(node, "ParameterExpression", YVariant(YString("sin(")));
    YParameterLink loaded(&m_host);
    EXPECT_THROW(loaded.Store(Loading(node)), YException);
    EXPECT_EQ(loaded.GetTarget(), m_mix);
    EXPECT_EQ(loaded.GetValue(), 0.25);
    EXPECT_TRUE(loaded.IsExpressionEnabled());
    EXPECT_FALSE(loaded.IsExpressionUsable());
}

TEST_F(YParameterLinkTest, VariablesReadTheOwnersTargetsAndTheMultiparameters)
{
    m_host.m_multiValues = {0.125, 0.375};
    YTestOwner owner(&m_host);
    // The owner keeps the link, and the returned pointer stays usable while the owner lives. The
    // order of adding decides the numbers: this link is p1, the next p2.
    YParameterLink* first = owner.AddLink(std::make_unique<YParameterLink>(&m_host));
    first->SetTarget(m_mix);
    YParameterLink* second = owner.AddLink(std::make_unique<YParameterLink>(&m_host));
    second->SetTarget(m_gain);
    second->SetExpressionEnabled(true);

    struct Case
    {
        const char* text;
        double result;
    };
    // No text uses the variable x, so the source 0.5 has no influence. Numbers count from 1, and
    // one without a link or multiparameter behind it reads 0.
    const Case cases[] = {
        {"p1*0.5", 0.375},       // the first link's target (0.75), halved
        {"p2", 0.25},            // this link's own target
        {"mp2", 0.375},          // the second multiparameter
        {"mp1+p1*0", 0.125},     // the "mp" and "p" variables side by side
        {"mp3", 0.0},            // only two multiparameters
        {"p3+0.5", 0.5},         // only two links
        {"P1*0.5", 0.375},       // case does not matter
        {"exp(0)-1+mp1", 0.125}, // the "p" of exp is a variable of its own, never read
    };
    for (const Case& c : cases)
    {
        second->SetExpression(YString(c.text));
        second->CompileExpression(false);
        // Variable values are fetched here, not while mapping, so each new text needs compiling
        // and then preparing before it is mapped.
        second->PrepareExpressionVariables(owner);
        EXPECT_DOUBLE_EQ(second->MapForward(0.5, first), c.result) << c.text;
    }
    // A disabled link's variables are left alone.
    second->SetExpression(YString("mp1"));
    second->CompileExpression(false);
    second->PrepareExpressionVariables(owner);
    // The multiparameter now holds 0.5, but the link was prepared at 0.125 and then disabled.
    // Preparing it again changes nothing, so the mapping still yields 0.125.
    m_host.m_multiValues[0] = 0.5;
    second->SetParameterEnabled(false);
    second->PrepareExpressionVariables(owner);
    EXPECT_DOUBLE_EQ(second->MapForward(0.5, first), 0.125);
}

TEST_F(YParameterLinkTest, VariablesAreCollectedOncePerIndexAndKind)
{
    YParameterLink link(&m_host);
    link.SetExpressionEnabled(true);
    link.SetExpression(YString("  P1 + mp1 + p1 + p12345 + mp-2 + p "));
    link.CompileExpression(false);
    const YArray<YLinkVariable>& variables = link.GetExpressionState()->Variables();
    ASSERT_EQ(variables.Count(), 5);
    // An index is the number minus 1. At most four digits are read, so p12345 gives 1234 - 1 =
    // 1233; mp-2 gives -3, and a p without digits counts as 0 and gives -1.
    const int32_t indices[] = {0, 0, 1233, -3, -1};
    const int32_t kinds[] = {0, 1, 0, 1, 0};
    // Lengths cover the letters, sign and digits read: "p1234" is 5 and "mp-2" is 4. P1 and p1
    // share one entry.
    const int32_t lengths[] = {2, 3, 5, 4, 1};
    for (int32_t i = 0; i < variables.Count(); ++i)
    {
        EXPECT_EQ(variables[i].index, indices[i]) << i;
        EXPECT_EQ(variables[i].isMp, kinds[i]) << i;
        EXPECT_EQ(variables[i].length, lengths[i]) << i;
    }
    // Positions count from the trimmed text: in "P1 + mp1" the m is at 5, while the two leading
    // blanks would make it 7.
    EXPECT_EQ(variables[1].start, 5);
}

TEST_F(YParameterLinkTest, DependenciesGoToTheMultiparametersTheExpressionReads)
{
    m_host.m_multiValues = {0.0, 0.0, 0.0};
    YParameterLink link(&m_host);
    link.SetParameterName(YString("Mix")); // host index 1: the second multiparameter's place
    link.SetExpressionEnabled(true);
    link.SetExpression(YString("mp1+mp3+mp9+p1"));
    link.CompileExpression(false);
    link.RegisterExpressionDependencies(5);
    // Each pair is a multiparameter index and the dependent 5 passed in. mp1 and mp3 give 0 and 2,
    // mp9 is beyond the three there are, and the last pair comes from the link's name, Mix at
    // index 1. The order counts in the comparison.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 5}, {2, 5}, {1, 5}};
    EXPECT_EQ(m_host.m_dependents, expected);

    // Without a usable expression nothing is registered.
    m_host.m_dependents.clear();
    link.SetExpression(YString("x"));
    link.CompileExpression(false);
    link.RegisterExpressionDependencies(5);
    EXPECT_TRUE(m_host.m_dependents.empty());
}

TEST_F(YParameterLinkTest, TheShapeBendsTheSourceBeforeTheRange)
{
    // "Mode 1" with curvature 0.5 from (0, 0) to (1, 1) is 0.5 x^2 + 0.5 x.
    m_link.Shape().Point(0).type = YEnvelopePoint::kMode1;
    m_link.Shape().Point(0).c = 0.5;
    // Editing a point does not by itself refresh what the mapping evaluates; the shape is rebuilt
    // after the edit and before use.
    m_link.RebuildShape();
    m_link.SetShapeEnabled(true);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.5), 0.375);
    EXPECT_DOUBLE_EQ(Drive(m_link, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.0), 0.0);
    // The modulator form bends 0.5 s + 0.5 and maps the result back to bipolar.
    EXPECT_DOUBLE_EQ(m_link.MapModulator(0.0, &m_link), 0.375);
    // Shape, then expression, then range.
    m_link.SetExpression(YString("x*2"));
    m_link.SetExpressionEnabled(true);
    m_link.CompileExpression(false);
    m_link.SetValue(0.5);
    m_link.SetMaxValue(1.0);
    // 0.5 bends to 0.375, the expression doubles it to 0.75, and the range from 0.5 to 1 gives
    // 0.875.
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.5), 0.5 + 0.75 * 0.5);
    m_link.SetShapeEnabled(false);
    EXPECT_DOUBLE_EQ(Drive(m_link, 0.25), 0.5 + 0.5 * 0.5);
}

// Most links never have a shape: it is made when first edited, switched on or loaded, and until
// then the link maps as the default line does.
TEST_F(YParameterLinkTest, ALinkWithoutAShapeMapsAsTheDefaultLine)
{
    YParameterLink made(&m_host);
    // The call alone makes the shape, with its default points.
    made.Shape();
    made.SetShapeEnabled(true);
    for (int32_t i = -16; i <= 80; ++i)
    {
        // The points run from about -0.25 to 1.25, so places outside the range are covered too,
        // and the small offset keeps many of them off the even grid. Equality is exact: the
        // shortcut must not differ even by rounding.
        const double x = i / 64.0 + (i % 3) * 1e-3;
        EXPECT_EQ(m_link.EvaluateShape(x), made.EvaluateShape(x)) << x;
        EXPECT_EQ(Drive(m_link, std::clamp(x, 0.0, 1.0)), Drive(made, std::clamp(x, 0.0, 1.0))) << x;
    }
    YXMLNode saved(nullptr, YString("Parameter"));
    m_link.Store(Saving(saved));
    EXPECT_EQ(saved.GetChildCount(), 0) << "a shape never made is not stored";
    YParameterLink loaded(&m_host);
    loaded.Store(Loading(saved));
    EXPECT_FALSE(loaded.IsShapeEnabled());
}

TEST_F(YParameterLinkTest, TheShapeIsStoredOnlyWhileItIsOn)
{
    m_link.Shape().Point(0).type = YEnvelopePoint::kMode1;
    m_link.Shape().Point(0).c = 0.5;
    m_link.RebuildShape();
    // The curve has been edited, but the switch is off, so neither the attribute nor the child
    // appears and the edit is not saved.
    YXMLNode off(nullptr, YString("Parameter"));
    m_link.Store(Saving(off));
    EXPECT_FALSE(Has(off, "ShapeEnabled"));
    EXPECT_EQ(off.GetChildCount(), 0);

    m_link.SetShapeEnabled(true);
    YXMLNode on(nullptr, YString("Parameter"));
    m_link.Store(Saving(on));
    EXPECT_EQ(Get(on, "ShapeEnabled").GetInt(), 1);
    ASSERT_EQ(on.GetChildCount(), 1);
    EXPECT_EQ(Narrow(on.GetFirstChild()->GetName()), "Shape");

    YParameterLink loaded(&m_host);
    loaded.Store(Loading(on));
    EXPECT_TRUE(loaded.IsShapeEnabled());
    EXPECT_DOUBLE_EQ(Drive(loaded, 0.5), 0.375);
    YXMLNode again(nullptr, YString("Parameter"));
    loaded.Store(Saving(again));
    EXPECT_EQ(again.Compare(on), 0);

    // "ShapeEnabled" without a "Shape" child loads as off.
    YXMLNode orphan(nullptr, YString("Parameter"));
    Set(orphan, "ParameterName", YVariant(YString("Gain")));
    Set(orphan, "ShapeEnabled", YVariant(int8_t{1}));
    // This link had its shape on from the load before, so the result shows that loading switches
    // it off rather than leaving it alone.
    loaded.Store(Loading(orphan));
    EXPECT_FALSE(loaded.IsShapeEnabled());
    // A "Shape" child with the switch off is not read.
    YXMLNode* shape = new YXMLNode(&orphan, YString("Shape"));
    Set(*shape, "ENVPRESET", YVariant(int32_t{2}));
    Set(orphan, "ShapeEnabled", YVariant(int8_t{0}));
    loaded.Store(Loading(orphan));
    EXPECT_FALSE(loaded.IsShapeEnabled());
    loaded.SetShapeEnabled(true);
    // The earlier curve is still there: 0.375 is its value at 0.5, whereas the falling line of the
    // child would have given 0.5.
    EXPECT_DOUBLE_EQ(Drive(loaded, 0.5), 0.375);
    // With the switch on the falling line is loaded.
    Set(orphan, "ShapeEnabled", YVariant(int8_t{1}));
    loaded.Store(Loading(orphan));
    EXPECT_TRUE(loaded.IsShapeEnabled());
    // The falling line is 1 - x, so 0.25 gives 0.75 and the earlier curve has been replaced.
    EXPECT_DOUBLE_EQ(Drive(loaded, 0.25), 0.75);
}
