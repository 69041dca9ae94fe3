#pragma once

#include "foundation/containers/YArray.h"
#include "generators/envelopes/YEnvelopePoint.h"
#include "graphics/raster/YAlphaMask.h"
#include "gui/controls/YControl.h"
#include "presets/YPresetManager.h"

#include <cstdint>
#include <memory>

class YButton;
class YCheckBox;
class YEnvelope;
class YEnvelopeGraph;
class YGraphEditor;
class YPresetBar;
class YSelector;
class YToolbarButton;

/// The floating properties window that an envelope graph opens on a right click: the envelope's
/// drawing mode and snapping (with the grid units of each axis), locking, inserting and clearing
/// points, the step sequencer, distributing, randomizing and mirroring, CSV export and import, the
/// expression evaluator, envelope presets and, when points are listed, the curve type, curvature
/// and smoothing of those points. It acts on the listed points (the caller's, in envelope order)
/// and changes the envelope at once; there is no undo. Edits that move many points compute the
/// new positions first and hold the envelope's lock only to put them in. The opener builds it,
/// runs `ExecuteMenu` and destroys it. GUI thread.
class YEnvelopeGraphMenu : public YControl
{
public:
    /// Modal results that `ExecuteMenu` carries out after the window closed.
    static constexpr int32_t kInsertPoints = 10, kClearPoints = 12;

    /// The window for the points (not owned) of the graph in editor, requested at the editor
    /// pixel position; insert shows "Insert points".
    YEnvelopeGraphMenu(YGraphEditor& editor, YEnvelopeGraph& graph, YPoint position, YArray<YEnvelopePoint*>& points,
                       bool insert);
    ~YEnvelopeGraphMenu() override;

    /// Shows the window at the mouse cursor, runs it and carries out Insert points and Clear
    /// points; returns the modal result.
    int32_t ExecuteMenu();

    YPresetManager& GetPresetManager() noexcept { return m_presets; }
    YPresetBar& GetPresetBar() noexcept { return *m_bar; }
    YSelector* GetTypeSelector() const noexcept { return m_typeSelector; }
    const YAlphaMask& GetTypeIcon(int32_t type) const noexcept { return m_typeIcons[type]; }
    /// A switch of the point panels by name ("IntegralCurvature", "LockSides", "Proportional",
    /// "FasterSmoothness"), or null.
    YToolbarButton* FindSwitch(const char* name) const noexcept;

private:
    void BuildPointPanels();
    YButton& AddButton(YControl& row, const char* id, const char* caption, const char* help);
    YToolbarButton& AddSwitch(YControl& panel, const char* id, const char* caption, int8_t& state, const char* help);

    /// Holds the envelope's lock around the change of every listed point, then notifies.
    template <typename Change> void ChangePoints(const char* context, Change&& change);
    /// The change notification and the parent's repaint.
    void Announce(const char* context);

    void OnGlobalChange(YControlEventArgs&);
    void OnPresetLoaded(YPresetEventArgs&);
    void OnLockChange(YControlEventArgs&);
    void OnSnapUnits(YControlEventArgs&);
    void OnDistribute(YControlEventArgs&);
    void OnRandomize(YControlEventArgs&);
    void OnInvertX(YControlEventArgs&);
    void OnInvertY(YControlEventArgs&);
    void OnCurvatureChange(YControlEventArgs&);
    void OnClearCurvature(YControlEventArgs&);
    void OnIntegralCurvature(YControlEventArgs&);
    void OnLockSidesChange(YControlEventArgs&);
    void OnProportionalChange(YControlEventArgs&);
    void OnSmoothnessCheckChange(YControlEventArgs&);
    void OnClearSmoothing(YControlEventArgs&);
    void OnStepSequencer(YControlEventArgs&);
    void OnExportCSV(YControlEventArgs&);
    void OnImportCSV(YControlEventArgs&);
    void OnExpressionEvaluator(YControlEventArgs&);
    /// Runs the audio level window over the graph; the envelope follows what it analyses.
    void OnAnalyseAudio(YControlEventArgs&);
    void RefillPoints();

    YGraphEditor& m_parent;
    YEnvelope* m_envelope;
    YEnvelopeGraph& m_graph;
    YArray<YEnvelopePoint*>& m_points;
    YPoint m_mouse;
    int32_t m_lockedCount = 0;
    YCheckBox* m_drawingModeBox = nullptr;
    YCheckBox* m_snapXBox = nullptr;
    YCheckBox* m_snapYBox = nullptr;
    YCheckBox* m_lockedBox = nullptr;
    YButton* m_snapYButton = nullptr;
    YSelector* m_typeSelector = nullptr;
    // The states of the check boxes and of the point panels' switches.
    int8_t m_drawingMode = 0, m_snapX = 0, m_snapY = 0, m_locked = 0;
    int8_t m_integral = 0, m_lockSides = 0, m_proportional = 0, m_faster = 0;
    std::unique_ptr<YToolbarButton> m_switches[4];
    /// The curve type pictures, built with the point panels (empty until then).
    YAlphaMask m_typeIcons[YEnvelopePoint::kTypeCount];
    YPresetManager m_presets;
    std::unique_ptr<YPresetBar> m_bar;
};
