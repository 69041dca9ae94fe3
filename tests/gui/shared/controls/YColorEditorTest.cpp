/*
 * Exercises a YColorEditor bound to a plain uint32_t, so that an edit can be checked in the bound
 * word, in the component values and in the count of change events. The fixture builds the editor
 * in a window of its own; the tests act on one part and compare the result with a colour worked
 * out separately. Start colours set by SetColor are expected to post nothing, so the exact counts
 * cover just the user's actions. The last test opens the editor as a dialog from a
 * YColorSelectButton, with DialogScript acting as the user inside the modal loop.
 */
#include "gui/shared/controls/YColorEditor.h"

#include "foundation/core/YGlobalRandom.h"
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/shared/controls/YColorPicker.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YColorSwatch.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/standard/YTracker.h"
#include "runtime/events/YEventQueue.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The colour editor in a painted window, driven by injected clicks, presses and keys on its
// parts: the seven values a colour gives (a table through HSV and back), the palette and grey
// swatches, the picker in each mode, the trackers, the hex field, the previous-colour box, the
// random colours against the shared generator, the window state and presets (PNG of each mode).

namespace
{

using C = YColorEditor;
/// The gaps of line and grid layouts.
constexpr int32_t kMetricDefLayoutSpace = 4, kMetricDefGridLayoutSpace = 5;

// Holds the window, the bound colour and the event counter for each test. The editor is created
// with new under the window, and the fixture does not delete it.
class YColorEditorTest : public ::testing::Test
{
protected:
    // The listener is attached before the window opens and the tests count changes from zero, so
    // building, opening and painting the editor must not post a change.
    YColorEditorTest()
    {
        w.style.SetMetric(kMetricDefLayoutSpace, 1);
        w.style.SetMetric(kMetricDefGridLayoutSpace, 1);
        // The editor writes through this reference, so a test can read the result of an edit
        // straight from owner.
        editor = new YColorEditor(&w.window, YString("ColorEditor"), YColorRef(&owner));
        editor->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*editor, 0, 0, 760, 720);
        w.Open(760, 720);
        w.Paint();
    }
    // Answers window coordinates, which the injected clicks take. The halves round down: a control
    // at x 10 with width 25 gives 10 + 12 = 22.
    YPoint Centre(const YControl& c) const
    {
        return {c.GetWindowX() + c.GetWidth() / 2, c.GetWindowY() + c.GetHeight() / 2};
    }
    // Waits first so that clicks in a row stay apart in time, and paints afterwards so that the
    // next step meets an up-to-date window.
    void ClickOn(const YControl& c)
    {
        const YPoint p = Centre(c);
        w.Wait(1000);
        w.Click(p.x, p.y);
        w.Paint();
    }
    // The alpha goes in first because FromHSV takes just the three colour components. The casts
    // wrap, so each argument has to be within 0 to 255.
    static YColor Hsv(int32_t h, int32_t s, int32_t v, uint8_t alpha)
    {
        YColor c = YColor::FromRGBA(0, 0, 0, alpha);
        c.FromHSV(uint8_t(h), uint8_t(s), uint8_t(v));
        return c;
    }
    std::string Hex() const { return YStandardWindow::Narrow(editor->GetHexField()->GetText()); }
    // Checks four of the seven components. Hue, saturation and value are left to the callers,
    // because black and grey do not determine all three and the editor then keeps earlier ones.
    void ExpectValues(YColor c, const char* what)
    {
        EXPECT_EQ(editor->GetComponent(C::kRed), c.Red()) << what;
        EXPECT_EQ(editor->GetComponent(C::kGreen), c.Green()) << what;
        EXPECT_EQ(editor->GetComponent(C::kBlue), c.Blue()) << what;
        EXPECT_EQ(editor->GetComponent(C::kAlpha), c.Alpha()) << what;
    }

    YStandardWindow w;
    YEventCounter changes;
    // Starts with all bits set, which differs from the colours the tests write, so an edit that
    // never reaches the word shows up.
    uint32_t owner = 0xFFFFFFFFu;
    YColorEditor* editor = nullptr;
};

} // namespace

