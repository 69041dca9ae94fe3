/*
 * Nine palette stops share one alpha; colours are blended from them on request, and an opacity
 * change reaches stops and plain colour together.
 */
#include "graphics/drawer/YRainbowColorSource.h"

#include "graphics/drawer/YPaletteColor.h"

#include <algorithm>

namespace
{
YColor Scaled(YColor colour, double factor) noexcept
{
    // Clamping precedes the truncating cast, so alpha 200 by 2 gives 255, not 400.
    const double alpha = std::clamp(colour.Alpha() * factor, 0.0, 255.0);
    return colour.WithAlpha(static_cast<uint32_t>(alpha));
}
} // namespace

YRainbowColorSource::YRainbowColorSource(uint32_t alpha, YColor plain) noexcept : m_plain(plain)
{
    for (int32_t i = 0; i < kStopCount; ++i)
        m_stops[i] = YColor(kStops[i]).WithAlpha(alpha);
}

YColor YRainbowColorSource::ColorAt(double position) const noexcept
{
    return PaletteColorAt(m_stops, kStopCount, position);
}

uint32_t YRainbowColorSource::ScaleAlpha(double factor) noexcept
{
    // Scaling starts from the current alpha, so calls compound: 200 by 0.5 twice gives 50.
    for (YColor& stop : m_stops)
        stop = Scaled(stop, factor);
    m_plain = Scaled(m_plain, factor);
    return m_stops[kStopCount - 1].Alpha();
}
