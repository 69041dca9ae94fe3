/*
 * Builds the editor of a signal generator that it owns, with one panel for the normal mode and one
 * for the harmonics mode. Controls write straight into the generator's edited settings through
 * value references and pointers; the handlers then have the settings applied and rendered, at once
 * or by a posted request, and raise the editor's own change event. In the other direction, the
 * generator's GUI update event refreshes the controls. Because children and tool windows all refer
 * to the generator, they have to be destroyed before it. The tool windows are made when first
 * asked for and either kept or rebuilt at each opening.
 */
#include "editor/generators/YSignalGeneratorEditor.h"

#include "editor/generators/YHarmonicsGeneratorWindow.h"
#include "editor/generators/YOscillatorAdvancedSettingsWindow.h"
#include "editor/generators/YOscillatorCustomShapeEditor.h"
#include "editor/generators/YShapeButtonMasks.h"
#include "editor/generators/YSignalGeneratorViewer.h"
#include "editor/generators/YSignalTypeThumbnails.h"
#include "editor/generators/YStepSequenceEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/help/YHelpManual.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YException.h"
#include "generators/generator/YGeneratorShapeTables.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YControlEventArgs.h"
#include "gui/controls/YParameterBinding.h"
#include "gui/layouts/YOverlayLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/menus/YMenu.h"
#include "gui/menus/YMenuItem.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YLabel.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YTracker.h"
#include "gui/standard/YValueControl.h"
#include "gui/styles/YStyle.h"
#include "plugin/generators/YSignalGeneratorParameters.h"
#include "runtime/module/YGUIResources.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <iterator>

namespace
{

constexpr uint8_t kCaptionFlags = 24;
constexpr uint8_t kCtrl = 0x10;
/// Standard icons of the editor's buttons.
constexpr int32_t kIconDown = 3, kIconPresets = 111, kIconRandomize = 112, kIconGraph = 126,
                  kIconStepSequencer = 137;
/// Layout placement "center,top".
constexpr uint8_t kPlaceCenterTop = 4;

YString Text(const char* literal)
{
    return YString::FromLiteral(literal);
}

// Looks the text up in the GUI resources by key, whereas Text turns the literal itself into the
// string.
YString ResourceText(const char* key)
{
    return YGUIResources::Get().GetText(YString::FromLiteral(key).Ref());
}

// The button is a child of parent, so the returned pointer carries no ownership. A null help
// leaves the button without a text of its own, as AddPresetButtons does for the two buttons it
// hands to the preset bar.
YButton* MakeButton(YControl& parent, const char* id, YSharedCaption caption, const char* help)
{
    auto* const button = new YButton(&parent, Text(id), caption);
    if (help != nullptr)
        button->SetHelp(Text(help));
    return button;
}

YPanel* MakePanel(YControl& parent, const char* id)
{
    return new YPanel(&parent, Text(id), false);
}

/// A tool window counts as shown once laid out with a size and visible with all its ancestors.
bool IsShownWindow(const YControl& window)
{
    // One failed test is enough to count as hidden, and a press on the window's button then opens
    // it instead of closing it.
    return window.GetWidth() > 0 && window.GetHeight() > 0 && window.IsShownInTree() && window.IsWindowVisible();
}

} // namespace

// The value objects refer to fields inside the generator, so a control bound to one changes the
// edited setting directly, with no copying step. The generator therefore has to exist before them
// and must not be replaced while they live.
YSignalGeneratorEditor::YSignalGeneratorEditor(YControl* parent, const YString& id)
    : YControl(parent, id), m_generator(std::make_unique<YSignalGenerator>()),
      m_shape(YValueReference<double>(&m_generator->EditedBlock.Shape)),
      m_custom(YValueReference<double>(&m_generator->EditedBlock.EnvelopeDepth), 0.0, 1.0),
      m_step(YValueReference<double>(&m_generator->EditedBlock.StepDepth), 0.0, 1.0),
      m_smooth(YValueReference<double>(&m_generator->EditedBlock.Smoothness), 0.0, 1.0),
      m_harmonicsCount(YValueReference<int32_t>(&m_generator->Count), 1, 256)
{
    SetControlType(kTypeDisplay);
    SetFlag(YControlFlag::TabStop, false);
    m_shape.SetDefault(5.0);
    for (YValuePercents* value : {&m_custom, &m_step, &m_smooth})
    {
        value->SetIncrements(0.00025, 0.0025);
        value->SetDefault(0.0);
    }
    m_harmonicsCount.SetName(Text("value"));
    m_harmonicsCount.SetIncrements(1, 10);
    m_harmonicsCount.SetDefault(32);
    // BuildContent puts these masks into the captions of the shape buttons, so they have to be
    // drawn before it runs.
    for (int32_t i = 0; i < 4; ++i)
        MakeShapeButtonMask(i, m_shapeMasks[i]);
    BuildContent();
}

