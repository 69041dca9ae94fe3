#pragma once

class YControl;

/// An arranger in a control's ordered layout list: it measures and places a subset of the
/// control's children. The control owns its layouts; a layout does not own the controls it holds.
class YLayout
{
public:
    YLayout() noexcept = default;
    YLayout(const YLayout&) = delete;
    YLayout& operator=(const YLayout&) = delete;
    virtual ~YLayout() = default;

    /// Takes a control out of the layout (it leaves its parent or is destroyed); nothing when the
    /// layout does not hold it.
    virtual void RemoveControl(YControl& control) noexcept = 0;
};
