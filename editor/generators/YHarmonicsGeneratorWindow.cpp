/*
 * Builds a window whose knobs write straight into the generator's harmonics settings, and keeps
 * the rendered harmonics, the log and the graphs in step with them. A changed setting reaches
 * Regenerate, which renders, posts an update and notifies the editor. Averaging, detection mode
 * and the position mark first pass through Analyse, so that the render that follows can use fresh
 * analysis results. Loading a file or a preset replaces the sample and then regenerates without a
 * call to Analyse here. The audio, the extracted period and the settings belong to the generator;
 * the window holds the views, so the generator must outlive it.
 */
#include "editor/generators/YHarmonicsGeneratorWindow.h"

#include "dsp/pitch/YSamplePitchFinder.h"
#include "editor/files/YFileDialogs.h"
#include "editor/generators/YSignalGeneratorEditor.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YException.h"
#include "foundation/core/YGlobalRandom.h"
#include "foundation/format/YValueTexts.h"
#include "generators/generator/YSignalGenerator.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YGridLayout.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/layouts/YStackLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YPanel.h"
#include "gui/standard/YSwitcher.h"
#include "parameters/values/YValueChoice.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueSqrtCurve.h"

#include <algorithm>
#include <utility>

namespace
{

// The order is the meaning: the entry's index is the number kept in DetectionMode, so 0 is "Quick"
// and 2 is "Accurate by pitch". A new entry also needs the count given to YValueChoice and the
// clamp in the constructor changed.
const char* const kDetectionModes[] = {"Quick", "Accurate by detection", "Accurate by pitch"};

YString Text(const char* literal)
{
    return YString(literal);
}

YPanel& AddPanel(YControl& window, const char* id, const char* caption, int32_t columns)
{
    // The panel is made as a child of the window and the grid attaches itself to the panel, so
    // neither raw pointer has to be kept here; the window's DestroyChildren ends their lives.
    auto* const panel = new YPanel(&window, Text(id), true);
    panel->SetCaptionText(Text(caption));
    new YGridLayout(*panel, columns);
    return *panel;
}

/// A percent knob bound to a setting, its range's steps by the usual rule, the setting held to it.
YKnob* AddPercentKnob(YPanel& panel, const char* id, const char* caption, double& setting, double minimum,
                      double maximum, double defaultValue, const char* help)
{
    // The clamp writes back into the generator's own field, so a stored value outside the range is
    // changed as soon as the window is built: a Slope of 1.4 becomes 1.
    setting = std::clamp(setting, minimum, maximum);
    auto* const value = new YValuePercents(YValueReference<double>(&setting), minimum, maximum);
    value->SetName(Text("value"));
    // The small step is 1/4000 of the range and the big one ten times that. For -1 to 1 they are
    // 0.0005 and 0.005, for 0 to 1 they are 0.00025 and 0.0025.
    value->SetIncrements((maximum - minimum) * 0.00025, (maximum - minimum) * 0.0025);
    value->SetDefault(defaultValue);
    YKnob* const knob = panel.AddValueControl(MakeSharedCaption(Text(caption), 24), Text(id), value, true);
    knob->SetHelp(Text(help));
    return knob;
}

} // namespace

