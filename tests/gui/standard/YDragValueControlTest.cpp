#include "gui/standard/YDragValueControl.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/dialogs/YModalResponder.h"
#include "gui/menus/YMenu.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/windows/YGPUSettings.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValueNote.h"
#include "parameters/values/YValueTimeMs.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Knobs, value buttons and vertical sliders as the user moves them: injected drags that read the
// pointer back after every step (the control puts it back where the drag began), wheel turns,
// keys and the modifiers, at window scales 1 and 2 and in tablet mode. The expected values come
// from the rules themselves: four quarter pixels per design pixel, the step divisor 1000 / n of a
// value with n items, the x4 acceleration of continuous values without Control or the middle
// button, and the value's own fine step (a real value moves n increments, an integer one
// sign(n) x max(|n| / 4, 1)).

namespace
{
using W = YHeadlessWindows;

enum class Kind
{
    Continuous, // 0 .. 1, increment 0.001, at 0.5
    TenItems,   // 0 .. 9, at 4
    ThreeItems, // 0 .. 2, at 1
    ManyItems,  // 0 .. 599, at 300
};

enum class Control
{
    Knob,
    ValueButton,
    VTracker
};

/// A value of a kind and its owner-side number.
struct BoundValue
{
    double real = 0.5;
    int32_t integer = 0;
    std::unique_ptr<YValue> value;

    explicit BoundValue(Kind kind)
    {
        switch (kind)
        {
        case Kind::Continuous:
        {
            auto* v = new YValueDouble(YValueReference<double>(&real), 0.0, 1.0);
            v->SetIncrements(0.001, 0.01);
            value.reset(v);
            return;
        }
        case Kind::TenItems:
            integer = 4;
            value.reset(new YValueInt(YValueReference<int32_t>(&integer), 0, 9));
            return;
        case Kind::ThreeItems:
            integer = 1;
            value.reset(new YValueInt(YValueReference<int32_t>(&integer), 0, 2));
            return;
        case Kind::ManyItems:
            integer = 300;
            value.reset(new YValueInt(YValueReference<int32_t>(&integer), 0, 599));
            return;
        }
    }
    double Number(Kind kind) const { return kind == Kind::Continuous ? real : double(integer); }
};

/// The rules, restated from their words: the model the controls are held to.
struct Model
{
    Kind kind;
    double number;
    int32_t events = 0;
    int32_t remainder = 0;

    int32_t Items() const
    {
        return kind == Kind::TenItems ? 10 : kind == Kind::ThreeItems ? 3 : kind == Kind::ManyItems ? 600 : 0;
    }
    int32_t Divisor() const
    {
        const int32_t n = Items();
        return n > 0 && 1000 / n >= 2 ? 1000 / n : 1;
    }
    double Max() const { return kind == Kind::Continuous ? 1.0 : double(Items() - 1); }
    /// The value's fine step by n, and one change event.
    void StepFine(int32_t n)
    {
        if (kind == Kind::Continuous)
            number = std::clamp(number + n * 0.001, 0.0, 1.0);
        else
        {
            const int32_t magnitude = std::max(std::abs(n) / 4, 1);
            number = std::clamp(number + (n > 0 ? magnitude : -magnitude), 0.0, Max());
        }
        ++events;
    }
    void Drag(int32_t pixelsUp, double scale, bool fine)
    {
        const int32_t m = static_cast<int32_t>(std::nearbyint(4.0 * pixelsUp / scale)) + remainder;
        int32_t q = m / Divisor();
        remainder = m - q * Divisor();
        if (!fine && Divisor() == 1)
            q *= 4;
        if (q != 0)
            StepFine(q);
    }
    void Wheel(int32_t delta)
    {
        const int32_t n = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
        if (n != 0)
            StepFine(4 * n);
    }
};

/// A window holding one drag control of a kind at a scale.
struct DragBench
{
    // The value outlives the window, which measures its controls once more as it goes.
    BoundValue bound;
    YStandardWindow w;
    YDragValueControl* control = nullptr;
    YEventCounter changes;
    static constexpr int32_t kX = 20, kY = 20, kWidth = 120, kHeight = 100;

