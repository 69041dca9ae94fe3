/*
 * Turns a circle's centre and radius into pixel positions with coverages from 0 to 255 and hands
 * them to the shape visitors, which blend them in mode M. Both methods wrap the target in a
 * `Canvas`, leave early when it is closed or the circle's square misses the clip rectangle, and
 * then work in offsets from the centre. The outline walks one octant and mirrors it, while the
 * disc goes row by row with full-coverage runs between antialiased ends. Centre and radius are
 * widened to 64 bits first, so adding them cannot overflow near the int32_t limits.
 */
#include "graphics/drawer/kernels/YCircleKernels.h"

#include "graphics/drawer/kernels/detail/YShapeVisits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace YShapeVisits;

// The axis pixels come first and the octant walk starts at column 1, because mirroring column 0
// would send two of its eight reflections to each axis pixel and blend it twice.
template <YBlendMode M>
void YCircleKernels<M>::Circle(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (canvas.IsClosed() || std::abs(r) > 46340 || canvas.clip.right < cx - r || cx + r < canvas.clip.left ||
        canvas.clip.bottom < cy - r || cy + r < canvas.clip.top)
        return;
    Visit<M>(canvas, cx, cy + r, 255, colour);
    Visit<M>(canvas, cx, cy - r, 255, colour);
    Visit<M>(canvas, cx + r, cy, 255, colour);
    Visit<M>(canvas, cx - r, cy, 255, colour);
    // The eight pixels of column offset v at row offset u (or, with quarter, only the four that
    // mirror across the axes, which at the diagonal are also those of the other octant).
    const auto octants = [&](int64_t v, int64_t u, int32_t c, bool quarter) {
        Visit<M>(canvas, cx + v, cy + u, c, colour);
        Visit<M>(canvas, cx + v, cy - u, c, colour);
        Visit<M>(canvas, cx - v, cy + u, c, colour);
        Visit<M>(canvas, cx - v, cy - u, c, colour);
        if (quarter)
            return;
        Visit<M>(canvas, cx + u, cy + v, c, colour);
        Visit<M>(canvas, cx + u, cy - v, c, colour);
        Visit<M>(canvas, cx - u, cy + v, c, colour);
        Visit<M>(canvas, cx - u, cy - v, c, colour);
    };
    int64_t v = 1, u = 0;
    int32_t c = 0;
    // P = r^2 - v^2 is negative only for r = 0, whose ring is the centre alone.
    const auto column = [&]() {
        // The factored form is exact in 64 bits; precision is first lost in the conversion to
        // float. The lambda updates u and c for the current v, so it must run again after each
        // change of v.
        const int64_t p = (r - v) * (r + v);
        if (p < 0)
            return false;
        const float f = std::sqrt(static_cast<float>(p));
        u = static_cast<int64_t>(f + 1.0f);
        const float g = std::fabs(static_cast<float>(u) - f);
        c = static_cast<int32_t>(255.0f - g * 255.0f);
        return true;
    };
    if (!column())
        return;
    // With r = 5, column 1 has f = 4.899, so row 5 gets 229 and row 4 gets 26; column 3 has f = 4
    // exactly, so row 5 gets 0 and row 4 gets 255. The result of column() can be ignored here: v +
    // 1 < u keeps v below |r|, so p stays non-negative after the step.
    for (; v + 1 < u; ++v, column())
    {
        octants(v, u, c, false);
        if (c != 255)
            octants(v, u - 1, 255 - c, false);
    }
    // Here u is v + 1, so the inner pixel (v, u - 1) lies on the diagonal, where swapping the
    // offsets gives the same four pixels; hence the quarter form. When v has reached u instead,
    // the outer pixel is on the diagonal and its inner neighbour was already painted as a mirror
    // of the previous column.
    if (v < u)
    {
        octants(v, u, c, false);
        if (c != 255)
            octants(v, u - 1, 255 - c, true);
    }
    else
        octants(v, u, c, true);
}

