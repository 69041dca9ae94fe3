/*
 * Writes a solid colour whose alpha comes from mask coverage, replacing the target's pixels
 * instead of blending with them. `AlphaMaskCopy` clips first, then takes either the mask's runs or
 * whole rows, and both paths end in `CopyCoverageRow`, which does no bounds checks and relies on
 * that clipping.
 */
#include "graphics/drawer/kernels/YMaskCopyKernel.h"

#include <algorithm>

namespace
{
// Writes count pixels from coverage bytes. The colour alphas 255 and 0 need no multiplication:
// ((255 + 1) x m) >> 8 is m itself, ((0 + 1) x m) >> 8 is 0.
template <bool Invert>
void CopyCoverageRow(YColor* pixels, const uint8_t* coverage, int32_t count, uint32_t rgb, uint32_t alpha) noexcept
{
    // Both branches yield an unsigned 32-bit value, so the later shift by 24 cannot overflow a
    // signed int. With alpha 127, a coverage of 200 gives (128 x 200) >> 8 = 100.
    const auto byte = [](uint8_t m) { return Invert ? 255u - m : uint32_t{m}; };
    if (alpha == 255)
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = YColor(rgb | (byte(coverage[i]) << 24));
    else if (alpha == 0)
        std::fill(pixels, pixels + count, YColor(rgb));
    else
        for (int32_t i = 0; i < count; ++i)
            pixels[i] = YColor(rgb | ((((alpha + 1) * byte(coverage[i])) >> 8) << 24));
}
} // namespace

void AlphaMaskCopy(YBitmap& target, YRect dest, const YAlphaMask& mask, YPoint origin, YColor colour,
                   bool invert) noexcept
{
    YColor* pixels = target.GetPixels();
    const uint8_t* coverage = mask.GetMask();
    // The clipping adjusts dest and origin, so everything derived from them must be computed after
    // this test.
    if (pixels == nullptr || coverage == nullptr || target.ClipBltRects(dest, mask, origin))
        return;
    const uint32_t rgb = colour.Value() & 0x00FFFFFFu;
    const uint32_t alpha = colour.Alpha();
    const int64_t stride = target.GetWidth();
    const int32_t width = mask.GetWidth();
    // Inverted painting cannot use the runs, since the pixels outside them must be written too.
    if (!invert && mask.HasRuns())
    {
        // The runs are in row order: skip to the first row of the part, stop past its last.
        const int32_t lastRow = origin.y + (dest.bottom - dest.top);
        // Right and bottom edges are inclusive: dest rows 10 to 19 with origin.y = 3 end at mask
        // row 12.
        const int32_t lastColumn = origin.x + (dest.right - dest.left);
        const YArray<YAlphaMask::Run>& runs = mask.GetRuns();
        const YAlphaMask::Run* run = std::lower_bound(runs.begin(), runs.end(), origin.y,
                                                      [](const YAlphaMask::Run& r, int32_t row) { return r.row < row; });
        for (; run != runs.end() && run->row <= lastRow; ++run)
        {
            // Trims the run to the visible columns; one wholly to the left or right ends up with
            // last < first.
            const int32_t first = std::max(run->first, origin.x);
            const int32_t last = std::min(run->last, lastColumn);
            if (last < first)
                continue;
            YColor* to = pixels + (run->row + dest.top - origin.y) * stride + (first + dest.left - origin.x);
            CopyCoverageRow<false>(to, coverage + static_cast<int64_t>(run->row) * width + first, last - first + 1,
                                   rgb, alpha);
        }
        return;
    }
    const int32_t count = dest.right - dest.left + 1;
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
    {
        YColor* to = pixels + y * stride + dest.left;
        // The row product is widened to 64 bits so that a large mask cannot overflow it.
        const uint8_t* from = coverage + static_cast<int64_t>(origin.y + (y - dest.top)) * width + origin.x;
        if (invert)
            CopyCoverageRow<true>(to, from, count, rgb, alpha);
        else
            CopyCoverageRow<false>(to, from, count, rgb, alpha);
    }
}