// Everything that refers to the generator is taken down by hand here. C++ destroys the members of
// this class before the base class destructor runs, so children left to the base would outlive the
// generator, the value objects and the grid they use.
YSignalGeneratorEditor::~YSignalGeneratorEditor()
{
    // The children read the generator and the grid while they go.
    m_customShapeWindow.reset();
    m_stepWindow.reset();
    m_harmonicsWindow.reset();
    m_advancedWindow.reset();
    // With these pointers null, UpdateHarmonicGrid and OnGeneratorUpdated skip the graphs and the
    // viewer.
    m_magnitudes = m_phases = nullptr;
    m_viewer = nullptr;
    DestroyChildren(0);
}

// The order matters: the preset bar comes first because AddPresetButtons connects buttons to it,
// both panels come before UpdateHarmonicGrid, which needs the graphs, and the generator's events
// are connected once the controls their handlers touch exist.
void YSignalGeneratorEditor::BuildContent()
{
    YPresetManager& presets = m_generator->PresetManager();
    m_presetBar = std::make_unique<YPresetBar>(presets);
    m_presetBar->CreateRandomButton(*this, true, true);
    m_presetBar->CreatePresetBar(*this, 1, false, true, true);
    m_presetBar->CreateClipboardButtons(*this);
    presets.OnPresetLoaded.AddListener(this, &YSignalGeneratorEditor::OnPresetLoaded);

    auto* const column = new YSideLayout(*this, YSideLayout::kLeft);
    m_normalButton = MakeButton(*this, "ModeShape", MakeSharedCaption(Text("Normal"), kCaptionFlags),
                                "<name>Normal</name> button switches the generator into the normal mode.");
    m_convertButton = MakeButton(*this, "ConvertToHarmonics", MakeSharedIconCaption(kIconDown, 0),
                                 "<name><img icon=downthick> Convert</name> button converts the current shape into "
                                 "harmonic-based representation.");
    // A vertical ratio of 0 keeps this button at its own height, and the two mode buttons share
    // the rest of the column.
    m_convertButton->SetLayoutRatio(m_convertButton->GetLayoutRatioX(), 0);
    m_harmonicsButton = MakeButton(*this, "ModeHarmonics", MakeSharedCaption(Text("Harmonics"), kCaptionFlags),
                                   "<name>Harmonics</name> button switches the generator into the harmonics mode.");
    for (YButton* button : {m_normalButton, m_convertButton, m_harmonicsButton})
        column->AddControl(*button);
    // These two behave as a pair of radio buttons: each can stay pressed, and after a press
    // UpdateModeControls sets both from the generator's mode, so pressing the active one leaves it
    // pressed.
    for (YButton* button : {m_normalButton, m_harmonicsButton})
    {
        button->SetFont(1);
        button->switchable = true;
        button->GetEvent(kChange).AddListener(this, &YSignalGeneratorEditor::OnModeButton);
    }
    m_convertButton->GetClickEvent().AddListener(this, &YSignalGeneratorEditor::OnConvertToHarmonics);

    // Both panels are laid out in the same place, and UpdateModeControls shows the one that
    // belongs to the current mode.
    auto* const modes = new YOverlayLayout(*this, true);
    m_normalPanel = MakePanel(*this, "ModeNormal");
    m_normalPanel->SetHelp(ResourceText("F_SignalGenerator_Normal"));
    m_harmonicsPanel = MakePanel(*this, "ModeHarmonics");
    m_harmonicsPanel->SetHelp(ResourceText("F_SignalGenerator_Harmonics"));
    modes->AddControl(*m_normalPanel);
    modes->AddControl(*m_harmonicsPanel);
    BuildNormalPanel(*m_normalPanel);
    BuildHarmonicsPanel(*m_harmonicsPanel);
    UpdateHarmonicGrid();

    m_generator->GuiUpdateEvent().AddListener(this, &YSignalGeneratorEditor::OnGeneratorUpdated);
    m_generator->RenderRequestedEvent().AddListener(this, &YSignalGeneratorEditor::OnRenderRequested);
    UpdateModeControls();
}

// The knob gets two listeners on its edits: OnGeneratorChange, which renders and reports the
// change, and a relay that tells the generator which setting was edited. The relays are collected
// in m_relays. The knob works on value itself, so value has to outlive it.
YKnob* YSignalGeneratorEditor::AddKnob(YControl& parent, const char* id, const char* caption, YValue& value,
                                       YGeneratorSetting setting, const char* help)
{
    YKnob* const knob = MakeKnob(&parent, Text(caption), Text(id), &value, false);
    knob->SetHelp(Text(help));
    ConnectGeneratorChange(*knob);
    YGeneratorSettingRelay::Connect(m_relays, *knob, *m_generator, setting);
    return knob;
}

void YSignalGeneratorEditor::ConnectGeneratorChange(YControl& control)
{
    control.GetEvent(kChange).AddListener(this, &YSignalGeneratorEditor::OnGeneratorChange);
}

