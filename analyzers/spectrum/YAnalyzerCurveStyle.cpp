/*
 * Saves or loads one curve style through the shared attribute rules, then limits what was loaded.
 * Saving writes the fields as they stand, without limiting them.
 */
#include "analyzers/spectrum/YAnalyzerCurveStyle.h"

#include "analyzers/detail/YAnalyzerAttributes.h"

#include <algorithm>
#include <cmath>

void YAnalyzerCurveStyle::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YAnalyzerAttributes a(context);
    a.Float("Fill", fill, 1.0f);
    a.Float("Line", line, 1.0f);
    a.Int("LineWidth", lineWidth, 1);
    a.Bool("Peaks", peaks, false);
    a.Bool("ShowColorValues", showColorValues, false);
    a.Bool("ShowColorValuesFill", showColorValuesFill, false);
    a.Color("Color0", color0, defaultColor0, false);
    a.Color("Color1", color1, defaultColor1, false);
    if (!a.IsSaving())
    {
        // A damaged value loads as the nearest sound one.
        fill = std::isnan(fill) ? 1.0f : std::clamp(fill, 0.0f, 1.0f);
        // The test for not a number comes first because std::clamp would pass such a value
        // through. The width needs only the clamp: a stored 500 loads as 64.
        line = std::isnan(line) ? 1.0f : std::clamp(line, 0.0f, 1.0f);
        lineWidth = std::clamp(lineWidth, 0, kMaxLineWidth);
    }
}