// Runs the colours through ReadAttributes one after another on the same editor. Each case depends
// on the one before it, since a kept hue or saturation is compared with what the editor held at
// the end of the previous pass.
TEST_F(YColorEditorTest, AColourGivesItsComponentsThroughHsvBlackKeepingHueAndSaturationAndGreyKeepingHue)
{
    struct Case
    {
        YColor colour;
        int32_t hue, saturation, value; // -1: the one before stays
    };
    // Shared scratch values: each call of the lambda below overwrites all three, so they describe
    // the colour passed last.
    uint8_t h, s, v;
    const auto hsv = [&](YColor c) {
        c.ToHSV(h, s, v);
        return YColor(c);
    };
    const YColor red = YColor::FromRGBA(220, 30, 40, 200);
    hsv(red);
    const int32_t redHue = h, redSat = s;
    // The order matters. Black follows red and must keep red's hue and saturation with value 0;
    // grey then still has red's hue, but saturation 0. White follows the green and must keep that
    // newer hue. An entry of -2 means that the result of ToHSV is expected, as for any entry other
    // than -1.
    const Case cases[] = {
        {red, redHue, redSat, v},
        {YColor::FromRGBA(0, 0, 0, 255), -1, -1, 0},
        {YColor::FromRGBA(128, 128, 128, 255), -1, 0, 128},
        {YColor::FromRGBA(10, 200, 90, 17), -2, -2, -2},
        {YColor::FromRGBA(255, 255, 255, 0), -1, 0, 255},
    };
    int32_t lastHue = editor->GetComponent(C::kHue), lastSat = editor->GetComponent(C::kSaturation);
    for (const Case& c : cases)
    {
        YXMLNode element(nullptr, YString("coloreditor"));
        element.SetAttribute(YHashedName::FromLiteral("color"), YVariant(ColorToHexString(c.colour)));
        // The colour goes in as hex text, so this covers the parsing of the attribute as well as
        // the split into components.
        editor->ReadAttributes(element);
        const std::string what = YStandardWindow::Narrow(ColorToHexString(c.colour));
        ExpectValues(c.colour, what.c_str());
        EXPECT_EQ(owner, c.colour.Value()) << what << ": written through the binding";
        // Must run before the expectations below, which read h, s and v for this case's colour.
        hsv(c.colour);
        const int32_t wantHue = c.hue == -1 ? lastHue : h, wantSat = c.saturation == -1 ? lastSat : s;
        EXPECT_EQ(editor->GetComponent(C::kHue), wantHue) << what;
        EXPECT_EQ(editor->GetComponent(C::kSaturation), wantSat) << what;
        EXPECT_EQ(editor->GetComponent(C::kValue), v) << what;
        // The components give the colour back through FromHSV (the red, green and blue values).
        if (c.hue != -1 && c.saturation != -1)
        {
            // The way back is inexact. The circle's six sectors share 256 hue steps, about 43
            // each, so one step can move a channel by about 255 / 43, or 6, which is the tolerance
            // used here.
            const YColor back = Hsv(wantHue, wantSat, v, c.colour.Alpha());
            EXPECT_NEAR(back.Red(), c.colour.Red(), 6) << what;
            EXPECT_NEAR(back.Green(), c.colour.Green(), 6) << what;
            EXPECT_NEAR(back.Blue(), c.colour.Blue(), 6) << what;
        }
        EXPECT_EQ(Hex(), what) << "the hex field shows the colour";
        EXPECT_EQ(editor->GetColorBox()->explicitColor.Value(), c.colour.Value());
        EXPECT_EQ(editor->GetPreviousBox()->explicitColor.Value(), c.colour.Value()) << "a description sets both";
        // Taken from the editor and not from h and s, because for black and grey the kept
        // components differ from what ToHSV computes.
        lastHue = editor->GetComponent(C::kHue);
        lastSat = editor->GetComponent(C::kSaturation);
    }
    EXPECT_EQ(changes.count, 0) << "descriptions post nothing";
}