void YSignalGeneratorEditor::BuildNormalPanel(YPanel& panel)
{
    auto* const top = new YSideLayout(panel, YSideLayout::kTop);
    YPanel* const trackers = MakePanel(panel, "Trackers");
    top->AddControl(*trackers);
    auto* const row = new YSideLayout(*trackers, YSideLayout::kTop);
    YPanel* const shape = MakePanel(*trackers, "Shape");
    YPanel* const groups = MakePanel(*trackers, "");
    groups->SetLayoutRatio(0, groups->GetLayoutRatioY());
    row->AddControl(*shape);
    row->AddControl(*groups);

    auto* const shapeButtons = new YSideLayout(*shape, YSideLayout::kBottom);
    m_knobs[0] = AddKnob(*shape, "Shape", "Shape", m_shape, YGeneratorSetting::Shape,
                         "<name>Shape</name> controls the main shape used by the signal generator.");
    shape->SetClientControl(m_knobs[0]);
    m_knobs[0]->SetLayoutPlacement(kPlaceCenterTop);
    // A double click on the Shape knob opens the type menu, never the knob's own entry.
    m_knobs[0]->SetValueFlag(YValueControl::kTextEntry, false);
    m_knobs[0]->GetEvent(kLeftDoubleClick).AddListener(this, &YSignalGeneratorEditor::OnSignalTypeMenu);
    static constexpr const char* kShapeButtonNames[4] = {"sin", "tri", "rect", "saw"};
    // One index runs through the masks, the names, m_shapeButtons and the kShapeButtonTypes table
    // that OnShapeButton reads. Reordering one of them alone would put a picture on a button that
    // selects another wave.
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* const button = new YButton(shape, Text(kShapeButtonNames[i]), MakeSharedBitmapCaption(m_shapeMasks[i], 1));
        button->GetClickEvent().AddListener(this, &YSignalGeneratorEditor::OnShapeButton);
        shapeButtons->AddControl(*button);
        m_shapeButtons[i] = button;
    }

    auto* const groupRow = new YSideLayout(*groups, YSideLayout::kTop);
    YPanel* const custom = MakePanel(*groups, "Custom");
    YPanel* const step = MakePanel(*groups, "Step");
    groupRow->AddControl(*custom);
    groupRow->AddControl(*step);
    // The Custom and Step groups differ only in these fields, so one loop builds both: a knob
    // filling the panel with an Edit button below it.
    struct Group
    {
        YPanel* panel;
        const char* knob;
        const char* caption;
        YValue* value;
        YGeneratorSetting setting;
        const char* help;
        int32_t icon;
        const char* editHelp;
        void (YSignalGeneratorEditor::*onEdit)(YControlEventArgs&);
    };
    const Group depthGroups[2] = {
        {custom, "CustomShapeDepth", "Custom", &m_custom, YGeneratorSetting::EnvelopeDepth,
         "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape.",
         kIconGraph, "<name><img icon=graph> Edit</name> button shows the custom shape editor.",
         &YSignalGeneratorEditor::OnEditCustomShape},
        {step, "StepDepth", "Step", &m_step, YGeneratorSetting::StepDepth,
         "<name>Step</name> controls the amount of the step sequencer shape that is blended into the main shape.",
         kIconStepSequencer, "<name><img icon=analyse> Edit</name> button shows the step sequencer editor.",
         &YSignalGeneratorEditor::OnStepSequencerButton},
    };
    for (int32_t g = 0; g < 2; ++g)
    {
        const Group& group = depthGroups[g];
        auto* const bottom = new YSideLayout(*group.panel, YSideLayout::kBottom);
        YKnob* const knob = AddKnob(*group.panel, group.knob, group.caption, *group.value, group.setting, group.help);
        group.panel->SetClientControl(knob);
        // Custom and Step take slots 1 and 2, between Shape in 0 and Smooth in 3. SetParameterSet
        // binds base parameter i to m_knobs[i], so the slots have to follow the order of the
        // parameters.
        m_knobs[1 + g] = knob;
        YButton* const edit = MakeButton(*group.panel, "edit",
                                         MakeSharedIconTextCaption(Text("Edit"), group.icon, YCaption::kImageLeft),
                                         group.editHelp);
        edit->GetClickEvent().AddListener(this, group.onEdit);
        bottom->AddControl(*edit);
    }
    m_knobs[3] = AddKnob(*groups, "Smooth", "Smooth", m_smooth, YGeneratorSetting::Smoothness,
                         "<name>Smooth</name> controls the amount of smoothing applied to the shape.");
    m_knobs[3]->SetLayoutPlacement(kPlaceCenterTop);
    groupRow->AddControl(*m_knobs[3]);
    YPanel* const advanced = MakePanel(*groups, "Advanced");
    groupRow->AddControl(*advanced);
    auto* const advancedBottom = new YSideLayout(*advanced, YSideLayout::kBottom);
    YButton* const advancedButton =
        MakeButton(*advanced, "Advanced", MakeSharedCaption(Text("Advanced"), kCaptionFlags),
                   "<name>Advanced</name> button displays an additional window with more advanced settings.");
    advanced->SetClientControl(advancedButton);
    advancedButton->GetClickEvent().AddListener(this, &YSignalGeneratorEditor::OnAdvancedButton);
    AddPresetButtons(*advanced);
    // AddPresetButtons returns only the first of its two buttons, so the pair is picked up as the
    // last two children of the panel. A child added to the panel in between would be moved into
    // the row in place of a button.
    for (YControl* child : {advanced->GetChild(advanced->GetChildCount() - 2),
                            advanced->GetChild(advanced->GetChildCount() - 1)})
        advancedBottom->AddControl(*child);

    // The viewer is handed the address of the edited phase and is wired like a knob: its change
    // event renders through OnGeneratorChange and is relayed as the Phase setting.
    m_viewer = new YSignalGeneratorViewer(&panel, Text("Viewer"), *m_generator, &m_generator->EditedBlock.Phase);
    panel.SetClientControl(m_viewer);
    m_viewer->SetMinimalClientSize(m_viewer->GetMinimalClientWidth(), 170);
    m_viewer->GetEvent(kRightClick).AddListener(this, &YSignalGeneratorEditor::OnSignalTypeMenu);
    ConnectGeneratorChange(*m_viewer);
    YGeneratorSettingRelay::Connect(m_relays, *m_viewer, *m_generator, YGeneratorSetting::Phase);
}

