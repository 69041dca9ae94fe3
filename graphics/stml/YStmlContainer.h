#pragma once

#include "foundation/containers/YOwnedArray.h"
#include "graphics/stml/YStmlElement.h"

/// An element that stacks its children vertically, top to bottom; it owns them.
class YStmlContainer : public YStmlElement
{
public:
    YStmlContainer() = default;
    /// A container with the background fields of other and a clone of each of its children.
    YStmlContainer(const YStmlContainer& other);
    ~YStmlContainer() override;

    YStmlElement* Clone() const override;
    /// Each child laid out with the height the ones before it left; the height is the sum, held
    /// to the offered height.
    int32_t Layout(YStmlPaintContext& ctx, YSize available) override;
    /// The children's heights summed; the widest child's width.
    int32_t MeasureHeight(YStmlPaintContext& ctx, int32_t width, int32_t& neededWidth) override;
    int32_t GetMinWidth(YStmlPaintContext& ctx) override;
    int32_t GetMinHeight(YStmlPaintContext& ctx) override;
    /// The background, then the children stacked from the top by their `layoutHeight`.
    void Paint(YStmlPaintContext& ctx, const YRect& rect, bool selected) override;
    bool IsWrapping() const override;

    /// Appends an element (taken over) and returns it.
    YStmlElement* Add(YStmlElement* child) { return children.Add(child); }

    /// The owned children, in painting order.
    YOwnedArray<YStmlElement> children;

protected:
    /// Paints the children stacked from top within [left, right] with the flag selected.
    void PaintChildren(YStmlPaintContext& ctx, int32_t left, int32_t top, int32_t right, bool selected);
    /// Copies the background fields of other into a new container's fields.
    void CopyChildrenOf(const YStmlContainer& other);
};
