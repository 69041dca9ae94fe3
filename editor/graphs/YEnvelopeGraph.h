#pragma once

#include "editor/graphs/YEnvelopeTarget.h"
#include "foundation/containers/YArray.h"
#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "graphics/raster/YPointArrays.h"
#include "gui/shared/graphs/YGraph.h"
#include "gui/shared/graphs/YGraphGrid.h"

#include <cstdint>

class YEnvelope;
class YEnvelopeGraph;
class YGraphEditor;
class YHelpManual;

/// What a pointer of an envelope graph holds between its press and its release.
enum YEnvelopeHitKind : uint32_t
{
    kHitSelectionRect = 0,
    kHitPoint = 1,
    kHitSelection = 2,
    kHitCurvatureHandle = 3,
    kHitLine = 4,
    kHitSmoothingLeft = 5,
    kHitSmoothingRight = 6,
};

/// The gesture of one pointer (the mouse, or a touch contact) on an envelope graph.
struct YEnvelopeDragState
{
    /// The grabbed point or segment, -1 while nothing is grabbed.
    int32_t index = -1;
    uint32_t kind = kHitPoint;
    /// A change was made while immediate notification was off; it is announced on release.
    uint8_t changePending = 0;
    /// The last pointer position in editor pixels.
    int32_t lastX = 0;
    int32_t lastY = 0;
    /// A fine drag runs: the cursor is hidden and held in place.
    uint8_t fineMode = 0;

    void Reset() noexcept { *this = YEnvelopeDragState{}; }
};

/// Draws the envelope's curve across the whole drawer in its style colour 1, one sample a column
/// from column 1 to width - 2, MaxY at row 0 and MinY at row height - 2; nothing on a drawer of
/// 2 pixels or less either way. A flat value range draws at row height - 2.
void TraceEnvelopeCurve(const YEnvelope& envelope, YDrawer& drawer, int32_t mode);

/// The readout text of a point of an envelope graph.
using YEnvelopePointTextFunction = YString& (*)(YString& text, const YEnvelopeGraph& graph, const YEnvelopePoint& point);

/// The graph layer that edits one envelope inside a graph editor: an envelope it made itself and
/// owns, or one a host lends or hands over. It maps the envelope's ranges onto the editor's plot
/// (following the editor's zoom per the layer flags), hit-tests points, curvature handles,
/// smoothing controllers and lines, inserts, deletes, draws and erases points from pixel positions
/// (`YEnvelopeGraphEditing.cpp`), turns the editor's input into those edits
/// (`YEnvelopeGraphInput.cpp`) and paints the curve with its points and handles
/// (`YEnvelopeGraphPaint.cpp`). On every view change it lends the editor its grid lock (when the
/// editor has no painting lock) and gives it counting grids 1..n as override grids while the
/// envelope's "OverrideUnitsX" or "OverrideUnitsY" lies in 3..100. It stores the envelope in the
/// element its editor gives it.
///
/// GUI thread. Every change of the points holds the envelope's lock exclusively, every look at
/// them shared; notifications follow after the lock is released. Layer flag kPointsVisible shows
/// the points and their handles and pins the curve's ends to them.
class YEnvelopeGraph : public YGraph, public YEnvelopeTarget
{
public:
    /// Layer flag: points, handles, controllers and readouts are shown.
    static constexpr uint8_t kPointsVisible = YGraphLayer::kDefault;
    /// Options bits: the graph owns its envelope; every drag step notifies at once (else the change
    /// is announced on release); the area under the curve is filled.
    static constexpr uint8_t kOwnsEnvelope = 0x01, kImmediateNotify = 0x04, kFillArea = 0x10;
    /// Pointers with a drag state: the mouse (0) and touch contacts 1..15.
    static constexpr int32_t kPointerCount = 16;
    /// Bits of `SegmentTypeFlags`: the handle moves the curvature in x, in y; it sits on the curve.
    static constexpr uint8_t kHandleMovesX = 1, kHandleMovesY = 2, kHandleOnCurve = 4;

    /// Opacity 1, a new envelope of its own and its curve built.
    YEnvelopeGraph();
    /// Deletes an owned envelope; leaves a borrowed one alone.
    ~YEnvelopeGraph() override;

