#pragma once

#include "analyzers/spectrum/YSpectrumAnalyzer.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphGridKinds.h"
#include "gui/shared/graphs/YGraphLayer.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YControl;
class YGraphEditor;
class YMBAnalyzer;
struct YControlEventArgs;

/// One analysed channel of a spectrum analyzer as a graph layer: its display spectrum of the first
/// plot in decibels over the logarithmic frequency axis, from the analyzer's floor to 0 dB. The
/// spectrum is read before each paint (`Refresh`), which also gives its peak.
class YSpectrumGraph : public YGraphLayer
{
public:
    YSpectrumGraph(YMBAnalyzer& analyzer, int32_t channel);

    /// Reads the channel's spectrum under the analysis lock; false when the analyzer shows no
    /// spectrum for it yet.
    bool Refresh();
    /// The highest level of the last spectrum read, dB (the floor when none).
    double GetPeak() const noexcept { return m_peak; }
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;

private:
    YMBAnalyzer& m_analyzer;
    int32_t m_channel;
    bool m_valid = false;
    double m_peak = 0;
    float m_spectrum[YSpectrumAnalyzer::kDisplayBins] = {};
};

/// The view of a spectrum analyzer in the editor: a graph editor named "Graph" without
/// background, zoomers and labels, whose X axis spans 20 Hz to 20 kHz logarithmically (graph units
/// are log10 of the frequency) on the frequency grid, whose right Y axis shows the analyzer's level
/// range from its floor to 0 dB on a decibel grid in steps of 10, whose view lives in the
/// analyzer's "Zoom" record, and which shows one spectrum graph per analysed channel. Before each
/// paint the graphs read their spectra and the display maximum becomes the highest of their
/// peaks. The view is owned by whoever made it and may go before or after the editor; GUI thread.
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
    YSpectrumGraph& GetGraph(int32_t channel) noexcept { return *m_graphs[channel]; }

private:
    void UpdateDisplayMaximum(YControlEventArgs&);
    /// The editor went first: the analyzer no longer repaints it.
    void OnEditorDestroyed(YControlEventArgs&);

    YMBAnalyzer& m_analyzer;
    YGraphEditor* m_editor = nullptr;
    std::unique_ptr<YSpectrumGraph> m_graphs[2];
    YFrequencyGrid m_frequencyGrid{20, 20000};
    YGraphGrid m_levelGrid;
    double m_displayMaximum = 0;
};