TEST_F(YColorEditorTest, SwatchesGiveTheGreysAndThePaletteColours)
{
    // Stops the test on a wrong count, since the indices below reach up to 9 + 79 = 88, the last
    // swatch.
    ASSERT_EQ(editor->GetSwatchCount(), 9 + 80);
    for (int32_t i = 0; i <= 8; ++i)
    {
        // Nine greys from 0 to 255 with the division rounding down: swatch 4 gives 4 * 255 / 8 =
        // 127, the grey clicked at the end of this test.
        const auto g = uint8_t(i * 255 / 8);
        EXPECT_EQ(editor->GetSwatch(i)->GetColor().Value(), YColor::FromRGBA(g, g, g, 255).Value()) << i;
    }
    // Row r (value 255, 191, 127, 63), half (saturation 255, then 127), hue j * 255 / 10.
    const struct
    {
        // The index is 9 + 20 * row + 10 * half + j. For 9 + 29 that is row 1, first half, j 9:
        // value 191, saturation 255, hue 9 * 255 / 10 = 229. For 9 + 79 it is row 3, second half,
        // j 9.
        int32_t index, hue, saturation, value;
    } palette[] = {{9, 0, 255, 255}, {9 + 3, 76, 255, 255}, {9 + 10, 0, 127, 255}, {9 + 29, 229, 255, 191},
                   {9 + 20, 0, 255, 191}, {9 + 79, 229, 127, 63}};
    for (const auto& p : palette)
        EXPECT_EQ(editor->GetSwatch(p.index)->GetColor().Value(), Hsv(p.hue, p.saturation, p.value, 255).Value())
            << p.index;
    ClickOn(*editor->GetSwatch(9 + 3));
    ExpectValues(Hsv(76, 255, 255, 255), "clicked palette swatch");
    EXPECT_EQ(owner, Hsv(76, 255, 255, 255).Value());
    EXPECT_EQ(changes.count, 1);
    ClickOn(*editor->GetSwatch(4));
    ExpectValues(YColor::FromRGBA(127, 127, 127, 255), "clicked grey");
    EXPECT_EQ(changes.count, 2);
}

TEST_F(YColorEditorTest, ThePickerInEachModeSetsTheComponentsKeepingTheAlpha)
{
    // An alpha of 77 is neither 0 nor 255, so losing it to a default would be noticed in each mode
    // below.
    editor->SetColor(YColorRef::Of(YColor::FromRGBA(10, 20, 30, 77).Value()), true, true);
    YColorPicker& picker = *editor->GetPicker();
    const YRect field = picker.GetClientRect();
    // Presses are measured from the client rectangle's corner, not the control's, because a border
    // would otherwise shift the components read from the position.
    const int32_t x0 = picker.GetWindowX() + field.left, y0 = picker.GetWindowY() + field.top;
    const char* names[] = {"color_editor_hue", "color_editor_saturation", "color_editor_value"};
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        ClickOn(*editor->GetModeBox(mode));
        EXPECT_EQ(picker.mode, mode);
        w.Wait(1000);
        w.Click(x0 + 200, y0 + 55); // the area: x 200, y component 200
        w.Paint();
        // The area sets two components, and which two depends on the mode. Across it runs x
        // itself, and upwards 255 - y, so a press at (200, 55) gives 200 for both. The third
        // component stays as it was.
        const int32_t hue = picker.hue, sat = picker.saturation, val = picker.value;
        if (mode == 0)
            EXPECT_EQ(std::pair(sat, val), std::pair(200, 200));
        else if (mode == 1)
            EXPECT_EQ(std::pair(hue, val), std::pair(200, 200));
        else
            EXPECT_EQ(std::pair(hue, sat), std::pair(200, 200));
        const YColor expected = Hsv(picker.hue, picker.saturation, picker.value, 77);
        ExpectValues(expected, names[mode]);
        EXPECT_EQ(owner, expected.Value());
        uint8_t h, s, v;
        // The expected components are computed again from the colour. Rounding to 8-bit red, green
        // and blue can make them differ slightly from the ones the picker holds, and the editor's
        // values have to match the colour.
        expected.ToHSV(h, s, v);
        EXPECT_EQ(editor->GetComponent(C::kValue), v) << "the values follow the colour";
        EXPECT_EQ(editor->GetComponent(C::kSaturation), s);
        EXPECT_EQ(editor->GetComponent(C::kHue), h);
        w.SavePng(names[mode]);
    }
    EXPECT_EQ(changes.count, 3) << "one per picker press; the mode boxes post none";
}

