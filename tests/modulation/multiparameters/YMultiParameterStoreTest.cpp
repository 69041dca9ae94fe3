/*
 * Checks how a macro control is written to and read from an XML element, and what its loaded banks
 * then do to linked targets. Settings become attributes of the element and links become its
 * "Parameter" children, through separate calls that take the same store context. Most tests save
 * one control, sometimes alter the node by hand, load it into another control of the same host and
 * compare fields or the targets' normalized values. The bank tests go on to move the value and
 * read the blend at the target.
 */
#include "modulation/multiparameters/YMultiParameter.h"

#include "modulation/links/YParameterLink.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/modulation/detail/YTestSectionHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Follows the attribute chain from its first entry, so the names come in stored order and
// comparing the vectors checks order as well as content. Each UTF-16 unit is narrowed to one char,
// which suits ASCII keys only.
std::vector<std::string> AttributeNames(const YXMLNode& node)
{
    std::vector<std::string> names;
    for (const YXMLAttribute* a = node.GetFirstAttribute(); a != nullptr; a = a->m_next)
    {
        const std::u16string text = a->m_key.Text().ToStdU16();
        names.push_back(std::string(text.begin(), text.end()));
    }
    return names;
}

YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

// Flags of 0 mean load. The context holds just a pointer, so the node must outlive it.
YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty host of its
// own.
class YMultiParameterStoreTest : public ::testing::Test
{
protected:
    // Adds a default link to a host target and binds it. Ownership moves into the control, which
    // leaves the local pointer null, so the returned reference comes from AddLink and is valid
    // only while the control keeps the link.
    YParameterLink& Link(YMultiParameter& multi, int32_t target)
    {
        auto link = std::make_unique<YParameterLink>(&host);
        link->SetTarget(target);
        link->SetParameterName(host.GetLinkTargetName(target));
        YParameterLink* added = multi.AddLink(std::move(link));
        multi.BindLinks();
        return *added;
    }

    YTestSectionHost host;
};

TEST_F(YMultiParameterStoreTest, ResetMultiParameterWithANameWritesExactlyTheseAttributes)
{
    YMultiParameter& multi = host.AddMultiParameter();
    multi.m_name = YString("Drive");
    YXMLNode node(nullptr, YString("MultiParameter0"));
    multi.StoreSettings(Saving(node));
    // Speed appears although nothing set it: a fresh control's speed differs from 0.2, the value
    // the store leaves out and assumes on loading.
    const std::vector<std::string> expected = {"Name",           "Mode",       "ValueMode", "Speed",
                                               "GUIEditorMode2", "GUISameRow", "ParameterRangesEnabled"};
    EXPECT_EQ(AttributeNames(node), expected);
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("Mode"), YString()), YString("Normal"));
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("ValueMode"), YString()), YString("Percents"));
    EXPECT_EQ(node.GetChildCount(), 0);
}

// Each condition is switched on alone and undone before the next, so every true answer has a
// single cause. A condition left on would hide a failure of those after it.
TEST_F(YMultiParameterStoreTest, InUseTest)
{
    YMultiParameter& multi = host.AddMultiParameter();
    EXPECT_FALSE(multi.IsStored());
    multi.m_guiEditorMode = YMultiParameter::kEditorModeSpacer;
    EXPECT_TRUE(multi.IsStored());
    multi.m_guiEditorMode = 0;
    multi.SetMode(YMultiParameter::kMeter);
    EXPECT_TRUE(multi.IsStored());
    multi.SetMode(YMultiParameter::kNormal);
    multi.AddDependent(3);
    EXPECT_TRUE(multi.IsStored());
    multi.ClearDependents();
    YParameterLink& link = Link(multi, host.AddTarget("A"));
    EXPECT_TRUE(multi.IsStored());
    // The link still exists here; a disabled link alone does not make the control worth storing.
    link.SetParameterEnabled(false);
    EXPECT_FALSE(multi.IsStored());
    multi.Value().Value().Reference().Set(0.75);
    EXPECT_TRUE(multi.IsStored()) << "a moved value is kept without name or links";
    multi.Value().Value().Reference().Set(0.5);
    EXPECT_FALSE(multi.IsStored()) << "the default needs no element";
}

