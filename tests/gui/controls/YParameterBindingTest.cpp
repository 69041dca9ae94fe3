#include "gui/controls/YParameterBinding.h"

#include "gui/standard/YKnob.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"
#include "tests/plugin/detail/YListPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A knob bound to a host parameter as the editors bind theirs: the user's drag reaches the host
// through the plug-in's interface (gesture, value, end of gesture), a value the host sets comes
// back through the parameter's GUI update and turns the knob, and the binding keeps to one tagged
// place of the control.

namespace
{

using Calls = std::vector<std::string>;

/// The test style, with a knob's position read through the styled interface and drawn as a bar
/// from its left edge.
struct DialStyle : YStandardTestStyle
{
    static constexpr uint32_t kDialColour = 0xFF20E020u;

    bool PaintControl(YControl* control, YDrawer& drawer, uint8_t state) override
    {
        YStandardTestStyle::PaintControl(control, drawer, state);
        double position = 0.0;
        auto* styled = dynamic_cast<YStyledControl*>(control);
        if (control->GetControlType() == YKnob::kTypeKnob && styled != nullptr && styled->GetValuePosition(position))
        {
            const int32_t width = control->GetEffectiveWidth();
            YRect bar{0, 4, static_cast<int32_t>(position * (width - 1) + 0.5), control->GetEffectiveHeight() - 5};
            drawer.FillRectangle(bar, YColor(kDialColour), 1);
        }
        return true;
    }
};

/// A plug-in with one host parameter "Gain" at 0.25, a knob in a window and, beside it, a knob
/// over a plain value that shows what the bound one must paint.
struct KnobHost
{
    static constexpr int32_t kX = 20, kY = 20, kSize = 60, kReferenceX = 120;
    static constexpr uint32_t kGuard = 0xFF123456u;

    KnobHost()
    {
        w.window.SetStyle(&style);
        plugin = new YListPlugin;
        gain = &plugin->AddDouble("Gain");
        gain->SetNormalized(0.25);
        adapter.AttachPlugin(plugin, YString("Host"));
        adapter.Take();
        knob = new YKnob(&w.window, YString("Gain"), gain->GetValueObject(), false);
        reference = new YKnob(&w.window, YString("Reference"), &referenceValue, false);
        YStandardWindow::Place(*knob, kX, kY, kSize, kSize);
        YStandardWindow::Place(*reference, kReferenceX, kY, kSize, kSize);
        w.Open(200, 100);
        // Only what is marked dirty is painted again.
        w.window.SetFlag(YControlFlag::FullRepaint, false);
    }
    ~KnobHost()
    {
        // The knobs go before the parameter.
        delete knob;
        delete reference;
    }

    /// Drags the knob up by pixels with the left button, reading the pointer back between moves.
    void DragUp(int32_t pixels, bool release = true)
    {
        w.Down(kX + 10, kY + 30);
        w.Move(kX + 10, kY + 30 - pixels);
        if (release)
            w.Up(kX + 10, kY + 30 - pixels);
    }
    /// Paints what is dirty.
    void Flush()
    {
        w.window.UpdateWindow();
        YHeadlessDesktop::Pump();
    }
    /// The host sets the parameter; true when the knob painted itself again afterwards (the
    /// back buffer is cleared to a guard colour first).
    bool HostSetRepaints(double value)
    {
        Flush();
        YBitmap& buffer = YWin32WindowSystem::FindWindowData(&w.window)->backBuffer;
        buffer.Fill(YColor(kGuard));
        plugin->SetParameterFromHost(0, 0, value);
        YHeadlessDesktop::Pump();
        Flush();
        return w.Pixel(kX + kSize / 2, kY + kSize / 2) != (kGuard & 0xFFFFFFu);
    }
    /// Where the colour changes along the middle row of a knob at left (the dial's end).
    std::vector<int32_t> Edges(int32_t left)
    {
        std::vector<int32_t> edges;
        for (int32_t x = 1; x < kSize; ++x)
            if (w.Pixel(left + x, kY + kSize / 2) != w.Pixel(left + x - 1, kY + kSize / 2))
                edges.push_back(x);
        return edges;
    }
    /// Whether the bound knob's dial ends where the reference knob's dial ends at the value (the
    /// two may differ in their visual state, hot or focused, and so in their fills).
    bool PaintsAsReferenceAt(double value)
    {
        referenceNumber = value;
        reference->Actualise();
        Flush();
        const std::vector<int32_t> bound = Edges(kX);
        return !bound.empty() && bound == Edges(kReferenceX);
    }

    double referenceNumber = 0.0;
    YValueDouble referenceValue{YValueReference<double>(&referenceNumber), 0.0, 1.0};
    YRecordingAdapter adapter;
    DialStyle style;
    YListPlugin* plugin = nullptr;
    YParameterDouble* gain = nullptr;
    YStandardWindow w;
    YKnob* knob = nullptr;
    YKnob* reference = nullptr;
};

constexpr uint8_t kBoth = YParameter::kApplyControlChanges | YParameter::kForwardControlMouse;

} // namespace

