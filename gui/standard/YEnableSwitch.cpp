/*
 * Carries the state of a caption-bar button over to a target control, at construction, on request
 * and on each click; only a click also updates the target's layout.
 */
#include "gui/standard/YEnableSwitch.h"

#include "gui/controls/YControl.h"

YEnableSwitch::YEnableSwitch(const YBoolRef& value, YControl* targetControl, bool subControls,
                             const YSharedCaption& buttonCaption)
    : YToolbarButton(YString::FromLiteral("Enable"), buttonCaption, true, value), target(targetControl),
      subControlsMode(subControls)
{
    // Needs target and subControlsMode, which the initializer list has set by now.
    ApplyState(false);
    // The caption button toggles the state before it posts its click.
    clickEvent.AddListener(this, &YEnableSwitch::OnValueChange);
}

void YEnableSwitch::Apply()
{
    ApplyState(false);
}

void YEnableSwitch::OnValueChange(YControlEventArgs&)
{
    ApplyState(true);
}

void YEnableSwitch::ApplyState(bool relayout)
{
    if (target == nullptr)
        return;
    const bool on = IsSwitchedOn();
    if (subControlsMode)
    {
        // The flag is written only when it differs, so applying an unchanged state causes no
        // redraw.
        if (target->HasFlag(YControlFlag::EnablingPasses) != on)
        {
            target->SetFlag(YControlFlag::EnablingPasses, on);
            target->Invalidate();
        }
    }
    else
        target->SetEnabled(on);
    if (relayout)
        target->UpdateLayout();
}