// Creates the controls and graphs first, then binds the buffers, and connects the value listeners
// near the end. That order matters because the handlers lead to Regenerate, which uses m_log and
// m_periodGraph without a null check.
YHarmonicsGeneratorWindow::YHarmonicsGeneratorWindow(YSignalGenerator& generator, YSignalGeneratorEditor& editor)
    : YControl(nullptr, Text("SignalGenerator_Harmonics_Generator")), m_generator(generator), m_editor(editor)
{
    InitWindow(*this, &editor, Text("Harmonics generator"), false, {0, 0}, {0, 0}, false);
    SetFlag(YControlFlag::SaveSubControlState, false);
    SetHelp(Text("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based "
                 "timbres and even analyze a sample file and extract harmonics from it."));
    AddCloseButton(MakeSharedCaption("Close", 0));
    // The manager is given the address of m_presetContent, which is declared before m_presets in
    // the class and is therefore destroyed after it. Keep that order of the members.
    m_presets.SetPresetType(&m_presetContent, Text("YOscillator_HarmonicGenerator"), YString());
    m_bar = std::make_unique<YPresetBar>(m_presets);
    m_bar->CreateRandomButton(*this, true, true);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);

    YGeneratorHarmonicsBlock& h = generator.EditedHarmonics;
    auto* const top = new YSideLayout(*this, YSideLayout::kTop);
    YPanel& source = AddPanel(*this, "Generator", "Generator", 4);
    source.SetHelp(Text("<name>Generator panel</name> sets up the harmonics generator; only "
                        "<reference>Random seed</reference> changes the structure completely."));
    // The positions in this array and in postKnobs are used again in valueKnobs below, where each
    // knob meets its setting by index. Inserting or moving a knob means changing that table too.
    YKnob* const generatorKnobs[] = {
        AddPercentKnob(source, "Harmonicity", "Harmonicity", h.Harmonicity, -1, 1, 0.5,
                       "<name>Harmonicity</name> moves the partials between harmonic and inharmonic places."),
        AddPercentKnob(source, "Slope", "Slope", h.Slope, -1, 1, -0.5,
                       "<name>Slope</name> sets how the levels fall or rise towards the high harmonics."),
        AddPercentKnob(source, "Fullness", "Fullness", h.Fullness, 0, 1, 0.5,
                       "<name>Fullness</name> sets how many of the harmonics sound."),
        AddPercentKnob(source, "FundamentalMinimum", "Fundamental", h.FundamentalMinimum, 0, 1, 0.75,
                       "<name>Fundamental</name> sets the least level of the fundamental."),
    };
    auto* const seedRow = new YSideLayout(source, YSideLayout::kBottom);
    auto* const seed = new YButton(&source, Text("NewSeed"), MakeSharedCaption(Text("Random seed"), 24));
    seed->SetHelp(Text("<name>Random seed</name> draws a new structure of the harmonics."));
    seedRow->AddControl(*seed);
    seed->GetClickEvent().AddListener(this, &YHarmonicsGeneratorWindow::OnRandomSeed);
    top->AddControl(source);

    YPanel& post = AddPanel(*this, "PostProcessor", "Post-processor", 4);
    post.SetHelp(Text("<name>Post-processor panel</name> reworks the generated and analysed harmonics."));
    YKnob* const postKnobs[] = {
        AddPercentKnob(post, "Sharpen", "Sharpen", h.Sharpen, -1, 1, 0,
                       "<name>Sharpen</name> raises or lowers the contrast of the levels."),
        AddPercentKnob(post, "Noise", "Noise", h.Noise, 0, 1, 0, "<name>Noise</name> adds random levels."),
        AddPercentKnob(post, "Clean", "Clean", h.Clean, 0, 1, 0, "<name>Clean</name> removes the weakest harmonics."),
        AddPercentKnob(post, "Compress", "Compress", h.Compress, 0, 1, 0,
                       "<name>Compress</name> narrows the range of the levels."),
        AddPercentKnob(post, "Harmonize", "Harmonize", h.Harmonize, 0, 1, 0,
                       "<name>Harmonize</name> favours the octaves of the fundamental."),
    };
    top->AddControl(post);

    YPanel& analyzer = AddPanel(*this, "SampleAnalyzer", "Sample analyzer", 6);
    analyzer.SetHelp(Text("<name>Sample analyzer panel</name> extracts the harmonics of one period of an audio file; "
                          "without a loaded sample the analyzer is off."));
    // The analyzer is the window's client control, while the two panels before it are rows of the
    // top layout.
    SetClientControl(&analyzer);
    // Unlike the other analyzer controls, the ratio lives in EditedHarmonics and changes the mix,
    // not the analysis. It is therefore connected with the generator knobs and needs no new pitch
    // search.
    YKnob* const ratio = AddPercentKnob(
        analyzer, "SampleRatio", "Sample ratio", h.SampleRatio, 0, 1, 1,
        "<name>Sample ratio</name> mixes the generator's and the analyzer's harmonics before the post-processor: 0 % "
        "disables the sample analyzer and 100 % disables the harmonics generator.");
    m_ratio = ratio;
    generator.SampleAveraging = std::clamp(generator.SampleAveraging, 1.0, 256.0);
    // The knob's position is the square root of the fraction of the range: most of its travel
    // goes to the few periods that are usual.
    auto* const averagingValue = new YValueSqrtCurve(YValueReference<double>(&generator.SampleAveraging), 1.0, 256.0,
                                                     Text("{0.1}x"));
    // Halfway round the knob the fraction of the range is 0.5 x 0.5 = 0.25, which gives 1 + 0.25 x
    // 255 = 64.75 periods.
    averagingValue->SetName(Text("value"));
    // The same step rule as in AddPercentKnob, with 255 as the width of the range 1 to 256: the
    // steps are 0.06375 and 0.6375 periods.
    averagingValue->SetIncrements(255 * 0.00025, 255 * 0.0025);
    averagingValue->SetDefault(1.0);
    YKnob* const averaging =
        analyzer.AddValueControl(MakeSharedCaption(Text("Averaging"), 24), Text("SampleAveraging"), averagingValue, true);
    averaging->SetHelp(Text("<name>Averaging</name> sets how many periods the analysis averages."));
    m_averaging = averaging;
    // Holds the stored number to the three entries of kDetectionModes before it serves as an
    // index; a 7 would become 2.
    generator.DetectionMode = std::clamp(generator.DetectionMode, 0, 2);
    auto* const detection =
        new YSwitcher(&analyzer, Text("DetectionMode"),
                      new YValueChoice(YValueReference<int32_t>(&generator.DetectionMode), kDetectionModes, 3), true, true);
    AddLabel(analyzer, MakeSharedCaption("Detection mode", 0), *detection);
    detection->SetHelp(Text("<name>Detection mode</name> chooses how the pitch of the sample is found."));
    m_detection = detection;
    auto* const fileRow = new YSideLayout(analyzer, YSideLayout::kTop);
    auto* const file = new YButton(&analyzer, Text("File"), MakeSharedCaption(Text("Load file"), 24));
    file->SetHelp(Text("<name>Load file</name> loads the audio file to analyse."));
    fileRow->AddControl(*file);
    file->GetClickEvent().AddListener(this, &YHarmonicsGeneratorWindow::OnLoadFile);
    auto* const logRow = new YSideLayout(analyzer, YSideLayout::kBottom);
    m_log = new YEdit(&analyzer, Text("Log"), generator.AnalysisInfo(), false);
    m_log->SetMultiLine(true);
    m_log->SetReadOnly(true);
    // Control type "panel".
    m_log->SetControlType(3);
    logRow->AddControl(*m_log);

    m_percentGrid.SetIntegerRange(-100, 100, 50);
    auto* const graphs = new YStackLayout(analyzer, 0);
    // One row per graph: wave is the layer to show and also tells which graph it is, and slot is
    // the address of the member that receives the new editor for later use by Regenerate and
    // RefreshSampleViews.
    struct Graph
    {
        const char* id;
        const char* caption;
        const char* help;
        YSampleGraph* wave;
        YGraphEditor** slot;
    };
    const Graph list[2] = {
        {"Sample", "Sample", "<name>Sample graph</name> shows the loaded sample.", &m_sampleWave, &m_sampleGraph},
        {"SamplePeriod", "Period", "<name>Period graph</name> shows the period the analysis extracted.", &m_periodWave,
         &m_periodGraph},
    };
    for (const Graph& g : list)
    {
        auto* const graph = new YGraphEditor(&analyzer, Text(g.id));
        graph->SetCaptionText(Text(g.caption));
        graph->SetHelp(Text(g.help));
        graph->SetMinimalClientSize(250, 150);
        graph->SetYGrid(&m_percentGrid);
        graph->SetLeftYRange(-1, 1);
        // The mark belongs to the whole sample, so the period graph gets none. Comparing addresses
        // picks the right row whatever the order of the list.
        if (g.wave == &m_sampleWave)
            graph->AddGraph(m_positionMark, false);
        graph->AddGraph(*g.wave, false);
        graphs->AddControl(*graph);
        *g.slot = graph;
    }
    // Both layers are given the address of a buffer inside the generator, so they show the
    // generator's audio and hold no audio of the window's own.
    m_sampleWave.SetBuffer(&generator.SampleBuffer);
    m_periodWave.SetBuffer(&generator.CycleBuffer);
    // The position is a fraction of the sample, 0 for its start and 1 for its end. It is clamped
    // before the mark is bound to the same field, so the line starts within the graph.
    generator.SamplePosition = std::clamp(generator.SamplePosition, 0.0, 1.0);
    m_positionMark.SetValue(&generator.SamplePosition);
    m_positionMark.SetColorIndex(2);
    m_positionMark.GetChangedEvent().AddListener(this, &YHarmonicsGeneratorWindow::OnPositionMoved);

    using S = YGeneratorSetting;
    // Averaging and detection mode are left out because they feed the analysis: they go to
    // OnAnalysisChange below and have no relay.
    const std::pair<YKnob*, S> valueKnobs[] = {
        {generatorKnobs[0], S::Harmonicity}, {generatorKnobs[1], S::Slope},    {generatorKnobs[2], S::Fullness},
        {generatorKnobs[3], S::FundamentalMinimum}, {postKnobs[0], S::Sharpen}, {postKnobs[1], S::Noise},
        {postKnobs[2], S::Clean},           {postKnobs[3], S::Compress},      {postKnobs[4], S::Harmonize},
        {ratio, S::SampleRatio}};
    for (const auto& [knob, setting] : valueKnobs)
    {
        knob->GetEvent(kChange).AddListener(this, &YHarmonicsGeneratorWindow::OnGeneratorValueChange);
        // The relays sit in m_relays, a member, so they are destroyed after the destructor's body
        // has destroyed the knobs they are connected to.
        YGeneratorSettingRelay::Connect(m_relays, *knob, generator, setting);
    }
    averaging->GetEvent(kChange).AddListener(this, &YHarmonicsGeneratorWindow::OnAnalysisChange);
    detection->GetEvent(kChange).AddListener(this, &YHarmonicsGeneratorWindow::OnAnalysisChange);

    // A generator that already holds audio keeps it; the file is read again only when the buffer
    // is empty. The views are refreshed afterwards, since their visibility depends on the result.
    if (generator.SampleBuffer.Length() <= 0)
        generator.ReloadSampleFile();
    RefreshSampleViews();
}

