/*
 * Builds a window that edits a borrowed envelope in place and can put it back. A copy is taken
 * before the graph editor exists; edits then go straight to the envelope, whose change event
 * repaints the editor and runs the window's change event. Cancelling copies the backup over the
 * envelope under its lock and reports the change once the lock is released.
 */
#include "editor/graphs/YEnvelopeEditorWindow.h"

#include "editor/graphs/YGraphEditor.h"
#include "editor/presets/YPresetBar.h"
#include "foundation/core/YScopedLock.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YValueControl.h"
#include "gui/windows/YWindowsModule.h"

namespace
{
constexpr int32_t kEditorSize = 400;
}

YEnvelopeEditorWindow::YEnvelopeEditorWindow(YControl* owner, const YString& name, const YString& title,
                                             YEnvelope& envelope)
    : YControl(YWindowsModule::WindowHostOf(owner), name), m_envelope(envelope)
{
    InitWindow(*this, owner, title, false, {0, 0}, {0, 0}, false);
    SetPercentGrid(m_gridX, envelope.MinX(), envelope.MaxX());
    SetPercentGrid(m_gridY, envelope.MinY(), envelope.MaxY());
    m_positionLine.SetOpacity(0.5f);
    m_graph.SetEnvelope(&envelope, false);
    BuildContents();
}

YEnvelopeEditorWindow::~YEnvelopeEditorWindow()
{
    // Cleared first because the repaint listener reads the target through a reference to this
    // pointer.
    m_editorControl = nullptr;
    m_repaint.DisconnectAllEvents();
    m_relay.DisconnectAllEvents();
    m_bar.reset();
}

void YEnvelopeEditorWindow::BuildContents()
{
    SetCaptionType(2);
    m_backup = m_envelope;
    m_relay.Bind(m_envelope);

    m_editor = new YGraphEditor(this, YString::FromLiteral("EnvelopeEditorGraph"));
    m_editorControl = m_editor;
    m_editor->SetHelp(YString::FromLiteral("<name>Graph editor</name> lets you edit the envelope graph."));
    m_editor->AddGraph(m_graph, true);
    m_editor->SetMinimalClientSize(kEditorSize, kEditorSize);
    m_editor->SetXGrid(&m_gridX);
    m_editor->SetYGrid(&m_gridY);
    SetClientControl(m_editor);
    m_repaint.Bind(&m_envelope);

    // The row returns one button and hands back the other through m_ok. Edits are already in the
    // envelope, so only cancelling needs a listener here.
    m_cancel = AddButtonRow(0, &m_ok, YSharedCaption(), YSharedCaption());
    m_cancel->GetClickEvent().AddListener(this, &YEnvelopeEditorWindow::OnCancel);

    YEnvelopeEditor::SetPresetType(m_presets, m_graph);
    m_bar = std::make_unique<YPresetBar>(m_presets);
    m_bar->CreatePresetBar(*this, 1, false, true, true);
    m_bar->CreateClipboardButtons(*this);
}

void YEnvelopeEditorWindow::OnCancel(YControlEventArgs&)
{
    {
        // The inner block ends the lock before the change event runs, so listeners are not called
        // while it is held.
        YScopedLock hold(m_envelope.GetLock());
        m_envelope = m_backup;
        m_envelope.Normalize();
    }
    m_envelope.BumpVersion();
    YValueControl::ExecuteOnChange(*this);
}