    /// Replaces the envelope by a new default one of its own (an owned one is deleted).
    void NewEnvelope();
    /// Takes the envelope (null: none), owned when asked; an owned previous one is deleted. The
    /// curve is rebuilt when it is painted.
    void SetEnvelope(YEnvelope* envelope, bool owned);
    bool OwnsEnvelope() const noexcept { return (m_options & kOwnsEnvelope) != 0; }
    const YEnvelopeCurve& GetCurve() const noexcept { return m_curve; }
    /// Points the user may leave by deleting and create by inserting.
    void SetPointCountRange(int32_t minimum, int32_t maximum) noexcept { m_minPoints = minimum, m_maxPoints = maximum; }
    int32_t GetMinPoints() const noexcept { return m_minPoints; }
    int32_t GetMaxPoints() const noexcept { return m_maxPoints; }
    uint8_t GetOptions() const noexcept { return m_options; }
    void SetOption(uint8_t option, bool on) noexcept
    {
        m_options = on ? uint8_t(m_options | option) : uint8_t(m_options & ~option);
    }
    /// The readout text of points; null: the editor formats their position.
    void SetPointFormatter(YEnvelopePointTextFunction function) noexcept { m_pointText = function; }
    const YEnvelopeDragState& GetDragState(int32_t pointer) const noexcept { return m_drag[pointer]; }
    /// Lets go of whatever the pointer holds (no announcement).
    void ResetDragState(int32_t pointer) noexcept { m_drag[pointer].Reset(); }
    /// The staircase the step sequencer of the menu edits, kept between its uses: its step count
    /// (-1 before the first use) and 32 step values.
    static constexpr int32_t kStepCapacity = 32;
    int32_t& StepCount() noexcept { return m_stepCount; }
    double* StepValues() noexcept { return m_stepValues; }

    /// The handle flags (kHandleMovesX, kHandleMovesY, kHandleOnCurve) of a segment type; 0 for
    /// types outside 0..12. A segment has a curvature handle when it moves x or y.
    static uint8_t SegmentTypeFlags(int32_t type) noexcept;
    static bool HasCurvatureHandle(int32_t type) noexcept
    {
        return (SegmentTypeFlags(type) & (kHandleMovesX | kHandleMovesY)) != 0;
    }

    // Mapping (editor pixels; the editor's grid snapping in full-range fractions).
    double ToPixelX(double x) const noexcept { return m_x.ToPixel(x); }
    double ToPixelY(double y) const noexcept { return m_y.ToPixel(y); }
    /// The envelope x at a pixel column, snapped to the editor's X grid lines and ends when asked.
    double PixelToX(YGraphEditor& editor, double px, bool snap) const;
    double PixelToY(YGraphEditor& editor, double py, bool snap) const;
    /// The part of the envelope's ranges the editor shows.
    void GetVisibleRange(const YGraphEditor& editor, double& x1, double& y1, double& x2, double& y2) const;

