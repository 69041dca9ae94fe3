// Sampling and resampling of YBitmap: the bilinear and bicubic samplers of the stretch, rotate
// and arc kernels, and the whole-bitmap stretch, rotation, halving, resizing and colour bleeding.
#include "graphics/raster/YBitmap.h"

#include "graphics/raster/YBitmapWalks.h"
#include "graphics/raster/YStretchGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The Catmull-Rom cubic through p0..p3 at t, as a byte: 0 at or below 0 (and for NaN), 255 at or
// above 255, else truncated.
uint32_t CubicByte(float p0, float p1, float p2, float p3, float t) noexcept
{
    // The polynomial is in nested form, so t = 0 gives exactly p1 and t = 1 gives p2. Between them
    // the curve can leave the byte range: 0, 255, 255, 0 at t = 0.5 comes to 286.875, which the
    // limits below turn into 255.
    const float v = p1 + t * (0.5f * (p2 - p0) + t * (2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + t * (p3 - p0 + 3.0f * (p1 - p2)))));
    // Written as a negated comparison so that NaN takes this branch too; converting NaN or a value
    // outside the target's range to an integer is undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint32_t>(v);
}

float Channel(YColor c, int shift) noexcept
{
    return static_cast<float>((c.Value() >> shift) & 0xFF);
}

// The source value with its alpha scaled by the colour's: ((a + 1) x colour alpha) >> 8.
YColor ScaleAlpha(YColor value, uint32_t colourAlpha) noexcept
{
    // The + 1 makes a colour alpha of 255 neutral: 128 gives 129 x 255 >> 8 = 128, and 255 stays
    // 255. A colour alpha of 0 clears every alpha.
    const uint32_t alpha = ((uint32_t{value.Alpha()} + 1) * colourAlpha) >> 8;
    return YColor((value.Value() & 0x00FFFFFFu) | (alpha << 24));
}

// Division of an alpha-weighted channel sum (at most 255 x 1020 < 2^18) by an alpha sum d of 1 to
// 1020, exact: with m = ceil(2^28 / d), (n x m) >> 28 is floor(n / d) because n x (m d - 2^28) stays
// below n x d < 2^28. A multiply in place of the division that a translucent block of `Halve` needs
// three times.
struct AlphaSumReciprocals
{
    uint32_t m[4 * 255 + 1] = {};
    constexpr AlphaSumReciprocals()
    {
        // Starts at 1 because 0 has no reciprocal; m[0] stays 0, and `Halve` handles an alpha sum
        // of 0 without dividing.
        for (uint32_t d = 1; d <= 4 * 255; ++d)
            m[d] = static_cast<uint32_t>(((uint64_t{1} << 28) + d - 1) / d);
    }
};
constexpr AlphaSumReciprocals kAlphaSumReciprocals;

inline uint32_t DivideByAlphaSum(uint32_t n, uint32_t d) noexcept
{
    // The product needs 64 bits, as n can take 18 bits and m up to 29. For n = 1000 and d = 3, m
    // is 89478486 and the shift leaves 333.
    return static_cast<uint32_t>((uint64_t{n} * kAlphaSumReciprocals.m[d]) >> 28);
}
} // namespace

YColor YBitmap::SampleBilinear(float x, float y) const noexcept
{
    return YBitmapWalks::Bilinear(GetPixels(), m_width, m_height, x, y);
}

// Runs the cubic along four rows first, then once down the four results. Each row result is
// already cut to a whole byte, so swapping the two passes could change the rounding. All four
// channels are treated alike, with no weighting by alpha. The bitmap must hold 32-bit pixels,
// since nothing here tests for null.
YColor YBitmap::SampleBicubic(float x, float y) const noexcept
{
    const YColor* pixels = GetPixels();
    const int32_t ix = YStretchAxis::Truncate(x);
    const int32_t iy = YStretchAxis::Truncate(y);
    // Holding the fraction to 0..1 keeps the cubic between its two middle points when the position
    // lies outside the bitmap.
    const float tx = std::clamp(x - static_cast<float>(ix), 0.0f, 1.0f);
    const float ty = std::clamp(y - static_cast<float>(iy), 0.0f, 1.0f);
    int32_t columns[4];
    int32_t rows[4];
    for (int k = 0; k < 4; ++k)
    {
        // Neighbours beyond an edge repeat the edge pixel: in a width of 10, ix = 0 reads columns
        // 0, 0, 1, 2 and ix = 9 reads 8, 9, 9, 9. The sum is 64-bit so that an extreme ix cannot
        // overflow before it is clamped.
        columns[k] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{ix} - 1 + k, 0, m_width - 1));
        rows[k] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{iy} - 1 + k, 0, m_height - 1));
    }
    float rowValues[4][4]; // [row][channel]
    for (int r = 0; r < 4; ++r)
    {
        const YColor* row = pixels + static_cast<int64_t>(rows[r]) * m_width;
        for (int c = 0; c < 4; ++c)
        {
            const int shift = 8 * c;
            rowValues[r][c] = static_cast<float>(CubicByte(Channel(row[columns[0]], shift), Channel(row[columns[1]], shift),
                                                           Channel(row[columns[2]], shift), Channel(row[columns[3]], shift), tx));
        }
    }
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c)
        result |= CubicByte(rowValues[0][c], rowValues[1][c], rowValues[2][c], rowValues[3][c], ty) << (8 * c);
    return YColor(result);
}

