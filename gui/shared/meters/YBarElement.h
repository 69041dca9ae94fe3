#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

class YDrawer;
class YTextControl;

/// A bar that a meter strip (`YTextControl`) paints in front of its background: the stretch
/// between a start and an end value, each read at every paint from a bound variable (the
/// element's own one unless its owner points it at another). The strip lists its elements without
/// owning them; it runs `Update` on every enabled element and then `Paint`.
class YBarElement
{
public:
    YBarElement() = default;
    YBarElement(const YBarElement&) = delete;
    YBarElement& operator=(const YBarElement&) = delete;
    virtual ~YBarElement() = default;

    virtual void Paint(YTextControl& strip, YDrawer& drawer) = 0;
    /// Copies the two bound values into start and end.
    virtual void Update() noexcept
    {
        start = *m_startSource;
        end = *m_endSource;
    }

    /// Reads start (end) from the variable, which must outlive the element; null: the element's
    /// own variable.
    void BindStart(const double* value) noexcept { m_startSource = value != nullptr ? value : &ownStart; }
    void BindEnd(const double* value) noexcept { m_endSource = value != nullptr ? value : &ownEnd; }

    /// Only enabled elements are updated and painted.
    bool enabled = true;
    /// The stretch of the last update.
    double start = 0;
    double end = 0;
    /// The element's own variables, read while nothing else is bound.
    double ownStart = 0;
    double ownEnd = 0;

protected:
    /// Colour number k of an element: the strip's bar colour as its style shows it (source 1) or
    /// the style's colour of that number; an override with alpha above 0 keeps its blue, green
    /// and red and scales the source's alpha by its own.
    static YColor SourceColor(YTextControl& strip, YDrawer& drawer, int32_t source, YColor colourOverride);

private:
    const double* m_startSource = &ownStart;
    const double* m_endSource = &ownEnd;
};

/// A bar in two colours: colour 1 up to the threshold, colour 2 above it.
class YTwoColorBar : public YBarElement
{
public:
    void Paint(YTextControl& strip, YDrawer& drawer) override;

    int32_t sources[2] = {1, 2};
    /// Alpha 0: no override.
    YColor overrides[2] = {YColor(0x00FFFFFFu), YColor(0x00FFFFFFu)};
    double threshold = 0.5;
};

/// A bar in three colours split at two thresholds (a level meter's safe, loud and hot parts).
class YThreeColorBar : public YBarElement
{
public:
    void Paint(YTextControl& strip, YDrawer& drawer) override;

    int32_t sources[3] = {1, 2, 3};
    YColor overrides[3] = {YColor(0x00FFFFFFu), YColor(0x00FFFFFFu), YColor(0x00FFFFFFu)};
    double thresholds[2] = {0.5, 0.5};
};
