/*
 * Edits the owner's count, values and, with a generator, its step types and quantization in place;
 * the window keeps copies only for Cancel. Single edits start in the graph, which raises the
 * change event and, through relays, the generator's setting events. Edits of the whole sequence
 * (random, preset, Cancel) write the data first, then call ApplyChanges so that the generator has
 * taken it over, and then TellEveryStep. UpdateAxes must follow a change of the count, the base or
 * the quantization, since the grids are derived from them.
 */
#include "editor/generators/YStepSequenceEditor.h"

#include "editor/generators/YStepTypeIcons.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/presets/YPresetBar.h"
#include "generators/generator/YSignalGenerator.h"
#include "graphics/names/YStdNames.h"
#include "gui/captions/YCaption.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YOccupyBorderLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YBoolRef.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YToolbarButton.h"
#include "gui/standard/YValueControl.h"
#include "gui/standard/YZoomScrollBar.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValueIntOff.h"
#include "presets/YPresetManager.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int32_t kTypes = YStepSequence::kMaxType + 1;

YSharedCaption RandomCaption(const char* text)
{
    YSharedCaption caption = MakeSharedCaption(text, 0);
    caption.Detach().SetIcon(YStdNames::Icons().Find(YString::FromLiteral("randomize")));
    return caption;
}

} // namespace

