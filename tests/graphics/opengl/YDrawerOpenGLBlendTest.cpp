/*
 * Draws each Call over a striped backdrop, reads the frame back and compares it pixel by pixel. A
 * Call pairs the drawing with a function that predicts the source colour at a pixel; Blend() turns
 * that prediction into the expected result, or the software drawer supplies a reference picture.
 * Both halves read the picture and mask filled in SetUp(), so they have to describe the same
 * geometry.
 */
#include "graphics/raster/YAlphaMask.h"
#include "tests/graphics/opengl/detail/YOpenGLTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

// The drawer calls that give exact colours (fills, copies, masks, patterns) in every blend function
// of the OpenGL drawer, checked against the blend equations computed here, and against the software
// drawer where both drawers mean the same (Copy, and AlphaBlend within the rounding of its mix).
namespace
{
YColor Rgba(int r, int g, int b, int a)
{
    return YColor::FromRGBA(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a));
}

// What a blend function gives for a source (after the texture's modulation) over a destination,
// each channel in 0..1: the equations OpenGL defines, rounded to the nearest byte.
YColor Blend(int mode, YColor s, YColor d)
{
    // Only the source alpha enters the equations. The backdrop is opaque, and the result is
    // returned with alpha 255.
    const double sa = s.Alpha() / 255.0;
    const auto channel = [&](int sc, int dc) {
        const double S = sc / 255.0, D = dc / 255.0;
        double out = 0;
        // Modes 1, 2, 13 and 26 share the default. Red 200 with alpha 128 over 255 gives 100.39 +
        // 127 = 227.39, so 227. Modes 3, 12, 14 and 16 ignore alpha, so even a fully transparent
        // source changes the pixel there.
        switch (mode)
        {
        case 3: out = D * S; break;
        case 12: out = S; break;
        case 14: out = (1 - D) * S; break;
        case 15: out = S * sa + D; break;
        case 16: out = D * (1 - S); break;
        default: out = S * sa + D * (1 - sa); break;
        }
        // The clamp matters for mode 15, where the sum can pass 1: the same red over 255 would
        // reach 355 and ends at 255.
        return static_cast<int>(std::lround(std::clamp(out, 0.0, 1.0) * 255));
    };
    return Rgba(channel(s.Red(), d.Red()), channel(s.Green(), d.Green()), channel(s.Blue(), d.Blue()), 255);
}

// One drawer call over the backdrop: what it paints where, and the source colour of each pixel.
struct Call
{
    const char* name;
    // Must cover exactly the pixels for which source returns true, including those whose source
    // alpha is 0.
    std::function<void(YDrawer&, int mode)> paint;
    std::function<bool(int x, int y, YColor& source)> source; // false: the pixel is not painted
};

// Must stay divisible by 4 for even stripes. The rectangles in Calls() are written out for 32, so
// a change here means changing them too.
constexpr int kSize = 32;

// Four vertical stripes of destinations, black and white among them.
YColor Backdrop(int x)
{
    static const YColor stripes[4] = {Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255), Rgba(40, 160, 220, 255),
                                      Rgba(200, 90, 10, 255)};
    // Expects x from 0 to 31: columns 0 to 7 give stripe 0, column 8 gives 1 and column 31 gives
    // 3.
    return stripes[x * 4 / kSize];
}

void PaintBackdrop(YDrawer& drawer)
{
    for (int i = 0; i < 4; ++i)
    {
        // Right and bottom are inclusive, hence the - 1: the first stripe spans columns 0 to 7,
        // the second 8 to 15.
        YRect stripe{i * kSize / 4, 0, (i + 1) * kSize / 4 - 1, kSize - 1};
        drawer.FillRectangle(stripe, Backdrop(stripe.left), 12);
    }
}

class YDrawerOpenGLBlendTest : public YOpenGLTest
{
protected:
    void SetUp() override
    {
        YOpenGLTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so this one must stop by
        // itself before it uses the drawer.
        if (IsSkipped())
            return;
        ASSERT_TRUE(Open(kSize, kSize)) << m_drawer->LastError().ToStdU16().size();
        m_picture.SetSize(YSize{8, 8});
        // Alpha is either 0 or 255, with the pixels where (x + y) % 3 is 1 transparent.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                m_picture.GetPixels()[y * 8 + x] =
                    Rgba(x * 36, 255 - y * 36, (x * y * 7) & 255, (x + y) % 3 == 0 ? 255 : (x + y) % 3 == 1 ? 0 : 255);
        m_mask.Create(YSize{8, 8});
        for (int i = 0; i < 64; ++i)
            m_mask.GetMask()[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i % 3 == 1 ? 0 : 255);
    }

