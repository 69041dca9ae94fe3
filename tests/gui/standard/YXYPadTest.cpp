#include "gui/standard/YXYPad.h"

#include "gui/windows/YGPUSettings.h"
#include "modulation/multiparameters/XYPadBankWeights.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/detail/YTableStyle.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// The XY pad as the user moves it: a relative drag (a full range per max(size, 200) pixels, a
// fifth of that with Control) with the pointer held, Alt locking the drag to one half's value,
// the wheel, the keys and Escape; and its picture: a line from each corner as strong as the
// corner's weight in the engine's mix.

namespace
{
using W = YHeadlessWindows;

struct PadBench
{
    double x = 0.5, y = 0.5;
    YValueDouble xValue{YValueReference<double>(&x), 0.0, 1.0};
    YValueDouble yValue{YValueReference<double>(&y), 0.0, 1.0};
    YStandardWindow w;
    YXYPad* pad;
    YEventCounter changes;

    PadBench(int32_t size, int32_t corners, double scale = 1.0) : w(scale)
    {
        xValue.SetIncrements(0.001, 0.01);
        yValue.SetIncrements(0.001, 0.01);
        xValue.SetDefault(0.25);
        yValue.SetDefault(0.75);
        pad = new YXYPad(&w.window, YString("Pad"), YString("Cutoff"), &xValue, YString("Drive"), &yValue, false,
                         false, corners);
        YStandardWindow::Place(*pad, 10, 10, size, size);
        pad->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        w.Open(size + 40, size + 40);
    }
    /// The pad's rectangle in client pixels.
    YRect Rect()
    {
        const YRect r = pad->GetPadRect();
        return YRect{r.left + pad->GetWindowX(), r.top + pad->GetWindowY(), r.right + pad->GetWindowX(),
                     r.bottom + pad->GetWindowY()};
    }
    YPoint Pointer()
    {
        W::POINT p;
        W::GetCursorPos(&p);
        W::ScreenToClient(w.desktop.Handle(w.window), &p);
        return YPoint{p.x, p.y};
    }
    void MoveBy(int32_t dx, int32_t dy)
    {
        const YPoint p = Pointer();
        w.Move(p.x + dx, p.y + dy);
    }
};

} // namespace

