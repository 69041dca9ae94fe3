#pragma once

#include "fuzz/FuzzSupport.h"
#include "graphics/drawer/YDrawerToYBitmap.h"
#include "graphics/raster/YAlphaMask.h"
#include "graphics/raster/YBitmap.h"

#include <cstddef>
#include <cstdint>

// Paints parts of a decoded image or mask through the drawer's blits onto a small target whose clip
// leaves a ring of guard pixels, with rectangles, origins and modes taken from the fuzzer's bytes:
// whatever the image and the coordinates, nothing is read outside the source (the sanitizers watch)
// and nothing is written outside the clip (the ring is checked).

namespace BlitFuzz
{
constexpr int32_t kSize = 24;
constexpr YRect kClip{3, 3, 20, 20};
constexpr uint32_t kGuard = 0xA55A5AA5u;

// The fuzzer's last bytes as the blits' numbers: each next value is four bytes read from the end
// backwards, 0 once the bytes run out. Small inputs thus blit at small coordinates, and the
// mutations reach any int32 value.
class Numbers
{
public:
    Numbers(const uint8_t* data, size_t size) noexcept : m_data(data), m_left(size) {}

    int32_t Next() noexcept
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | (m_left > 0 ? m_data[--m_left] : 0u);
        return static_cast<int32_t>(v);
    }

    // A coordinate around the target or, for one value in four, anywhere in the range.
    int32_t Coordinate() noexcept
    {
        const int32_t v = Next();
        return (v & 3) == 0 ? v : (v >> 2) % 40 - 8;
    }

    YRect Rect() noexcept { return YRect{Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }

private:
    const uint8_t* m_data;
    size_t m_left;
};

inline void CheckGuard(const YBitmap& target)
{
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            if (x < kClip.left || x > kClip.right || y < kClip.top || y > kClip.bottom)
                BRV_FUZZ_CHECK(target.GetPixels()[x + y * kSize] == YColor(kGuard));
}

// A target filled with guard pixels, clipped inside its ring.
inline void Reset(YBitmap& target)
{
    if (target.GetWidth() != kSize)
        target.SetSize(YSize{kSize, kSize});
    target.Fill(YColor(kGuard));
    target.SetClip(kClip);
}

// Sub-bitmap blits of image (in the 32-bit form; a palette image is expanded on a copy): the 1:1
// copy and the pattern, the stretches on both axes and each alone, the turned and the arc blit,
// each of a part chosen by the bytes onto a destination chosen by them, in a mode chosen by them.
inline void BlitImage(const YBitmap& image, const uint8_t* data, size_t size)
{
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    YBitmap expanded;
    const YBitmap* source = &image;
    if (image.IsPaletteMode())
    {
        expanded.CopyFrom(image);
        expanded.ExpandPalette();
        source = &expanded;
    }
    Numbers numbers(data, size);
    YBitmap target;
    for (int round = 0; round < 3; ++round)
    {
        const int32_t mode = 1 + static_cast<int32_t>(static_cast<uint32_t>(numbers.Next()) % 26);
        const uint8_t alpha = static_cast<uint8_t>(numbers.Next());
        // The part inside the image for even rounds, anywhere for odd ones.
        YRect part = numbers.Rect();
        if (round % 2 == 0)
            part = YRect{part.left & 0xFFFF, part.top & 0xFFFF, part.right & 0xFFFF, part.bottom & 0xFFFF};
        const YRect dest = numbers.Rect();
        const YPoint origin{numbers.Coordinate(), numbers.Coordinate()};
        for (int operation = 0; operation < 8; ++operation)
        {
            Reset(target);
            YDrawerToYBitmap drawer(&target);
            switch (operation)
            {
            case 0: drawer.BitBlt(dest, *source, origin, alpha, mode); break;
            case 1: drawer.BitBlt(dest, *source, origin, alpha, 12); break;
            case 2: drawer.PatBlt(dest, *source, part, alpha, mode); break;
            case 3: drawer.StretchBlt(dest, *source, part, alpha, mode); break;
            case 4: drawer.StretchBltH(dest, *source, part, alpha, mode); break;
            case 5: drawer.StretchBltV(dest, *source, part, alpha, mode); break;
            case 6: drawer.RotatedBlt(dest, *source, part, static_cast<float>(numbers.Next() % 700) / 100.0f, alpha, mode); break;
            default: drawer.StretchBltArc(dest, *source, part, 0.0, static_cast<double>(numbers.Next() % 700) / 100.0, alpha, mode); break;
            }
            CheckGuard(target);
        }
    }
}

// Sub-mask blits of mask: painted through the drawer's mask painting, added into and stretched
// into another mask, with rectangles and origins chosen by the bytes.
inline void BlitMask(const YAlphaMask& mask, const uint8_t* data, size_t size)
{
    if (mask.GetWidth() <= 0 || mask.GetHeight() <= 0)
        return;
    Numbers numbers(data, size);
    YBitmap target;
    YAlphaMask into;
    into.Create(YSize{kSize, kSize});
    for (int round = 0; round < 3; ++round)
    {
        const int32_t mode = 1 + static_cast<int32_t>(static_cast<uint32_t>(numbers.Next()) % 26);
        const YRect dest = numbers.Rect();
        const YPoint origin{numbers.Coordinate(), numbers.Coordinate()};
        const YRect part = numbers.Rect();
        Reset(target);
        YDrawerToYBitmap(&target).AlphaMask(dest, mask, origin, YColor(0xC0408020u), mode);
        CheckGuard(target);
        into.Fill(0);
        into.AddMask(dest, mask, origin, 200);
        YRect stretched = dest;
        into.StretchCopy(stretched, mask, static_cast<float>(part.left), static_cast<float>(part.top),
                         static_cast<float>(part.right), static_cast<float>(part.bottom), 200, round % 2);
    }
}
} // namespace BlitFuzz
