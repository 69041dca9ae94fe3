/*
 * Draws the model's areas as bars over the plot. Row numbers are first copied into a local vector
 * and, if asked, mirrored and stretched over the plot, so the list itself stays unchanged. Each
 * enabled area is then mapped to pixels through the X zoom and a signed row pitch, filled,
 * outlined and labelled. The label's colour depends on how opaque and how bright the fill is.
 */
#include "editor/graphs/eq/YGraphAreasLayer.h"

#include "dsp/eq/YGraphArea.h"
#include "dsp/eq/YGraphAreaList.h"
#include "foundation/core/YScopedLock.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t kAlphaBlend = 1;
// Centred on both axes.
constexpr uint8_t kCentred = 9;

// The position 0..1 of an edge value on its axis (0 for an empty range).
double Position(const YValueDouble& value)
{
    const double lo = value.GetMin(), hi = value.GetMax();
    return hi - lo == 0.0 ? 0.0 : (value.Get() - lo) / (hi - lo);
}
} // namespace

void YGraphAreasLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    const YScopedLock lock(m_areas.m_lock);
    if (m_areas.m_items.empty())
        return;
    const YRect& plot = owner.GetGraphRect();
    YClipGuard clip(drawer, plot, true);
    if (clip.IsEmpty())
        return;
    const YFont* font = drawer.GetStyleFont(3);
    YColor style;
    drawer.GetStyleColor(style, 1);
    const auto fillAlpha = static_cast<uint32_t>(std::clamp(m_areas.m_alpha, 0.0, 1.0) * 255.0);
    const auto borderAlpha = static_cast<uint32_t>(std::clamp(m_areas.m_borderAlpha, 0.0, 1.0) * 255.0);
    const YControl* control = owner.GetGraphControl();
    double h = control != nullptr ? control->ScaleLength(m_areas.m_rowHeight) : m_areas.m_rowHeight;

    const int32_t count = static_cast<int32_t>(m_areas.m_items.size());
    std::vector<int32_t> rows(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        rows[static_cast<std::size_t>(i)] = m_areas.m_items[static_cast<std::size_t>(i)]->m_row;
    if (m_areas.m_invertRows != 0 || m_areas.m_maximizeRows != 0)
    {
        int32_t r0 = 0, r1 = 0;
        bool any = false;
        // Only enabled areas set the used range; r1 is one past the last used row.
        for (const auto& area : m_areas.m_items)
            if (area->GetEnabled() != 0)
            {
                r0 = any ? std::min(r0, area->m_row) : area->m_row;
                r1 = any ? std::max(r1, area->m_row + area->m_height) : area->m_row + area->m_height;
                any = true;
            }
        if (!any)
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            const YGraphArea& area = *m_areas.m_items[static_cast<std::size_t>(i)];
            int32_t& row = rows[static_cast<std::size_t>(i)];
            // Mirrors within r0..r1, which leaves the range itself unchanged: with 0..3, a bar of
            // height 1 in row 0 moves to row 2.
            if (m_areas.m_invertRows != 0)
                row = r0 + r1 - (area.m_row + area.m_height);
            if (m_areas.m_maximizeRows != 0)
                row -= r0;
        }
        // The used rows share the whole plot: 300 pixels over 3 rows make h 100.
        if (m_areas.m_maximizeRows != 0 && r1 > r0)
            h = double(plot.bottom - plot.top) / (r1 - r0);
    }
    const int32_t base = m_areas.m_fromTop != 0 ? plot.top : plot.bottom;
    // Negative from the top, so y = base - row * pitch serves both directions: with h = 20, row 1
    // starts 20 pixels above the bottom or below the top.
    const double pitch = m_areas.m_fromTop != 0 ? -h : h;
    const double s = owner.GetXZoomStart(), e = owner.GetXZoomEnd();
    for (int32_t i = 0; i < count; ++i)
    {
        const YGraphArea& area = *m_areas.m_items[static_cast<std::size_t>(i)];
        if (area.GetEnabled() == 0)
            continue;
        auto toX = [&](const YValueDouble& value) {
            // The middle of the axis, zoomed to 0.25..0.75 on a plot 400 pixels wide, lands at
            // 0.25 * 400 / 0.5 = 200.
            return static_cast<int32_t>(plot.left + (Position(value) - s) * (plot.right - plot.left) / (e - s));
        };
        const int32_t xa = toX(area.m_minimum), xb = toX(area.m_maximum);
        const int32_t row = rows[static_cast<std::size_t>(i)];
        const int32_t ya = base - static_cast<int32_t>(std::lround(row * pitch));
        // Each edge is rounded from its own row number, so the end of one bar and the start of the
        // next row fall on the same pixel.
        const int32_t yb = base - static_cast<int32_t>(std::lround((row + area.m_height) * pitch));
        YRect bar{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
        // Adding 1 lets an alpha of 255 pass the fill alpha on unchanged: 256 * 127 >> 8 = 127.
        const uint32_t product = (area.m_color.Alpha() + 1u) * fillAlpha;
        drawer.FillRectangle(bar, area.m_color.WithAlpha(product >> 8), kAlphaBlend);
        YColor text = style;
        // 32768 is 128 * 256: from about half opacity the fill decides the text's contrast, while
        // a fainter one keeps the style colour.
        if (product >= 32768u)
        {
            const YColor c = area.m_color;
            // The weights add up to 65535, so the shift brings the sum back to 0..255. Full green
            // gives 149 and black text, full blue 29 and white text.
            const uint32_t luminance = (19595u * c.Red() + 38469u * c.Green() + 7471u * c.Blue()) >> 16;
            text = (luminance < 128u ? YColor::FromRGBA(255, 255, 255) : YColor::FromRGBA(0, 0, 0)).WithAlpha(fillAlpha);
        }
        drawer.Rectangle(bar, text.WithAlpha(((text.Alpha() + 1u) * borderAlpha) >> 8), kAlphaBlend);
        if (font == nullptr || area.m_name.IsEmpty())
            continue;
        int32_t space = -1;
        for (int32_t k = 0; k < area.m_name.Length() && space < 0; ++k)
            space = area.m_name[k] == u' ' ? k : -1;
        // Only the first word is measured. A name without a space takes the branch below, where
        // there is nothing to split.
        const bool fits =
            space >= 0 && YTextLayout::Measure(*font, area.m_name.Mid(0, space)).width <= bar.right - bar.left - 1;
        if (fits)
            drawer.AlignedTextOut(*font, YRect{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1}, area.m_name,
                                  kCentred, text, kAlphaBlend);
        else
        {
            YString lines = area.m_name;
            for (int32_t k = 0; k < lines.Length(); ++k)
                if (lines[k] == u' ')
                    lines.Replace(k, 1, YString::FromLiteral("\n").Ref());
            // Widened equally on both sides: the centre stays, and a word may be wider than its
            // bar.
            drawer.AlignedTextOut(*font, YRect{bar.left - 999, bar.top + 1, bar.right + 999, bar.bottom - 1}, lines,
                                  kCentred, text, kAlphaBlend);
        }
    }
}
