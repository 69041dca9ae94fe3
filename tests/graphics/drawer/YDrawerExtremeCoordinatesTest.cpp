/*
 * Drives the drawing operations with extreme coordinates and checks only where they write, not
 * what the picture looks like. Each test but the last lists its operations as named closures over
 * the fixture's font, noise bitmap and mask, and hands them to Sweep. Sweep decodes each rectangle
 * from its number, paints it on a freshly filled and clipped target in three modes, and has
 * GuardKept inspect the ring. The rectangle's number also selects flags, gradient types and
 * similar options, so these vary along with the coordinates. The last test paints into masks
 * directly, without Sweep.
 */
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/drawer/YShape.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "graphics/text/YTextLayout.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every drawing operation swept over rectangles whose four coordinates take, in every combination,
// the ends of the int range, their neighbours, and values just outside, on and inside the clip. The
// target carries a ring of guard pixels around its clip rectangle; the sanitizers catch any write
// or read beyond the pixels, and the ring any write outside the clip inside them.
namespace
{
using namespace YDrawerTestPixels;

// With the clip below, this leaves a ring four pixels wide on each side: columns and rows 0 to 3
// and 24 to 27.
constexpr int32_t kSize = 28;
// Both ends are inclusive, so the clip is 20 by 20 pixels.
constexpr YRect kClip{4, 4, 23, 23};
// The ends of the range and one off them, -1 (left of the target), the clip's first column, its
// inside, its last column, and the first column past the target.
constexpr int32_t kValues[] = {INT32_MIN, INT32_MIN + 1, -1, 4, 14, 23, kSize, INT32_MAX - 1, INT32_MAX};
constexpr int kValueCount = sizeof(kValues) / sizeof(kValues[0]);
// Nine values give 9^4 = 6561 rectangles, painted in three modes each, so 19683 calls per
// operation. The count grows with the fourth power: a tenth value would make it 10000 rectangles.
constexpr int kRectCount = kValueCount * kValueCount * kValueCount * kValueCount;

// The rectangle number i of the sweep: its four coordinates are the digits of i in base kValueCount.
YRect SweepRect(int i)
{
    // Number 100 has the digits 1, 2, 1, 0 from the lowest up, which gives left INT32_MIN + 1, top
    // -1, right INT32_MIN + 1 and bottom INT32_MIN. Many of the rectangles are reversed or one
    // pixel wide, and the operations have to cope with those too.
    return YRect{kValues[i % kValueCount], kValues[(i / kValueCount) % kValueCount],
                 kValues[(i / (kValueCount * kValueCount)) % kValueCount],
                 kValues[(i / (kValueCount * kValueCount * kValueCount)) % kValueCount]};
}

// A double holds each int32 value exactly, so the ends of the range arrive unrounded.
YDoubleRect Doubles(const YRect& r)
{
    return YDoubleRect{double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// The colour source for PaintHorizontalGraph: one translucent colour wherever it is asked, since
// the sweep checks places and not colours.
class YFlatColours : public YColorSource
{
public:
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = Bgra(9, 8, 7, 200); }
    void GetColor(YColor& out, double) override { out = Bgra(9, 8, 7, 200); }
};

// What one operation does with the sweep's rectangle r in a mode; i is r's number.
using Operation = std::function<void(YDrawerToYBitmap&, const YRect& r, int mode, int i)>;

struct Named
{
    // Names the operation in the failure message.
    const char* name;
    Operation paint;
};

class YDrawerExtremeCoordinatesTest : public FontTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base class's set-up, so it has to call it itself.
        FontTest::SetUp();
        m_font.Set(Description("Roboto", 15));
        // A fatal failure here keeps the test body from running, so no sweep starts without a font
        // face.
        ASSERT_NE(m_font.GetFace(), nullptr);
        m_source.SetSize(YSize{8, 8});
        FillNoise(m_source, 5);
        m_mask.Create(YSize{8, 8});
        // The product is cut to a byte, for example 7 * 37 = 259 becomes 3. As 37 is odd, the 64
        // entries all differ, and they run from no coverage to nearly full.
        for (int32_t k = 0; k < 64; ++k)
            m_mask.GetMask()[k] = uint8_t(k * 37);
    }

