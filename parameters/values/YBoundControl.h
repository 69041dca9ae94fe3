#pragma once

#include <cstdint>

/// A control bound to an object of the audio side (a value, a parameter, a section, a display
/// source, the plug-in's undo buttons), as that object sees it: the calls it makes when what the
/// control shows changes, and the few facts it asks of the control. The GUI's controls implement
/// it, so the audio side never names a control type. GUI thread.
class YBoundControl
{
public:
    virtual ~YBoundControl() = default;

    /// The object's enabled state changed.
    virtual void SetEnabled(bool enabled) = 0;
    /// The object's shown state changed.
    virtual void SetVisible(bool visible) = 0;
    /// The on state of a switch that shows it changed.
    virtual void SetChecked(bool checked) = 0;
    /// What the control shows changed: it draws again.
    virtual void Repaint() = 0;
    /// The object the control shows changed as a whole: the control reads it again.
    virtual void OnNotify() = 0;

    /// Whether the control is shown.
    virtual bool IsVisible() const noexcept = 0;
    /// The control's size in pixels.
    virtual int32_t GetWidth() const noexcept = 0;
    virtual int32_t GetHeight() const noexcept = 0;
};
