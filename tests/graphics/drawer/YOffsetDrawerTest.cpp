/*
 * Checks a drawer that shifts coordinates by comparing two recordings of the same operation: one
 * made through the shifting drawer at (0, 0), one made straight on a recorder at the shifted
 * place. The operations sit in a table of named closures, and one loop runs the whole table for
 * two offsets. Further tests use worked numbers for what that comparison does not show: the
 * caller's rectangle, the clip rectangle read back, the reported size and the pixels painted on a
 * real bitmap. An operation added to the drawer is covered by the loop only once it has an entry
 * in the table.
 */
#include "graphics/drawer/YOffsetDrawer.h"

#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/YColorSource.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/text/YFont.h"
#include "tests/graphics/drawer/detail/YRecordingDrawer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The offset drawer: each operation reaches the inner drawer as the same operation called there
// with every coordinate moved by the offset (the text rectangle too), and the caller's rectangles
// keep their values.

namespace
{

/// An operation painted at a place (dx, dy): the test calls it through the offset drawer with
/// (0, 0) and straight on the inner drawer with the offset.
struct Grey : YColorSource
{
    // The three overrides ignore their position, so a graph painted with this source has one
    // colour wherever it lands.
    bool ColorsBaseLine() override { return false; }
    void GetColorAt(YColor& out, float) override { out = YColor(0xFF808080u); }
    void GetColor(YColor& out, double) override { out = YColor(0xFF808080u); }
};

using Op = std::function<void(YDrawer&, int32_t dx, int32_t dy)>;

// The name only labels a failed check; it need not match the method called, as "FillPolygonF"
// calls an overload of FillPolygon.
struct OpCase
{
    const char* name;
    Op op;
};

// Moves both corners by the same amount, so the size is kept: (10, 20, 19, 29) with (-10, -20)
// gives (0, 0, 9, 9).
YRect R(int32_t l, int32_t t, int32_t r, int32_t b, int32_t dx, int32_t dy)
{
    return {l + dx, t + dy, r + dx, b + dy};
}

std::vector<OpCase> Cases()
{
    // Static locals are not captured by [=]: the closures refer to these single objects, which
    // outlive the returned vector. The colour and the pen below are ordinary locals and are copied
    // into each closure.
    static const YBitmap bitmap(YSize{4, 4});
    static const YAlphaMask mask;
    static const YFont font;
    const YColor c(0xFF112233u);
    const YPen pen{c, 1, 1};
    return {
        {"PatBlt", [=](YDrawer& d, int dx, int dy) { d.PatBlt(R(1, 2, 3, 4, dx, dy), bitmap, {0, 0, 1, 1}, 200, 1); }},
        {"BitBlt", [=](YDrawer& d, int dx, int dy) { d.BitBlt(R(1, 2, 3, 4, dx, dy), bitmap, {1, 1}, 200, 1); }},
        {"AlphaMask", [=](YDrawer& d, int dx, int dy) { d.AlphaMask(R(1, 2, 3, 4, dx, dy), mask, {0, 0}, c, 1); }},
        {"StretchBlt", [=](YDrawer& d, int dx, int dy) { d.StretchBlt(R(1, 2, 30, 40, dx, dy), bitmap, {0, 0, 3, 3}, 9, 1); }},
        {"StretchBltDouble",
         [=](YDrawer& d, int dx, int dy) {
             // The fractions are halves and quarters, which a double holds exactly, so adding the
             // offset rounds nothing and both routes can be compared for equality.
             d.StretchBlt(YDoubleRect{1.5 + dx, 2.5 + dy, 30.25 + dx, 40.75 + dy}, bitmap, {0, 0, 3, 3}, 9, 1);
         }},
        {"StretchBltH", [=](YDrawer& d, int dx, int dy) { d.StretchBltH(R(1, 2, 30, 40, dx, dy), bitmap, {0, 0, 3, 3}, 9, 1); }},
        {"StretchBltV", [=](YDrawer& d, int dx, int dy) { d.StretchBltV(R(1, 2, 30, 40, dx, dy), bitmap, {0, 0, 3, 3}, 9, 1); }},
        {"RotatedBlt", [=](YDrawer& d, int dx, int dy) { d.RotatedBlt(R(1, 2, 30, 40, dx, dy), bitmap, {0, 0, 3, 3}, 0.5f, 9, 1); }},
        {"StretchBltArc",
         [=](YDrawer& d, int dx, int dy) { d.StretchBltArc(R(1, 2, 30, 40, dx, dy), bitmap, {0, 0, 3, 3}, 0.1, 2.0, 9, 1); }},
        {"AlignedTextOut",
         [=](YDrawer& d, int dx, int dy) { d.AlignedTextOut(font, R(5, 6, 50, 16, dx, dy), YString("Hz"), 3, c, 1); }},
        {"LineTo", [=](YDrawer& d, int dx, int dy) { d.LineTo(YPoint{7 + dx, 8 + dy}, pen); }},
        {"Line", [=](YDrawer& d, int dx, int dy) { d.Line(YPoint{7 + dx, 8 + dy}, YPoint{17 + dx, -8 + dy}, pen); }},
        {"LineToF", [=](YDrawer& d, int dx, int dy) { d.LineToF(YDoublePoint{7.5 + dx, 8.25 + dy}, pen); }},
        {"LineF",
         [=](YDrawer& d, int dx, int dy) {
             d.Line(YDoublePoint{7.5 + dx, 8.25 + dy}, YDoublePoint{-1.5 + dx, 3.0 + dy}, pen);
         }},
        {"EndLineToF", [=](YDrawer& d, int, int) { d.EndLineToF(); }},
        {"Rectangle", [=](YDrawer& d, int dx, int dy) { YRect r = R(10, 20, 19, 29, dx, dy); d.Rectangle(r, c, 1); }},
        {"FillRectangle", [=](YDrawer& d, int dx, int dy) { YRect r = R(10, 20, 19, 29, dx, dy); d.FillRectangle(r, c, 1); }},
        {"FillRectangleGradient",
         [=](YDrawer& d, int dx, int dy) { YRect r = R(10, 20, 19, 29, dx, dy); d.FillRectangleGradient(r, c, c, 1, 1); }},
        {"RoundRectangle", [=](YDrawer& d, int dx, int dy) { YRect r = R(10, 20, 19, 29, dx, dy); d.RoundRectangle(r, 3, c, 1); }},
        {"FillRoundRectangle",
         [=](YDrawer& d, int dx, int dy) { YRect r = R(10, 20, 19, 29, dx, dy); d.FillRoundRectangle(r, 3, c, 1); }},
        {"Circle", [=](YDrawer& d, int dx, int dy) { d.Circle(YPoint{40 + dx, 50 + dy}, 6, c, 1); }},
        {"FillCircle", [=](YDrawer& d, int dx, int dy) { d.FillCircle(YPoint{40 + dx, 50 + dy}, 6, c, 1); }},
        {"FillTriangle",
         [=](YDrawer& d, int dx, int dy) {
             d.FillTriangle(YPoint{1 + dx, 2 + dy}, YPoint{30 + dx, 4 + dy}, YPoint{5 + dx, 60 + dy}, c, 1);
         }},
        {"PolyLine",
         [=](YDrawer& d, int dx, int dy) {
             // The points stay the same in both runs; the place goes into the last argument alone.
             // With the offset (-10, -20) the direct call passes (-7, -16). Moving the points as
             // well would shift the shape twice.
             YPointArray points;
             points.Add(YPoint{1, 1});
             points.Add(YPoint{9, 4});
             d.PolyLine(points, pen, YPoint{3 + dx, 4 + dy});
         }},
        {"PolyLineF",
         [=](YDrawer& d, int dx, int dy) {
             YDoublePointArray points;
             points.Add(YDoublePoint{1, 1});
             d.PolyLineF(points, pen, YPoint{3 + dx, 4 + dy});
         }},
        {"FillPolygon",
         [=](YDrawer& d, int dx, int dy) {
             YPointArray points;
             points.Add(YPoint{1, 1});
             points.Add(YPoint{9, 4});
             points.Add(YPoint{2, 8});
             d.FillPolygon(points, c, 1, YPoint{3 + dx, 4 + dy});
         }},
        {"FillPolygonF",
         [=](YDrawer& d, int dx, int dy) {
             YDoublePointArray points;
             points.Add(YDoublePoint{1, 1});
             d.FillPolygon(points, c, 1, YPoint{3 + dx, 4 + dy});
         }},
        {"PaintHorizontalPolyLine",
         [=](YDrawer& d, int dx, int dy) {
             YDoublePointArray points;
             points.Add(YDoublePoint{1, 1});
             d.PaintHorizontalPolyLine(points, pen, YPoint{3 + dx, 4 + dy});
         }},
        {"PaintHorizontalGraph",
         [=](YDrawer& d, int dx, int dy) {
             YDoublePointArray points;
             points.Add(YDoublePoint{1, 1});
             // This source lives only until the closure returns, long enough for the one call that
             // uses it.
             Grey colours;
             d.PaintHorizontalGraph(points, 20, colours, 1, YPoint{3 + dx, 4 + dy});
         }},
        {"PaintHorizontalIntervalGraph",
         [=](YDrawer& d, int dx, int dy) {
             YDoublePointArray upper, lower;
             upper.Add(YDoublePoint{1, 1});
             lower.Add(YDoublePoint{1, 5});
             d.PaintHorizontalIntervalGraph(upper, lower, c, 1, YPoint{3 + dx, 4 + dy});
         }},
        {"SetPixel", [=](YDrawer& d, int dx, int dy) { d.SetPixel(YPoint{40 + dx, 50 + dy}, c); }},
        {"SetClipRect", [=](YDrawer& d, int dx, int dy) { d.SetClipRect(R(10, 20, 19, 29, dx, dy)); }},
    };
}

} // namespace

