#include "gui/layouts/YLayout.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

/// The style's default spacing between neighbouring controls ("DefLayoutSpace").
constexpr int32_t kMetricDefLayoutSpace = 4;

} // namespace

YLayout::~YLayout()
{
    while (m_controls.Count() > 0)
        RemoveControl(*m_controls[0]);
    m_controls.Clear(true, true);
}

bool YLayout::ReadNumber(YXMLNode& element, const char* name, int32_t& value)
{
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral(name);
    if (!element.HasAttribute(key))
        return false;
    value = std::clamp(element.GetAttribute().GetInt(), -YControl::kDesignLimit, YControl::kDesignLimit);
    return true;
}

void YLayout::ReadAttributes(YXMLNode& element)
{
    ReadNumber(element, "layoutspace", m_layoutSpace);
    ReadNumber(element, "deflayoutborderx", m_defaultBorderX);
    ReadNumber(element, "deflayoutbordery", m_defaultBorderY);
}

void YLayout::ReadControlAttributes(YControl&, YXMLNode&) {}

void YLayout::InsertControl(YControl& control)
{
    control.SetFlag(YControlFlag::PlacedByParent, true);
    if (m_defaultBorderX >= 0 || m_defaultBorderY >= 0)
        control.SetLayoutBorder(m_defaultBorderX >= 0 ? m_defaultBorderX : control.GetLayoutBorderX(),
                                m_defaultBorderY >= 0 ? m_defaultBorderY : control.GetLayoutBorderY());
    control.SetPlacingLayout(this);
    m_controls.Add(&control);
}

void YLayout::RemoveControl(YControl& control) noexcept
{
    if (const int32_t i = IndexOfControl(control); i >= 0)
    {
        for (int32_t j = i + 1; j < m_controls.Count(); ++j)
            m_controls[j - 1] = m_controls[j];
        m_controls.Truncate(m_controls.Count() - 1, true);
    }
    control.SetFlag(YControlFlag::PlacedByParent, false);
    control.SetPlacingLayout(nullptr);
}

int32_t YLayout::IndexOfControl(const YControl& control) const noexcept
{
    for (int32_t i = 0; i < m_controls.Count(); ++i)
        if (m_controls[i] == &control)
            return i;
    return -1;
}

void YLayout::MoveControl(int32_t from, int32_t to) noexcept
{
    const int32_t count = m_controls.Count();
    if (from < 0 || from >= count)
        return;
    to = std::clamp(to, 0, count - 1);
    YControl* const moved = m_controls[from];
    for (int32_t i = from; i > to; --i)
        m_controls[i] = m_controls[i - 1];
    for (int32_t i = from; i < to; ++i)
        m_controls[i] = m_controls[i + 1];
    m_controls[to] = moved;
}

void YLayout::AddControl(YControl& control)
{
    InsertControl(control);
    control.SetLayoutSpace(0);
}

void YLayout::SetSpan(YControl&, int32_t, bool) {}

YRect YLayout::Arrange(YControl&, const YRect& rect)
{
    return rect;
}

void YLayout::Measure(YControl&, Sizes&, Measurer) {}

void YLayout::MeasureMinimalWidth(YControl& owner, Sizes& sizes)
{
    Measure(owner, sizes, Measurer::Minimal);
}

void YLayout::MeasureWidth(YControl& owner, Sizes& sizes)
{
    Measure(owner, sizes, Measurer::Current);
}

int32_t YLayout::GetResizeMode()
{
    return 0;
}

int32_t YLayout::MeasuredWidth(const YControl& child, Measurer measurer) noexcept
{
    const bool plastic = child.HasFlag(YControlFlag::Plastic);
    int32_t w;
    if (measurer == Measurer::Minimal)
    {
        if (child.IsCollapsed())
            w = child.GetCollapsedWidth();
        else
        {
            w = child.GetMinimalWidth();
            if (child.GetLayoutRatioX() == 0 && !plastic)
                w = std::max(w, child.GetWidth());
        }
    }
    else
    {
        w = child.GetMinimalWidth();
        if (!plastic)
            w = std::max(w, child.IsCollapsed() ? std::max(child.GetWidth(), child.GetCollapsedWidth())
                                                : child.GetWidth());
    }
    return w + 2 * child.GetEffectiveBorderX();
}

int32_t YLayout::MeasuredHeight(const YControl& child, Measurer measurer) noexcept
{
    const bool plastic = child.HasFlag(YControlFlag::Plastic);
    int32_t h;
    if (measurer == Measurer::Minimal)
    {
        if (child.IsCollapsed())
            h = child.GetCollapsedHeight();
        else
        {
            h = child.GetMinimalHeight();
            if (child.GetLayoutRatioY() == 0 && !plastic)
                h = std::max(h, child.GetHeight());
        }
    }
    else if (child.IsCollapsed())
        h = plastic ? 0 : std::max(0, child.GetCollapsedHeight());
    else
    {
        h = child.GetMinimalHeight();
        if (!plastic)
            h = std::max(h, child.GetHeight());
    }
    return h + 2 * child.GetEffectiveBorderY();
}

YStyle* YLayout::GetChildStyle() const
{
    if (m_controls.Count() == 0)
        return nullptr;
    const YControl* const child = m_controls[0];
    YStyle* const style = child->GetStyle();
    return style != nullptr ? style->GetStyleForWindow(child->GetRoot()) : nullptr;
}

int32_t YLayout::GetGap() const
{
    YStyle* const style = GetChildStyle();
    const int32_t base = style != nullptr ? style->GetMetric(kMetricDefLayoutSpace) : 0;
    return std::max(0, base + m_layoutSpace);
}