// Adds Presets and then Randomize as the last two children of parent and returns Presets. Callers
// find Randomize by its position among the children, so the order of creation is part of the
// contract. The preset bar has to exist already.
YButton* YSignalGeneratorEditor::AddPresetButtons(YControl& parent)
{
    YButton* const presets = MakeButton(parent, "Presets", MakeSharedIconCaption(kIconPresets, 0), nullptr);
    YButton* const randomize = MakeButton(parent, "Randomize", MakeSharedIconCaption(kIconRandomize, 0), nullptr);
    // Icon buttons keep their own width in a row.
    for (YButton* button : {presets, randomize})
        button->SetLayoutRatio(0, button->GetLayoutRatioY());
    m_presetBar->ConnectPresetsButton(*presets);
    m_presetBar->ConnectRandomizeButton(*randomize);
    return presets;
}

void YSignalGeneratorEditor::BuildHarmonicsPanel(YPanel& panel)
{
    // Brought into the slider's range before the slider and the graphs read it: 0 becomes 1 and
    // 300 becomes 256.
    m_generator->Count = std::clamp(m_generator->Count, 1, 256);
    auto* const column = new YSideLayout(panel, YSideLayout::kLeft);
    m_countSlider = new YTracker(&panel, Text("Harmonics"), &m_harmonicsCount, false, nullptr, false);
    m_countSlider->SetLayoutBorder(8, m_countSlider->GetLayoutBorderY());
    m_countSlider->GetEvent(kChange).AddListener(this, &YSignalGeneratorEditor::OnHarmonicsCountChanged);
    YLabel* const label = AddLabel(panel, MakeSharedCaption(Text("Harmonics"), 25), *m_countSlider);
    label->SetLayoutRatio(100, label->GetLayoutRatioY());
    label->SetLayoutPlacement(0);
    // An empty control of fixed size that keeps a gap in the column before the buttons; its ratios
    // of 0 stop it from taking a share of the free space.
    auto* const spacer = new YControl(&panel, YString());
    spacer->SetMinimalClientSize(8, 8);
    spacer->SetControlType(kTypeEmpty);
    spacer->SetLayoutRatio(0, 0);
    column->AddControl(*spacer);
    YButton* const generator =
        MakeButton(panel, "Generator", MakeSharedCaption(Text("Generator"), kCaptionFlags),
                   "<name>Generator</name> button shows a powerful harmonics generator.");
    generator->SetMinimalClientSize(32, generator->GetMinimalClientHeight());
    column->AddControl(*generator);
    generator->GetClickEvent().AddListener(this, &YSignalGeneratorEditor::OnHarmonicsGeneratorButton);
    YButton* const random =
        MakeButton(panel, "Random", MakeSharedIconCaption(kIconRandomize, 0),
                   "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics "
                   "generator. Hold <control>Ctrl</control> to slightly modify existing generator settings instead of "
                   "completely changing them.");
    column->AddControl(*random);
    random->GetClickEvent().AddListener(this, &YSignalGeneratorEditor::OnRandomizeButton);
    YPanel* const presetRow = MakePanel(panel, "");
    presetRow->SetLayoutRatio(presetRow->GetLayoutRatioX(), 0);
    column->AddControl(*presetRow);
    auto* const row = new YSideLayout(*presetRow, YSideLayout::kTop);
    YButton* const presets = AddPresetButtons(*presetRow);
    row->AddControl(*presets);
    // The last child is the Randomize button that AddPresetButtons has just made.
    row->AddControl(*presetRow->GetChild(presetRow->GetChildCount() - 1));

    auto* const graphs = new YStackLayout(panel, 1);
    // One row per graph: slot tells which member receives the new editor, and values points at the
    // generator's own array for that graph.
    struct Graph
    {
        const char* id;
        const char* help;
        const char* name;
        YGraphEditor** slot;
        YHarmonicGraph* bars;
        float* values;
        YGeneratorSetting setting;
    };
    const Graph list[2] = {
        {"Magnitudes", "<name>Magnitudes graph</name> contains the levels of the individual harmonics.", "Level",
         &m_magnitudes, &m_magnitudeBars, m_generator->EditedHarmonics.Magnitudes, YGeneratorSetting::Magnitudes},
        {"Phases", "<name>Phases graph</name> contains the phases of the individual harmonics.", "Phase", &m_phases,
         &m_phaseBars, m_generator->EditedHarmonics.Phases, YGeneratorSetting::Phases},
    };
    for (const Graph& g : list)
    {
        auto* const editor = new YGraphEditor(&panel, Text(g.id));
        editor->SetHelp(Text(g.help));
        editor->HideZoomersAndLabels();
        editor->SetControlType(kTypeNoBackground);
        auto* const side = new YSideLayout(*editor, YSideLayout::kLeft);
        side->AddControl(*new YLabel(editor, Text("GraphName"), MakeSharedCaption(Text(g.name), kCaptionFlags)));
        graphs->AddControl(*editor);
        // The bars work on the generator's array in place and take the number of harmonics by
        // address, so a new Count reaches them without another call. Only the grid lines have to
        // be rebuilt, which UpdateHarmonicGrid does.
        g.bars->SetHarmonics(g.values, &m_generator->Count);
        g.bars->GetChangedEvent().AddListener(this, &YSignalGeneratorEditor::OnHarmonicsEdited);
        // Edits of the bars arrive through the bars' own event and not through the change event of
        // a control, so both the handler and the relay are attached there.
        YGeneratorSettingRelay::Connect(m_relays, g.bars->GetChangedEvent(), *m_generator, g.setting);
        editor->AddGraph(*g.bars, true);
        *g.slot = editor;
    }
}

