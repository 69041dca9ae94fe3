#include "gui/standard/YCheckBox.h"

#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YRadioGroup.h"
#include "gui/standard/YTitledCheckBox.h"
#include "gui/styles/YStyledControl.h"
#include "graphics/stml/YStmlDocument.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Check boxes, three-state boxes and radio groups driven by injected clicks and keys: the state
// each input leaves, the change events it runs, when the boxes repaint, the default and its menu,
// the stored state, and the state held to 0..2 on every road in.

namespace
{

class Counted : public YCheckBox
{
public:
    Counted(YControl* parent, const char* name, const YBoolRef& state = YBoolRef())
        : YCheckBox(parent, YString(name), MakeSharedCaption(name, 24), state)
    {
        GetEvent(kChange).AddListener(this, &Counted::OnChanged);
    }
    void Invalidate() override
    {
        ++invalidations;
        YCheckBox::Invalidate();
    }
    void OnChanged(YControlEventArgs&) { ++changes; }

    int32_t invalidations = 0;
    int32_t changes = 0;
};

void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

class YCheckBoxTest : public ::testing::Test
{
protected:
    YCheckBoxTest()
    {
        a = new Counted(&w.window, "a");
        YStandardWindow::Place(*a, 10, 10, 80, 20);
        b = new Counted(&w.window, "b");
        YStandardWindow::Place(*b, 10, 40, 80, 20);
        c = new Counted(&w.window, "c");
        YStandardWindow::Place(*c, 10, 70, 80, 20);
        w.Open(120, 100);
    }
    ~YCheckBoxTest() override { YModalResponder::Set({}); }

    YStandardWindow w;
    Counted* a = nullptr;
    Counted* b = nullptr;
    Counted* c = nullptr;
};

} // namespace

TEST_F(YCheckBoxTest, ClicksToggleTwoStatesAndCycleThree)
{
    struct Case
    {
        bool threeState;
        std::vector<int32_t> states;
    };
    const Case cases[] = {{false, {1, 0, 1}}, {true, {1, 2, 0}}};
    for (const Case& k : cases)
    {
        a->threeState = k.threeState;
        a->SetCheckState(0);
        const int32_t changes = a->changes;
        for (size_t i = 0; i < k.states.size(); ++i)
        {
            const int32_t before = a->invalidations;
            w.Wait(1000);
            w.Click(30, 20);
            EXPECT_EQ(a->GetCheckState(), k.states[i]) << "three-state " << k.threeState << " click " << i;
            EXPECT_GT(a->invalidations, before);
            EXPECT_EQ(a->changes, changes + int32_t(i) + 1);
        }
    }
}

TEST_F(YCheckBoxTest, TheStylePaintsTheMarkOfTheStateAndTheRadioLook)
{
    a->SetCheckState(1);
    b->threeState = true;
    b->SetCheckState(2);
    c->radioButton = true;
    w.Paint();
    w.SavePng("check-boxes");
    // The mark's top right corner (the one-letter captions start at the left, over the box).
    const int32_t top = (19 - YStandardTestStyle::kBox + 1) / 2;
    const int32_t x = 10 + YStandardTestStyle::kBox - 1;
    EXPECT_EQ(w.Pixel(x, 10 + top), YStandardTestStyle::MarkColour(1, false) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(x, 40 + top), YStandardTestStyle::MarkColour(2, false) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(x, 70 + top), YStandardTestStyle::MarkColour(0, true) & 0xFFFFFFu);
    // The rest is the check box's own fill with the caption on it.
    const uint32_t fill = YStandardTestStyle::Fill(YCheckBox::kTypeCheckBox, a->GetState()) & 0xFFFFFFu;
    EXPECT_EQ(w.Pixel(88, 12), fill);
    bool ink = false;
    for (int32_t y = 10; y < 30; ++y)
        for (int32_t x = 10; x < 90; ++x)
            ink = ink || (w.Pixel(x, y) != fill && w.Pixel(x, y) != (YStandardTestStyle::MarkColour(1, false) & 0xFFFFFFu));
    EXPECT_TRUE(ink);
    // The style reads the state and the look through the styled interface.
    const auto* styled = dynamic_cast<const YStyledControl*>(static_cast<YControl*>(c));
    ASSERT_NE(styled, nullptr);
    EXPECT_TRUE(styled->IsRadioButton());
    EXPECT_EQ(dynamic_cast<const YStyledControl*>(static_cast<YControl*>(b))->GetCheckState(), 2);
}

