/*
 * Base code for vertical lists: it creates and docks the scroll bar, reads the row settings and
 * answers the geometry questions derived lists ask. Scrolling only triggers a repaint, so a
 * derived list has to read the bar's position whenever it places or paints rows. Lengths pass
 * through the style for the control's window, which gives scaled pixels.
 */
#include "gui/standard/YItemListControl.h"

#include "graphics/text/YFont.h"
#include "graphics/text/YFontFace.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

YItemListControl::YItemListControl(YControl* parent, const YString& id) : YControl(parent, id)
{
    // Vertical, 0..100 at 0 with a page of 10, docked along the right edge.
    m_scrollBar = new YScrollBar(this, YString::FromLiteral("VScrollBar"), 0, 0, 100, 0, 10);
    auto* const side = new YSideLayout(*this, YSideLayout::kRight);
    side->AddControl(*m_scrollBar);
    // Scrolling repaints the rows.
    m_scrollBar->GetEvent(kChange).AddListener(this, &YItemListControl::OnScrolled);
}

void YItemListControl::OnScrolled(YControlEventArgs&)
{
    Invalidate();
}

YItemListControl::~YItemListControl() = default;

void YItemListControl::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("itemchecks")))
        m_itemChecks = node.GetAttribute().GetBool();
    if (node.HasAttribute(YHashedName::FromLiteral("itemheight")))
        m_itemHeight = node.GetAttribute().GetInt();
    if (node.HasAttribute(YHashedName::FromLiteral("minvisiblerows")))
        m_minVisibleRows = node.GetAttribute().GetInt();
}

void YItemListControl::GetMinimalSize(int32_t& width, int32_t& height)
{
    width = height = 0;
}

// Without a style the value comes back unscaled, so a requested length still has an effect.
int32_t YItemListControl::Scaled(int32_t value) const
{
    YStyle* const style = GetStyle();
    YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(GetRoot()) : nullptr;
    return scaled != nullptr ? scaled->ScaleY(value) : value;
}

// Without a style there is no metric to read, so the result is 0 and callers combine it with their
// own lower bound or accept 0.
int32_t YItemListControl::ScaledMetric(int32_t index) const
{
    YStyle* const style = GetStyle();
    YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(GetRoot()) : nullptr;
    return scaled != nullptr ? scaled->ScaleY(scaled->GetMetric(index)) : 0;
}

YRect YItemListControl::RowArea() const noexcept
{
    YRect area = GetClientRect();
    if (m_scrollBar->IsVisible())
        area.right -= m_scrollBar->GetEffectiveWidth();
    // Buttons that owners lay out along the other edges (after the scroll bar's layout) take
    // their rows from the rows.
    const YRect rest = GetLayoutRect();
    // An empty layout rectangle leaves the client area as it is. The right edge is not taken from
    // it, because the scroll bar's width is already subtracted above.
    if (!rest.IsEmpty())
    {
        area.left = std::max(area.left, rest.left);
        area.top = std::max(area.top, rest.top);
        area.bottom = std::min(area.bottom, rest.bottom);
    }
    return area;
}

int32_t YItemListControl::FixedRowHeight()
{
    const YFont* const font = GetFont();
    const int32_t fontHeight = font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
    // With a line height of 15 and an item height of 20 at a scale of 1.5, the row is 30 high, or
    // 20 if the height is absolute. The font's line height is the floor in both cases, so text is
    // not cut off.
    return std::max(fontHeight, m_itemHeightAbsolute ? m_itemHeight : Scaled(m_itemHeight));
}
