/*
 * Feeds short XML descriptions through the element registry and checks the control tree that comes
 * out. Each test starts from a bare parent control, has Build create the children and layouts on
 * it, finds controls again by id and compares class, control type, attributes and layout
 * membership. Some tests go further and measure and arrange the tree, which needs
 * ComputeMinimalSize before the sizes are read. The registry itself is also checked for the tags
 * it knows.
 */
#include "gui/description/YGuiControlElements.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/layouts/YCornerLayout.h"
#include "gui/layouts/YLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YProgressBar.h"
#include "gui/standard/YRepeaterButton.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YStaticText.h"
#include "gui/standard/YSwitcher.h"
#include "gui/standard/YTracker.h"
#include "parameters/values/YValue.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/detail/YTestWindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{

/// Builds the children of the description's root on parent as a window's builder does: through
/// the shared registry, from the description's text.
void Build(YControl& parent, const std::string& text)
{
    // The node tree and the stream live only for this call, so the tests afterwards see what the
    // controls and layouts took from the description, not the description itself.
    YXMLNode root;
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
    YGuiTypeRegistry::EnsureShared().CreateChildren(parent, root, false);
}

/// The control named id below control, or null.
YControl* Named(YControl& control, const char* id)
{
    // The search is depth first and tests a control before its children, so with duplicate ids the
    // first one in document order wins. It walks children and not layouts, which is why it also
    // finds controls that joined no layout.
    if (control.GetName() == id)
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (YControl* const found = Named(*control.GetChild(i), id))
            return found;
    return nullptr;
}

} // namespace

// The upper-case row shows that the tag lookup ignores case. The ratio of 7 is written in each
// element to prove that the common attributes are read whichever tag is used.
TEST(YGuiControlElementsTest, PlainControlElementsDifferOnlyInTheirControlType)
{
    // "display" and "editor" are plain controls whose style kind says what they are.
    const std::pair<const char*, int32_t> kTags[] = {{"control", 4}, {"display", 5}, {"editor", 6}, {"CONTROL", 4}};
    for (const auto& [tag, type] : kTags)
    {
        SCOPED_TRACE(tag);
        YControl parent(nullptr, YString("window"));
        Build(parent, std::string("<gui><") + tag + " layoutratioy=\"7\"/></gui>");
        ASSERT_EQ(parent.GetChildCount(), 1);
        YControl& control = *parent.GetChild(0);
        // typeid compares the exact dynamic class. A dynamic_cast would also accept a derived
        // control and so would not prove that these elements are plain.
        EXPECT_EQ(typeid(control), typeid(YControl));
        EXPECT_EQ(control.GetControlType(), type);
        EXPECT_EQ(control.GetName(), "");
        EXPECT_EQ(control.GetLayoutRatioY(), 7);
        EXPECT_EQ(control.GetPlacingLayout(), nullptr);
    }
    // A control type written in the element still wins over the tag's own.
    YControl parent(nullptr, YString("window"));
    // The name "panel" turns into type 3, where the display tag alone would give 5.
    Build(parent, "<gui><display controltype=\"panel\"/></gui>");
    EXPECT_EQ(parent.GetChild(0)->GetControlType(), 3);
}

// The top element is closed before the control begins. It still creates a layout on the parent,
// but an empty one: being siblings in the description is not enough to join it.
TEST(YGuiControlElementsTest, AControlDirectlyUnderAControlIsInNoLayout)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><top/><control id=\"plain\"/></gui>");
    ASSERT_EQ(parent.GetLayoutCount(), 1);
    EXPECT_EQ(parent.GetLayout(0)->GetControlCount(), 0);
    YControl* const plain = Named(parent, "plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetParent(), &parent);
    EXPECT_EQ(plain->GetPlacingLayout(), nullptr);
}

// Membership follows document order, and the client control is skipped without leaving a hole:
// four controls are written, three are counted, and "c" has index 2 although it stands fourth.
TEST(YGuiControlElementsTest, ControlsInALayoutElementJoinItAndItReadsTheirLayoutAttributes)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><top><control id=\"a\" space=\"6\"/><display id=\"b\"/>"
                  "<control id=\"client\" clientlayout=\"1\"/><editor id=\"c\"/></top></gui>");
    ASSERT_EQ(parent.GetLayoutCount(), 1);
    YLayout& layout = *parent.GetLayout(0);
    ASSERT_EQ(layout.GetControlCount(), 3);
    EXPECT_EQ(layout.GetControl(0)->GetName(), "a");
    EXPECT_EQ(layout.GetControl(1)->GetName(), "b");
    EXPECT_EQ(layout.GetControl(2)->GetName(), "c");
    EXPECT_EQ(layout.GetControl(0)->GetLayoutSpace(), 6);
    EXPECT_EQ(layout.GetControl(0)->GetPlacingLayout(), &layout);
    // The client control fills the parent and joins no layout.
    YControl* const client = Named(parent, "client");
    // The parent keeps its client control in a separate slot, so code that walks the layouts alone
    // will miss it.
    EXPECT_EQ(parent.GetClientControl(), client);
    EXPECT_EQ(client->GetPlacingLayout(), nullptr);
}

