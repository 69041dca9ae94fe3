/*
 * Builds controls from small XML descriptions and checks what the attributes do to them. Parse
 * turns the text into a node tree, Build lets the shared type registry create the children of its
 * root under a parent, and Built wraps both for a single element. A parameterised table covers the
 * common attributes one case at a time, while the separate tests cover defaults, typed numbers,
 * client layout, nesting and refused elements. Some of these call ReadAttributes on a control made
 * by hand, which leaves the registry out and lets them set a starting state first.
 */
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

/// The description from its text, read as a description file is.
void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

/// Builds the children of the description\"s root on parent, as a window\"s builder does.
void Build(YControl& parent, const std::string& text)
{
    // The node tree ends with this function, so the controls are checked after their description
    // is gone.
    YXMLNode root;
    Parse(root, text);
    YGuiTypeRegistry::EnsureShared().CreateChildren(parent, root, false);
}

/// The control that a "control" element with the attributes builds under a fresh parent.
struct Built
{
    // Declared before the pointer below, which refers to a child of this control and is good for
    // as long as this object lives.
    YControl parent{nullptr, YString("window")};
    YControl* control = nullptr;
    explicit Built(const std::string& attributes)
    {
        // Set before the build because a child takes its colour from the parent when it is
        // created. The unusual value makes an inherited colour recognisable.
        parent.SetColorize(YColor(0x00123456));
        Build(parent, "<gui><control " + attributes + "/></gui>");
        // Stays null unless exactly one child was built, so tests assert it before they use it.
        control = parent.GetChildCount() == 1 ? parent.GetChild(0) : nullptr;
    }
};

struct AttributeCase
{
    // Becomes part of the test's name, so it has to be unique in the table and hold letters,
    // digits or underscores.
    const char* name;
    // Pasted as it stands into the element's start tag, so it needs its own quotes around values
    // and spaces between attributes.
    const char* attributes;
    std::function<void(YControl&)> check;
};

