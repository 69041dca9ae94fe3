/*
 * Issues one fixed series of drawing calls to whichever YDrawer it is given, so two drawers handed
 * the same font and picture can be compared pixel by pixel. Every coordinate is laid out for the
 * 480 x 300 surface, and nothing is kept between calls. The caller makes the bitmap with Picture
 * and passes it to Paint. Later calls paint over earlier ones, so their order is part of the
 * result.
 */
#pragma once

#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"

#include <cmath>
#include <numbers>

// The scene both drawers paint for the comparison pictures and the frame benchmark: an editor-like
// panel with every kind of drawer call (fills, gradients, blits, stretched, turned and arc blits,
// masks, text, lines, polylines, polygons, graphs, circles and rounded rectangles).
namespace YOpenGLScene
{
constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 300;

inline YColor Rgba(int r, int g, int b, int a)
{
    // The casts keep only the low 8 bits, so channels must lie in 0 to 255; 256 would become 0.
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// Gives one colour whatever is asked; its alpha of 110 lets the grid lines and the disc painted
// earlier show through.
class GraphFill : public YColorSource
{
public:
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = Rgba(60, 160, 230, 110); }
    void GetColor(YColor& out, double) override { out = Rgba(60, 160, 230, 110); }
};

// A 32 x 32 picture: a quartered square with a transparent ring, for the blits.
inline YBitmap Picture()
{
    YBitmap picture(YSize{32, 32});
    YColor* p = picture.GetPixels();
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
        {
            // 15.5 is the middle of 0 to 31. Pixel (2, 15) is about 13.5 away and turns
            // transparent; (15, 15) is about 0.7 away and stays opaque.
            const double d = std::hypot(x - 15.5, y - 15.5);
            const uint8_t alpha = d > 12 && d < 14 ? 0 : 255;
            p[y * 32 + x] = (x < 16) == (y < 16) ? Rgba(230, 90, 40, alpha) : Rgba(40, 120, 230, alpha);
        }
    return picture;
}

// The blits read source pixels 0 to 31 both ways, so picture must be at least 32 x 32. A null font
// leaves out just the two titles.
inline void Paint(YDrawer& drawer, const YFont* font, const YBitmap& picture)
{
    YRect all{0, 0, kWidth - 1, kHeight - 1};
    drawer.FillRectangle(all, Rgba(30, 34, 40, 255), 12);
    YRect back{0, 0, kWidth - 1, kHeight - 1};
    drawer.FillRectangleGradient(back, Rgba(34, 38, 44, 255), Rgba(16, 18, 22, 255), 0, 1);

    // Panels.
    YRect left{10, 10, 230, 150}, right{240, 10, 470, 150}, bottom{10, 160, 470, 290};
    for (YRect* panel : {&left, &right, &bottom})
    {
        drawer.FillRoundRectangle(*panel, 8, Rgba(46, 50, 58, 255), 1);
        drawer.RoundRectangle(*panel, 8, Rgba(92, 100, 110, 255), 1);
    }
    if (font != nullptr)
    {
        YRect title{20, 14, 220, 32};
        YDrawer::AlignedTextOut(drawer, *font, title, YString("Compressor"), TextSingleLine | TextAlignVCenter,
                                Rgba(225, 225, 225, 255), 1);
        YRect title2{250, 14, 460, 32};
        YDrawer::AlignedTextOut(drawer, *font, title2, YString("Output"), TextSingleLine | TextAlignVCenter,
                                Rgba(225, 225, 225, 255), 1);
    }

    // Knobs: discs, rims, arcs, pointers.
    for (int i = 0; i < 2; ++i)
    {
        const YPoint centre{65 + 110 * i, 85};
        drawer.FillCircle(centre, 26, Rgba(30, 32, 36, 255), 1);
        drawer.Circle(centre, 26, Rgba(130, 140, 150, 255), 1);
        YDoublePointArray arc;
        const double value = i == 0 ? 0.3 : 0.8;
        // 41 points start at 135 degrees and sweep 270 degrees times value, clockwise from the
        // lower left as y grows downwards. Value 0.3 ends at 216 degrees, 0.8 at 351.
        for (int k = 0; k <= 40; ++k)
        {
            const double a = 0.75 * std::numbers::pi + 1.5 * std::numbers::pi * value * k / 40.0;
            arc.Add(YDoublePoint{centre.x + 32.5 * std::cos(a), centre.y + 32.5 * std::sin(a)});
        }
        drawer.PolyLineF(arc, YPen{Rgba(255, 170, 40, 255), 3, 1}, YPoint{});
        // The angle of the arc's last point (k = 40), so the pointer aims at the arc's end.
        const double a = 0.75 * std::numbers::pi + 1.5 * std::numbers::pi * value;
        drawer.Line(YDoublePoint{centre.x + 8 * std::cos(a), centre.y + 8 * std::sin(a)},
                    YDoublePoint{centre.x + 22 * std::cos(a), centre.y + 22 * std::sin(a)},
                    YPen{Rgba(240, 240, 240, 255), 1, 1});
    }

    // Blits: 1:1, stretched, tiled, turned, arc, half transparent.
    YRect one{250, 40, 281, 71};
    drawer.BitBlt(one, picture, YPoint{}, 255, 1);
    YRect stretched{290, 40, 353, 87};
    drawer.StretchBlt(stretched, picture, YRect{0, 0, 31, 31}, 255, 1);
    YRect tiled{362, 40, 461, 71};
    drawer.PatBlt(tiled, picture, YRect{0, 0, 31, 31}, 160, 1);
    drawer.RotatedBlt(YRect{250, 95, 297, 142}, picture, YRect{0, 0, 31, 31}, 0.5f, 255, 1);
    drawer.StretchBltArc(YRect{310, 95, 357, 142}, picture, YRect{0, 0, 31, 31}, 0.0, 4.0, 255, 1);
    YRect meter{370, 100, 460, 112};
    drawer.FillRectangle(meter, Rgba(20, 20, 20, 255), 12);
    // One pixel inside meter on every side, so the outline drawn afterwards does not cover it.
    YRect level{371, 101, 440, 111};
    drawer.FillRectangleGradient(level, Rgba(60, 200, 80, 255), Rgba(230, 60, 40, 255), 1, 1);
    drawer.Rectangle(meter, Rgba(100, 110, 120, 255), 1);
    drawer.FillTriangle(YPoint{420, 120}, YPoint{440, 120}, YPoint{430, 138}, Rgba(255, 170, 40, 255), 1);
    YPointArray diamond;
    for (YPoint p : {YPoint{385, 120}, YPoint{395, 129}, YPoint{385, 138}, YPoint{375, 129}})
        diamond.Add(p);
    drawer.FillPolygon(diamond, Rgba(120, 200, 255, 200), 1, YPoint{});

    // The graph: a filled curve, its line, a band, grid lines, a big disc behind it all.
    const YRect graph{20, 185, 460, 280};
    YRect area = graph;
    drawer.FillRectangle(area, Rgba(22, 24, 28, 255), 1);
    drawer.FillCircle(YPoint{380, 232}, 70, Rgba(255, 255, 255, 20), 1);
    // Ten lines, at x 60 to 420; the strict comparison keeps one off the right edge at 460.
    for (int32_t x = graph.left + 40; x < graph.right; x += 40)
        drawer.Line(YPoint{x, graph.top + 1}, YPoint{x, graph.bottom - 1}, YPen{Rgba(255, 255, 255, 30), 1, 1});
    YDoublePointArray curve, lower;
    for (int i = 0; i <= 220; ++i)
    {
        const double x = graph.left + i * 2.0;
        // Starts at 205 and cannot pass 185 + 20 + 30 + 12 = 247. The lower curve stays 6 to 14
        // pixels beneath it, so the band never crosses itself or leaves the graph.
        const double y = graph.top + 20 + 30 * (1 - std::exp(-i / 40.0)) + 12 * std::sin(i / 9.0);
        curve.Add(YDoublePoint{x, y});
        lower.Add(YDoublePoint{x, y + 10 + 4 * std::cos(i / 7.0)});
    }
    GraphFill fill;
    drawer.PaintHorizontalIntervalGraph(curve, lower, Rgba(255, 120, 200, 60), 1, YPoint{});
    drawer.PaintHorizontalGraph(curve, graph.bottom - 1, fill, 1, YPoint{});
    // Drawn after the band and the fill so that neither tints the line.
    drawer.PaintHorizontalPolyLine(curve, YPen{Rgba(255, 190, 90, 255), 2, 1}, YPoint{});
    YRect frame = graph;
    drawer.Rectangle(frame, Rgba(92, 100, 110, 255), 1);
    YRect badge{400, 192, 452, 210};
    drawer.FillRoundRectangle(badge, 6, Rgba(255, 170, 40, 220), 1);
}
} // namespace YOpenGLScene
