/*
 * Builds a window of shaping controls bound directly to the generator's fields, many of them in
 * its EditedBlock. A change can take three ways out: Forward raises the window's own change event,
 * ApplyChanges makes pending settings active and updates the generator, and a relay reports the
 * single setting. Which of them a control uses is decided where it is built. Loading or clearing
 * the custom sample ends in OnSettingsReplaced, which applies, refreshes the controls and then
 * announces the change. In the other direction, the generator's update event makes the whole
 * control tree show the current values.
 */
#include "editor/generators/YOscillatorAdvancedSettingsWindow.h"

#include "editor/files/YFileDialogs.h"
#include "editor/graphs/YEnvelopeEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YException.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YBoolRef.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YEnableSwitch.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/standard/YTracker.h"
#include "gui/standard/YValueControl.h"
#include "modulation/values/YValuePhase.h"
#include "parameters/values/YValuePercents.h"

#include <algorithm>
#include <string>

namespace
{

/// The standard icon of the "Enable" switches.
constexpr int32_t kIconEnable = 47;
constexpr uint8_t kCaptionFlags = 24;

YString Text(const char* literal)
{
    return YString(literal);
}

// Lets a check box or switch work on a bool in place by treating it as a one-byte integer. The
// control writes through this address, so the setting must live as long as the control, and the
// cast relies on bool taking one byte.
YBoolRef BoolRef(bool& setting)
{
    return YBoolRef(reinterpret_cast<int8_t*>(&setting));
}

/// A value of the kind over a setting, held to min..max, its steps by the usual rule (range x
/// 0.00025, 1 for an empty range; ten of them for the big step), with its default and origin.
template <typename Kind> Kind* MakeValue(double& setting, double min, double max, double defaultValue, double origin)
{
    // Needs min to be no greater than max, as std::clamp requires. The held value goes back into
    // the generator's field, so building the window can itself correct a setting.
    setting = std::clamp(setting, min, max);
    auto* const value = new Kind(YValueReference<double>(&setting), min, max);
    value->SetName(Text("value"));
    // For the post-processing scale, 0 to 10, the steps are 0.0025 and 0.025; for -1 to 1 they are
    // 0.0005 and 0.005. An empty range would give a step of zero, hence the fixed 1.
    const double step = max > min ? (max - min) * 0.00025 : 1.0;
    value->SetIncrements(step, 10 * step);
    value->SetDefault(defaultValue);
    // The callers pass 0.5 for ranges from -1 to 1, whose middle is the neutral 0, and 0 for
    // ranges that start at 0.
    value->SetOrigin(origin);
    return value;
}

/// Brings every bound control of the subtree up to date.
void ActualiseTree(YControl& control)
{
    control.Actualise();
    // Goes through the tree depth first, each parent before its children. The count is read again
    // on every turn, so the index stays below the current number of children even if an Actualise
    // changes it.
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        ActualiseTree(*control.GetChild(i));
}

} // namespace

