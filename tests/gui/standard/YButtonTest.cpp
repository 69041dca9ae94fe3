/*
 * Drives real buttons through YStandardWindow, which injects the input and paints, and reads the
 * outcome from counters, bound variables and pixels. The fixture opens a window with three Counted
 * buttons, whose listeners and Invalidate override record what each input caused. Expected pixels
 * come from YStandardTestStyle::Fill, given the control type and the button's current state, so
 * state and painting are checked together. The last three tests build buttons without a parent or
 * window and cover attributes, stored state, dialog kinds and captions.
 */
#include "gui/standard/YButton.h"

#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Buttons driven by injected mouse and keys in a painted window: when they click, what a click
// does to the switched state and the group integer, which events run (posted or at once), when
// they repaint, how a modal value closes the window, default buttons, flat highlights and the
// stored state.

namespace
{

using E = YControlEvent;

/// A button that counts its invalidations and the events of its clicks.
class Counted : public YButton
{
public:
    Counted(YControl* parent, const char* name) : YButton(parent, YString(name), MakeSharedCaption(name, 24))
    {
        // Click and change are separate events with separate counters, since a click on a plain
        // button raises both.
        GetClickEvent().AddListener(this, &Counted::OnClicked);
        GetEvent(kChange).AddListener(this, &Counted::OnChanged);
    }
    void Invalidate() override
    {
        // Counts first and then forwards, so the button still repaints as usual while the test
        // watches.
        ++invalidations;
        YButton::Invalidate();
    }
    void OnClicked(YControlEventArgs& args)
    {
        ++clicks;
        clickPoint = {args.x, args.y};
        // Noted while the listener runs, because afterwards the window may be closed already; this
        // is how the modal test proves the order of click and close.
        rootOpenAtClick = GetRoot()->IsWindowVisible();
    }
    void OnChanged(YControlEventArgs&) { ++changes; }

    int32_t invalidations = 0;
    int32_t clicks = 0;
    int32_t changes = 0;
    // No click inside the window can give this point, so it marks that no click has arrived yet.
    YPoint clickPoint{-1, -1};
    bool rootOpenAtClick = false;
};

void Parse(YXMLNode& root, const std::string& text)
{
    YMemoryStream stream;
    stream.Attach(text.data(), static_cast<int64_t>(text.size()));
    root.LoadXML(stream);
}

class YButtonTest : public ::testing::Test
{
protected:
    YButtonTest()
    {
        // The three buttons stand in one row at x 10, 80 and 150, each 60 by 24, with gaps of 10
        // between them. Tests rely on these places: (30, 20) hits the first, (170, 20) the third,
        // and y 60 lies below them all.
        a = new Counted(&w.window, "a");
        YStandardWindow::Place(*a, 10, 10, 60, 24);
        b = new Counted(&w.window, "b");
        YStandardWindow::Place(*b, 80, 10, 60, 24);
        c = new Counted(&w.window, "c");
        YStandardWindow::Place(*c, 150, 10, 60, 24);
        w.Open(240, 80);
    }

    YStandardWindow w;
    Counted* a = nullptr;
    Counted* b = nullptr;
    Counted* c = nullptr;
};

} // namespace

TEST_F(YButtonTest, APlainButtonClicksOnAReleaseInsideItsClientRectangle)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, YPoint>> input; // 0 down, 1 up, 2 move
        int32_t clicks;
    };
    // The first button spans x 10 to 69, as 10 + 60 = 70 is the first column outside it. A release
    // at (70, 20) therefore ends the press without a click.
    const Case cases[] = {
        {"press and release inside", {{0, {30, 20}}, {1, {30, 20}}}, 1},
        {"release outside", {{0, {30, 20}}, {2, {100, 60}}, {1, {100, 60}}}, 0},
        {"release just past the edge", {{0, {30, 20}}, {1, {70, 20}}}, 0},
        {"release without a press", {{1, {30, 20}}}, 0},
    };
    for (const Case& k : cases)
    {
        // Only the click counter starts anew for each case; the change counter keeps adding up
        // across the whole test.
        a->clicks = 0;
        for (const auto& [what, p] : k.input)
        {
            if (what == 0)
                w.Down(p.x, p.y);
            else if (what == 1)
                w.Up(p.x, p.y);
            else
                w.Move(p.x, p.y);
        }
        EXPECT_EQ(a->clicks, k.clicks) << k.what;
        EXPECT_FALSE(a->IsMousePressed()) << k.what;
    }
    // The click event came from the queue with the release point.
    w.Click(31, 22);
    EXPECT_EQ(a->clickPoint, (YPoint{31, 22}));
    // One change from the first case and one from the click just made; the three cases without a
    // click added none.
    EXPECT_EQ(a->changes, 2);
}