// The mode's panel is made visible and the preset bar brought up to date before the base class
// arranges the children, so the layout is done for the current mode.
void YSignalGeneratorEditor::Arrange()
{
    UpdateModeControls();
    m_presetBar->UpdateDisplay();
    YControl::Arrange();
    Actualise();
}

// Brings the controls in line with values that may have been written without them. It does not
// itself apply settings, render or raise the change event, so handlers can call it after their own
// work. The null checks cover the knobs and the slider only; the mode buttons and panels must
// already exist.
void YSignalGeneratorEditor::Actualise()
{
    Invalidate();
    for (YKnob* knob : m_knobs)
        if (knob != nullptr)
            knob->Actualise();
    if (m_countSlider != nullptr)
        m_countSlider->Actualise();
    Invalidate();
    UpdateModeControls();
}

// The general generator text is added only to a help text the editor already has; without one,
// help.info becomes empty.
void YSignalGeneratorEditor::GetHelpInfo(YHelpRecord& help)
{
    YString text = GetHelp();
    if (!text.IsEmpty())
        text.Append(ResourceText("F_SignalGenerator").Ref());
    help.info = text;
}

void YSignalGeneratorEditor::ResetState()
{
    YControl::ResetState();
    m_generator->Reset(true);
    // These amounts differ from the knobs' own default of 0: after a reset the custom shape and
    // the step sequencer each stand at a quarter and the smoothing at a half.
    m_generator->EditedBlock.EnvelopeDepth = 0.25;
    m_generator->EditedBlock.StepDepth = 0.25;
    m_generator->EditedBlock.Smoothness = 0.5;
    UpdateHarmonicGrid();
    Actualise();
}

// Works on the editor's own generator: it converts the shape so that the harmonics panel can be
// written, then goes back to the normal mode, whatever the mode was before. The layout is updated
// after each switch because a different panel becomes visible.
void YSignalGeneratorEditor::WriteHelpScreens(YHelpManual& manual)
{
    m_generator->ConvertToHarmonics();
    m_harmonicsCount.SetChanged(1);
    UpdateHarmonicGrid();
    Actualise();
    UpdateLayout();
    YHelpManual::WriteSubWindow(*m_harmonicsPanel, manual, Text("#"), 1, false);
    m_generator->Mode = YSignalGenerator::kModeNormal;
    Actualise();
    UpdateLayout();
    // In run mode 2 the tool windows below are left out.
    if (YHelpManual::RunMode == 2)
        return;
    // Windows of their own, not the user's: written and gone again.
    const auto write = [&manual](YControl& window) {
        window.ComputeMinimalSize();
        YHelpManual::WriteWindowToManual(window, manual, YString(), -1);
    };
    // Each temporary window lives to the end of its statement, so it is destroyed before the next
    // one is made.
    write(*std::make_unique<YOscillatorAdvancedSettingsWindow>(*m_generator, *this));
    write(*std::make_unique<YHarmonicsGeneratorWindow>(*m_generator, *this));
    write(*CreateStepSequencerWindow());
    write(*std::make_unique<YOscillatorCustomShapeEditor>(this, *m_generator, m_parameterSet != nullptr));
}

// False in just one case: the editor is a root control and lacks the SaveSubControlState flag. As
// a child of another control it stores the generator with or without the flag.
bool YSignalGeneratorEditor::StoresGenerator() const noexcept
{
    return !(IsRoot() && !HasFlag(YControlFlag::SaveSubControlState));
}

// The generator goes into the sub-item "value", the same place LoadWindowState reads. The result
// is true even when the generator is left out.
bool YSignalGeneratorEditor::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    if (StoresGenerator())
        m_generator->Store(YStoreContext{YStoreContext::kSave, node.GetOrAddSubItem(Text("value"))});
    return true;
}

