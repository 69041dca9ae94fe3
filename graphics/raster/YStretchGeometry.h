#pragma once

#include "graphics/raster/YRect.h"

#include <algorithm>
#include <cstdint>

/// One axis of a stretched copy: the destination span [first, last] clipped against the clip
/// rectangle's span and, through the source positions, against the source's pixels; the source
/// position of the span's first pixel and the step per destination pixel.
struct YStretchAxis
{
    float start = 0;
    float step = 0;

    /// Clips first..last in place for the source positions s0..s1 (both inclusive; the caller has
    /// made sure s0 <= s1). step = (s1 - s0) / (last - first), 0 for a one-pixel span. The start
    /// clip moves s0 along by the skipped pixels; a start left of the source (s0 < 0) moves the
    /// first pixel on by the whole pixels that would sample there and takes s0 as 0; the end clip
    /// takes s1 back; an end at or beyond sourceSize shortens the span so that its last pixel
    /// samples at most sourceSize - 1 (from an s0 inside the source), and never lengthens it. The
    /// span may come out empty; it never reaches outside clipFirst..clipLast.
    void Clip(int32_t& first, int32_t& last, int32_t clipFirst, int32_t clipLast, int32_t sourceSize, float s0,
              float s1) noexcept
    {
        step = last == first ? 0.0f : (s1 - s0) / static_cast<float>(int64_t{last} - first);
        const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
        if (first < clipFirst)
        {
            s0 += static_cast<float>(int64_t{clipFirst} - first) * step;
            first = clipFirst;
        }
        if (s0 < 0)
        {
            first = Offset(first, -int64_t{Truncate(s0 * inverse)});
            s0 = 0;
        }
        if (last > clipLast)
        {
            s1 -= static_cast<float>(int64_t{last} - clipLast) * step;
            last = clipLast;
        }
        // The far edge taken back from the near one only ever shortens the span: with a step of 0
        // (a one-pixel span) it would give last = first, and so open again a span that the clip
        // had emptied, at the clip's edge or far beyond the pixels.
        if (static_cast<float>(sourceSize) <= s1)
            last = std::min(last, Offset(first, Truncate((static_cast<float>(sourceSize - 1) - s0) * inverse)));
        start = s0;
    }

    /// The source position of destination pixel i of the clipped span that begins at first:
    /// (i - first) x step + start, afresh from the offset so that long spans do not drift.
    float At(int32_t i, int32_t first) const noexcept { return static_cast<float>(int64_t{i} - first) * step + start; }

    /// v rounded to the nearest integer, ties to even, as the processor rounds by default: adding
    /// and taking away 2^23 leaves no fraction bits. Magnitudes from 2^23 on are integers already.
    /// The inline form of nearbyint, which the compiler would otherwise call per pixel.
    static float RoundHalfEven(float v) noexcept
    {
        constexpr float kNoFraction = 8388608.0f;
        if (!(v < kNoFraction && v > -kNoFraction))
            return v;
        return v >= 0.0f ? (v + kNoFraction) - kNoFraction : (v - kNoFraction) + kNoFraction;
    }

    /// v rounded as `RoundHalfEven`, held to the int32 range (NaN gives 0).
    static int32_t Round(float v) noexcept { return Truncate(RoundHalfEven(v)); }

    /// a + b held to the int32 range.
    static int32_t Offset(int32_t a, int64_t b) noexcept { return YRect::Held(a + b); }

    /// Truncation toward zero that holds out-of-range values (and NaN) to the int32 range instead
    /// of leaving them undefined.
    static int32_t Truncate(float v) noexcept
    {
        if (!(v > -2147483520.0f))
            return v != v ? 0 : INT32_MIN;
        if (v > 2147483520.0f)
            return INT32_MAX;
        return static_cast<int32_t>(v);
    }
};

/// Where a stretched copy writes and which source positions it reads: both axes of
/// `YStretchAxis` over a destination rectangle. Shared by the bitmap's and the mask's stretched
/// copies and the drawer's stretched and arc blits.
struct YStretchGeometry
{
    YStretchAxis x;
    YStretchAxis y;

    /// Clips dest in place; false when nothing is left to write (an empty dest, a source part with
    /// x0 > x1 or y0 > y1, or a clip that leaves nothing). The source part runs from (x0, y0) to
    /// (x1, y1), both inclusive.
    bool Clip(YRect& dest, const YRect& clipRect, int32_t sourceWidth, int32_t sourceHeight, float x0, float y0,
              float x1, float y1) noexcept
    {
        if (dest.IsEmpty() || !(x0 <= x1) || !(y0 <= y1))
            return false;
        x.Clip(dest.left, dest.right, clipRect.left, clipRect.right, sourceWidth, x0, x1);
        y.Clip(dest.top, dest.bottom, clipRect.top, clipRect.bottom, sourceHeight, y0, y1);
        return !dest.IsEmpty();
    }

    /// The source column of destination column i (dest as clipped).
    float SourceX(int32_t i, const YRect& dest) const noexcept { return x.At(i, dest.left); }
    /// The source row of destination row i.
    float SourceY(int32_t i, const YRect& dest) const noexcept { return y.At(i, dest.top); }
};
