#pragma once

#include "foundation/core/YColor.h"

#include <cstdint>

struct YStoreContext;

/// How one plot of the analyzer (or its comparison curve) is drawn: opacities of the fill and the
/// line, the line width, the peak curve, the colour-value display and two colours, each with the
/// default it is stored against.
struct YAnalyzerCurveStyle
{
    /// The widest line a load accepts.
    static constexpr int32_t kMaxLineWidth = 64;

    YAnalyzerCurveStyle() = default;
    /// A style whose colours and their defaults are the given ones.
    YAnalyzerCurveStyle(float fillOpacity, float lineOpacity, int32_t width, bool showPeaks, bool colorValues,
                        YColor first, YColor second) noexcept
        : fill(fillOpacity), line(lineOpacity), lineWidth(width), peaks(showPeaks), showColorValues(colorValues),
          color0(first), color1(second), defaultColor0(first), defaultColor1(second)
    {
    }

    /// Saves or loads "Fill", "Line", "LineWidth", "Peaks", "ShowColorValues",
    /// "ShowColorValuesFill", "Color0" and "Color1" on the context's element: each written only
    /// when it differs from its default (the colours from the default colours), each absent one
    /// loading its default. A damaged value loads as the nearest sound one: the opacities within
    /// 0..1 (not a number: 1), the line width within 0..kMaxLineWidth. Main thread.
    void Store(const YStoreContext& context);

    float fill = 1.0f;
    float line = 1.0f;
    int32_t lineWidth = 1;
    bool peaks = false;
    bool showColorValues = false;
    bool showColorValuesFill = false;
    YColor color0;
    YColor color1;
    /// Set at creation, never stored.
    YColor defaultColor0;
    YColor defaultColor1;
};