// Both elements create a layout on the parent, hence the count of two, but only the corner one
// takes in its control. The free control is still a child of the parent and has no placing layout.
TEST(YGuiControlElementsTest, OccupyBorderKeepsItsControlsOutOfLayoutsAndCornerPlacesThemByTarget)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><occupyborder><control id=\"free\"/></occupyborder>"
                  "<corner><control id=\"c1\" target=\"corner1\"/></corner></gui>");
    ASSERT_EQ(parent.GetLayoutCount(), 2);
    YControl* const free = Named(parent, "free");
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->GetParent(), &parent);
    EXPECT_EQ(free->GetPlacingLayout(), nullptr);
    YControl* const corner = Named(parent, "c1");
    ASSERT_NE(corner, nullptr);
    EXPECT_NE(corner->GetPlacingLayout(), nullptr);
}

TEST(YGuiControlElementsTest, ADescribedTreeArrangesAsWritten)
{
    // A top row of two fixed controls (20 x 10 and 30 x 15, ratio x 0) and one that takes the
    // rest (10 x 5), 2 apart, and a client control below it. Measure: the row is 20 + 30 + 10
    // plus 2 gaps of 2 = 64 wide and 15 high, the gap below it stays for the client: 64 x 17.
    // In 200 x 50 the rest is 200 - 54 = 146 wide at 54; the client fills (0, 17)..(199, 49).
    YControl root;
    // The ratio of 0 keeps "a" and "b" at their minimal width. "c" leaves the attribute out and
    // stretches. In height all three grow to the row: "a" asks for 10 and gets 15.
    Build(root, "<gui><top layoutspace=\"2\">"
                "<control id=\"a\" minclientsizex=\"20\" minclientsizey=\"10\" layoutratiox=\"0\"/>"
                "<display id=\"b\" minclientsizex=\"30\" minclientsizey=\"15\" layoutratiox=\"0\"/>"
                "<editor id=\"c\" minclientsizex=\"10\" minclientsizey=\"5\"/>"
                "</top><control id=\"client\" clientlayout=\"1\"/></gui>");
    // Measuring comes before the window exists, so the minimal size must follow from the
    // description alone.
    root.ComputeMinimalSize();
    EXPECT_EQ(root.GetMinimalWidth(), 64);
    EXPECT_EQ(root.GetMinimalHeight(), 17);

    YTestWindowSystem system;
    system.Realize(root, true);
    // The resize from the window system is what triggers the arranging here; the test makes no
    // direct call to Arrange.
    root.OnSystemResize(200, 50);
    struct Place
    {
        const char* id;
        int32_t x, y, w, h;
    };
    // Each x is the previous x plus its width plus the gap: 0 + 20 + 2 = 22, then 22 + 30 + 2 =
    // 54. The client's height is 50 - 17 = 33.
    for (const Place& p : {Place{"a", 0, 0, 20, 15}, Place{"b", 22, 0, 30, 15}, Place{"c", 54, 0, 146, 15},
                           Place{"client", 0, 17, 200, 33}})
    {
        SCOPED_TRACE(p.id);
        YControl* const control = Named(root, p.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetX(), p.x);
        EXPECT_EQ(control->GetY(), p.y);
        EXPECT_EQ(control->GetWidth(), p.w);
        EXPECT_EQ(control->GetHeight(), p.h);
    }
}