// The fields are set away from what a fresh control holds wherever the load is to be proved, since
// a field that was never read would otherwise still compare equal. Speed is the exception: it
// checks the omitted attribute.
TEST_F(YMultiParameterStoreTest, SettingsRoundTrip)
{
    YMultiParameter& source = host.AddMultiParameter();
    source.m_name = YString(" Drive ");
    source.m_group = YString("Fx#2");
    source.m_info = YString("Help");
    source.SetMode(YMultiParameter::kTrigger);
    // The flag survives saving only because the mode is kTrigger; in the Normal kind the store
    // clears it.
    source.m_randomizer = true;
    source.SwitchTime().Value().Reference().Set(0.25);
    source.Speed().Value().Reference().Set(0.2); // the store's default: not written
    source.StepCount().Value().Reference().Set(7);
    source.m_defaultValue = 0.3;
    source.Value().Value().Reference().Set(0.75);
    source.m_guiSelectedTab = 2;
    source.m_guiColor = YColor::FromRGBA(255, 0, 0, 0x80);
    source.m_storable = false;
    source.m_storableInPresets = false;
    source.m_controlsMPs = true;
    source.m_guiEditorMode = 5;
    source.Enabled().SetNormalized(0.0);

    YXMLNode node(nullptr, YString("MultiParameter0"));
    source.StoreSettings(Saving(node));
    // Saving trims the name in the source control itself, not just in the written text.
    EXPECT_EQ(source.m_name, YString("Drive"));
    EXPECT_FALSE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Speed")));
    // The text is red, green, blue, alpha in two hex digits each, so alpha 0x80 comes last.
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("GUIColor"), YString()), YString("FF000080"));
    EXPECT_EQ(node.GetAttributeString(YXMLAttributeKey::FromLiteral("GUIEditorMode2"), YString()), YString("Slider"));

    YMultiParameter& loaded = host.AddMultiParameter();
    loaded.StoreSettings(Loading(node));
    EXPECT_EQ(loaded.m_name, YString("Drive"));
    EXPECT_EQ(loaded.m_group, YString("Fx#2"));
    EXPECT_EQ(loaded.m_info, YString("Help"));
    EXPECT_EQ(loaded.GetMode(), YMultiParameter::kTrigger);
    EXPECT_TRUE(loaded.m_randomizer);
    EXPECT_DOUBLE_EQ(loaded.SwitchTime().Value().Get(), 0.25);
    EXPECT_DOUBLE_EQ(loaded.Speed().Value().Get(), 0.2);
    EXPECT_EQ(loaded.StepCount().Value().Get(), 7);
    EXPECT_DOUBLE_EQ(loaded.m_defaultValue, 0.3);
    EXPECT_DOUBLE_EQ(loaded.GetValue(), 0.75);
    EXPECT_EQ(loaded.m_guiSelectedTab, 2);
    EXPECT_EQ(loaded.m_guiColor, YColor::FromRGBA(255, 0, 0, 0x80));
    EXPECT_FALSE(loaded.m_storable);
    EXPECT_FALSE(loaded.m_storableInPresets);
    EXPECT_TRUE(loaded.m_controlsMPs);
    EXPECT_EQ(loaded.m_guiEditorMode, 5);
    EXPECT_FALSE(loaded.Enabled().IsOn());
    // No "Parameter" child: the range parameters load switched off.
    EXPECT_FALSE(loaded.m_parameterRangesEnabled);
}

TEST_F(YMultiParameterStoreTest, ModeResetsAndOlderEditorKeys)
{
    YMultiParameter& multi = host.AddMultiParameter();
    multi.m_randomizer = true; // Normal kind: cleared by the store
    YXMLNode node(nullptr, YString("MultiParameter0"));
    multi.StoreSettings(Saving(node));
    EXPECT_FALSE(multi.m_randomizer);
    EXPECT_FALSE(node.HasAttribute(YXMLAttributeKey::FromLiteral("Randomizer")));

    struct Case
    {
        const char* key;
        const char* text;
        int32_t expected;
    };
    // The older keys are still read: "XYz" is no exact keyword yet gives 18, and a set
    // GUICheckBoxes gives 9. Each case loads into a new control, so no mode carries over.
    for (const Case& c : {Case{"GUIEditorMode", "XY-pad", 20}, Case{"GUIEditorMode", "XYz", 18},
                          Case{"GUIEditorMode", "Slider", 5}, Case{"GUICheckBoxes", "1", 9},
                          Case{"GUIEditorMode2", "unknown", 0}})
    {
        YXMLNode old(nullptr, YString("MultiParameter0"));
        old.SetAttribute(YXMLAttributeKey(YString(c.key)), YVariant(YString(c.text)));
        YMultiParameter& loaded = host.AddMultiParameter();
        loaded.StoreSettings(Loading(old));
        EXPECT_EQ(loaded.m_guiEditorMode, c.expected) << c.text;
    }

    YXMLNode colors(nullptr, YString("MultiParameter0"));
    // Six digits carry no alpha, and the colour loads opaque with 255.
    colors.SetAttribute(YXMLAttributeKey::FromLiteral("GUIColor"), YVariant(YString("00FF00")));
    YMultiParameter& loaded = host.AddMultiParameter();
    loaded.StoreSettings(Loading(colors));
    EXPECT_EQ(loaded.m_guiColor, YColor::FromRGBA(0, 255, 0, 255));
}