// Sets up the preset bar, then two columns of panels in a top row, with the transformation graphs
// as the client control. Listening to the generator starts only after the panels are built,
// because that handler walks all the controls.
YOscillatorAdvancedSettingsWindow::YOscillatorAdvancedSettingsWindow(YSignalGenerator& generator, YControl& owner)
    : YControl(nullptr, Text("SignalGenerator_AdvancedSettings")), m_generator(generator)
{
    InitWindow(*this, &owner, Text("Advanced settings"), false, {0, 0}, {0, 0}, false);
    SetMinimalClientSize(300, GetMinimalClientHeight());
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetHelp(Text("<name>Advanced settings</name> window holds the further shaping settings of the signal generator."));
    AddCloseButton(MakeSharedCaption("Close", 0));
    m_presets.SetPresetType(&m_presetContent, Text("YOscillator_AdvancedSettings"), YString());
    m_bar = std::make_unique<YPresetBar>(m_presets);
    m_bar->CreateRandomButton(*this, true, true);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);

    auto* const columns = new YSideLayout(*this, YSideLayout::kTop);
    auto* const left = new YPanel(this, Text("Left"), false);
    auto* const right = new YPanel(this, Text("Right"), false);
    columns->AddControl(*left);
    columns->AddControl(*right);

    YPanel& settings = AddPanel(*left, "Settings", "Settings", 2, "<name>Settings panel</name> holds the generator's "
                                                                     "switches.");
    settings.SetFlag(YControlFlag::Collapsable, true);
    BuildSettings(settings);
    BuildCustomSample(AddPanel(*left, "CustomSample", "Custom sample", 2,
                               "<name>Custom sample panel</name> uses a loaded audio file as one period of the wave."));
    BuildShape(AddPanel(*left, "Shape", "Shape", 4,
                        "<name>Shape panel</name> moves, skews and halves the shape's period."));
    BuildHarmonics(AddPanel(*right, "Harmonics", "Harmonics", 3,
                            "<name>Harmonics panel</name> adds harmonics 2 to 8 of the shape, each at its own level "
                            "and phase, to the fundamental."));
    BuildPostProcessing(AddPanel(*right, "PostProcessing", "Post-processing", 4,
                                 "<name>Post-processing panel</name> wraps, offsets and scales the finished shape."));

    auto* const transformations = new YPanel(this, Text("Transformations"), true);
    transformations->SetCaptionText(Text("Transformations"));
    transformations->SetFlag(YControlFlag::Collapsable, true);
    SetClientControl(transformations);
    BuildTransformations(*transformations);
    // The graphs start folded away only when both transformations are off; one enabled curve is
    // enough to keep the panel open, so an active transformation is in view.
    if (!m_generator.TransformEnable && !m_generator.AmplitudeTransformEnable)
        transformations->SetCollapsed({true, true, nullptr});

    m_generator.GuiUpdateEvent().AddListener(this, &YOscillatorAdvancedSettingsWindow::OnGeneratorUpdated);
    // Sets the first enabled state of the sample controls; later changes come through
    // OnSettingsReplaced.
    UpdateSampleControls();
}

YOscillatorAdvancedSettingsWindow::~YOscillatorAdvancedSettingsWindow()
{
    m_bar.reset();
    // The switches are listeners of their owners and are owned by m_switches, not by the control
    // tree. They must be detached while the owners still exist, that is, before DestroyChildren;
    // otherwise an owner would be left with a listener this window is about to delete.
    for (auto& [owner, button] : m_switches)
        owner->RemoveListener(button.get());
    DestroyChildren(0);
    m_sampleControls.Clear(true, true);
}

// Puts each panel into a top row of its own, so the panels of a column stack in the order of the
// calls. The grid is the last layout added to the new panel, and BuildSettings and BuildHarmonics
// find it by that position; another layout added here after it would make them fill the wrong one.
YPanel& YOscillatorAdvancedSettingsWindow::AddPanel(YControl& parent, const char* id, const char* caption,
                                                    int32_t columns, const char* help)
{
    auto* const row = new YSideLayout(parent, YSideLayout::kTop);
    auto* const panel = new YPanel(&parent, Text(id), true);
    panel->SetCaptionText(Text(caption));
    panel->SetHelp(Text(help));
    row->AddControl(*panel);
    new YGridLayout(*panel, columns);
    return *panel;
}

YToolbarButton& YOscillatorAdvancedSettingsWindow::AddSwitch(YControl& owner, std::unique_ptr<YToolbarButton> button)
{
    // The reference is taken before the pointer is moved into m_switches and stays valid after it,
    // since the move hands over ownership and leaves the button where it is.
    YToolbarButton& added = *button;
    owner.AddListener(&added);
    // A click first raises the window's change event and then applies the settings, because the
    // listeners are added in that order.
    added.clickEvent.AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
    added.clickEvent.AddListener(this, &YOscillatorAdvancedSettingsWindow::ApplyChanges);
    // The owner is kept beside the button so that the destructor knows where to detach it. The
    // owner has to be a control that lives until DestroyChildren.
    m_switches.emplace_back(&owner, std::move(button));
    return added;
}