TEST(YOffsetDrawerTest, EveryOperationReachesTheInnerDrawerMovedByTheOffset)
{
    // The offsets differ in sign and have unequal x and y, so a swapped axis or a wrong sign
    // changes the recorded coordinates.
    for (const YPoint offset : {YPoint{-10, -20}, YPoint{37, 5}})
        for (const OpCase& c : Cases())
        {
            // Fresh recorders for each case keep the count below at one and stop an earlier
            // operation from entering the comparison.
            YRecordingDrawer through, direct;
            YOffsetDrawer drawer(through, offset);
            c.op(drawer, 0, 0);
            c.op(direct, offset.x, offset.y);
            // Exactly one inner call is required: an operation that is swallowed, or split into
            // several simpler ones, fails here even if the picture would be the same.
            ASSERT_EQ(through.calls.size(), 1u) << c.name;
            EXPECT_EQ(through.calls, direct.calls) << c.name << " at " << offset.x << ", " << offset.y;
        }
}

TEST(YOffsetDrawerTest, TheCallersRectangleKeepsItsValue)
{
    YRecordingDrawer inner;
    YOffsetDrawer drawer(inner, {-10, -20});
    // Not const, and passed as a named variable, so a drawer that shifted it in place would be
    // caught by the last check.
    YRect r{10, 20, 19, 29};
    drawer.FillRectangle(r, YColor(0xFF000000u), 1);
    EXPECT_EQ(inner.calls[0], "FillRectangle (0, 0, 9, 9) ff000000 1");
    EXPECT_EQ(r, (YRect{10, 20, 19, 29}));
}