TEST_F(YButtonTest, WhilePressedTheButtonShowsDownAndARelayoutEndsThePressWithoutAClick)
{
    w.Down(30, 20);
    EXPECT_TRUE(a->IsMousePressed());
    // Bit 8 of the state is the down look. It has nothing to do with the 8 passed to Fill below,
    // which is the button's control type.
    EXPECT_EQ(a->GetState() & 8, 8);
    w.Paint();
    w.SavePng("button-pressed");
    // The mask drops the alpha byte of the fill, since Pixel is compared by its red, green and
    // blue alone.
    EXPECT_EQ(w.Pixel(12, 12), YStandardTestStyle::Fill(8, a->GetState()) & 0xFFFFFFu);
    w.window.Relayout();
    EXPECT_FALSE(a->IsMousePressed());
    // The press is already gone, so this release is treated like one that never had a press.
    w.Up(30, 20);
    EXPECT_EQ(a->clicks, 0);
}

TEST_F(YButtonTest, CtrlAltClickIsSwallowedAndCtrlAltShiftClickPresses)
{
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    YStandardWindow::Hold(YStandardWindow::kAltKey, true);
    w.Click(30, 20);
    EXPECT_EQ(a->clicks, 0);
    // Shift joins the two keys still held from above, so the only difference between the swallowed
    // click and the counted one is this key.
    YStandardWindow::Hold(YStandardWindow::kShiftKey, true);
    w.Click(30, 20);
    EXPECT_EQ(a->clicks, 1);
    // Releases all three keys, so that no later test runs with a modifier still held.
    for (int32_t key : {YStandardWindow::kControlKey, YStandardWindow::kAltKey, YStandardWindow::kShiftKey})
        YStandardWindow::Hold(key, false);
}

TEST_F(YButtonTest, EnterOnTheFocusedButtonClicksOnKeyUp)
{
    a->SetFocus();
    w.Key(YStandardWindow::kEnter, true);
    EXPECT_EQ(a->clicks, 0);
    // In a realised window the re-layout after the key-down clears the held look at once.
    EXPECT_FALSE(a->IsEnterHeld());
    w.Key(YStandardWindow::kEnter, false);
    // The click arrives although IsEnterHeld is already false, so it can't depend on the held look
    // surviving until the key goes up.
    EXPECT_EQ(a->clicks, 1);
}

TEST_F(YButtonTest, ASwitchableButtonFlipsItsOwnersByte)
{
    int8_t flag = 0;
    a->switchable = true;
    a->BindSwitched(YBoolRef(&flag));
    struct Case
    {
        int8_t expected;
    };
    // The byte runs 0, 1, 0, 1. The clicks follow one another without a Wait, and each one must
    // still toggle and repaint.
    for (const Case k : {Case{1}, Case{0}, Case{1}})
    {
        const int32_t before = a->invalidations;
        w.Click(30, 20);
        EXPECT_EQ(flag, k.expected);
        EXPECT_GT(a->invalidations, before);
    }
    // Setting the state it has changes nothing and does not repaint.
    const int32_t before = a->invalidations;
    // The third click left the flag at 1, so this call asks for the state the button already has.
    a->SetSwitched(true);
    EXPECT_EQ(a->invalidations, before);
    w.Paint();
    w.SavePng("button-switched");
    EXPECT_EQ(w.Pixel(12, 12), YStandardTestStyle::Fill(8, a->GetState()) & 0xFFFFFFu);
    // The mouse is up again, so the bit now comes from the switched state: a switched button shows
    // the same down look as a pressed one.
    EXPECT_EQ(a->GetState() & 8, 8);
}