// Overwrites the destination pixels instead of blending with them. Only the alpha of colour
// counts; its red, green and blue are ignored. On return dest holds the clipped area, and kChanged
// is set only if the walk visited a pixel.
void YBitmap::StretchCopy(YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1, YColor colour,
                          int filter) noexcept
{
    const uint32_t alpha = colour.Alpha();
    if (YBitmapWalks::Stretched(*this, dest, source, sx0, sy0, sx1, sy1, filter,
                                [alpha](YColor& pixel, YColor sample) { pixel = ScaleAlpha(sample, alpha); }))
        m_flags |= kChanged;
}

// Like `StretchCopy`, replaces pixels and uses only the colour's alpha. Pixels of dest whose
// turned position falls outside the source part keep their old value.
void YBitmap::RotatedCopy(YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1, float angle,
                          YColor colour) noexcept
{
    const uint32_t alpha = colour.Alpha();
    if (YBitmapWalks::Rotated(*this, dest, source, sx0, sy0, sx1, sy1, angle,
                              [alpha](YColor& pixel, YColor sample) { pixel = ScaleAlpha(sample, alpha); }))
        m_flags |= kChanged;
}

void YBitmap::Halve(const YBitmap& source)
{
    if (&source == this)
    {
        // The result is built in a second bitmap while this one still serves as the source. The
        // nested call sees two different bitmaps, so it does not come back to this branch.
        YBitmap half;
        half.Halve(*this);
        Release();
        TakeMemory(half);
        m_flags |= kChanged;
        return;
    }
    // Integer division drops an odd last column or row: 5 x 3 becomes 2 x 1. It also keeps 2 * x +
    // 1 and the lower row inside the source.
    const YSize size{source.m_width / 2, source.m_height / 2};
    if (source.m_paletteMode)
    {
        // Indices cannot be averaged, as neighbouring numbers need not be similar colours. Each 2
        // x 2 block gives its top-left index instead, and the palette is carried over unchanged.
        SetSizePalette(size);
        if (m_memory == nullptr)
            return;
        std::copy_n(source.GetPalette(), 256, GetPalette());
        const uint8_t* from = source.GetIndices();
        uint8_t* to = GetIndices();
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                to[static_cast<int64_t>(y) * size.width + x] = from[static_cast<int64_t>(2 * y) * source.m_width + 2 * x];
        m_flags |= kChanged;
        return;
    }
    SetSize(size);
    if (m_memory == nullptr)
        return;
    const YColor* from = source.GetPixels();
    YColor* to = GetPixels();
    for (int32_t y = 0; y < size.height; ++y)
    {
        const YColor* upper = from + static_cast<int64_t>(2 * y) * source.m_width;
        const YColor* lower = upper + source.m_width;
        for (int32_t x = 0; x < size.width; ++x)
        {
            const YColor block[4] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
            // Between 0 and 1020, this sum picks the case and is also the divisor for the colours.
            // At 0 there is nothing to divide by, so the block keeps its top-left colour with
            // alpha 0.
            const uint32_t alphaSum = uint32_t{block[0].Alpha()} + block[1].Alpha() + block[2].Alpha() + block[3].Alpha();
            uint32_t channels[3] = {0, 0, 0};
            YColor result;
            // For four opaque pixels the weighted mean reduces to the sum over 4, so this shorter
            // path gives the same bytes as the general one.
            if (alphaSum == 4 * 255)
            {
                for (const YColor& p : block)
                {
                    channels[0] += p.Red();
                    channels[1] += p.Green();
                    channels[2] += p.Blue();
                }
                result = YColor::FromRGBA(static_cast<uint8_t>(channels[0] >> 2), static_cast<uint8_t>(channels[1] >> 2),
                                          static_cast<uint8_t>(channels[2] >> 2), 255);
            }
            else if (alphaSum != 0)
            {
                // Colours weighted by their alpha, so transparent pixels lend no colour.
                for (const YColor& p : block)
                {
                    channels[0] += uint32_t{p.Red()} * p.Alpha();
                    channels[1] += uint32_t{p.Green()} * p.Alpha();
                    channels[2] += uint32_t{p.Blue()} * p.Alpha();
                }
                // One opaque pixel of red 200 among three transparent ones gives 200 x 255 / 255 =
                // 200, not 50, while the alpha becomes 255 >> 2 = 63.
                result = YColor::FromRGBA(static_cast<uint8_t>(DivideByAlphaSum(channels[0], alphaSum)),
                                          static_cast<uint8_t>(DivideByAlphaSum(channels[1], alphaSum)),
                                          static_cast<uint8_t>(DivideByAlphaSum(channels[2], alphaSum)),
                                          static_cast<uint8_t>(alphaSum >> 2));
            }
            else
                result = YColor(block[0].Value() & 0x00FFFFFFu);
            to[static_cast<int64_t>(y) * size.width + x] = result;
        }
    }
    m_flags |= kChanged;
}