YHarmonicsGeneratorWindow::~YHarmonicsGeneratorWindow()
{
    // The preset bar goes first, while the buttons it created in this window still exist.
    m_bar.reset();
    // The graph editors go before the waveforms and the grid they show.
    DestroyChildren(0);
}

void YHarmonicsGeneratorWindow::PresetContent::Store(const YStoreContext& context)
{
    // The generator does the whole job, so the window adds nothing of its own to a preset. After a
    // preset has changed the settings, OnPresetChanged leads to OnPresetLoaded.
    m_window.m_generator.StoreSampleHarmonics(context);
}

// The steps build on each other: the preset may name another file, so the sample is reloaded
// before the render, and the views follow once both are done. Actualise comes last because the
// settings changed behind the knobs, which must now show the new values.
void YHarmonicsGeneratorWindow::OnPresetLoaded()
{
    m_generator.ReloadSampleFile();
    Regenerate(true);
    RefreshSampleViews();
    Actualise();
}

bool YHarmonicsGeneratorWindow::SamplePresent() const noexcept
{
    // Both conditions are needed: a buffer with two channels and no frames still counts as no
    // sample.
    return m_generator.SampleBuffer.ChannelCount() > 0 && m_generator.SampleBuffer.Length() > 0;
}

// The common end of the change handlers. It relies on the settings already being in
// EditedHarmonics and on any new analysis having run before. The sample graph is not redrawn here,
// so a caller that replaces the sample must do that itself.
void YHarmonicsGeneratorWindow::Regenerate(bool apply)
{
    m_generator.RenderCustomSample(m_generator.EditedHarmonics);
    m_generator.RequestUpdate();
    // Without apply the new harmonics stay pending; only the update request has been posted.
    if (apply)
        m_generator.ApplyPendingSettings();
    // The log and the extracted period are fetched again on every call, because an analysis may
    // have just replaced both.
    m_log->SetText(m_generator.AnalysisInfo());
    m_periodWave.SetBuffer(&m_generator.CycleBuffer);
    m_periodGraph->Invalidate();
    m_editor.Invalidate();
    YValueControl::ExecuteOnChange(m_editor);
}