TEST_F(YCheckBoxTest, ACheckedBoxThatIsNotFocusedPaintsCheckedAndNotFocused)
{
    // Checked by a bound switch, the focus on another box: the fill is that of the enabled state
    // alone (checked is no paint-state bit), the focused box shows the focused fill.
    b->SetFocus();
    a->SetChecked(true);
    w.Paint();
    const int32_t top = (19 - YStandardTestStyle::kBox + 1) / 2;
    const int32_t x = 10 + YStandardTestStyle::kBox - 1;
    EXPECT_EQ(w.Pixel(x, 10 + top), YStandardTestStyle::MarkColour(1, false) & 0xFFFFFFu);
    const uint8_t enabled = 1, focused = 2;
    EXPECT_EQ(w.Pixel(88, 12), YStandardTestStyle::Fill(YCheckBox::kTypeCheckBox, enabled) & 0xFFFFFFu);
    EXPECT_NE(w.Pixel(88, 12), YStandardTestStyle::Fill(YCheckBox::kTypeCheckBox, enabled | focused) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(88, 42), YStandardTestStyle::Fill(YCheckBox::kTypeCheckBox, enabled | focused) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(x, 40 + top), YStandardTestStyle::MarkColour(0, false) & 0xFFFFFFu);
}

TEST_F(YCheckBoxTest, EnterTogglesOnKeyDownAndItsKeyUpIsSwallowed)
{
    a->SetFocus();
    w.Key(YStandardWindow::kEnter, true);
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_EQ(a->changes, 1);
    w.Key(YStandardWindow::kEnter, false);
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_EQ(a->changes, 1);
}

TEST_F(YCheckBoxTest, ADoubleClickTogglesOnce)
{
    w.Click(30, 20);
    w.Wait(100);
    w.Click(30, 20); // the second press arrives as a double click
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_EQ(a->changes, 1);
}

TEST_F(YCheckBoxTest, ARadioGroupKeepsExactlyOneChecked)
{
    YRadioGroup group;
    b->SetCheckState(1);
    for (Counted* box : {a, b, c})
        group.Add(*box);
    EXPECT_EQ(group.GetSelected(), b);
    EXPECT_TRUE(a->HasRadioLook());
    struct Case
    {
        const char* what;
        YPoint click;
        std::vector<int32_t> states;
        int32_t changesOfC;
    };
    const Case cases[] = {
        {"the third checks and the second clears", {30, 80}, {0, 0, 1}, 1},
        {"the third again stays checked and still tells", {30, 80}, {0, 0, 1}, 2},
    };
    for (const Case& k : cases)
    {
        const int32_t repaintsOfB = b->invalidations;
        w.Wait(1000);
        w.Click(k.click.x, k.click.y);
        EXPECT_EQ((std::vector<int32_t>{a->GetCheckState(), b->GetCheckState(), c->GetCheckState()}), k.states) << k.what;
        EXPECT_EQ(c->changes, k.changesOfC) << k.what;
        (void)repaintsOfB;
    }
    EXPECT_EQ(group.GetSelected(), c);
    // A checked box added to a group with a selected member is unchecked silently.
    auto* d = new Counted(&w.window, "d", YBoolRef::Of(1));
    const int32_t repaints = d->invalidations;
    group.Add(*d);
    EXPECT_EQ(d->GetCheckState(), 0);
    EXPECT_EQ(d->invalidations, repaints);
    group.Clear();
}

TEST_F(YCheckBoxTest, TheDefaultAndItsMenu)
{
    YXMLNode node;
    Parse(node, "<checkbox default=\"1\"/>");
    a->ReadAttributes(node);
    EXPECT_EQ(a->GetCheckState(), 0);
    // Ctrl + right click resets to the default without a menu.
    std::vector<int32_t> menus;
    YModalResponder::Set([&](YControl& window) {
        auto* menu = dynamic_cast<YMenu*>(&window);
        menus.push_back(menu != nullptr ? menu->GetItemCount() : -1);
        return -1;
    });
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    w.RightClick(30, 20);
    EXPECT_EQ(a->GetCheckState(), 1);
    EXPECT_EQ(a->changes, 1);
    EXPECT_TRUE(menus.empty());
    // Ctrl + Shift + right click opens the menu instead.
    YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
    w.RightClick(30, 20);
    YStandardWindow::Hold(YStandardWindow::kShiftKey, false);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], 1); // no help text: "Default value" only
    // A plain right click opens the menu; with a help text it has two rows; "Default value" resets.
    a->SetCheckState(0);
    a->SetHelp(YString("What it does"));
    YModalResponder::Set([&](YControl& window) {
        auto* menu = dynamic_cast<YMenu*>(&window);
        menus.push_back(menu != nullptr ? menu->GetItemCount() : -1);
        return 0;
    });
    w.Wait(1000); // past the presses that belong to the closing menu
    w.RightClick(30, 20);
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], 2);
    EXPECT_EQ(a->GetCheckState(), 1);
    // At the default already, a reset changes nothing and tells nothing.
    const int32_t changes = a->changes;
    EXPECT_FALSE(a->ResetToDefault(nullptr));
    EXPECT_EQ(a->changes, changes);
}

