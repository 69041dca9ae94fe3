#pragma once

#include "gui/controls/YControl.h"

#include <memory>

class YValue;

/// The popup editor of a value's kind (`YValue::GetEditorPopup`) for control, the control that
/// edits the value: the tempo-sync popup or the note-to-frequency popup over the value's range;
/// null when the kind has none. The caller shows and owns it. GUI thread.
std::unique_ptr<YControl> CreateEditorPopup(const YValue& value, YControl& control);
