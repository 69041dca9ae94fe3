/*
 * Paints a scaled, repeated, turned or sector-cut part of a source bitmap onto a target, with one
 * painting mode per template instance. A kernel clips dest, finds a source sample for the
 * destination pixels it keeps, and hands pixel and sample to a `SampleSink`, which applies the
 * mode. Plain scaling and turning leave the walk to `YBitmapWalks`, or for the Copy mode to the
 * bitmap itself, while the repeating and sector kernels walk the rows here. For the alpha blend
 * the sink holds back up to 64 pixels, so the last ones reach the target only when the sink is
 * destroyed at the kernel's end.
 */
#include "graphics/drawer/kernels/YScaledBlitKernels.h"

#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/raster/YBitmapWalks.h"
#include "graphics/raster/YStretchGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Takes each destination pixel with its sample from a walk and paints it with mode M. The alpha
// blend gathers runs of neighbouring pixels and paints them with its row forms (`YBlendRows`);
// every other mode paints each pixel at once.
template <YBlendMode M> class SampleSink
{
public:
    explicit SampleSink(uint32_t opacity) noexcept : m_opacity(opacity) {}
    // A copy would carry the same pending run, and its destructor would paint those pixels a
    // second time. With copying deleted, the walks have to take the sink by reference.
    SampleSink(const SampleSink&) = delete;
    SampleSink& operator=(const SampleSink&) = delete;
    ~SampleSink() { Flush(); }

    void operator()(YColor& pixel, YColor sample) noexcept
    {
        if constexpr (M == YBlendMode::AlphaBlend)
        {
            // A run ends when the buffer is full or the new pixel is not the direct neighbour of
            // the last one. With 3 samples held from x = 10 the run goes on only at x = 13; x = 14
            // first paints the three. The address alone decides, so a run may continue from the
            // end of one row into the start of the next where the two are adjacent in memory.
            if (m_count == kRun || (m_count != 0 && &pixel != m_first + m_count))
                Flush();
            if (m_count == 0)
                m_first = &pixel;
            // The target pixel keeps its old value until the flush, so code that reads the target
            // between two calls does not see this sample yet.
            m_samples[m_count++] = sample;
        }
        else
            BlendPixel<M>(pixel, sample, EffectiveAlpha(sample.Alpha(), m_opacity));
    }

    void Flush() noexcept
    {
        if (m_count != 0)
            BlendSampleRow<M>(m_first, m_samples, m_count, m_opacity);
        m_count = 0;
    }

private:
    static constexpr int32_t kRun = 64;
    uint32_t m_opacity;
    YColor* m_first = nullptr;
    int32_t m_count = 0;
    // Modes that paint at once leave the buffer unused and m_count at 0; one element remains
    // because C++ has no arrays of size 0.
    YColor m_samples[M == YBlendMode::AlphaBlend ? kRun : 1];
};

// offset mod size for offset >= 0 and size >= 1, in 64 bits.
int32_t Phase(int64_t offset, int64_t size) noexcept
{
    // The remainder is below size, which the callers derive from a source's rows or columns, so it
    // fits 32 bits.
    return static_cast<int32_t>(offset % size);
}

// The number of source rows (or columns) first..last that lie in a source of size rows, with the
// first held to 0; 0 or less when the range misses the source.
int64_t RepeatCount(int32_t& first, int32_t last, int32_t size) noexcept
{
    // The caller's variable changes too, and its pattern then starts on the held value. Rows -2..3
    // of a source of 10 give first = 0 and a count of 4; rows 12..15 give 9 - 12 + 1 = -2, a miss.
    first = std::max(first, 0);
    return int64_t{std::min(last, size - 1)} - first + 1;
}
} // namespace

template <YBlendMode M>
void YScaledBlitKernels<M>::StretchBlt(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0,
                                       float sx1, float sy1, const YColor& colour, int filter) noexcept
{
    // `if constexpr` drops the other branch at compile time, so the Copy instance has no sink
    // here, unlike in the three kernels that walk the rows themselves.
    if constexpr (M == YBlendMode::Copy)
        target.StretchCopy(dest, source, sx0, sy0, sx1, sy1, colour, filter);
    else
    {
        // An alpha blend at opacity 0 weighs every sample 0: nothing to sample.
        if (M == YBlendMode::AlphaBlend && colour.Alpha() == 0)
            return;
        SampleSink<M> sink(colour.Alpha());
        YBitmapWalks::Stretched(target, dest, source, sx0, sy0, sx1, sy1, filter, sink);
    }
}

