#include "gui/layouts/YOccupyBorderLayout.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

YStyle* WindowStyle(const YControl& owner)
{
    YStyle* const style = owner.GetStyle();
    return style != nullptr ? style->GetStyleForWindow(owner.GetRoot()) : nullptr;
}

} // namespace

YOccupyBorderLayout::YOccupyBorderLayout(YControl& owner, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
{
    owner.AddLayout(this);
}

void YOccupyBorderLayout::ReadAttributes(YXMLNode& element)
{
    YLayout::ReadAttributes(element);
    ReadNumber(element, "x1", m_x1);
    ReadNumber(element, "y1", m_y1);
    ReadNumber(element, "x2", m_x2);
    ReadNumber(element, "y2", m_y2);
}

YRect YOccupyBorderLayout::Arrange(YControl& owner, const YRect& rect)
{
    YStyle* const style = WindowStyle(owner);
    const auto sx = [style](int32_t v) { return style != nullptr ? style->ScaleX(v) : v; };
    const auto sy = [style](int32_t v) { return style != nullptr ? style->ScaleY(v) : v; };
    YRect out = rect;
    out.left += sx(m_x1);
    out.top += sy(m_y1);
    out.right = std::max(out.left, rect.right - sx(m_x2));
    out.bottom = std::max(out.top, rect.bottom - sy(m_y2));
    return out;
}

void YOccupyBorderLayout::Measure(YControl& owner, Sizes& sizes, Measurer)
{
    YStyle* const style = WindowStyle(owner);
    const int32_t g = m_controls.Count() > 0 ? GetGap() : 0;
    const int32_t hx = style != nullptr ? style->ScaleX(m_x1 + m_x2) : m_x1 + m_x2;
    const int32_t hy = style != nullptr ? style->ScaleY(m_y1 + m_y2) : m_y1 + m_y2;
    sizes.h += hy + g;
    sizes.ch = std::max(0, sizes.ch - hy - g);
    sizes.cw = std::max(sizes.cw, hx);
    sizes.w += hx + g;
    sizes.cw = std::max(0, sizes.cw - hx - g);
    sizes.ch = std::max(sizes.ch, hy);
    sizes.gl = sizes.gt = sizes.gr = sizes.gb = 0;
}
