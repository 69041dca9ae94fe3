#include "editor/analyzers/YAnalyzerGraphView.h"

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

YSpectrumGraph::YSpectrumGraph(YMBAnalyzer& analyzer, int32_t channel) : m_analyzer(analyzer), m_channel(channel)
{
    SetColorIndex(channel == 0 ? 1 : 2);
    SetName(YString(channel == 0 ? "Spectrum" : "Second spectrum"));
}

bool YSpectrumGraph::Refresh()
{
    YSpectrumChannel& channel = m_analyzer.Channel(m_channel);
    m_valid = channel.IsSetUp() && m_analyzer.WholeMap().DisplayBinCount() == YSpectrumAnalyzer::kDisplayBins;
    m_peak = Floor(m_analyzer);
    if (!m_valid)
        return false;
    m_analyzer.ComputeSpectrum(channel, m_spectrum, 0, m_analyzer.Settings().deharmonize);
    m_analyzer.ApplyWeighting(m_spectrum);
    YSpectrumAnalyzer::SpectrumToDecibels(m_spectrum);
    for (float level : m_spectrum)
        m_peak = std::max(m_peak, static_cast<double>(level));
    return true;
}

void YSpectrumGraph::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (!m_valid)
        return;
    auto& editor = static_cast<YGraphEditor&>(owner);
    const float* const frequencies = m_analyzer.WholeMap().Frequencies();
    const double floor = Floor(m_analyzer);
    const double lowest = std::log10(kLowestFrequency), span = std::log10(kHighestFrequency) - lowest;
    YDoublePointArray points;
    for (int32_t i = 0; i < YSpectrumAnalyzer::kDisplayBins; ++i)
    {
        const double x = (std::log10(std::max(frequencies[i], 1e-3f)) - lowest) / span;
        const double y = (std::clamp<double>(m_spectrum[i], floor, 0.0) - floor) / -floor;
        points.Add(YDoublePoint{editor.MapToPixelX(x), editor.MapToPixelY(y)});
    }
    YColor colour;
    GetColor(colour, drawer);
    drawer.PaintHorizontalPolyLine(points, YPen{colour, 1}, YPoint{0, 0});
}

YAnalyzerGraphView::YAnalyzerGraphView(YMBAnalyzer& analyzer) : m_analyzer(analyzer)
{
    for (int32_t channel = 0; channel < 2; ++channel)
        m_graphs[channel] = std::make_unique<YSpectrumGraph>(analyzer, channel);
}

YAnalyzerGraphView::~YAnalyzerGraphView()
{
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
    m_editor = &editor;
    editor.beforePaintEvent.AddListener(this, &YAnalyzerGraphView::UpdateDisplayMaximum);
    editor.GetEvent(YControl::kDestroyed).AddListener(this, &YAnalyzerGraphView::OnEditorDestroyed);
    for (auto& graph : m_graphs)
        editor.AddGraph(*graph, true);
    editor.SetXRange(std::log10(kLowestFrequency), std::log10(kHighestFrequency));
    editor.SetXFormatter(FormatLogFrequency);
    editor.SetXGrid(&m_frequencyGrid);
    editor.SetOption(YGraphEditor::kRightLabels, true);
    editor.SetRightYFormatter(FormatDecibelReadout);
    // The level labels follow the zoom as the spectra do.
    editor.SetOption(YGraphEditor::kRightLabelsFollowView, m_graphs[0]->HasFlag(YGraphLayer::kFollowYZoom));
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
    m_graphs[1]->SetFlag(YGraphLayer::kVisible, m_analyzer.GetChannelMode() == YMBAnalyzer::kLeftAndRight);
    m_editor->Invalidate();
}

void YAnalyzerGraphView::UpdateDisplayMaximum(YControlEventArgs&)
{
    YScopedLock hold(m_analyzer.GetOwnerLock());
    double maximum = Floor(m_analyzer);
    bool any = false;
    for (auto& graph : m_graphs)
        if (graph->HasFlag(YGraphLayer::kVisible) && graph->Refresh())
        {
            maximum = std::max(maximum, graph->GetPeak());
            any = true;
        }
    m_displayMaximum = any ? maximum : 0.0;
}

void YAnalyzerGraphView::OnEditorDestroyed(YControlEventArgs&)
{
    if (m_editor != nullptr)
        m_analyzer.Displays().Remove(m_editor);
    m_editor = nullptr;
}