// The order matters: the data is clamped and bound first, then copied for Cancel, then shown. The
// graph editor has to exist before UpdateAxes, which therefore comes last.
YStepSequenceEditor::YStepSequenceEditor(YControl* owner, const YString& name, const YString& title, int32_t& count,
                                         double* values, YSignalGenerator* generator)
    : YControl(nullptr, name), m_count(count), m_values(values), m_generator(generator)
{
    InitWindow(*this, owner, title, false, {0, 0}, {0, 0}, false);
    // Clamped before the copy for Cancel is made, so Cancel restores a count within 2..32 even if
    // the owner came with another one.
    m_count = std::clamp(m_count, YStepSequence::kMinSteps, YStepSequence::kMaxSteps);
    // Redirected before m_quantizationValue is built, because that value is bound to the address
    // held here. Without a generator the pointer stays on m_ownQuantization.
    if (m_generator != nullptr)
        m_quantization = &m_generator->StepQuantization;
    m_presets = std::make_unique<YPresetManager>();
    m_countValue = std::make_unique<YValueInt>(YValueReference<int32_t>(&m_count), YStepSequence::kMinSteps,
                                               YStepSequence::kMaxSteps);
    m_quantizationValue = std::make_unique<YValueIntOff>(YValueReference<int32_t>(m_quantization), 1,
                                                         YStepSequence::kMaxQuantization);
    *m_quantization = std::clamp(*m_quantization, 1, YStepSequence::kMaxQuantization);

    m_graph.SetValues(m_values, &m_count);
    m_graph.SetGenerator(m_generator);
    m_graph.SetRange(-1, 1);
    m_graph.SetDefaultValue(0);
    m_graph.SetQuantization(1);
    // -1 means that no shape is selected; it is also what a type button writes when it is switched
    // off.
    m_graph.SelectedType() = -1;
    m_graph.SetBarOpacity(220);

    // What Cancel brings back.
    std::copy(m_values, m_values + YStepSequence::kMaxSteps, m_savedValues);
    m_savedCount = m_count;
    if (m_generator != nullptr)
        std::copy(m_generator->StepTypes, m_generator->StepTypes + YStepSequence::kMaxSteps, m_savedTypes);

    m_graph.GetChangedEvent().AddListener(this, &YStepSequenceEditor::OnGraphChanged);
    if (m_generator != nullptr)
    {
        m_generator->GuiUpdateEvent().AddListener(this, &YStepSequenceEditor::OnGeneratorUpdated);
        // The relays are kept in m_relays. They pass on edits made in the graph; changes made
        // elsewhere go through TellEveryStep.
        YGeneratorSettingRelay::Connect(m_relays, m_graph.GetChangedEvent(), *m_generator,
                                        YGeneratorSetting::StepValues);
        YGeneratorSettingRelay::Connect(m_relays, m_graph.GetTypeChangedEvent(), *m_generator,
                                        YGeneratorSetting::StepShapes);
        // The button works on the generator's flag itself, so OnStepsChanged finds the new base
        // already in place.
        m_baseButton = std::make_unique<YToolbarButton>(
            YString("StepBaseLowest"), MakeSharedCaption("Base on 0%", 0), true,
            YBoolRef(reinterpret_cast<int8_t*>(&m_generator->StepBaseLowest)));
        m_baseButton->clickEvent.AddListener(this, &YStepSequenceEditor::OnStepsChanged);
        AddListener(m_baseButton.get());
    }

    m_editor = new YGraphEditor(this, YString("graph"));
    m_editor->AddGraph(m_graph, false);
    m_editor->SetMinimalClientSize(300, 200);
    // Zooming is off and both zoom bars are hidden, leaving the view on the whole sequence.
    m_editor->SetOption(YGraphEditor::kZoomerX | YGraphEditor::kZoomerY, false);
    m_editor->GetXZoomer().SetVisible(false);
    m_editor->GetYZoomer().SetVisible(false);
    SetClientControl(m_editor);

    YButton* ok = nullptr;
    // Returns the Cancel button and hands back the Ok button through the pointer. Ok gets no
    // handler here, as the edits are already in the owner's data.
    YButton* const cancel = AddButtonRow(0, &ok, YSharedCaption(), YSharedCaption());
    ok->SetName(YString("Ok"));
    cancel->SetName(YString("Cancel"));
    cancel->GetClickEvent().AddListener(this, &YStepSequenceEditor::OnCancel);

    m_presets->SetPresetType(this, YString("YStepSequence"), YString());
    m_bar = std::make_unique<YPresetBar>(*m_presets);
    m_bar->CreateRandomButton(*this, true, true);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);

    if (m_generator != nullptr)
        BuildTypePanel();

    new YGridLayout(*this, m_generator != nullptr ? 4 : 2);
    m_countKnob = AddValueControl(MakeSharedCaption("Number of steps", 0), YString("Count"), m_countValue.get(), false);
    m_countKnob->GetEvent(kChange).AddListener(this, &YStepSequenceEditor::OnStepsChanged);
    // The knobs show the owner's data: the window's stored state must not bring back old values.
    m_countKnob->SetFlag(YControlFlag::EnableSaveState, false);
    if (m_generator != nullptr)
    {
        m_quantizationKnob = AddValueControl(MakeSharedCaption("Quantization", 0), YString("Quantization"),
                                             m_quantizationValue.get(), false);
        m_quantizationKnob->GetEvent(kChange).AddListener(this, &YStepSequenceEditor::OnQuantizationChanged);
        m_quantizationKnob->SetFlag(YControlFlag::EnableSaveState, false);

        new YOccupyBorderLayout(*this, 0, 8, 0, 0);
        auto* const row = new YSideLayout(*this, YSideLayout::kTop);
        auto* const values = new YButton(this, YString("RandomValues"), RandomCaption("Random values"));
        values->SetHelp(YString("<name><img icon=randomize> Random values</name> gives every step a new random "
                                "value; the shapes of the steps stay."));
        values->GetClickEvent().AddListener(this, &YStepSequenceEditor::OnRandomValues);
        row->AddControl(*values);
        auto* const shapes = new YButton(this, YString("RandomShapes"), RandomCaption("Random shapes"));
        shapes->SetHelp(YString("<name><img icon=randomize> Random shapes</name> gives every step a new random "
                                "shape; the values of the steps stay."));
        shapes->GetClickEvent().AddListener(this, &YStepSequenceEditor::OnRandomShapes);
        row->AddControl(*shapes);
    }
    UpdateAxes();
}