template <YBlendMode M>
void YCircleKernels<M>::FillCircle(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    // Beyond 2^30 the squared distances would leave 64 bits.
    if (canvas.IsClosed() || r > (int64_t{1} << 30) || cx - r > canvas.clip.right || cx + r < canvas.clip.left || cy - r > canvas.clip.bottom ||
        cy + r < canvas.clip.top)
        return;
    // A radius below 0 makes top greater than bottom, so the loop never runs.
    const int64_t top = std::max(-r, canvas.clip.top - cy), bottom = std::min(r, canvas.clip.bottom - cy);
    const auto coverage = [&](int64_t i, int64_t j) {
        const float d = std::sqrt(static_cast<float>(i * i + j * j));
        const float c = std::min((static_cast<float>(r) - d) + 1.0f, 1.0f);
        return c < 0 ? 0 : static_cast<int32_t>(std::nearbyint(c * 255.0f));
    };
    const double rSquared = static_cast<double>(r * r);
    for (int64_t i = top; i <= bottom; ++i)
    {
        const double f = static_cast<double>(static_cast<float>(std::abs(i))) - 0.5;
        const auto rest = static_cast<float>(rSquared - f * f);
        if (rest < 0)
            continue;
        // With r = 5 and i = 4, rest is 25 - 12.25 = 12.75 and h = trunc(3.571 + 0.5) = 4.
        const auto h = static_cast<int64_t>(std::sqrt(rest) + 0.5f);
        const int64_t left = std::max(-h, canvas.clip.left - cx), right = std::min(h, canvas.clip.right - cx);
        if (left > right)
            continue;
        const int64_t y = cy + i;
        // The last visible row, and a first visible row above the centre, are caps: every pixel
        // there takes its distance coverage.
        const bool cap = i == bottom || (i == top && top < 0);
        // Near the poles several pixels of a row can lie outside the radius, so full coverage
        // between the ends would be too much: with r = 5, row 5 gives 255, 230 and 157 at column
        // offsets 0, 1 and 2.
        if (cap)
        {
            for (int64_t j = left; j <= right; ++j)
                Visit<M>(canvas, cx + j, y, coverage(i, j), colour);
            continue;
        }
        Visit<M>(canvas, cx + left, y, coverage(i, left), colour);
        // The run leaves out both ends, which are blended on their own. A span of one pixel is
        // painted by the left visit alone, hence the test before the right one.
        RowRun<M>(canvas, cx + left + 1, cx + right - 1, y, colour);
        if (right > left)
            Visit<M>(canvas, cx + right, y, coverage(i, right), colour);
    }
}

// The method bodies are in this source file, so each mode is instantiated here; a mode used
// elsewhere without its line would be undefined at link time.
template struct YCircleKernels<YBlendMode::AlphaBlend>;
template struct YCircleKernels<YBlendMode::Combine>;
template struct YCircleKernels<YBlendMode::Modulate>;
template struct YCircleKernels<YBlendMode::Screen>;
template struct YCircleKernels<YBlendMode::ModulateScreen>;
template struct YCircleKernels<YBlendMode::ScreenModulate>;
template struct YCircleKernels<YBlendMode::Color>;
template struct YCircleKernels<YBlendMode::ColorWithSaturation>;
template struct YCircleKernels<YBlendMode::ColorMulSaturation>;
template struct YCircleKernels<YBlendMode::CopyS>;
template struct YCircleKernels<YBlendMode::CopyV>;
template struct YCircleKernels<YBlendMode::Copy>;
template struct YCircleKernels<YBlendMode::Overlay>;
template struct YCircleKernels<YBlendMode::Invert>;
template struct YCircleKernels<YBlendMode::Add>;
template struct YCircleKernels<YBlendMode::Subtract>;
template struct YCircleKernels<YBlendMode::Average>;
template struct YCircleKernels<YBlendMode::Min>;
template struct YCircleKernels<YBlendMode::Max>;
template struct YCircleKernels<YBlendMode::Lighten>;
template struct YCircleKernels<YBlendMode::Darken>;
template struct YCircleKernels<YBlendMode::Difference>;
template struct YCircleKernels<YBlendMode::IncContrast>;
template struct YCircleKernels<YBlendMode::DecContrast>;
template struct YCircleKernels<YBlendMode::LightenByContrast>;
template struct YCircleKernels<YBlendMode::DarkenByContrast>;