TEST(YGuiControlElementsTest, TheRegistryHoldsTheLayoutAndPlainControlElements)
{
    // A registry of its own, not the shared one, so the count cannot depend on what other tests
    // did with the shared instance. It is filled by the explicit Build call.
    YGuiTypeRegistry registry;
    registry.Build();
    // The count is exact, so adding or removing a registered element means changing this number
    // too.
    EXPECT_EQ(registry.GetElementCount(), 42);
    for (const char* tag : {"control", "Panel", "Display", "EDITOR", "container", "static", "label", "multilinestatic",
                            "button", "checkbox", "scrollbar", "edit", "multilineedit", "comboedit", "listbox",
                            "tracker", "vtracker", "knob", "rotator", "valuebutton", "repeaterbutton", "switcher",
                            "progressbar", "splitter", "tabset", "zoomer", "treecontrol",
                            "menubar", "selector", "vector2deditor", "coloreditor", "colorselectbutton"})
    {
        // The mixed spellings in the list check the lookup without regard to case. A tag that can
        // be built must also not be reported as unavailable, so the two answers may not contradict
        // each other.
        EXPECT_NE(registry.FindElement(YString(tag)), nullptr) << tag;
        EXPECT_FALSE(YGuiTypeRegistry::IsUnavailableElement(YString(tag))) << tag;
    }
    EXPECT_TRUE(YGuiTypeRegistry::IsUnavailableElement(YString("grapheditor")));
}

// 2147483647 is the largest 32-bit signed number, so adding even a gap of 1 to one such width
// would overflow, which is undefined behaviour in C++. Every layout kind gets the same children
// and attributes, whether or not it uses them all, so each one's arithmetic meets the extremes.
TEST(YGuiControlElementsTest, ExtremeNumbersInADescriptionMeasureAndArrangeWithoutOverflow)
{
    // A description from a file may give any 32-bit number; measuring and arranging must stay
    // defined (the sanitizers of the test build catch an overflow).
    for (const char* layout : {"top", "left", "vertical", "horizontal", "grid", "corner", "overlay", "occupyborder"})
    {
        SCOPED_TRACE(layout);
        YControl root;
        Build(root, std::string("<gui><") + layout + " layoutspace=\"2147483647\" columns=\"3\">"
                    "<control minclientsizex=\"2147483647\" minclientsizey=\"2147483647\" layoutborderx=\"2147483647\""
                    " layoutbordery=\"2147483647\" layoutratiox=\"2147483647\" layoutratioy=\"-2147483647\""
                    " space=\"2147483647\" hspan=\"2147483647\" vspan=\"2147483647\" target=\"corner0\"/>"
                    "<display minclientsizex=\"-2147483647\" minclientsizey=\"2147483647\" layoutratiox=\"-5\""
                    " posx=\"2147483647\" posy=\"-2147483647\" sizex=\"2147483647\" sizey=\"-2147483647\" target=\"left\"/>"
                    "<editor overlaycontrol=\"1\" plastic=\"0\" sizex=\"2147483647\" sizey=\"2147483647\" target=\"bottom\"/>"
                    "</" + layout + "><control clientlayout=\"1\" minclientsizex=\"2147483647\"/></gui>");
        root.ComputeMinimalSize();
        // The tree is arranged twice, first at its own measured size, which comes from the extreme
        // numbers, and then at an ordinary window size, where the huge demands have to fit into
        // little room.
        root.SetSize(root.GetMinimalWidth(), root.GetMinimalHeight());
        root.Arrange();
        root.SetSize(640, 480);
        root.Arrange();
        // A loose lower bound: the main check is that the measuring and arranging above ran
        // through without a sanitizer report.
        EXPECT_GE(root.GetChildCount(), 3);
        // A layout may hold no controls, as occupyborder does, and then there is no first control
        // to ask.
        if (root.GetLayout(0)->GetControlCount() > 0)
        {
            // The element asks for a space of 2147483647, so passing means the number was cut to
            // the design limit on its way into the control.
            EXPECT_LE(root.GetLayout(0)->GetControl(0)->GetLayoutSpace(), YControl::kDesignLimit);
        }
    }
}

