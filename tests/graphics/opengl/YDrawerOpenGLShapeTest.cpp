#include "graphics/opengl/YOpenGLTexture.h"
#include "tests/graphics/opengl/detail/YOpenGLTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

// The shapes on OpenGL against the software drawer: hard-edged shapes cover the same pixels, and
// smoothed edges (lines, circles, rounded corners) stay within a stated difference; the mask
// caches of circles and rounded rectangles.
namespace
{
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// The tolerances, as measured on llvmpipe: fills, copies and masks of the same coverage agree
// exactly (the cached disc masks within rounding); OpenGL interpolates gradients between the pixel
// edges where the software drawer steps them per line (4); its corner masks hold corners one pixel
// smaller (a 2r x 2r mask holds radius r - 1); smoothed outlines, lines and the half-pixel
// grown triangle differ along their edges, and wide polylines are a solid band of w - 1 pixels
// with one-pixel fringes, wider than the software line.
struct Shape
{
    const char* name;
    std::function<void(YDrawer&)> paint;
    int maxDifference; // largest channel difference of any pixel
    double meanBound;  // mean difference over the window
};

using YDrawerOpenGLShapeTest = YOpenGLTest;

TEST_F(YDrawerOpenGLShapeTest, ShapesMatchTheSoftwareDrawerWithinTheirEdgeTolerance)
{
    ASSERT_TRUE(Open(64, 64));
    const YColor c = Rgba(250, 200, 40, 255);
    const Shape shapes[] = {
        {"FillRectangle", [&](YDrawer& d) { YRect r{3, 5, 40, 50}; d.FillRectangle(r, c, 1); }, 0, 0},
        {"FillRectangle reversed", [&](YDrawer& d) { YRect r{40, 50, 3, 5}; d.FillRectangle(r, c, 1); }, 0, 0},
        {"FillRectangle one pixel", [&](YDrawer& d) { YRect r{7, 7, 7, 7}; d.FillRectangle(r, c, 1); }, 0, 0},
        {"Rectangle", [&](YDrawer& d) { YRect r{3, 5, 40, 50}; d.Rectangle(r, c, 1); }, 64, 0.1},
        {"Gradient down", [&](YDrawer& d) { YRect r{0, 0, 63, 63}; d.FillRectangleGradient(r, c, Rgba(0, 0, 255, 255), 0, 1); }, 4, 3.5},
        {"Gradient across", [&](YDrawer& d) { YRect r{0, 0, 63, 63}; d.FillRectangleGradient(r, c, Rgba(0, 0, 255, 255), 1, 1); }, 4, 3.5},
        {"FillCircle 10 (cached mask)", [&](YDrawer& d) { d.FillCircle(YPoint{30, 30}, 10, c, 1); }, 1, 0.05},
        {"FillCircle 30", [&](YDrawer& d) { d.FillCircle(YPoint{31, 31}, 30, c, 1); }, 2, 0.05},
        {"FillRoundRectangle 6", [&](YDrawer& d) { YRect r{4, 4, 59, 40}; d.FillRoundRectangle(r, 6, c, 1); }, 104, 0.75},
        {"Circle 20", [&](YDrawer& d) { d.Circle(YPoint{31, 31}, 20, c, 1); }, 255, 6},
        {"RoundRectangle 8", [&](YDrawer& d) { YRect r{4, 4, 59, 40}; d.RoundRectangle(r, 8, c, 1); }, 255, 6},
        {"Line", [&](YDrawer& d) { d.Line(YPoint{2, 3}, YPoint{60, 40}, YPen{c, 1, 1}); }, 255, 4},
        {"FillTriangle", [&](YDrawer& d) { d.FillTriangle(YPoint{5, 5}, YPoint{60, 10}, YPoint{20, 58}, c, 1); }, 255, 4.5},
        {"PolyLineF wide", [&](YDrawer& d) {
             YDoublePointArray p;
             for (int i = 0; i <= 30; ++i)
                 p.Add(YDoublePoint{2 + i * 2.0, 32 + 20 * std::sin(i / 5.0)});
             d.PolyLineF(p, YPen{c, 5, 1}, YPoint{});
         }, 255, 26},
    };
    for (const Shape& shape : shapes)
    {
        const auto paint = [&](YDrawer& d) {
            YRect all{0, 0, 63, 63};
            d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
            shape.paint(d);
        };
        const YBitmap gl = Frame(paint);
        const YBitmap software = Software(paint);
        int64_t total = 0;
        for (int i = 0; i < 64 * 64; ++i)
        {
            const YColor a = gl.GetPixels()[i], b = software.GetPixels()[i];
            total += std::max({std::abs(a.Red() - b.Red()), std::abs(a.Green() - b.Green()), std::abs(a.Blue() - b.Blue())});
        }
        EXPECT_LE(MaxChannelDifference(gl, software), shape.maxDifference) << shape.name;
        EXPECT_LE(static_cast<double>(total) / (64 * 64), shape.meanBound) << shape.name;
    }
}

TEST_F(YDrawerOpenGLShapeTest, SmallDiscsAndCornersComeFromMasksBuiltOnce)
{
    ASSERT_TRUE(Open(200, 200));
    Frame([](YDrawer& d) {
        const YColor c = Rgba(255, 255, 255, 255);
        d.FillCircle(YPoint{20, 20}, 10, c, 1);
        d.FillCircle(YPoint{60, 20}, 10, c, 1);
        d.FillCircle(YPoint{100, 100}, 64, c, 1);
        d.FillCircle(YPoint{100, 100}, 65, c, 1); // tessellated
        YRect r{0, 0, 9, 3};
        d.FillRoundRectangle(r, 5, c, 1); // radius held to (4 - 1) / 2 = 1
        YRect r2{100, 150, 150, 190};
        d.FillRoundRectangle(r2, 70, c, 1); // held to 20
    });
    EXPECT_EQ(m_drawer->BuiltDiscMasks(), 2);
    EXPECT_EQ(m_drawer->BuiltCornerMasks(), 2);
}

TEST_F(YDrawerOpenGLShapeTest, LineStripsDrawFromTheirSecondPoint)
{
    ASSERT_TRUE(Open(32, 32));
    const YBitmap shot = Frame([](YDrawer& d) {
        YRect all{0, 0, 31, 31};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        const YPen pen{Rgba(255, 255, 255, 255), 1, 12};
        d.LineTo(YPoint{10, 10}, pen);
        d.LineTo(YPoint{20, 10}, pen);
        d.LineTo(YPoint{20, 20}, pen);
        d.EndLineToF();
        d.LineTo(YPoint{2, 28}, pen); // a lone first point draws nothing
        d.EndLineToF();
    });
    EXPECT_EQ(shot.GetPixels()[10 * 32 + 15].Red(), 255);
    EXPECT_EQ(shot.GetPixels()[15 * 32 + 20].Red(), 255);
    EXPECT_EQ(shot.GetPixels()[15 * 32 + 15].Red(), 0);
    EXPECT_EQ(shot.GetPixels()[28 * 32 + 2].Red(), 0);
}

TEST_F(YDrawerOpenGLShapeTest, ArcBlitsFillTheirSectorAndTurnedBlitsStandUpright)
{
    ASSERT_TRUE(Open(40, 40));
    YBitmap picture(YSize{4, 4});
    picture.Fill(Rgba(255, 255, 255, 255));
    const YBitmap shot = Frame([&](YDrawer& d) {
        YRect all{0, 0, 39, 39};
        d.FillRectangle(all, Rgba(0, 0, 0, 255), 12);
        // From straight down through the lower left corner to the middle of the left edge.
        d.StretchBltArc(YRect{0, 0, 19, 19}, picture, YRect{0, 0, 3, 3}, 0.0, std::numbers::pi / 2, 255, 12);
        d.StretchBltArc(YRect{20, 0, 39, 19}, picture, YRect{0, 0, 3, 3}, 1.0, 1.0, 255, 12);
        // A wide picture turned by a quarter stands upright about the same centre.
        d.RotatedBlt(YRect{20, 26, 35, 29}, picture, YRect{0, 0, 3, 3}, static_cast<float>(std::numbers::pi / 2), 255, 12);
    });
    const auto red = [&](int x, int y) { return shot.GetPixels()[y * 40 + x].Red(); };
    EXPECT_EQ(red(3, 16), 255);
    EXPECT_EQ(red(16, 3), 0);
    EXPECT_EQ(red(16, 16), 0);
    EXPECT_EQ(red(30, 10), 0);
    EXPECT_EQ(red(27, 22), 255);
    EXPECT_EQ(red(21, 27), 0);
}

TEST_F(YDrawerOpenGLShapeTest, RegionTexturesStaySortedAndAreFoundByBisection)
{
    ASSERT_TRUE(Open(8, 8));
    Frame([](YDrawer&) {
        YOpenGLTexture main;
        const YRect rects[] = {{5, 0, 9, 9}, {0, 0, 3, 3}, {2, 2, 4, 4}, {0, 1, 3, 3}, {9, 9, 9, 9},
                               {0, 0, 2, 3}, {7, 1, 8, 2}, {1, 0, 3, 3}, {0, 0, 3, 4}};
        for (const YRect& r : rects)
        {
            auto* t = new YOpenGLTexture;
            t->region = r;
            main.InsertRegion(t);
        }
        for (size_t i = 1; i < main.regions.size(); ++i)
        {
            const YRect& a = main.regions[i - 1]->region;
            const YRect& b = main.regions[i]->region;
            EXPECT_TRUE(std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom));
        }
        for (const YRect& r : rects)
        {
            const int32_t found = main.FindRegion(r);
            ASSERT_GE(found, 0);
            EXPECT_EQ(main.regions[static_cast<size_t>(found)]->region, r);
        }
        EXPECT_EQ(main.FindRegion(YRect{4, 4, 4, 4}), -1);
    });
}

TEST_F(YDrawerOpenGLShapeTest, APartOfABitmapBeyondTheTextureLimitGoesThroughARegionTexture)
{
    YOpenGL::faults.maxTextureSize = 4096;
    ASSERT_TRUE(Open(32, 32));
    YBitmap wide(YSize{5000, 4});
    wide.Fill(Rgba(0, 0, 0, 255));
    YRect spot{4100, 0, 4107, 3};
    wide.FillRect(spot, Rgba(255, 40, 40, 255));
    const YBitmap shot = Frame([&](YDrawer& d) { d.StretchBlt(YRect{0, 0, 15, 7}, wide, YRect{4100, 0, 4107, 3}, 255, 12); });
    const auto* main = static_cast<const YOpenGLTexture*>(wide.GetGpuTexture());
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->regions.size(), 1u);
    EXPECT_EQ(main->regions[0]->region, (YRect{4100, 0, 4107, 3}));
    EXPECT_EQ(shot.GetPixels()[4 * 32 + 8], Rgba(255, 40, 40, 255));
}
} // namespace
