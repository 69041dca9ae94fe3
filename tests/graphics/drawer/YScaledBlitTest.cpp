#include "graphics/drawer/YDrawerToYBitmap.h"

#include "graphics/drawer/kernels/YScaledBlitKernels.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"
#include "tests/graphics/drawer/detail/YSampleReference.h"
#include "tests/support/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The stretched, one-axis stretched, rotated and arc blits of the software drawer: for every blend
// mode each table case's whole target is compared with pixels worked out here from the geometry's
// formulas, the reference sampler and the reference pixel rules (so nothing outside the painted
// pixels may change either), and chosen pixels pin the geometry's stated cases.
namespace
{
using namespace YDrawerTestPixels;
using YSampleReference::At;
using YSampleReference::Axis;
using YSampleReference::HorizontalReference;
using YSampleReference::SampleAt;
using YSampleReference::StretchReference;
using YSampleReference::VerticalReference;
constexpr double kPi = std::numbers::pi;

// The target after painting each sample in mode with opacity alpha: Copy replaces the pixel by the
// sample's colour with the effective alpha, every other mode applies its rule.
std::vector<YColor> Expected(const YBitmap& before, const SampleAt& sampleAt, int mode, uint8_t alpha)
{
    std::vector<YColor> expected = PixelsOf(before);
    const YRect clip = before.GetClipRect();
    for (int32_t y = clip.top; y <= clip.bottom; ++y)
        for (int32_t x = clip.left; x <= clip.right; ++x)
            if (const std::optional<YColor> s = sampleAt(x, y))
            {
                YColor& e = expected[size_t(x + y * before.GetWidth())];
                e = YPixelReference::ToColor(YPixelReference::Blend(mode, YPixelReference::FromColor(e),
                                                                    YPixelReference::FromColor(*s),
                                                                    YPixelReference::Effective(s->Alpha(), alpha)));
            }
    return expected;
}

struct Case
{
    const char* what;
    YRect dest;
    YRect part;
    YRect clip;
    uint8_t alpha;
};

// Runs paint on a fresh target per mode and compares it with the expectation.
void CheckEveryMode(const Case& c, const std::function<SampleAt(const YBitmap&)>& reference,
                    const std::function<void(YDrawerToYBitmap&, int)>& paint)
{
    for (int mode = 1; mode <= 26; ++mode)
    {
        YBitmap target(YSize{24, 20});
        FillNoise(target, 101 + uint32_t(mode));
        target.SetClip(c.clip);
        const std::vector<YColor> expected = Expected(target, reference(target), mode, c.alpha);
        YDrawerToYBitmap drawer(&target);
        paint(drawer, mode);
        ExpectPixels(target, expected, std::string(c.what) + " mode " + std::to_string(mode));
    }
}

YBitmap Source(YSize size, uint32_t seed)
{
    YBitmap source(size);
    FillNoise(source, seed);
    return source;
}

TEST(YScaledBlit, StretchBltInEveryMode)
{
    const YBitmap source = Source(YSize{7, 6}, 7);
    const YBitmap column = Source(YSize{1, 6}, 9);
    const Case cases[] = {
        {"enlarged", {2, 1, 20, 17}, {0, 0, 6, 5}, {0, 0, 23, 19}, 255},
        {"shrunk and clipped", {-3, -2, 8, 6}, {1, 1, 6, 5}, {0, 0, 5, 23}, 200},
        {"part beyond the source", {4, 3, 18, 15}, {2, 1, 11, 9}, {5, 0, 16, 13}, 90},
        {"one destination column", {6, 2, 6, 12}, {1, 0, 5, 5}, {0, 0, 23, 19}, 255},
        {"opacity 0", {0, 0, 23, 19}, {0, 0, 6, 5}, {3, 3, 20, 16}, 0},
    };
    for (const Case& c : cases)
        CheckEveryMode(c,
                       [&](const YBitmap& target) { return StretchReference(target, source, c.dest, c.part); },
                       [&](YDrawerToYBitmap& drawer, int mode) { drawer.StretchBlt(c.dest, source, c.part, c.alpha, mode); });
    const Case narrow{"one source column, nearest", {1, 1, 9, 15}, {0, 0, 0, 5}, {0, 0, 23, 19}, 255};
    CheckEveryMode(narrow,
                   [&](const YBitmap& target) { return StretchReference(target, column, narrow.dest, narrow.part); },
                   [&](YDrawerToYBitmap& drawer, int mode) {
                       drawer.StretchBlt(narrow.dest, column, narrow.part, narrow.alpha, mode);
                   });
}

TEST(YScaledBlit, StretchBltHAndVInEveryMode)
{
    const YBitmap source = Source(YSize{8, 7}, 11);
    const YBitmap row = Source(YSize{8, 1}, 13);
    const Case cases[] = {
        {"inside", {1, 2, 19, 17}, {1, 2, 6, 4}, {0, 0, 23, 19}, 255},
        {"clipped on every side", {-2, -3, 21, 22}, {0, 1, 5, 5}, {2, 4, 15, 12}, 180},
        {"part beyond the source", {3, 1, 14, 18}, {-2, -1, 10, 9}, {0, 0, 23, 19}, 255},
        {"opacity 0", {0, 0, 23, 19}, {0, 0, 7, 6}, {0, 0, 23, 19}, 0},
    };
    for (const Case& c : cases)
    {
        CheckEveryMode(c,
                       [&](const YBitmap& target) { return HorizontalReference(target, source, c.dest, c.part); },
                       [&](YDrawerToYBitmap& drawer, int mode) { drawer.StretchBltH(c.dest, source, c.part, c.alpha, mode); });
        CheckEveryMode(c,
                       [&](const YBitmap& target) { return VerticalReference(target, source, c.dest, c.part); },
                       [&](YDrawerToYBitmap& drawer, int mode) { drawer.StretchBltV(c.dest, source, c.part, c.alpha, mode); });
    }
    const Case flat{"one source row, nearest", {0, 2, 20, 16}, {1, 0, 6, 0}, {1, 1, 22, 18}, 255};
    CheckEveryMode(flat, [&](const YBitmap& target) { return HorizontalReference(target, row, flat.dest, flat.part); },
                   [&](YDrawerToYBitmap& drawer, int mode) { drawer.StretchBltH(flat.dest, row, flat.part, 255, mode); });
    CheckEveryMode(flat, [&](const YBitmap& target) { return VerticalReference(target, row, flat.dest, flat.part); },
                   [&](YDrawerToYBitmap& drawer, int mode) { drawer.StretchBltV(flat.dest, row, flat.part, 255, mode); });
}

// RotatedBlt: u, v measured from the rectangle as passed and scaled to the part, turned about the
// part's centre; a position outside the part leaves the pixel.
SampleAt RotatedReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part, float angle)
{
    const YRect clip = target.GetClipRect();
    const float s = std::sin(angle), c = std::cos(angle);
    const float sx0 = float(part.left), sy0 = float(part.top), sx1 = float(part.right), sy1 = float(part.bottom);
    const float w = float(dest.right - dest.left), h = float(dest.bottom - dest.top);
    const float cx = (sx0 + sx1) * 0.5f, cy = (sy0 + sy1) * 0.5f;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (x < dest.left || x > dest.right || y < dest.top || y > dest.bottom || x < clip.left || x > clip.right ||
            y < clip.top || y > clip.bottom || w == 0.0f || h == 0.0f)
            return std::nullopt;
        const float u = float(x - dest.left) * (sx1 - sx0) / w + (sx0 - cx);
        const float v = float(y - dest.top) * (sy1 - sy0) / h + (sy0 - cy);
        const float X = u * c - v * s + cx, Y = u * s + v * c + cy;
        if (!(X >= sx0 && X <= sx1 && Y >= sy0 && Y <= sy1))
            return std::nullopt;
        return YSampleReference::Bilinear(source, X, Y);
    };
}