void YHarmonicsGeneratorWindow::RefreshSampleViews()
{
    const bool present = SamplePresent();
    // The ratio has a wider condition than the rest: when the buffer is empty but SampleAvailable
    // is set, it stays visible so the mix can still be changed, while the graphs, the log and the
    // analysis options are hidden.
    m_ratio->SetVisible(present || m_generator.SampleAvailable);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (YControl* control : {static_cast<YControl*>(m_sampleGraph), static_cast<YControl*>(m_periodGraph),
                              static_cast<YControl*>(m_log), m_averaging, m_detection})
        control->SetVisible(present);
    if (present)
        m_sampleWave.SetBuffer(&m_generator.SampleBuffer);
    if (m_generator.CycleBuffer.Length() > 0)
        m_periodWave.SetBuffer(&m_generator.CycleBuffer);
    // Showing or hiding controls changes the room the window needs, so the minimal size is
    // computed before the layout is run.
    ComputeMinimalSize();
    UpdateLayout();
}

void YHarmonicsGeneratorWindow::OnGeneratorValueChange(YControlEventArgs&)
{
    // When the editor publishes parameters, the change is rendered and requested but not applied
    // here; otherwise it becomes active at once.
    Regenerate(!m_editor.PublishesParameters());
}

void YHarmonicsGeneratorWindow::OnRandomSeed(YControlEventArgs&)
{
    const uint32_t seed = YGlobalRandom::Next();
    // 0xFFFFFFFF is kept out of Seed by turning it into 0; every other drawn number is used as it
    // is. A new seed is applied at once, whatever the editor's publishing state.
    m_generator.Seed = seed == 0xFFFFFFFFu ? 0 : seed;
    Regenerate(true);
}

