#pragma once

#include "gui/shared/graphs/YGraph.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <cstdint>

class YGraphPositionLine;

/// The argument of a position line's before-paint event: the line about to paint.
struct YGraphPositionLineEventArgs : YEventArgs
{
    YGraphPositionLine* line = nullptr;
};

/// A graph element that marks an x position with a vertical line across the plot, with fading
/// lines beside it: the position of its own, or an outside double bound to it. The line's colour
/// (its alpha the opacity) is the element's; a side line j pixels away has the alpha divided by
/// j + 1. The before-paint event runs at the start of every paint, so that its owner can move the
/// position. GUI thread.
class YGraphPositionLine : public YGraph
{
public:
    /// Nothing is drawn until `shown` is set.
    YGraphPositionLine() = default;

    double GetPosition() const noexcept { return m_bound != nullptr ? *m_bound : m_position; }
    void SetPosition(double position) noexcept { m_position = position; }
    /// The outside position (null: the element's own), which must outlive the element.
    void BindPosition(const double* position) noexcept { m_bound = position; }

    /// Widths in pixels of the fading lines on each side (below 2: none).
    int32_t leftFade = 0;
    int32_t rightFade = 0;
    /// 1 draws the line.
    int32_t shown = 0;
    /// Lines at the rounded pixel instead of the exact position.
    bool wholePixels = false;
    /// Lines in the overlay blend mode instead of alpha blending.
    bool blend = false;
    YEvent<YGraphPositionLineEventArgs> beforePaint;

    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    double m_position = 0;
    const double* m_bound = nullptr;
};