// The bar was built on the preset manager and goes before it. The base button is a member,
// destroyed before the YControl base, so it is taken off the listener list while both still exist.
YStepSequenceEditor::~YStepSequenceEditor()
{
    m_bar.reset();
    m_presets.reset();
    if (m_baseButton != nullptr)
        RemoveListener(m_baseButton.get());
}

void YStepSequenceEditor::BuildTypePanel()
{
    const YColor colour = GetStyleColor(1);
    // All icons are made before the first button, because the captions below keep pointers into
    // this vector. Adding an icon later could move the elements and leave those pointers dangling.
    m_typeIcons.reserve(kTypes);
    for (int32_t j = 0; j < kTypes; ++j)
        m_typeIcons.push_back(MakeStepTypeIcon(j, colour));

    auto* const panel = new YPanel(this, YString("Types"), true);
    (new YSideLayout(*this, YSideLayout::kLeft))->AddControl(*panel);
    auto* const top = new YSideLayout(*panel, YSideLayout::kTop);
    auto* const grid = new YGridLayout(*panel, 4);
    for (int32_t j = 0; j < kTypes; ++j)
    {
        YSharedCaption caption;
        caption.Detach().SetBitmap(&m_typeIcons[static_cast<size_t>(j)]);
        auto* const button = new YButton(panel, YString(("Type" + std::to_string(j)).c_str()), caption);
        // All buttons share the graph's selected type as their group value. Pressing button 5
        // writes 5, which releases the others; pressing it again writes -1, and no shape is
        // selected.
        button->switchable = true;
        button->unswitchable = true;
        button->SetSwitchedValue(j);
        button->SetUnswitchedValue(-1);
        button->BindGroupValue(&m_graph.SelectedType());
        button->GetClickEvent().AddListener(this, &YStepSequenceEditor::OnTypeClicked);
        // The plain step stands apart at the top; the 36 shapes fill the grid.
        if (j == 0)
            top->AddControl(*button);
        else
            grid->AddControl(*button);
    }
}

const YBitmap* YStepSequenceEditor::GetTypeIcon(int32_t type) const noexcept
{
    if (type < 0 || type >= static_cast<int32_t>(m_typeIcons.size()))
        return nullptr;
    return &m_typeIcons[static_cast<size_t>(type)];
}

// A view of pointers made afresh for each use, so it costs nothing to discard. Null types make
// StorePreset and RandomizeShapes leave the shapes out.
YStepSequence YStepSequenceEditor::Sequence() noexcept
{
    YStepSequence s;
    s.count = &m_count;
    s.values = m_values;
    s.types = m_generator != nullptr ? m_generator->StepTypes : nullptr;
    s.quantization = m_quantization;
    return s;
}

bool YStepSequenceEditor::SavePreset(YXMLNode& element, const YString& name, const YString& info)
{
    YPresetable::SavePreset(element, name, info);
    Sequence().StorePreset(YStoreContext{YStoreContext::kSave, &element});
    return true;
}

// Loading writes straight into the fields behind the knobs, so the knobs are refreshed by hand at
// the end. The quantization knob exists only with a generator.
bool YStepSequenceEditor::LoadPreset(YXMLNode& element)
{
    Sequence().StorePreset(YStoreContext{0, &element});
    ApplyChanges();
    TellEveryStep(true, true);
    UpdateAxes();
    m_countKnob->Actualise();
    if (m_quantizationKnob != nullptr)
        m_quantizationKnob->Actualise();
    return true;
}