TEST(YParameterBinding, ADragOnABoundKnobReachesTheHostAndAHostChangeTurnsTheKnob)
{
    KnobHost h;
    h.gain->SetFlags3(kBoth);
    ASSERT_TRUE(YParameterBinding::BindControl(*h.gain, *h.knob));
    EXPECT_EQ(YParameterBinding::FindParameter(*h.knob), h.gain);
    EXPECT_EQ(h.knob->Attachments().Find(YParameterBinding::kTag, 0), 2);

    // Press, drag, release: the host sees the gesture open, the values, the gesture close.
    h.DragUp(10);
    // 10 pixels are 40 quarter pixels, 4 fine steps each on a continuous value, and a fine step
    // is the range x 2.5e-4.
    const double edited = h.gain->GetNormalized();
    EXPECT_NEAR(edited, 0.25 + 10 * 4 * 4 * 2.5e-4, 1e-12);
    EXPECT_EQ(h.adapter.Take(), (Calls{"begin 0", "value 0 " + std::to_string(edited), "end 0"}));
    EXPECT_DOUBLE_EQ(h.gain->GetAppliedNormalized(), edited);
    EXPECT_TRUE(h.PaintsAsReferenceAt(edited));

    // The host moves the parameter: after the GUI queue ran the knob shows the host's value.
    EXPECT_TRUE(h.HostSetRepaints(0.9));
    EXPECT_DOUBLE_EQ(h.gain->GetNormalized(), 0.9);
    EXPECT_TRUE(h.PaintsAsReferenceAt(0.9));
    h.w.SavePng("parameter-binding-host-0.9");
    EXPECT_FALSE(h.PaintsAsReferenceAt(edited));
    EXPECT_TRUE(h.adapter.Take().empty());
}

TEST(YParameterBinding, WithoutTheFlagsTheKnobOnlyFollowsTheParameter)
{
    KnobHost h;
    ASSERT_TRUE(YParameterBinding::BindControl(*h.gain, *h.knob));
    EXPECT_EQ(h.knob->Attachments().Find(YParameterBinding::kTag, 0), 2);
    const double applied = h.gain->GetApplied();
    h.DragUp(10);
    // The knob edited the value it shows, but neither the host nor the applied value heard of it.
    EXPECT_TRUE(h.adapter.Take().empty());
    EXPECT_DOUBLE_EQ(h.gain->GetApplied(), applied);

    EXPECT_TRUE(h.HostSetRepaints(0.6));
    EXPECT_TRUE(h.PaintsAsReferenceAt(0.6));
}

TEST(YParameterBinding, BindingAgainKeepsOnePlaceAndOneConnection)
{
    KnobHost h;
    h.gain->SetFlags3(kBoth);
    // Another subsystem's object sits in the home place: the binding takes the next free one.
    h.knob->Attachments().SetInteger('X' | 'X' << 8 | 'X' << 16 | 'X' << 24, 2, 7);
    ASSERT_TRUE(YParameterBinding::BindControl(*h.gain, *h.knob));
    ASSERT_TRUE(YParameterBinding::BindControl(*h.gain, *h.knob));
    // Searched from place 0 and from place 4 (wrapping round): place 3 is the only one.
    EXPECT_EQ(h.knob->Attachments().Find(YParameterBinding::kTag, 0), 3);
    EXPECT_EQ(h.knob->Attachments().Find(YParameterBinding::kTag, 4), 3);
    EXPECT_EQ(h.knob->Attachments().GetInteger('X' | 'X' << 8 | 'X' << 16 | 'X' << 24, 2, 0), 7);

    // One drag gives one gesture and one report per change, not two.
    h.DragUp(10);
    const Calls calls = h.adapter.Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "end 0"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "value 0 " + std::to_string(h.gain->GetNormalized())), 1);
}

TEST(YParameterBinding, AControlWithNoFreePlaceStaysAsItWas)
{
    KnobHost h;
    h.gain->SetFlags3(kBoth);
    for (int32_t i = 0; i < 16; ++i)
        ASSERT_TRUE(h.knob->Attachments().SetInteger('T' | 'G' << 8 | 'A' << 16 | ('a' + i) << 24, i, i));
    EXPECT_FALSE(YParameterBinding::BindControl(*h.gain, *h.knob));
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(h.knob->Attachments().GetInteger('T' | 'G' << 8 | 'A' << 16 | ('a' + i) << 24, i, -1), i);
    EXPECT_EQ(YParameterBinding::FindParameter(*h.knob), nullptr);
    h.DragUp(10);
    EXPECT_TRUE(h.adapter.Take().empty());
}

TEST(YParameterBinding, AKnobDestroyedWhilePressedClosesTheGesture)
{
    KnobHost h;
    h.gain->SetFlags3(kBoth);
    ASSERT_TRUE(YParameterBinding::BindControl(*h.gain, *h.knob));
    h.DragUp(5, false);
    Calls calls = h.adapter.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "begin 0");
    EXPECT_NE(calls.back(), "end 0");
    delete h.knob;
    h.knob = nullptr;
    EXPECT_EQ(h.adapter.Take(), (Calls{"end 0"}));
    h.w.Up(KnobHost::kX + 10, KnobHost::kY + 25);
    EXPECT_TRUE(h.adapter.Take().empty());
}
