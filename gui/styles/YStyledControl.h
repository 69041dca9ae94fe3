#pragma once

#include "graphics/raster/YSize.h"
#include "gui/captions/YCaption.h"

#include <cstdint>

struct YControlEvent;

/// What a style asks of the controls it measures and paints beyond the control tree: the value
/// positions of a value control, a progress bar's fraction, a check box's state and image and a
/// scroll bar's locator. The standard controls implement it beside `YControl`; the style finds it by a dynamic
/// cast, and a control without it shows no value, no check and no locator. GUI thread.
class YStyledControl
{
public:
    virtual ~YStyledControl() = default;

    /// Whether a value control shows its value button (on by default).
    virtual bool HasValueButton() const { return true; }
    /// The value object's normalised, quantised position (0..1); false without a value object.
    virtual bool GetValuePosition(double& position) const
    {
        (void)position;
        return false;
    }
    /// The maximum-value object's position of a range control; false without one.
    virtual bool GetMaxValuePosition(double& position) const
    {
        (void)position;
        return false;
    }
    /// The value object's normalised default; 0 without a value object.
    virtual double GetDefaultPosition() const { return 0.0; }
    /// A progress bar's fraction done (0..1).
    virtual double GetProgress() const { return 0.0; }
    /// A check box's state: 0 off, 1 on, 2 grayed.
    virtual int32_t GetCheckState() const { return 0; }
    /// A check box's own image for its current state, shown instead of the style's mark; an
    /// empty handle for none.
    virtual YSharedCaption GetCheckImage() const { return YSharedCaption(); }
    /// Whether a check box behaves as a radio button.
    virtual bool IsRadioButton() const { return false; }
    /// Whether a scroll bar is dragging its locator now.
    virtual bool IsDraggingLocator() const { return false; }
    /// A scroll bar's locator along its axis (pixels, ends included) for the style's arrow length
    /// and smallest locator; start > end when it shows none.
    virtual void GetLocatorRange(int32_t arrowLength, YSize minimalLocator, int32_t& start, int32_t& end) const
    {
        (void)arrowLength;
        (void)minimalLocator;
        start = 0;
        end = -1;
    }
    /// A scroll bar's handling of a mouse event on its arrows, the arrows being arrowLength long;
    /// non-zero when it used the event.
    virtual int32_t HandleArrows(int32_t arrowLength, YControlEvent& event)
    {
        (void)arrowLength;
        (void)event;
        return 0;
    }
};
