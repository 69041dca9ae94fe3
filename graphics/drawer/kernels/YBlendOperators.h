#pragma once

#include "foundation/core/YColor.h"
#include "graphics/drawer/YBlendMode.h"
#include "graphics/drawer/kernels/YBlendRows.h"

#include <algorithm>
#include <cstdint>

/// The blend operators: what one destination pixel becomes when a colour is applied to it with an
/// effective alpha a (0..255), for every painting mode. This is the one table of the software
/// drawer's pixel rules; every kernel (bit blits, pattern blits, alpha masks, text, and the
/// stretched, rotated and arc blits, lines and fills) is instantiated per mode and calls
/// `BlendPixel<Mode>` for each pixel it touches, so no kernel tests the mode per pixel.
///
/// All arithmetic is 8-bit integer: weights are 0..255, products are brought back by a shift right
/// by 8 (not a division by 255) and the weights 0 and 255 are exact. d is a destination channel
/// (blue, green or red), s the colour's same channel; mix(d, r) is r at a = 255, d at a = 0 and
/// ((255 - a) d + a r) >> 8 otherwise. Unless the mode says so, the destination alpha stays.
/// Operators neither clip nor check bounds; none allocates or fails.

namespace YBlendDetail
{
/// mix(d, r) with weight a.
constexpr uint32_t Mix(uint32_t d, uint32_t r, uint32_t a) noexcept
{
    return a == 255 ? r : a == 0 ? d : (d * (255 - a) + r * a) >> 8;
}

constexpr uint32_t Channel(uint32_t pixel, int shift) noexcept
{
    return (pixel >> shift) & 0xFFu;
}

/// Each of blue, green and red becomes rule(d, s); the alpha byte stays.
template <class Rule> inline void Channels(YColor& pixel, YColor colour, Rule rule) noexcept
{
    const uint32_t d = pixel.Value();
    const uint32_t s = colour.Value();
    pixel = YColor((d & 0xFF000000u) | (rule(Channel(d, 16), Channel(s, 16)) << 16) |
                   (rule(Channel(d, 8), Channel(s, 8)) << 8) | rule(Channel(d, 0), Channel(s, 0)));
}

/// Each of blue, green and red becomes mix(d, rule(d, s)); the alpha byte stays.
template <class Rule> inline void MixedChannels(YColor& pixel, YColor colour, uint32_t a, Rule rule) noexcept
{
    if (a == 0)
        return;
    Channels(pixel, colour, [a, rule](uint32_t d, uint32_t s) { return Mix(d, rule(d, s), a); });
}

/// The whole pixel becomes the colour's blue, green and red with alpha a.
inline void Replace(YColor& pixel, YColor colour, uint32_t a) noexcept
{
    pixel = YColor((colour.Value() & 0x00FFFFFFu) | (a << 24));
}

constexpr uint32_t MaxChannel(uint32_t pixel) noexcept
{
    return std::max({Channel(pixel, 0), Channel(pixel, 8), Channel(pixel, 16)});
}

/// Multiply: ((d + 1) s) >> 8.
constexpr uint32_t Modulate(uint32_t d, uint32_t s) noexcept
{
    return ((d + 1) * s) >> 8;
}

/// Screen: 255 - (((256 - d)(255 - s)) >> 8).
constexpr uint32_t Screen(uint32_t d, uint32_t s) noexcept
{
    return 255 - (((256 - d) * (255 - s)) >> 8);
}

/// Lighten and Darken scale the three channels by one factor t / m, m being the destination's
/// largest channel, which keeps its hue; a black destination becomes grey t.
inline void ScaleToLevel(YColor& pixel, uint32_t m, uint32_t t) noexcept
{
    if (m == 0)
        Channels(pixel, pixel, [t](uint32_t, uint32_t) { return t; });
    else
        Channels(pixel, pixel, [m, t](uint32_t d, uint32_t) { return d * t / m; });
}

/// Mixes the colour's blue, green and red into the pixel by a; the pixel's alpha stays.
inline void MixColour(YColor& pixel, YColor colour, uint32_t a) noexcept
{
    MixedChannels(pixel, colour, a, [](uint32_t, uint32_t s) { return s; });
}
} // namespace YBlendDetail

/// The HSV modes (Color to CopyV): rewrites the colour's blue, green and red (its alpha stays)
/// with the colour that the mode builds from the 8-bit hue, saturation and value of the pixel and
/// of the colour; `BlendPixel` then mixes it into the pixel.
template <YBlendMode M> inline void RecombineHSV(YColor pixel, YColor& colour) noexcept
{
    static_assert(M >= YBlendMode::Color && M <= YBlendMode::CopyV, "only the HSV modes recombine");
    uint8_t hD, sD, vD, hS, sS, vS;
    pixel.ToHSV(hD, sD, vD);
    colour.ToHSV(hS, sS, vS);
    if constexpr (M == YBlendMode::Color)
        colour.FromHSV(hS, sD, vD);
    else if constexpr (M == YBlendMode::ColorWithSaturation)
        colour.FromHSV(hS, sS, vD);
    else if constexpr (M == YBlendMode::ColorMulSaturation)
        colour.FromHSV(hS, static_cast<uint8_t>(((sS + 1u) * sD) >> 8), vD);
    else if constexpr (M == YBlendMode::CopyS)
        colour.FromHSV(hD, sS, vD);
    else
        colour.FromHSV(hD, sD, vS);
}

