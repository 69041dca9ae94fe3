#include "gui/layouts/YSideLayout.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"

#include <algorithm>

YSideLayout::YSideLayout(YControl& owner, int32_t direction) : YLineLayout(direction)
{
    owner.AddLayout(this);
}

bool YSideLayout::IsColumn() const
{
    if (m_direction == kLeft || m_direction == kRight)
        return true;
    if (m_direction == kTop || m_direction == kBottom)
        return false;
    throw YException("Invalid side-layout direction.", 0);
}

YControl* YSideLayout::SinglePlastic() const noexcept
{
    if (m_controls.Count() != 1)
        return nullptr;
    YControl* const child = m_controls[0];
    return child->HasFlag(YControlFlag::Plastic) && child->IsVisible() ? child : nullptr;
}

void YSideLayout::FitSinglePlastic(YControl& child, int32_t along)
{
    YStyle* const style = GetChildStyle();
    if (IsColumn())
    {
        const int32_t inner = style != nullptr ? style->SubtractBorder(&child, true, along) : along;
        int32_t w = child.ComputePlasticSize(1, inner);
        if (style != nullptr)
            w = style->AddBorder(&child, false, w);
        child.SetMinimalSize(w, child.GetMinimalHeight());
    }
    else
    {
        const int32_t inner = style != nullptr ? style->SubtractBorder(&child, false, along) : along;
        int32_t h = child.ComputePlasticSize(0, inner);
        if (style != nullptr)
            h = style->AddBorder(&child, true, h);
        child.SetMinimalSize(child.GetMinimalWidth(), h);
    }
}

YRect YSideLayout::Arrange(YControl&, const YRect& rect)
{
    if (m_controls.Count() == 0)
        return rect;
    const bool column = IsColumn();
    if (YControl* const plastic = SinglePlastic())
        FitSinglePlastic(*plastic, column ? rect.bottom - rect.top + 1 : rect.right - rect.left + 1);
    const int32_t d = LargestExtent(column, Measurer::Current);
    if (d < 1)
        return rect;
    const int32_t gap = GetGap();
    const Sums sums = Sum(column, d, Measurer::Current, gap);
    YRect line = rect;
    YRect rest = rect;
    switch (m_direction)
    {
    case kLeft:
        line.right = rect.left + d - 1;
        rest.left += d + gap;
        break;
    case kRight:
        line.left = rect.right - d + 1;
        rest.right -= d + gap;
        break;
    case kTop:
        line.bottom = rect.top + d - 1;
        rest.top += d + gap;
        break;
    default:
        line.top = rect.bottom - d + 1;
        rest.bottom -= d + gap;
        break;
    }
    PlaceLine(line, column, sums.fixed, sums.ratio, gap);
    return rest;
}

void YSideLayout::Measure(YControl&, Sizes& sizes, Measurer measurer)
{
    if (m_controls.Count() == 0)
        return;
    const bool column = IsColumn();
    const int32_t d = LargestExtent(column, measurer);
    if (d < 1)
        return;
    const int32_t gap = GetGap();
    const Sums sums = Sum(column, d, measurer, gap);
    const int32_t along = std::max(0, sums.fixed + sums.plasticFixed - gap + LargestRatioExtent(column, sums.ratio, measurer));
    if (column)
    {
        sizes.w += d + gap;
        sizes.cw -= d + gap;
        (m_direction == kLeft ? sizes.gl : sizes.gr) = std::max(0, std::min(gap, -sizes.cw));
        sizes.gt = sizes.gb = 0;
        sizes.cw = std::max(0, sizes.cw);
        sizes.ch = std::max(sizes.ch, along);
    }
    else
    {
        sizes.h += d + gap;
        sizes.ch -= d + gap;
        (m_direction == kTop ? sizes.gt : sizes.gb) = std::max(0, std::min(gap, -sizes.ch));
        sizes.gl = sizes.gr = 0;
        sizes.ch = std::max(0, sizes.ch);
        sizes.cw = std::max({0, sizes.cw, along});
    }
}

void YSideLayout::MeasureMinimalWidth(YControl& owner, Sizes& sizes)
{
    if (YControl* const plastic = SinglePlastic())
    {
        YStyle* const style = GetChildStyle();
        int32_t along = IsColumn() ? owner.GetMinimalClientHeight() : owner.GetMinimalClientWidth();
        if (style != nullptr)
            along = IsColumn() ? style->ScaleY(along) : style->ScaleX(along);
        FitSinglePlastic(*plastic, along);
    }
    Measure(owner, sizes, Measurer::Minimal);
}

int32_t YSideLayout::GetResizeMode()
{
    const bool column = IsColumn();
    for (YControl* child : m_controls)
    {
        if (!child->IsVisible())
            continue;
        if (column && child->GetLayoutRatioY() > 0 && (child->GetResizeMode() & YControl::kResizeY) != 0)
            return YControl::kResizeY;
        if (!column && child->GetLayoutRatioX() > 0 && (child->GetResizeMode() & YControl::kResizeX) != 0)
            return YControl::kResizeX;
    }
    return 0;
}
