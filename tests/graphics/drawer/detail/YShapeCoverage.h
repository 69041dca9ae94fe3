#pragma once

#include "graphics/drawer/YDrawerToYBitmap.h"
#include "tests/graphics/drawer/detail/YDrawerTestPixels.h"
#include "tests/graphics/drawer/detail/YPixelReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The shape tests' road: a shape is known by the coverage of every pixel it visits. The expected
// coverages come from the worked values and formulas of the shapes, written out in the tests; the
// drawer's pixels in each blend mode are then held against the pixel rules of YPixelReference.
namespace YShapeCoverage
{
using namespace YDrawerTestPixels;

struct Less
{
    bool operator()(const YPoint& a, const YPoint& b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};
// Visited pixels and their coverage.
using Map = std::map<YPoint, int, Less>;
using Draw = std::function<void(YDrawer& drawer, const YColor& colour, int32_t mode)>;

// The coverages a drawing visits: it paints opaque white in Copy over pixels (0, 0, 0, 77), so a
// visited pixel shows white with its coverage as alpha, an unvisited one stays as it was.
inline Map Measure(YSize size, const Draw& draw, YRect clip = YRect{0, 0, 1 << 20, 1 << 20})
{
    YBitmap target(size);
    target.Fill(Bgra(0, 0, 0, 77));
    target.SetClip(clip);
    YDrawerToYBitmap drawer(&target);
    draw(drawer, Bgra(255, 255, 255, 255), 12);
    Map visited;
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
        {
            const YColor p = target.GetPixels()[x + y * size.width];
            if (p != Bgra(0, 0, 0, 77))
                visited[YPoint{x, y}] = p.Alpha();
        }
    return visited;
}

inline std::string Describe(const Map& map)
{
    std::ostringstream out;
    for (const auto& [p, c] : map)
        out << "(" << p.x << "," << p.y << ")=" << c << " ";
    return out.str();
}

inline void ExpectMap(const Map& got, const Map& want, const std::string& what)
{
    EXPECT_EQ(got, want) << what << "\n got: " << Describe(got) << "\nwant: " << Describe(want);
}

// Every pixel of rect at coverage c.
inline void AddRect(Map& map, YRect rect, int c)
{
    for (int32_t y = rect.top; y <= rect.bottom; ++y)
        for (int32_t x = rect.left; x <= rect.right; ++x)
            map[YPoint{x, y}] = c;
}

// The pixels after mode blended colour once into each visited pixel at its coverage.
inline std::vector<YColor> Expected(const YBitmap& target, int mode, const Map& coverages, YColor colour)
{
    std::vector<YColor> pixels = PixelsOf(target);
    for (const auto& [p, c] : coverages)
    {
        YColor& d = pixels[size_t(p.x + p.y * target.GetWidth())];
        d = YPixelReference::ToColor(YPixelReference::Blend(mode, YPixelReference::FromColor(d),
                                                            YPixelReference::FromColor(colour),
                                                            YPixelReference::Effective(colour.Alpha(), c)));
    }
    return pixels;
}

// The same after several passes, one after another (shapes that reach a pixel more than once).
inline std::vector<YColor> Expected(const YBitmap& target, int mode, const std::vector<Map>& passes, YColor colour)
{
    YBitmap copy(target);
    for (const Map& pass : passes)
    {
        const std::vector<YColor> after = Expected(copy, mode, pass, colour);
        std::copy(after.begin(), after.end(), copy.GetPixels());
    }
    return PixelsOf(copy);
}

// The colours every mode is tried with: opaque white, a partly transparent colour and one of
// alpha 0 (which still changes transparent pixels in Copy, Overlay and Average).
inline const std::vector<YColor>& Colours()
{
    static const std::vector<YColor> colours = {Bgra(255, 255, 255, 255), Bgra(30, 150, 220, 170), Bgra(200, 60, 5, 0)};
    return colours;
}

// Draws in modes 1..26 with each colour over varied pixels and holds every pixel against the
// coverages; modes 0 and 27 change nothing. adjust may rewrite the expectation of a mode.
inline void ExpectEveryMode(YSize size, const std::vector<Map>& passes, const Draw& draw, const std::string& what)
{
    for (int mode = 0; mode <= 27; ++mode)
        for (const YColor colour : Colours())
        {
            YBitmap target(size);
            FillNoise(target, 151 + uint32_t(mode));
            const std::vector<YColor> expected =
                mode >= 1 && mode <= 26 ? Expected(target, mode, passes, colour) : PixelsOf(target);
            YDrawerToYBitmap drawer(&target);
            draw(drawer, colour, mode);
            ExpectPixels(target, expected, what + ", mode " + std::to_string(mode) + ", colour " +
                                               std::to_string(colour.Value()));
        }
}

inline void ExpectEveryMode(YSize size, const Map& coverages, const Draw& draw, const std::string& what,
                            const std::function<void(std::vector<YColor>&, int, YColor)>& adjust = {})
{
    for (int mode = 0; mode <= 27; ++mode)
        for (const YColor colour : Colours())
        {
            YBitmap target(size);
            FillNoise(target, 131 + uint32_t(mode));
            std::vector<YColor> expected = mode >= 1 && mode <= 26 ? Expected(target, mode, coverages, colour)
                                                                   : PixelsOf(target);
            if (adjust && mode >= 1 && mode <= 26)
                adjust(expected, mode, colour);
            YDrawerToYBitmap drawer(&target);
            draw(drawer, colour, mode);
            ExpectPixels(target, expected, what + ", mode " + std::to_string(mode) + ", colour " +
                                               std::to_string(colour.Value()));
        }
}
} // namespace YShapeCoverage