// One row per attribute of the common table, in the order they are read, with the fallbacks of
// names and numbers that do not read.
const AttributeCase kAttributeCases[] = {
    {"IdNames", "id=\"Gain\"", [](YControl& c) { EXPECT_EQ(c.GetName(), "Gain"); }},
    {"VisibleZeroHides", "visible=\"0\"", [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
    {"VisibleTrueIsNoNumber", "visible=\"true\"", [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
    {"VisibleCountsEightBits", "visible=\"256\"", [](YControl& c) { EXPECT_FALSE(c.IsVisible()); }},
    {"VisibleOneShows", "visible=\"1\"", [](YControl& c) { EXPECT_TRUE(c.IsVisible()); }},
    {"ControlTypeByName", "controltype=\"KNOB\"", [](YControl& c) { EXPECT_EQ(c.GetControlType(), 14); }},
    {"ControlTypeEmptyIsWindow", "controltype=\"\"", [](YControl& c) { EXPECT_EQ(c.GetControlType(), 2); }},
    {"ControlTypeUnknownIsWindow", "controltype=\"sparkle\"", [](YControl& c) { EXPECT_EQ(c.GetControlType(), 2); }},
    {"ControlTypeEmptyPaintsNothing", "controltype=\"empty\"", [](YControl& c) { EXPECT_EQ(c.GetControlType(), 0); }},
    {"EnabledZeroDisables", "enabled=\"0\"", [](YControl& c) { EXPECT_FALSE(c.IsEnabled()); }},
    {"TabStopZeroLeavesTheRing", "tabstop=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::TabStop)); }},
    {"FontByName", "font=\"large1\"", [](YControl& c) { EXPECT_EQ(c.GetFontIndex(), 4); }},
    {"FontAnyCase", "font=\"Bold\"", [](YControl& c) { EXPECT_EQ(c.GetFontIndex(), 1); }},
    {"FontUnknownIsNormal", "font=\"gothic\"", [](YControl& c) { EXPECT_EQ(c.GetFontIndex(), 0); }},
    {"ColorizeHex", "colorize=\"ff8000\"", [](YControl& c) { EXPECT_EQ(c.GetColorize().Value(), 0xFF8000u); }},
    {"ColorizeLeadingDigits", "colorize=\"80FF0010zz\"",
     [](YControl& c) { EXPECT_EQ(c.GetColorize().Value(), 0x80FF0010u); }},
    {"ColorizeNoDigits", "colorize=\"#ff0000\"", [](YControl& c) { EXPECT_EQ(c.GetColorize().Value(), 0u); }},
    {"PositionXY", "posx=\"5\" posy=\"-7\"",
     [](YControl& c) {
         // Positions may be negative, unlike the extents further down.
         EXPECT_EQ(c.GetX(), 5);
         EXPECT_EQ(c.GetY(), -7);
     }},
    {"PositionTextIsItsLeadingInteger", "posx=\"3.6\"", [](YControl& c) { EXPECT_EQ(c.GetX(), 3); }},
    {"PositionUnreadableIsZero", "posx=\"left\"", [](YControl& c) { EXPECT_EQ(c.GetX(), 0); }},
    {"PositionHeldToTheDesignRange", "posx=\"70000\" posy=\"-2147483648\"",
     [](YControl& c) {
         // Positions are held to -65536..65536, so 70000 ends at the upper bound and the smallest
         // 32-bit integer at the lower one.
         EXPECT_EQ(c.GetX(), 65536);
         EXPECT_EQ(c.GetY(), -65536);
     }},
    {"ExtentsHeldToTheDesignRange", "sizex=\"-5\" sizey=\"99999999\" minclientsizex=\"-1\" minclientsizey=\"65537\"",
     [](YControl& c) {
         // Extents have 0 as their lower bound: -5 becomes 0, and 65537, one past the upper bound,
         // becomes 65536.
         EXPECT_EQ(c.GetWidth(), 0);
         EXPECT_EQ(c.GetHeight(), 65536);
         EXPECT_EQ(c.GetMinimalClientWidth(), 0);
         EXPECT_EQ(c.GetMinimalClientHeight(), 65536);
     }},
    {"RatiosAndBordersHeldToTheDesignRange", "layoutratiox=\"-5\" layoutratioy=\"2147483647\" layoutborderx=\"-3\" layoutbordery=\"1e9\"",
     [](YControl& c) {
         // Ratios and borders share the range 0..65536, so -5 and -3 both become 0.
         EXPECT_EQ(c.GetLayoutRatioX(), 0);
         EXPECT_EQ(c.GetLayoutRatioY(), 65536);
         EXPECT_EQ(c.GetLayoutBorderX(), 0);
         // A text is read up to the first character that does not belong to an integer, so 1e9
         // gives 1 and not a large number held to 65536.
         EXPECT_EQ(c.GetLayoutBorderY(), 1);
     }},
    {"SizeXY", "sizex=\"30\" sizey=\"20\"",
     [](YControl& c) {
         EXPECT_EQ(c.GetWidth(), 30);
         EXPECT_EQ(c.GetHeight(), 20);
     }},
    {"MinimalClientSize", "minclientsizex=\"40\" minclientsizey=\"12\"",
     [](YControl& c) {
         EXPECT_EQ(c.GetMinimalClientWidth(), 40);
         EXPECT_EQ(c.GetMinimalClientHeight(), 12);
     }},
    {"AutoDetectOffSetsBothFlags", "autodetectminimalsize=\"0\"",
     [](YControl& c) {
         // One attribute drives both flags, so the width and the height cannot be set apart
         // through it.
         EXPECT_FALSE(c.HasFlag(YControlFlag::AutoDetectMinimalWidth));
         EXPECT_FALSE(c.HasFlag(YControlFlag::AutoDetectMinimalHeight));
     }},
    {"OverlayControl", "overlaycontrol=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::OverlayControl)); }},
    {"Plastic", "plastic=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::Plastic)); }},
    {"PlasticAdaptSize", "plasticadaptsize=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::PlasticAdaptSize)); }},
    {"Collapsable", "collapsable=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::Collapsable)); }},
    {"Collapsed", "collapsed=\"1\"", [](YControl& c) { EXPECT_TRUE(c.IsCollapsed()); }},
    {"LayoutRatios", "layoutratiox=\"0\" layoutratioy=\"50\"",
     [](YControl& c) {
         // A written 0 is kept as a ratio of its own; it does not fall back to the 100 that an
         // absent attribute gives.
         EXPECT_EQ(c.GetLayoutRatioX(), 0);
         EXPECT_EQ(c.GetLayoutRatioY(), 50);
     }},
    {"LayoutBorders", "layoutborderx=\"3\" layoutbordery=\"4\"",
     [](YControl& c) {
         EXPECT_EQ(c.GetLayoutBorderX(), 3);
         EXPECT_EQ(c.GetLayoutBorderY(), 4);
     }},
    {"PlacementBits", "layoutplacement=\"right,bottom\"", [](YControl& c) { EXPECT_EQ(c.GetLayoutPlacement(), 10); }},
    {"PlacementUnknownIsCentred", "layoutplacement=\"nowhere\"", [](YControl& c) { EXPECT_EQ(c.GetLayoutPlacement(), 0); }},
    {"SaveRatioX", "layoutsaveratiox=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::LayoutSaveRatioX)); }},
    {"SaveRatioY", "layoutsaveratioy=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::LayoutSaveRatioY)); }},
    {"CaptionIsNormal", "caption=\"Gain\"",
     [](YControl& c) {
         EXPECT_EQ(c.GetCaptionText(), "Gain");
         // A caption without a captiontype brings type 2 along. The next rows show that a written
         // captiontype wins in either order, so the result does not depend on which one stands
         // first in the element.
         EXPECT_EQ(c.GetCaptionType(), 2);
     }},
    {"CaptionTypeAfterCaption", "caption=\"Gain\" captiontype=\"large\"", [](YControl& c) { EXPECT_EQ(c.GetCaptionType(), 3); }},
    {"CaptionTypeWrittenFirst", "captiontype=\"large\" caption=\"Gain\"", [](YControl& c) { EXPECT_EQ(c.GetCaptionType(), 3); }},
    {"CaptionTypeUnknownIsNone", "captiontype=\"sparkle\"", [](YControl& c) { EXPECT_EQ(c.GetCaptionType(), 0); }},
    {"HelpText", "help=\"Turn me\"",
     [](YControl& c) {
         EXPECT_EQ(c.GetHelp(), "Turn me");
         // A help text of its own switches the parent's help off and the 0x08 frame flag on. When
         // useparenthelp is given as well, it has the last word, as the next row shows.
         EXPECT_FALSE(c.HasFlag(YControlFlag::UseParentHelp));
         EXPECT_NE(c.GetFrameFlags() & 0x08, 0);
     }},
    {"HelpThenParentHelp", "useparenthelp=\"1\" help=\"Turn me\"",
     [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::UseParentHelp)); }},
    {"UseParentHelp", "useparenthelp=\"1\"", [](YControl& c) { EXPECT_TRUE(c.HasFlag(YControlFlag::UseParentHelp)); }},
    {"CloseOnEscapeOff", "closeonescape=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::CloseOnEscape)); }},
    {"MoveToScreenCenterOff", "movetoscreencenter=\"0\"",
     [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::MoveToScreenCenter)); }},
    {"AutoSaveStateOff", "autosavestate=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::AutoSaveState)); }},
    {"SaveWindowPosOff", "savewindowpos=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::SaveWindowPos)); }},
    {"SaveWindowSizeOff", "savewindowsize=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::SaveWindowSize)); }},
    {"EnableSaveStateOff", "enablesavestate=\"0\"", [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::EnableSaveState)); }},
    {"SaveSubControlStateOff", "savesubcontrolstate=\"0\"",
     [](YControl& c) { EXPECT_FALSE(c.HasFlag(YControlFlag::SaveSubControlState)); }},
};

// Adds nothing to the base class, which hands each test its row through GetParam.
class CommonAttributeTable : public ::testing::TestWithParam<AttributeCase>
{
};

TEST_P(CommonAttributeTable, TheAttributeHasItsEffect)
{
    Built built(GetParam().attributes);
    // An assertion that stops the test, since the check below dereferences the pointer.
    ASSERT_NE(built.control, nullptr);
    GetParam().check(*built.control);
}

// The generator names each instance after its row, so a failure shows the attribute case instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Attributes, CommonAttributeTable, ::testing::ValuesIn(kAttributeCases),
                         [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

} // namespace

TEST(YControlAttributesTest, AnElementWithoutAttributesGivesTheDefaults)
{
    // The empty string leaves a bare control element, so what follows is what a control has when
    // its description says nothing.
    Built built("");
    ASSERT_NE(built.control, nullptr);
    YControl& c = *built.control;
    EXPECT_EQ(c.GetName(), "");
    EXPECT_TRUE(c.IsVisible());
    EXPECT_TRUE(c.IsEnabled());
    // An absent controltype gives 4, whereas an empty or unknown one gives 2. The two cases must
    // not be merged.
    EXPECT_EQ(c.GetControlType(), 4);
    EXPECT_TRUE(c.HasFlag(YControlFlag::TabStop));
    EXPECT_EQ(c.GetFontIndex(), 0);
    // The colour comes from the parent that Built prepared, not from a fixed default.
    EXPECT_EQ(c.GetColorize().Value(), 0x00123456u);
    EXPECT_EQ(c.GetX(), 0);
    EXPECT_EQ(c.GetY(), 0);
    EXPECT_EQ(c.GetWidth(), 0);
    EXPECT_EQ(c.GetHeight(), 0);
    EXPECT_TRUE(c.HasFlag(YControlFlag::AutoDetectMinimalWidth));
    EXPECT_TRUE(c.HasFlag(YControlFlag::AutoDetectMinimalHeight));
    EXPECT_FALSE(c.HasFlag(YControlFlag::OverlayControl));
    EXPECT_FALSE(c.HasFlag(YControlFlag::Plastic));
    EXPECT_FALSE(c.HasFlag(YControlFlag::Collapsable));
    EXPECT_FALSE(c.IsCollapsed());
    EXPECT_EQ(c.GetLayoutRatioX(), 100);
    EXPECT_EQ(c.GetLayoutRatioY(), 100);
    // The default placement is 1, while a placement text with no known name gives 0.
    EXPECT_EQ(c.GetLayoutPlacement(), 1);
    EXPECT_EQ(c.GetCaptionType(), 0);
    EXPECT_FALSE(c.HasFlag(YControlFlag::UseParentHelp));
    EXPECT_TRUE(c.HasFlag(YControlFlag::CloseOnEscape));
    EXPECT_TRUE(c.HasFlag(YControlFlag::MoveToScreenCenter));
    EXPECT_TRUE(c.HasFlag(YControlFlag::AutoSaveState));
    EXPECT_TRUE(c.HasFlag(YControlFlag::EnableSaveState));
    // Without a clientlayout attribute the child does not claim the role of client control.
    EXPECT_EQ(built.parent.GetClientControl(), nullptr);
}

TEST(YControlAttributesTest, ShowHelpIsSwitchedOnUnlessItIsZero)
{
    // The frame flags read the show-help setting as 0x08; a class may have cleared it.
    for (const auto& [attributes, on] :
         {std::pair<std::string, bool>{"", true}, {"showhelp=\"2\"", true}, {"showhelp=\"0\"", false}})
    {
        SCOPED_TRACE(attributes);
        YControl control(nullptr, YString("c"));
        // Starts with 0x08 cleared and 0x10 set. An absent showhelp has to switch 0x08 on, unlike
        // attributes that leave the control alone when they are missing, and 0x10 has to survive
        // in each case.
        control.SetFrameFlags(0x10);
        YXMLNode root;
        Parse(root, "<control " + attributes + "/>");
        control.ReadAttributes(root);
        EXPECT_EQ((control.GetFrameFlags() & 0x08) != 0, on);
        EXPECT_NE(control.GetFrameFlags() & 0x10, 0);
    }
}

TEST(YControlAttributesTest, NumbersOfABinaryDocumentAreRoundedAndBooleansCountEightBits)
{
    // A stored (binary) description holds typed numbers rather than texts.
    YXMLNode element(nullptr, YString("control"));
    // A typed 3.6 is rounded to 4, whereas the text 3.6 gives 3 because its reading stops at the
    // point.
    element.SetAttribute(YXMLAttributeKey::FromLiteral("posx"), YVariant(3.6));
    // The half goes to -2, not to -3.
    element.SetAttribute(YXMLAttributeKey::FromLiteral("posy"), YVariant(-2.5));
    // Just the low eight bits count: 512 is 0x200, whose low byte is 0, so the control is hidden.
    // 257 is 0x101, whose low byte is 1, so it counts as true.
    element.SetAttribute(YXMLAttributeKey::FromLiteral("visible"), YVariant(int32_t(512)));
    element.SetAttribute(YXMLAttributeKey::FromLiteral("enabled"), YVariant(int32_t(257)));
    YControl control(nullptr, YString("c"));
    control.ReadAttributes(element);
    EXPECT_EQ(control.GetX(), 4);
    EXPECT_EQ(control.GetY(), -2);
    EXPECT_FALSE(control.IsVisible());
    EXPECT_TRUE(control.IsEnabled());
}

TEST(YControlAttributesTest, AbsentAttributesKeepWhatTheClassSet)
{
    YControl control(nullptr, YString("Given"));
    // This and the next three settings differ from the defaults of a bare element (type 4,
    // vertical ratio 100, font 0, tab stop on), so a reader that wrote defaults for missing
    // attributes would be caught.
    control.SetControlType(14);
    control.SetLayoutRatio(100, 0);
    control.SetFont(4);
    control.SetFlag(YControlFlag::TabStop, false);
    YXMLNode root;
    // The control already exists, so no control is created from this tag; the element merely
    // supplies posx.
    Parse(root, "<knob posx=\"2\"/>");
    control.ReadAttributes(root);
    EXPECT_EQ(control.GetName(), "Given");
    EXPECT_EQ(control.GetControlType(), 14);
    EXPECT_EQ(control.GetLayoutRatioY(), 0);
    EXPECT_EQ(control.GetFontIndex(), 4);
    EXPECT_FALSE(control.HasFlag(YControlFlag::TabStop));
    // Shows that the element was really read, so the unchanged values above are not the result of
    // a call that did nothing.
    EXPECT_EQ(control.GetX(), 2);
}

TEST(YControlAttributesTest, TheLastClientLayoutChildTakesTheRole)
{
    YControl parent(nullptr, YString("window"));
    // Both a and b claim the role. They are read in document order, so b takes it over from a, and
    // the 0 on c is no claim.
    Build(parent, "<gui><control id=\"a\" clientlayout=\"1\"/><control id=\"b\" clientlayout=\"1\"/><control id=\"c\" clientlayout=\"0\"/></gui>");
    ASSERT_EQ(parent.GetChildCount(), 3);
    EXPECT_EQ(parent.GetClientControl(), parent.GetChild(1));
    // The displaced child must end without the flag, or two children would count as placed by the
    // parent.
    EXPECT_FALSE(parent.GetChild(0)->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_TRUE(parent.GetChild(1)->HasFlag(YControlFlag::PlacedByParent));
    EXPECT_FALSE(parent.GetChild(2)->HasFlag(YControlFlag::PlacedByParent));
}

TEST(YControlAttributesTest, ChildElementsBecomeChildrenAndUnknownTagsAreSkippedWithTheirSubtrees)
{
    YControl parent(nullptr, YString("window"));
    // Neither sparkle nor double yields a child here, and the control inside sparkle is lost with
    // it instead of moving up to outer. The real child behind them is still built, so a skipped
    // tag does not end the loop over its siblings.
    Build(parent, "<gui><control id=\"outer\"><sparkle><control id=\"lost\"/></sparkle><double/>"
                  "<control id=\"inner\"><display id=\"deep\"/></control></control></gui>");
    ASSERT_EQ(parent.GetChildCount(), 1);
    YControl& outer = *parent.GetChild(0);
    EXPECT_EQ(outer.GetName(), "outer");
    ASSERT_EQ(outer.GetChildCount(), 1);
    EXPECT_EQ(outer.GetChild(0)->GetName(), "inner");
    // Skipped elements must not turn up as layouts either.
    EXPECT_EQ(outer.GetLayoutCount(), 0);
    ASSERT_EQ(outer.GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(outer.GetChild(0)->GetChild(0)->GetName(), "deep");
}

TEST(YControlAttributesTest, ChildrenAreCreatedAfterTheCommonAttributes)
{
    // The child takes the colorize colour that its parent\"s element gave, read before it.
    YControl parent(nullptr, YString("window"));
    // The colour is written on the outer element alone. If children were created before their
    // parent's attributes were read, the inner control would miss it.
    Build(parent, "<gui><control colorize=\"00ff00\"><control id=\"child\"/></control></gui>");
    ASSERT_EQ(parent.GetChildCount(), 1);
    ASSERT_EQ(parent.GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(parent.GetChild(0)->GetChild(0)->GetColorize().Value(), 0x00FF00u);
}

TEST(YControlAttributesTest, AControlTagTheBuildLacksIsRefusedByName)
{
    YControl parent(nullptr, YString("window"));
    try
    {
        // This tag is known but cannot be built, so it raises an error that names it, whereas an
        // unknown tag such as sparkle is passed over in silence.
        Build(parent, "<gui><control id=\"a\"><grapheditor/></control></gui>");
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("GUI element type (grapheditor) is not available."));
    }
    // What was built before the refusal stays in place.
    ASSERT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetChild(0)->GetName(), "a");
}

TEST(YControlAttributesTest, ControlsNestedTooDeeplyAreRefused)
{
    std::string text = "<gui>";
    // Five levels beyond the limit, so the refusal comes while the elements are being descended,
    // with many levels still open.
    for (int32_t i = 0; i < YGuiTypeRegistry::kMaxNesting + 5; ++i)
        text += "<control>";
    for (int32_t i = 0; i < YGuiTypeRegistry::kMaxNesting + 5; ++i)
        text += "</control>";
    text += "</gui>";
    YControl parent(nullptr, YString("window"));
    EXPECT_THROW(Build(parent, text), YException);
    // The depth is counted back down: a shallow description builds afterwards.
    YControl other(nullptr, YString("window"));
    // The registry is shared between builds. If the exception left its depth count raised, even
    // these two levels would be refused.
    Build(other, "<gui><control><control/></control></gui>");
    ASSERT_EQ(other.GetChildCount(), 1);
    EXPECT_EQ(other.GetChild(0)->GetChildCount(), 1);
}
