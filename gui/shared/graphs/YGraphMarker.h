#pragma once

#include "foundation/text/YString.h"
#include "gui/shared/graphs/YGraph.h"

/// A graph element that draws its value as a line across the plot rectangle with its name tag,
/// and lets the user drag it: a press on the line (within 8 scaled pixels) or on its tag grabs
/// it, every move sets the value (absolutely, held to the range, or with Control finely, 0.0002
/// of the axis per pixel with the pointer held in place), and while it is dragged the value is
/// the owner's readout. The user class gives the value's axis coordinate, its inverse and its
/// text. `YGraphXMarker` is a vertical line at an X value, `YGraphYMarker` a horizontal one at a
/// Y value.
class YGraphMarker : public YGraph
{
public:
    /// Cursor kinds answered by `GetCursor`.
    static constexpr int32_t kCursorUpDown = 11, kCursorLeftRight = 12, kCursorHollow = 13;

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    /// 1 when the event was used: a left press that grabs the marker, the release of its drag, a
    /// move of its drag; 0 otherwise.
    int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event) override;
    /// During a drag the hollow cursor with Control held, else the arrow along the axis; the same
    /// arrow over the tag or the line; -1 elsewhere and without a value.
    int32_t GetCursor(YGraphLayerOwner& owner, YPoint point) const override;

    /// The axis coordinate of a value (for example the logarithm of a frequency scaled onto 0..1).
    virtual double ValueToAxis(double value) const = 0;
    /// The inverse of `ValueToAxis`.
    virtual double AxisToValue(double coordinate) const = 0;
    /// The value's text for the readout.
    virtual void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const = 0;

protected:
    /// A marker on the X axis (a vertical line) or on the Y axis.
    explicit YGraphMarker(bool onXAxis) noexcept : m_onXAxis(onXAxis) {}

private:
    const YGraphAxisMapping& Mapping() const noexcept { return m_onXAxis ? m_x : m_y; }
    // The line's pixel along the axis.
    double LinePixel() const { return Mapping().ToPixel(ValueToAxis(*m_value)); }
    // Whether a point grabs the marker: on its tag, or nearer the line than the tolerance.
    bool Grabs(YGraphLayerOwner& owner, YPoint point) const;

    bool m_onXAxis;
};

/// A vertical marker line at an X value, its name in a box beside the line.
class YGraphXMarker : public YGraphMarker
{
public:
    YGraphXMarker() noexcept : YGraphMarker(true) {}
};

/// A horizontal marker line at a Y value, its name in a flag on the line.
class YGraphYMarker : public YGraphMarker
{
public:
    YGraphYMarker() noexcept : YGraphMarker(false) {}
};