TEST_F(YMultiParameterStoreTest, ParametersRoundTripWithBankValues)
{
    const int32_t a = host.AddTarget("A");
    const int32_t b = host.AddTarget("B");
    YMultiParameter& source = host.AddMultiParameter();
    source.SetMode(YMultiParameter::kBanks);
    source.m_bankCount = 3;
    source.m_parameterRangesEnabled = true; // not written: with "Parameter" children it loads on
    Link(source, a);
    Link(source, b).SetInvert(true);

    YXMLNode node(nullptr, YString("MultiParameter0"));
    source.StoreSettings(Saving(node));
    // Both calls write to one node: the settings fill its attributes, then each link adds a child.
    source.StoreParameters(Saving(node));
    ASSERT_EQ(node.GetChildCount(), 2);
    EXPECT_TRUE(node.GetFirstChild()->HasAttribute(YXMLAttributeKey::FromLiteral("ExtRes")));

    // Bank values of the first link: 0, 1, 0.25 in the float form of older documents.
    const float narrow[3] = {0.0f, 1.0f, 0.25f};
    YXMLNode* first = node.GetFirstChild();
    // ExtRes marks the bank values as doubles. Without it the same data is read as floats, here 3
    // * 4 = 12 bytes for three banks.
    first->RemoveAttribute(YXMLAttributeKey::FromLiteral("ExtRes"));
    first->SetValueData(narrow, sizeof(narrow), false);

    YMultiParameter& loaded = host.AddMultiParameter();
    loaded.StoreSettings(Loading(node));
    loaded.StoreParameters(Loading(node));
    ASSERT_EQ(loaded.GetLinkCount(), 2);
    EXPECT_EQ(loaded.GetLink(0)->GetTarget(), a);
    EXPECT_TRUE(loaded.GetLink(1)->GetInvert());
    EXPECT_TRUE(loaded.m_parameterRangesEnabled);
    EXPECT_EQ(loaded.m_bankCount, 3);

    // Halfway between banks 0 and 1, then at bank 2 (the last one).
    loaded.SetValue(0.25);
    EXPECT_NEAR(host.Normalized(a), 0.5, 1e-12);
    loaded.SetValue(1.0);
    EXPECT_NEAR(host.Normalized(a), 0.25, 1e-7);
    // The second link's banks are all 0.5; inversion is no part of the bank path.
    EXPECT_NEAR(host.Normalized(b), 0.5, 1e-12);
    // A shape applies once to the bank value: the falling line turns 0.25 into 0.75.
    YParameterLink& shaped = *loaded.GetLink(0);
    // A second pass through the falling line would turn 0.75 back into 0.25, so the expected 0.75
    // also rules out applying the shape twice.
    shaped.Shape().Reset(1.0, 0.0);
    shaped.RebuildShape();
    shaped.SetShapeEnabled(true);
    // The value already stands at 1.0; going to 0.5 first makes the return to 1.0 a real change
    // that drives the target again.
    loaded.SetValue(0.5);
    loaded.SetValue(1.0);
    EXPECT_NEAR(host.Normalized(a), 0.75, 1e-7);

    // A value data of the wrong size is a format error.
    first->SetValueData(narrow, 4, false);
    YMultiParameter& broken = host.AddMultiParameter();
    broken.StoreSettings(Loading(node));
    EXPECT_ANY_THROW(broken.StoreParameters(Loading(node)));
}