    // Runs every operation over every rectangle of the sweep, each in AlphaBlend, in Copy (which
    // takes the plain-copy roads) and in one more mode that changes from rectangle to rectangle,
    // and checks the guard ring after each call. Stops an operation at its first fault.
    void Sweep(const std::vector<Named>& operations)
    {
        YBitmap target(YSize{kSize, kSize});
        const YColor guard(0xA55A5AA5u);
        for (const Named& operation : operations)
        {
            // The break further down leaves only the loop over the modes; this flag ends the loop
            // over the rectangles as well. The next operation starts with a new flag and is still
            // tested.
            bool clean = true;
            for (int i = 0; i < kRectCount && clean; ++i)
            {
                const YRect r = SweepRect(i);
                // The third mode runs through 1 to 26. Since 26 shares no factor with the 9
                // values, each mode meets each left coordinate in the course of the sweep.
                for (const int mode : {1, 12, 1 + i % 26})
                {
                    // Painted over before each call, so that a changed ring pixel is the work of
                    // this call alone.
                    target.Fill(guard);
                    target.SetClip(kClip);
                    // A new drawer for each call keeps state such as textShadow or the position
                    // used by LineTo from reaching the next one.
                    YDrawerToYBitmap drawer(&target);
                    operation.paint(drawer, r, mode, i);
                    if (!GuardKept(target, guard))
                    {
                        ADD_FAILURE() << operation.name << " mode " << mode << " writes outside the clip for ("
                                      << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
                        clean = false;
                        break;
                    }
                }
            }
        }
    }

    // Looks only at pixels outside the clip, whose edges belong to its inside. What an operation
    // paints within the clip is not judged.
    static bool GuardKept(const YBitmap& target, YColor guard)
    {
        const YColor* pixels = target.GetPixels();
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                if ((x < kClip.left || x > kClip.right || y < kClip.top || y > kClip.bottom) &&
                    pixels[x + y * kSize] != guard)
                    return false;
        return true;
    }

    YFont m_font;
    // Eight by eight pixels of noise; the coordinates in the tests below are chosen around this
    // size.
    YBitmap m_source;
    YAlphaMask m_mask;
    YFlatColours m_colours;
};

