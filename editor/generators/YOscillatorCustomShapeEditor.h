#pragma once

#include "editor/graphs/YEnvelopeEditorWindow.h"
#include "gui/shared/graphs/YGraphGrid.h"

class YSignalGenerator;

/// The window in which the user draws a signal generator's custom shape: an envelope editor window
/// "SignalGenerator_EnvelopeEditor" ("Edit the signal shape") on the generator's custom shape
/// envelope, with presets of their own type "YOscillatorCustomShape" and the generator's help
/// text. Unless the generator's settings are published as parameters, the X axis is one bar of
/// music: beats 1 to 5 with two decimals, and a grid line at every sixteenth (1, 1.2, 1.3, 1.4,
/// 2, ... 4.4). Edits go straight into the envelope; "Cancel" restores it. GUI thread.
class YOscillatorCustomShapeEditor : public YEnvelopeEditorWindow
{
public:
    /// Over the generator's custom shape envelope (the generator not owned, outliving the window);
    /// parameterMode keeps the envelope editor's percent grid.
    YOscillatorCustomShapeEditor(YControl* owner, YSignalGenerator& generator, bool parameterMode = false);
    ~YOscillatorCustomShapeEditor() override;

    YSignalGenerator& GetGenerator() const noexcept { return m_generator; }
    /// The sixteenth lines of the bar.
    const YGraphGrid& GetBeatGrid() const noexcept { return m_beatGrid; }

private:
    YSignalGenerator& m_generator;
    YGraphGrid m_beatGrid;
};
