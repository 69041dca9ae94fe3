#include "gui/layouts/YLineLayout.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr int32_t kNoLimit = INT32_MAX;

int32_t Outer(YStyle* style, const YControl& c, bool vertical, int32_t size)
{
    return style != nullptr ? style->AddBorder(&c, vertical, size) : size;
}

int32_t Inner(YStyle* style, const YControl& c, bool vertical, int32_t size)
{
    return style != nullptr ? style->SubtractBorder(&c, vertical, size) : size;
}

/// The child's limit along an axis: its maximal extent, or its minimal one when it may not grow.
int32_t Limit(YStyle* style, const YControl& c, bool vertical)
{
    const int32_t limit = vertical ? (c.HasFlag(YControlFlag::ResizableY) ? c.GetMaximalHeight() : c.GetMinimalHeight())
                                   : (c.HasFlag(YControlFlag::ResizableX) ? c.GetMaximalWidth() : c.GetMinimalWidth());
    if (limit == kNoLimit || style == nullptr)
        return limit;
    return vertical ? style->ScaleY(limit) : style->ScaleX(limit);
}

bool KeepsAspect(const YControl& c) noexcept
{
    return c.HasFlag(YControlFlag::LayoutSaveRatioX) || c.HasFlag(YControlFlag::LayoutSaveRatioY);
}

} // namespace

void YLineLayout::ReadControlAttributes(YControl& control, YXMLNode& element)
{
    int32_t space = control.GetLayoutSpace();
    if (ReadNumber(element, "space", space))
        control.SetLayoutSpace(space);
}

bool YLineLayout::Counts(const YControl& child) noexcept
{
    return child.IsVisible() && !child.HasFlag(YControlFlag::LayoutIgnored);
}

int32_t YLineLayout::LargestExtent(bool width, Measurer measurer) const
{
    int32_t d = -1;
    for (const YControl* child : m_controls)
        if (Counts(*child))
            d = std::max(d, width ? MeasuredWidth(*child, measurer) : MeasuredHeight(*child, measurer));
    return d;
}

YLineLayout::Sums YLineLayout::Sum(bool column, int32_t d, Measurer measurer, int32_t gap)
{
    YStyle* const style = GetChildStyle();
    Sums sums;
    for (YControl* child : m_controls)
    {
        if (!Counts(*child))
            continue;
        if (child->HasFlag(YControlFlag::Plastic))
        {
            if (column)
            {
                const int32_t inner = Inner(style, *child, false, d - 2 * child->GetEffectiveBorderX());
                const int32_t h = Outer(style, *child, true, child->ComputePlasticSize(0, inner));
                child->SetSize(child->GetWidth(), h);
                (child->GetLayoutRatioY() != 0 ? sums.plasticRatio : sums.plasticFixed) += h;
                sums.ratio += child->GetLayoutRatioY();
            }
            else
            {
                const int32_t inner = Inner(style, *child, true, d - 2 * child->GetEffectiveBorderY());
                const int32_t w = Outer(style, *child, false, child->ComputePlasticSize(1, inner));
                child->SetSize(w, child->GetHeight());
                (child->GetLayoutRatioX() != 0 ? sums.plasticRatio : sums.plasticFixed) += w;
                sums.ratio += child->GetLayoutRatioX();
            }
        }
        else if (column)
        {
            if (child->GetLayoutRatioY() != 0 && !child->IsCollapsed())
                sums.ratio += child->GetLayoutRatioY();
            else
                sums.fixed += MeasuredHeight(*child, measurer);
        }
        else
        {
            if (child->GetLayoutRatioX() != 0)
                sums.ratio += child->GetLayoutRatioX();
            else
                sums.fixed += MeasuredWidth(*child, measurer);
        }
        sums.fixed += gap + child->GetLayoutSpace();
        ++sums.count;
    }
    return sums;
}

