#pragma once

#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "editor/analyzers/YSpectrumLayers.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YControl;
class YGraphEditor;
class YMBAnalyzer;
struct YControlEventArgs;

/// The view of a spectrum analyzer in the editor: a graph editor named "Graph" without
/// background, zoomers and labels, whose X axis spans 20 Hz to 20 kHz logarithmically (graph units
/// are log10 of the frequency) on the frequency grid, whose right Y axis shows the analyzer's level
/// range from its floor to 0 dB on a decibel grid in steps of 10, whose view lives in the
/// analyzer's "Zoom" record, and which shows the analyzer's eight plots (each accumulator kind
/// "AP0" to "AP3" whose plot is on, for the first channel and, with left and right analysed, the
/// second) and its comparison curve when that is on, in their curve styles, over its sonogram
/// while that is on. Before each paint the
/// shown plots update their spectra under the analyzer's analysis lock (never the owner's lock,
/// which the audio thread tries for every block's events); the largest becomes the
/// shared peak reference they normalise by, and in decibels the display maximum. The view is owned
/// by whoever made it and may go before or after the editor; GUI thread.
class YAnalyzerGraphView : public YEventListener
{
public:
    explicit YAnalyzerGraphView(YMBAnalyzer& analyzer);
    /// Leaves the analyzer's displays; the graphs leave the editor.
    ~YAnalyzerGraphView() override;
    YAnalyzerGraphView(const YAnalyzerGraphView&) = delete;
    YAnalyzerGraphView& operator=(const YAnalyzerGraphView&) = delete;

    /// A new graph editor under parent, attached, its zoomers, labels and axis lines hidden.
    YGraphEditor* CreateGraphEditor(YControl* parent);
    /// Shows the analyzer in the editor (see the class comment).
    void AttachGraphEditor(YGraphEditor& editor);
    /// The analyzer's level range, grid and colours into the editor, which repaints.
    void ApplySettings();

    YGraphEditor* GetEditor() const noexcept { return m_editor; }
    /// The highest level the graphs showed at the last paint, dB; 0 before the first paint.
    double GetDisplayMaximum() const noexcept { return m_displayMaximum; }
    static constexpr int32_t kPlotCount = 8;
    /// Plot (channel, kind): index channel + 2 x kind.
    YSpectrumCurveLayer& GetPlot(int32_t channel, int32_t kind) noexcept { return *m_plots[channel + 2 * kind]; }
    YComparisonLayer& GetComparison() noexcept { return *m_comparison; }
    YSonogramLayer& GetSonogram() noexcept { return *m_sonogram; }

private:
    void UpdateDisplayMaximum(YControlEventArgs&);
    /// The editor went first: the analyzer no longer repaints it.
    void OnEditorDestroyed(YControlEventArgs&);

    YMBAnalyzer& m_analyzer;
    YGraphEditor* m_editor = nullptr;
    std::unique_ptr<YSpectrumCurveLayer> m_plots[kPlotCount];
    std::unique_ptr<YComparisonLayer> m_comparison;
    std::unique_ptr<YSonogramLayer> m_sonogram;
    float m_peakReference = 0;
    YFrequencyGrid m_frequencyGrid{20, 20000};
    YGraphGrid m_levelGrid;
    double m_displayMaximum = 0;
};