// Works on the generator's current sample, averaging, mode and position, with a new pitch finder
// for each call. It does not check for a sample itself: its callers answer controls that
// RefreshSampleViews hides when there is none.
void YHarmonicsGeneratorWindow::Analyse()
{
    YSamplePitchFinder pitch;
    m_generator.AnalyzeSample(pitch);
}

void YHarmonicsGeneratorWindow::OnAnalysisChange(YControlEventArgs&)
{
    // The analysis has to come first: rendering mixes in its harmonics, and Regenerate then shows
    // its log and period.
    Analyse();
    Regenerate(true);
}

void YHarmonicsGeneratorWindow::OnPositionMoved(YGraphChangedArgs&)
{
    // The arguments are not needed, because the mark is bound to SamplePosition and the analysis
    // reads the position from the generator.
    Analyse();
    Regenerate(true);
}

void YHarmonicsGeneratorWindow::PositionMark::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    // The value is the fraction of the sample itself, as both axis conversions of the mark return
    // their input unchanged.
    text = FormatPercent(value);
}

void YHarmonicsGeneratorWindow::OnLoadFile(YControlEventArgs&)
{
    YString path;
    try
    {
        // The file is read into a local buffer, so a cancelled or failed load leaves the
        // generator's sample as it was. Cancelling returns at once, without a render or a refresh.
        YAudioBuffer loaded;
        if (!ShowLoadAudioDialog(this, loaded, Text("Analyse audio file"), Text("AudioFileAnalysis"), &path,
                                 YString()))
            return;
        // The storage moves out of the local buffer. The name and path are set together with it,
        // so that the generator's audio and its recorded file stay a pair.
        m_generator.SampleBuffer.TakeStorage(loaded);
        m_generator.SampleBuffer.SetName(path);
        m_generator.SampleFilePath = path;
        m_sampleWave.SetBuffer(&m_generator.SampleBuffer);
        m_sampleGraph->Invalidate();
        // Loading alone does not analyse: the stored harmonics play until an analysis option moves.
        Regenerate(true);
    }
    catch (const YException& e)
    {
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 8), YString());
    }
    // Reached after an error as well, so the visible controls match whatever the generator's
    // buffer holds by then.
    RefreshSampleViews();
}
