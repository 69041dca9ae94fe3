/*
 * Connects a spectrum analyzer to a graph editor. Construction makes the curve, comparison and
 * sonogram layers and points them at the analyzer's settings, so a changed value takes effect
 * without rebinding. Attaching hands the layers to the editor and enters it in the analyzer's
 * displays; ApplySettings then copies in what is not read through pointers, such as visibility,
 * styles, ranges and colours, and has to be called again after these change. Before a paint,
 * UpdateDisplayMaximum refreshes the visible curves and leaves the shared peak reference that
 * their painting normalises by.
 */
#include "editor/analyzers/YAnalyzerGraphView.h"

#include "analyzers/spectrum/YAnalyzerCurveStyle.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"
#include "graphics/drawer/YDrawer.h"
#include "gui/shared/graphs/YAxisReadout.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kLowestFrequency = 20, kHighestFrequency = 20000;

// The frequency text of 10^x: graph X units are log10 of the frequency.
YString& FormatLogFrequency(YString& text, const YGraphLayerOwner&, double x)
{
    text = FrequencyToText(std::pow(10.0, x));
    return text;
}

double Floor(const YMBAnalyzer& analyzer)
{
    return analyzer.Settings().resolutionDb;
}

} // namespace

YAnalyzerGraphView::YAnalyzerGraphView(YMBAnalyzer& analyzer) : m_analyzer(analyzer)
{
    YAnalyzerSettings& settings = analyzer.Settings();
    // The layers keep these addresses, so the analyzer and its settings have to outlive the view.
    // m_peakReference is the view's own field, which ties the layers together when they normalise.
    const auto bind = [&](YSpectrumLayer& layer) {
        YSpectrumDisplaySettings& view = layer.View();
        view.slope = &settings.slope;
        view.gain = &settings.gain;
        view.deharmonize = &settings.deharmonize;
        view.smoothing = &analyzer.Smoothing();
        view.viewType = &settings.viewType;
        view.maximizedSmoothing = &settings.maximizedSmoothing;
        view.normalize = &settings.normalize;
        view.normalizeAbove0 = &settings.normalizeAbove0;
        view.peakReference = &m_peakReference;
        view.usePeakMax = &settings.usePeakMax;
        layer.SetDecay(&settings.decay);
    };
    for (int32_t kind = 0; kind < YAnalyzerSettings::kPlotCount; ++kind)
        for (int32_t channel = 0; channel < 2; ++channel)
        {
            auto plot = std::make_unique<YSpectrumCurveLayer>(&analyzer, channel, kind);
            plot->SetName(YString(channel == 0 ? "Spectrum" : "Second spectrum"));
            plot->SetColorIndex(channel == 0 ? 1 : 2);
            bind(*plot);
            // Channels alternate within a kind: kind 1 of the second channel lands at 1 + 2 x 1 =
            // 3. GetPlot relies on this order, and so does the stacking of strips in
            // ApplySettings.
            m_plots[channel + 2 * kind] = std::move(plot);
        }
    m_comparison = std::make_unique<YComparisonLayer>(&analyzer, settings.comparison.values);
    m_comparison->SetName(YString("Comparison"));
    bind(*m_comparison);
    // The sonogram has no smoothing and holds no peaks.
    m_sonogram = std::make_unique<YSonogramLayer>(analyzer);
    bind(*m_sonogram);
    m_sonogram->View().smoothing = nullptr;
    m_sonogram->SetDecay(nullptr);
}

YAnalyzerGraphView::~YAnalyzerGraphView()
{
    // Null once the editor has been destroyed; OnEditorDestroyed has then taken it out of the
    // displays already.
    if (m_editor != nullptr)
        m_analyzer.Displays().Remove(m_editor);
}

YGraphEditor* YAnalyzerGraphView::CreateGraphEditor(YControl* parent)
{
    auto* const editor = new YGraphEditor(parent, YString("Graph"));
    editor->SetControlType(YGraphEditor::kTypeNoBackground);
    editor->SetOption(YGraphEditor::kReadout, false);
    AttachGraphEditor(*editor);
    editor->HideZoomersAndLabels();
    return editor;
}

