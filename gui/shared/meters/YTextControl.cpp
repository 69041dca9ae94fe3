/*
 * Paints a meter strip and its value bars. Paint fills the whole range with a dimmed background
 * through PaintRange, then hands the strip to the enabled elements, which can paint their
 * stretches by calling the same method. PaintRange turns two values into fractions of the range,
 * snaps them to whole segments and draws along the chosen axis. The range, segment length and
 * orientation set on the strip therefore apply to background and elements alike.
 */
#include "gui/shared/meters/YTextControl.h"

#include "graphics/drawer/YDrawer.h"
#include "gui/captions/YCaption.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/shared/meters/YBarElement.h"
#include "gui/standard/YButton.h"
#include "gui/styles/YStyle.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bar style metrics: the segment length at scale 1, the bar alpha, the background's alpha.
constexpr int32_t kMetricSegmentLength = 29, kMetricBarAlpha = 30, kMetricBackgroundAlpha = 31;
// The longest stretch painted, in pixels.
constexpr int32_t kLongestBar = 9999;

YColor WithAlpha(YColor colour, uint32_t alpha) noexcept
{
    return YColor((colour.Value() & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24));
}

int32_t Round(double x) noexcept
{
    // Halves go to the even neighbour in the default rounding mode: 12.5 gives 12, 13.5 gives 14.
    return static_cast<int32_t>(std::rint(x));
}
} // namespace

YTextControl::YTextControl(YControl* parent, const YString& id, bool withButton, bool buttonOnRight,
                           int32_t buttonFont, int32_t buttonMinimalWidth, int32_t buttonMinimalHeight)
    : YControl(parent, id)
{
    SetControlType(1);
    SetFlag(YControlFlag::TabStop, false);
    // Without a button m_button stays null, so GetCaptionButton can return null.
    if (!withButton)
        return;
    m_button = new YButton(this, YString::FromLiteral("text"), MakeSharedCaption(YString::FromLiteral(" "), 24));
    m_button->SetStyleKind(false);
    m_button->SetFont(buttonFont);
    m_button->SetLayoutRatio(0, 0);
    YLayout* side;
    if (buttonOnRight)
    {
        // Just the dimension across the docking side is set: a width on the right, a height at the
        // bottom; the other argument is ignored.
        m_button->SetMinimalClientSize(buttonMinimalWidth, 0);
        side = new YSideLayout(*this, YSideLayout::kRight);
    }
    else
    {
        m_button->SetMinimalClientSize(0, buttonMinimalHeight);
        side = new YSideLayout(*this, YSideLayout::kBottom);
    }
    side->AddControl(*m_button);
    m_button->GetClickEvent().AddListener(&m_clickEvent, &YEvent<YControlEventArgs>::Relay);
}

YTextControl::~YTextControl() = default;

void YTextControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = 10;
    height = 10;
}

int32_t YTextControl::GetResizeMode()
{
    return kResizeX | kResizeY;
}

void YTextControl::Paint(YDrawer& drawer)
{
    YColor background(0u);
    drawer.GetStyleColor(background, 1);
    YStyle* style = GetStyle();
    const int32_t m = style != nullptr ? style->GetMetric(kMetricBackgroundAlpha) : 0;
    const uint32_t alpha = background.Alpha();
    // With a metric of 64 an opaque background gets 256 * 64 / 256 = 64; without one it gets 256 /
    // 8 = 32. PaintRange then lowers this alpha once more.
    background = WithAlpha(background, m > 0 ? ((alpha + 1) * (uint32_t(m) % 256)) >> 8 : ((alpha + 1) >> 3) % 64);
    PaintRange(drawer, m_minimum, m_maximum, background);
    // Two passes, so that no element paints before all the enabled ones have been updated.
    for (YBarElement* element : m_elements)
        if (element->enabled)
            element->Update();
    for (YBarElement* element : m_elements)
        if (element->enabled)
            element->Paint(*this, drawer);
}

YColor YTextControl::Tint(YColor colour) noexcept
{
    const uint32_t top = std::max({colour.Red(), colour.Green(), colour.Blue()});
    // Black has no largest channel to scale by; returning here also avoids the division by zero
    // below.
    if (top == 0)
        return YColor::FromRGBA(32, 32, 32, colour.Alpha());
    // Scaling all channels by k / top keeps the hue: (200, 100, 0) becomes (168, 84, 0) and (64,
    // 32, 0) becomes (96, 48, 0). The largest result for a dark colour is 127 + 32 = 159, so
    // nothing overflows a byte.
    const uint32_t k = top >= 128 ? top - 32 : top + 32;
    const auto shade = [&](uint8_t c) { return static_cast<uint8_t>(c * k / top); };
    return YColor::FromRGBA(shade(colour.Red()), shade(colour.Green()), shade(colour.Blue()), colour.Alpha());
}

