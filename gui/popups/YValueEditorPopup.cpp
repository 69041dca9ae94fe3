#include "gui/popups/YValueEditorPopup.h"

#include "gui/popups/YNoteToFrequencyPopup.h"
#include "gui/popups/YSyncPopup.h"
#include "parameters/values/YValueDouble.h"

std::unique_ptr<YControl> CreateEditorPopup(const YValue& value, YControl& control)
{
    switch (value.GetEditorPopup())
    {
    case YValue::kSyncPopup:
        return std::make_unique<YSyncPopup>(control);
    case YValue::kNoteToFrequencyPopup:
        // Only frequency kinds, all real values, offer the note popup.
        if (const auto* real = dynamic_cast<const YValueDouble*>(&value))
            return std::make_unique<YNoteToFrequencyPopup>(control, real->GetMin(), real->GetMax());
        return nullptr;
    default:
        return nullptr;
    }
}
