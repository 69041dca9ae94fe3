// Whole-bitmap colour operations of YBitmap: colour adjustment and colourising, contrast and
// brightness, hue, saturation and value, inversions. Each acts on every pixel of the 32-bit form
// or on the 256 palette entries of the palette form, keeps every alpha byte, ignores the clip
// rectangle and sets `kChanged`.
#include "graphics/raster/YBitmap.h"

#include "graphics/raster/YColorAdjustment.h"

#include <algorithm>
#include <cmath>

namespace
{
// round(value x 255) with ties to even, held to a range no pixel arithmetic overflows in.
int32_t Scaled(double value) noexcept
{
    const double scaled = std::nearbyint(value * 255.0);
    if (!(scaled > -16777216.0))
        return -16777216;
    return scaled < 16777216.0 ? static_cast<int32_t>(scaled) : 16777216;
}

uint8_t Clamp255(int64_t value) noexcept
{
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// The colour replaced in red, green and blue by target, mixed with weight a; its alpha stays.
YColor MixInto(YColor p, YColor target, uint32_t a) noexcept
{
    if (a == 0)
        return p;
    if (a == 255)
        return YColor((p.Value() & 0xFF000000u) | (target.Value() & 0x00FFFFFFu));
    const auto mix = [a](uint32_t d, uint32_t s) { return static_cast<uint8_t>((d * (255 - a) + s * a) >> 8); };
    return YColor::FromRGBA(mix(p.Red(), target.Red()), mix(p.Green(), target.Green()), mix(p.Blue(), target.Blue()),
                            p.Alpha());
}
} // namespace

template <typename Operation> void YBitmap::ForEachColour(Operation&& operation)
{
    YColor* colours = m_paletteMode ? GetPalette() : GetPixels();
    const int64_t count = m_paletteMode ? 256 : static_cast<int64_t>(m_width) * m_height;
    if (colours != nullptr)
        for (int64_t i = 0; i < count; ++i)
            colours[i] = operation(colours[i]);
    m_flags |= kChanged;
}

void YBitmap::ApplyColorAdjustment(const YColorAdjustment& settings)
{
    if (!settings.HasEffect())
        return;
    const YColor c = settings.m_colour;
    uint8_t hue = 0, saturation = 0, value = 0;
    c.ToHSV(hue, saturation, value);
    if (settings.m_colorizeBrightness)
    {
        ForEachColour([&](YColor p) {
            p.Colorize(c, settings.m_colorizeSaturation, true, settings.m_algorithm);
            return p;
        });
    }
    else
    {
        ForEachColour([&](YColor p) {
            uint8_t ph = 0, ps = 0, pv = 0;
            p.ToHSV(ph, ps, pv);
            YColor target = p;
            if (settings.m_colorizeSaturation)
                target.FromHSV(hue, saturation, std::max({p.Red(), p.Green(), p.Blue()}));
            else
                target.FromHSV(hue, ps, pv);
            return MixInto(p, target, c.Alpha());
        });
    }
    AdjustContrastBrightness(settings.m_contrast, settings.m_brightness);
    AdjustHSV(settings.m_hue, settings.m_saturation, 0.0);
    m_flags |= kChanged;
}

void YBitmap::AdjustContrastBrightness(double contrast, double brightness)
{
    const int64_t c = Scaled(contrast);
    const int64_t b = Scaled(brightness);
    if (c == 255 && b == 0)
    {
        m_flags |= kChanged;
        return;
    }
    // (C x (channel - 127)) / 255 truncates toward zero, as integer division does.
    const auto channel = [&](uint8_t v) { return Clamp255(c * (int64_t{v} - 127) / 255 + b + 127); };
    ForEachColour([&](YColor p) {
        return YColor::FromRGBA(channel(p.Red()), channel(p.Green()), channel(p.Blue()), p.Alpha());
    });
}

void YBitmap::AdjustHSV(double hue, double saturation, double value)
{
    const int64_t h = Scaled(hue);
    const int64_t s = Scaled(saturation);
    const int64_t v = Scaled(value);
    if (h == 0 && s == 0 && v == 0)
    {
        m_flags |= kChanged;
        return;
    }
    ForEachColour([&](YColor p) {
        uint8_t ph = 0, ps = 0, pv = 0;
        p.ToHSV(ph, ps, pv);
        const uint8_t newHue = static_cast<uint8_t>(((int64_t{ph} + h) % 256 + 256) % 256);
        p.FromHSV(newHue, Clamp255(int64_t{ps} * (s + 256) / 256), Clamp255(int64_t{pv} + v));
        return p;
    });
}

void YBitmap::AdjustSaturation(int32_t offset, float factor)
{
    ForEachColour([&](YColor p) {
        uint8_t ph = 0, ps = 0, pv = 0;
        p.ToHSV(ph, ps, pv);
        // Held to a range where the truncation is defined (a NaN factor counts as 0).
        const float product = std::clamp(float(ps) * factor, -65536.0f, 65536.0f);
        p.FromHSV(ph, Clamp255(int64_t{offset} + static_cast<int64_t>(std::isnan(product) ? 0.0f : product)), pv);
        return p;
    });
}

void YBitmap::InvertBrightness()
{
    ForEachColour([](YColor p) {
        const uint32_t m = std::max({p.Red(), p.Green(), p.Blue()});
        if (m == 0)
            return YColor::FromRGBA(255, 255, 255, p.Alpha());
        // The brightest channel becomes 255 - m, the others keep their proportion to it.
        const auto channel = [m](uint32_t v) { return static_cast<uint8_t>(v * (255 - m) / m); };
        return YColor::FromRGBA(channel(p.Red()), channel(p.Green()), channel(p.Blue()), p.Alpha());
    });
}

void YBitmap::Invert()
{
    ForEachColour([](YColor p) { return YColor(p.Value() ^ 0x00FFFFFFu); });
}