void YStepSequenceEditor::UpdateAxes()
{
    // The upper bound is one past the last step number: 16 steps give 1 to 17.
    m_stepGrid.SetStepLines(1, m_count + 1, 1);
    m_editor->SetXGrid(&m_stepGrid);
    const bool base = m_generator != nullptr && m_generator->StepBaseLowest;
    m_graph.SetDefaultValue(0);
    // With the base on 0% the axis shows 0 to 1 in place of -1 to 1; the stored values are not
    // converted.
    m_editor->SetLeftYRange(base ? 0 : -1, 1);
    const int32_t q = *m_quantization;
    m_graph.SetQuantization(q);
    if (q <= 1)
    {
        m_percentGrid.SetIntegerRange(base ? 0 : -100, 100, 20);
        m_valueGrid = &m_percentGrid;
    }
    else
    {
        // One line per level, labelled with its number, filled under the grid's lock line by line.
        m_quantizationGrid.ClearLines();
        // Lines are placed by fraction of the axis, not by step value: q = 5 gives 0, 0.25, 0.5,
        // 0.75 and 1, labelled 0 to 4. q is at least 2 here, so the divisor is not zero.
        for (int32_t i = 0; i < q; ++i)
            m_quantizationGrid.AddLine(double(i) / (q - 1), MakeSharedCaption(YString(std::to_string(i).c_str()), 24));
        m_valueGrid = &m_quantizationGrid;
    }
    m_editor->SetYGrid(m_valueGrid);
    m_editor->Invalidate();
}

// The pending settings are made active before Update, which would otherwise render the old ones.
// The change event comes last, so its listeners meet a generator that is up to date.
void YStepSequenceEditor::ApplyChanges()
{
    if (m_generator != nullptr)
    {
        m_generator->ApplyPendingSettings();
        m_generator->Update();
    }
    YValueControl::ExecuteOnChange(*this);
    m_editor->Invalidate();
}

void YStepSequenceEditor::TellEveryStep(bool values, bool shapes)
{
    if (m_generator == nullptr)
        return;
    // Covers all 32 steps, not just those in use, because a preset or Cancel also replaces values
    // beyond the count.
    for (int32_t i = 0; i < YStepSequence::kMaxSteps; ++i)
    {
        if (values)
            m_generator->SettingChanged(YGeneratorSetting::StepValues, i);
        if (shapes)
            m_generator->SettingChanged(YGeneratorSetting::StepShapes, i);
    }
}

// Serves both the count knob and the base button.
void YStepSequenceEditor::OnStepsChanged(YControlEventArgs&)
{
    UpdateAxes();
    ApplyChanges();
}

// Changes the grid and the snapping of later edits. Values already in the sequence are left as
// they are, so no change event is raised.
void YStepSequenceEditor::OnQuantizationChanged(YControlEventArgs&)
{
    UpdateAxes();
}

// Puts back all 32 values, including those beyond the count. Quantization and the base flag have
// no saved copy and keep their current state.
void YStepSequenceEditor::OnCancel(YControlEventArgs&)
{
    std::copy(m_savedValues, m_savedValues + YStepSequence::kMaxSteps, m_values);
    m_count = m_savedCount;
    if (m_generator != nullptr)
        std::copy(m_savedTypes, m_savedTypes + YStepSequence::kMaxSteps, m_generator->StepTypes);
    ApplyChanges();
    TellEveryStep(true, true);
}

// Rewrites only the steps in use, yet listeners are told of all 32.
void YStepSequenceEditor::OnRandomValues(YControlEventArgs&)
{
    Sequence().RandomizeValues();
    ApplyChanges();
    TellEveryStep(true, false);
}

void YStepSequenceEditor::OnRandomShapes(YControlEventArgs&)
{
    // Without a generator there are no types to change, and no change event is raised either.
    if (m_generator == nullptr)
        return;
    Sequence().RandomizeShapes();
    ApplyChanges();
    TellEveryStep(false, true);
}

// Choosing a shape changes no step; it only decides what the next stamp in the graph sets.
void YStepSequenceEditor::OnTypeClicked(YControlEventArgs&)
{
    Invalidate();
}

// The graph has already written the values, and the relays inform the generator, so only the
// window's own event is left to raise.
void YStepSequenceEditor::OnGraphChanged(YGraphChangedArgs&)
{
    YValueControl::ExecuteOnChange(*this);
}

void YStepSequenceEditor::OnGeneratorUpdated(YSignalGeneratorEventArgs&)
{
    Actualise();
}
