#pragma once

#include "graphics/drawer/YColorSource.h"

#include <cstdint>

/// The rainbow of the analyser and equaliser displays: nine colours from dark red to violet spread
/// along the width of a graph, and one plain colour for the drawers that fill a whole graph with a
/// single colour. The base line takes the rainbow as well.
class YRainbowColorSource final : public YColorSource
{
public:
    static constexpr int32_t kStopCount = 9;
    /// The stops as 0xAARRGGBB, all opaque.
    static constexpr uint32_t kStops[kStopCount] = {0xFF500000u, 0xFFFF0000u, 0xFFFF7600u,
                                                    0xFFFFE600u, 0xFF17B82Fu, 0xFF02DCF8u,
                                                    0xFF1D0298u, 0xFF8F2FE6u, 0xFFB40AEEu};

    /// The stops with their alpha replaced by alpha (0..255), and the plain colour.
    YRainbowColorSource(uint32_t alpha, YColor plain) noexcept;

    bool ColorsBaseLine() override { return true; }
    void GetColorAt(YColor& out, float position) override { out = ColorAt(position); }
    void GetColor(YColor& out, double) override { out = m_plain; }

    /// The stops blended at a position 0..1 of the graph's width (`PaletteColorAt`).
    YColor ColorAt(double position) const noexcept;
    YColor PlainColor() const noexcept { return m_plain; }
    /// Every stop's alpha becomes clamp(trunc(alpha x factor), 0, 255), and the plain colour's too,
    /// so that a fill's opacity also reaches the drawers that fill with the plain colour. Returns
    /// the last stop's new alpha.
    uint32_t ScaleAlpha(double factor) noexcept;

private:
    YColor m_stops[kStopCount];
    YColor m_plain;
};