void YSignalGeneratorEditor::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    if (!StoresGenerator())
        return;
    try
    {
        // The same Store method serves both directions; a context without kSave makes it read from
        // the node.
        m_generator->Store(YStoreContext{0, node.GetOrAddSubItem(Text("value"))});
    }
    catch (const YException&)
    {
        // A damaged state keeps what loaded before the fault and the defaults after it.
    }
    // Reached after a failed load too, so the rendered signal, the grid and the controls agree
    // with whatever settings were taken over. The grid is rebuilt because the loaded state can
    // bring another number of harmonics.
    m_generator->ApplyPendingSettings();
    m_generator->Update();
    UpdateHarmonicGrid();
    Actualise();
}

// Derives the state of these five controls from Mode alone, so code that writes Mode only has to
// call this afterwards, and calling it again does no harm. Convert is enabled in the normal mode
// only, where there is a shape to turn into harmonics.
void YSignalGeneratorEditor::UpdateModeControls()
{
    const int32_t mode = m_generator->Mode;
    m_normalButton->SetSwitched(mode == YSignalGenerator::kModeNormal);
    m_normalPanel->SetVisible(mode == YSignalGenerator::kModeNormal);
    m_harmonicsButton->SetSwitched(mode == YSignalGenerator::kModeHarmonics);
    m_harmonicsPanel->SetVisible(mode == YSignalGenerator::kModeHarmonics);
    m_convertButton->SetEnabled(mode == YSignalGenerator::kModeNormal);
}

// The grid is taken off both graphs before its lines change and put back afterwards, so neither
// graph holds it while it is being rebuilt. It has to run whenever Count may have changed: with 32
// harmonics the integer lines run from 0 to 32.
void YSignalGeneratorEditor::UpdateHarmonicGrid()
{
    for (YGraphEditor* editor : {m_magnitudes, m_phases})
        if (editor != nullptr)
            editor->SetXGrid(nullptr);
    m_harmonicGrid.SetIntegerLines(0, m_generator->Count, 1);
    for (YGraphEditor* editor : {m_magnitudes, m_phases})
        if (editor != nullptr)
            editor->SetXGrid(&m_harmonicGrid);
    Invalidate();
}

// Binds base parameters 0 to 3 to the Shape, Custom, Step and Smooth knobs by index, which needs
// the knobs to be built. The stored pointer also decides whether the custom shape window opens in
// parameter mode.
void YSignalGeneratorEditor::SetParameterSet(YSignalGeneratorParameters* set)
{
    m_parameterSet = set;
    if (set == nullptr)
        return;
    for (int32_t i = 0; i < 4; ++i)
    {
        YParameterBinding::BindControl(set->BaseParameter(i), *m_knobs[i]);
        m_knobs[i]->Actualise();
    }
}

// Having a parameter set is not enough: the generator must also be marked Assignable, otherwise
// edits are rendered locally.
bool YSignalGeneratorEditor::PublishesParameters() const noexcept
{
    return m_parameterSet != nullptr && m_generator->Assignable;
}

// When edits are published as parameters, the render is only requested here and comes back through
// OnRenderRequested. Otherwise the edited settings are applied and rendered before this returns;
// applying comes first because Update is to work with the new settings.
void YSignalGeneratorEditor::RequestGeneratorUpdate()
{
    if (PublishesParameters())
    {
        m_generator->RequestUpdate();
        return;
    }
    m_generator->ApplyPendingSettings();
    m_generator->Update();
}

// Ends the changes that can alter the layout, such as a mode switch or a loaded preset. A hidden
// editor skips the layout but still reports the change.
void YSignalGeneratorEditor::Finish()
{
    if (IsShownInTree())
        UpdateLayout();
    Changed();
}

// Tells the editor's listeners that something was edited. The handlers call it last, when the new
// value is already in the generator.
void YSignalGeneratorEditor::Changed()
{
    YValueControl::ExecuteOnChange(*this);
}

void YSignalGeneratorEditor::OnPresetLoaded(YPresetEventArgs&)
{
    Finish();
}

// Serves both mode buttons; a sender other than the Harmonics button selects the normal mode.
void YSignalGeneratorEditor::OnModeButton(YControlEventArgs& args)
{
    m_generator->Mode = args.control == m_harmonicsButton ? YSignalGenerator::kModeHarmonics
                                                          : YSignalGenerator::kModeNormal;
    m_generator->ApplyPendingSettings();
    m_generator->Update();
    UpdateModeControls();
    Finish();
}

void YSignalGeneratorEditor::OnConvertToHarmonics(YControlEventArgs&)
{
    m_generator->ConvertToHarmonics();
    // The conversion can set Count without going through m_harmonicsCount, so the value object is
    // marked as changed by hand, and the grid follows for the same reason.
    m_harmonicsCount.SetChanged(1);
    UpdateHarmonicGrid();
    UpdateModeControls();
    Finish();
}

