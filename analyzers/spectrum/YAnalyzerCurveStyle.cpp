#include "analyzers/spectrum/YAnalyzerCurveStyle.h"

#include "analyzers/detail/YAnalyzerAttributes.h"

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
}
