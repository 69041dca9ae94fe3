#include "gui/controls/YControl.h"

#include "gui/dialogs/YEditDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/detail/YFixedMinimalControl.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A tool window as a user meets it: a second top-level window that the open main window owns,
// built and shown after the main window was, holding a knob. It opens at its content's size, and
// the wheel, the keys and typed text reach the knob as they do in the main window.

namespace
{

using W = YHeadlessWindows;

constexpr int32_t kKnobWidth = 120, kKnobHeight = 60, kBoxWidth = 200, kBoxHeight = 80;

struct ToolWindowBench : YEventListener
{
    double real = 0.5;
    YStandardWindow w;
    YButton* button = nullptr;
    std::unique_ptr<YControl> tool;
    YKnob* knob = nullptr;

    ToolWindowBench()
    {
        button = new YButton(&w.window, YString("Open"), MakeSharedCaption(YString("Open"), 0));
        YStandardWindow::Place(*button, 20, 20, 80, 30);
        button->GetClickEvent().AddListener(this, &ToolWindowBench::OnOpen);
        w.Open(400, 300);
    }
    ~ToolWindowBench() { tool.reset(); }

    /// The owner's button clicked as the user clicks it.
    void ClickOpen()
    {
        w.Wait(1000);
        w.Click(60, 35);
    }
    /// Builds the tool window and shows it, as an editor's button handler does.
    void OnOpen(YControlEventArgs&)
    {
        // A window first, with no size of its own, then filled with a row of a box and the knob.
        tool = std::make_unique<YControl>(nullptr, YString("Tool"));
        YControl::InitWindow(*tool, &w.window, YString("Tool"), false, {0, 0}, {0, 0}, false);
        tool->SetFlag(YControlFlag::AutoSaveState, false);
        // Its caption kind set before the content exists asks for a layout of the empty window.
        tool->SetCaptionType(2);
        auto* const row = new YSideLayout(*tool, YSideLayout::kTop);
        row->AddControl(*new YFixedMinimalControl(tool.get(), kBoxWidth, kBoxHeight));
        auto* const value = new YValueDouble(YValueReference<double>(&real), 0.0, 1.0);
        value->SetIncrements(0.001, 0.01);
        knob = new YKnob(tool.get(), YString("Knob"), value, true);
        knob->SetFixedSize(kKnobWidth, kKnobHeight);
        row->AddControl(*knob);
        tool->ShowSystemWindow();
    }

    W::HWND Handle() const { return w.desktop.Handle(*tool); }
    /// A point of the knob's dial, in the tool window's client pixels.
    YPoint Dial() const { return {knob->GetWindowX() + 10, knob->GetWindowY() + kKnobHeight / 2}; }
    YRect NativeRect() const
    {
        YRect r;
        w.desktop.ws->GetSystemWindowRect(r, tool.get());
        return r;
    }
};

} // namespace

TEST(YToolWindow, AWindowBuiltAfterItsOwnerWasShownOpensAtItsContentsSize)
{
    ToolWindowBench b;
    b.ClickOpen();
    ASSERT_NE(b.tool, nullptr);
    // The row holds the box and the knob side by side: the larger height and the widths' sum.
    EXPECT_GE(b.tool->GetWidth(), kBoxWidth + kKnobWidth);
    EXPECT_GE(b.tool->GetHeight(), kBoxHeight);
    const YRect r = b.NativeRect();
    EXPECT_EQ(r.right - r.left + 1, b.tool->GetWidth());
    EXPECT_EQ(r.bottom - r.top + 1, b.tool->GetHeight());
    EXPECT_EQ(b.knob->GetEffectiveWidth(), kKnobWidth);
    EXPECT_EQ(b.knob->GetEffectiveHeight(), kKnobHeight);
}

TEST(YToolWindow, WheelKeysAndTypedTextReachTheKnobOfASecondWindow)
{
    ToolWindowBench b;
    b.ClickOpen();
    ASSERT_NE(b.tool, nullptr);
    EXPECT_EQ(W::GetFocus(), b.Handle()) << "the window shown last takes the keys";

    // One wheel notch over the dial: four of the value's fine steps.
    const YPoint dial = b.Dial();
    W::InjectWheel(b.Handle(), dial.x, dial.y, 120);
    YHeadlessDesktop::Pump();
    EXPECT_NEAR(b.real, 0.504, 1e-9);

    // A click on the dial focuses the knob; the up key moves it by its fine step.
    b.w.Wait(1000);
    b.w.desktop.Mouse(*b.tool, W::WM_LBUTTONDOWN, dial.x, dial.y);
    b.w.desktop.Mouse(*b.tool, W::WM_LBUTTONUP, dial.x, dial.y);
    const double clicked = b.real;
    b.w.desktop.Press(*b.tool, YStandardWindow::kUp);
    EXPECT_GT(b.real, clicked);

    // A click right of the dial opens the text entry; the typed value and Enter set it.
    b.w.Wait(1000);
    const YPoint text{b.knob->GetWindowX() + kKnobHeight + 10, dial.y};
    b.w.desktop.Mouse(*b.tool, W::WM_LBUTTONDOWN, text.x, text.y);
    b.w.desktop.Mouse(*b.tool, W::WM_LBUTTONUP, text.x, text.y);
    YEditDialog* const entry = b.knob->GetTextDialog();
    ASSERT_NE(entry, nullptr);
    for (char16_t c : std::u16string(u"0.25"))
        W::InjectChar(b.Handle(), c);
    W::InjectKey(b.Handle(), YStandardWindow::kEnter, true);
    W::InjectKey(b.Handle(), YStandardWindow::kEnter, false);
    YHeadlessDesktop::Pump();
    EXPECT_DOUBLE_EQ(b.real, 0.25);
}