void YBitmap::ResizeInto(const YBitmap& source, YSize size, int filter)
{
    // `Resize` calls back with a temporary as the target, so the code below can count on source
    // being another bitmap.
    if (&source == this)
    {
        Resize(size, filter);
        return;
    }
    if (size == YSize{m_width, m_height})
    {
        Release();
        CopyFrom(source);
    }
    else if (size == YSize{source.m_width / 2, source.m_height / 2})
        Halve(source);
    else
    {
        SetSize(size);
        // The stretch reads 32-bit pixels: a palette source is expanded into a copy first.
        YBitmap expanded;
        // The expanded copy is declared outside the branch because this pointer may refer to it
        // until the stretch is done.
        const YBitmap* from = &source;
        if (source.m_paletteMode)
        {
            expanded.CopyFrom(source);
            expanded.ExpandPalette();
            from = &expanded;
        }
        // When the width grows, filters numbered below kFilterBicubic are replaced by bilinear;
        // bicubic is kept.
        const int used = (size.width > source.m_width && filter < kFilterBicubic) ? kFilterBilinear : filter;
        YRect dest{0, 0, m_width - 1, m_height - 1};
        // The source corners are pixel positions, so the last one is size - 1, just as dest is
        // inclusive. The colour's alpha of 255 leaves the sampled alpha unchanged in `ScaleAlpha`.
        StretchCopy(dest, *from, 0.0f, 0.0f, static_cast<float>(source.m_width - 1), static_cast<float>(source.m_height - 1),
                    YColor(0xFF000000u), used);
    }
    m_flags |= kChanged;
}

void YBitmap::Resize(YSize size, int filter)
{
    if (size == YSize{m_width, m_height})
        return;
    // The old pixels are the source of the stretch, so they are released only once the result is
    // complete. An exception before that leaves this bitmap as it was.
    YBitmap resized;
    resized.ResizeInto(*this, size, filter);
    Release();
    TakeMemory(resized);
    m_flags |= kChanged;
}

// Gives transparent pixels a nearby colour while their alpha stays 0. The samplers mix colour
// bytes without regard to alpha, so the hidden colour of a transparent pixel would otherwise tint
// the edges of the picture when it is scaled.
void YBitmap::BleedColors()
{
    YColor* pixels = GetPixels();
    if (pixels == nullptr)
        return;
    // Red 255, green 0, blue 0, alpha 0 marks a transparent pixel that no colour has reached; a
    // copied colour of pure red becomes red 254 so that it never reads as the marker.
    constexpr uint32_t kMarker = 0x00FF0000u;
    const int64_t count = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < count; ++i)
        if (pixels[i].Alpha() == 0)
            pixels[i] = YColor(kMarker);
    std::vector<int64_t> work;
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y)
        {
            YColor& pixel = pixels[static_cast<int64_t>(y) * m_width + x];
            if (pixel.Alpha() != 0)
                continue;
            // Starting at 0 rules out transparent neighbours, including those coloured earlier in
            // this pass, so colours come only from pixels with some alpha and do not depend on the
            // scan order.
            uint32_t best = 0;
            bool coloured = false;
            static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
            for (const auto& offset : kOffsets)
            {
                const int32_t nx = x + offset[0];
                const int32_t ny = y + offset[1];
                if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                    continue;
                const YColor neighbour = pixels[static_cast<int64_t>(ny) * m_width + nx];
                // The neighbour with the highest alpha wins; among equals, the first in kOffsets
                // order.
                if (neighbour.Alpha() <= best)
                    continue;
                best = neighbour.Alpha();
                uint32_t colour = neighbour.Value() & 0x00FFFFFFu;
                if (colour == kMarker)
                    colour = 0x00FE0000u;
                pixel = YColor(colour);
                coloured = true;
            }
            if (coloured)
                work.push_back(static_cast<int64_t>(y) * m_width + x);
        }
    // Spread along the diagonals to the pixels still marked, breadth first.
    for (size_t next = 0; next < work.size() && static_cast<int64_t>(next) < count; ++next)
    {
        // Undoes the index y * m_width + x.
        const int32_t x = static_cast<int32_t>(work[next] % m_width);
        const int32_t y = static_cast<int32_t>(work[next] / m_width);
        const YColor value = pixels[work[next]];
        // A bitmap without any visible pixel queues nothing, so all its pixels keep the marker.
        static constexpr int kDiagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (const auto& offset : kDiagonals)
        {
            const int32_t nx = x + offset[0];
            const int32_t ny = y + offset[1];
            if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                continue;
            const int64_t index = static_cast<int64_t>(ny) * m_width + nx;
            // Comparing the whole value, alpha included, keeps opaque pure red from being taken
            // for the marker.
            if (pixels[index].Value() != kMarker)
                continue;
            // Overwriting the marker as the pixel is queued means no pixel enters the queue twice,
            // which bounds the work by the pixel count.
            pixels[index] = value;
            work.push_back(index);
        }
    }
}