    std::vector<Call> Calls()
    {
        // The lambdas outlive this function and therefore copy these locals. Those that capture
        // this need the fixture's picture and mask to stay alive.
        const YColor colour = Rgba(200, 100, 50, 255), half = Rgba(200, 100, 50, 128), white = Rgba(255, 255, 255, 255);
        const auto inside = [](int x, int y, int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y <= b; };
        return {
            {"FillRectangle",
             [=](YDrawer& d, int mode) {
                 // Leaves a border on every side, which shows whether the drawer paints outside
                 // the rectangle.
                 YRect r{2, 4, 29, 27};
                 d.FillRectangle(r, colour, mode);
             },
             [=](int x, int y, YColor& s) {
                 s = colour;
                 return inside(x, y, 2, 4, 29, 27);
             }},
            {"FillRectangle half alpha",
             [=](YDrawer& d, int mode) {
                 YRect r{0, 0, 31, 15};
                 d.FillRectangle(r, half, mode);
             },
             [=](int x, int y, YColor& s) {
                 s = half;
                 return inside(x, y, 0, 0, 31, 15);
             }},
            {"FillRectangle white",
             [=](YDrawer& d, int mode) {
                 YRect r{0, 16, 31, 31};
                 d.FillRectangle(r, white, mode);
             },
             [=](int x, int y, YColor& s) {
                 s = white;
                 return inside(x, y, 0, 16, 31, 31);
             }},
            {"BitBlt",
             [this](YDrawer& d, int mode) {
                 // One copy per stripe, so the picture meets all four destinations. The source
                 // starts at column 1, as does the target, so x % 8 is directly the picture's
                 // column: pixel (10, 5) reads row 2, column 2, index 18.
                 for (int i = 0; i < 4; ++i)
                     d.BitBlt(YRect{i * 8 + 1, 3, i * 8 + 6, 10}, m_picture, YPoint{1, 0}, 255, mode);
             },
             [this](int x, int y, YColor& s) {
                 if (y < 3 || y > 10 || x % 8 < 1 || x % 8 > 6)
                     return false;
                 s = m_picture.GetPixels()[(y - 3) * 8 + (x % 8)];
                 return true;
             }},
            {"PatBlt",
             [this](YDrawer& d, int mode) {
                 YRect r{0, 12, 31, 31};
                 d.PatBlt(r, m_picture, YRect{0, 0, 7, 7}, 255, mode);
             },
             [this](int x, int y, YColor& s) {
                 if (y < 12)
                     return false;
                 // The pattern starts at the top of the rectangle, not of the frame: row 12 shows
                 // pattern row 0, and so does row 20.
                 s = m_picture.GetPixels()[((y - 12) % 8) * 8 + x % 8];
                 return true;
             }},
            {"AlphaMask",
             [this, colour](YDrawer& d, int mode) {
                 for (int i = 0; i < 4; ++i)
                     d.AlphaMask(YRect{i * 8, 20, i * 8 + 7, 27}, m_mask, YPoint{}, colour, mode);
             },
             [this, colour](int x, int y, YColor& s) {
                 if (y < 20 || y > 27)
                     return false;
                 const uint8_t coverage = m_mask.GetMask()[(y - 20) * 8 + x % 8];
                 // The coverage becomes the alpha of the colour. Where it is 0, mode 12 still
                 // writes the colour, so the whole 8 x 8 square counts as painted.
                 s = Rgba(colour.Red(), colour.Green(), colour.Blue(), coverage);
                 return true;
             }},
        };
    }

    YBitmap m_picture;
    YAlphaMask m_mask;
};

TEST_F(YDrawerOpenGLBlendTest, CallsInEveryBlendFunctionGiveTheBlendEquations)
{
    for (const Call& call : Calls())
        for (const int mode : {1, 2, 3, 12, 13, 14, 15, 16, 26})
        {
            // The backdrop is painted again in each frame, so no combination blends over the
            // result of another.
            const YBitmap shot = Frame([&](YDrawer& d) {
                PaintBackdrop(d);
                call.paint(d, mode);
            });
            // Keeps the largest deviation of the frame, so a wrong combination reports one failure
            // instead of up to 1024.
            int worst = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    YColor s;
                    const YColor d = Backdrop(x);
                    // The condition runs first and fills s; where it returns false s is not used
                    // and the backdrop has to be unchanged.
                    const YColor expected = call.source(x, y, s) ? Blend(mode, s, d) : d;
                    const YColor got = shot.GetPixels()[y * kSize + x];
                    worst = std::max({worst, std::abs(got.Red() - expected.Red()),
                                      std::abs(got.Green() - expected.Green()), std::abs(got.Blue() - expected.Blue())});
                }
            EXPECT_EQ(worst, 0) << call.name << " in mode " << mode;
        }
}

TEST_F(YDrawerOpenGLBlendTest, CopyAndAlphaBlendMatchTheSoftwareDrawer)
{
    for (const Call& call : Calls())
        for (const int mode : {1, 12})
        {
            const auto paint = [&](YDrawer& d) {
                PaintBackdrop(d);
                call.paint(d, mode);
            };
            const YBitmap shot = Frame(paint);
            // For red 200 with alpha 128 over 255 the software mix gives (255 x 127 + 200 x 128)
            // >> 8 = 226 where OpenGL gives 227, hence the tolerance of 1. Copy does not mix and
            // must match exactly.
            const YBitmap reference = Software(paint);
            // The software mix truncates ((d x (255 - a) + s x a) >> 8) where OpenGL rounds.
            EXPECT_LE(MaxChannelDifference(shot, reference), mode == 12 ? 0 : 1) << call.name << " in mode " << mode;
        }
}

TEST_F(YDrawerOpenGLBlendTest, ModeNoneAndModesOutsideTheRangePaintNothing)
{
    // 27 lies just above 26, the highest mode tested earlier, and -1 just below 0.
    for (const int mode : {0, 27, -1})
    {
        const YBitmap shot = Frame([&](YDrawer& d) {
            PaintBackdrop(d);
            // All calls may share one frame here, because none of them is allowed to leave a
            // trace.
            for (const Call& call : Calls())
                call.paint(d, mode);
        });
        for (int i = 0; i < kSize * kSize; ++i)
            ASSERT_EQ(shot.GetPixels()[i], Backdrop(i % kSize)) << "mode " << mode;
    }
}
} // namespace
