// Lines and dots added into a coverage mask: the strokes of icons drawn at run time.
#include "graphics/drawer/YLineClip.h"
#include "graphics/raster/YAlphaMask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The smallest positive float: the walks include their end point despite rounding.
constexpr double kEndSlack = 1.2e-38;

} // namespace

// Clips the line first, then samples it at steps of length 1, so the number of samples follows the
// length and not the slope. A line that misses the clip rectangle returns before the runs are
// dropped.
void YAlphaMask::AddLine(YDoublePoint a, YDoublePoint b, uint8_t value) noexcept
{
    if (m_mask == nullptr)
        return;
    const YRect& clip = GetClipRect();
    if (!ClipLineToRect(YDoubleRect{double(clip.left), double(clip.top), double(clip.right), double(clip.bottom)}, a,
                        b))
        return;
    DropRuns();
    DropDerived();
    const int32_t width = GetWidth();
    const auto add = [&](int32_t x, int32_t y, int32_t weight) {
        if (weight < 256 || x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
            return;
        uint8_t& d = m_mask[y * width + x];
        d = static_cast<uint8_t>(std::min(255, d + (((value + 1) * (weight >> 8)) >> 8)));
    };
    // The four weights split one full sample. At x 10.5 and a whole y, fx is 127: column 11 gets
    // 127 and column 10 gets 128. At a whole position only (X, Y) passes the 256 threshold. X + 1
    // or Y + 1 may lie just past the clip edge, so add tests each pixel.
    const auto sample = [&](double x, double y) {
        const int32_t X = static_cast<int32_t>(x), Y = static_cast<int32_t>(y);
        const int32_t fx = static_cast<int32_t>((x - X) * 255), fy = static_cast<int32_t>((y - Y) * 255);
        add(X + 1, Y + 1, (fx + 1) * fy);
        add(X + 1, Y, (fx + 1) * (255 - fy));
        add(X, Y + 1, (256 - fx) * fy);
        add(X, Y, (256 - fx) * (255 - fy));
    };
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double sx = length > 0 ? dx / length : 1.0, sy = length > 0 ? dy / length : dy;
    // Walking in x needs x to advance: with sx at 0 it would never pass b.x and the loop would not
    // end. Equal end points get sx 1 and give a single sample.
    if (std::abs(sx) >= 0.001)
    {
        for (double x = a.x, y = a.y; x <= b.x + kEndSlack; x += sx, y += sy)
            sample(x, y);
        return;
    }
    // Nearly vertical: walk down in y.
    const double top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    // The walk starts at the upper end, so the x step changes sign when that end is b.
    const double stepX = a.y <= b.y ? sx : -sx;
    for (double x = a.y <= b.y ? a.x : b.x, y = top; y <= bottom + kEndSlack; x += stepX, y += std::abs(sy))
        sample(x, y);
}

void YAlphaMask::AddDot(YPoint centre, int32_t radius, uint8_t value) noexcept
{
    if (m_mask == nullptr || radius < 0)
        return;
    const YRect& clip = GetClipRect();
    const int32_t cx = centre.x, cy = centre.y, r = radius;
    if (cx + r < clip.left || cx - r > clip.right || cy + r < clip.top || cy - r > clip.bottom)
        return;
    DropRuns();
    DropDerived();
    const int32_t width = GetWidth();
    const auto weight = [r](int32_t j, int32_t i) {
        const double c = std::min(1.0, r + 1 - std::sqrt(double(i) * i + double(j) * j));
        return c > 0 ? static_cast<int32_t>(std::lround(c * 255)) : 0;
    };
    const auto add = [&](int32_t j, int32_t i, int32_t w) {
        uint8_t& d = m_mask[(cy + i) * width + cx + j];
        d = static_cast<uint8_t>(std::min(255, d + (((value + 1) * w) >> 8)));
    };
    const int32_t firstRow = std::max(-r, clip.top - cy), lastRow = std::min(r, clip.bottom - cy);
    for (int32_t i = firstRow; i <= lastRow; ++i)
    {
        // With radius 2 the rows are 3, 5, 5, 5 and 3 pixels wide. Radius 0 makes h negative,
        // which is held at 0 and gives one full pixel.
        const float h = float(r) * float(r) - (float(std::abs(i)) - 0.5f) * (float(std::abs(i)) - 0.5f);
        const int32_t half = static_cast<int32_t>(std::sqrt(std::max(h, 0.0f)) + 0.5f);
        const int32_t first = std::max(-half, clip.left - cx), last = std::min(half, clip.right - cx);
        if (last < first)
            continue;
        if ((i == firstRow && i < 0) || i == lastRow)
        {
            for (int32_t j = first; j <= last; ++j)
                add(j, i, weight(j, i));
            continue;
        }
        add(first, i, weight(first, i));
        for (int32_t j = first + 1; j < last; ++j)
            add(j, i, 255);
        // Bytes are added, not replaced, so the pixel of a one-pixel row must not be visited
        // twice.
        if (last > first)
            add(last, i, weight(last, i));
    }
}