/// Applies mode M to one destination pixel with the colour's blue, green and red and the
/// effective alpha a (0..255); the colour's own alpha byte is not read. Never allocates.
template <YBlendMode M> inline void BlendPixel(YColor& pixel, YColor colour, uint32_t a) noexcept
{
    using namespace YBlendDetail;
    static_assert(M != YBlendMode::None, "mode None paints nothing and has no operator");
    if constexpr (M == YBlendMode::AlphaBlend)
        MixColour(pixel, colour, a);
    else if constexpr (M == YBlendMode::Combine)
        // An overlay keyed on the destination: dark channels multiplied twice (lowest bit 0),
        // bright ones screened with their distance from 255 doubled.
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) {
            return d < 128 ? (((d + 1) * s) >> 7) & 254u : 255 - (((255 - s) * (256 - ((2 * d) & 255u))) >> 8);
        });
    else if constexpr (M == YBlendMode::Modulate)
        MixedChannels(pixel, colour, a, Modulate);
    else if constexpr (M == YBlendMode::Screen)
        MixedChannels(pixel, colour, a, Screen);
    else if constexpr (M == YBlendMode::ModulateScreen)
        // From multiply on dark channels to screen on bright ones, weighted by the channel itself.
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) {
            return d == 0 ? Modulate(d, s) : d == 255 ? Screen(d, s) : (Modulate(d, s) * (255 - d) + Screen(d, s) * d) >> 8;
        });
    else if constexpr (M == YBlendMode::ScreenModulate)
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) {
            return d == 0 ? Screen(d, s) : d == 255 ? Modulate(d, s) : (Modulate(d, s) * d + Screen(d, s) * (255 - d)) >> 8;
        });
    else if constexpr (M >= YBlendMode::Color && M <= YBlendMode::CopyV)
    {
        if (a == 0)
            return;
        RecombineHSV<M>(pixel, colour);
        MixColour(pixel, colour, a);
    }
    else if constexpr (M == YBlendMode::Copy)
        Replace(pixel, colour, a);
    else if constexpr (M == YBlendMode::Overlay)
    {
        if (pixel.Alpha() == 0)
            return Replace(pixel, colour, a);
        const uint32_t alpha = std::min<uint32_t>(pixel.Alpha() + a, 255);
        MixColour(pixel, colour, a);
        pixel = YColor((pixel.Value() & 0x00FFFFFFu) | (alpha << 24));
    }
    else if constexpr (M == YBlendMode::Invert)
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t) { return 255 - d; });
    else if constexpr (M == YBlendMode::Add)
        // a is inside the amount: a x (s + 1) >> 8, so white at full weight adds exactly 255.
        Channels(pixel, colour, [a](uint32_t d, uint32_t s) { return std::min<uint32_t>(d + (((s + 1) * a) >> 8), 255); });
    else if constexpr (M == YBlendMode::Subtract)
        Channels(pixel, colour, [a](uint32_t d, uint32_t s) {
            const uint32_t amount = (a * (s + 1)) >> 8;
            return d > amount ? d - amount : 0u;
        });
    else if constexpr (M == YBlendMode::Average)
    {
        if (pixel.Alpha() == 0)
            return Replace(pixel, colour, a);
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) { return (d + s) >> 1; });
    }
    else if constexpr (M == YBlendMode::Min)
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) { return std::min(d, s); });
    else if constexpr (M == YBlendMode::Max)
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) { return std::max(d, s); });
    else if constexpr (M == YBlendMode::Lighten)
    {
        const uint32_t m = MaxChannel(pixel.Value());
        ScaleToLevel(pixel, m, std::min<uint32_t>(m + (((MaxChannel(colour.Value()) + 1) * a) >> 8), 255));
    }
    else if constexpr (M == YBlendMode::Darken)
    {
        const uint32_t m = MaxChannel(pixel.Value());
        const uint32_t amount = (a * (256 - MaxChannel(colour.Value()))) >> 8;
        ScaleToLevel(pixel, m, m > amount ? m - amount : 0u);
    }
    else if constexpr (M == YBlendMode::Difference)
        // One-sided: source minus destination, not the absolute difference.
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) { return s > d ? s - d : 0u; });
    else if constexpr (M == YBlendMode::IncContrast)
        // Spreads the channel away from 127 by (4335 - 16 s) / 255: 17 for black, 1 for white.
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) {
            const int32_t q = (4335 - 16 * static_cast<int32_t>(s)) * (static_cast<int32_t>(d) - 127) / 255;
            return static_cast<uint32_t>(std::clamp(q, -127, 128) + 127);
        });
    else if constexpr (M == YBlendMode::DecContrast)
        // Pulls the channel toward 127 by s / 255.
        MixedChannels(pixel, colour, a, [](uint32_t d, uint32_t s) {
            return static_cast<uint32_t>(static_cast<int32_t>(s) * (static_cast<int32_t>(d) - 127) / 255 + 127);
        });
    else if constexpr (M == YBlendMode::LightenByContrast)
        // A colour dodge whose strength k holds the weight.
        Channels(pixel, colour, [a](uint32_t d, uint32_t s) {
            const uint32_t k = (a * (s + 1)) >> 8;
            return k == 255 ? 255u : std::min<uint32_t>(d * 255 / (255 - k), 255);
        });
    else if constexpr (M == YBlendMode::DarkenByContrast)
        // A colour burn whose strength k holds the weight; d < k gives 0.
        Channels(pixel, colour, [a](uint32_t d, uint32_t s) {
            const int32_t k = static_cast<int32_t>((a * (256 - s)) >> 8);
            return k == 255 ? 0u : static_cast<uint32_t>(std::clamp((static_cast<int32_t>(d) - k) * 255 / (255 - k), 0, 255));
        });
    else
        static_assert(M == YBlendMode::AlphaBlend, "every painting mode has its rule above");
}

