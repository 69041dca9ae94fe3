/*
 * A static text with fixed placement, whose measured width grows by a style metric when a style is
 * present; the height stays the text's own.
 */
#include "gui/standard/YLabel.h"

#include "gui/styles/YStyle.h"

YLabel::YLabel(YControl* parent, const YString& id, const YSharedCaption& caption)
    : YStaticText(parent, id, caption, false)
{
    SetLayoutPlacement(1);
    SetLayoutRatio(0, 0);
}

void YLabel::GetMinimalSize(int32_t& width, int32_t& height)
{
    YStaticText::GetMinimalSize(width, height);
    if (YStyle* const style = GetStyle())
        width += style->GetStyleForWindow(GetRoot())->GetMetric(kMetricLabelSpace);
}
