/*
 * Paints a vertical position line with side lines that fade out, after giving listeners a chance
 * to change its settings.
 */
#include "gui/shared/graphs/YGraphPositionLine.h"

#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/drawer/YPen.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"

#include <cmath>

void YGraphPositionLine::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    YGraphPositionLineEventArgs args;
    args.line = this;
    // Runs before any setting is read, even while the line is hidden, so a handler can move the
    // position, change the colour or set shown for this same paint.
    beforePaint.ExecuteImmediately(args);

    YPen pen;
    GetColor(pen.colour, drawer);
    pen.mode = static_cast<int32_t>(blend ? YBlendMode::Overlay : YBlendMode::AlphaBlend);
    if (shown != 1)
        return;
    const YRect& g = owner.GetGraphRect();
    const double x = m_x.ToPixel(GetPosition());
    // A centre outside the plot drops its side lines as well, even those that would reach inside.
    if (!std::isfinite(x) || x < g.left || x > g.right)
        return;
    YClipGuard clip(drawer, g, true);
    if (clip.IsEmpty())
        return;
    const uint32_t rgb = pen.colour.Value() & 0xFFFFFFu;
    const uint32_t alpha = pen.colour.Alpha();
    auto line = [&](double at, uint32_t a) {
        YPen side = pen;
        side.colour = YColor(rgb | (a << 24));
        if (wholePixels)
            drawer.Line(YPoint{static_cast<int32_t>(at), g.top}, YPoint{static_cast<int32_t>(at), g.bottom}, side);
        else
            drawer.Line(YDoublePoint{at, double(g.top)}, YDoublePoint{at, double(g.bottom)}, side);
    };
    // Rounding once here keeps the side lines at exact whole-pixel distances, and the later casts
    // lose nothing.
    const double centre = wholePixels ? std::round(x) : x;
    line(centre, alpha);
    // The width counts the centre line: leftFade 3 draws two side lines, and from alpha 255 they
    // get 127 and 85.
    for (int32_t j = 1; j < leftFade; ++j)
        line(centre - j, alpha / static_cast<uint32_t>(j + 1));
    for (int32_t j = 1; j < rightFade; ++j)
        line(centre + j, alpha / static_cast<uint32_t>(j + 1));
    clip.Restore();
}