TEST(YScaledBlit, RotatedBltInEveryMode)
{
    const YBitmap source = Source(YSize{9, 9}, 17);
    struct RotatedCase
    {
        Case c;
        float angle;
    };
    const RotatedCase cases[] = {
        {{"30 degrees", {2, 2, 20, 17}, {0, 0, 8, 8}, {0, 0, 23, 19}, 255}, float(kPi / 6)},
        {{"-100 degrees, clipped", {-4, 1, 17, 22}, {1, 0, 7, 8}, {3, 2, 14, 15}, 160}, float(-100 * kPi / 180)},
        {{"angle 0, same size", {5, 5, 13, 13}, {0, 0, 8, 8}, {0, 0, 23, 19}, 255}, 0.0f},
        {{"opacity 0", {0, 0, 23, 19}, {0, 0, 8, 8}, {0, 0, 23, 19}, 0}, 1.0f},
    };
    for (const RotatedCase& r : cases)
        CheckEveryMode(r.c,
                       [&](const YBitmap& target) { return RotatedReference(target, source, r.c.dest, r.c.part, r.angle); },
                       [&](YDrawerToYBitmap& drawer, int mode) {
                           drawer.RotatedBlt(r.c.dest, source, r.c.part, r.angle, r.c.alpha, mode);
                       });
}

