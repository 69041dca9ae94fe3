#include "gui/layouts/YOverlayLayout.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"

#include <algorithm>

YOverlayLayout::YOverlayLayout(YControl& owner, bool includeHidden) : m_includeHidden(includeHidden)
{
    owner.AddLayout(this);
}

YRect YOverlayLayout::Arrange(YControl&, const YRect& rect)
{
    for (YControl* child : m_controls)
    {
        if (child->IsVisible())
        {
            child->PlaceInRect(rect);
            return {0, 0, -1, -1};
        }
    }
    return rect;
}

void YOverlayLayout::Measure(YControl&, Sizes& sizes, Measurer measurer)
{
    int32_t h = 0;
    for (const YControl* child : m_controls)
        if (m_includeHidden || child->IsVisible())
            h = std::max(h, MeasuredHeight(*child, measurer));
    YStyle* const style = GetChildStyle();
    int32_t w = 0;
    for (YControl* child : m_controls)
    {
        if (!m_includeHidden && !child->IsVisible())
            continue;
        if (child->HasFlag(YControlFlag::Plastic))
        {
            const int32_t inner = style != nullptr ? style->SubtractBorder(child, true, h) : h;
            const int32_t extent = child->ComputePlasticSize(1, inner);
            w = std::max(w, style != nullptr ? style->AddBorder(child, false, extent) : extent);
        }
        else
            w = std::max(w, MeasuredWidth(*child, measurer));
    }
    sizes.cw = std::max(sizes.cw, w);
    sizes.ch = std::max(sizes.ch, h);
    sizes.gl = sizes.gt = sizes.gr = sizes.gb = 0;
}

int32_t YOverlayLayout::GetResizeMode()
{
    int32_t mode = 0;
    for (YControl* child : m_controls)
        mode |= child->GetResizeMode();
    return mode;
}
