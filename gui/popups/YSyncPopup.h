#pragma once

#include "gui/controls/YControl.h"

/// The tempo-sync popup editor of a time value ("Sync": note lengths and tap-tempo timing), opened
/// for the control that edits the value. Headless here: it records the control it edits.
class YSyncPopup : public YControl
{
public:
    /// A popup named "Sync" for target, the control that edits the time value.
    explicit YSyncPopup(YControl& target);

    /// The control whose value the popup edits.
    YControl& GetTarget() const noexcept { return m_target; }

private:
    YControl& m_target;
};