// StretchBltArc: the stretched geometry read at truncated positions, kept to the sector about the
// centre of the rectangle as passed.
SampleAt ArcReference(const YBitmap& target, const YBitmap& source, const YRect& dest, const YRect& part, double a, double b)
{
    const YRect clip = target.GetClipRect();
    const Axis ax(dest.left, dest.right, clip.left, clip.right, source.GetWidth(), float(part.left), float(part.right));
    const Axis ay(dest.top, dest.bottom, clip.top, clip.bottom, source.GetHeight(), float(part.top), float(part.bottom));
    const double cx = (dest.left + dest.right) / 2.0, cy = (dest.top + dest.bottom) / 2.0;
    return [=, &source](int32_t x, int32_t y) -> std::optional<YColor> {
        if (!ax.Contains(x) || !ay.Contains(y))
            return std::nullopt;
        const double dx = x - cx, dy = y - cy;
        const double phi = (std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10) ? 0.0 : std::atan2(dy, dx);
        double n = phi + 3 * kPi / 2;
        if (n > 2 * kPi)
            n = phi - kPi / 2;
        if (!(std::min(a, b) <= n && n <= std::max(a, b)))
            return std::nullopt;
        return At(source, std::clamp(int32_t(ax.Position(x)), 0, source.GetWidth() - 1),
                  std::clamp(int32_t(ay.Position(y)), 0, source.GetHeight() - 1));
    };
}

TEST(YScaledBlit, StretchBltArcInEveryMode)
{
    const YBitmap source = Source(YSize{10, 8}, 19);
    struct ArcCase
    {
        Case c;
        double a, b;
    };
    const ArcCase cases[] = {
        {{"knob sector", {1, 1, 19, 17}, {0, 0, 9, 7}, {0, 0, 23, 19}, 255}, kPi / 6, 11 * kPi / 6},
        {{"quarter, clipped", {-3, 2, 18, 23}, {1, 1, 8, 7}, {2, 0, 13, 14}, 210}, kPi, kPi / 2},
        {{"whole turn", {4, 3, 12, 11}, {0, 0, 9, 7}, {0, 0, 23, 19}, 255}, 0.0, 2 * kPi},
        {{"beyond one turn", {0, 0, 23, 19}, {0, 0, 9, 7}, {0, 0, 23, 19}, 128}, 5.0, 7.0},
        {{"opacity 0", {0, 0, 23, 19}, {0, 0, 9, 7}, {0, 0, 23, 19}, 0}, 0.0, 7.0},
    };
    for (const ArcCase& r : cases)
        CheckEveryMode(r.c,
                       [&](const YBitmap& target) { return ArcReference(target, source, r.c.dest, r.c.part, r.a, r.b); },
                       [&](YDrawerToYBitmap& drawer, int mode) {
                           drawer.StretchBltArc(r.c.dest, source, r.c.part, r.a, r.b, r.c.alpha, mode);
                       });
}

// Chosen pixels of the geometry: which source pixel lands where.
YBitmap Numbered(YSize size)
{
    YBitmap b(size);
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            b.GetPixels()[x + y * size.width] = Bgra(x, y, 0, 255);
    return b;
}

// Blue and green of the painted pixel tell the source column and row it copied.
std::vector<int> Columns(const YBitmap& t, int32_t y, int32_t from, int32_t to)
{
    std::vector<int> c;
    for (int32_t x = from; x <= to; ++x)
        c.push_back(At(t, x, y).Alpha() == 0 ? -1 : At(t, x, y).Blue());
    return c;
}

std::vector<int> Rows(const YBitmap& t, int32_t x, int32_t from, int32_t to)
{
    std::vector<int> r;
    for (int32_t y = from; y <= to; ++y)
        r.push_back(At(t, x, y).Alpha() == 0 ? -1 : At(t, x, y).Green());
    return r;
}

YBitmap Blank(YSize size)
{
    YBitmap b(size);
    b.Fill(Bgra(0, 0, 0, 0));
    return b;
}