void YOscillatorAdvancedSettingsWindow::BuildSettings(YPanel& panel)
{
    // A null setting marks the "Position" row, whose state is a flag shared by all generators and
    // not a bool of this one.
    struct Switch
    {
        const char* id;
        const char* caption;
        bool* setting;
        const char* help;
    };
    const Switch switches[] = {
        {"Normalize", "Normalize", &m_generator.Normalize,
         "<name>Normalize</name> scales the shape to the full range from -1 to +1."},
        {"Invert", "Invert", &m_generator.Invert, "<name>Invert</name> turns the shape upside down."},
        {"Crossfading", "Enable crossfading", &m_generator.InterpolateShapeChanges,
         "<name>Enable crossfading</name> crossfades from the old shape to the new one while the shape changes."},
        {"Position", "Show position", nullptr,
         "<name>Show position</name> marks the playing position in the generators' displays."},
        {"Interpolate10", "Interpolate between 1 and 0", &m_generator.Interpolate10,
         "<name>Interpolate between 1 and 0</name> interpolates from the end of the period to its start instead of "
         "holding the end value."},
    };
    // Takes the grid that AddPanel added last. The boxes are put into it by hand, as creating them
    // with the panel as parent does not place them there.
    YLayout* const grid = panel.GetLayout(panel.GetLayoutCount() - 1);
    for (const Switch& s : switches)
    {
        const bool position = s.setting == nullptr;
        // Only a generator that reports a playing position offers to show it.
        if (position && m_generator.HighlightPosition < 0)
            continue;
        // The check box needs a plain byte to work on, so the shared atomic flag is copied into
        // m_showPosition before the box is made. OnPositionChange writes it back.
        m_showPosition = YSignalGenerator::ShowHighlightPosition.load() ? 1 : 0;
        auto* const box = new YCheckBox(&panel, Text(s.id), MakeSharedCaption(s.caption, 0),
                                        position ? YBoolRef(&m_showPosition) : BoolRef(*s.setting));
        box->SetHelp(Text(s.help));
        grid->AddControl(*box);
        // The position is a display option and leaves the generator's settings alone, so it has
        // its own handler. The other boxes apply at once and do not go through Forward.
        if (position)
            box->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::OnPositionChange);
        else
            box->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::ApplyChanges);
        // Invert is the one setting of this panel that is also sent through a relay; the address
        // comparison finds it without another field in the table.
        if (s.setting == &m_generator.Invert)
            Relay(*box, YGeneratorSetting::Invert);
    }
}

void YOscillatorAdvancedSettingsWindow::BuildCustomSample(YPanel& panel)
{
    YKnob* const depth =
        panel.AddValueControl(MakeSharedCaption(Text("Depth"), kCaptionFlags), Text("Depth"),
                              MakeValue<YValuePercents>(m_generator.EditedBlock.CustomSampleDepth, 0, 1, 0, 0), true);
    depth->SetHelp(Text("<name>Depth</name> sets how much of the custom sample is used: 0 % means the sample is not "
                        "used even when one is loaded, 100 % means the sample completely overrides the basic shape, "
                        "the custom shape and the step sequencer, while the transformations still apply."));
    // The depth is forwarded and relayed but not applied here, unlike the check boxes, which call
    // ApplyChanges themselves.
    depth->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
    Relay(*depth, YGeneratorSetting::Depth);
    auto* const buttons = new YSideLayout(panel, YSideLayout::kBottom);
    auto* const load = new YButton(&panel, Text("Load"), MakeSharedCaption(Text("Load sample"), kCaptionFlags));
    load->SetHelp(Text("<name>Load sample</name> loads an audio file as the custom sample."));
    load->GetClickEvent().AddListener(this, &YOscillatorAdvancedSettingsWindow::OnLoadSample);
    auto* const clear = new YButton(&panel, Text("Clear"), MakeSharedCaption(Text("Clear sample"), kCaptionFlags));
    clear->SetHelp(Text("<name>Clear sample</name> stops using the custom sample."));
    clear->GetClickEvent().AddListener(this, &YOscillatorAdvancedSettingsWindow::OnClearSample);
    buttons->AddControl(*load);
    buttons->AddControl(*clear);
    // Depth and "Clear sample" have no use without a sample, so UpdateSampleControls enables them
    // together. The load button is left out of the list, since it must work when there is none.
    m_sampleControls.Add(depth);
    m_sampleControls.Add(clear);
}