void YAnalyzerGraphView::AttachGraphEditor(YGraphEditor& editor)
{
    // Set first, because ApplySettings at the end does nothing while there is no editor.
    m_editor = &editor;
    editor.beforePaintEvent.AddListener(this, &YAnalyzerGraphView::UpdateDisplayMaximum);
    editor.GetEvent(YControl::kDestroyed).AddListener(this, &YAnalyzerGraphView::OnEditorDestroyed);
    for (auto& plot : m_plots)
        editor.AddGraph(*plot, true);
    editor.AddGraph(*m_comparison, false);
    // Attached last, painted first: beneath the curves.
    editor.AddGraph(*m_sonogram, false);
    // log10 gives 1.301 to 4.301, so the axis spans three units, one per decade.
    editor.SetXRange(std::log10(kLowestFrequency), std::log10(kHighestFrequency));
    editor.SetXFormatter(FormatLogFrequency);
    editor.SetXGrid(&m_frequencyGrid);
    editor.SetOption(YGraphEditor::kRightLabels, true);
    editor.SetRightYFormatter(FormatDecibelReadout);
    // The level labels stay as the spectra do: their level axis does not follow the zoom.
    editor.SetOption(YGraphEditor::kRightLabelsFollowView, m_plots[0]->HasFlag(YGraphLayer::kFollowYZoom));
    m_analyzer.Displays().Add(&editor);
    editor.BindViewRange(m_analyzer.Settings().zoom);
    ApplySettings();
}

void YAnalyzerGraphView::ApplySettings()
{
    if (m_editor == nullptr)
        return;
    const YAnalyzerSettings& settings = m_analyzer.Settings();
    m_editor->SetRightYRange(Floor(m_analyzer), 0.0);
    m_levelGrid.SetLinearRange(Floor(m_analyzer), 0.0, 10, YString::FromLiteral("dB"));
    m_editor->SetRightYGrid(&m_levelGrid);
    m_editor->SetLabelColor(settings.axisColor);
    m_editor->SetGridColor(settings.gridColor);
    const bool both = m_analyzer.GetChannelMode() == YMBAnalyzer::kLeftAndRight;
    int32_t strips = 0;
    for (auto& plot : m_plots)
    {
        const int32_t kind = plot->GetKind(), channel = plot->GetChannel();
        const YAnalyzerCurveStyle& style = settings.plotStyles[kind];
        const bool shown = settings.plotEnabled[kind] && (channel == 0 || both);
        plot->SetFlag(YGraphLayer::kVisible, shown);
        plot->ApplyStyle(style);
        plot->SetOwnColor(channel == 0 ? style.color0 : style.color1);
        plot->SetRainbow(settings.rainbowEnabled, settings.rainbowAlpha);
        // Strips are numbered among the plots that show them, so hidden plots leave no gap. With
        // kinds 0 and 2 shown with strips for both channels, the indices run 0, 1 for kind 0 and
        // 2, 3 for kind 2.
        const bool stripped = shown && (style.showColorValues || style.showColorValuesFill);
        plot->SetStrips(style.showColorValues, style.showColorValuesFill, stripped ? strips++ : 0);
    }
    m_comparison->SetFlag(YGraphLayer::kVisible, settings.comparisonEnable);
    m_comparison->ApplyStyle(settings.comparisonStyle);
    m_comparison->SetOwnColor(settings.comparisonStyle.color0);
    m_sonogram->SetFlag(YGraphLayer::kVisible, settings.sonogramEnabled);
    m_sonogram->SetOpacity(m_analyzer.GetAlpha(0) * settings.sonogramAlpha);
    m_editor->Invalidate();
}

void YAnalyzerGraphView::UpdateDisplayMaximum(YControlEventArgs&)
{
    // The analysis lock, which the audio thread never takes, guards what the curves read; the
    // owner's lock is the plug-in's event lock, which every block tries for its events.
    YScopedLock hold(m_analyzer.GetAnalysisLock());
    // Normalising reads the reference, so the updates run with it cleared.
    m_peakReference = 0;
    float maximum = 0;
    bool any = false;
    // A hidden layer is skipped, so its held peaks do not decay until it is shown again, and it
    // has no part in the maximum.
    const auto update = [&](YSpectrumLayer& layer) {
        if (!layer.HasFlag(YGraphLayer::kVisible))
            return;
        maximum = std::max(maximum, layer.Update());
        any = true;
    };
    for (auto& plot : m_plots)
        if (m_analyzer.Channel(plot->GetChannel()).IsSetUp())
            update(*plot);
    update(*m_comparison);
    // Set after the last update, so that curves normalised by it in the coming paint are divided
    // by one common value.
    m_peakReference = maximum;
    // The maximum is linear: 0.5 gives about -6.02 dB, and a level below the floor is raised to
    // the floor. Silence or no visible curve gives 0 dB, which also keeps log10 from a zero
    // argument.
    m_displayMaximum = any && maximum > 0 ? std::max(Floor(m_analyzer), 20.0 * std::log10(static_cast<double>(maximum))) : 0.0;
}

void YAnalyzerGraphView::OnEditorDestroyed(YControlEventArgs&)
{
    if (m_editor != nullptr)
        m_analyzer.Displays().Remove(m_editor);
    // Cleared so that ApplySettings returns early and the destructor does not remove the editor a
    // second time.
    m_editor = nullptr;
}
