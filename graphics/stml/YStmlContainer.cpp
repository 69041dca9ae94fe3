/*
 * Stacks owned children from top to bottom and answers size questions by combining theirs: heights
 * are added, widths take the largest. Layout stores a height in each child, and painting steps
 * down by those heights, so Layout has to come first. Copying clones the children, because each
 * container owns its own.
 */
#include "graphics/stml/YStmlContainer.h"

#include <algorithm>

YStmlContainer::YStmlContainer(const YStmlContainer& other) : YStmlElement(other)
{
    CopyChildrenOf(other);
}

YStmlContainer::~YStmlContainer() = default;

void YStmlContainer::CopyChildrenOf(const YStmlContainer& other)
{
    for (int32_t i = 0; i < other.children.Count(); ++i)
    {
        YStmlElement* copy = other.children[i]->Clone();
        // An element whose Clone gives null is left out of the copy.
        if (copy != nullptr)
            children.Add(copy);
    }
}

YStmlElement* YStmlContainer::Clone() const
{
    return new YStmlContainer(*this);
}

int32_t YStmlContainer::Layout(YStmlPaintContext& ctx, YSize available)
{
    int64_t used = 0;
    for (int32_t i = 0; i < children.Count(); ++i)
        used += children[i]->Layout(ctx, YSize{available.width, YRect::Held(available.height - used)});
    // A child may take more than it was offered, as a fixed-size box does, so the sum is held to
    // the offered height.
    layoutHeight = static_cast<int32_t>(std::min<int64_t>(available.height, used));
    return layoutHeight;
}

int32_t YStmlContainer::MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth)
{
    int64_t height = 0;
    neededWidth = 0;
    for (int32_t i = 0; i < children.Count(); ++i)
    {
        int32_t needed = 0;
        height += children[i]->MeasureHeight(ctx, width, needed);
        neededWidth = std::max(neededWidth, needed);
    }
    return YRect::Held(height);
}

int32_t YStmlContainer::GetMinWidth(YStmlPaintContext& ctx)
{
    int32_t width = 0;
    for (int32_t i = 0; i < children.Count(); ++i)
        width = std::max(width, children[i]->GetMinWidth(ctx));
    return width;
}

int32_t YStmlContainer::GetMinHeight(YStmlPaintContext& ctx)
{
    int64_t height = 0;
    for (int32_t i = 0; i < children.Count(); ++i)
        height += children[i]->GetMinHeight(ctx);
    return YRect::Held(height);
}

void YStmlContainer::PaintChildren(YStmlPaintContext& ctx, int32_t left, int32_t top, int32_t right, bool selected)
{
    int64_t y = top;
    for (int32_t i = 0; i < children.Count(); ++i)
    {
        YStmlElement& child = *children[i];
        // Bottom edges are inclusive: a child of height 20 at y 100 covers 100 to 119, and the
        // next starts at 120. A child of height 0 gets a bottom above its top.
        children[i]->Paint(ctx, YRect{left, YRect::Held(y), right, YRect::Held(y + child.layoutHeight - 1)}, selected);
        y += child.layoutHeight;
    }
}

void YStmlContainer::Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected)
{
    YRect background = rect;
    // The children are painted with the flag PaintBackground returns, not with the one passed in.
    const bool s = PaintBackground(ctx, background, selected, 0, 255);
    PaintChildren(ctx, rect.left, rect.top, rect.right, s);
}

bool YStmlContainer::IsWrapping() const
{
    // One wrapping child at any depth is enough; an empty container does not wrap.
    for (int32_t i = 0; i < children.Count(); ++i)
        if (children[i]->IsWrapping())
            return true;
    return false;
}
