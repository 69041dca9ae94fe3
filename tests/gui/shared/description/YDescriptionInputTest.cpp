#include "gui/shared/description/YDescriptionKnob.h"
#include "gui/shared/description/YDescriptionSlider.h"
#include "modulation/multiparameters/YMultiParameter.h"

#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The description controls moved by injected input as the value button's rules compute them: a
// drag moves 4 quarter pixels of design size per pixel, times 4 fine steps for a knob (2 for a
// slider) unless Control is held; the wheel 4 fine steps a notch; the arrow keys 10 (1 with
// Control); Home and End the ends; Control with the right button the default.

namespace
{
using B = YDescriptionBench;

struct Input
{
    const char* what;
    const char* control; // the element's text
    double scale;
    std::function<void(YStandardWindow&, YPoint)> act; // at the control's centre (client pixels)
    double value;                                      // from 0.5, the fine step 0.001
};

void Drag(YStandardWindow& w, YPoint at, int32_t dx, int32_t dy, bool control)
{
    w.Down(at.x, at.y);
    YStandardWindow::Hold(YStandardWindow::kControlKey, control);
    w.Move(at.x + dx, at.y + dy);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    w.Up(at.x, at.y);
}

void Key(YStandardWindow& w, YPoint at, int32_t key, bool control)
{
    w.Click(at.x, at.y);
    YStandardWindow::Hold(YStandardWindow::kControlKey, control);
    w.Press(key);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
}

const char* const kKnob = R"(<control size="40,40"/>)";
const char* const kHorizontalKnob = R"(<control size="40,40" verticaldragging="0"/>)";
// Elements whose type is "slider" build sliders.
const char* const kSlider = R"(<control type="slider" size="20,100"/>)";
const char* const kHorizontalSlider = R"(<control type="slider" size="100,20" verticaldragging="0"/>)";
} // namespace

TEST(YDescriptionControls, InjectedInputMovesTheValue)
{
    using W = YStandardWindow;
    const Input cases[] = {
        {"knob: 10 up", kKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, false); }, 0.66},
        {"knob: 10 down", kKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, 10, false); }, 0.34},
        {"knob: 10 up with Control", kKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, true); }, 0.54},
        {"knob: 10 up at scale 2", kKnob, 2.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, false); }, 0.58},
        {"knob: 10 right, vertical", kKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 10, 0, false); }, 0.5},
        {"horizontal knob: 10 right", kHorizontalKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 10, 0, false); }, 0.66},
        {"horizontal knob: 10 up", kHorizontalKnob, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, false); }, 0.5},
        {"knob: wheel a notch", kKnob, 1.0, [](W& w, YPoint p) { w.Wheel(p.x, p.y, 120); }, 0.504},
        {"knob: wheel two back", kKnob, 1.0, [](W& w, YPoint p) { w.Wheel(p.x, p.y, -240); }, 0.492},
        {"knob: Up", kKnob, 1.0, [](W& w, YPoint p) { Key(w, p, W::kUp, false); }, 0.51},
        {"knob: Control Down", kKnob, 1.0, [](W& w, YPoint p) { Key(w, p, W::kDown, true); }, 0.499},
        {"knob: End", kKnob, 1.0, [](W& w, YPoint p) { Key(w, p, W::kEnd, false); }, 1.0},
        {"knob: Home", kKnob, 1.0, [](W& w, YPoint p) { Key(w, p, W::kHome, false); }, 0.0},
        {"slider: 10 up, half a knob's", kSlider, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, false); }, 0.58},
        {"slider: 10 up with Control", kSlider, 1.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, true); }, 0.54},
        {"slider: 10 up at scale 2", kSlider, 2.0, [](W& w, YPoint p) { Drag(w, p, 0, -10, false); }, 0.54},
        {"horizontal slider: 10 left", kHorizontalSlider, 1.0, [](W& w, YPoint p) { Drag(w, p, -10, 0, false); },
         0.42},
        {"slider: wheel a notch", kSlider, 1.0, [](W& w, YPoint p) { w.Wheel(p.x, p.y, 120); }, 0.504},
        {"slider: Right", kSlider, 1.0, [](W& w, YPoint p) { Key(w, p, W::kRight, false); }, 0.51},
        {"knob: Control right click", kKnob, 1.0,
         [](W& w, YPoint p) {
             W::Hold(W::kControlKey, true);
             w.RightClick(p.x, p.y);
             W::Hold(W::kControlKey, false);
         },
         0.25},
    };
    for (const Input& c : cases)
    {
        SCOPED_TRACE(c.what);
        B b(c.scale);
        b.value.SetDefault(0.25);
        b.x = 0.5;
        YXMLNode& element = b.Element(c.control);
        YControl* control = nullptr;
        if (element.GetAttributeString(YXMLAttributeKey::FromLiteral("type"), YString()) == "slider")
        {
            auto* slider = new YDescriptionSlider(&b.w.window, YString("Slider"), &b.value, false);
            slider->ReadDescription(element, &b.images);
            control = slider;
        }
        else
        {
            auto* knob = new YDescriptionKnob(&b.w.window, YString("Knob"), &b.value, false);
            knob->ReadDescription(element, &b.images);
            control = knob;
        }
        b.Show(*control, 20, 20, 140, 140);
        c.act(b.w, YPoint{control->GetWindowX() + control->GetWidth() / 2,
                          control->GetWindowY() + control->GetHeight() / 2});
        EXPECT_NEAR(b.x, c.value, 1e-9);
    }
}

// A knob on a macro control, as the editor binds it: the drag moves the macro control's value by
// 16 of its increments (range x 2.5e-4) a pixel, and the units text is the macro control's own.
TEST(YDescriptionControls, AKnobMovesItsMacroControl)
{
    YMultiParameter macro(nullptr);
    macro.SetValue(0.5);
    B b;
    auto* knob = new YDescriptionKnob(&b.w.window, YString("Knob"), macro.Value().GetValueObject(), false);
    knob->ReadDescription(b.Element(R"(<control size="60,30" unitsinside="1" unitsinsidebgcolor="000000"/>)"),
                          &b.images);
    knob->SetTextSource(&macro.Value());
    b.Show(*knob, 20, 20, 100, 70);
    b.w.SavePng("knob-macro-before");
    const auto text = [&] {
        std::string pixels;
        for (int32_t y = 20; y < 50; ++y)
            for (int32_t x = 20; x < 80; ++x)
                pixels += b.w.Pixel(x, y) == 0 ? ' ' : '#';
        return pixels;
    };
    const std::string before = text();
    Drag(b.w, YPoint{50, 35}, 0, -10, false);
    EXPECT_NEAR(macro.GetValue(), 0.54, 1e-9);
    b.w.Paint();
    b.w.SavePng("knob-macro-after");
    EXPECT_EQ(YStandardWindow::Narrow(macro.Value().GetDisplayText()), "54.0%");
    EXPECT_NE(text(), before) << "the text follows";
}
