/*
 * Lets the user choose hue, saturation and value with a square area for two components and a strip
 * for the third, as the mode decides. Both are kept as bitmaps that Paint copies and overlays with
 * markers, so painting computes no colours anew. Code that changes the components or the mode from
 * outside must call PaintHueStrip, PaintArea and Invalidate itself, as the colour editor does.
 */
#include "gui/shared/controls/YColorPicker.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/controls/YControlEvent.h"

#include <algorithm>

namespace
{

constexpr int32_t kSide = 256, kStripWidth = 24;
constexpr int32_t kCopy = 12, kAlphaBlend = 1;

YColor Hsv(uint32_t h, uint32_t s, uint32_t v)
{
    YColor c(0xFF000000u);
    c.FromHSV(uint8_t(h), uint8_t(s), uint8_t(v));
    return c;
}

} // namespace

YColorPicker::YColorPicker(YControl* parent, const YString& id) : YControl(parent, id)
{
    SetControlType(1);
    SetFlag(YControlFlag::TabStop, false);
    m_area.SetSize(YSize{kSide, kSide});
    m_strip.SetSize(YSize{kStripWidth, kSide});
    PaintHueStrip();
    PaintArea();
}

void YColorPicker::GetMinimalSize(int32_t& width, int32_t& height)
{
    // Not scaled, because the bitmaps are copied pixel for pixel and one pixel stands for one
    // component step. The width leaves room for the strip's right-hand mark, which ends at 304.
    width = 312;
    height = kSide;
}

uint8_t& YColorPicker::StripComponent() noexcept
{
    return mode == kModeHue ? hue : mode == kModeSaturation ? saturation : value;
}

// AreaX and AreaY return references, so Paint reads and OnEvent writes through the same mapping.
// It must agree with PaintArea, or the ring would mark a colour other than the chosen one.
uint8_t& YColorPicker::AreaX() noexcept
{
    return mode == kModeHue ? saturation : hue;
}

uint8_t& YColorPicker::AreaY() noexcept
{
    return mode == kModeValue ? saturation : value;
}

void YColorPicker::PaintHueStrip()
{
    YColor* const pixels = m_strip.GetPixels();
    for (uint32_t j = 0; j < uint32_t(kSide); ++j)
    {
        const YColor c = mode == kModeHue          ? Hsv(j, 255, 255)
                         : mode == kModeSaturation ? Hsv(hue, j, value)
                                                   : Hsv(hue, saturation, j);
        // Rows run downwards while the component grows upwards: 255 lands in row 0 and 0 in row
        // 255.
        std::fill_n(pixels + (kSide - 1 - int32_t(j)) * kStripWidth, kStripWidth, c);
    }
    m_strip.SetFlag(YBitmap::kChanged, true);
}

void YColorPicker::PaintArea()
{
    YColor* const pixels = m_area.GetPixels();
    for (uint32_t y = 0; y < uint32_t(kSide); ++y)
    {
        const uint32_t t = 255 - y;
        for (uint32_t x = 0; x < uint32_t(kSide); ++x)
            pixels[y * kSide + x] = mode == kModeHue          ? Hsv(hue, x, t)
                                    : mode == kModeSaturation ? Hsv(x, saturation, t)
                                                              : Hsv(x, t, value);
    }
    m_area.SetFlag(YBitmap::kChanged, true);
}

void YColorPicker::Paint(YDrawer& drawer)
{
    const YRect client = GetClientRect();
    const int32_t l = client.left, t = client.top;
    drawer.BitBlt(YRect{l, t, l + kSide - 1, t + kSide - 1}, m_area, YPoint{0, 0}, 255, kCopy);
    const int32_t ax = AreaX(), ay = 255 - AreaY();
    const YColor under = m_area.GetPixels()[ay * kSide + ax];
    // The weighted sum reaches bit 23 at about half brightness, so the index is 0 or 1 and the
    // ring contrasts with the colour below it. Pure red gives 4996725, under 8388608, and a white
    // ring; pure green gives 9809595 and a black one.
    const uint32_t index =
        (uint32_t(under.Red()) * 19595 + uint32_t(under.Green()) * 38469 + uint32_t(under.Blue()) * 7471) >> 23;
    const uint8_t grey = index == 0 ? 255 : 0;
    drawer.Circle(YPoint{l + ax, t + ay}, 4, YColor::FromRGBA(grey, grey, grey, under.Alpha()), kAlphaBlend);
    drawer.BitBlt(YRect{l + kStripLeft, t, l + kStripLeft + kStripWidth - 1, t + kSide - 1}, m_strip, YPoint{0, 0},
                  255, kCopy);
    YPen pen;
    drawer.GetStyleColor(pen.colour, 1);
    const int32_t y = t + 255 - StripComponent();
    drawer.Line(YPoint{l + 264, y}, YPoint{l + 271, y}, pen);
    drawer.Line(YPoint{l + 296, y}, YPoint{l + 304, y}, pen);
}

int32_t YColorPicker::OnEvent(YControlEvent& event)
{
    if (event.kind != YControlEvent::kLeftDown && event.kind != YControlEvent::kMouseMove)
        return YControl::OnEvent(event);
    // Moves without a pressed button are consumed with no effect.
    if (!HasFlag(YControlFlag::LeftPressed))
        return 1;
    const YRect client = GetClientRect();
    const int32_t dx = event.x - GetWindowX() - client.left;
    const int32_t dy = event.y - GetWindowY() - client.top;
    // Clamping lets a drag run past the edge: a dy of 300 counts as 255 and gives 0.
    const auto t = uint8_t(255 - std::clamp(dy, 0, 255));
    if (dx > kStripHit - 1)
    {
        StripComponent() = t;
        // The strip's component is fixed across the area, so only the area's image goes out of
        // date; in the other branch it is the strip's.
        PaintArea();
    }
    else
    {
        AreaX() = uint8_t(std::clamp(dx, 0, 255));
        AreaY() = t;
        PaintHueStrip();
    }
    Invalidate();
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
    return 1;
}
