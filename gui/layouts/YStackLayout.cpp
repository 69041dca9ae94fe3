#include "gui/layouts/YStackLayout.h"

#include "gui/controls/YControl.h"

#include <algorithm>

namespace
{
constexpr YRect kEmpty{0, 0, -1, -1};
}

YStackLayout::YStackLayout(YControl& owner, int32_t direction) : YLineLayout(direction)
{
    owner.AddLayout(this);
}

bool YStackLayout::IsColumn() const noexcept
{
    bool column = m_direction == kVertical;
    if (m_flipWhenCollapsed)
    {
        const bool anyOpen = std::any_of(m_controls.begin(), m_controls.end(),
                                         [](const YControl* c) { return c->IsVisible() && !c->IsCollapsed(); });
        if (!anyOpen)
            column = !column;
    }
    return column;
}

YRect YStackLayout::Arrange(YControl&, const YRect& rect)
{
    if (m_controls.Count() == 0)
        return kEmpty;
    const bool column = IsColumn();
    const int32_t d = column ? rect.right - rect.left + 1 : rect.bottom - rect.top + 1;
    const int32_t gap = GetGap();
    const Sums sums = Sum(column, d, Measurer::Current, gap);
    if (sums.count > 0)
        PlaceLine(rect, column, sums.fixed + sums.plasticFixed, sums.ratio, gap);
    return kEmpty;
}

void YStackLayout::Measure(YControl&, Sizes& sizes, Measurer measurer)
{
    if (m_controls.Count() == 0)
        return;
    const bool column = IsColumn();
    const int32_t d = LargestExtent(column, measurer);
    if (d >= 0)
    {
        const int32_t gap = GetGap();
        const Sums sums = Sum(column, d, measurer, gap);
        const int32_t along = std::max(
            0, sums.plasticRatio + sums.fixed + sums.plasticFixed - gap + LargestRatioExtent(column, sums.ratio, measurer));
        if (column)
        {
            sizes.w += gap + d;
            sizes.cw = std::max(0, sizes.cw - gap - d);
            sizes.ch = std::max(sizes.ch, along);
        }
        else
        {
            sizes.h += gap + d;
            sizes.ch = std::max(0, sizes.ch - gap - d);
            sizes.cw = std::max({0, sizes.cw, along});
        }
    }
    sizes.gl = sizes.gt = sizes.gr = sizes.gb = 0;
}

int32_t YStackLayout::GetResizeMode()
{
    int32_t mode = 0;
    for (YControl* child : m_controls)
    {
        if (!child->IsVisible())
            continue;
        const int32_t own = child->GetResizeMode();
        if (child->GetLayoutRatioX() > 0)
            mode |= own & YControl::kResizeX;
        if (child->GetLayoutRatioY() > 0)
            mode |= own & YControl::kResizeY;
    }
    return mode;
}