void YSignalGeneratorEditor::OnShapeButton(YControlEventArgs& args)
{
    // The position of the sender among the four buttons picks the shape type from the table; a
    // sender that is not one of them is ignored.
    const auto found = std::find(std::begin(m_shapeButtons), std::end(m_shapeButtons), args.control);
    if (found == std::end(m_shapeButtons))
        return;
    m_generator->EditedBlock.Shape = kShapeButtonTypes[found - std::begin(m_shapeButtons)];
    // The shape was written past m_shape, so the value object has to be told of the change, and
    // the knob is refreshed further down because it took no part in it.
    m_shape.SetChanged(1);
    if (m_parameterSet == nullptr)
    {
        m_generator->ApplyPendingSettings();
        m_generator->Update();
    }
    m_knobs[0]->Actualise();
    m_generator->SettingChanged(YGeneratorSetting::Shape);
    Invalidate();
    Changed();
}

// Reached by a double click on the Shape knob and by a right click on the viewer. With Ctrl held
// no menu opens; instead the phase goes back to 0 and is reported and rendered like any other
// edit.
void YSignalGeneratorEditor::OnSignalTypeMenu(YControlEventArgs&)
{
    if ((GetModifierKeys() & kCtrl) != 0)
    {
        m_generator->EditedBlock.Phase = 0.0;
        m_generator->SettingChanged(YGeneratorSetting::Phase);
        RequestGeneratorUpdate();
        Invalidate();
        Changed();
        return;
    }
    m_typeMenu.OpenMenu(this);
}

void YSignalGeneratorEditor::TypeMenu::FillMenu(YMenu& menu)
{
    menu.SetName(YString::FromLiteral("SignalTypeMenu"));
    menu.SetColumnCount(4);
    for (int32_t type = 0; type < kMenuTypes; ++type)
    {
        // The picture comes from Thumbnail, so the first opening of the menu draws all of them and
        // later openings reuse them.
        YSharedCaption caption = MakeSharedTextBitmapCaption(
            YString(YGeneratorShapeTables::BuildShapeTables().ShapeNames[type]), &m_editor.Thumbnail(type),
            YCaption::kImageAbove);
        YCaption& c = caption.Detach();
        c.SetBorders(8, 8);
        c.SetTextAlignment(25);
        // The item carries its type number as its value, which MenuClosed hands to
        // OnSignalTypeSelected.
        menu.AddItem(new YMenuItem(std::move(caption), static_cast<uint64_t>(type)));
    }
}

void YSignalGeneratorEditor::TypeMenu::MenuClosed(YMenu&, int64_t value, YControl*)
{
    m_editor.OnSignalTypeSelected(value);
}

// Draws a picture on first request and returns the stored one afterwards, so its size and colour
// stay those of the style at that moment. The type indexes the slots without a range check;
// FillMenu passes 0 to kMenuTypes - 1.
const YBitmap& YSignalGeneratorEditor::Thumbnail(int32_t type)
{
    std::unique_ptr<YBitmap>& slot = m_thumbnails[type];
    if (slot == nullptr)
    {
        YStyle* const style = GetStyle();
        YStyle* const scaled = style != nullptr ? style->GetStyleForWindow(GetRoot()) : nullptr;
        // This colour, and the size of 60 by 40 below, stand when the editor has no style.
        YColor colour{0xFF000000u};
        if (style != nullptr)
            style->GetColor(colour, 1, this, 0);
        const int32_t width = scaled != nullptr ? scaled->ScaleX(60) : 60;
        const int32_t height = scaled != nullptr ? scaled->ScaleY(40) : 40;
        slot = std::make_unique<YBitmap>(MakeSignalTypeThumbnail(type, width, height, colour));
        // Counts the pictures actually drawn, so it stays the same when a stored one is returned.
        ++m_thumbnailBuilds;
    }
    return *slot;
}

void YSignalGeneratorEditor::OnSignalTypeSelected(int64_t value)
{
    const auto v = static_cast<int32_t>(value);
    // The unsigned cast checks both ends at once: -1 turns into 4294967295 and is refused, while 0
    // to 99 pass.
    if (static_cast<uint32_t>(v) > 99)
        return;
    // The changed mark is set only for a different type, but the report and the render below also
    // run when the current type is chosen again.
    if (m_generator->EditedBlock.Shape != v)
        m_shape.SetChanged(1);
    m_generator->EditedBlock.Shape = v;
    m_knobs[0]->Actualise();
    m_generator->SettingChanged(YGeneratorSetting::Shape);
    RequestGeneratorUpdate();
    Invalidate();
    Changed();
}

// Common end of edits made with the knobs, the viewer and the tool windows. The control has
// already written the value into the generator, so only the render, the redraw and the report
// remain.
void YSignalGeneratorEditor::OnGeneratorChange(YControlEventArgs&)
{
    RequestGeneratorUpdate();
    Invalidate();
    Changed();
}

// Renders at once even when parameters are published, unlike OnGeneratorChange, and then gives the
// grid as many lines as the new count needs.
void YSignalGeneratorEditor::OnHarmonicsCountChanged(YControlEventArgs&)
{
    m_generator->ApplyPendingSettings();
    m_generator->Update();
    UpdateHarmonicGrid();
    Invalidate();
    Changed();
}

void YSignalGeneratorEditor::OnHarmonicsGeneratorButton(YControlEventArgs&)
{
    ToggleKeptWindow(m_harmonicsWindow,
                     [this] { return std::make_unique<YHarmonicsGeneratorWindow>(*m_generator, *this); });
}

