/*
 * Shows one envelope in a graph editor with percent grids and a preset bar, and passes its changes
 * on. The graph layer edits the envelope directly; the envelope's change event then reaches two
 * small listeners, one that repaints the graph editor and one that runs the control's change
 * event. The graph must hold its envelope before the repaint listener is bound, because the
 * binding goes to whatever envelope the graph has at that moment.
 */
#include "editor/graphs/YEnvelopeEditor.h"

#include "editor/graphs/YGraphEditor.h"
#include "editor/presets/YPresetBar.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/standard/YValueControl.h"

#include <cmath>

void SetPercentGrid(YGraphGrid& grid, double minimum, double maximum)
{
    // Rounding matters here: 0.29 * 100.0 is slightly below 29 in binary, so a bare cast would
    // give 28 where lround gives 29.
    grid.SetIntegerRange(static_cast<int32_t>(std::lround(minimum * 100.0)),
                         static_cast<int32_t>(std::lround(maximum * 100.0)), 20);
}

void YEnvelopeRepaint::Bind(YEnvelope* envelope)
{
    // Dropping the old connection first keeps the listener on one envelope at most.
    DisconnectAllEvents();
    if (envelope != nullptr)
        envelope->OnChange.AddListener(this, &YEnvelopeRepaint::OnChange);
}

void YEnvelopeRepaint::OnChange(YEnvelopeEventArgs&)
{
    if (m_target != nullptr)
        m_target->Invalidate();
}

void YEnvelopeChangeRelay::Bind(YEnvelope& envelope)
{
    DisconnectAllEvents();
    envelope.OnChange.AddListener(this, &YEnvelopeChangeRelay::OnChange);
}

void YEnvelopeChangeRelay::OnChange(YEnvelopeEventArgs&)
{
    YValueControl::ExecuteOnChange(m_control);
}

YEnvelopeEditor::YEnvelopeEditor(YControl* parent, const YString& id, YEnvelope* envelope, const YString& caption,
                                 int32_t minimumSize, int32_t presetBarOptions)
    : YControl(parent, id)
{
    SetControlType(YGraphEditor::kTypeDisplay);
    if (envelope != nullptr)
    {
        SetPercentGrid(m_gridX, envelope->MinX(), envelope->MaxX());
        SetPercentGrid(m_gridY, envelope->MinY(), envelope->MaxY());
    }
    else
    {
        SetPercentGrid(m_gridX, 0, 1);
        SetPercentGrid(m_gridY, 0, 1);
    }
    if (!caption.IsEmpty())
        SetCaption(caption, 1);

    m_editor = new YGraphEditor(this, YString::FromLiteral("EnvelopeEditorGraph"));
    m_editorControl = m_editor;
    m_editor->SetControlType(YGraphEditor::kTypeNoBackground);
    if (minimumSize > 0)
        m_editor->SetMinimalClientSize(minimumSize, minimumSize);
    if (envelope != nullptr)
    {
        m_editor->SetXGrid(&m_gridX);
        m_editor->SetYGrid(&m_gridY);
    }
    SetClientControl(m_editor);

    AttachEnvelope(envelope);
    // The graph already owns an envelope from its own constructor, so AttachEnvelope(nullptr)
    // returned early; the repaint binding and the disabled state are set here instead.
    if (envelope == nullptr)
    {
        m_repaint.Bind(m_graph.GetEnvelope());
        SetEnabled(false);
    }
    if (envelope != nullptr)
        m_relay.Bind(*envelope);

    m_editor->AddGraph(m_graph, true);
    SetPresetType(m_presets, m_graph);
    m_bar = std::make_unique<YPresetBar>(m_presets);
    m_bar->CreatePresetBar(*this, presetBarOptions, false, true, true);
}

YEnvelopeEditor::~YEnvelopeEditor()
{
    // The repaint listener holds a reference to this pointer, so a change that arrives during
    // teardown finds null and does nothing.
    m_editorControl = nullptr;
    m_repaint.DisconnectAllEvents();
    m_relay.DisconnectAllEvents();
    m_bar.reset();
}

void YEnvelopeEditor::AttachEnvelope(YEnvelope* envelope)
{
    // Asking for null while the graph already edits its own envelope keeps that envelope and its
    // points.
    if (envelope == m_graph.GetEnvelope() || (envelope == nullptr && m_graph.OwnsEnvelope()))
        return;
    if (envelope != nullptr)
        m_graph.SetEnvelope(envelope, false);
    else
        m_graph.NewEnvelope();
    SetEnabled(envelope != nullptr);
    m_repaint.Bind(m_graph.GetEnvelope());
    if (m_editor != nullptr)
        m_editor->Invalidate();
}

void YEnvelopeEditor::SetPresetType(YPresetManager& manager, YEnvelopeGraph& graph)
{
    manager.SetPresetType(&graph, YString::FromLiteral(kPresetType), YString());
}