TEST_F(YButtonTest, AButtonBoundToAFlagShowsAndTogglesIt)
{
    // Bound to a flag that is set already: switched at once; each click writes the owner's flag.
    int8_t flag = 1;
    auto* bound = new YButton(&w.window, YString("bound"), MakeSharedCaption("bound", 24), &flag);
    YStandardWindow::Place(*bound, 10, 40, 60, 24);
    // With a null flag the button keeps its own switched state, which is why toggling it below
    // leaves the other button's flag at 1.
    auto* plain = new YButton(&w.window, YString("plain"), MakeSharedCaption("plain", 24), nullptr);
    YStandardWindow::Place(*plain, 80, 40, 60, 24);
    // The fixture has already opened the window, so the two late buttons are laid out before the
    // paint and the clicks.
    w.window.UpdateLayout();
    w.Paint();
    EXPECT_EQ(bound->GetState() & 8, 8);
    EXPECT_EQ(w.Pixel(12, 42), YStandardTestStyle::Fill(8, bound->GetState()) & 0xFFFFFFu);
    w.Click(30, 50);
    EXPECT_EQ(flag, 0);
    w.Click(30, 50);
    EXPECT_EQ(flag, 1);
    // Without a flag it is a plain switchable button.
    EXPECT_FALSE(plain->IsSwitched());
    w.Click(100, 50);
    EXPECT_TRUE(plain->IsSwitched());
    EXPECT_EQ(flag, 1);
}

TEST_F(YButtonTest, GroupedButtonsShareOneInteger)
{
    // The integer holds the value of the selected button, so 1 means that the second one starts
    // out switched.
    int32_t group = 1;
    Counted* buttons[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        buttons[i]->switchable = true;
        buttons[i]->SetSwitchedValue(i);
        buttons[i]->BindGroupValue(&group);
        // The links form a ring, first to second to third and back to first, with the modulo
        // closing it at the last button.
        buttons[i]->SetNextInGroup(buttons[(i + 1) % 3]);
    }
    struct Case
    {
        const char* what;
        bool unswitchable;
        int32_t expected;
        bool secondRepainted;
    };
    // The cases build on each other through the group integer: 1 becomes 0, stays 0, then becomes
    // -1, which means that no button is selected. The second button repaints only in the first
    // case, where it loses the selection.
    const Case cases[] = {
        {"clicking the first selects it and repaints the second", false, 0, true},
        {"clicking the selected one again does nothing", false, 0, false},
        {"an unswitchable selected one is switched off", true, -1, false},
    };
    for (const Case& k : cases)
    {
        a->unswitchable = k.unswitchable;
        const int32_t before = b->invalidations;
        w.Click(30, 20);
        EXPECT_EQ(group, k.expected) << k.what;
        EXPECT_EQ(b->invalidations > before, k.secondRepainted) << k.what;
    }
    EXPECT_FALSE(a->IsSwitched());
    w.Click(170, 20);
    EXPECT_EQ(group, 2);
    EXPECT_TRUE(c->IsSwitched());
    // The stored state of a group: loading 1 selects the button.
    YXMLNode state;
    a->StoreWindowState(state);
    a->unswitchable = false;
    // The third button is selected at this point, so the first stored itself as off; the attribute
    // is overwritten to ask for on. Loading then moves the group from 2 to 0, the first button's
    // value.
    state.SetAttribute(YHashedName::FromLiteral("switched"), YVariant(int8_t(1)));
    a->LoadWindowState(state);
    EXPECT_EQ(group, 0);
}

TEST_F(YButtonTest, AModalValueRunsTheClickAtOnceAndClosesTheWindowWithIt)
{
    a->modalValue = YButton::kModalCancel;
    w.Click(30, 20);
    EXPECT_EQ(a->clicks, 1);
    // A click event left in the queue would have found the window already hidden. True here shows
    // that the listener ran before the close.
    EXPECT_TRUE(a->rootOpenAtClick);
    EXPECT_EQ(w.window.GetModalResult(), 2);
    EXPECT_FALSE(w.window.IsWindowVisible());
}

