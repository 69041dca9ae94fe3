/*
 * Connects a loaded audio buffer, two time marks and a detail knob to the target's envelope. The
 * controls write straight into the members, and their change events call Analyse, which reads
 * those members and refills the envelope. Loading frees the old audio, fills the buffer, analyses
 * it and then fits the graph, its time grid and the marks to the new length. The wave layer points
 * at the buffer held here, so it has to let go before the buffer is freed.
 */
#include "editor/graphs/YSampleLevelAnalyzer.h"

#include "editor/files/YFileDialogs.h"
#include "editor/graphs/YAudioLevelPoints.h"
#include "editor/graphs/YEnvelopeTarget.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YException.h"
#include "foundation/format/YValueTexts.h"
#include "gui/captions/YCaption.h"
#include "gui/dialogs/YMessageDialog.h"
#include "gui/layouts/YSideLayout.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YKnob.h"
#include "parameters/values/YValueDouble.h"

#include <algorithm>

namespace
{

const char* const kTitle = "Convert audio level into graph";

YString& FormatSeconds(YString& text, const YGraphLayerOwner&, double value)
{
    text = FormatTimeMs(value);
    return text;
}

} // namespace

YSampleLevelAnalyzer::YSampleLevelAnalyzer(YControl* parent, YEnvelopeTarget& target)
    : YControl(nullptr, YString("SampleLevelAnalyzer")), m_target(target)
{
    InitWindow(*this, parent, YString(kTitle), false, {0, 0}, {0, 0}, false);
    AddCloseButton(MakeSharedCaption("Close", 0));

    auto* const band = new YSideLayout(*this, YSideLayout::kTop);
    auto* const load = new YButton(this, YString("File"), MakeSharedCaption("Load file", 0));
    load->SetHelp(YString("<name>Load file</name> button lets you select an audio file to analyse."));
    load->GetClickEvent().AddListener(this, &YSampleLevelAnalyzer::OnLoadClicked);
    band->AddControl(*load);
    // The value object edits m_detail in place, so by the time the change event runs Analyse the
    // new number is already there.
    m_detailValue = std::make_unique<YValueDouble>(YValueReference<double>(&m_detail), 0.0001, 1.0);
    m_detailValue->SetDefault(0.01);
    YKnob* const detail = AddValueControl(MakeSharedCaption("Detail", 0), YString(), m_detailValue.get(), false);
    detail->SetHelp(YString("<name>Detail</name> controls how the time interval represented by one point. Lower this "
                            "value to create more points hence more accurate curve at the expense of higher CPU "
                            "requirements when using the graph. Too many points may also produce too erratic "
                            "results. Increase this value to get a smoother graph."));
    detail->GetEvent(kChange).AddListener(this, &YSampleLevelAnalyzer::OnDetailChanged);

    m_graph = new YGraphEditor(this, YString("Sample"));
    m_graph->SetCaptionText(YString("Sample"));
    m_graph->SetHelp(YString("<name>Sample graph</name> shows the analyzed sample and contains a position marks which "
                             "control the portion of the audio to be analyzed."));
    m_graph->SetMinimalClientSize(250, 150);
    m_graph->SetLeftYRange(-1, 1);
    m_graph->SetXFormatter(FormatSeconds);
    m_levelGrid.SetIntegerRange(0, 100, 20);
    m_graph->SetXGrid(&m_timeGrid);
    m_graph->SetYGrid(&m_levelGrid);
    m_startMark.SetName(YString("Start"));
    m_endMark.SetName(YString("End"));
    for (TimeMark* mark : {&m_startMark, &m_endMark})
    {
        // Each mark moves m_start or m_end directly, which is why OnMarkChanged needs nothing from
        // its arguments.
        mark->SetValue(mark == &m_startMark ? &m_start : &m_end);
        mark->SetFlag(YGraphLayer::kNameTag, true);
        mark->GetChangedEvent().AddListener(this, &YSampleLevelAnalyzer::OnMarkChanged);
        m_graph->AddGraph(*mark, false);
    }
    m_graph->AddGraph(m_wave, false);
    SetClientControl(m_graph);
    // Hidden until UpdateSampleGraph finds audio to show.
    m_graph->SetVisible(false);
}

void YSampleLevelAnalyzer::TimeMark::FormatValue(YString& text, YGraphLayerOwner&, double value) const
{
    text = FormatTimeMs(value);
}

YSampleLevelAnalyzer::~YSampleLevelAnalyzer()
{
    // The grids are members and are destroyed before the base class part of the window, so the
    // editor must not keep pointers to them.
    m_graph->SetXGrid(nullptr);
    m_graph->SetYGrid(nullptr);
}

void YSampleLevelAnalyzer::OnLoadFile()
{
    // The wave layer drops its pointer before the samples it refers to are freed.
    m_wave.SetBuffer(nullptr);
    m_buffer.Free();
    YString path;
    if (!ShowLoadAudioDialog(this, m_buffer, YString(kTitle), YString("SampleLevelAnalyzerLoad"), &path, YString()))
    {
        // A load that did not succeed may have left something in the buffer. Emptying it makes
        // HasAudio false, so the graph is hidden and later knob or mark changes do nothing.
        m_buffer.Free();
        UpdateSampleGraph();
        return;
    }
    try
    {
        m_fileName = path;
        m_wave.SetBuffer(&m_buffer);
        m_graph->Invalidate();
        Analyse();
    }
    catch (const YException& e)
    {
        // The audio stays loaded after a failed analysis: the call below still shows the graph,
        // and moving a mark or the knob tries again.
        YMessageDialog::ShowError(this, MakeSharedCaption(e.Message(), 0), YString());
    }
    UpdateSampleGraph();
}

void YSampleLevelAnalyzer::Analyse()
{
    YEnvelope* const envelope = m_target.GetEnvelope();
    if (!HasAudio() || envelope == nullptr)
        return;
    // The lock is handed over rather than taken here; the target hears of the change once the fill
    // has returned.
    FillEnvelopeFromAudioLevel(*envelope, m_target.GetEnvelopeLock(), m_buffer, m_start, m_end, m_detail);
    m_target.NotifyChanged();
}

void YSampleLevelAnalyzer::UpdateSampleGraph()
{
    const bool audio = HasAudio();
    m_graph->SetVisible(audio);
    if (audio && m_buffer.SampleRate() > 0)
    {
        m_wave.SetBuffer(&m_buffer);
        const double duration = m_buffer.Length() / m_buffer.SampleRate();
        m_graph->SetXRange(0, duration);
        // The marks divide by this length to find their place on the axis: 2 s in an 8 s file sits
        // at 0.25. It has to follow each load, or the marks would be drawn and dragged on the old
        // scale.
        m_startMark.duration = m_endMark.duration = duration;
        m_timeGrid.SetTimeRange(0, duration, duration / 10);
    }
    Relayout();
}
