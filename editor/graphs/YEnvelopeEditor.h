#pragma once

#include "editor/graphs/YEnvelopeGraph.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphGrid.h"
#include "presets/YPresetManager.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YEnvelope;
class YGraphEditor;
class YPresetBar;
struct YEnvelopeEventArgs;

/// Invalidates a control whenever the envelope it listens to changes.
class YEnvelopeRepaint : public YEventListener
{
public:
    explicit YEnvelopeRepaint(YControl*& target) noexcept : m_target(target) {}
    /// Moves the binding to the envelope (null: none).
    void Bind(YEnvelope* envelope);
    void OnChange(YEnvelopeEventArgs&);

private:
    YControl*& m_target;
};

/// Forwards an envelope's changes to a control's change event, so that whoever listens to the
/// control learns of every edit.
class YEnvelopeChangeRelay : public YEventListener
{
public:
    explicit YEnvelopeChangeRelay(YControl& control) noexcept : m_control(control) {}
    void Bind(YEnvelope& envelope);
    void OnChange(YEnvelopeEventArgs&);

private:
    YControl& m_control;
};

/// The embeddable envelope editor: a graph editor "EnvelopeEditorGraph" filling the control with
/// one envelope graph, percent grids over the envelope's ranges (step 20) and a preset bar of
/// "yenvelope" presets. Without an envelope the graph edits one of its own and the control is
/// disabled until one is attached. The envelope's changes run the control's change event and
/// repaint the editor. GUI thread.
class YEnvelopeEditor : public YControl
{
public:
    /// The presets' type tag of envelopes.
    static constexpr const char* kPresetType = "yenvelope";

    /// Under parent, named id, for the envelope (null: none); a caption when the text is not
    /// empty; an editor of at least minimumSize square when above 0; the preset bar's name option.
    YEnvelopeEditor(YControl* parent, const YString& id, YEnvelope* envelope, const YString& caption,
                    int32_t minimumSize, int32_t presetBarOptions);
    ~YEnvelopeEditor() override;

    /// Edits the envelope (not owned), or a fresh one of the graph's own for null; the same one
    /// again changes nothing. The control is enabled while an envelope is attached.
    void AttachEnvelope(YEnvelope* envelope);
    /// Gives the manager the graph as owner and the envelope presets' type.
    static void SetPresetType(YPresetManager& manager, YEnvelopeGraph& graph);

    YEnvelopeGraph& GetGraph() noexcept { return m_graph; }
    YGraphEditor& GetEditor() const noexcept { return *m_editor; }
    YPresetManager& GetPresetManager() noexcept { return m_presets; }
    YPresetBar& GetPresetBar() noexcept { return *m_bar; }

private:
    YEnvelopeGraph m_graph;
    YPresetManager m_presets;
    YGraphGrid m_gridX;
    YGraphGrid m_gridY;
    YControl* m_editorControl = nullptr;
    YGraphEditor* m_editor = nullptr;
    YEnvelopeRepaint m_repaint{m_editorControl};
    YEnvelopeChangeRelay m_relay{*this};
    std::unique_ptr<YPresetBar> m_bar;
};

/// Percent grid lines at the multiples of 20 between round(100 x minimum) and round(100 x maximum).
void SetPercentGrid(YGraphGrid& grid, double minimum, double maximum);