void YOscillatorAdvancedSettingsWindow::BuildShape(YPanel& panel)
{
    YGeneratorShapeBlock& block = m_generator.EditedBlock;
    // The phase flag picks the kind of value, and event is the setting the relay reports. Setting
    // and event must name the same quantity in each row, or a change would be reported as another
    // one.
    struct Operation
    {
        const char* id;
        const char* caption;
        double* setting;
        bool phase;
        YGeneratorSetting event;
    };
    const Operation operations[] = {
        {"Phase", "Phase", &block.Phase, true, YGeneratorSetting::Phase},
        {"Skew", "Skew", &block.Skew, false, YGeneratorSetting::Skew},
        {"FullSkew", "Full skew", &block.FullSkew, false, YGeneratorSetting::FullSkew},
        {"Halve", "Halve", &block.Halve, false, YGeneratorSetting::Halve},
    };
    for (const Operation& o : operations)
    {
        // The two kinds are different types, so one branch is cast to the common base to give the
        // conditional a single type. All four operations run from -1 to 1 with 0, the middle, as
        // the default.
        YValue* const value = o.phase ? static_cast<YValue*>(MakeValue<YValuePhase>(*o.setting, -1, 1, 0, 0.5))
                                      : MakeValue<YValuePercents>(*o.setting, -1, 1, 0, 0.5);
        YKnob* const knob = panel.AddValueControl(MakeSharedCaption(Text(o.caption), kCaptionFlags), Text(o.id), value, true);
        knob->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
        Relay(*knob, o.event);
    }
}

void YOscillatorAdvancedSettingsWindow::BuildHarmonics(YPanel& panel)
{
    YGeneratorShapeBlock& block = m_generator.EditedBlock;
    YLayout* const grid = panel.GetLayout(panel.GetLayoutCount() - 1);
    // Row 1 is the fundamental and the rows from 2 on are the stored harmonics, hence one more row
    // than there are levels. Harmonic n uses array entry n - 2: harmonic 2 reads entry 0 and
    // harmonic 8 reads entry 6.
    for (int32_t n = 1; n <= YGeneratorShapeBlock::kHarmonicLevels + 1; ++n)
    {
        const YString number(std::to_string(n).c_str());
        // The fundamental defaults to full level and the others to 0, so with the defaults the
        // shape sounds without added harmonics. The fundamental is a field of the generator
        // itself, not of the edited block.
        YValue* const level = n == 1 ? MakeValue<YValuePercents>(m_generator.Fundamental, -1, 1, 1, 0.5)
                                     : MakeValue<YValuePercents>(block.HarmonicLevels[n - 2], -1, 1, 0, 0.5);
        auto* const slider = new YTracker(&panel, number, level, true, nullptr, false);
        AddLabel(panel, MakeSharedCaption(number, 0), *slider);
        slider->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
        if (n == 1)
        {
            // The fundamental applies at once; its row has no phase.
            slider->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::ApplyChanges);
            // Fills the third cell of the row. The grid has three columns, for label, level and
            // phase, so without it the label of harmonic 2 would move up into this row and shift
            // all that follow.
            auto* const empty = new YControl(&panel, YString());
            empty->SetControlType(kTypeEmpty);
            grid->AddControl(*empty);
            continue;
        }
        // The level already has the bare number as its id, so the phase gets a longer one: for
        // harmonic 3 the ids are "3" and "3phase".
        YString phaseId = number;
        phaseId.Append(YString::FromLiteral("phase").Ref());
        auto* const phase = new YTracker(&panel, phaseId,
                                         MakeValue<YValuePhase>(block.HarmonicPhases[n - 2], 0, 1, 0, 0), true,
                                         nullptr, false);
        grid->AddControl(*phase);
        phase->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
        // Harmonic n is entry n - 2 of the indexed level and phase events.
        Relay(*slider, YGeneratorSetting::HarmonicLevel, n - 2);
        Relay(*phase, YGeneratorSetting::HarmonicPhase, n - 2);
    }
}