// The sweep's rectangle as the destination of every operation that takes one.
TEST_F(YDrawerExtremeCoordinatesTest, DestinationRectangles)
{
    // Both colours are translucent, so blending modes have to read the target as well as write it.
    const YColor colour = Bgra(30, 60, 90, 200);
    const YColor other = Bgra(200, 10, 120, 90);
    // Leaves a margin of one pixel on each side of the 8 by 8 source, whose last column and row
    // are 7. The parts that end at 8 reach one past it.
    const YRect part{1, 1, 6, 6};
    // The closures capture the locals by reference, which holds because Sweep runs them before
    // this function returns.
    const std::vector<Named> operations = {
        {"PatBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.PatBlt(r, m_source, YRect{1, 2, 5, 4}, 200, m); }},
        {"BitBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.BitBlt(r, m_source, YPoint{}, 200, m); }},
        {"BitBlt from the far corner",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.BitBlt(r, m_source, YPoint{r.right, r.bottom}, 200, m); }},
        {"AlphaMask", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.AlphaMask(r, m_mask, YPoint{}, colour, m); }},
        {"AlphaMask from the far corner",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.AlphaMask(r, m_mask, YPoint{r.right, r.bottom}, colour, m); }},
        {"StretchBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBlt(r, m_source, part, 200, m); }},
        {"StretchBlt to the source's edges",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBlt(r, m_source, YRect{0, 0, 8, 8}, 200, m); }},
        {"StretchBlt fractional",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBlt(Doubles(r), m_source, part, 200, m); }},
        {"StretchBltH", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltH(r, m_source, YRect{0, 0, 8, 8}, 200, m); }},
        {"StretchBltV", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltV(r, m_source, YRect{0, 0, 8, 8}, 200, m); }},
        {"RotatedBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.RotatedBlt(r, m_source, part, 0.5f, 200, m); }},
        {"StretchBltArc",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltArc(r, m_source, YRect{0, 0, 8, 8}, 0.5, 5.0, 200, m); }},
        {"AlignedTextOut",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) {
             // Five alignments picked by i % 5, among them justified and single-line text.
             const uint8_t flags[] = {0, TextAlignHCenter | TextAlignVCenter, TextAlignRight | TextAlignBottom,
                                      TextAlignJustify, TextSingleLine | TextAlignRight};
             d.AlignedTextOut(m_font, r, YString("Wide text, two lines"), flags[i % 5], colour, m);
         }},
        {"AlignedTextOut with a shadow",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // Set on the drawer of this one call, so the other operations stay without a shadow.
             d.textShadow = 200;
             // The call gets its own copy, so the sweep's rectangle, which the failure message
             // prints, stays as it was.
             YRect moved = r;
             YDrawer::AlignedTextOut(d, m_font, moved, YString("Shade"), TextAlignHCenter, colour, m);
         }},
        {"Rectangle", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { YRect k = r; d.Rectangle(k, colour, m); }},
        {"FillRectangle", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { YRect k = r; d.FillRectangle(k, colour, m); }},
        {"FillRectangleGradient",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) { YRect k = r; d.FillRectangleGradient(k, colour, other, 1 + i % 2, m); }},
        {"RoundRectangle", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { YRect k = r; d.RoundRectangle(k, 3, colour, m); }},
        {"FillRoundRectangle",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { YRect k = r; d.FillRoundRectangle(k, 5, colour, m); }},
        {"FillGradient", [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) { d.FillGradient(r, colour, other, i % 8, m); }},
        {"FillGradientMirrored",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) { d.FillGradientMirrored(r, colour, other, 1 + i % 2, m); }},
        {"PaintBitmapPart",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) { d.PaintBitmapPart(r, m_source, part, uint8_t(i % 4), 200, m); }},
        {"PaintBitmapLayout",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) {
             // The low six bits of i serve as three options of two bits each, and every third
             // rectangle uses the scale 1.0. For i = 27 the options are 3, 2 and 1, and the scale
             // is 1.0.
             d.PaintBitmapLayout(r, m_source, YRect{0, 0, 7, 7}, YPoint{2, 3}, uint8_t(i % 4), uint8_t((i / 4) % 4),
                                 uint8_t((i / 16) % 4), 200, m, i % 3 == 0 ? 1.0 : 1.5);
         }},
        {"PaintBitmapFitWidth",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) { d.PaintBitmapFitWidth(r, m_source, i % 3, colour, 200, m); }},
        {"StretchBltCentered",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The right and bottom values serve as width and height here, so negative and huge
             // sizes are covered as well.
             d.StretchBltCentered(YPoint{r.left, r.top}, m_source, YSize{r.right, r.bottom}, 200, m);
         }},
        {"PaintShape",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) {
             // Built anew for each call, with the options taken from i at different periods so
             // that their combinations vary.
             YShape shape;
             shape.rect = r;
             shape.outlineMode = m;
             // Stays within 1 to 26 and always differs from the outline's mode: 1 gives 7, 12
             // gives 18, and 21 wraps to 1.
             shape.fillMode = 1 + (m + 5) % 26;
             shape.lineWidth = 1 + i % 3;
             shape.cornerSize = 4;
             shape.outlineColor = colour;
             shape.fillColor = other;
             // Odd rectangles get two equal fill colours, even ones two different colours.
             shape.fillColor2 = i % 2 ? other : colour;
             shape.gradientType = i % 8;
             shape.cornerType = i % 11;
             d.PaintShape(shape);
         }},
    };
    Sweep(operations);
}

