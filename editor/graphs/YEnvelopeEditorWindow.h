#pragma once

#include "editor/graphs/YEnvelopeEditor.h"
#include "generators/envelopes/YEnvelope.h"
#include "gui/shared/graphs/YGraphPositionLine.h"

#include <memory>

class YButton;

/// A top-level window that edits an envelope owned by someone else, live: a graph editor
/// "EnvelopeEditorGraph" of at least 400 x 400 with percent grids, "Ok" and "Cancel", and a preset
/// bar of "yenvelope" presets with the clipboard buttons. "Cancel" puts back the points and
/// settings the envelope had when the window was built. Every change of the envelope runs the
/// window's change event. GUI thread.
class YEnvelopeEditorWindow : public YControl
{
public:
    /// A window named name, titled title, owned by owner's window, on the envelope (not owned,
    /// which must outlive the window).
    YEnvelopeEditorWindow(YControl* owner, const YString& name, const YString& title, YEnvelope& envelope);
    ~YEnvelopeEditorWindow() override;

    YEnvelopeGraph& GetGraph() noexcept { return m_graph; }
    YGraphEditor& GetEditor() const noexcept { return *m_editor; }
    YPresetManager& GetPresetManager() noexcept { return m_presets; }
    YPresetBar& GetPresetBar() noexcept { return *m_bar; }
    YButton& GetCancelButton() const noexcept { return *m_cancel; }
    YButton& GetOkButton() const noexcept { return *m_ok; }
    /// A position line at half opacity for the window's users to add to the editor.
    YGraphPositionLine& GetPositionLine() noexcept { return m_positionLine; }

private:
    void BuildContents();
    /// Restores the copy taken when the window was built, then runs the change event.
    void OnCancel(YControlEventArgs&);

    YEnvelope& m_envelope;
    YEnvelope m_backup;
    YGraphGrid m_gridX;
    YGraphGrid m_gridY;
    YGraphPositionLine m_positionLine;
    YEnvelopeGraph m_graph;
    YPresetManager m_presets;
    YControl* m_editorControl = nullptr;
    YGraphEditor* m_editor = nullptr;
    YButton* m_ok = nullptr;
    YButton* m_cancel = nullptr;
    YEnvelopeRepaint m_repaint{m_editorControl};
    YEnvelopeChangeRelay m_relay{*this};
    std::unique_ptr<YPresetBar> m_bar;
};