TEST(YCheckBoxDescription, TheStateIsHeldToItsThreeValuesOnEveryRoadIn)
{
    struct Case
    {
        const char* xml;
        int32_t state;
        bool threeState;
        bool radio;
    };
    const Case cases[] = {
        {"<checkbox/>", 0, false, false},
        {"<checkbox check=\"1\"/>", 1, false, false},
        {"<checkbox check=\"2\" threestate=\"1\"/>", 2, true, false},
        {"<checkbox check=\"7\"/>", 2, false, false},
        {"<checkbox check=\"-3\"/>", 1, false, false},
        {"<checkbox radiobutton=\"1\"/>", 0, false, true},
    };
    for (const Case& k : cases)
    {
        YXMLNode node;
        Parse(node, k.xml);
        YCheckBox box(nullptr, YString("box"), MakeSharedCaption(YString(), 24), YBoolRef());
        box.ReadAttributes(node);
        EXPECT_EQ(box.GetCheckState(), k.state) << k.xml;
        EXPECT_EQ(box.threeState, k.threeState) << k.xml;
        EXPECT_EQ(box.HasRadioLook(), k.radio) << k.xml;
        EXPECT_FALSE(box.GetStateImage(box.GetCheckState())) << k.xml; // painting finds a state it knows
    }
    // The window state: stored, loaded (held), and a missing "check" gives the default.
    YCheckBox box(nullptr, YString("box"), MakeSharedCaption(YString(), 24), YBoolRef());
    box.SetCheckState(2);
    YXMLNode state;
    box.StoreWindowState(state);
    YCheckBox fresh(nullptr, YString("box"), MakeSharedCaption(YString(), 24), YBoolRef());
    fresh.LoadWindowState(state);
    EXPECT_EQ(fresh.GetCheckState(), 2);
    state.SetAttribute(YHashedName::FromLiteral("check"), YVariant(int32_t(9)));
    fresh.LoadWindowState(state);
    EXPECT_EQ(fresh.GetCheckState(), 2);
    YXMLNode none;
    fresh.SetDefaultState(1);
    fresh.LoadWindowState(none);
    EXPECT_EQ(fresh.GetCheckState(), 1);
    // Code: a bound byte out of range reads held; its own state images.
    int8_t byte = 5;
    YCheckBox bound(nullptr, YString("bound"), MakeSharedCaption(YString(), 24), YBoolRef(&byte));
    EXPECT_EQ(bound.GetCheckState(), 2);
    byte = 3;
    EXPECT_EQ(bound.GetCheckState(), 2);
    EXPECT_THROW(bound.GetStateImage(3), YException);
    bound.SetStateImage(1, MakeSharedCaption("on", 24));
    EXPECT_TRUE(bound.GetStateImage(1));
    EXPECT_FALSE(bound.GetStateImage(0));
}

TEST(YCheckBoxBinding, ABoundSwitchSetsTheStateAndAByteFollowsTheToggles)
{
    int8_t byte = 0;
    YCheckBox box(nullptr, YString("box"), MakeSharedCaption(YString(), 24), YBoolRef(&byte));
    box.Toggle();
    EXPECT_EQ(byte, 1);
    box.SetChecked(false); // a switch parameter bound to the box
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(box.GetCheckState(), 0);
    // Rebinding to an own value that was written copies it through the byte in use.
    box.SetStateReference(YBoolRef::Of(1));
    EXPECT_EQ(byte, 1);
}

TEST(YTitledCheckBox, ItsCaptionIsABoldTitleAndADescriptionParagraph)
{
    YStandardWindow w;
    auto* plain = new YTitledCheckBox(&w.window, YString("t"), YString("Title"), YString("What it <i>does</i>"));
    auto* empty = new YTitledCheckBox(&w.window, YString("e"), YString("Only"), YString());
    EXPECT_FALSE(plain->IsUpperCaseAllowed());
    const YSharedCaption caption = plain->GetCaption(nullptr, YSize{0, 0});
    ASSERT_NE(caption->GetStmlDocument(), nullptr);
    EXPECT_NE(caption->GetContentFlags() & YCaption::kStml, 0);
    ASSERT_NE(empty->GetCaption(nullptr, YSize{0, 0})->GetStmlDocument(), nullptr);
    YStandardWindow::Place(*plain, 10, 10, 160, 40);
    YStandardWindow::Place(*empty, 10, 60, 160, 40);
    w.Open(180, 110);
    w.Paint();
    w.SavePng("titled-check-boxes");
    int32_t width = 0, height = 0;
    plain->GetMinimalSize(width, height);
    int32_t emptyWidth = 0, emptyHeight = 0;
    empty->GetMinimalSize(emptyWidth, emptyHeight);
    // Two lines against one line and an empty paragraph.
    EXPECT_GT(height, 12);
    EXPECT_GE(height, emptyHeight);
}