// The sweep's four coordinates as the two end points of every line, the points of polygons and
// graphs, and the centre and radius of circles.
TEST_F(YDrawerExtremeCoordinatesTest, PointsOfLinesShapesAndGraphs)
{
    const YColor colour = Bgra(30, 60, 90, 200);
    // Goes round the four corners in order. Where the rectangle is reversed in one direction, the
    // polygon turns the other way round.
    const auto corners = [](const YRect& r) {
        YPointArray points;
        points.Add(YPoint{r.left, r.top});
        points.Add(YPoint{r.right, r.top});
        points.Add(YPoint{r.right, r.bottom});
        points.Add(YPoint{r.left, r.bottom});
        return points;
    };
    // The fractions push some points just past the int range, for example INT32_MAX + 0.5 and
    // INT32_MIN - 0.75, and keep the edges off whole pixels.
    const auto reals = [](const YRect& r) {
        YDoublePointArray points;
        points.Add(YDoublePoint{double(r.left), double(r.top)});
        points.Add(YDoublePoint{double(r.right) + 0.5, double(r.top) + 0.25});
        points.Add(YDoublePoint{double(r.right), double(r.bottom)});
        points.Add(YDoublePoint{double(r.left) - 0.75, double(r.bottom)});
        return points;
    };
    const std::vector<Named> operations = {
        {"Line", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             d.Line(YPoint{r.left, r.top}, YPoint{r.right, r.bottom}, YPen{colour, 1, m});
         }},
        {"LineTo", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The drawer is new, so the first call has no earlier point from this operation; the
             // two after it each continue from the point before.
             d.LineTo(YPoint{r.left, r.top}, YPen{colour, 1, m});
             d.LineTo(YPoint{r.right, r.bottom}, YPen{colour, 1, m});
             d.LineTo(YPoint{r.left, r.bottom}, YPen{colour, 1, m});
         }},
        {"fractional Line", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             d.Line(YDoublePoint{double(r.left), double(r.top) + 0.5}, YDoublePoint{double(r.right), double(r.bottom)},
                    YPen{colour, 1, m});
         }},
        {"LineToF", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // Chains the four fractional points through the drawer's own position, as LineTo does
             // above with whole ones.
             const YDoublePointArray points = reals(r);
             for (int32_t k = 0; k < points.Count(); ++k)
                 d.LineToF(points[k], YPen{colour, 1, m});
         }},
        {"Circle", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.Circle(YPoint{r.left, r.top}, r.right, colour, m); }},
        {"FillCircle",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.FillCircle(YPoint{r.left, r.top}, r.bottom, colour, m); }},
        {"FillTriangle", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // Two of the corners share the left coordinate and two the bottom one, so the
             // triangle collapses to a line when left equals right or top equals bottom.
             d.FillTriangle(YPoint{r.left, r.top}, YPoint{r.right, r.bottom}, YPoint{r.left, r.bottom}, colour, m);
         }},
        {"PolyLine", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.PolyLine(corners(r), YPen{colour, 1, m}, YPoint{}); }},
        {"PolyLine moved", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The points themselves lie inside the clip and only the offset is extreme, so a sum
             // such as 20 + INT32_MAX leaves the int range.
             d.PolyLine(corners(YRect{4, 4, 20, 20}), YPen{colour, 1, m}, YPoint{r.left, r.top});
         }},
        {"PolyLineF", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.PolyLineF(reals(r), YPen{colour, 1, m}, YPoint{}); }},
        {"FillPolygon", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.FillPolygon(corners(r), colour, m, YPoint{}); }},
        {"FillPolygon moved", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The same square moved by the other two coordinates, this time filled.
             d.FillPolygon(corners(YRect{4, 4, 20, 20}), colour, m, YPoint{r.right, r.bottom});
         }},
        {"fractional FillPolygon",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.FillPolygon(reals(r), colour, m, YPoint{}); }},
        {"PaintHorizontalPolyLine",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.PaintHorizontalPolyLine(reals(r), YPen{colour, 1, m}, YPoint{}); }},
        {"PaintHorizontalGraph", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The bottom coordinate doubles as the graph's base line, so the base too lies at the
             // ends of the range, or off the target.
             YDoublePointArray points = reals(r);
             d.PaintHorizontalGraph(points, r.bottom, m_colours, m, YPoint{});
         }},
        {"PaintHorizontalIntervalGraph", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The second curve comes from the rectangle with its opposite corners exchanged, so
             // the two curves run in opposite directions and may cross.
             YDoublePointArray upper = reals(r);
             d.PaintHorizontalIntervalGraph(upper, reals(YRect{r.right, r.bottom, r.left, r.top}), colour, m, YPoint{});
         }},
        {"SetPixel", [&](YDrawerToYBitmap& d, const YRect& r, int, int) { d.SetPixel(YPoint{r.left, r.top}, colour); }},
    };
    Sweep(operations);
}

