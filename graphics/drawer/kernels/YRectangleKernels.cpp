/*
 * Breaks lines, rectangles and round rectangles into runs, blocks and single pixels that the shape
 * visitors blend in mode M. Each method first wraps the target in a `Canvas` and paints nothing if
 * it is closed. The round shapes reduce the requested radius to one that fits and fall back to
 * square corners when less than 1 is left. The pieces of a round shape are cut so that they meet
 * without overlapping, because in a blending mode a pixel painted twice would come out wrong; a
 * change to one piece's limits therefore needs a matching change in its neighbours.
 */
#include "graphics/drawer/kernels/YRectangleKernels.h"

#include "graphics/drawer/kernels/detail/YShapeVisits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace YShapeVisits;

namespace
{
// The largest radius whose square is a 32-bit number.
constexpr int64_t kMaxRadius = 46340;

// Limits the radius so that opposite corners at most meet: a rectangle from 0 to 10 across and 0
// to 6 down with radius 5 gets min(5, 5, 3) = 3. The edges are widened before subtracting to avoid
// overflow. A result below 1, also from a negative radius, means square corners to the callers.
int64_t EffectiveRadius(const YRect& rect, int32_t radius) noexcept
{
    const int64_t halfWidth = (int64_t{rect.right} - rect.left) / 2;
    const int64_t halfHeight = (int64_t{rect.bottom} - rect.top) / 2;
    return std::min({int64_t{radius}, halfWidth, halfHeight, kMaxRadius});
}

// The plain outline: top row, bottom row, then the columns between them, each pixel once.
template <YBlendMode M> void PlainOutline(const Canvas& canvas, const YRect& r, const YColor& colour) noexcept
{
    RowRun<M>(canvas, r.left, r.right, r.top, colour);
    // A rectangle one row high has the same top and bottom row, which must be blended once only;
    // the test on left and right below does the same for a single column.
    if (r.bottom != r.top)
        RowRun<M>(canvas, r.left, r.right, r.bottom, colour);
    if (int64_t{r.bottom} - r.top < 2)
        return;
    ColumnRun<M>(canvas, r.left, int64_t{r.top} + 1, int64_t{r.bottom} - 1, colour);
    if (r.right != r.left)
        ColumnRun<M>(canvas, r.right, int64_t{r.top} + 1, int64_t{r.bottom} - 1, colour);
}

// Coverage of a filled corner's pixel whose squared distance from the centre is squared:
// c = min(r - sqrt(squared) + 1, 1), 0 below 0, else c x 255 rounded to nearest even (the
// processor's rounding), all in single precision.
uint32_t DistanceCoverage(int64_t r, int64_t squared) noexcept
{
    float c = (static_cast<float>(r) - std::sqrt(static_cast<float>(squared))) + 1.0f;
    c = std::min(c, 1.0f);
    return c < 0 ? 0u : static_cast<uint32_t>(std::nearbyint(c * 255.0f)) & 255u;
}

// Half width of a filled corner row at vertical offset dy: trunc(sqrt(r^2 - (|dy| - 0.5)^2) + 0.99).
int64_t HalfWidth(int64_t r, int64_t dy) noexcept
{
    // Adding 0.99 takes in almost any partly covered pixel: with r = 4 and dy = 2, sqrt(13.75) +
    // 0.99 = 4.698 gives 4. Callers keep |dy| at most r and r at least 1, so the root's argument
    // stays positive.
    const float f = static_cast<float>(std::abs(dy)) - 0.5f;
    return static_cast<int64_t>(std::sqrt(static_cast<float>(r * r) - f * f) + 0.99f);
}
} // namespace

// The ends may come in either order and both are painted.
template <YBlendMode M>
void YRectangleKernels<M>::Row(YBitmap& target, int32_t xA, int32_t y, int32_t xB, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (!canvas.IsClosed())
        RowRun<M>(canvas, std::min(xA, xB), std::max(xA, xB), y, colour);
}

template <YBlendMode M>
void YRectangleKernels<M>::Column(YBitmap& target, int32_t x, int32_t yA, int32_t yB, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (!canvas.IsClosed())
        ColumnRun<M>(canvas, x, std::min(yA, yB), std::max(yA, yB), colour);
}

// Unlike `Row` and `Column`, this passes the edges on in the order given, without sorting them.
template <YBlendMode M>
void YRectangleKernels<M>::Rectangle(YBitmap& target, const YRect& rect, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (!canvas.IsClosed())
        PlainOutline<M>(canvas, rect, colour);
}