void YTextControl::PaintRange(YDrawer& drawer, double from, double to, YColor& colour)
{
    if (from > to - 1e-6)
        return;
    const double width = m_maximum - m_minimum;
    double a = (from - m_minimum) / width;
    double b = (to - m_minimum) / width;
    // The tests are negated so that a NaN also returns: with a range of 0..0 and from = 0, a is 0
    // / 0.
    if (!(a - 1e-10 <= 1) || !(b > 1e-10))
        return;
    const YRect r = GetClientRect();
    // Automatic orientation needs the width to be strictly greater, so a square strip is vertical.
    const bool horizontal =
        m_orientation == kHorizontal || (m_orientation == kAutomatic && r.bottom - r.top + 1 < r.right - r.left + 1);

    YStyle* style = GetStyle();
    const int32_t styleLength = style != nullptr ? style->GetMetric(kMetricSegmentLength) : 1;
    const int32_t length = std::max(m_segmentLength > 0 ? m_segmentLength : styleLength, 1);
    // A length of 1 means solid and is not scaled; longer segments grow with the drawer's scale.
    const int32_t m = length >= 2 ? std::max(drawer.ScaleY(length), 1) : 1;

    // The change lands in the caller's variable, so a colour reused for a second stretch gets
    // dimmer: a solid bar takes 255 to 200, then 200 to 157. Pass a fresh copy for each stretch.
    const int32_t barAlpha = style != nullptr ? style->GetMetric(kMetricBarAlpha) : 0;
    if (barAlpha > 0)
        colour = WithAlpha(colour, ((uint32_t{colour.Alpha()} + 1) * uint32_t(barAlpha & 0xFF)) >> 8);
    else if (m == 1)
        colour = WithAlpha(colour, ((uint32_t{colour.Alpha()} + 1) * 200) >> 8);

    a = std::clamp(a, 0.0, 1.0);
    b = std::clamp(b, 0.0, 1.0);
    // Taken after the alpha change, so that the tint carries the same alpha as the colour.
    const YColor tint = Tint(colour);
    if (horizontal)
    {
        const int32_t n = (r.right - r.left) / m;
        // Both ends sit on multiples of m from the left edge, so segments keep their places while
        // the value moves. With 100 pixels (0..99) and m = 4, n is 24 and b = 0.5 gives e = 48.
        const int32_t s = r.left + Round(a * n) * m, e = r.left + Round(b * n) * m;
        if (e - s > kLongestBar)
            return;
        if (m == 1)
        {
            YRect bar{s, r.top, e, r.bottom};
            drawer.FillRectangle(bar, colour, 1);
        }
        else if (m == 2)
            for (int32_t x = s; x <= e; x += 2)
            {
                YRect column{x, std::min(r.top, r.bottom), x, std::max(r.top, r.bottom)};
                drawer.FillRectangle(column, colour, 1);
            }
        else
            for (int32_t x = s; x <= e; x += m)
            {
                // The right edge is inclusive: m = 4 fills x to x + 2 and leaves x + 3 as the gap.
                YRect segment{x, r.top, x + m - 2, r.bottom};
                drawer.FillRectangleGradient(segment, colour, tint, 1, 1);
            }
        return;
    }
    // Vertical bars grow upwards from the bottom edge.
    const int32_t n = (r.bottom - r.top) / m;
    // Pixel rows count downwards, so the higher value b gives the smaller coordinate, top.
    const int32_t bottom = r.bottom - Round(a * n) * m, top = r.bottom - Round(b * n) * m;
    if (bottom - top > kLongestBar)
        return;
    const auto row = [&](int32_t y, const YColor& c) {
        YRect line{std::min(r.left, r.right), y, std::max(r.left, r.right), y};
        drawer.FillRectangle(line, c, 1);
    };
    if (m == 1)
    {
        YRect bar{r.left, top, r.right, bottom};
        drawer.FillRectangle(bar, colour, 1);
    }
    else if (m == 2)
        for (int32_t y = top; y <= bottom; y += 2)
            row(y, colour);
    else if (m == 4)
        for (int32_t y = top; y <= bottom; y += 4)
        {
            // Three rows with the tint outside and the colour in the middle; row y - 3 stays free
            // as the gap.
            row(y - 2, tint);
            row(y - 1, colour);
            row(y, tint);
        }
    else
        for (int32_t y = top; y <= bottom; y += m)
        {
            YRect segment{r.left, y - m + 2, r.right, y};
            drawer.FillRectangleGradient(segment, colour, tint, 2, 1);
        }
}