TEST(YScaledBlit, StretchedPositions)
{
    using Kernels = YScaledBlitKernels<YBlendMode::Copy>;
    const YColor opaque(0xFFFFFFFFu);
    const YBitmap line = Numbered(YSize{4, 1});
    YBitmap t = Blank(YSize{10, 1});
    // h = 3/7: positions 0, 0.43, 0.86, ... 3 take the nearest columns.
    Kernels::StretchBlt(t, YRect{0, 0, 7, 0}, line, 0, 0, 3, 0, opaque, YBitmap::kFilterBilinear);
    EXPECT_EQ(Columns(t, 0, 0, 7), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    // Positions 0, 0.5, 1, 1.5: halves go to the even column.
    t = Blank(YSize{10, 1});
    Kernels::StretchBlt(t, YRect{0, 0, 3, 0}, line, 0, 0, 1.5f, 0, opaque, YBitmap::kFilterNearest);
    EXPECT_EQ(Columns(t, 0, 0, 3), (std::vector<int>{0, 0, 1, 2}));
    // A part from -2: the start moves to 0 - trunc(-2 x 2) = 4; columns 0 to 3 stay.
    t = Blank(YSize{10, 1});
    Kernels::StretchBlt(t, YRect{0, 0, 8, 0}, line, -2, 0, 2, 0, opaque, YBitmap::kFilterNearest);
    EXPECT_EQ(Columns(t, 0, 0, 8), (std::vector<int>{-1, -1, -1, -1, 0, 0, 1, 2, 2}));

    // The drawer's fractional destination rounds its edges to the nearest, ties to even.
    const YBitmap square = Numbered(YSize{11, 11});
    YBitmap a = Blank(YSize{16, 16}), b = Blank(YSize{16, 16});
    YDrawerToYBitmap(&a).StretchBlt(YDoubleRect{0.5, 0.5, 10.5, 10.5}, square, YRect{0, 0, 10, 10}, 255, 1);
    YDrawerToYBitmap(&b).StretchBlt(YRect{0, 0, 10, 10}, square, YRect{0, 0, 10, 10}, 255, 1);
    ExpectPixels(a, PixelsOf(b), "fractional destination 0.5 .. 10.5");
    a = Blank(YSize{16, 16});
    YDrawerToYBitmap(&a).StretchBlt(YDoubleRect{1.5, 1.5, 2.5, 2.5}, square, YRect{3, 4, 3, 4}, 255, 1);
    EXPECT_EQ(At(a, 2, 2), Bgra(3, 4, 0, 0)); // AlphaBlend keeps the target's alpha
    EXPECT_EQ(At(a, 1, 1).Alpha(), 0);
    EXPECT_EQ(At(a, 3, 3).Alpha(), 0);

    // AlphaBlend at opacity 255 of an opaque source onto a destination of the part's size
    // reproduces the part.
    YBitmap copy = Blank(YSize{12, 12});
    YDrawerToYBitmap(&copy).StretchBlt(YRect{2, 3, 7, 7}, square, YRect{4, 5, 9, 9}, 255, 1);
    for (int32_t y = 3; y <= 7; ++y)
        for (int32_t x = 2; x <= 7; ++x)
            ASSERT_EQ(At(copy, x, y), Bgra(x + 2, y + 2, 0, 0)) << x << ", " << y;
}

TEST(YScaledBlit, OneAxisRepetition)
{
    const YBitmap source = Numbered(YSize{8, 6});
    YBitmap t = Blank(YSize{12, 12});
    YDrawerToYBitmap drawer(&t);
    // Source rows 0..2 over seven rows: 0, 1, 2, 0, 1, 2, 0.
    drawer.StretchBltH(YRect{0, 0, 3, 6}, source, YRect{0, 0, 3, 2}, 255, 12);
    EXPECT_EQ(Rows(t, 1, 0, 6), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // With the top row clipped away the first painted row shows source row 1.
    t = Blank(YSize{12, 12});
    drawer.SetClipRect(YRect{0, 1, 11, 11});
    drawer.StretchBltH(YRect{0, 0, 3, 6}, source, YRect{0, 0, 3, 2}, 255, 12);
    EXPECT_EQ(Rows(t, 1, 0, 6), (std::vector<int>{-1, 1, 2, 0, 1, 2, 0}));
    // Ten rows over rows 2..4, the top four clipped: the visible part starts with row 3.
    t = Blank(YSize{12, 12});
    drawer.SetClipRect(YRect{0, 4, 11, 11});
    drawer.StretchBltH(YRect{0, 0, 3, 9}, source, YRect{0, 2, 3, 4}, 255, 12);
    EXPECT_EQ(Rows(t, 0, 4, 9), (std::vector<int>{3, 4, 2, 3, 4, 2}));
    // Rows above and below the source count as its first and last.
    t = Blank(YSize{12, 12});
    drawer.SetClipRect(YRect{0, 0, 11, 11});
    drawer.StretchBltH(YRect{0, 0, 3, 9}, source, YRect{0, -4, 3, 40}, 255, 12);
    EXPECT_EQ(Rows(t, 0, 0, 9), (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 1, 2, 3}));
    // Columns 4..5 over five columns: 4, 5, 4, 5, 4.
    t = Blank(YSize{12, 12});
    drawer.StretchBltV(YRect{1, 0, 5, 5}, source, YRect{4, 0, 5, 5}, 255, 12);
    EXPECT_EQ(Columns(t, 2, 1, 5), (std::vector<int>{4, 5, 4, 5, 4}));
    // With the left four of ten columns over 2..4 clipped the visible part starts with column 3.
    t = Blank(YSize{12, 12});
    drawer.SetClipRect(YRect{4, 0, 11, 11});
    drawer.StretchBltV(YRect{0, 0, 9, 5}, source, YRect{2, 0, 4, 5}, 255, 12);
    EXPECT_EQ(Columns(t, 0, 4, 9), (std::vector<int>{3, 4, 2, 3, 4, 2}));

    // A source one row high: x0 = -3, x1 = 2 over columns 0..10 (f = 0.5): columns 0 to 5 stay,
    // 6 to 10 show 0, 0, 1, 2, 2.
    const YBitmap row = Numbered(YSize{4, 1});
    t = Blank(YSize{12, 12});
    drawer.SetClipRect(YRect{0, 0, 11, 11});
    drawer.StretchBltH(YRect{0, 0, 10, 2}, row, YRect{-3, 0, 2, 0}, 255, 12);
    for (int32_t y = 0; y <= 2; ++y)
        EXPECT_EQ(Columns(t, y, 0, 10), (std::vector<int>{-1, -1, -1, -1, -1, -1, 0, 0, 1, 2, 2})) << y;
    // Its mirror in a source one column wide.
    const YBitmap column = Numbered(YSize{1, 4});
    t = Blank(YSize{12, 12});
    drawer.StretchBltV(YRect{0, 0, 2, 10}, column, YRect{0, -3, 0, 2}, 255, 12);
    EXPECT_EQ(Rows(t, 1, 0, 10), (std::vector<int>{-1, -1, -1, -1, -1, -1, 0, 0, 1, 2, 2}));
    // A range that misses the source paints nothing.
    t = Blank(YSize{12, 12});
    drawer.StretchBltH(YRect{0, 0, 10, 10}, source, YRect{0, 7, 5, 9}, 255, 12);
    drawer.StretchBltV(YRect{0, 0, 10, 10}, source, YRect{-5, 0, -1, 5}, 255, 12);
    ExpectPixels(t, PixelsOf(Blank(YSize{12, 12})), "repeated range outside the source");
}

TEST(YScaledBlit, RotatedPositions)
{
    // A quarter turn of a square: the part's bottom edge comes to the destination's right edge,
    // its right edge to the top.
    const YBitmap source = Numbered(YSize{5, 5});
    YBitmap t = Blank(YSize{8, 8});
    YDrawerToYBitmap drawer(&t);
    drawer.RotatedBlt(YRect{1, 1, 5, 5}, source, YRect{0, 0, 4, 4}, float(kPi / 2), 255, 12);
    for (int32_t k = 0; k <= 4; ++k)
    {
        EXPECT_EQ(At(t, 5, 1 + k).Green(), 4) << k;   // right column: source row 4
        EXPECT_EQ(At(t, 1 + k, 1).Blue(), 4) << k;    // top row: source column 4
    }
    // Angle 0 onto the part's size shows every pixel of the part, the last column and row too.
    const YBitmap wide = Numbered(YSize{8, 3});
    t = Blank(YSize{10, 5});
    YDrawerToYBitmap(&t).RotatedBlt(YRect{1, 1, 8, 3}, wide, YRect{0, 0, 7, 2}, 0.0f, 255, 1);
    for (int32_t y = 1; y <= 3; ++y)
        for (int32_t x = 1; x <= 8; ++x)
            ASSERT_EQ(At(t, x, y), Bgra(x - 1, y - 1, 0, 0)) << x << ", " << y;
    // One column or one row draws nothing; the corners a turn leaves keep their pixels.
    t = Blank(YSize{10, 10});
    YDrawerToYBitmap(&t).RotatedBlt(YRect{2, 0, 2, 9}, source, YRect{0, 0, 4, 4}, 0.3f, 255, 12);
    YDrawerToYBitmap(&t).RotatedBlt(YRect{0, 2, 9, 2}, source, YRect{0, 0, 4, 4}, 0.3f, 255, 12);
    ExpectPixels(t, PixelsOf(Blank(YSize{10, 10})), "one column or row");
    YDrawerToYBitmap(&t).RotatedBlt(YRect{0, 0, 9, 9}, source, YRect{0, 0, 4, 4}, float(kPi / 4), 255, 12);
    EXPECT_EQ(At(t, 0, 0).Alpha(), 0);
    EXPECT_EQ(At(t, 9, 9).Alpha(), 0);
    EXPECT_NE(At(t, 5, 5).Alpha(), 0);
}

TEST(YScaledBlit, ArcSectors)
{
    const YBitmap source = Numbered(YSize{9, 9});
    // Painted pixels of a 9 x 9 destination at (0, 0) for a sector, as a set of rows of flags.
    const auto painted = [&](double a, double b) {
        YBitmap t = Blank(YSize{9, 9});
        YDrawerToYBitmap(&t).StretchBltArc(YRect{0, 0, 8, 8}, source, YRect{0, 0, 8, 8}, a, b, 255, 12);
        std::vector<bool> flags;
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 9; ++x)
                flags.push_back(At(t, x, y).Alpha() != 0);
        return flags;
    };
    const auto at = [](const std::vector<bool>& f, int32_t x, int32_t y) { return bool(f[size_t(x + 9 * y)]); };
    const std::vector<bool> whole = painted(0, 2 * kPi);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), true), 81);
    // pi / 2 .. pi: the upper-left quarter, straight left and straight up included.
    const std::vector<bool> quarter = painted(kPi / 2, kPi);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(at(quarter, x, y), x <= 4 && y <= 4 && !(x == 4 && y == 4)) << x << ", " << y;
    // Straight below the centre is 2 pi: not in 0 .. pi / 2, which holds straight left.
    const std::vector<bool> lowerLeft = painted(kPi / 2, 0);
    EXPECT_FALSE(at(lowerLeft, 4, 8));
    EXPECT_TRUE(at(lowerLeft, 0, 4));
    EXPECT_TRUE(at(lowerLeft, 1, 7));
    // The centre counts as 3 pi / 2, with the pixels straight right of it.
    const std::vector<bool> right = painted(1.5 * kPi, 1.5 * kPi);
    for (int32_t x = 0; x < 9; ++x)
        EXPECT_EQ(at(right, x, 4), x >= 4) << x;
    EXPECT_EQ(std::count(right.begin(), right.end(), true), 5);
    // The order of the angles does not matter.
    EXPECT_EQ(painted(3, 1), painted(1, 3));
    // The sector stays where the unclipped call puts it: clipping only cuts.
    YBitmap clipped = Blank(YSize{9, 9});
    YDrawerToYBitmap drawer(&clipped);
    drawer.SetClipRect(YRect{0, 0, 4, 8});
    drawer.StretchBltArc(YRect{0, 0, 8, 8}, source, YRect{0, 0, 8, 8}, kPi / 2, kPi, 255, 12);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(At(clipped, x, y).Alpha() != 0, at(quarter, x, y)) << x << ", " << y;
    // Source columns by truncation: 0 .. 3 over seven columns (fx = 0.5) show 0, 0, 1, 1, 2, 2, 3.
    YBitmap t = Blank(YSize{7, 1});
    YDrawerToYBitmap(&t).StretchBltArc(YRect{0, 0, 6, 0}, source, YRect{0, 0, 3, 0}, 0, 2 * kPi, 255, 12);
    EXPECT_EQ(Columns(t, 0, 0, 6), (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

// Whatever the geometry, no operation writes outside the clip rectangle nor outside its
// destination, in any mode.
TEST(YScaledBlit, NeverWritesOutsideTheClip)
{
    const YBitmap source = Source(YSize{9, 7}, 23);
    std::mt19937 random(29);
    const auto coordinate = [&random] { return static_cast<int32_t>(random() % 44) - 12; };
    for (int round = 0; round < 40; ++round)
    {
        const YRect clip{coordinate(), coordinate(), coordinate() + 8, coordinate() + 8};
        const YRect dest{coordinate(), coordinate(), coordinate() + 12, coordinate() + 12};
        const YRect part{coordinate() / 2, coordinate() / 2, coordinate() / 2 + 8, coordinate() / 2 + 8};
        const float angle = float(random() % 628) / 100.0f;
        for (int mode = 1; mode <= 26; ++mode)
            for (int operation = 0; operation < 6; ++operation)
            {
                YBitmap target(YSize{20, 20});
                const YColor guard(0xA5A5A5A5u);
                target.Fill(guard);
                YDrawerToYBitmap drawer(&target);
                drawer.SetClipRect(clip);
                const YRect limit = target.GetClipRect();
                switch (operation)
                {
                case 0: drawer.StretchBlt(dest, source, part, 255, mode); break;
                case 1: drawer.StretchBltH(dest, source, part, 255, mode); break;
                case 2: drawer.StretchBltV(dest, source, part, 255, mode); break;
                case 3: drawer.RotatedBlt(dest, source, YRect{1, 0, 8, 6}, angle, 255, mode); break;
                case 4: drawer.StretchBltArc(dest, source, part, angle, angle + 2.5, 255, mode); break;
                default:
                    // Fractional edges that round to dest's.
                    drawer.StretchBlt(YDoubleRect{dest.left - 0.4, dest.top + 0.3, dest.right + 0.4, dest.bottom - 0.3},
                                      source, part, 255, mode);
                    break;
                }
                for (int32_t y = 0; y < 20; ++y)
                    for (int32_t x = 0; x < 20; ++x)
                    {
                        const bool inside = x >= limit.left && x <= limit.right && y >= limit.top && y <= limit.bottom &&
                                            x >= dest.left && x <= dest.right && y >= dest.top && y <= dest.bottom;
                        if (!inside)
                        {
                            ASSERT_EQ(At(target, x, y), guard) << "operation " << operation << " mode " << mode
                                                               << " round " << round << " at (" << x << ", " << y << ")";
                        }
                    }
            }
    }
}

// A destination one row high (or one column wide) has a step of 0 along that axis; when its source
// part reaches the source's last row (column) and the row lies above, below or far beyond the
// clip, the far edge taken back from the near one must not open again what the clip emptied.
TEST(YScaledBlit, OneRowOrColumnOutsideTheClipPaintsNothing)
{
    const YBitmap source = Source(YSize{8, 8}, 37);
    constexpr int32_t kFar = 1000000000;
    struct Line
    {
        YRect dest;
        YRect part;
    };
    const Line lines[] = {
        {{12, 5, 20, 5}, {0, 0, 7, 8}},          // a row above the clip
        {{12, 31, 20, 31}, {0, 0, 7, 8}},        // a row below it, inside the bitmap
        {{12, kFar, 20, kFar}, {0, 0, 7, 8}},    // a row far beyond the bitmap
        {{12, -kFar, 20, -kFar}, {0, 0, 7, 8}},  // and far above it
        {{5, 12, 5, 20}, {0, 0, 8, 7}},          // a column left of the clip
        {{31, 12, 31, 20}, {0, 0, 8, 7}},        // right of it
        {{kFar, 12, kFar, 20}, {0, 0, 8, 7}},    // far beyond the bitmap
        {{5, 5, 5, 5}, {0, 0, 8, 8}},            // one pixel off both edges
        {{kFar, kFar, kFar, kFar}, {0, 0, 8, 8}},
    };
    for (const Line& line : lines)
        for (int mode = 1; mode <= 26; ++mode)
            for (int operation = 0; operation < 5; ++operation)
            {
                YBitmap target(YSize{40, 40});
                FillNoise(target, 41);
                target.SetClip(YRect{10, 10, 29, 29});
                const std::vector<YColor> before = PixelsOf(target);
                YDrawerToYBitmap drawer(&target);
                switch (operation)
                {
                case 0: drawer.StretchBlt(line.dest, source, line.part, 255, mode); break;
                case 1: drawer.StretchBltH(line.dest, source, line.part, 255, mode); break;
                case 2: drawer.StretchBltV(line.dest, source, line.part, 255, mode); break;
                case 3: drawer.StretchBltArc(line.dest, source, line.part, 0, 2 * kPi, 255, mode); break;
                default:
                    drawer.StretchBlt(YDoubleRect{double(line.dest.left), double(line.dest.top),
                                                  double(line.dest.right), double(line.dest.bottom)},
                                      source, line.part, 255, mode);
                    break;
                }
                ExpectPixels(target, before,
                             "operation " + std::to_string(operation) + " mode " + std::to_string(mode) + " dest " +
                                 std::to_string(line.dest.left) + "," + std::to_string(line.dest.top));
            }
    // The mask's stretched copy, whose clip is the whole mask (40 x 40 here).
    YAlphaMask mask;
    mask.Create(YSize{8, 8});
    mask.Fill(200);
    const Line maskLines[] = {
        {{12, -5, 20, -5}, {0, 0, 7, 8}}, {{12, 45, 20, 45}, {0, 0, 7, 8}},     {{12, kFar, 20, kFar}, {0, 0, 7, 8}},
        {{-5, 12, -5, 20}, {0, 0, 8, 7}}, {{kFar, 12, kFar, 20}, {0, 0, 8, 7}}, {{-5, -5, -5, -5}, {0, 0, 8, 8}},
    };
    for (const Line& line : maskLines)
    {
        YAlphaMask target;
        target.Create(YSize{40, 40});
        target.Fill(7);
        YRect dest = line.dest;
        target.StretchCopy(dest, mask, float(line.part.left), float(line.part.top), float(line.part.right),
                           float(line.part.bottom), 255, 1);
        EXPECT_EQ(std::vector<uint8_t>(target.GetMask(), target.GetMask() + 40 * 40), std::vector<uint8_t>(40 * 40, 7))
            << "mask dest " << line.dest.left << "," << line.dest.top;
    }
}

TEST(YScaledBlit, ModesAndSourcesThatPaintNothing)
{
    const YBitmap source = Source(YSize{6, 6}, 31);
    YBitmap target = Source(YSize{8, 8}, 37);
    const std::vector<YColor> before = PixelsOf(target);
    YDrawerToYBitmap drawer(&target);
    const YRect all{0, 0, 7, 7}, part{0, 0, 5, 5};
    const auto everything = [&](const YBitmap& from, int32_t mode, uint8_t alpha) {
        drawer.StretchBlt(all, from, part, alpha, mode);
        drawer.StretchBlt(YDoubleRect{0, 0, 7, 7}, from, part, alpha, mode);
        drawer.StretchBltH(all, from, part, alpha, mode);
        drawer.StretchBltV(all, from, part, alpha, mode);
        drawer.RotatedBlt(all, from, part, 0.5f, alpha, mode);
        drawer.StretchBltArc(all, from, part, 0, 7, alpha, mode);
    };
    for (const int32_t mode : {0, 27, -1, 1000})
        everything(source, mode, 255);
    // AlphaBlend at opacity 0 changes nothing; an empty or palette source is not read.
    everything(source, 1, 0);
    everything(YBitmap(), 1, 255);
    YBitmap palette;
    palette.SetSizePalette(YSize{6, 6});
    everything(palette, 1, 255);
    ExpectPixels(target, before, "modes outside 1..26, opacity 0, sources without pixels");
}

TEST(YScaledBlit, PaintingDoesNotAllocateAndOnlyCopyMarksTheTarget)
{
    const YBitmap source = Source(YSize{32, 32}, 41);
    YBitmap target(YSize{64, 64});
    YDrawerToYBitmap drawer(&target);
    const YRect all{0, 0, 63, 63}, part{0, 0, 31, 31};
    YAllocationCounter counter;
    for (int mode = 1; mode <= 26; ++mode)
    {
        drawer.StretchBlt(all, source, part, 200, mode);
        drawer.StretchBltH(all, source, part, 200, mode);
        drawer.StretchBltV(all, source, part, 200, mode);
        drawer.RotatedBlt(all, source, part, 0.7f, 200, mode);
        drawer.StretchBltArc(all, source, part, 1, 5, 200, mode);
    }
    EXPECT_EQ(counter.HeapCalls(), 0);
    for (int operation = 0; operation < 5; ++operation)
        for (const int mode : {1, 12, 17})
        {
            target.SetFlag(YRaster::kChanged, false);
            switch (operation)
            {
            case 0: drawer.StretchBlt(all, source, part, 200, mode); break;
            case 1: drawer.StretchBltH(all, source, part, 200, mode); break;
            case 2: drawer.StretchBltV(all, source, part, 200, mode); break;
            case 3: drawer.RotatedBlt(all, source, part, 0.7f, 200, mode); break;
            default: drawer.StretchBltArc(all, source, part, 1, 5, 200, mode); break;
            }
            EXPECT_EQ((target.GetFlags() & YRaster::kChanged) != 0, mode == 12 && operation != 1 && operation != 2 &&
                                                                         operation != 4)
                << "operation " << operation << " mode " << mode;
        }
}
} // namespace