template <YBlendMode M>
void YRectangleKernels<M>::FillRectangle(YBitmap& target, YRect rect, const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (!canvas.IsClosed())
        Block<M>(canvas, rect.left, rect.top, rect.right, rect.bottom, colour);
}

// Paints the straight edges first, then traces one octant of the corner arc and mirrors it into
// all four corners.
template <YBlendMode M>
void YRectangleKernels<M>::RoundRectangle(YBitmap& target, const YRect& rect, int32_t radius,
                                          const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (canvas.IsClosed())
        return;
    const int64_t r = EffectiveRadius(rect, radius);
    if (r < 1)
        return PlainOutline<M>(canvas, rect, colour);
    const int64_t x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
    // Each straight run stops one pixel before the far corner's centre line, and that pixel is
    // visited separately below. When the width is exactly 2r the horizontal runs are empty and
    // those visits still paint the one pixel between the arcs. The arcs begin one pixel further
    // out, at k = 1.
    RowRun<M>(canvas, x1 + r, x2 - r - 1, y1, colour);
    RowRun<M>(canvas, x1 + r, x2 - r - 1, y2, colour);
    ColumnRun<M>(canvas, x1, y1 + r, y2 - r - 1, colour);
    ColumnRun<M>(canvas, x2, y1 + r, y2 - r - 1, colour);
    Visit<M>(canvas, x2 - r, y2, 255, colour);
    Visit<M>(canvas, x2 - r, y1, 255, colour);
    Visit<M>(canvas, x2, y2 - r, 255, colour);
    Visit<M>(canvas, x1, y2 - r, 255, colour);
    // Corner centres with their outward signs: bottom-right, top-right, bottom-left, top-left.
    const int64_t cx[4] = {x2 - r, x2 - r, x1 + r, x1 + r}, cy[4] = {y2 - r, y1 + r, y2 - r, y1 + r};
    const int64_t sx[4] = {1, 1, -1, -1}, sy[4] = {1, -1, 1, -1};
    // The steep pixel at offsets (k, j) of every corner and, unless steepOnly, the flat one (j, k).
    const auto corners = [&](int64_t k, int64_t j, int32_t c, bool steepOnly) {
        for (int i = 0; i < 4; ++i)
            Visit<M>(canvas, cx[i] + sx[i] * k, cy[i] + sy[i] * j, c, colour);
        // On the diagonal k equals j, so the flat pixels would be the steep ones again; steepOnly
        // keeps them from being blended twice.
        if (!steepOnly)
            for (int i = 0; i < 4; ++i)
                Visit<M>(canvas, cx[i] + sx[i] * j, cy[i] + sy[i] * k, c, colour);
    };
    // The same walk as a circle's outline. With r = 4, step 1 gives row 4 coverage 222 and row 3
    // the remaining 33; step 2 gives 118 and 137; step 3 has j = 3, which is the diagonal, and
    // ends the loop. As k rises j falls, so the loop ends before r - k can become negative.
    for (int64_t k = 1;; ++k)
    {
        const float v = std::sqrt(static_cast<float>((r + k) * (r - k)));
        const auto j = static_cast<int64_t>(v + 1.0f);
        const float l = std::fabs(static_cast<float>(j) - v);
        const auto d = static_cast<int32_t>(255.0f - l * 255.0f);
        if (k + 1 < j)
        {
            corners(k, j, d, false);
            if (d != 255)
                corners(k, j - 1, 255 - d, false);
            continue;
        }
        // The last step closes the arc at the corners' diagonals.
        if (k < j)
        {
            // Here j is k + 1, so the outer pixel still has eight distinct mirrors, but the inner
            // one at (k, k) has only four.
            corners(k, j, d, false);
            if (d != 255)
                corners(k, j - 1, 255 - d, true);
        }
        else
            corners(k, j, d, true);
        return;
    }
}