TEST_F(YMultiParameterStoreTest, ABankCountOutsideItsRangeLoadsClamped)
{
    // The bank arithmetic divides by the count and indexes 129 values per link: a damaged document
    // can never put the count outside 1..129.
    struct Case
    {
        int32_t stored;
        int32_t loaded;
    };
    const int32_t a = host.AddTarget("A");
    for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{130, 129}, Case{1000000, 129}, Case{129, 129}, Case{2, 2}})
    {
        YXMLNode node(nullptr, YString("MultiParameter0"));
        node.SetAttribute(YXMLAttributeKey::FromLiteral("Mode"), YVariant(YString("Banks")));
        node.SetAttribute(YXMLAttributeKey::FromLiteral("BankCount"), YVariant(c.stored));
        YMultiParameter& multi = host.AddMultiParameter();
        multi.StoreSettings(Loading(node));
        EXPECT_EQ(multi.m_bankCount, c.loaded) << c.stored;
        Link(multi, a);
        // A new link holds 0.5 in each bank, so a blend whose weights sum to one gives 0.5 for any
        // count and value. A NaN from a bad division would fail the comparison too.
        for (const double v : {0.0, 0.37, 1.0})
        {
            multi.SetValue(v);
            EXPECT_NEAR(host.Normalized(a), 0.5, 1e-12) << c.stored << " at " << v;
        }
    }
}

TEST_F(YMultiParameterStoreTest, XYPadWeighsTheBanksWithTheNextMultiParameter)
{
    const int32_t a = host.AddTarget("A");
    YMultiParameter& x = host.AddMultiParameter();
    // The pad takes its second axis from the control that follows in the host, so y must be added
    // directly after x.
    YMultiParameter& y = host.AddMultiParameter();
    x.SetMode(YMultiParameter::kBanks);
    x.m_xyPad4Banks = true;
    // One link whose banks at the corners (0,0), (1,0), (0,1), (1,1) hold 0, 0, 1, 1.
    YXMLNode node(nullptr, YString("MultiParameter0"));
    YXMLNode* link = new YXMLNode(&node, YString("Parameter"));
    link->SetAttribute(YXMLAttributeKey::FromLiteral("ParameterName"), YVariant(YString("A")));
    link->SetAttribute(YXMLAttributeKey::FromLiteral("FullRange"), YVariant(int32_t{4}));
    link->SetAttribute(YXMLAttributeKey::FromLiteral("ExtRes"), YVariant(static_cast<int8_t>(1)));
    // The doubles match the ExtRes mark set above. The lower two banks hold 1, so the result is
    // the sum of their weights, which depends on the vertical position alone.
    const double banks[4] = {0.0, 0.0, 1.0, 1.0};
    link->SetValueData(banks, sizeof(banks), false);
    x.StoreParameters(Loading(node));
    ASSERT_EQ(x.GetLinkCount(), 1);

    // The pad's y runs downwards: the target follows 1 - Y whatever X is.
    y.SetValue(0.2);
    // Y = 0.2 puts the point at 1 - 0.2 = 0.8 down the pad, and the two lower weights sum to 0.8.
    // Setting y alone is enough to move the link owned by x.
    EXPECT_NEAR(host.Normalized(a), 0.8, 1e-12);
    x.SetValue(0.7);
    EXPECT_NEAR(host.Normalized(a), 0.8, 1e-12);
    y.SetValue(0.9);
    EXPECT_NEAR(host.Normalized(a), 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(y.GetSmoothedValue(), 0.9);
}

// Clear resets the contents but not the control's place in the list: index 2 survives, and the
// default name counts from one, giving "Param 3".
TEST_F(YMultiParameterStoreTest, ClearDeletesLinksAndRestoresDefaults)
{
    YMultiParameter& multi = host.AddMultiParameter();
    multi.SetIndex(2);
    Link(multi, host.AddTarget("A"));
    multi.m_name = YString("Drive");
    multi.SetMode(YMultiParameter::kSwitch);
    multi.Value().Value().Reference().Set(0.9);
    multi.Clear();
    EXPECT_EQ(multi.GetLinkCount(), 0);
    EXPECT_TRUE(multi.m_name.IsEmpty());
    EXPECT_EQ(multi.GetMode(), YMultiParameter::kNormal);
    EXPECT_DOUBLE_EQ(multi.GetValue(), 0.5);
    EXPECT_EQ(multi.Value().GetName(false), YString("Param 3"));
}

} // namespace
