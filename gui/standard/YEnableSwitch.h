#pragma once

#include "gui/standard/YToolbarButton.h"

class YControl;

/// A caption-bar switch named "Enable" that enables a target control, or, in sub-controls mode,
/// lets enabling through to the target's children while the target itself stays enabled. The
/// state is applied at construction, on each click of its button and by `Apply`. Without a target
/// it only toggles its own state. The target must outlive the switch or be cleared first. GUI
/// thread.
class YEnableSwitch : public YToolbarButton
{
public:
    YEnableSwitch(const YBoolRef& switchValue, YControl* target, bool subControlsMode, const YSharedCaption& caption);

    bool IsSwitchedOn() const noexcept { return switchValue.Get() != 0; }
    /// Applies the current state to the target, without a relayout.
    void Apply();

    YControl* target = nullptr;
    bool subControlsMode = false;

private:
    void OnValueChange(YControlEventArgs& args);
    void ApplyState(bool relayout);
};