// Presses the hue tracker near its right end and then the alpha tracker near its left end. Exact
// positions are not assumed; the bound word and the components are compared with each other
// instead.
TEST_F(YColorEditorTest, TheHueTrackerKeepsTheAlphaAndTheRedTrackerWritesRgba)
{
    editor->SetColor(YColorRef::Of(YColor::FromRGBA(200, 40, 40, 99).Value()), true, true);
    YTracker& hue = *editor->GetTracker(C::kHue);
    w.Wait(1000);
    w.Click(hue.GetWindowX() + hue.GetWidth() - 12, hue.GetWindowY() + hue.GetHeight() / 2);
    ASSERT_GT(changes.count, 0);
    // The start colour (200, 40, 40) has equal green and blue below red, so its hue is 0 and any
    // other hue proves that the press moved it.
    EXPECT_NE(editor->GetComponent(C::kHue), 0);
    EXPECT_EQ(YColor(owner).Alpha(), 99) << "editing hue keeps the alpha";
    EXPECT_EQ(owner, editor->GetValuesColor().Value()) << "the values show the colour written";
    YTracker& alpha = *editor->GetTracker(C::kAlpha);
    w.Wait(1000);
    w.Click(alpha.GetWindowX() + 10, alpha.GetWindowY() + alpha.GetHeight() / 2);
    EXPECT_EQ(YColor(owner).Alpha(), editor->GetComponent(C::kAlpha));
    EXPECT_EQ(YColor(owner).Red(), editor->GetComponent(C::kRed));
}

// Six digits give an alpha of 255, eight take the last pair as alpha, and letter case does not
// matter. Text that is not hex is not partly used: "zz1234" gives opaque black and still posts a
// change.
TEST_F(YColorEditorTest, TheHexFieldTakesSixOrEightDigitsOnEnter)
{
    const struct
    {
        const char* text;
        YColor colour;
    } cases[] = {{"11AA33", YColor::FromRGBA(0x11, 0xAA, 0x33, 255)},
                 {"11aa3380", YColor::FromRGBA(0x11, 0xAA, 0x33, 0x80)},
                 {"zz1234", YColor::FromRGBA(0, 0, 0, 255)}};
    int32_t posted = 0;
    for (const auto& c : cases)
    {
        editor->GetHexField()->SetText(YString(c.text));
        // The field needs the focus for the injected Enter to reach it. The count below allows one
        // event per case for setting the text, focusing and Enter together.
        editor->GetHexField()->SetFocus();
        w.Press(YStandardWindow::kEnter);
        EXPECT_EQ(owner, c.colour.Value()) << c.text;
        EXPECT_EQ(changes.count, ++posted) << c.text;
    }
}

// Two swatch clicks move the current colour away while the previous box holds the start colour.
// Clicking that box then posts a third change and leaves its own colour as it was.
TEST_F(YColorEditorTest, ThePreviousBoxReturnsToItsColourAndStaysAsItIs)
{
    const YColor start = YColor::FromRGBA(1, 2, 3, 4);
    editor->SetColor(YColorRef::Of(start.Value()), true, true);
    ClickOn(*editor->GetSwatch(20));
    ClickOn(*editor->GetSwatch(30));
    ASSERT_NE(owner, start.Value());
    ClickOn(*editor->GetPreviousBox());
    EXPECT_EQ(owner, start.Value());
    EXPECT_EQ(editor->GetPreviousBox()->explicitColor.Value(), start.Value());
    EXPECT_EQ(changes.count, 3);
    // The box paints the colour it holds.
    const YColorSwatch& box = *editor->GetColorBox();
    EXPECT_EQ(box.explicitColor.Value(), start.Value());
}

