#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

/// The 32-bit colour of the whole system: bytes blue, green, red, alpha in memory order
/// (0xAARRGGBB as a number), not premultiplied. Alpha 255 is opaque.
///
/// Hue, saturation and value are 8-bit: hue runs once around the circle with red at 0, green at 85
/// and blue at 170; value is the largest component.
class YColor
{
public:
    constexpr YColor() noexcept = default;
    constexpr explicit YColor(uint32_t argb) noexcept : m_argb(argb) {}
    static constexpr YColor FromRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) noexcept
    {
        return YColor((uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
    }

    constexpr uint32_t Value() const noexcept { return m_argb; }
    constexpr uint8_t Red() const noexcept { return uint8_t(m_argb >> 16); }
    constexpr uint8_t Green() const noexcept { return uint8_t(m_argb >> 8); }
    constexpr uint8_t Blue() const noexcept { return uint8_t(m_argb); }
    constexpr uint8_t Alpha() const noexcept { return uint8_t(m_argb >> 24); }
    /// The same colour with alpha min(alpha, 255).
    constexpr YColor WithAlpha(uint32_t alpha) const noexcept
    {
        return YColor((m_argb & 0x00FFFFFFu) | ((alpha < 255u ? alpha : 255u) << 24));
    }
    void SetRGB(uint8_t red, uint8_t green, uint8_t blue) noexcept
    {
        m_argb = (m_argb & 0xff000000u) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
    }

    /// The 8-bit hue, saturation and value of this colour.
    void ToHSV(uint8_t& hue, uint8_t& saturation, uint8_t& value) const noexcept;
    /// Sets red, green and blue from an 8-bit hue, saturation and value; alpha is kept.
    void FromHSV(uint8_t hue, uint8_t saturation, uint8_t value) noexcept;
    /// Sets red, green and blue from hue (0 up to below 1), saturation and value (0..1); alpha is
    /// kept. A hue of 1 or more writes nothing.
    void FromHSVFloat(float hue, float saturation, float value) noexcept;
    /// Recolours this pixel with the tint's hue, keeping its brightness structure, mixed by the
    /// tint's alpha. mode (with adjustBrightness): 0 overlay of the tint's value, 1 linear,
    /// 2 only where saturated. This colour's alpha never changes.
    void Colorize(YColor tint, bool keepTintSaturation, bool adjustBrightness, int32_t mode) noexcept;

    constexpr bool operator==(const YColor&) const noexcept = default;

private:
    uint32_t m_argb = 0;
};

/// The colour of an effect-category name ("Dynamics", "Long Delay", ...); 0xFF4F6C7F when the
/// name has no category colour.
YColor GetCategoryColor(const YString& name);
/// Eight upper-case hexadecimal digits in the order red, green, blue, alpha ("7F5D00FF").
YString ColorToHexString(YColor color);
