#include "gui/shared/graphs/YGraph.h"

#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YPointArrays.h"
#include "graphics/text/YTextLayout.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <algorithm>
#include <cmath>

namespace
{
// The mapping of one axis: the range, the owner's zoom when followed, and the rectangle's span
// from origin to far (upwards for the Y axis, where far lies above the origin).
YGraphAxisMapping MapAxis(const double range[2], bool followZoom, double zoomStart, double zoomEnd, int32_t origin,
                          int32_t far)
{
    const double w = range[1] - range[0];
    const double s = followZoom ? range[0] + zoomStart * w : range[0];
    const double f = followZoom ? zoomEnd : 1.0;
    const double v = f * w + (range[0] - s);
    YGraphAxisMapping m;
    m.offset = -s;
    m.scale = (far - origin) / v;
    m.inverse = v / (far - origin);
    m.origin = origin;
    m.reciprocal = 1.0 / w;
    m.clampMinimum = range[0];
    m.clampMaximum = range[1];
    return m;
}

// The shift that moves the span a..b into the bounds' span from..to (towards from when it is
// longer than they are).
int32_t ShiftInto(int32_t a, int32_t b, int32_t from, int32_t to) noexcept
{
    if (b > to)
        return std::max(to - b, from - a);
    return a < from ? from - a : 0;
}
} // namespace

YGraph::YGraph()
{
    SetOpacity(0.9f);
}

void YGraph::UpdateMapping(YGraphLayerOwner& owner)
{
    const YRect& r = owner.GetGraphRect();
    m_x = MapAxis(m_xRange, HasFlag(kFollowXZoom), owner.GetXZoomStart(), owner.GetXZoomEnd(), r.left, r.right);
    m_y = MapAxis(m_yRange, HasFlag(kFollowYZoom), owner.GetYZoomStart(), owner.GetYZoomEnd(), r.bottom, r.top);
}

void YGraph::PaintNameTag(YDrawer& drawer, const YRect& r, bool boxStyle, const YRect& bounds)
{
    m_tagRect = YRect{};
    const YFont* font = drawer.GetStyleFont(-1);
    if (!HasFlag(kNameTag) || GetName().IsEmpty() || font == nullptr)
        return;
    YColor colour;
    GetColor(colour, drawer);
    const YSize size = YTextLayout::Measure(*font, GetName());
    const int32_t w = size.width, h = size.height;
    const double p = m_tagPosition;
    int32_t x0, y0, x1, y1;
    if (boxStyle)
    {
        const int32_t x = r.left;
        if (m_tagSide == 0)
            x0 = x - (w + 2) / 2, x1 = x0 + w + 1;
        else if (m_tagSide < 0)
            x0 = x - (w + 2), x1 = x;
        else
            x0 = x, x1 = x + (w + 2);
        if (p == 0)
            y0 = r.top, y1 = r.top + h + 7;
        else if (p == 1)
            y0 = r.bottom - h - 7, y1 = r.bottom;
        else
        {
            y0 = r.top + static_cast<int32_t>(std::rint(p * (r.bottom - r.top + 1))) - (h + 8) / 2;
            y1 = y0 + h + 7;
        }
        // Moved into the bounds, so that a tag at the plot's edge is shown whole.
        const int32_t dx = ShiftInto(x0 - 2, x1 + 2, bounds.left, bounds.right);
        const int32_t dy = ShiftInto(y0 - 1, y1 + 1, bounds.top, bounds.bottom);
        x0 += dx, x1 += dx, y0 += dy, y1 += dy;
        YRect box{x0 - 2, y0 - 1, x1 + 2, y1 + 1};
        drawer.FillRectangle(box, colour, 1);
    }
    else
    {
        const int32_t y = r.top;
        if (m_tagSide < 0)
            y0 = y, y1 = y + h + 2;
        else if (m_tagSide == 0)
            y0 = y - (h + 2) / 2, y1 = y0 + h + 1;
        else
            y0 = y - (h + 2), y1 = y;
        if (p == 0)
            x0 = r.left, x1 = r.left + w + 7;
        else if (p == 1)
            x0 = r.right - w - 7, x1 = r.right;
        else
        {
            x0 = r.left + static_cast<int32_t>(std::rint(p * (r.right - r.left + 1))) - (w + 8) / 2;
            x1 = x0 + w + 8;
        }
        const int32_t dy = ShiftInto(y0, y1, bounds.top, bounds.bottom);
        y0 += dy, y1 += dy;
        const int32_t k = (y1 - y0 + 1) / 2, m = (y0 + y1) / 2;
        // The flag's point reaches past the box towards the open side at either end; in between
        // the edge on the line's side is widened at both ends, or points stick out both ways.
        YPointArray points;
        const auto add = [&points](int32_t x, int32_t yy) { points.Add(YPoint{x, yy}); };
        const int side = m_tagSide < 0 ? -1 : m_tagSide > 0 ? 1 : 0;
        if (p == 0)
        {
            add(x0, y0), add(x0, y1);
            if (side == 1)
                add(x1 + k, y1), add(x1, y0);
            else if (side == -1)
                add(x1, y1), add(x1 + k, y0);
            else
                add(x1, y1), add(x1 + k, m), add(x1, y0);
        }
        else if (p == 1)
        {
            add(x1, y0), add(x1, y1);
            if (side == 1)
                add(x0 - k, y1), add(x0, y0);
            else if (side == -1)
                add(x0, y1), add(x0 - k, y0);
            else
                add(x0, y1), add(x0 - k, m), add(x0, y0);
        }
        else if (side == 1)
            add(x0, y0), add(x1, y0), add(x1 + k, y1), add(x0 - k, y1);
        else if (side == -1)
            add(x0, y1), add(x1, y1), add(x1 + k, y0), add(x0 - k, y0);
        else
            add(x0, y1), add(x1, y1), add(x1 + k, m), add(x1, y0), add(x0, y0), add(x0 - k, m);
        drawer.FillPolygon(points, colour, 1, YPoint{});
    }
    m_tagRect = YRect{x0, y0, x1, y1};
    const int32_t luminance = (19595 * colour.Red() + 38469 * colour.Green() + 7471 * colour.Blue()) >> 16;
    const uint8_t grey = luminance < 128 ? 255 : 0;
    drawer.AlignedTextOut(*font, m_tagRect, GetName(), 25, YColor::FromRGBA(grey, grey, grey, colour.Alpha()), 1);
}