TEST_F(YButtonTest, ADefaultButtonAnswersAnEnterThatNoOtherControlUsed)
{
    b->MakeDefaultButton();
    EXPECT_EQ(b->GetFontIndex(), 1);
    // A focused control that does not use Enter.
    auto* plain = new YControl(&w.window, YString("plain"));
    YStandardWindow::Place(*plain, 10, 50, 20, 20);
    // The control was added after the window opened, so it is laid out before it takes the focus.
    w.window.Relayout();
    plain->SetFocus();
    ASSERT_TRUE(plain->IsFocused());
    w.Press(YStandardWindow::kEnter);
    EXPECT_EQ(b->clicks, 1);
    // A focused button uses the Enter itself.
    a->SetFocus();
    w.Press(YStandardWindow::kEnter);
    EXPECT_EQ(a->clicks, 1);
    // Still 1 from the first Enter: the focused button took the second one, and the default button
    // never saw it.
    EXPECT_EQ(b->clicks, 1);
}

TEST_F(YButtonTest, AFlatButtonPaintsNothingIdleAFaintTintHotAndItsContrastPressed)
{
    a->SetStyleKind(false);
    // This point is below all three buttons, so none of them is hot in the first paint.
    w.Move(200, 60);
    w.Paint();
    const uint32_t window = w.Pixel(2, 2);
    EXPECT_EQ(w.Pixel(30, 20), window);
    // Blends one colour channel, chosen by the shift, in whole numbers. With 200 under 250 at
    // alpha 30 the result is (200 x 225 + 250 x 30) / 255 = 205.
    const auto mix = [](uint32_t under, uint32_t over, uint32_t alpha, int shift) {
        const uint32_t u = (under >> shift) & 0xFF, o = (over >> shift) & 0xFF;
        return int32_t((u * (255 - alpha) + o * alpha) / 255);
    };
    // Hot: style colour 1 (250, 250, 250 at the state's alpha A) at ((A + 1) x 30) >> 8.
    w.Move(30, 20);
    YColor shape;
    // Asked after the move, because the colour depends on the state and the button has to be hot
    // when its alpha is read.
    w.style.GetColor(shape, 1, a, a->GetState());
    w.Paint();
    w.SavePng("flat-button-hot");
    const uint32_t hot = w.Pixel(30, 20);
    // For an opaque style colour, A = 255, this gives (256 x 30) >> 8 = 30, a faint tint.
    const uint32_t hotAlpha = ((uint32_t(shape.Alpha()) + 1) * 30) >> 8;
    EXPECT_NEAR(int32_t((hot >> 16) & 0xFF), mix(window, 0xFAFAFA, hotAlpha, 16), 2);
    // Pressed: the contrast of colour 1 (black) at (((A + 1) x 255 >> 8) x 230 + 230) >> 8.
    w.Down(30, 20);
    w.style.GetColor(shape, 1, a, a->GetState());
    w.Paint();
    w.SavePng("flat-button-pressed");
    const uint32_t pressed = w.Pixel(30, 20);
    const uint32_t level = ((uint32_t(shape.Alpha()) + 1) * 255) >> 8;
    // With A = 255 the level is (256 x 255) >> 8 = 255, and the alpha becomes (255 x 230 + 230) >>
    // 8 = 230, so the window barely shows through.
    const uint32_t alpha = (level * 230 + 230) >> 8;
    EXPECT_NEAR(int32_t((pressed >> 16) & 0xFF), mix(window, 0, alpha, 16), 2);
    w.Up(30, 20);
}

TEST_F(YButtonTest, AColouredSwitchableButtonIsGreenWhenSwitchedAndRedWhenNot)
{
    a->switchable = true;
    a->colored = true;
    // The colour is read after a paint in both states, first for the button still off and then for
    // the one switched on by the click.
    w.Paint();
    EXPECT_EQ(a->GetColorize().Value(), 0xFFFF0000u);
    w.Click(30, 20);
    w.Paint();
    EXPECT_EQ(a->GetColorize().Value(), 0xFF00FF00u);
}