/// The effective alpha of a colour painted with coverage c, or of a source sample whose alpha is
/// alpha painted with opacity c: ((alpha + 1) x c) >> 8; 255 only when both are 255.
constexpr uint32_t EffectiveAlpha(uint32_t alpha, uint32_t c) noexcept
{
    return ((alpha + 1) * c) >> 8;
}

/// Source samples painted into a row of destination pixels with mode M: each sample weighed by
/// ((its alpha + 1) x opacity) >> 8. The form that bit blits and pattern blits run per row; the
/// alpha blend runs in its instruction-set forms (`YBlendRows`). Never allocates.
template <YBlendMode M>
inline void BlendSampleRow(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept;

template <YBlendMode M>
inline void BlendSampleRow(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept
{
    if constexpr (M == YBlendMode::AlphaBlend)
    {
        // Opacity 0 weighs every sample 0.
        if (opacity != 0)
            YBlendRows::AlphaBlendSamples(pixels, samples, count, opacity);
    }
    else
        for (int32_t i = 0; i < count; ++i)
            BlendPixel<M>(pixels[i], samples[i], EffectiveAlpha(samples[i].Alpha(), opacity));
}

/// One colour painted at full coverage into a row of destination pixels with mode M, the weight a
/// (0..255) for all of them: the form of fills. The alpha blend mixes red and blue as two 16-bit
/// lanes of one word ((d x (255 - a) + s x a) per channel stays below 2^16) and green alone, with
/// exactly the pixels of `BlendPixel`. Never allocates.
template <YBlendMode M> inline void BlendColourRow(YColor* pixels, int64_t count, YColor colour, uint32_t a) noexcept
{
    if constexpr (M == YBlendMode::AlphaBlend)
    {
        if (a == 0)
            return;
        const uint32_t s = colour.Value(), rest = 255 - a;
        const uint32_t redBlue = (s & 0x00FF00FFu) * a, green = ((s >> 8) & 0xFFu) * a;
        for (int64_t i = 0; i < count; ++i)
        {
            const uint32_t d = pixels[i].Value();
            const uint32_t rb = (((d & 0x00FF00FFu) * rest + redBlue) >> 8) & 0x00FF00FFu;
            const uint32_t g = ((((d >> 8) & 0xFFu) * rest + green) >> 8) & 0xFFu;
            pixels[i] = YColor(a == 255 ? (d & 0xFF000000u) | (s & 0x00FFFFFFu) : (d & 0xFF000000u) | rb | (g << 8));
        }
    }
    else
        for (int64_t i = 0; i < count; ++i)
            BlendPixel<M>(pixels[i], colour, a);
}

/// One colour painted into a row of destination pixels through coverage bytes with mode M: pixel i
/// weighed by ((colour alpha + 1) x coverage[i]) >> 8. The form of alpha masks and glyphs.
template <YBlendMode M>
inline void BlendCoverageRow(YColor* pixels, const uint8_t* coverage, int32_t count, YColor colour) noexcept
{
    const uint32_t alpha = colour.Alpha();
    for (int32_t i = 0; i < count; ++i)
        BlendPixel<M>(pixels[i], colour, EffectiveAlpha(alpha, coverage[i]));
}
