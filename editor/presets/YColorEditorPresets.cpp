/*
 * Registers a maker for the colour editor's preset bar; the listener it returns owns the bar with
 * its buttons, so the buttons live as long as it.
 */
#include "editor/presets/YColorEditorPresets.h"

#include "editor/presets/YPresetBar.h"
#include "gui/shared/controls/YColorEditor.h"

#include <memory>

namespace
{

std::unique_ptr<YEventListener> MakeColorEditorPresetBar(YPresetManager& presets, YControl& editor)
{
    auto bar = std::make_unique<YPresetBar>(presets);
    bar->CreatePresetBar(editor, 1, false, true, true);
    bar->CreateClipboardButtons(editor);
    return bar;
}

} // namespace

void InstallColorEditorPresets()
{
    YColorEditor::SetPresetBarMaker(&MakeColorEditorPresetBar);
}
