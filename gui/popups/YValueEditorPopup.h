#pragma once

class YControl;
class YEditDialog;
class YValue;

/// Opens the popup editor of a value's kind (`YValue::GetEditorPopup`) under the text field of
/// dialog, the value's edit dialog: the tempo-sync popup, the note-to-frequency popup over the
/// value's range or the note keyboard; null when the kind has none. The dialog's extension container owns it. GUI
/// thread.
YControl* CreateEditorPopup(const YValue& value, YEditDialog& dialog);

/// The common setting of the popups' panels: no tab stop, control type "empty" (it paints
/// nothing itself), passive, the parent's help.
void InitEditorPopupPanel(YControl& panel);
