#pragma once

#include "foundation/core/YColor.h"
#include "graphics/raster/YBitmap.h"
#include "graphics/raster/YStretchGeometry.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

/// The walks of the scaled and turned copies over a target bitmap, written once and shared by the
/// bitmap's own copies (`YBitmap::StretchCopy`, `YBitmap::RotatedCopy`) and the drawer's blit
/// kernels of every blend mode: each walk settles the geometry, clips, samples the source and hands
/// every destination pixel with its sample to a sink, `sink(YColor& pixel, YColor sample)`, which
/// writes or blends it. Rows run top to bottom, each left to right. No walk allocates or reads
/// outside the source. The samplers are always inlined: a call per pixel would spill the walk's
/// floating-point state around it.
struct YBitmapWalks
{
    /// mix(a, b, w) of the bilinear sampler on all four bytes: weights w and 255 - w over 256, so
    /// two bytes of 255 mixed at 128 give 254; the ends are exact. The bytes go as two pairs of
    /// 16-bit lanes, each lane at most 255 x 255 and so never carrying into the next.
    static uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) noexcept
    {
        if (w == 255)
            return b;
        if (w == 0)
            return a;
        const uint32_t v = 255 - w;
        const uint32_t even = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
        const uint32_t odd = (((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * v) & 0xFF00FF00u;
        return even | odd;
    }

    /// The bilinear mix of a 2 x 2 block: `Mix`(Mix(top[0], top[1], wx), Mix(bottom[0], bottom[1], wx), wy),
    /// with the same rounding and exact ends, the two rows mixed side by side in 16-bit lanes;
    /// wyPair is `PairWeights`(wy), which a walk settles once per row.
    [[gnu::always_inline]] static uint32_t Mix2x2(const YColor* top, const YColor* bottom, uint32_t wx, uint32_t wy, __m128i wyPair) noexcept
    {
        const __m128i zero = _mm_setzero_si128();
        // Lanes 0..3 the left pixel's bytes, 4..7 the right one's.
        const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
        const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
        // Lanes 0..3 the upper row's mix, 4..7 the lower row's.
        __m128i rows;
        if (wx == 0)
            rows = _mm_unpacklo_epi64(upper, lower);
        else if (wx == 255)
            rows = _mm_unpackhi_epi64(upper, lower);
        else
        {
            const __m128i weights = PairWeights(wx);
            const __m128i u = _mm_mullo_epi16(upper, weights), l = _mm_mullo_epi16(lower, weights);
            rows = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(u, l), _mm_unpackhi_epi64(u, l)), 8);
        }
        __m128i mixed;
        if (wy == 0)
            mixed = rows;
        else if (wy == 255)
            mixed = _mm_srli_si128(rows, 8);
        else
        {
            const __m128i products = _mm_mullo_epi16(rows, wyPair);
            mixed = _mm_srli_epi16(_mm_add_epi16(products, _mm_srli_si128(products, 8)), 8);
        }
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
    }

    /// 255 - w (which is 255 xor w) in the four low 16-bit lanes, w in the four high ones (each
    /// product at most 255 x 255, and the sum of a pair too, so 16 bits hold them).
    static __m128i PairWeights(uint32_t w) noexcept
    {
        return _mm_xor_si128(_mm_set1_epi16(static_cast<int16_t>(w)), _mm_set_epi16(0, 0, 0, 0, 255, 255, 255, 255));
    }

    /// The 8-bit weight of a fraction: 255 x f rounded to the nearest (ties to even), modulo 256.
    /// The conversion instruction rounds as the processor's default mode does, ties to even, in
    /// one step; values beyond its range (and NaN) take the held rounding of `YStretchAxis`.
    static uint32_t Weight(float fraction) noexcept
    {
        const float v = 255.0f * fraction;
        if (v > -2147483520.0f && v < 2147483520.0f)
            return static_cast<uint32_t>(_mm_cvtss_si32(_mm_set_ss(v))) & 0xFF;
        return static_cast<uint32_t>(YStretchAxis::Round(v)) & 0xFF;
    }

    /// The rows of the bilinear sampler at one row position y: the pair of rows it mixes and the
    /// weight between them, so that a walk along the row only settles the columns per pixel. The
    /// same values as `Bilinear` at (x, y) for every x.
    struct BilinearRow
    {
        const YColor* top;
        const YColor* bottom;
        int32_t width;
        uint32_t wy;
        __m128i wyPair;
        bool tall;

        BilinearRow(const YColor* pixels, int32_t w, int32_t h, float y) noexcept : width(w)
        {
            int32_t iy = std::max(YStretchAxis::Truncate(y), 0);
            iy = std::min(iy, std::max(h - 2, 0));
            wy = Weight(y - static_cast<float>(iy));
            wyPair = PairWeights(wy);
            tall = h >= 2;
            top = pixels + static_cast<int64_t>(iy) * w;
            bottom = tall ? top + w : top;
        }

        [[gnu::always_inline]] YColor At(float x) const noexcept
        {
            int32_t ix = std::max(YStretchAxis::Truncate(x), 0);
            ix = std::min(ix, std::max(width - 2, 0));
            const uint32_t wx = Weight(x - static_cast<float>(ix));
            const bool wide = width >= 2;
            if (wide && tall)
                return YColor(Mix2x2(top + ix, bottom + ix, wx, wy, wyPair));
            const uint32_t upper = wide ? Mix(top[ix].Value(), top[ix + 1].Value(), wx) : top[ix].Value();
            if (!tall)
                return YColor(upper);
            const uint32_t lower = wide ? Mix(bottom[ix].Value(), bottom[ix + 1].Value(), wx) : bottom[ix].Value();
            return YColor(Mix(upper, lower, wy));
        }
    };

    /// The bilinear value at (x, y) over width x height pixels (`YBitmap::SampleBilinear`): the
    /// integer parts held to 0..size - 2, so the last column and row are reached with weight 255
    /// from the one before; positions beyond the bitmap read its edge pixels.
    [[gnu::always_inline]] static YColor Bilinear(const YColor* pixels, int32_t width, int32_t height, float x,
                                                  float y) noexcept
    {
        int32_t ix = std::max(YStretchAxis::Truncate(x), 0);
        int32_t iy = std::max(YStretchAxis::Truncate(y), 0);
        ix = std::min(ix, std::max(width - 2, 0));
        iy = std::min(iy, std::max(height - 2, 0));
        const uint32_t wx = Weight(x - static_cast<float>(ix));
        const uint32_t wy = Weight(y - static_cast<float>(iy));
        const YColor* row = pixels + static_cast<int64_t>(iy) * width + ix;
        const bool wide = width >= 2;
        if (wide && height >= 2)
            return YColor(Mix2x2(row, row + width, wx, wy, PairWeights(wy)));
        const uint32_t top = wide ? Mix(row[0].Value(), row[1].Value(), wx) : row[0].Value();
        if (height < 2)
            return YColor(top);
        const YColor* next = row + width;
        const uint32_t bottom = wide ? Mix(next[0].Value(), next[1].Value(), wx) : next[0].Value();
        return YColor(Mix(top, bottom, wy));
    }

    /// v rounded to the nearest integer (ties to even) and held to 0..size - 1.
    static int32_t Nearest(float v, int32_t size) noexcept { return std::clamp(YStretchAxis::Round(v), 0, size - 1); }

    /// The stretched copy's walk: the source part (sx0, sy0)..(sx1, sy1) scaled onto dest, clipped
    /// by `YStretchGeometry` (dest updated in place to what the walk covers). Filter
    /// `YBitmap::kFilterNearest` reads the pixel at the rounded position, `kFilterBilinear`
    /// `SampleBilinear` and `kFilterBicubic` `SampleBicubic`; a source narrower or lower than 2
    /// pixels is read nearest whatever the filter, and any other filter number visits nothing.
    /// Returns whether any pixel was visited. Both bitmaps in the 32-bit form.
    template <class Sink>
    static bool Stretched(YBitmap& target, YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1,
                          float sy1, int filter, Sink&& sink) noexcept
    {
        YStretchGeometry geometry;
        YColor* pixels = target.GetPixels();
        const YColor* from = source.GetPixels();
        if (pixels == nullptr || from == nullptr ||
            !geometry.Clip(dest, target.GetClipRect(), source.GetWidth(), source.GetHeight(), sx0, sy0, sx1, sy1))
            return false;
        const int32_t sw = source.GetWidth(), sh = source.GetHeight();
        const bool narrow = sw < 2 || sh < 2;
        if (!narrow && filter != YBitmap::kFilterNearest && filter != YBitmap::kFilterBilinear &&
            filter != YBitmap::kFilterBicubic)
            return false;
        const int used = narrow ? YBitmap::kFilterNearest : filter;
        for (int32_t y = dest.top; y <= dest.bottom; ++y)
        {
            const float sy = geometry.SourceY(y, dest);
            YColor* row = pixels + static_cast<int64_t>(y) * target.GetWidth();
            if (used == YBitmap::kFilterNearest)
            {
                const YColor* sourceRow = from + static_cast<int64_t>(Nearest(sy, sh)) * sw;
                for (int32_t x = dest.left; x <= dest.right; ++x)
                    sink(row[x], sourceRow[Nearest(geometry.SourceX(x, dest), sw)]);
            }
            else if (used == YBitmap::kFilterBilinear)
            {
                const BilinearRow sampler(from, sw, sh, sy);
                for (int32_t x = dest.left; x <= dest.right; ++x)
                    sink(row[x], sampler.At(geometry.SourceX(x, dest)));
            }
            else
            {
                for (int32_t x = dest.left; x <= dest.right; ++x)
                    sink(row[x], source.SampleBicubic(geometry.SourceX(x, dest), sy));
            }
        }
        return true;
    }

    /// The turned copy's walk: dest (clipped in place with `ClipRect`) shows the source part
    /// (sx0, sy0)..(sx1, sy1) scaled onto the rectangle as passed and turned by angle (radians,
    /// sine and cosine in single precision) about its centre. Pixel (x, y) maps to
    /// u = (x - L) x (sx1 - sx0) / (R - L) + (sx0 - cx), v likewise, and reads
    /// `SampleBilinear`(u cos - v sin + cx, u sin + v cos + cy) when that position lies inside the
    /// part (inclusive; not a number fails); otherwise it is not visited. The division (not a
    /// multiplication by the reciprocal) puts the last column and row exactly on sx1 and sy1, so
    /// angle 0 shows the whole part. A dest one column wide or one row high visits nothing.
    /// Returns whether the walk ran. Both bitmaps in the 32-bit form.
    template <class Sink>
    static bool Rotated(YBitmap& target, YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1,
                        float angle, Sink&& sink) noexcept
    {
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        const float width = static_cast<float>(int64_t{dest.right} - dest.left);
        const float height = static_cast<float>(int64_t{dest.bottom} - dest.top);
        const int32_t left = dest.left;
        const int32_t top = dest.top;
        YColor* pixels = target.GetPixels();
        const YColor* from = source.GetPixels();
        if (target.ClipRect(dest) || pixels == nullptr || from == nullptr || width == 0.0f || height == 0.0f)
            return false;
        const float cx = (sx0 + sx1) * 0.5f;
        const float cy = (sy0 + sy1) * 0.5f;
        const int32_t sw = source.GetWidth(), sh = source.GetHeight();
        for (int32_t y = dest.top; y <= dest.bottom; ++y)
        {
            const float v = static_cast<float>(int64_t{y} - top) * (sy1 - sy0) / height + (sy0 - cy);
            YColor* row = pixels + static_cast<int64_t>(y) * target.GetWidth();
            for (int32_t x = dest.left; x <= dest.right; ++x)
            {
                const float u = static_cast<float>(int64_t{x} - left) * (sx1 - sx0) / width + (sx0 - cx);
                const float sourceX = u * c - v * s + cx;
                if (!(sourceX >= sx0 && sourceX <= sx1))
                    continue;
                const float sourceY = u * s + v * c + cy;
                if (sourceY >= sy0 && sourceY <= sy1)
                    sink(row[x], Bilinear(from, sw, sh, sourceX, sourceY));
            }
        }
        return true;
    }
};