TEST(YButtonDescription, AttributesAndTheStoredState)
{
    struct Case
    {
        const char* xml;
        int32_t modal;
        bool switchable;
        bool switched;
        int32_t type;
    };
    // An unknown modal value such as "maybe" falls back to 0, the same as "none" or no attribute
    // at all. Hiding the background changes the control type from 8 to 1.
    const Case cases[] = {
        {"<button text=\"Go\"/>", 0, false, false, 8},
        {"<button modalvalue=\"cancel\"/>", 2, false, false, 8},
        {"<button modalvalue=\"none\"/>", 0, false, false, 8},
        {"<button modalvalue=\"maybe\"/>", 0, false, false, 8},
        {"<button switchable=\"1\" switched=\"1\"/>", 0, true, true, 8},
        {"<button showbackground=\"0\"/>", 0, false, false, 1},
    };
    for (const Case& k : cases)
    {
        YXMLNode node;
        Parse(node, k.xml);
        YButton button(nullptr, YString("b"), YSharedCaption::Make());
        button.ReadAttributes(node);
        EXPECT_EQ(button.modalValue, k.modal) << k.xml;
        EXPECT_EQ(button.switchable, k.switchable) << k.xml;
        EXPECT_EQ(button.IsSwitched(), k.switched) << k.xml;
        EXPECT_EQ(button.GetControlType(), k.type) << k.xml;
        YXMLNode state;
        button.StoreWindowState(state);
        // Only a switchable button writes its state, so a plain one leaves the attribute out
        // instead of storing 0.
        EXPECT_EQ(state.HasAttribute(YHashedName::FromLiteral("switched")), k.switchable) << k.xml;
        if (k.switchable)
        {
            // A second button loads the node, so the switched state it shows can have come only
            // from there.
            YButton fresh(nullptr, YString("b"), YSharedCaption::Make());
            fresh.switchable = true;
            fresh.LoadWindowState(state);
            EXPECT_EQ(fresh.IsSwitched(), k.switched) << k.xml;
        }
    }
}

TEST(YButtonDialog, TheStandardDialogButtons)
{
    struct Case
    {
        YButton::Kind kind;
        const char16_t* text;
        int32_t modal;
    };
    // Cancel and Close share the result 2, so a caller can't tell them apart by it. Process has 0,
    // the value of a button without a modal result.
    const Case cases[] = {{YButton::kOk, u"Ok", 1},   {YButton::kCancel, u"Cancel", 2}, {YButton::kClose, u"Close", 2},
                          {YButton::kYes, u"Yes", 3}, {YButton::kNo, u"No", 4},         {YButton::kProcess, u"Process", 0}};
    for (const Case& k : cases)
    {
        YButton button(nullptr, YString("d"), k.kind);
        EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), k.text);
        EXPECT_EQ(button.modalValue, k.modal);
        EXPECT_GE(button.GetMinimalClientHeight(), 24);
        EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0})->GetPlacement(), 0);
    }
}

TEST(YButtonCaptions, TheFittingAlternateAndSwitchedCaptions)
{
    YButton button(nullptr, YString("b"), MakeSharedCaption("Main", 24));
    button.SetSwitchedCaption(MakeSharedCaption("On", 24));
    EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), u"Main");
    button.SetSwitched(true);
    EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), u"On");
    int8_t alternate = 1;
    button.BindAlternate(YBoolRef(&alternate));
    button.SetAlternateCaption(MakeSharedCaption("Alt", 24));
    // The button is still switched on, so this shows the order of choice: the alternate caption
    // wins over the switched one, and that one over the main caption.
    EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), u"Alt");
    button.ClearSwitchedCaption();
    // Writing the bound byte is enough; the button reads it when asked for its caption. It is
    // still switched on, but with the switched caption cleared it falls back to the main one.
    alternate = 0;
    EXPECT_EQ(button.GetCaption(nullptr, YSize{0, 0}).GetText().ToStdU16(), u"Main");
}
