#pragma once

#include "foundation/core/YColor.h"

#include <algorithm>

/// The two colours of a graph fill: the drawer's graph-fill operations shade from the first to the
/// second. A value on the stack of the paint function that hands it to the drawer.
class YColorPair
{
public:
    YColorPair(YColor first, YColor second) noexcept : m_first(first), m_second(second) {}
    virtual ~YColorPair() = default;

    /// True when the two colours are equal as 32-bit values.
    virtual bool IsUniform() const noexcept { return m_first.Value() == m_second.Value(); }
    virtual void First(YColor& out) const noexcept { out = m_first; }
    virtual void Second(YColor& out) const noexcept { out = m_second; }
    /// Each alpha becomes alpha x factor held to 0..255 and truncated; blue, green and red stay.
    virtual void ScaleAlpha(double factor) noexcept
    {
        m_first = Scaled(m_first, factor);
        m_second = Scaled(m_second, factor);
    }

private:
    static YColor Scaled(YColor colour, double factor) noexcept
    {
        const double alpha = std::clamp(colour.Alpha() * factor, 0.0, 255.0);
        return YColor((colour.Value() & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24));
    }

    YColor m_first;
    YColor m_second;
};
