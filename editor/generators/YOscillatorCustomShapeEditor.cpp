/*
 * Opens the generator's envelope in an envelope editor window and, outside parameter mode,
 * replaces the editor's X axis with one counted in beats. The window owns the beat grid while the
 * editor holds only a pointer to it, so the destructor detaches the grid before clearing it.
 */
#include "editor/generators/YOscillatorCustomShapeEditor.h"

#include "editor/graphs/YGraphEditor.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/captions/YCaption.h"
#include "gui/shared/graphs/YAxisReadout.h"
#include "presets/YPresetManager.h"

#include <string>

namespace
{

constexpr int32_t kSixteenths = 16;

// "1" .. "4" at the beats, "1.2", "1.3", "1.4" at the sixteenths after beat 1, and so on.
YString BeatLabel(int32_t sixteenth)
{
    // The quotient gives the beat and the remainder the sixteenth inside it: 0 gives "1", 5 gives
    // beat 2 with part 1, so "2.2".
    const int32_t beat = sixteenth / 4 + 1, part = sixteenth % 4;
    const std::string text = part == 0 ? std::to_string(beat) : std::to_string(beat) + "." + std::to_string(part + 1);
    return YString(text.c_str());
}

} // namespace

YOscillatorCustomShapeEditor::YOscillatorCustomShapeEditor(YControl* owner, YSignalGenerator& generator,
                                                           bool parameterMode)
    : YEnvelopeEditorWindow(owner, YString("SignalGenerator_EnvelopeEditor"), YString("Edit the signal shape"),
                            generator.Envelope),
      m_generator(generator)
{
    // Positions are fractions of the bar, 0 to 15/16; sixteenth 4 lies at 0.25 and is labelled
    // "2".
    for (int32_t i = 0; i < kSixteenths; ++i)
        m_beatGrid.AddLine(double(i) / kSixteenths, MakeSharedCaption(BeatLabel(i), 24));
    SetHelp(YString("<name>Signal generator custom shape editor</name> controls the custom shape. You can edit "
                    "virtually any shape that you can imagine and then blend it with the standard shapes, the step "
                    "sequencer etc."));
    // A type of its own; the envelope presets' document goes with the old type.
    YPresetManager& presets = GetPresetManager();
    presets.SetPresetType(presets.GetOwner(), YString("YOscillatorCustomShape"), YString());
    if (!parameterMode)
    {
        YGraphEditor& editor = GetEditor();
        editor.SetXGrid(&m_beatGrid);
        // On the range 1 to 5 the fraction 0.25 reads 1 + 0.25 * 4 = 2, matching its grid label.
        editor.SetXRange(1.0, 5.0);
        editor.SetXFormatter(FormatTwoDecimals);
    }
}

YOscillatorCustomShapeEditor::~YOscillatorCustomShapeEditor()
{
    // The editor stops painting the bar's lines before they go.
    GetEditor().SetXGrid(nullptr);
    m_beatGrid.ClearLines();
}