TEST(YXYPad, ADragMovesBothValuesByTheSpanRule)
{
    struct Case
    {
        const char* what;
        int32_t size;
        bool control, alt, tablet;
        int32_t pressX, pressY; // inside the pad rectangle, from its top-left
        int32_t dx, dy;
        double x, y;
        int32_t events;
    };
    const Case cases[] = {
        {"10 right on a small pad", 100, false, false, false, 50, 60, 10, 0, 0.55, 0.5, 2},
        {"with Control a fifth", 100, true, false, false, 50, 60, 10, 0, 0.51, 0.5, 2},
        {"a large pad spans itself", 400, false, false, false, 200, 210, 10, 0, 0.525, 0.5, 2},
        {"upwards raises Y", 100, false, false, false, 50, 60, 0, -20, 0.5, 0.6, 2},
        {"Alt in the upper/left half moves only Y", 100, false, true, false, 5, 5, 30, -20, 0.5, 0.6, 1},
        {"Alt in the lower/right half moves only X", 100, false, true, false, 95, 95, 30, -20, 0.65, 0.5, 1},
        {"on the diagonal counts as lower/right", 100, false, true, false, 40, -1, 30, -20, 0.65, 0.5, 1},
        {"tablet mode: the same values, no warp", 100, false, false, true, 50, 60, 10, -10, 0.55, 0.55, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PadBench b(c.size, 4);
        const bool tablet = YGPUSettings::Get().tabletMode;
        YGPUSettings::Get().tabletMode = c.tablet;
        const YRect r = b.Rect();
        // A negative y: on the diagonal, (y - top) equal to (right - x).
        const YPoint press{r.left + c.pressX, r.top + (c.pressY >= 0 ? c.pressY : r.right - r.left - c.pressX)};
        YStandardWindow::Hold(YStandardWindow::kAltKey, c.alt);
        b.w.Down(press.x, press.y);
        YStandardWindow::Hold(YStandardWindow::kAltKey, false);
        YStandardWindow::Hold(YStandardWindow::kControlKey, c.control);
        const size_t warps = W::CursorWarps().size();
        b.MoveBy(c.dx, c.dy);
        YStandardWindow::Hold(YStandardWindow::kControlKey, false);
        EXPECT_EQ(W::CursorWarps().size() - warps, c.tablet ? 0u : 1u);
        if (!c.tablet)
        {
            EXPECT_EQ(b.Pointer().x, press.x);
            EXPECT_EQ(b.Pointer().y, press.y);
        }
        b.w.Up(b.Pointer().x, b.Pointer().y);
        YGPUSettings::Get().tabletMode = tablet;
        EXPECT_NEAR(b.x, c.x, 1e-12);
        EXPECT_NEAR(b.y, c.y, 1e-12);
        EXPECT_EQ(b.changes.count, c.events);
    }
}

TEST(YXYPad, WheelKeysAndEscapeFollowTheHalfUnderThePointer)
{
    PadBench b(100, 4);
    const YRect r = b.Rect();
    // Lower/right half: X.
    b.w.Wheel(r.right - 5, r.bottom - 5, 240);
    EXPECT_NEAR(b.x, 0.5 + 8 * 0.001, 1e-12);
    b.w.Wheel(r.right - 5, r.bottom - 5, 60);
    EXPECT_NEAR(b.x, 0.5 + 12 * 0.001, 1e-12);
    // Upper/left half: Y.
    b.w.Wheel(r.left + 5, r.top + 5, -1);
    EXPECT_NEAR(b.y, 0.5 - 4 * 0.001, 1e-12);
    // The keys: Up raises Y, Right raises X, Control one step.
    b.w.Click(r.left + 50, r.top + 60);
    b.w.Press(YStandardWindow::kUp);
    EXPECT_NEAR(b.y, 0.5 + 6 * 0.001, 1e-12);
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.Press(YStandardWindow::kRight);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_NEAR(b.x, 0.5 + 13 * 0.001, 1e-12);

    // Escape restores both values of the press and the drag goes on.
    b.w.Wait(1000);
    const double x0 = b.x, y0 = b.y;
    b.w.Down(r.left + 50, r.top + 60);
    b.MoveBy(20, -20);
    EXPECT_NE(b.x, x0);
    b.w.Press(27);
    EXPECT_DOUBLE_EQ(b.x, x0);
    EXPECT_DOUBLE_EQ(b.y, y0);
    b.MoveBy(2, 0);
    EXPECT_NEAR(b.x, x0 + 0.01, 1e-12);
    b.w.Up(b.Pointer().x, b.Pointer().y);

    // Control with the right button resets both.
    YStandardWindow::Hold(YStandardWindow::kControlKey, true);
    b.w.RightClick(r.left + 50, r.top + 60);
    YStandardWindow::Hold(YStandardWindow::kControlKey, false);
    EXPECT_DOUBLE_EQ(b.x, 0.25);
    EXPECT_DOUBLE_EQ(b.y, 0.75);
}

TEST(YXYPad, CornersSitWhereTheEngineMixesThem)
{
    double x[3], y[3];
    YXYPad::ComputeCornerPositions(3, x, y);
    const double expected[3][2] = {{0.5, 0.0}, {0.067, 0.75}, {0.933, 0.75}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(x[i], expected[i][0], 5e-4) << i;
        EXPECT_NEAR(y[i], expected[i][1], 5e-4) << i;
    }
    double weights[3];
    XYPadBankWeights(3, 0.5, 0.0, 2.0, weights);
    EXPECT_NEAR(weights[0], 1.0, 1e-9);
    EXPECT_LT(weights[1], 1e-9);
    EXPECT_LT(weights[2], 1e-9);

    // The exponent the pad draws with is the engine's setting it is pointed at; by default the
    // engine's default.
    PadBench b(100, 3);
    EXPECT_DOUBLE_EQ(b.pad->GetWeightExponent(), 3.0);
    double setting = 1.5;
    b.pad->SetWeightExponent(setting);
    setting = 2.5;
    EXPECT_DOUBLE_EQ(b.pad->GetWeightExponent(), 2.5);
}

TEST(YXYPad, FourCornersDrawOnlyTheStrongestLineAtACorner)
{
    // The point at the top-left (X 0, Y 1 with Y upwards): only the top-left corner's line.
    PadBench b(100, 4);
    b.x = 0.0;
    b.y = 1.0;
    b.pad->padFlags = 0;
    b.pad->displayFlags = YXYPad::kInvertY;
    b.pad->cornerColors = {YColor(0xFFFF0000u), YColor(0xFF00FF00u), YColor(0xFF0000FFu), YColor(0xFFFFFF00u)};
    b.w.Paint();
    b.w.SavePng("xypad-corner");
    const YRect r = b.Rect();
    // Along the diagonal from the bottom-right corner nothing is drawn but the point itself.
    const uint32_t background = b.w.Pixel(r.left + 60, r.top + 60);
    EXPECT_EQ(b.w.Pixel(r.right - 10, r.bottom - 10), background);
    EXPECT_EQ(b.w.Pixel(r.right - 10, r.top + 10), background);

    // In the middle every corner draws its line to the point.
    b.x = 0.5;
    b.y = 0.5;
    b.w.Paint();
    b.w.SavePng("xypad-middle");
    EXPECT_NE(b.w.Pixel(r.left + 20, r.top + 20), background);
    EXPECT_NE(b.w.Pixel(r.right - 20, r.bottom - 20), background);
}

// The pad reads a metric of its window's style in that window's pixels: the table style's metric
// i is 100 + i (the window borders 6 and 4), here at twice the size; no style, no metric.
TEST(YXYPad, AStyleMetricComesInTheWindowsPixels)
{
    double x = 0.5, y = 0.5;
    YValueDouble xValue{YValueReference<double>(&x), 0.0, 1.0};
    YValueDouble yValue{YValueReference<double>(&y), 0.0, 1.0};
    YControl window;
    auto* pad = new YXYPad(&window, YString("Pad"), YString("X"), &xValue, YString("Y"), &yValue, false, false, 0);
    EXPECT_EQ(pad->GetStyleMetric(7), 0);
    YTableStyle style(2.0);
    window.SetStyle(&style);
    const struct
    {
        int32_t index, pixels;
    } cases[] = {{0, 200}, {7, 214}, {YBaseStyle::kMetricWindowBorderX, 12}, {YBaseStyle::kMetricWindowBorderY, 8},
                 {49, 298}};
    for (const auto& c : cases)
        EXPECT_EQ(pad->GetStyleMetric(c.index), c.pixels) << c.index;
    window.SetStyle(nullptr);
}
