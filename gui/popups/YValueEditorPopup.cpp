/*
 * Turns the editor kind a value reports into a new popup on its edit dialog, and gives popup
 * panels their shared flags.
 */
#include "gui/popups/YValueEditorPopup.h"

#include "gui/popups/YNotePopup.h"
#include "gui/popups/YNoteToFrequencyPopup.h"
#include "gui/popups/YSyncPopup.h"
#include "parameters/values/YValueDouble.h"

YControl* CreateEditorPopup(const YValue& value, YEditDialog& dialog)
{
    switch (value.GetEditorPopup())
    {
    case YValue::kSyncPopup:
        return new YSyncPopup(dialog);
    case YValue::kNoteToFrequencyPopup:
        // Only frequency kinds, all real values, offer the note popup.
        if (const auto* real = dynamic_cast<const YValueDouble*>(&value))
            return new YNoteToFrequencyPopup(dialog, real->GetMin(), real->GetMax());
        // A value of another class has no range to hand over, so the answer is null, as for an
        // unlisted kind; callers must expect it.
        return nullptr;
    case YValue::kNotePopup:
        return new YNotePopup(dialog);
    default:
        return nullptr;
    }
}

void InitEditorPopupPanel(YControl& panel)
{
    panel.SetFlag(YControlFlag::TabStop, false);
    panel.SetControlType(YControl::kTypeEmpty);
    panel.SetFlag(YControlFlag::Passive, true);
    panel.SetFlag(YControlFlag::UseParentHelp, true);
}
