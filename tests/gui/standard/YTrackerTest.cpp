#include "gui/standard/YTracker.h"

#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The slider: the handle jumps to the press and follows the pointer along the style's travel,
// clamped to its ends; Control or the middle button drags vertically in fine steps (4 per design
// pixel) with the pointer held; a range slider's right button moves the upper end.

namespace
{
using W = YHeadlessWindows;

/// A slider at (10, 10), 220 wide: its travel (the test style's) runs from x = 20 to 229, 209
/// pixels, in client pixels of the window.
struct SliderBench
{
    // The values outlive the window.
    double low = 0.5, high = 0.9;
    YValueDouble value{YValueReference<double>(&low), 0.0, 1.0};
    YValueDouble maxValue{YValueReference<double>(&high), 0.0, 1.0};
    YStandardWindow w;
    YTracker* slider;
    YEventCounter changes;

    SliderBench(double scale, bool range) : w(scale)
    {
        value.SetIncrements(0.001, 0.01);
        slider = new YTracker(&w.window, YString("Slider"), &value, false, range ? &maxValue : nullptr, false);
        YStandardWindow::Place(*slider, 10, 10, 220, 30);
        slider->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(400, 200);
    }
    int32_t TravelStart() const { return slider->GetWindowX() + YStandardTestStyle::kTravelMargin; }
    int32_t TravelLength() const { return slider->GetEffectiveWidth() - 1 - 2 * YStandardTestStyle::kTravelMargin; }
    int32_t Middle() const { return slider->GetWindowY() + slider->GetEffectiveHeight() / 2; }
};

} // namespace

TEST(YTracker, APressPutsTheHandleUnderThePointerAndADragClamps)
{
    for (const double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        SliderBench b(scale, false);
        const int32_t x0 = b.TravelStart(), length = b.TravelLength(), y = b.Middle();
        b.w.Down(x0, y);
        EXPECT_DOUBLE_EQ(b.low, 0.0);
        b.w.Move(x0 + length / 4, y);
        EXPECT_NEAR(b.low, double(length / 4) / length, 1e-12);
        b.w.Move(x0 + length + 50, y + 40);
        EXPECT_DOUBLE_EQ(b.low, 1.0);
        b.w.Move(x0 - 80, y);
        EXPECT_DOUBLE_EQ(b.low, 0.0);
        b.w.Up(x0 - 80, y);
        EXPECT_EQ(b.changes.count, 4);
        // No warp: the position drag follows the pointer itself.
        EXPECT_TRUE(W::CursorWarps().empty());
    }
}

TEST(YTracker, AFineDragStepsFourIncrementsPerDesignPixelAndEscapeRestores)
{
    for (const double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        SliderBench b(scale, false);
        const int32_t x = b.TravelStart() + 30, y = b.Middle();
        YStandardWindow::Hold(YStandardWindow::kControlKey, true);
        b.w.Down(x, y);
        b.w.Move(x, y - 10);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        // 10 pixels up are 4 x 10 / scale fine steps, once; the pointer went back to the press.
        EXPECT_NEAR(b.low, 0.5 + std::nearbyint(40 / scale) * 0.001, 1e-12);
        ASSERT_EQ(W::CursorWarps().size(), 1u);
        W::POINT p;
        W::GetCursorPos(&p);
        W::ScreenToClient(b.w.desktop.Handle(b.w.window), &p);
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        b.w.Press(27);
        EXPECT_DOUBLE_EQ(b.low, 0.5);
        b.w.Up(x, y);
        EXPECT_EQ(b.changes.count, 2);
    }
}

TEST(YTracker, TheRightButtonMovesTheUpperEndOfARange)
{
    SliderBench b(1.0, true);
    const int32_t x0 = b.TravelStart(), length = b.TravelLength(), y = b.Middle();
    b.w.desktop.Mouse(b.w.window, W::WM_RBUTTONDOWN, x0 + length, y);
    b.w.desktop.Mouse(b.w.window, W::WM_RBUTTONUP, x0 + length, y);
    EXPECT_DOUBLE_EQ(b.high, 1.0);
    EXPECT_DOUBLE_EQ(b.low, 0.5);
    b.w.Wait(1000);
    b.w.Click(x0, y);
    EXPECT_DOUBLE_EQ(b.low, 0.0);
    // End with Alt moves the upper end, Home without it the lower one.
    b.slider->SetFocus();
    b.high = 0.6;
    YStandardWindow::Hold(YStandardWindow::kAltKey, true);
    b.w.Press(YStandardWindow::kEnd);
    YStandardWindow::Hold(YStandardWindow::kAltKey, false);
    EXPECT_DOUBLE_EQ(b.high, 1.0);
}

TEST(YTracker, PositionsThatAreNotNumbersPaintWithinTheControl)
{
    // A value whose position is not a number (a broken owner's variable) gives the style a
    // position within 0..1, and the bar stays inside the client rectangle.
    double broken = std::numeric_limits<double>::quiet_NaN();
    YValueDouble value(YValueReference<double>(&broken), 0.0, 1.0);
    YTracker slider(nullptr, YString("s"), &value, false, nullptr, false);
    double position = -1.0;
    ASSERT_TRUE(slider.GetValuePosition(position));
    EXPECT_EQ(position, 0.0);
    EXPECT_EQ(YValueControl::PixelAt(std::numeric_limits<double>::quiet_NaN(), 3, 90), 3);
    EXPECT_EQ(YValueControl::PixelAt(1e300, 3, 90), 90);
    EXPECT_EQ(YValueControl::PixelAt(-1e300, 3, 90), 3);
    EXPECT_EQ(YValueControl::PixelAt(42.5, 3, 90), 42);
    EXPECT_EQ(YValueControl::PixelAt(43.5, 3, 90), 44);
}