template <YBlendMode M>
void YScaledBlitKernels<M>::StretchBltH(YBitmap& target, YRect dest, const YBitmap& source, float sx0, int32_t top,
                                        float sx1, int32_t bottom, const YColor& colour) noexcept
{
    YColor* pixels = target.GetPixels();
    const YColor* from = source.GetPixels();
    // The negated comparison also turns away a NaN in sx0 or sx1, for which a plain sx0 > sx1
    // would be false.
    if (pixels == nullptr || from == nullptr || dest.IsEmpty() || !(sx0 <= sx1) || bottom < top)
        return;
    const YRect& clip = target.GetClipRect();
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t patternTop = dest.top;
    YStretchAxis columns;
    // Needs the left and right edges as passed, since the scale belongs to the full width:
    // clipping them beforehand would squeeze sx0..sx1 into the visible columns.
    columns.Clip(dest.left, dest.right, clip.left, clip.right, sw, sx0, sx1);
    dest.top = std::max(dest.top, clip.top);
    dest.bottom = std::min(dest.bottom, clip.bottom);
    int32_t firstRow = top;
    const int64_t rows = RepeatCount(firstRow, bottom, sh);
    // `Phase` divides by rows, so a count below 1 must not get past this point.
    if (dest.IsEmpty() || rows < 1)
        return;
    const bool nearest = sw < 2 || sh < 2;
    SampleSink<M> sink(colour.Alpha());
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        // With dest.top passed as 10 and clipped to 15, and source rows 2..4, the first visible
        // row has the offset 5, and 5 mod 3 = 2 picks source row 4, just as if the hidden rows had
        // been walked.
        const int32_t sourceRow = firstRow + Phase(int64_t{y} - patternTop, rows);
        const YColor* sourcePixels = from + static_cast<int64_t>(sourceRow) * sw;
        YColor* row = pixels + static_cast<int64_t>(y) * target.GetWidth();
        for (int32_t x = dest.left; x <= dest.right; ++x)
        {
            const float sx = columns.At(x, dest.left);
            sink(row[x], nearest ? sourcePixels[YBitmapWalks::Nearest(sx, sw)]
                                 : YBitmapWalks::Bilinear(from, sw, sh, sx, static_cast<float>(sourceRow)));
        }
    }
}

// Works as `StretchBltH` with the axes exchanged: the scaled position is found once per
// destination row, and the repeat runs inside the row.
template <YBlendMode M>
void YScaledBlitKernels<M>::StretchBltV(YBitmap& target, YRect dest, const YBitmap& source, int32_t left, float sy0,
                                        int32_t right, float sy1, const YColor& colour) noexcept
{
    YColor* pixels = target.GetPixels();
    const YColor* from = source.GetPixels();
    if (pixels == nullptr || from == nullptr || dest.IsEmpty() || right < left || !(sy0 <= sy1))
        return;
    const YRect& clip = target.GetClipRect();
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    const int32_t patternLeft = dest.left;
    YStretchAxis rows;
    rows.Clip(dest.top, dest.bottom, clip.top, clip.bottom, sh, sy0, sy1);
    dest.left = std::max(dest.left, clip.left);
    dest.right = std::min(dest.right, clip.right);
    int32_t firstColumn = left;
    const int64_t columns = RepeatCount(firstColumn, right, sw);
    if (dest.IsEmpty() || columns < 1)
        return;
    const bool nearest = sw < 2 || sh < 2;
    const int32_t lastColumn = firstColumn + static_cast<int32_t>(columns) - 1;
    // Source columns 2..4 with dest.left passed as 10 and clipped to 15 give 2 + 5 mod 3 = 4, so a
    // row starts on the last pattern column and its next pixel wraps to 2.
    const int32_t startColumn = firstColumn + Phase(int64_t{dest.left} - patternLeft, columns);
    SampleSink<M> sink(colour.Alpha());
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        const float sy = rows.At(y, dest.top);
        const YColor* nearestRow = from + static_cast<int64_t>(YBitmapWalks::Nearest(sy, sh)) * sw;
        YColor* row = pixels + static_cast<int64_t>(y) * target.GetWidth();
        // The pattern column steps on with the destination column and wraps at the range's end,
        // which is (x - left as passed) mod n without a division per pixel.
        int32_t column = startColumn;
        for (int32_t x = dest.left; x <= dest.right; ++x)
        {
            sink(row[x], nearest ? nearestRow[column]
                                 : YBitmapWalks::Bilinear(from, sw, sh, static_cast<float>(column), sy));
            column = column == lastColumn ? firstColumn : column + 1;
        }
    }
}

template <YBlendMode M>
void YScaledBlitKernels<M>::RotatedBlt(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0,
                                       float sx1, float sy1, float angle, const YColor& colour) noexcept
{
    if constexpr (M == YBlendMode::Copy)
        target.RotatedCopy(dest, source, sx0, sy0, sx1, sy1, angle, colour);
    else
    {
        SampleSink<M> sink(colour.Alpha());
        YBitmapWalks::Rotated(target, dest, source, sx0, sy0, sx1, sy1, angle, sink);
    }
}