// Repeats the generator's steps beside the editor and compares both the colour and the final
// state, so drawing a number more or less, or using the bytes in another order, fails.
TEST_F(YColorEditorTest, RandomColoursTakeFourStepsOfTheSharedGenerator)
{
    editor->SetColor(YColorRef::Of(YColor::FromRGBA(0, 0, 0, 66).Value()), true, true);
    for (bool withAlpha : {false, true, false})
    {
        // The seed differs in each pass: with one change posted per pass, the additions to the
        // base are 0, then 7 + 1 = 8, then 2.
        const uint64_t seed = 0x123456789ABCull + (withAlpha ? 7 : 0) + uint64_t(changes.count);
        YGlobalRandom::SetState(seed);
        uint64_t state = seed;
        uint32_t bytes[4];
        for (uint32_t& b : bytes)
        {
            state = YGlobalRandom::Advance(state);
            // Each step supplies one byte, bits 16 to 23 of the new state.
            b = uint32_t(state >> 16) & 0xFFu;
        }
        // The first byte is drawn even when the alpha is kept, so both entries advance the
        // generator equally. The first pass keeps 66, and the third keeps the alpha drawn by the
        // second. It must be read before the entry runs, which overwrites owner.
        const uint32_t alpha = withAlpha ? bytes[0] : YColor(owner).Alpha();
        YControlEventArgs args;
        editor->GetRandomEntry(withAlpha)->clickEvent.ExecuteImmediately(args);
        EXPECT_EQ(owner, (alpha << 24) | (bytes[3] << 16) | (bytes[2] << 8) | bytes[1]) << withAlpha;
        EXPECT_EQ(YGlobalRandom::State(), state) << "four steps";
    }
    w.Paint();
    EXPECT_EQ(changes.count, 3);
}

// The state is stored regardless of the flag, but loading it has an effect only once the flag is
// set. The hex text is in the order red, green, blue, alpha, so (9, 8, 7, 6) becomes "09080706".
TEST_F(YColorEditorTest, TheWindowStateLoadsOnlyWithSaveSubcontrolStateAndPresetsKeepTheValue)
{
    editor->SetColor(YColorRef::Of(YColor::FromRGBA(9, 8, 7, 6).Value()), true, true);
    YXMLNode state(nullptr, YString("state"));
    editor->StoreWindowState(state);
    ASSERT_TRUE(state.HasAttribute(YHashedName::FromLiteral("color")));
    // GetAttribute takes no name and reads the attribute that the HasAttribute call just before
    // has found, so the two must stay together in this order.
    EXPECT_EQ(state.GetAttribute().GetString(), YString("09080706"));
    YXMLNode other(nullptr, YString("state"));
    other.SetAttribute(YHashedName::FromLiteral("color"), YVariant(YString("FF000080")));
    editor->LoadWindowState(other);
    EXPECT_EQ(owner, YColor::FromRGBA(9, 8, 7, 6).Value()) << "savesubcontrolstate is off";
    editor->SetFlag(YControlFlag::SaveSubControlState, true);
    editor->LoadWindowState(other);
    EXPECT_EQ(owner, YColor::FromRGBA(255, 0, 0, 128).Value());

    YXMLNode preset(nullptr, YString("preset"));
    editor->SavePreset(preset, YString("p"), YString());
    ASSERT_TRUE(preset.HasAttribute(YHashedName::FromLiteral("value")));
    EXPECT_EQ(preset.GetAttribute().GetString(), YString("FF000080"));
    YXMLNode empty(nullptr, YString("preset"));
    // The colour before this call is the half-transparent red, so the result shows that a missing
    // value resets the editor and does not leave it alone.
    editor->LoadPreset(empty);
    EXPECT_EQ(owner, YColor::FromRGBA(0, 0, 0, 255).Value()) << "a preset without \"value\" is opaque black";
}