    DragBench(Control which, Kind kind, double scale) : bound(kind), w(scale)
    {
        switch (which)
        {
        case Control::Knob:
            control = new YKnob(&w.window, YString("Knob"), bound.value.get(), false);
            break;
        case Control::ValueButton:
            control = new YValueButton(&w.window, YString("ValueButton"), bound.value.get(), false);
            break;
        case Control::VTracker:
            control = new YVTracker(&w.window, YString("VTracker"), bound.value.get(), false);
            break;
        }
        YStandardWindow::Place(*control, kX, kY, kWidth, kHeight);
        control->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(400, 300);
    }
    /// Where the pointer is now, in client pixels: read back, as the control may have moved it.
    YPoint Pointer()
    {
        W::POINT p;
        W::GetCursorPos(&p);
        W::ScreenToClient(w.desktop.Handle(w.window), &p);
        return YPoint{p.x, p.y};
    }
    /// The press point in client pixels: the control's left part (the knob's dial).
    YPoint Start() const
    {
        const int32_t s = static_cast<int32_t>(std::lround(w.window.GetWindowScale()));
        return YPoint{control->GetWindowX() + 10 * s, control->GetWindowY() + 30 * s};
    }
    void MoveUp(int32_t pixels)
    {
        const YPoint p = Pointer();
        w.Move(p.x, p.y - pixels);
    }
};

struct Input
{
    enum Type
    {
        Drag,       // left drag up by each of moves
        ControlDrag,
        MiddleDrag,
        Wheel,      // delta = moves[0]
        Key,        // key = moves[0], Control with fine
    } type;
    std::vector<int32_t> moves;
    bool fine = false;
};

const char* Name(Control c)
{
    return c == Control::Knob ? "knob" : c == Control::ValueButton ? "value button" : "vertical slider";
}

} // namespace

TEST(YDragValueControl, TheStepDivisorFollowsTheItemCount)
{
    struct Case
    {
        int32_t items, divisor;
    };
    for (const Case& c : {Case{0, 1}, Case{3, 333}, Case{10, 100}, Case{200, 5}, Case{500, 2}, Case{501, 1}, Case{600, 1}})
        EXPECT_EQ(YDragValueControl::StepDivisorFor(c.items), c.divisor) << c.items;
    // The divisor comes from the value given to the constructor, not from one bound later.
    int32_t n = 0;
    YValueInt ten(YValueReference<int32_t>(&n), 0, 9);
    YKnob later(nullptr, YString("later"), nullptr, false);
    later.SetValue(&ten, false);
    EXPECT_EQ(later.GetStepDivisor(), 1);
    YKnob atOnce(nullptr, YString("now"), &ten, false);
    EXPECT_EQ(atOnce.GetStepDivisor(), 100);
}