// Fills three full-coverage blocks, then adds the corner pixels row by row to the left of lc and
// from rc rightwards.
template <YBlendMode M>
void YRectangleKernels<M>::FillRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius,
                                              const YColor& colour) noexcept
{
    const Canvas canvas(target);
    if (canvas.IsClosed())
        return;
    const int64_t r = EffectiveRadius(rect, radius);
    const int64_t x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
    if (r < 1)
        return Block<M>(canvas, x1, y1, x2, y2, colour);
    const int64_t lc = x1 + r, rc = x2 - r, ct = y1 + r, cb = y2 - r;
    // The blocks above and below the middle stop at rc - 1 because column rc is painted by the
    // corner rows. The middle block spans the full width and stops at cb - 1, since row cb belongs
    // to the lower corners; with a height of exactly 2r, ct equals cb and the middle is empty.
    Block<M>(canvas, lc, y1, rc - 1, ct - 1, colour);
    Block<M>(canvas, lc, cb, rc - 1, y2, colour);
    Block<M>(canvas, x1, ct, x2, cb - 1, colour);
    // An end row reaches n pixels beyond the centre columns, each with its own coverage.
    const auto endRow = [&](int64_t y) {
        if (!canvas.ContainsRow(y))
            return;
        // The outermost row lies r from the corner centres, so only the pixels straight above or
        // below them are fully covered. With r = 4, n is 2 and the coverages at distances 0, 1 and
        // 2 are 255, 224 and 135.
        const int64_t n = HalfWidth(r, r);
        for (int64_t d = -n; d <= -1; ++d)
            Visit<M>(canvas, lc + d, y, static_cast<int32_t>(DistanceCoverage(r, r * r + d * d)), colour);
        for (int64_t d = 0; d <= n; ++d)
            Visit<M>(canvas, rc + d, y, static_cast<int32_t>(DistanceCoverage(r, r * r + d * d)), colour);
    };
    // A corner row: its outermost pixel on each side antialiased, full coverage up to the band.
    const auto cornerRow = [&](int64_t y, int64_t dy) {
        if (!canvas.ContainsRow(y))
            return;
        // With r = 4 and dy = 2, h is 4 and the edge pixel's squared distance 20 gives coverage
        // 135.
        const int64_t h = HalfWidth(r, dy);
        const auto edge = static_cast<int32_t>(DistanceCoverage(r, h * h + dy * dy));
        Visit<M>(canvas, lc - h, y, edge, colour);
        RowRun<M>(canvas, lc - h + 1, lc - 1, y, colour);
        RowRun<M>(canvas, rc, rc + h - 1, y, colour);
        Visit<M>(canvas, rc + h, y, edge, colour);
    };
    endRow(y1);
    // Only the visible corner rows are walked.
    for (int64_t dy = std::max<int64_t>(1 - r, canvas.clip.top - ct); dy <= std::min<int64_t>(-1, canvas.clip.bottom - ct);
         ++dy)
        cornerRow(ct + dy, dy);
    // The lower corners start at offset 0 while the upper ones stop at -1, so the row through the
    // centres is painted once even when ct equals cb. Offsets of r in either direction are left to
    // endRow.
    for (int64_t dy = std::max<int64_t>(0, canvas.clip.top - cb); dy <= std::min<int64_t>(r - 1, canvas.clip.bottom - cb);
         ++dy)
        cornerRow(cb + dy, dy);
    endRow(y2);
}

// As the bodies are defined in this source file, other files can only link to the modes
// instantiated here; a new painting mode needs its own line.
template struct YRectangleKernels<YBlendMode::AlphaBlend>;
template struct YRectangleKernels<YBlendMode::Combine>;
template struct YRectangleKernels<YBlendMode::Modulate>;
template struct YRectangleKernels<YBlendMode::Screen>;
template struct YRectangleKernels<YBlendMode::ModulateScreen>;
template struct YRectangleKernels<YBlendMode::ScreenModulate>;
template struct YRectangleKernels<YBlendMode::Color>;
template struct YRectangleKernels<YBlendMode::ColorWithSaturation>;
template struct YRectangleKernels<YBlendMode::ColorMulSaturation>;
template struct YRectangleKernels<YBlendMode::CopyS>;
template struct YRectangleKernels<YBlendMode::CopyV>;
template struct YRectangleKernels<YBlendMode::Copy>;
template struct YRectangleKernels<YBlendMode::Overlay>;
template struct YRectangleKernels<YBlendMode::Invert>;
template struct YRectangleKernels<YBlendMode::Add>;
template struct YRectangleKernels<YBlendMode::Subtract>;
template struct YRectangleKernels<YBlendMode::Average>;
template struct YRectangleKernels<YBlendMode::Min>;
template struct YRectangleKernels<YBlendMode::Max>;
template struct YRectangleKernels<YBlendMode::Lighten>;
template struct YRectangleKernels<YBlendMode::Darken>;
template struct YRectangleKernels<YBlendMode::Difference>;
template struct YRectangleKernels<YBlendMode::IncContrast>;
template struct YRectangleKernels<YBlendMode::DecContrast>;
template struct YRectangleKernels<YBlendMode::LightenByContrast>;
template struct YRectangleKernels<YBlendMode::DarkenByContrast>;
