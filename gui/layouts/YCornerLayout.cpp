#include "gui/layouts/YCornerLayout.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>

namespace
{

constexpr int32_t kMetricDefLayoutSpace = 4;
constexpr const char* kTargets[] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};

bool SameName(const YString& text, const char* name)
{
    const YString other(name);
    return text.Length() == other.Length() && text.CompareNoCase(0, other.Ref(), 0, other.Length()) == 0;
}

} // namespace

YCornerLayout::YCornerLayout(YControl& owner)
{
    owner.AddLayout(this);
}

void YCornerLayout::ReadControlAttributes(YControl& control, YXMLNode& element)
{
    int32_t target = -1;
    const YXMLAttributeKey key = YXMLAttributeKey::FromLiteral("target");
    if (element.HasAttribute(key))
    {
        const YString text = element.GetAttribute().GetString();
        for (int32_t i = 0; i < 8 && target < 0; ++i)
            if (SameName(text, kTargets[i]))
                target = i;
    }
    if (target < 0)
        throw YException("Invalid target for corner layout.", 0);
    if (target < 4)
    {
        SetCorner(target, control);
        return;
    }
    YStackLayout& edge = *m_edges[target - 4];
    edge.InsertControl(control);
    control.SetLayoutSpace(0);
    edge.ReadControlAttributes(control, element);
}

void YCornerLayout::SetCorner(int32_t corner, YControl& control)
{
    if (m_corners[corner] != nullptr)
        RemoveControl(*m_corners[corner]);
    InsertControl(control);
    control.SetLayoutPlacement(0);
    m_corners[corner] = &control;
}

void YCornerLayout::RemoveControl(YControl& control) noexcept
{
    for (YControl*& corner : m_corners)
        if (corner == &control)
            corner = nullptr;
    YLayout::RemoveControl(control);
}

bool YCornerLayout::Shown(int32_t corner) const noexcept
{
    return m_corners[corner] != nullptr && m_corners[corner]->IsVisible();
}

int32_t YCornerLayout::CornerGap(bool arranging) const
{
    if (m_controls.Count() == 0)
        return arranging ? std::max(0, m_layoutSpace) : 0;
    YStyle* const style = GetChildStyle();
    return std::max(0, (style != nullptr ? style->GetMetric(kMetricDefLayoutSpace) : 0) + m_layoutSpace);
}

YCornerLayout::Extents YCornerLayout::MeasureExtents(YControl& owner)
{
    // Each edge stack is measured alone into its own accumulators.
    Sizes left, top, right, bottom;
    Extents e;
    m_left.MeasureMinimalWidth(owner, left);
    m_right.MeasureMinimalWidth(owner, right);
    m_top.MeasureMinimalWidth(owner, top);
    m_bottom.MeasureMinimalWidth(owner, bottom);
    e.left = left.w;
    e.right = right.w;
    e.top = top.h;
    e.bottom = bottom.h;
    e.innerWidth = std::max(top.cw, bottom.cw);
    e.innerHeight = std::max(left.ch, right.ch);
    const auto raise = [this](int32_t corner, int32_t& width, int32_t& height) {
        if (!Shown(corner))
            return;
        width = std::max(width, m_corners[corner]->GetMinimalWidth());
        height = std::max(height, m_corners[corner]->GetMinimalHeight());
    };
    raise(0, e.left, e.top);
    raise(1, e.right, e.top);
    raise(2, e.left, e.bottom);
    raise(3, e.right, e.bottom);
    return e;
}

YRect YCornerLayout::Arrange(YControl& owner, const YRect& rect)
{
    const Extents e = MeasureExtents(owner);
    const int32_t g = CornerGap(true);
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const YRect cells[4] = {{l, t, l + e.left - 1, t + e.top - 1},
                            {r - e.right + 1, t, r, t + e.top - 1},
                            {l, b - e.bottom + 1, l + e.left - 1, b},
                            {r - e.right + 1, b - e.bottom + 1, r, b}};
    for (int32_t i = 0; i < 4; ++i)
        if (Shown(i))
            m_corners[i]->PlaceInRect(cells[i]);
    const auto gapIf = [&](int32_t corner) { return Shown(corner) ? g : 0; };
    m_left.Arrange(owner, {l, t + e.top + gapIf(0), l + e.left - 1, b - e.bottom - gapIf(2)});
    m_top.Arrange(owner, {l + e.left + gapIf(0), t, r - e.right - gapIf(1), t + e.top - 1});
    m_right.Arrange(owner, {r - e.right + 1, t + e.top + gapIf(1), r, b - e.bottom - gapIf(3)});
    m_bottom.Arrange(owner, {l + e.left + gapIf(2), b - e.bottom + 1, r - e.right - gapIf(3), b});
    return {l + e.left + (e.left > 0 ? g : 0), t + e.top + (e.top > 0 ? g : 0), r - e.right - (e.right > 0 ? g : 0),
            b - e.bottom - (e.bottom > 0 ? g : 0)};
}

void YCornerLayout::Measure(YControl& owner, Sizes& sizes, Measurer)
{
    const Extents e = MeasureExtents(owner);
    const int32_t g = CornerGap(false);
    const int32_t leftCorners = int32_t(Shown(0)) + int32_t(Shown(2));
    const int32_t rightCorners = int32_t(Shown(1)) + int32_t(Shown(3));
    const int32_t topCorners = int32_t(Shown(0)) + int32_t(Shown(1));
    const int32_t bottomCorners = int32_t(Shown(2)) + int32_t(Shown(3));
    const int32_t horizontal = e.left + e.right + g * std::max(leftCorners, rightCorners);
    const int32_t vertical = e.top + e.bottom + g * std::max(topCorners, bottomCorners);
    sizes.w += horizontal;
    sizes.h += vertical;
    sizes.cw = std::max(std::max(0, sizes.cw - horizontal), e.innerWidth);
    sizes.ch = std::max(std::max(0, sizes.ch - vertical), e.innerHeight);
    sizes.gl = sizes.gt = sizes.gr = sizes.gb = 0;
}

int32_t YCornerLayout::GetResizeMode()
{
    int32_t mode = 0;
    for (YStackLayout* edge : m_edges)
        mode |= edge->GetResizeMode();
    return mode;
}
