#pragma once

#include "parameters/values/YBoundControl.h"
#include "plugin/editor/YScreenRect.h"

/// The plug-in's editor window as the plug-in core sees it: a control bound to the plug-in that
/// the core repaints, notifies and sizes. The GUI's editor window implements it; the plug-in
/// owns the window it holds and deletes it when the editor closes. GUI thread.
class YPluginEditor : public YBoundControl
{
public:
    /// The GUI scale factor of the window's style: stored sizes are in unscaled units and
    /// multiplied by it to give pixels.
    virtual double GetStyleScale() const noexcept = 0;
    /// The smallest size the window may be given.
    virtual int32_t GetMinimumWidth() const noexcept = 0;
    virtual int32_t GetMinimumHeight() const noexcept = 0;
    /// Gives the window a size in pixels.
    virtual void SetSize(int32_t width, int32_t height) = 0;
    /// Sets or clears whether the window keeps its size when its content asks for another one.
    virtual void SetSizeLocked(bool locked) noexcept = 0;
    /// The work area of the monitor that shows the window: where the window may lie.
    virtual YScreenRect GetWorkArea() const noexcept = 0;
};