void YSignalGeneratorEditor::OnAdvancedButton(YControlEventArgs&)
{
    ToggleKeptWindow(m_advancedWindow,
                     [this] { return std::make_unique<YOscillatorAdvancedSettingsWindow>(*m_generator, *this); });
}

// Called once for each window instance, right after it is made. Calling it again when an existing
// window is reopened would add the listener a second time.
void YSignalGeneratorEditor::ShowNewWindow(YControl& window)
{
    window.GetEvent(kChange).AddListener(this, &YSignalGeneratorEditor::OnGeneratorChange);
    window.ShowSystemWindow();
}

// The first press makes the window, and later presses hide or show that same instance, so what it
// holds survives between openings. The slot is not emptied here; the destructor does that.
template <typename Window, typename Make>
void YSignalGeneratorEditor::ToggleKeptWindow(std::unique_ptr<Window>& slot, Make make)
{
    if (slot == nullptr)
    {
        slot = make();
        ShowNewWindow(*slot);
    }
    else if (IsShownWindow(*slot))
        slot->BeforeCloseWindow();
    else
        slot->ShowSystemWindow();
}

// An instance is not reused. If the old window was showing, the press closes and destroys it and
// ends there; if it was already hidden, it is destroyed and a new one is built from the
// generator's present state.
template <typename Window, typename Make>
void YSignalGeneratorEditor::ToggleFreshWindow(std::unique_ptr<Window>& slot, Make make)
{
    if (slot != nullptr)
    {
        // Read before the window is closed, because closing changes the answer.
        const bool shown = IsShownWindow(*slot);
        slot->BeforeCloseWindow();
        slot.reset();
        if (shown)
            return;
    }
    slot = make();
    ShowNewWindow(*slot);
}

// Used by the step button and by WriteHelpScreens, so the manual shows the same window the user
// gets. It is given the step count and the items of the edited block.
std::unique_ptr<YStepSequenceEditor> YSignalGeneratorEditor::CreateStepSequencerWindow()
{
    auto window = std::make_unique<YStepSequenceEditor>(this, Text("SignalGenerator_StepSequencer"),
                                                        Text("Step sequencer"), m_generator->StepItemCount,
                                                        m_generator->EditedBlock.Items, m_generator.get());
    window->SetHelp(Text("<name>Signal generator step sequencer editor</name> controls the step sequencer shape. "
                         "Set the number of steps, draw their values and give each step a shape of its own; the "
                         "<reference>Smoothness</reference> parameter rounds the edges between the steps."));
    return window;
}

void YSignalGeneratorEditor::OnStepSequencerButton(YControlEventArgs&)
{
    ToggleFreshWindow(m_stepWindow, [this] { return CreateStepSequencerWindow(); });
}

void YSignalGeneratorEditor::OnEditCustomShape(YControlEventArgs&)
{
    ToggleFreshWindow(m_customShapeWindow, [this] {
        // m_parameterSet is read at each opening, so a set bound since the last one puts the new
        // window into parameter mode.
        return std::make_unique<YOscillatorCustomShapeEditor>(this, *m_generator, m_parameterSet != nullptr);
    });
}

// With Ctrl held the generator is randomized by 0.1 instead of 1.0, which varies the present
// settings slightly. The modifier keys are asked of the button that sent the event, or of the
// editor if there is no sender.
void YSignalGeneratorEditor::OnRandomizeButton(YControlEventArgs& args)
{
    const YControl* const sender = args.control != nullptr ? args.control : this;
    m_generator->Randomize((sender->GetModifierKeys() & kCtrl) != 0 ? 0.1 : 1.0);
    // Has to follow Randomize, since it works from the edited harmonics. The render is then
    // requested, not run here, and OnRenderRequested also rebuilds the grid for a new number of
    // harmonics.
    m_generator->RenderCustomSample(m_generator->EditedHarmonics);
    m_generator->ApplyPendingSettings();
    m_generator->RequestUpdate();
    Invalidate();
    Changed();
}

// The pending mark is cleared before the render, so a request raised while it runs is not wiped
// out. The grid and the layout are updated too, because a preset can bring another count or mode.
void YSignalGeneratorEditor::OnRenderRequested(YSignalGeneratorEventArgs&)
{
    // The editor owns its generator: a posted request (a preset, a published edit) renders here.
    m_generator->RenderPending = false;
    m_generator->ApplyPendingSettings();
    m_generator->Update();
    UpdateHarmonicGrid();
    Finish();
}

// Does the same as OnGeneratorChange, but as a handler of its own because the bars' event has a
// different argument type.
void YSignalGeneratorEditor::OnHarmonicsEdited(YGraphChangedArgs&)
{
    RequestGeneratorUpdate();
    Invalidate();
    Changed();
}

// Redraws the viewer and refreshes the controls after the generator's update. It raises no change
// event and asks for no render, so one update does not start another from here.
void YSignalGeneratorEditor::OnGeneratorUpdated(YSignalGeneratorEventArgs&)
{
    if (m_viewer != nullptr)
        m_viewer->Invalidate();
    Actualise();
}