void YOscillatorAdvancedSettingsWindow::BuildPostProcessing(YPanel& panel)
{
    YGeneratorShapeBlock& block = m_generator.EditedBlock;
    // Both switches listen to the panel and are held by m_switches through AddSwitch, so neither
    // is added to the panel's grid.
    AddSwitch(panel, std::make_unique<YToolbarButton>(Text("Wrap"), MakeSharedCaption("Wrap", 0), true,
                                                      BoolRef(block.PostWrap)));
    AddSwitch(panel, std::make_unique<YEnableSwitch>(BoolRef(block.PostEnable), &panel, true,
                                                     MakeSharedIconCaption(kIconEnable, 0)));
    // The defaults leave the shape unchanged: an offset of 0 adds nothing and a scale of 1, shown
    // as a percentage of the original, keeps the size. The scale can go up to 10 but not below 0,
    // so it cannot turn the shape over.
    const struct
    {
        const char* id;
        double* setting;
        double min, max, defaultValue, origin;
        YGeneratorSetting event;
    } knobs[] = {{"Offset", &block.PostAdd, -1, 1, 0, 0.5, YGeneratorSetting::Offset},
                 {"Scale", &block.PostScale, 0, 10, 1, 0, YGeneratorSetting::Scale}};
    for (const auto& k : knobs)
    {
        YKnob* const knob = panel.AddValueControl(
            MakeSharedCaption(Text(k.id), kCaptionFlags), Text(k.id),
            MakeValue<YValuePercents>(*k.setting, k.min, k.max, k.defaultValue, k.origin), true);
        knob->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
        Relay(*knob, k.event);
    }
}

void YOscillatorAdvancedSettingsWindow::BuildTransformations(YPanel& panel)
{
    auto* const row = new YStackLayout(panel, 0);
    // Joins a curve to its own enable flag and to the member that keeps its editor. The envelope
    // and the flag are addresses inside the generator, so both are edited in place.
    struct Curve
    {
        const char* id;
        const char* caption;
        YEnvelope* envelope;
        bool* enable;
        const char* help;
        YEnvelopeEditor** slot;
    };
    const Curve curves[] = {
        {"Transform", "Shape", &m_generator.Transform, &m_generator.TransformEnable,
         "<name>Shape transformation graph</name> maps the time within the period: the shape is read at the curve's "
         "value instead of at the time itself.",
         &m_transform},
        {"AmplitudeTransform", "Amplitude", &m_generator.AmplitudeTransform, &m_generator.AmplitudeTransformEnable,
         "<name>Amplitude transformation graph</name> maps the shape's values through the curve.",
         &m_amplitudeTransform},
    };
    for (const Curve& c : curves)
    {
        auto* const editor = new YEnvelopeEditor(&panel, Text(c.id), c.envelope, Text(c.caption), 220, 0);
        editor->SetHelp(Text(c.help));
        // The inner graph is documented under the editor's own entry.
        editor->GetEditor().SetFlag(YControlFlag::HelpEntry, false);
        // A curve edit is both forwarded and applied, in that order, whereas the knobs of the
        // other panels are forwarded and relayed. The curves have no relay.
        editor->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::Forward);
        editor->GetEvent(kChange).AddListener(this, &YOscillatorAdvancedSettingsWindow::ApplyChanges);
        // The editor is the owner of its switch here, so the switch has to be detached before the
        // panel and its editors are destroyed; the destructor does this through m_switches.
        AddSwitch(*editor, std::make_unique<YEnableSwitch>(BoolRef(*c.enable), editor, true,
                                                           MakeSharedIconCaption(kIconEnable, 0)));
        row->AddControl(*editor);
        *c.slot = editor;
    }
}

