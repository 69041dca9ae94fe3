/*
 * Builds the tuner's settings window as a tree of controls whose values are bound directly to the
 * fields of the tuner control's settings record. The constructor first brings the record into
 * range, then makes the preset manager and its bar, then the knob and the two panels from top to
 * bottom. Because the controls work on the record itself, the change handlers carry no values:
 * they only tell the tuner or the polyphonic tuner to take the record up again. Loading a preset
 * replaces many fields at once, so its handler does the work of all the others.
 */
#include "editor/analyzers/YTunerSettingsWindow.h"

#include "analyzers/tuner/YTuner.h"
#include "editor/analyzers/YTunerControl.h"
#include "editor/presets/YPresetBar.h"
#include "gui/captions/YCaption.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YBoolRef.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YSwitcher.h"
#include "gui/standard/YTracker.h"
#include "parameters/values/YValueChoice.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueNote.h"
#include "presets/YPresetManager.h"

#include <algorithm>
#include <string>

namespace
{

constexpr double kLowestBase = 400, kHighestBase = 480;
constexpr int32_t kNoNote = YValueNote::kOff, kHighestNote = YValueNote::kHighest;
// The position in this list is the stored pitchDetectionMode. A new entry needs the count given to
// YValueChoice and the upper limit of the constructor's clamp raised with it.
const char* const kDetectionModes[] = {"Robust", "Spectrum", "Loudest frequency"};

YString Text(const char* literal)
{
    return YString(literal);
}

// A panel captioned caption, stacked in the window by a side layout of its own, with an empty row and a two-column grid.
YPanel& AddPanel(YControl& window, const char* caption)
{
    auto* const panel = new YPanel(&window, Text("Tuner"), true);
    panel->SetCaptionText(Text(caption));
    (new YSideLayout(window, YSideLayout::kTop))->AddControl(*panel);
    auto* const top = new YSideLayout(*panel, YSideLayout::kTop);
    top->AddControl(*new YControl(panel, YString()));
    new YGridLayout(*panel, 2);
    return *panel;
}

} // namespace

YTunerSettingsWindow::YTunerSettingsWindow(YTunerControl& control)
    : YControl(nullptr, Text("TunerSettings")), m_control(control)
{
    InitWindow(*this, &control, Text("Tuner settings"), false, {0, 0}, {0, 0}, false);

    // What a stored record holds beyond the controls' ranges is taken into them.
    YTunerSettings& s = control.Settings();
    // A stored 500 Hz becomes 480, and a mode of 7 becomes 2, the last entry of kDetectionModes.
    s.baseFrequency = std::clamp(s.baseFrequency, kLowestBase, kHighestBase);
    s.pitchDetectionMode = std::clamp(s.pitchDetectionMode, 0, 2);
    for (int32_t& note : s.notes)
        note = std::clamp(note, kNoNote, kHighestNote);

    m_presets = std::make_unique<YPresetManager>();
    // The manager is given the address of the live record, so it works on the same fields as the
    // controls below.
    m_presets->SetPresetType(&s, Text("TunerSettings"), YString());
    m_presets->OnPresetLoaded.AddListener(this, &YTunerSettingsWindow::OnPresetLoaded);
    m_bar = std::make_unique<YPresetBar>(*m_presets);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    AddCloseButton(MakeSharedCaption("Close", 0));

    auto* const base = new YValueDouble(YValueReference<double>(&s.baseFrequency), kLowestBase, kHighestBase,
                                        Text("{0.2} Hz"));
    // The range spans 80 Hz, so the two increments come to 0.02 Hz and 0.2 Hz.
    base->SetIncrements((kHighestBase - kLowestBase) * 0.00025, (kHighestBase - kLowestBase) * 0.0025);
    base->SetDefault(440.0);
    (new YSideLayout(*this, YSideLayout::kTop))->AddControl(*MakeKnob(this, Text("Base frequency"), Text("BaseFrequency"), base, true));

    YPanel& tuner = AddPanel(*this, "Tuner settings");
    auto* const mode = new YSwitcher(&tuner, Text("PitchDetectionMode"),
                                     new YValueChoice(YValueReference<int32_t>(&s.pitchDetectionMode), kDetectionModes, 3),
                                     true, true);
    AddLabel(tuner, MakeSharedCaption("Pitch detection mode", 0), *mode);
    mode->GetEvent(kChange).AddListener(this, &YTunerSettingsWindow::OnDetectionChanged);
    mode->SetHelp(Text("<name>Base frequency</name> sets the pitch standard: the frequency of middle A, normally "
                       "440 Hz. Set it otherwise for specific musical purposes."));
    auto* const accuracy = new YCheckBox(&tuner, Text("HighAccuracy"), MakeSharedCaption("High accuracy detector", 0),
                                         YBoolRef(reinterpret_cast<int8_t*>(&s.highAccuracy)));
    (new YSideLayout(tuner, YSideLayout::kTop))->AddControl(*accuracy);
    accuracy->GetEvent(kChange).AddListener(this, &YTunerSettingsWindow::OnHighAccuracyChanged);

    YPanel& strings = AddPanel(*this, "PolyTuner settings");
    // Ids and captions count from 1 and the record from 0: "Note1" edits notes[0].
    for (int32_t i = 1; i <= YTunerSettings::kStringCount; ++i)
    {
        const std::string number = std::to_string(i);
        auto* const note = new YTracker(&strings, YString(("Note" + number).c_str()), new YValueNote(YValueReference<int32_t>(&s.notes[i - 1])),
                                        true, nullptr, false);
        AddLabel(strings, MakeSharedCaption(YString(("Note " + number).c_str()), 0), *note);
        note->GetEvent(kChange).AddListener(this, &YTunerSettingsWindow::OnNoteChanged);
    }
}

YTunerSettingsWindow::~YTunerSettingsWindow()
{
    // The bar was built on a reference to the manager, so it has to be gone before the manager is.
    m_bar.reset();
    m_presets.reset();
}

void YTunerSettingsWindow::ApplyDetection()
{
    m_control.GetTuner().ApplyDetectionSettings();
}

// A preset can change every field, so the detection mode, the accuracy and the string notes are
// all passed on, and the window is repainted to show the new values.
void YTunerSettingsWindow::OnPresetLoaded(YPresetEventArgs&)
{
    ApplyDetection();
    YTuner& tuner = m_control.GetTuner();
    // The rate stays the same; setting it again is how a changed accuracy reaches the tuner, here
    // as in OnHighAccuracyChanged.
    tuner.SetSampleRate(tuner.GetSampleRate());
    m_control.GetPolyTuner().UpdateStringFrequencies();
    Invalidate();
}

void YTunerSettingsWindow::OnDetectionChanged(YControlEventArgs&)
{
    ApplyDetection();
}

void YTunerSettingsWindow::OnHighAccuracyChanged(YControlEventArgs&)
{
    YTuner& tuner = m_control.GetTuner();
    tuner.SetSampleRate(tuner.GetSampleRate());
}

void YTunerSettingsWindow::OnNoteChanged(YControlEventArgs&)
{
    m_control.GetPolyTuner().UpdateStringFrequencies();
}