TEST(YDragValueControl, DragsWheelAndKeysMoveTheValueAtTheRulesRates)
{
    const Input inputs[] = {
        {Input::Drag, {10}},
        {Input::Drag, {1, 1, 1}},
        {Input::Drag, {25}},
        {Input::Drag, {24, 1}},
        {Input::Drag, {-7, 30, -3}},
        {Input::ControlDrag, {10, 3}},
        {Input::MiddleDrag, {5, -2}},
        {Input::Wheel, {240}},
        {Input::Wheel, {30}},
        {Input::Wheel, {-119}},
        {Input::Key, {38}},
        {Input::Key, {38}, true},
        {Input::Key, {40}},
        {Input::Key, {35}},
        {Input::Key, {36}},
    };
    const Kind kinds[] = {Kind::Continuous, Kind::TenItems, Kind::ThreeItems, Kind::ManyItems};
    for (const double scale : {1.0, 2.0})
        for (const Control which : {Control::Knob, Control::ValueButton, Control::VTracker})
            for (const Kind kind : kinds)
                for (const Input& input : inputs)
                {
                    SCOPED_TRACE(std::string(Name(which)) + " kind " + std::to_string(int(kind)) + " input " +
                                 std::to_string(&input - inputs) + " scale " + std::to_string(scale));
                    DragBench b(which, kind, scale);
                    Model model{kind, b.bound.Number(kind)};
                    const YPoint start = b.Start();
                    switch (input.type)
                    {
                    case Input::Drag:
                    case Input::ControlDrag:
                    case Input::MiddleDrag:
                    {
                        const bool control = input.type == Input::ControlDrag;
                        const bool middle = input.type == Input::MiddleDrag;
                        YStandardWindow::Hold(YStandardWindow::kControlKey, control);
                        b.w.desktop.Mouse(b.w.window, middle ? W::WM_MBUTTONDOWN : W::WM_LBUTTONDOWN, start.x, start.y);
                        for (const int32_t up : input.moves)
                        {
                            b.MoveUp(up);
                            model.Drag(up, scale, control || middle);
                            // The pointer is back where the drag began.
                            EXPECT_EQ(b.Pointer().x, start.x);
                            EXPECT_EQ(b.Pointer().y, start.y);
                        }
                        const YPoint end = b.Pointer();
                        b.w.desktop.Mouse(b.w.window, middle ? W::WM_MBUTTONUP : W::WM_LBUTTONUP, end.x, end.y);
                        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
                        break;
                    }
                    case Input::Wheel:
                        b.w.Wheel(start.x, start.y, input.moves[0]);
                        model.Wheel(input.moves[0]);
                        break;
                    case Input::Key:
                    {
                        // A click focuses the control and changes nothing.
                        b.w.Click(start.x, start.y);
                        YStandardWindow::Hold(YStandardWindow::kControlKey, input.fine);
                        b.w.Press(input.moves[0]);
                        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
                        const int32_t key = input.moves[0];
                        if (key == 35 || key == 36)
                        {
                            model.number = key == 35 ? model.Max() : 0.0;
                            ++model.events;
                        }
                        else
                            model.StepFine((key == 38 ? 1 : -1) * (input.fine ? 1 : 10));
                        break;
                    }
                    }
                    EXPECT_NEAR(b.bound.Number(kind), model.number, 1e-9);
                    EXPECT_EQ(b.changes.count, model.events);
                }
}

TEST(YDragValueControl, TheDragFollowsThePointerWhereItCannotBeHeld)
{
    // In tablet mode nothing warps the pointer; with the warp refused the anchor follows too.
    for (const int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        DragBench b(Control::Knob, Kind::Continuous, 1.0);
        const bool tablet = YGPUSettings::Get().tabletMode;
        YGPUSettings::Get().tabletMode = mode == 1;
        W::RefuseCursorWarps(mode == 2);
        const size_t warpsBefore = W::CursorWarps().size();
        const YPoint start = b.Start();
        b.w.Down(start.x, start.y);
        b.w.Move(start.x, start.y - 5);
        // Not held: the next move counts from where the pointer is now.
        b.w.Move(start.x, start.y - 8);
        b.w.Up(start.x, start.y - 8);
        YGPUSettings::Get().tabletMode = tablet;
        W::RefuseCursorWarps(false);
        const size_t warps = W::CursorWarps().size() - warpsBefore;
        if (mode == 0)
        {
            // Held: both moves counted from the press, and each ended with a warp to it.
            EXPECT_EQ(warps, 2u);
            EXPECT_NEAR(b.bound.real, 0.5 + (5 + 8) * 16 * 0.001, 1e-9);
        }
        else
        {
            EXPECT_EQ(warps, mode == 2 ? 2u : 0u);
            EXPECT_NEAR(b.bound.real, 0.5 + 8 * 16 * 0.001, 1e-9);
        }
        EXPECT_EQ(b.changes.count, 2);
    }
}

