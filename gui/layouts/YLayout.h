#pragma once

#include "foundation/containers/YPointerArray.h"
#include "graphics/raster/YRect.h"

#include <cstdint>

class YControl;
class YStyle;
class YXMLNode;

/// An arranger in a control's ordered layout list: it measures and places a subset of the
/// control's children and hands the rest of the rectangle to the next layout. The control owns its
/// layouts; a layout does not own the controls it holds, nor does it know its owner (the owner is
/// passed to every measuring and arranging call).
class YLayout
{
public:
    /// How the measuring pass sees a child's extents.
    enum class Measurer : uint8_t
    {
        Minimal,
        Current
    };

    /// The eight accumulators of the measuring pass: the extents taken by docked parts (W, H), the
    /// extents the remaining inner area must still have (CW, CH), and the spacing after the last
    /// docked part at each side that is superfluous when nothing follows it.
    struct Sizes
    {
        int32_t w = 0, h = 0, cw = 0, ch = 0;
        int32_t gl = 0, gt = 0, gr = 0, gb = 0;
    };

    YLayout() noexcept = default;
    YLayout(const YLayout&) = delete;
    YLayout& operator=(const YLayout&) = delete;
    /// Takes every control out of the layout.
    virtual ~YLayout();

    /// Reads "layoutspace", "deflayoutborderx" and "deflayoutbordery"; absent ones stay.
    virtual void ReadAttributes(YXMLNode& element);
    /// Reads the per-control attributes from the child's own element; nothing in the base.
    virtual void ReadControlAttributes(YControl& control, YXMLNode& element);
    /// Appends the control: it becomes placed by its parent through this layout and takes the
    /// default borders that are 0 or more.
    virtual void InsertControl(YControl& control);
    /// Removes the first occurrence of the control (later ones move down) and clears its
    /// placed-by-parent flag and placing layout, also when it was not held.
    virtual void RemoveControl(YControl& control) noexcept;
    /// `InsertControl`, then the control's layout space becomes 0.
    virtual void AddControl(YControl& control);
    /// Forwards to `RemoveControl`.
    virtual void DetachControl(YControl& control) noexcept { RemoveControl(control); }
    /// Sets the cell span of a control; nothing in the base.
    virtual void SetSpan(YControl& control, int32_t span, bool advance);
    /// Places the controls inside rect and returns what is left for the next layout; the base
    /// returns rect unchanged.
    virtual YRect Arrange(YControl& owner, const YRect& rect);
    /// Adds the room the controls need to the accumulators; nothing in the base.
    virtual void Measure(YControl& owner, Sizes& sizes, Measurer measurer);
    /// `Measure` with the minimal measurer.
    virtual void MeasureMinimalWidth(YControl& owner, Sizes& sizes);
    /// `Measure` with the current measurer.
    virtual void MeasureWidth(YControl& owner, Sizes& sizes);
    /// Bit 0: the layout lets the window grow in width, bit 1 in height; 0 in the base.
    virtual int32_t GetResizeMode();

    int32_t GetControlCount() const noexcept { return m_controls.Count(); }
    YControl* GetControl(int32_t index) const noexcept { return m_controls[index]; }
    /// The index of the control in the list, -1 when the layout does not hold it.
    int32_t IndexOfControl(const YControl& control) const noexcept;
    /// Moves the control at index from to index to (clamped to the list); the ones between move
    /// by one place. Nothing for a from outside the list.
    void MoveControl(int32_t from, int32_t to) noexcept;
    int32_t GetLayoutSpace() const noexcept { return m_layoutSpace; }
    void SetLayoutSpace(int32_t space) noexcept { m_layoutSpace = space; }
    void SetDefaultBorder(int32_t x, int32_t y) noexcept
    {
        m_defaultBorderX = x;
        m_defaultBorderY = y;
    }

    /// A child's width and height as the measurer sees them (borders included).
    static int32_t MeasuredWidth(const YControl& child, Measurer measurer) noexcept;
    /// Reads an integer attribute of a description into value, held to
    /// -`YControl::kDesignLimit`..`YControl::kDesignLimit`; false (value kept) when it is absent.
    static bool ReadNumber(YXMLNode& element, const char* name, int32_t& value);
    static int32_t MeasuredHeight(const YControl& child, Measurer measurer) noexcept;
    /// The style of the first child's window, or null.
    YStyle* GetChildStyle() const;
    /// max(0, the style's default layout space + the layout space).
    int32_t GetGap() const;

protected:
    YPointerArray<YControl> m_controls;
    int32_t m_layoutSpace = 0;
    int32_t m_defaultBorderX = -1;
    int32_t m_defaultBorderY = -1;
};