TEST(YOffsetDrawerTest, TheClipRectangleReadsBackAsSet)
{
    YRecordingDrawer inner;
    YOffsetDrawer drawer(inner, {-40, 15});
    drawer.SetClipRect({50, 0, 99, 30});
    // Setting adds the offset: 50 - 40, 0 + 15, 99 - 40 and 30 + 15.
    EXPECT_EQ(inner.clip, (YRect{10, 15, 59, 45}));
    YRect back;
    // Reading takes the offset off again, 10 + 40 = 50 and 15 - 15 = 0, so a painter can save the
    // clip and set it back in its own coordinates.
    EXPECT_EQ(*drawer.GetClipRect(back), (YRect{50, 0, 99, 30}));
}

TEST(YOffsetDrawerTest, ItsSizeIsGivenOrTheInnerSizeMinusTheOffset)
{
    YBitmap target(YSize{300, 200});
    YDrawerToYBitmap inner(&target);
    // A negative offset enlarges the area: 300 - (-40) = 340, while 200 - 30 = 170.
    EXPECT_EQ(YOffsetDrawer(inner, {-40, 30}).GetWidth(), 340);
    EXPECT_EQ(YOffsetDrawer(inner, {-40, 30}).GetHeight(), 170);
    // A zero in the given size means "not given", separately for each axis: the width is 50, the
    // height still comes from the inner drawer.
    EXPECT_EQ(YOffsetDrawer(inner, {-40, 30}, {50, 0}).GetWidth(), 50);
    EXPECT_EQ(YOffsetDrawer(inner, {-40, 30}, {50, 0}).GetHeight(), 170);
    EXPECT_EQ(YOffsetDrawer(inner, {-40, 30}, {0, 7}).GetHeight(), 7);
}

TEST(YOffsetDrawerTest, PaintsIntoThePartOfTheTarget)
{
    // A painter written for (0, 0) fills its whole area: through the drawer it lands at the offset.
    YBitmap target(YSize{20, 20});
    // Starting from zero everywhere makes a pixel painted outside the expected part visible.
    target.Fill(YColor(0u));
    YDrawerToYBitmap inner(&target);
    YOffsetDrawer drawer(inner, {5, 8}, {6, 4});
    // Right and bottom are inclusive, hence the - 1: the size 6 x 4 gives (0, 0, 5, 3), which
    // lands on columns 5 to 10 and rows 8 to 11.
    YRect all{0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
    drawer.FillRectangle(all, YColor(0xFFFF0000u), static_cast<int32_t>(YBlendMode::Copy));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
        {
            const bool inside = x >= 5 && x <= 10 && y >= 8 && y <= 11;
            EXPECT_EQ(target.GetPixels()[y * 20 + x].Value(), inside ? 0xFFFF0000u : 0u) << x << ", " << y;
        }
}