int32_t YLineLayout::LargestRatioExtent(bool column, int32_t ratioSum, Measurer measurer) const
{
    if (ratioSum < 1)
        return 0;
    int64_t m = 0;
    for (const YControl* child : m_controls)
    {
        if (!Counts(*child) || child->HasFlag(YControlFlag::Plastic))
            continue;
        if (column)
        {
            if (child->GetLayoutRatioY() >= 1 && !child->IsCollapsed())
                m = std::max(m, int64_t(ratioSum) * MeasuredHeight(*child, measurer) / child->GetLayoutRatioY());
        }
        else if (child->GetLayoutRatioX() >= 1)
            m = std::max(m, int64_t(ratioSum) * MeasuredWidth(*child, measurer) / child->GetLayoutRatioX());
    }
    return static_cast<int32_t>(std::min<int64_t>(m, INT32_MAX / 2));
}

void YLineLayout::PlaceLine(const YRect& rect, bool column, int32_t fixed, int32_t ratioSum, int32_t gap)
{
    YControl* only = nullptr;
    int32_t visible = 0;
    bool keepAspect = false;
    for (YControl* child : m_controls)
    {
        if (!Counts(*child))
            continue;
        only = child;
        ++visible;
        keepAspect = keepAspect || KeepsAspect(*child);
    }
    if (visible == 0)
        return;
    if (visible == 1)
    {
        only->PlaceInRect(rect);
        return;
    }
    YStyle* const style = GetChildStyle();
    const int32_t extent = column ? rect.bottom - rect.top + 1 : rect.right - rect.left + 1;
    int32_t share = std::max(0, keepAspect ? extent - gap : extent - (fixed - gap));
    int32_t ratio = ratioSum;
    int32_t cursor = column ? (m_reverse ? rect.bottom : rect.top) : (m_reverse ? rect.right : rect.left);
    const int32_t n = m_controls.Count();
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t index = m_reverse ? n - 1 - k : k;
        YControl& child = *m_controls[index];
        if (!Counts(child))
            continue;
        int32_t size;
        if (column)
        {
            if (child.GetLayoutRatioY() == 0 || child.IsCollapsed())
                size = 2 * child.GetEffectiveBorderY() + (child.IsCollapsed() ? child.GetCollapsedHeight() : child.GetHeight());
            else
            {
                size = ratio > 0 ? static_cast<int32_t>(int64_t(child.GetLayoutRatioY()) * share / ratio) : share;
                const int32_t limit = Limit(style, child, true);
                if (limit != kNoLimit)
                    size = std::min(size, limit);
                share -= size;
                ratio -= child.GetLayoutRatioY();
            }
        }
        else if (index == 0 && child.HasFlag(YControlFlag::InnerPart))
        {
            size = cursor - rect.left + 1;
            if (child.GetLayoutRatioX() != 0)
            {
                share -= size;
                ratio -= child.GetLayoutRatioX();
            }
        }
        else if (child.GetLayoutRatioX() == 0)
            size = 2 * child.GetEffectiveBorderX() +
                   (child.IsCollapsed() ? std::max(child.GetWidth(), child.GetCollapsedWidth()) : child.GetWidth());
        else if (KeepsAspect(child) && child.GetMinimalWidth() > 0 && child.GetMinimalHeight() > 0)
        {
            int64_t after = 0;
            for (int32_t j = index + 1; j < n; ++j)
                after += m_controls[j]->GetMinimalWidth();
            const int64_t available = share - after;
            const int64_t height = rect.bottom - rect.top + 1 - 2 * child.GetEffectiveBorderY();
            size = static_cast<int32_t>(std::min(available * child.GetMinimalHeight(), height * child.GetMinimalWidth()) /
                                        child.GetMinimalHeight());
            share -= size;
            ratio -= child.GetLayoutRatioX();
        }
        else
        {
            size = ratio > 0 ? static_cast<int32_t>(int64_t(child.GetLayoutRatioX()) * share / ratio) : share;
            const int32_t limit = Limit(style, child, false);
            if (limit != kNoLimit)
                size = std::min(size, limit);
            share -= size;
            ratio -= child.GetLayoutRatioX();
        }
        const int32_t first = m_reverse ? cursor - size + 1 : cursor;
        const int32_t last = m_reverse ? cursor : cursor + size - 1;
        child.PlaceInRect(column ? YRect{rect.left, first, rect.right, last} : YRect{first, rect.top, last, rect.bottom});
        const int32_t step = size + gap + child.GetLayoutSpace();
        cursor += m_reverse ? -step : step;
    }
}