// The angles only decide which pixels are painted, not where these are read: widening the sector
// uncovers more of the same scaled picture and shifts nothing.
template <YBlendMode M>
void YScaledBlitKernels<M>::StretchBltArc(YBitmap& target, YRect dest, const YBitmap& source, float sx0, float sy0,
                                          float sx1, float sy1, double angle1, double angle2,
                                          const YColor& colour) noexcept
{
    YColor* pixels = target.GetPixels();
    const YColor* from = source.GetPixels();
    if (pixels == nullptr || from == nullptr)
        return;
    // The sector's centre is that of dest as passed: clipping never moves it.
    const double cx = (static_cast<double>(dest.left) + dest.right) * 0.5;
    // Adding in double keeps two large edges from overflowing 32 bits and preserves the half:
    // edges 0 and 9 give a centre of 4.5, between two pixels.
    const double cy = (static_cast<double>(dest.top) + dest.bottom) * 0.5;
    const int32_t sw = source.GetWidth(), sh = source.GetHeight();
    YStretchGeometry geometry;
    if (!geometry.Clip(dest, target.GetClipRect(), sw, sh, sx0, sy0, sx1, sy1))
        return;
    const double low = std::min(angle1, angle2), high = std::max(angle1, angle2);
    constexpr double kTurn = 2 * std::numbers::pi;
    constexpr double kThreeQuarters = 1.5 * std::numbers::pi;
    constexpr double kQuarter = 0.5 * std::numbers::pi;
    SampleSink<M> sink(colour.Alpha());
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        const double dy = y - cy;
        // The clamp keeps the row inside the source whatever the rounding of the position gives.
        // It depends on y alone, so it is found once per row.
        const int32_t sourceRow = std::clamp(YStretchAxis::Truncate(geometry.SourceY(y, dest)), 0, sh - 1);
        const YColor* sourcePixels = from + static_cast<int64_t>(sourceRow) * sw;
        YColor* row = pixels + static_cast<int64_t>(y) * target.GetWidth();
        for (int32_t x = dest.left; x <= dest.right; ++x)
        {
            const double dx = x - cx;
            // The centre is a whole or half number on each axis, so only a pixel lying exactly on
            // it passes this test: edges 0 and 4 give 2, which x = 2 meets, while 4.5 is met by
            // none.
            const double m = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
            // From straight down, clockwise on screen: atan2 counts from the right towards the
            // bottom (rows grow downwards), so straight down is pi / 2 and becomes 2 pi.
            double direction = m + kThreeQuarters;
            // Straight left has m = pi; pi + 3 pi / 2 exceeds a full turn, so it becomes pi / 2.
            // Straight up (-pi / 2) gives pi and right (0) gives 3 pi / 2, so the direction grows
            // from down over left and up to right.
            if (direction > kTurn)
                direction = m - kQuarter;
            // Directions are above 0, so a range of -pi / 2 to pi / 2 paints just the quarter
            // between straight down and left; its negative half matches no pixel.
            if (!(low <= direction && direction <= high))
                continue;
            const int32_t sourceColumn = std::clamp(YStretchAxis::Truncate(geometry.SourceX(x, dest)), 0, sw - 1);
            sink(row[x], sourcePixels[sourceColumn]);
        }
    }
}

// The template bodies are in this source file, so other files can link only to the modes
// instantiated here; a new mode needs its own line.
template struct YScaledBlitKernels<YBlendMode::AlphaBlend>;
template struct YScaledBlitKernels<YBlendMode::Combine>;
template struct YScaledBlitKernels<YBlendMode::Modulate>;
template struct YScaledBlitKernels<YBlendMode::Screen>;
template struct YScaledBlitKernels<YBlendMode::ModulateScreen>;
template struct YScaledBlitKernels<YBlendMode::ScreenModulate>;
template struct YScaledBlitKernels<YBlendMode::Color>;
template struct YScaledBlitKernels<YBlendMode::ColorWithSaturation>;
template struct YScaledBlitKernels<YBlendMode::ColorMulSaturation>;
template struct YScaledBlitKernels<YBlendMode::CopyS>;
template struct YScaledBlitKernels<YBlendMode::CopyV>;
template struct YScaledBlitKernels<YBlendMode::Copy>;
template struct YScaledBlitKernels<YBlendMode::Overlay>;
template struct YScaledBlitKernels<YBlendMode::Invert>;
template struct YScaledBlitKernels<YBlendMode::Add>;
template struct YScaledBlitKernels<YBlendMode::Subtract>;
template struct YScaledBlitKernels<YBlendMode::Average>;
template struct YScaledBlitKernels<YBlendMode::Min>;
template struct YScaledBlitKernels<YBlendMode::Max>;
template struct YScaledBlitKernels<YBlendMode::Lighten>;
template struct YScaledBlitKernels<YBlendMode::Darken>;
template struct YScaledBlitKernels<YBlendMode::Difference>;
template struct YScaledBlitKernels<YBlendMode::IncContrast>;
template struct YScaledBlitKernels<YBlendMode::DecContrast>;
template struct YScaledBlitKernels<YBlendMode::LightenByContrast>;
template struct YScaledBlitKernels<YBlendMode::DarkenByContrast>;