// The id is the one attribute written, so everything else compared here is the default that the
// tag or its class supplies. Changing a default in either place shows up as a failing row.
TEST(YGuiControlElementsTest, EachControlTagBuildsItsClassAsItLooksWhenItsAttributesAreRead)
{
    struct Row
    {
        const char* tag;
        // A type_info cannot be copied, so the row holds a reference. The object that typeid
        // refers to lasts until the program ends, so the reference stays valid.
        const std::type_info& cls;
        int32_t controlType;
        int32_t ratioX, ratioY;
        bool tabStop;
    };
    // Control types are not unique: three text tags share 7 and three edit tags share 17, so the
    // class and the ratios have to tell them apart. Panel and container are the opposite case, one
    // class with two control types, 3 and 0.
    const Row rows[] = {
        {"panel", typeid(YPanel), 3, 100, 100, false},      {"container", typeid(YPanel), 0, 100, 100, false},
        {"static", typeid(YStaticText), 7, 0, 100, false},  {"label", typeid(YLabel), 7, 0, 0, false},
        {"multilinestatic", typeid(YStatic), 7, 100, 100, false}, {"button", typeid(YButton), 8, 100, 100, true},
        {"checkbox", typeid(YCheckBox), 10, 100, 0, true},  {"scrollbar", typeid(YScrollBar), 16, 0, 100, false},
        {"edit", typeid(YEdit), 17, 100, 100, true},        {"multilineedit", typeid(YEdit), 17, 100, 100, true},
        {"comboedit", typeid(YComboEdit), 17, 100, 100, true},
        {"progressbar", typeid(YProgressBar), 21, 100, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tag);
        YControl parent(nullptr, YString("window"));
        Build(parent, std::string("<gui><") + row.tag + " id=\"x\"/></gui>");
        ASSERT_EQ(parent.GetChildCount(), 1);
        YControl& control = *parent.GetChild(0);
        EXPECT_EQ(typeid(control), row.cls);
        EXPECT_EQ(control.GetName(), "x");
        EXPECT_EQ(control.GetControlType(), row.controlType);
        EXPECT_EQ(control.GetLayoutRatioX(), row.ratioX);
        EXPECT_EQ(control.GetLayoutRatioY(), row.ratioY);
        EXPECT_EQ(control.HasFlag(YControlFlag::TabStop), row.tabStop);
    }
}

// Panel and container are built from the same class, so their help flags are what this test tells
// them apart by. Both are passive.
TEST(YGuiControlElementsTest, StaticTextsDifferInAlignmentAndRatiosAndPanelsInFrameAndHelp)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><static id=\"s\" caption=\"Gain\"/><multilinestatic id=\"m\"/>"
                  "<panel id=\"p\"/><container id=\"c\"/></gui>");
    auto* single = dynamic_cast<YStatic*>(Named(parent, "s"));
    auto* multi = dynamic_cast<YStatic*>(Named(parent, "m"));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(multi, nullptr);
    // The getter returns a pointer to the caption's handle, hence the two dereferences. 24 is 8 +
    // 16, so the two alignments differ in a single bit.
    EXPECT_EQ((*single->GetCaptionHandle())->GetTextAlignment(), 24);
    EXPECT_EQ((*multi->GetCaptionHandle())->GetTextAlignment(), 8);
    YControl* const panel = Named(parent, "p");
    YControl* const container = Named(parent, "c");
    EXPECT_TRUE(panel->HasFlag(YControlFlag::Passive));
    EXPECT_FALSE(panel->HasFlag(YControlFlag::UseParentHelp));
    EXPECT_TRUE(container->HasFlag(YControlFlag::Passive));
    EXPECT_TRUE(container->HasFlag(YControlFlag::UseParentHelp));
    EXPECT_TRUE(container->HasFlag(YControlFlag::HelpWithChildren));
}

// The button carries a common attribute, space, next to its own modalvalue, so both readings are
// proved on one element. The word "cancel" is translated into the number 2.
TEST(YGuiControlElementsTest, ButtonsCheckBoxesAndScrollBarsReadTheirOwnAttributesAfterTheCommonOnes)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><top><button id=\"b\" modalvalue=\"cancel\" space=\"3\"/><checkbox id=\"k\"/>"
                  "<scrollbar id=\"v\" mmax=\"50\" pagesize=\"5\" position=\"20\"/>"
                  "<scrollbar id=\"h\" vertical=\"0\"/></top></gui>");
    auto* button = dynamic_cast<YButton*>(Named(parent, "b"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->modalValue, 2);
    EXPECT_EQ(button->GetLayoutSpace(), 3);
    auto* check = dynamic_cast<YCheckBox*>(Named(parent, "k"));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetCheckState(), 0);
    auto* vertical = dynamic_cast<YScrollBar*>(Named(parent, "v"));
    ASSERT_NE(vertical, nullptr);
    // No minimum is written, so this is the default. The position of 20 lies well inside 0..50
    // even with a page of 5 taken off, so limiting cannot hide a misread number.
    EXPECT_EQ(vertical->GetMinimum(), 0);
    EXPECT_EQ(vertical->GetMaximum(), 50);
    EXPECT_EQ(vertical->GetPage(), 5);
    EXPECT_EQ(vertical->GetPosition(), 20);
    // The element is vertical unless vertical="0" is written, and the orientation shows in the
    // control type.
    EXPECT_EQ(vertical->GetControlType(), YScrollBar::kTypeVertical);
    EXPECT_EQ(Named(parent, "h")->GetControlType(), YScrollBar::kTypeHorizontal);
    ASSERT_EQ(parent.GetLayoutCount(), 1);
    EXPECT_EQ(parent.GetLayout(0)->GetControlCount(), 4);
}

