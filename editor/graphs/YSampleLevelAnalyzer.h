#pragma once

#include "editor/graphs/YSampleGraph.h"
#include "generators/audio/YAudioBuffer.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "gui/shared/graphs/YGraphMarker.h"

#include <memory>

class YEnvelopeTarget;
class YGraphEditor;
class YValueDouble;
struct YGraphChangedArgs;

/// The window "Convert audio level into graph": the user loads an audio file, marks the stretch
/// to analyse with the "Start" and "End" lines (seconds) and sets "Detail", the seconds one point
/// stands for; the target's envelope is rebuilt at once from the peak level of the stretch's first
/// channel, window by window (`FillEnvelopeFromAudioLevel`). The opener runs it modally. GUI thread.
class YSampleLevelAnalyzer : public YControl
{
public:
    /// Over the target (not owned, outliving the window), owned by parent's window.
    YSampleLevelAnalyzer(YControl* parent, YEnvelopeTarget& target);
    ~YSampleLevelAnalyzer() override;

    /// Asks for an audio file and, when one loads, analyses it; a cancelled choice leaves the
    /// window without audio and the envelope as it was.
    void OnLoadFile();
    /// The envelope from the loaded audio's stretch; nothing without audio.
    void Analyse();
    /// The sample graph shown while audio is loaded, over its length.
    void UpdateSampleGraph();

    const YAudioBuffer& GetBuffer() const noexcept { return m_buffer; }
    const YString& GetFileName() const noexcept { return m_fileName; }
    YGraphEditor& GetSampleGraph() const noexcept { return *m_graph; }
    double& Start() noexcept { return m_start; }
    double& End() noexcept { return m_end; }

private:
    /// A mark at a time in seconds over the loaded audio's length.
    class TimeMark : public YGraphXMarker
    {
    public:
        double duration = 1;
        double ValueToAxis(double value) const override { return duration > 0 ? value / duration : 0; }
        double AxisToValue(double coordinate) const override { return coordinate * duration; }
        void FormatValue(YString& text, YGraphLayerOwner& owner, double value) const override;
    };

    void OnLoadClicked(YControlEventArgs&) { OnLoadFile(); }
    void OnDetailChanged(YControlEventArgs&) { Analyse(); }
    void OnMarkChanged(YGraphChangedArgs&) { Analyse(); }
    bool HasAudio() const noexcept { return m_buffer.ChannelCount() > 0 && m_buffer.Length() > 0; }

    YEnvelopeTarget& m_target;
    YAudioBuffer m_buffer;
    YString m_fileName;
    double m_start = 0;
    double m_end = 1;
    double m_detail = 0.01;
    std::unique_ptr<YValueDouble> m_detailValue;
    YGraphGrid m_timeGrid;
    YGraphGrid m_levelGrid;
    TimeMark m_startMark;
    TimeMark m_endMark;
    YSampleGraph m_wave;
    YGraphEditor* m_graph = nullptr;
};
