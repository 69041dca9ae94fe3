#include "gui/shared/controls/YColorPicker.h"

#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

// The colour picker field in a painted window, driven by injected presses and drags: which
// components each part sets in each mode (held to the field above, below and beside it), the
// strip and area bitmaps against YColor::FromHSV, the marker's contrast and the change events.

namespace
{

class YColorPickerTest : public ::testing::Test
{
protected:
    YColorPickerTest()
    {
        picker = new YColorPicker(&w.window, YString("field"));
        picker->GetEvent(YControl::kChange).AddListener(&changes, &YEventCounter::On);
        YStandardWindow::Place(*picker, 10, 10, 312, 256);
        w.Open(332, 276);
        w.Paint();
    }
    /// A press at (dx, dy) from the field's top-left corner, released there; a point outside the
    /// field is reached by a drag from the nearest point inside it. Answers the events posted.
    int32_t PressAt(int32_t dx, int32_t dy)
    {
        const YRect c = picker->GetClientRect();
        const int32_t x0 = picker->GetWindowX() + c.left, y0 = picker->GetWindowY() + c.top;
        const int32_t inX = std::clamp(dx, 0, 311), inY = std::clamp(dy, 0, 255);
        w.Wait(1000);
        w.Down(x0 + inX, y0 + inY);
        if (inX == dx && inY == dy)
        {
            w.Up(x0 + dx, y0 + dy);
            return 1;
        }
        w.Move(x0 + dx, y0 + dy);
        w.Up(x0 + dx, y0 + dy);
        return 2;
    }
    static uint32_t Hsv(int32_t h, int32_t s, int32_t v)
    {
        YColor c(0xFF000000u);
        c.FromHSV(uint8_t(h), uint8_t(s), uint8_t(v));
        return c.Value();
    }

    YStandardWindow w;
    YEventCounter changes;
    YColorPicker* picker = nullptr;
};

} // namespace

TEST_F(YColorPickerTest, PressesSetTheComponentsOfEachPartInEachMode)
{
    struct Case
    {
        int32_t mode;
        int32_t dx, dy;
        int32_t hue, saturation, value;
    };
    // Start from hue 10, saturation 20, value 30 in each case.
    const Case cases[] = {
        {0, 100, 55, 10, 100, 200}, {0, 300, 55, 200, 20, 30}, {1, 100, 55, 100, 20, 200}, {1, 300, 55, 10, 200, 30},
        {2, 100, 55, 100, 200, 30}, {2, 300, 55, 10, 20, 200}, {0, 50, -20, 10, 50, 255}, {0, 50, 400, 10, 50, 0},
        {0, 263, 10, 10, 255, 245},  {0, 264, 10, 245, 20, 30}, {0, -5, 10, 10, 0, 245},
    };
    int32_t posted = 0;
    for (const Case& c : cases)
    {
        picker->mode = c.mode;
        picker->hue = 10;
        picker->saturation = 20;
        picker->value = 30;
        posted += PressAt(c.dx, c.dy);
        EXPECT_EQ(picker->hue, c.hue) << c.mode << " " << c.dx << "," << c.dy;
        EXPECT_EQ(picker->saturation, c.saturation) << c.mode << " " << c.dx << "," << c.dy;
        EXPECT_EQ(picker->value, c.value) << c.mode << " " << c.dx << "," << c.dy;
        EXPECT_EQ(changes.count, posted);
    }
    // A move with the button up changes nothing.
    const YRect cr = picker->GetClientRect();
    w.Move(picker->GetWindowX() + cr.left + 20, picker->GetWindowY() + cr.top + 20);
    EXPECT_EQ(changes.count, posted);
}

TEST_F(YColorPickerTest, TheBitmapsFollowTheModeAndAPressInTheAreaRepaintsTheStrip)
{
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        picker->mode = mode;
        picker->hue = 40;
        picker->saturation = 200;
        picker->value = 150;
        picker->PaintHueStrip();
        picker->PaintArea();
        const YColor* strip = picker->GetStrip().GetPixels();
        const YColor* area = picker->GetArea().GetPixels();
        for (int32_t j : {0, 77, 255})
        {
            const uint32_t expected = mode == 0 ? Hsv(j, 255, 255) : mode == 1 ? Hsv(40, j, 150) : Hsv(40, 200, j);
            EXPECT_EQ(strip[(255 - j) * 24 + 23].Value(), expected) << mode << " " << j;
        }
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{128, 64}, std::pair{255, 255}})
        {
            const int32_t t = 255 - y;
            const uint32_t expected = mode == 0 ? Hsv(40, x, t) : mode == 1 ? Hsv(x, 200, t) : Hsv(x, t, 150);
            EXPECT_EQ(area[y * 256 + x].Value(), expected) << mode << " " << x << "," << y;
        }
    }
    // Mode 1: a press in the area sets hue and value, and the strip then runs through the new hue.
    picker->mode = 1;
    PressAt(170, 5);
    EXPECT_EQ(picker->GetStrip().GetPixels()[0].Value(), Hsv(170, 255, 250));
}

TEST_F(YColorPickerTest, TheMarkerIsWhiteOnADarkPixelAndBlackOnALightOneAndTheStripIsPainted)
{
    const YRect c = picker->GetClientRect();
    const int32_t l = picker->GetWindowX() + c.left, t = picker->GetWindowY() + c.top;
    // Mode 0 at value 20: a dark area pixel under the marker.
    picker->hue = 0;
    picker->saturation = 100;
    picker->value = 20;
    picker->PaintArea();
    picker->PaintHueStrip();
    w.Paint();
    const int32_t my = 255 - 20;
    EXPECT_EQ(w.Pixel(l + 100, t + my - 4), 0xFFFFFFu) << "top of the circle";
    // Value 240 on a grey (saturation 0): a light pixel, a black circle.
    picker->saturation = 0;
    picker->value = 240;
    picker->PaintArea();
    w.Paint();
    EXPECT_EQ(w.Pixel(l + 0 + 4, t + 15), 0x000000u) << "right of the circle";
    EXPECT_EQ(w.Pixel(l + YColorPicker::kStripLeft + 5, t + 0), Hsv(255, 255, 255) & 0xFFFFFFu);
    EXPECT_EQ(w.Pixel(l + YColorPicker::kStripLeft + 5, t + 255), Hsv(0, 255, 255) & 0xFFFFFFu);
    // The ticks beside the strip at the strip component (hue 0: the bottom row).
    const uint32_t tick = picker->GetStyleColor(1).Value() & 0xFFFFFFu;
    EXPECT_EQ(w.Pixel(l + 266, t + 255), tick);
    EXPECT_EQ(w.Pixel(l + 300, t + 255), tick);
    w.SavePng("color_picker");
}