// The registry is built before it creates the children of the parsed root. The cast proves that
// the element name leads to the editor's type, and the six digits give an alpha of 255.
TEST_F(YColorEditorTest, DescriptionsCreateItAsColorEditor)
{
    YXMLNode root(nullptr, YString("root"));
    YStandardWindow::Parse(root, "<root><coloreditor id=\"ce\" color=\"00FF00\"/></root>");
    YControl host(nullptr, YString("host"));
    YGuiTypeRegistry registry;
    registry.Build();
    registry.CreateChildren(host, root, false);
    ASSERT_EQ(host.GetChildCount(), 1);
    auto* made = dynamic_cast<YColorEditor*>(host.GetChild(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetColor().Value(), YColor::FromRGBA(0, 255, 0, 255).Value());
}

namespace
{

/// The user of the "Select a color" dialog: while its modal run is idle, the GUI's queued events
/// are delivered, then the next step acts on the dialog's editor; the last step's answer ends it.
class DialogScript
{
public:
    using Step = std::function<int32_t(YColorEditor&)>;

    // Installs a responder that captures this, so the object has to stay in place until its
    // destructor has put the earlier responder back.
    explicit DialogScript(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_previous = YModalResponder::Set([this](YControl& window) {
            YEventQueue::GetGlobal().Run();
            auto* editor = dynamic_cast<YColorEditor*>(&window);
            // A window that is not a colour editor, or a run with no steps left, is answered with
            // -1, which cancels and keeps the modal loop from waiting forever.
            if (editor == nullptr || m_next >= m_steps.size())
                return -1;
            title = window.GetCaptionText();
            return m_steps[m_next++](*editor);
        });
        YHeadlessWindows::SetIdleHook(&YModalResponder::AnswerModalLoop);
    }
    ~DialogScript()
    {
        // The hook is removed first, so no idle call can reach the responder while it is being
        // exchanged.
        YHeadlessWindows::SetIdleHook(nullptr);
        YModalResponder::Set(std::move(m_previous));
    }

    YString title;

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    YModalResponder::Function m_previous;
};

} // namespace

// Runs the cancelled dialog first and the confirmed one second, both picking the same grey, so
// that only the answer decides which colour remains.
TEST(YColorSelectButtonTest, TheDialogFollowsLiveKeepsTheColourOnOkAndRestoresItOnCancel)
{
    YStandardWindow w;
    uint32_t owner = YColor::FromRGBA(1, 2, 3, 255).Value();
    auto* button = new YColorSelectButton(&w.window, YString("pick"), YColorRef(&owner));
    YEventCounter changes;
    button->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
    YStandardWindow::Place(*button, 10, 10, 60, 30);
    w.Open(80, 50);
    w.Paint();
    const YColor picked = YColor::FromRGBA(127, 127, 127, 255);
    for (const bool confirm : {false, true})
    {
        uint32_t followed = 0;
        const int32_t before = changes.count;
        DialogScript script({[&](YColorEditor& editor) {
                                 EXPECT_EQ(editor.GetColor().Value(), owner) << "the dialog starts at the colour";
                                 EXPECT_EQ(editor.GetPreviousBox()->explicitColor.Value(), owner);
                                 editor.GetSwatch(4)->Click(YPoint{0, 0});
                                 // The swatch's click, then the editor's change, as the GUI timer delivers them.
                                 YEventQueue::GetGlobal().Run();
                                 YEventQueue::GetGlobal().Run();
                                 // Noted while the dialog is still open; afterwards a cancel has
                                 // put the old colour back and the live change could no longer be
                                 // seen.
                                 followed = owner;
                                 return confirm ? 1 : -1;
                             }});
        w.Wait(1000);
        // The button covers x 10 to 70 and y 10 to 40, so (30, 25) hits it. This click and the
        // queue run after it carry the whole dialog, script included.
        w.Click(30, 25);
        YEventQueue::GetGlobal().Run();
        EXPECT_EQ(script.title, YString("Select a color"));
        EXPECT_EQ(followed, picked.Value()) << "the button followed the editor while it was open";
        EXPECT_EQ(owner, confirm ? picked.Value() : YColor::FromRGBA(1, 2, 3, 255).Value()) << confirm;
        EXPECT_GE(changes.count - before, 3) << "the click, the live change and the end each post";
        // Gives the second pass the same start colour even if the expectation above has failed.
        if (!confirm)
            owner = YColor::FromRGBA(1, 2, 3, 255).Value();
    }
}