void YOscillatorAdvancedSettingsWindow::PresetContent::Store(const YStoreContext& context)
{
    // The generator stores its own shape settings, so nothing about the window itself, such as a
    // folded panel, is added by this method.
    m_window.m_generator.StoreShapeSettings(context);
}

void YOscillatorAdvancedSettingsWindow::ApplyChanges(YControlEventArgs&)
{
    // Applying comes first so that the update works with the settings that have just become
    // active.
    m_generator.ApplyPendingSettings();
    m_generator.Update();
}

void YOscillatorAdvancedSettingsWindow::Forward(YControlEventArgs&)
{
    // Whichever control changed, listeners of this window hear one event from the window itself
    // and need not know its inner controls. Nothing is applied to the generator here.
    YValueControl::ExecuteOnChange(*this);
}

void YOscillatorAdvancedSettingsWindow::Relay(YControl& control, YGeneratorSetting setting, int32_t index)
{
    // Connect receives m_relays to keep the connection in. The index matters for the harmonic
    // levels and phases, where one setting name covers a whole array and the index tells the
    // entries apart.
    YGeneratorSettingRelay::Connect(m_relays, control, m_generator, setting, index);
}

void YOscillatorAdvancedSettingsWindow::OnPositionChange(YControlEventArgs&)
{
    // The flag is static, so the choice made in this window holds for every generator's display.
    // The byte is compared with 0 to give the atomic a proper bool.
    YSignalGenerator::ShowHighlightPosition.store(m_showPosition != 0);
}

void YOscillatorAdvancedSettingsWindow::OnLoadSample(YControlEventArgs&)
{
    try
    {
        // Loading into a local buffer keeps the generator's sample untouched when the dialog is
        // cancelled. No path is asked for, hence the null pointer: the generator is given the
        // audio alone.
        YAudioBuffer loaded;
        if (!ShowLoadAudioDialog(this, loaded, Text("Load a custom sample"), Text("AudioFileAnalysis"), nullptr,
                                 YString()))
            return;
        m_generator.SetCustomSample(loaded);
        // Stands inside the try block, so an exception while applying or refreshing is shown to
        // the user like a loading error.
        OnSettingsReplaced();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 8), YString());
    }
}

void YOscillatorAdvancedSettingsWindow::OnClearSample(YControlEventArgs&)
{
    try
    {
        // Clearing goes through the same steps as loading, including the error message, because it
        // too replaces settings behind the controls.
        m_generator.ClearCustomSample();
        OnSettingsReplaced();
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 8), YString());
    }
}

// For changes made to the generator directly and not through a control. The settings become active
// first, then the controls read them, then the enabled state and the layout follow.
void YOscillatorAdvancedSettingsWindow::OnSettingsReplaced()
{
    m_generator.ApplyPendingSettings();
    m_generator.Update();
    ActualiseTree(*this);
    UpdateSampleControls();
    UpdateLayout();
    // The event goes out last, when the generator and the window already agree, so a listener that
    // reads either sees the new state. No control started this change, so the window names itself
    // as the source.
    YControlEventArgs args;
    args.control = this;
    GetEvent(kChange).PostEvent(args);
}

void YOscillatorAdvancedSettingsWindow::UpdateSampleControls()
{
    // Without a custom sample the controls are disabled, not hidden, so the panel keeps its
    // arrangement.
    SetAllEnabled(m_sampleControls, m_generator.CustomSamplePresent);
}

void YOscillatorAdvancedSettingsWindow::OnGeneratorUpdated(YSignalGeneratorEventArgs&)
{
    // The generator may have been changed from elsewhere, so every control is asked to show its
    // current value. The whole tree is refreshed because the event's arguments are not used to
    // narrow it down.
    ActualiseTree(*this);
}