// The sweep's rectangle as the source part of the blits that take one, and its corners as the
// source origin of the 1:1 copies, onto a destination that reaches over the clip on every side.
TEST_F(YDrawerExtremeCoordinatesTest, SourcePartsAndOrigins)
{
    // Reaches past the clip by two columns on the left and right and by three rows above and
    // below, so each side of the clip cuts the blit.
    const YRect dest{2, 1, 25, 26};
    const std::vector<Named> operations = {
        {"PatBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.PatBlt(dest, m_source, r, 200, m); }},
        {"BitBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The first copy varies the source origin alone. The second also varies the
             // destination's upper left corner; from INT32_MIN to 20 its width no longer fits an
             // int.
             d.BitBlt(dest, m_source, YPoint{r.left, r.top}, 200, m);
             d.BitBlt(YRect{r.right, r.bottom, 20, 20}, m_source, YPoint{r.left, r.top}, 200, m);
         }},
        {"AlphaMask", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) {
             // The same two steps for the mask, here with an opaque colour.
             d.AlphaMask(dest, m_mask, YPoint{r.left, r.top}, Bgra(1, 2, 3, 255), m);
             d.AlphaMask(YRect{r.right, r.bottom, 20, 20}, m_mask, YPoint{r.left, r.top}, Bgra(1, 2, 3, 255), m);
         }},
        {"StretchBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBlt(dest, m_source, r, 200, m); }},
        {"StretchBltH", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltH(dest, m_source, r, 200, m); }},
        {"StretchBltV", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltV(dest, m_source, r, 200, m); }},
        {"RotatedBlt", [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.RotatedBlt(dest, m_source, r, 2.0f, 200, m); }},
        {"StretchBltArc",
         [&](YDrawerToYBitmap& d, const YRect& r, int m, int) { d.StretchBltArc(dest, m_source, r, 0.0, 6.0, 200, m); }},
        {"PaintBitmapLayout", [&](YDrawerToYBitmap& d, const YRect& r, int m, int i) {
             // The lower right corner serves twice, as the end of the source part and as the point
             // passed after it, so both are extreme together.
             d.PaintBitmapLayout(dest, m_source, r, YPoint{r.right, r.bottom}, uint8_t(i % 4), uint8_t((i / 4) % 4),
                                 uint8_t((i / 16) % 4), 200, m, 1.0);
         }},
    };
    Sweep(operations);
}

// The masks' own painting over the same rectangles: their clip is the whole mask, so here the
// sanitizers alone watch the bytes around it.
TEST_F(YDrawerExtremeCoordinatesTest, MaskPainting)
{
    // One mask serves the whole loop and is filled again for each rectangle.
    YAlphaMask target;
    target.Create(YSize{kSize, kSize});
    for (int i = 0; i < kRectCount; ++i)
    {
        const YRect r = SweepRect(i);
        target.Fill(3);
        // The destination is swept first, then the source origin with a fixed destination.
        target.AddMask(r, m_mask, YPoint{}, 200);
        target.AddMask(YRect{0, 0, 20, 20}, m_mask, YPoint{r.left, r.top}, 200);
        // StretchCopy gets a copy, because r is used again below.
        YRect stretched = r;
        target.StretchCopy(stretched, m_mask, 0.0f, 0.0f, 8.0f, 8.0f, 200, i % 2);
        YRect part{2, 1, 25, 26};
        // A float cannot hold INT32_MAX and rounds it to 2147483648, one past the int range, so
        // the source edges go beyond what an int can take.
        target.StretchCopy(part, m_mask, float(r.left), float(r.top), float(r.right), float(r.bottom), 200, i % 2);
        // The right coordinate is the radius, so negative and huge radii occur.
        target.FillCircle(YPoint{r.left, r.top}, r.right, 99);
        target.DrawText(r, YString("Mask text"), m_font, uint8_t(i % 2 ? TextAlignVCenter : TextAlignRight), 200);
    }
    // There is no value to compare: reaching this line without a crash or a sanitizer report is
    // the result.
    SUCCEED();
}
} // namespace
