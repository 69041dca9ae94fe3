#include "gui/shared/controls/YScrollerContainer.h"

#include "gui/controls/YControlEvent.h"
#include "gui/layouts/YCornerLayout.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YScrollBar.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

/// The edges of the corner layout that hold the bars.
constexpr int32_t kRightEdge = 2, kBottomEdge = 3;
/// The style metric of the space between the bars and the content.
constexpr int32_t kMetricScrollerSpace = 6;
/// The bars' range before the first arrangement.
constexpr int32_t kInitialMaximum = 100, kInitialPage = 10;
/// The modifier keys with which the wheel always scrolls: Ctrl, Alt, Shift.
constexpr uint8_t kWheelModifiers = YControlEvent::kControl | YControlEvent::kAlt | YControlEvent::kShift;

/// Sets a bar's visible flag without the relayout that showing or hiding starts: the bars are
/// shown or hidden inside the arrangement itself.
void ForceVisible(YControl& bar, bool visible)
{
    if (bar.IsVisible() != visible)
        bar.SetFlag(YControlFlag::Visible, visible);
}

} // namespace

YScrollerContainer::YScrollerContainer(YControl* parent, const YString& id, uint8_t barMask, int32_t controlType)
    : YControl(parent, id), m_barMask(barMask)
{
    SetFlag(YControlFlag::TabStop, false);
    SetControlType(controlType);
    // The content is a positioned child larger than the container: it must not size it.
    SetFlag(YControlFlag::IncludePositionedChildren, false);

    m_layout = new YCornerLayout(*this);
    YStyle* const style = GetStyle();
    const int32_t space = style != nullptr ? style->GetMetric(kMetricScrollerSpace) : 0;
    const auto makeBar = [&](const char* name, int32_t orientation, int32_t edge) {
        auto* const bar = new YScrollBar(this, YString(name), orientation, 0, kInitialMaximum, 0, kInitialPage);
        bar->GetEvent(kChange).AddListener(this, &YScrollerContainer::OnScroll);
        m_layout->GetEdge(edge).AddControl(*bar);
        m_layout->SetLayoutSpace(space);
        return bar;
    };
    m_horizontalBar = makeBar("hscrollbar", 1, kBottomEdge);
    m_verticalBar = makeBar("vscrollbar", 2, kRightEdge);
    m_content = new YPanel(this, YString("ScrollerContainer"), false);
}

void YScrollerContainer::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("hscrollbar")))
        m_horizontalBar->SetVisible(node.GetAttribute().GetBool());
    if (node.HasAttribute(YHashedName::FromLiteral("vscrollbar")))
        m_verticalBar->SetVisible(node.GetAttribute().GetBool());
}

void YScrollerContainer::GetMinimalSize(int32_t& width, int32_t& height)
{
    if (!Scrolls(kHorizontal))
        width = m_content->GetMinimalWidth();
    if (!Scrolls(kVertical))
        height = m_content->GetMinimalHeight();
}

void YScrollerContainer::Arrange()
{
    ForceVisible(*m_horizontalBar, Scrolls(kHorizontal));
    ForceVisible(*m_verticalBar, Scrolls(kVertical));
    SetClientControl(m_scrolling ? nullptr : m_content);
    m_content->ComputeMinimalSize();
    YControl::Arrange();
    if (!m_scrolling)
    {
        m_content->SetPositionOffset(0, 0);
        return;
    }
    const YRect client = GetLayoutRect();
    const int32_t visibleWidth = client.right - client.left + 1, visibleHeight = client.bottom - client.top + 1;
    // An axis without a bar gives the content the visible extent; a content that wraps to its
    // width is measured again at the width it gets.
    const int32_t fixedWidth = m_horizontalBar->IsVisible() ? m_content->GetWidth() : visibleWidth;
    const int32_t fixedHeight = m_verticalBar->IsVisible() ? m_content->GetHeight() : visibleHeight;
    if (fixedWidth != m_content->GetWidth() || fixedHeight != m_content->GetHeight())
    {
        m_content->SetSize(fixedWidth, fixedHeight);
        m_content->ComputeMinimalSize();
    }
    int32_t x = 0, y = 0, width = 0, height = 0;
    ArrangeAxis(*m_horizontalBar, visibleWidth, m_content->GetMinimalWidth(), x, width);
    ArrangeAxis(*m_verticalBar, visibleHeight, m_content->GetMinimalHeight(), y, height);
    m_content->SetPosition(0, 0);
    m_content->SetPositionOffset(x, y);
    m_content->SetSize(width, height);
}

void YScrollerContainer::ArrangeAxis(YScrollBar& bar, int32_t visible, int32_t needed, int32_t& offset,
                                     int32_t& extent)
{
    if (!bar.IsVisible())
    {
        offset = 0;
        extent = visible;
        return;
    }
    if (visible < needed)
        bar.SetRange(0, needed, bar.GetPosition(), visible, false);
    else
        bar.ResetRange(false);
    offset = -bar.GetPosition();
    extent = std::max(visible, needed);
}

void YScrollerContainer::Actualise()
{
    m_content->ComputeMinimalSize();
    UpdateLayout();
}

int32_t YScrollerContainer::OnEvent(YControlEvent& event)
{
    if (event.kind == YControlEvent::kWheel && (m_wheelScrolls || (event.modifiers & kWheelModifiers) != 0))
    {
        if (Scrolls(kVertical) && m_verticalBar->OnEvent(event) != 0)
            return 1;
        if (Scrolls(kHorizontal) && m_horizontalBar->OnEvent(event) != 0)
            return 1;
    }
    return YControl::OnEvent(event);
}

void YScrollerContainer::OnScroll(YControlEventArgs&)
{
    UpdateLayout();
    Invalidate();
    UpdateWindow();
}
