#pragma once

#include "graphics/raster/YPoint.h"
#include "graphics/raster/YRect.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YGraph;

/// The argument of a graph element's changed event: the element whose value moved and, for an
/// element of several values (the bars of a bar graph), the index of the one that moved (-1: all).
struct YGraphChangedArgs : YEventArgs
{
    YGraph* graph = nullptr;
    int32_t index = -1;
};

/// The X or Y mapping of a graph element: a coordinate c lies at the pixel (c + offset) x scale
/// + origin, a pixel p at the coordinate (p - origin) x inverse - offset.
struct YGraphAxisMapping
{
    double offset = 0;
    double scale = 1;
    double inverse = 1;
    double origin = 0;
    /// 1 / the range's width.
    double reciprocal = 1;
    /// The bounds of a drag: the range.
    double clampMinimum = 0;
    double clampMaximum = 1;

    double ToPixel(double coordinate) const noexcept { return (coordinate + offset) * scale + origin; }
    double ToCoordinate(double pixel) const noexcept { return (pixel - origin) * inverse - offset; }
};

/// A graph element of a graph editor's layer list: the X and Y ranges of its axis coordinates,
/// their mapping onto the owner's plot rectangle (following the owner's zoom when the layer flags
/// say so), a value it shows and edits (owned by the element's owner; without one the element
/// neither paints nor reacts) and the event fired after every change of the value by dragging.
/// Its name is shown in a tag (`PaintNameTag`) while the layer flag kNameTag is set.
class YGraph : public YGraphLayer
{
public:
    /// Opacity 0.9, ranges 0..1, no value.
    YGraph();

    /// The mapping of both axes from the ranges and the owner's plot rectangle and zoom; the Y
    /// axis grows upwards from the rectangle's bottom.
    void UpdateMapping(YGraphLayerOwner& owner) override;

    void SetXRange(double minimum, double maximum) noexcept { m_xRange[0] = minimum, m_xRange[1] = maximum; }
    void SetYRange(double minimum, double maximum) noexcept { m_yRange[0] = minimum, m_yRange[1] = maximum; }
    const YGraphAxisMapping& GetXMapping() const noexcept { return m_x; }
    const YGraphAxisMapping& GetYMapping() const noexcept { return m_y; }

    /// The value shown and edited (not owned); null for none.
    void SetValue(double* value) noexcept { m_value = value; }
    double* GetValue() const noexcept { return m_value; }
    YEvent<YGraphChangedArgs>& GetChangedEvent() noexcept { return m_changed; }

    bool GetShowReadout() const noexcept { return m_showReadout; }
    void SetShowReadout(bool show) noexcept { m_showReadout = show; }
    /// Where the tag sits along the line: 0 at its top or left end, 1 at its bottom or right end,
    /// between: that fraction of the way.
    void SetTagPosition(double position) noexcept { m_tagPosition = position; }
    /// The tag's side of the line: -1 below (left of a vertical line), 0 centred, 1 above (right).
    void SetTagSide(int8_t side) noexcept { m_tagSide = side; }
    /// Line flag bits: kThickLine.
    static constexpr uint8_t kThickLine = 0x01;
    void SetLineFlags(uint8_t flags) noexcept { m_lineFlags = flags; }
    /// The tag as last painted; empty when none is shown.
    const YRect& GetTagRect() const noexcept { return m_tagRect; }
    /// The pointer id of the drag in progress, -1 when none.
    int32_t GetDragId() const noexcept { return m_dragId; }

    /// Paints the name at a line given as a degenerate rectangle: (x, y0, x, y1), a vertical
    /// line, with a box beside it (box style); (x0, y, x1, y), a horizontal line, with a flag
    /// pointing along it. In the layer colour, the name white on dark and black on light
    /// colours. The tag is moved into bounds (the plot area), so that one at its edge shows whole.
    /// Stores the tag rectangle; without the name-tag flag or a name it paints nothing and
    /// empties it.
    void PaintNameTag(YDrawer& drawer, const YRect& line, bool boxStyle, const YRect& bounds);

protected:
    double m_xRange[2] = {0, 1};
    double m_yRange[2] = {0, 1};
    YGraphAxisMapping m_x;
    YGraphAxisMapping m_y;
    YRect m_tagRect;
    int32_t m_dragId = -1;
    double* m_value = nullptr;
    YEvent<YGraphChangedArgs> m_changed;
    bool m_showReadout = true;
    double m_tagPosition = 0;
    int8_t m_tagSide = 0;
    uint8_t m_lineFlags = 0;
    YPoint m_lastPoint;
    int32_t m_grabOffset = 0;
};