TEST(YDragValueControl, EscapeWhileDraggingRestoresAndTheDragGoesOn)
{
    for (const bool middle : {false, true})
    {
        SCOPED_TRACE(middle);
        DragBench b(Control::Knob, Kind::Continuous, 1.0);
        const YPoint start = b.Start();
        b.w.desktop.Mouse(b.w.window, middle ? W::WM_MBUTTONDOWN : W::WM_LBUTTONDOWN, start.x, start.y);
        b.MoveUp(10);
        EXPECT_NE(b.bound.real, 0.5);
        b.w.Press(27);
        EXPECT_DOUBLE_EQ(b.bound.real, 0.5);
        EXPECT_EQ(b.changes.count, 2);
        EXPECT_TRUE(b.control->IsDragging());
        b.MoveUp(2);
        EXPECT_NEAR(b.bound.real, 0.5 + 2 * (middle ? 4 : 16) * 0.001, 1e-9);
        b.w.desktop.Mouse(b.w.window, middle ? W::WM_MBUTTONUP : W::WM_LBUTTONUP, start.x, start.y);
        EXPECT_FALSE(b.control->IsDragging());
        EXPECT_EQ(b.changes.count, 3);
    }
}

TEST(YDragValueControl, ControlRightClickResetsAndTheTextAreaOpensTheTextEntry)
{
    DragBench b(Control::Knob, Kind::Continuous, 1.0);
    static_cast<YValueDouble*>(b.bound.value.get())->SetDefault(0.25);
    b.bound.value->SetNormalized(0.8);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.RightClick(b.Start().x, b.Start().y);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_DOUBLE_EQ(b.bound.real, 0.25);
    EXPECT_EQ(b.changes.count, 1);

    // The knob's text lies right of its dial (x beyond the control's height): a click there
    // opens the text entry without waiting, the display text selected; typing replaces it and
    // Enter confirms. A click at x = height drags.
    auto* knob = static_cast<YKnob*>(b.control);
    knob->SetCaption(MakeSharedCaption(YString("Drive"), 24));
    const int32_t h = b.control->GetEffectiveHeight();
    const YPoint origin{b.control->GetWindowX(), b.control->GetWindowY()};
    EXPECT_FALSE(b.control->IsTextEntryArea(YPoint{h, 10}));
    EXPECT_TRUE(b.control->IsTextEntryArea(YPoint{h + 1, 10}));
    b.w.Wait(1000);
    b.w.Click(origin.x + h + 1, origin.y + 10);
    YEditDialog* const dialog = knob->GetTextDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), YString("ValueByText"));
    EXPECT_EQ(dialog->GetTitle().ToStdU16(), u"Enter new value : Drive");
    EXPECT_EQ(dialog->GetText(), b.bound.value->GetDisplayText());
    EXPECT_EQ(b.changes.count, 1); // nothing changes while the dialog is open
    const W::HWND handle = b.w.desktop.Handle(*dialog);
    for (char16_t c : std::u16string(u"0.25"))
        W::InjectChar(handle, c);
    W::InjectKey(handle, YStandardWindow::kEnter, true);
    W::InjectKey(handle, YStandardWindow::kEnter, false);
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(b.bound.real, 0.25);
    EXPECT_EQ(b.changes.count, 2);
    // A second entry replaces the first dialog; Escape leaves the value alone.
    b.w.Wait(1000);
    b.w.Click(origin.x + h + 1, origin.y + 10);
    YEditDialog* const again = knob->GetTextDialog();
    ASSERT_NE(again, nullptr);
    for (char16_t c : std::u16string(u"0.75"))
        W::InjectChar(b.w.desktop.Handle(*again), c);
    W::InjectKey(b.w.desktop.Handle(*again), 27, true);
    W::InjectKey(b.w.desktop.Handle(*again), 27, false);
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(b.bound.real, 0.25);
    EXPECT_EQ(b.changes.count, 2);
}

