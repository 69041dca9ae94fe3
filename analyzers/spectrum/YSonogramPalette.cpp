/*
 * Saves or loads the palette's colours through attributes named by index, and does nothing when
 * the context has no element.
 */
#include "analyzers/spectrum/YSonogramPalette.h"

#include "analyzers/detail/YAnalyzerAttributes.h"

void YSonogramPalette::Store(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    YAnalyzerAttributes a(context);
    for (int32_t i = 0; i < kCount; ++i)
    {
        YString name = YString::FromLiteral("Color");
        YString digits;
        digits.FromInteger(i, 10, 0, u' ');
        name.Append(digits);
        a.ColorIfPresent(name, colors[i]);
    }
}