// Both tags give the same class, so the multi-line state and the row count are what separate them.
TEST(YGuiControlElementsTest, EditsReadTheirTextSettingsAndTheMultiLineOneIsFiveRowsHigh)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><edit id=\"one\" text=\"abc\" maxlength=\"8\" filter=\"int\" readonly=\"1\"/>"
                  "<multilineedit id=\"many\" wraplines=\"0\" text=\"a&#10;b\"/></gui>");
    auto* one = dynamic_cast<YEdit*>(Named(parent, "one"));
    auto* many = dynamic_cast<YEdit*>(Named(parent, "many"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(many, nullptr);
    EXPECT_FALSE(one->IsMultiLine());
    // The text from the description stays "abc" although the same element sets the integer filter.
    EXPECT_EQ(one->GetText(), "abc");
    EXPECT_EQ(one->GetMaxLength(), 8);
    // The addresses are compared: the name "int" must select the shared filter object itself, not
    // an equal copy.
    EXPECT_EQ(&one->GetFilter(), &IntegerFilter);
    EXPECT_TRUE(one->IsReadOnly());
    EXPECT_TRUE(many->IsMultiLine());
    EXPECT_EQ(many->GetMinimalRows(), 5);
    EXPECT_FALSE(many->GetWrapLines());
    // The character reference &#10; becomes one line break, so "a", the break and "b" make 3
    // characters.
    EXPECT_EQ(many->GetText().Length(), 3);
}

// Some controls have value children and others are empty elements, so the test also covers
// controls that are built without a described value.
TEST(YGuiControlElementsTest, ValueControlElementsBuildTheirControlsWithTheirValues)
{
    YControl parent(nullptr, YString("window"));
    Build(parent, "<gui><knob id=\"k\" label=\"Drive\"><value type=\"int\" min=\"0\" max=\"9\"/></knob>"
                  "<rotator id=\"r\"/><valuebutton id=\"v\"/><vtracker id=\"vt\"/>"
                  "<tracker id=\"t\"><value type=\"double\"/><maxvalue type=\"double\"/></tracker>"
                  "<switcher id=\"s\"/><repeaterbutton id=\"rb\"/></gui>");
    auto* knob = dynamic_cast<YKnob*>(Named(parent, "k"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetControlType(), YKnob::kTypeKnob);
    ASSERT_NE(knob->GetValue(), nullptr);
    // An integer range counts both ends: 0 to 9 gives 9 - 0 + 1 = 10 steps.
    EXPECT_EQ(knob->GetValue()->GetStepCount(), 10);
    EXPECT_EQ(knob->GetValueName(false), YString("Drive"));
    EXPECT_EQ(knob->GetNameCaption()->GetTextAlignment(), 25);
    // A value bound after the constructor leaves the step divisor as the constructor set it.
    EXPECT_EQ(knob->GetStepDivisor(), 1);
    auto* rotator = dynamic_cast<YKnob*>(Named(parent, "r"));
    ASSERT_NE(rotator, nullptr);
    // The rotator is a knob by class and differs in its control type, so a cast alone cannot tell
    // the two apart.
    EXPECT_EQ(rotator->GetControlType(), YKnob::kTypeRotator);
    EXPECT_EQ(rotator->GetFontIndex(), 4);
    auto* button = dynamic_cast<YValueButton*>(Named(parent, "v"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->barOpacity, -1);
    auto* vertical = dynamic_cast<YVTracker*>(Named(parent, "vt"));
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->GetMinimalClientHeight(), 80);
    auto* tracker = dynamic_cast<YTracker*>(Named(parent, "t"));
    ASSERT_NE(tracker, nullptr);
    // The tracker takes a second value from its own child element, maxvalue, besides the ordinary
    // value element.
    EXPECT_NE(tracker->GetMaxValue(), nullptr);
    auto* switcher = dynamic_cast<YSwitcher*>(Named(parent, "s"));
    ASSERT_NE(switcher, nullptr);
    // The switcher element is empty, so both buttons are made along with the switcher and need no
    // description of their own.
    EXPECT_NE(switcher->GetRightButton(), nullptr);
    EXPECT_NE(switcher->GetLeftButton(), nullptr);
    EXPECT_NE(dynamic_cast<YRepeaterButton*>(Named(parent, "rb")), nullptr);
}