namespace
{
// The typed-entry dialog hands the typed text to the value's parser whole: units and names the
// display shows are read, and a text the parser refuses keeps the dialog open and the value as it
// was.
TEST(YDragValueControl, TheTextEntryReadsTypedUnitsAndKeepsARefusedTextOpen)
{
    double hz = 1000.0, seconds = 0.1;
    int32_t note = 40;
    struct Entry
    {
        const char* name;
        const char16_t* typed;
        bool closes;
        double expected;
    };
    struct Bench
    {
        std::unique_ptr<YValue> value;
        std::function<double()> number;
        std::vector<Entry> entries;
    };
    std::vector<Bench> benches;
    benches.push_back({std::make_unique<YValueFrequency>(YValueReference<double>(&hz), 20.0, 20000.0),
                       [&] { return hz; },
                       {{"kHz", u"2 kHz", true, 2000.0},
                        {"decimal comma", u"2,5 kHz", true, 2500.0},
                        {"Hz", u"440 Hz", true, 440.0},
                        {"bare number", u"300", true, 300.0},
                        {"not a number", u"abc", false, 300.0},
                        {"a foreign unit", u"2 ms", false, 300.0},
                        {"trailing signs", u"2 kHz!", false, 300.0}}});
    benches.push_back({std::make_unique<YValueTimeMs>(YValueReference<double>(&seconds), 0.0, 5.0),
                       [&] { return seconds; },
                       {{"ms", u"250 ms", true, 0.25},
                        {"s", u"1.5 s", true, 1.5},
                        {"refused", u"1.5 sec", false, 1.5}}});
    benches.push_back({std::make_unique<YValueNote>(YValueReference<int32_t>(&note)), [&] { return double(note); },
                       {{"as shown", u"60 (C4)", true, 60.0}, {"off", u"Off", true, -1.0}, {"number", u"64", true, 64.0},
                        {"name", u"e2", true, 40.0}}});
    for (Bench& bench : benches)
    {
        YStandardWindow w;
        auto* knob = new YKnob(&w.window, YString("Knob"), bench.value.get(), false);
        YStandardWindow::Place(*knob, 20, 20, 120, 100);
        knob->SetCaption(MakeSharedCaption(YString("Value"), 24));
        w.Open(400, 300);
        const int32_t h = knob->GetEffectiveHeight();
        const YPoint text{knob->GetWindowX() + h + 1, knob->GetWindowY() + 10};
        for (const Entry& e : bench.entries)
        {
            SCOPED_TRACE(e.name);
            w.Wait(1000);
            if (bench.value->GetStepCount() > 0)
                knob->EnterValueAsText(false); // a stepped value's text click lists its items; its menu types
            else
                w.Click(text.x, text.y);
            YHeadlessDesktop::Pump();
            YEditDialog* const dialog = knob->GetTextDialog();
            ASSERT_NE(dialog, nullptr);
            const W::HWND handle = w.desktop.Handle(*dialog);
            // The display text comes selected: the typed text replaces it.
            for (char16_t c : std::u16string(e.typed))
                W::InjectChar(handle, c);
            YHeadlessDesktop::Pump();
            EXPECT_EQ(dialog->GetText().ToStdU16(), e.typed);
            W::InjectKey(handle, YStandardWindow::kEnter, true);
            W::InjectKey(handle, YStandardWindow::kEnter, false);
            YHeadlessDesktop::Pump();
            EXPECT_DOUBLE_EQ(bench.number(), e.expected);
            EXPECT_EQ(dialog->IsWindowVisible(), !e.closes);
            if (!e.closes)
            {
                // Still open, the refused text selected; Escape leaves the value alone.
                EXPECT_EQ(dialog->GetText().ToStdU16(), e.typed);
                int32_t first = 0, last = 0;
                dialog->GetEdit()->GetSelectionRange(first, last);
                EXPECT_EQ(last - first + 1, dialog->GetText().Length());
                W::InjectKey(handle, 27, true);
                W::InjectKey(handle, 27, false);
                YHeadlessDesktop::Pump();
                EXPECT_FALSE(dialog->IsWindowVisible());
                EXPECT_DOUBLE_EQ(bench.number(), e.expected);
            }
        }
    }
}
} // namespace