    // Hit tests at an editor pixel (touch doubles the radii); the first match in index order.
    int32_t HitTestPoint(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    int32_t HitTestCurvatureHandle(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    /// The segment whose curve passes the pixel, its first point's index; -1 outside the points.
    int32_t HitTestLine(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    /// The point whose smoothing controller is at the pixel; leftSide tells the half.
    int32_t HitTestSmoothing(YGraphEditor& editor, bool touch, int32_t px, int32_t py, bool& leftSide);
    /// The handle of segment i in envelope units, on the graph's curve (built from the same points).
    void GetCurvatureHandle(int32_t segment, double& x, double& y);

    /// Empties the list, then adds every selected point in index order, or every point when none is.
    void CollectTargetPoints(YArray<YEnvelopePoint*>& points);

    // Editing from pixels (`YEnvelopeGraphEditing.cpp`); pointer 0 is the mouse, 1..15 touch.
    /// One point at the pixel (on the curve when asked and the curve is there); direction is the
    /// previous x minus x for strokes, which drops the point before (or after) it when it lies on
    /// the line.
    void InsertPointAt(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py, int32_t direction, bool onCurve);
    /// Removes the free point at the pixel; false when none (or only the fewest points are left).
    bool DeletePointAt(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py);
    /// A freehand stroke from the previous column to px at the height py.
    void DrawStroke(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t py, int32_t previousX);
    /// Removes the free points of the columns from the previous one to px.
    void EraseStroke(YGraphEditor& editor, int32_t pointer, int32_t px, int32_t previousX);

    // YEnvelopeTarget
    YEnvelope* GetEnvelope() override { return m_envelope; }
    YLock* GetEnvelopeLock() override;
    /// Moves the version on and runs the change event with the graph and -1.
    void NotifyChanged() override;
    /// The same with the point's index.
    void NotifyPointChanged(int32_t index);
    /// After a drag step: announced at once with immediate notification, else marked for release.
    void NotifyDrag(YEnvelopeDragState& state);

    // YGraphLayer
    /// The envelope's ranges (0..1 without one).
    void GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const override;
    /// The mapping over the envelope's ranges, then the override grids.
    void UpdateMapping(YGraphLayerOwner& owner) override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event) override;
    int32_t GetCursor(YGraphLayerOwner& owner, YPoint point) const override;
    /// What the graph is and its gestures; nothing while the points are hidden.
    void GetHelpInfo(YGraphLayerHelp& help) const override;
    /// Writes the graph's menu, as it shows for the selected points (all when none is selected),
    /// into the HTML manual as a sub-window: shown, captured and hidden again, never run. Nothing
    /// while the manual is written without the graphs' sub-windows (run mode 2).
    void WriteHelpScreens(YGraphEditor& editor, YHelpManual& manual);
    /// The envelope into the element; true.
    bool StoreState(YXMLNode& node) override;
    void LoadState(YXMLNode& node) override;

    // Envelope presets (`YEnvelopeGraphPresets.cpp`).
    /// The envelope and its ranges ("minx", "maxx", "miny", "maxy") into the preset; true.
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override;
    /// The envelope from the preset (its own stored ranges; the four attributes are not read),
    /// then the change notification; true.
    bool LoadPreset(YXMLNode& element) override;
    /// The preset's preview: a 48 x 48 (style-scaled) picture, transparent in the editor's style
    /// colour 4 inside a faint frame, with the preset's curve traced over it.
    YSharedCaption GetPresetPicture(YXMLNode& element, YControl& editor);

private:
    void ApplyGridUnits(YGraphLayerOwner& owner);
    void DeleteOwnedEnvelope() noexcept;
    /// Moves the version on and runs the change event with the graph and the index.
    void Fire(int32_t index);
    /// A style-scaled pixel size, doubled for touch.
    static int32_t Radius(const YGraphEditor& editor, int32_t size, bool touch);
    /// A hit test run holding the envelope's lock shared; -1 without an envelope.
    template <typename Test> int32_t Shared(Test test);
    int32_t HitTestCurvatureHandleLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    int32_t HitTestLineLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    int32_t HitTestPointLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py);
    int32_t HitTestSmoothingLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py, bool& leftSide);
    void HandleOf(const YEnvelope& envelope, int32_t segment, double& x, double& y);
    /// Announces a pending change of the drag state: true when there was one.
    bool Announce(YEnvelopeDragState& state);
    void PaintReadout(YGraphEditor& editor, const YEnvelope& snapshot);
    /// Runs the envelope graph menu for the points at the position (`YEnvelopeGraphMenu`).
    void OpenMenu(YGraphEditor& editor, YPoint position, YArray<YEnvelopePoint*>& points, bool insert);
    YString PointText(YGraphEditor& editor, const YEnvelopePoint& point) const;

    // The gestures of `OnMouseEvent` (`YEnvelopeGraphInput.cpp`).
    int32_t OnLeftDown(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    int32_t OnLeftUp(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    int32_t OnRightUp(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    int32_t OnDoubleClick(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    int32_t OnMove(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    int32_t OnWheel(YGraphEditor& editor, const YControlEvent& event);
    int32_t OnKeyUp(YGraphEditor& editor, const YControlEvent& event);
    void DragCurvature(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    void DragLine(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    void DragSmoothing(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);
    void DragPoints(YGraphEditor& editor, YEnvelopeDragState& s, const YControlEvent& event);

    YEnvelope* m_envelope = nullptr;
    int32_t m_minPoints = 0;
    int32_t m_maxPoints = 2147483647;
    YEnvelopePointTextFunction m_pointText = nullptr;
    YEnvelopeDragState m_drag[kPointerCount];
    /// The rubber band (x1, y1, x2, y2) in envelope units while a rectangle selection runs.
    double m_selection[4] = {0, 0, 0, 0};
    YEnvelopeCurve m_curve;
    YCriticalSection m_gridLock;
    YGraphGrid m_gridX;
    YGraphGrid m_gridY;
    // Kept between paints: the samples of the columns and the fill outline.
    YArray<float> m_samples;
    YDoublePointArray m_fill;
    uint8_t m_options = 0x3E;
    int32_t m_stepCount = -1;
    double m_stepValues[kStepCapacity] = {};
};
