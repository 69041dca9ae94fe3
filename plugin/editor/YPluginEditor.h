#pragma once

#include "parameters/values/YBoundControl.h"
#include "platform/gdi/YGdi.h"
#include "plugin/editor/YScreenRect.h"

#include <algorithm>
#include <cstdint>

/// The plug-in's editor window as the plug-in core sees it: a control bound to the plug-in that
/// the core repaints, notifies, sizes and embeds into the host's window. The GUI's editor window
/// implements it; the plug-in owns the window it holds and deletes it when the editor goes. GUI
/// thread.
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
    /// Shrinks a size in pixels to the largest of the window's own aspect that lies within it.
    /// Base: a window without an aspect of its own takes any size.
    virtual void FitAspect(int32_t& /*width*/, int32_t& /*height*/) const noexcept {}
    /// Holds a size in pixels the window is asked to take within its work area
    /// (`GetWorkArea`) at its own aspect (`FitAspect`); a size that fits stays.
    virtual void FitIntoWorkArea(int32_t& width, int32_t& height) noexcept
    {
        const YScreenRect area = GetWorkArea();
        if (width <= area.Width() && height <= area.Height())
            return;
        width = std::min(width, area.Width());
        height = std::min(height, area.Height());
        FitAspect(width, height);
    }

    /// The size in pixels the window shows at once its native window is made and shown (the
    /// primary monitor's density and work area, as the screen is now, before it has one); its
    /// size while it has one. Base: its size.
    virtual void GetOpeningSize(int32_t& width, int32_t& height)
    {
        width = GetWidth();
        height = GetHeight();
    }

    /// The set-up of a window just built: it neither centres itself, keeps a state file nor
    /// closes on Escape, shows no frame buttons, takes the focus; with fitToScreen its style's
    /// scale is lowered until the window fits its screen (and saved); then its tab ring and
    /// layout are made.
    virtual void InitializeEditor(bool fitToScreen) = 0;
    /// Makes the window's native window with the window system's flags (0: the form the host
    /// adapters embed right afterwards).
    virtual void CreateNativeWindow(int32_t flags) = 0;
    /// Whether the window has a native window now.
    virtual bool HasNativeWindow() const noexcept = 0;
    /// Embeds the native window into the host's window, or takes it out with null.
    virtual void SetNativeParent(YGdi::HWND parent) = 0;
    /// Shows the native window.
    virtual void ShowNativeWindow() = 0;
    /// Closes the native window: the window's before-close work, out of the host's window, and
    /// the native window destroyed. The window and its controls stay for the next open.
    virtual void CloseNativeWindow() = 0;
};
