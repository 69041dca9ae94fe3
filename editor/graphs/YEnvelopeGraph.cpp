/*
 * Edits one envelope as a layer of a graph editor: it manages the envelope's ownership, converts
 * between pixels and envelope units, finds what lies under the pointer and announces changes. Hit
 * tests take the envelope's lock shared, then compare pixel distances using the mapping that the
 * last UpdateMapping set up. The same mapping update refreshes the ranges from the envelope and
 * lends the editor the graph's override grids, which the destructor takes back. Changes leave
 * through one function that moves the version on before running the envelope's event, either at
 * each drag step or when a pending drag is announced.
 */
#include "editor/graphs/YEnvelopeGraph.h"

#include "editor/graphs/YEnvelopeGraphMenu.h"
#include "editor/graphs/YGraphEditor.h"
#include "editor/help/YHelpManual.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "runtime/xml/YStoreContext.h"

#include <cmath>
#include <cstdlib>

namespace
{

constexpr int32_t kFewestOverrideUnits = 3, kMostOverrideUnits = 100;
// Hit radii in design pixels.
constexpr int32_t kPointRadius = 6, kHandleRadius = 4, kLineRadius = 2, kSmoothingRadiusV = 6, kSmoothingRadiusH = 8;

// Indexed by segment type, with the bits of SegmentTypeFlags. A 6 is a handle on the curve that
// moves the curvature in y, 3 is a handle off the curve that moves it in x and y, and 2 is one off
// the curve that moves it in y. Types 6 and 7 hold 4, which has no moving bit, so
// HasCurvatureHandle is false for them.
constexpr uint8_t kTypeFlags[YEnvelopePoint::kTypeCount] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};

// Drops the fraction towards zero, so hit tests compare whole pixels: 99.8 counts as column 99.
int32_t Trunc(double v) noexcept
{
    return static_cast<int32_t>(v);
}

} // namespace

YEnvelopeGraph::YEnvelopeGraph()
{
    SetOpacity(1.0f);
    m_gridX.SetIntegerLines(0, 10, 1);
    m_gridY.SetIntegerLines(0, 10, 1);
    // Must come before the curve is built, which dereferences the envelope. m_options starts as
    // 0x3E, without the ownership bit, so this first call has nothing to delete.
    NewEnvelope();
    m_curve.Build(*m_envelope, true, true);
}

YEnvelopeGraph::~YEnvelopeGraph()
{
    // The editor must not keep the grids or the lock of a graph that is gone.
    if (auto* editor = dynamic_cast<YGraphEditor*>(GetOwner()))
    {
        // Only this graph's own grids and lock are withdrawn; an override that something else gave
        // the editor stays in place.
        if (editor->GetXOverrideGrid() == &m_gridX)
            editor->SetXOverrideGrid(nullptr);
        if (editor->GetYOverrideGrid() == &m_gridY)
            editor->SetYOverrideGrid(nullptr);
        if (editor->GetPaintingLock() == &m_gridLock)
            editor->SetPaintingLock(nullptr);
    }
    DeleteOwnedEnvelope();
}

// Afterwards the graph has no envelope at all: an owned one is deleted, a borrowed one is merely
// let go. Callers set the next one themselves.
void YEnvelopeGraph::DeleteOwnedEnvelope() noexcept
{
    if (OwnsEnvelope())
        delete m_envelope;
    m_envelope = nullptr;
    m_options &= ~kOwnsEnvelope;
}

void YEnvelopeGraph::NewEnvelope()
{
    // Created before the old one is deleted, so if the allocation throws, the graph still has its
    // previous envelope.
    auto* const envelope = new YEnvelope();
    DeleteOwnedEnvelope();
    m_envelope = envelope;
    m_options |= kOwnsEnvelope;
}

void YEnvelopeGraph::SetEnvelope(YEnvelope* envelope, bool owned)
{
    // Passing the current envelope again must not delete it. In that case only the ownership bit
    // changes, so a caller can take over an envelope the graph owned by passing it with owned
    // false.
    if (envelope != m_envelope)
        DeleteOwnedEnvelope();
    m_envelope = envelope;
    // A null envelope never sets the ownership bit, whatever the caller asked for.
    m_options = owned && envelope != nullptr ? uint8_t(m_options | kOwnsEnvelope) : uint8_t(m_options & ~kOwnsEnvelope);
    m_toolState &= ~1u;
}

YLock* YEnvelopeGraph::GetEnvelopeLock()
{
    return m_envelope != nullptr ? m_envelope->GetLock() : nullptr;
}

void YEnvelopeGraph::Fire(int32_t index)
{
    if (m_envelope == nullptr)
        return;
    // The version moves on before the event runs, so a listener that compares versions already
    // sees the new one.
    m_envelope->BumpVersion();
    YEnvelopeEventArgs args;
    args.source = this;
    args.envelope = m_envelope;
    args.index = index;
    m_envelope->OnChange.ExecuteImmediately(args);
}

void YEnvelopeGraph::NotifyChanged()
{
    Fire(-1);
}

void YEnvelopeGraph::NotifyPointChanged(int32_t index)
{
    Fire(index);
}

// With immediate notification off, the version still moves on at every step but the event waits
// for Announce. With it on, the event runs once for each point the drag affects.
void YEnvelopeGraph::NotifyDrag(YEnvelopeDragState& state)
{
    if (m_envelope == nullptr)
        return;
    if ((m_options & kImmediateNotify) == 0)
    {
        m_envelope->BumpVersion();
        state.changePending = 1;
        return;
    }
    // A dragged line moves both of its ends, so segment 2 reports points 2 and 3. Other drags with
    // fewer than two selected points report just the grabbed index.
    if (state.kind == kHitLine || m_envelope->CountSelectedPoints() < 2)
    {
        Fire(state.index);
        if (state.kind == kHitLine)
            Fire(state.index + 1);
        return;
    }
    // A group drag reports each selected point separately: with points 1 and 3 selected, the event
    // runs for 1 and then for 3.
    for (int32_t i = 0; i < m_envelope->PointCount(); ++i)
        if ((m_envelope->Point(i).flags & YEnvelopePoint::kSelected) != 0)
            Fire(i);
}

// Reports the grabbed index once, however many steps were held back. The pending mark is not
// cleared here; resetting the drag state does that.
bool YEnvelopeGraph::Announce(YEnvelopeDragState& state)
{
    if (state.changePending == 0)
        return false;
    Fire(state.index);
    return true;
}

uint8_t YEnvelopeGraph::SegmentTypeFlags(int32_t type) noexcept
{
    // The range check keeps an unknown type from reading past the table; it then counts as a
    // segment without a handle.
    return type >= 0 && type < YEnvelopePoint::kTypeCount ? kTypeFlags[type] : 0;
}

int32_t YEnvelopeGraph::Radius(const YGraphEditor& editor, int32_t size, bool touch)
{
    const int32_t r = editor.ScaleLength(size);
    return touch ? 2 * r : r;
}

// Undoes the pixel mapping. Snapping works on fractions of the envelope's full range, so the value
// is converted to a fraction, snapped and converted back. With a range of -1..1, 0.52 is fraction
// 0.76; if the editor snaps that to 0.75, the result is 0.5.
double YEnvelopeGraph::PixelToX(YGraphEditor& editor, double px, bool snap) const
{
    const double x = (px - m_x.origin) * m_x.inverse;
    if (!snap || m_envelope == nullptr)
        return x - m_x.offset;
    const double minX = m_envelope->MinX(), maxX = m_envelope->MaxX();
    const double s = editor.SnapX((x - (m_x.offset + minX)) * (1.0 / (maxX - minX)));
    return minX + s * (maxX - minX);
}

double YEnvelopeGraph::PixelToY(YGraphEditor& editor, double py, bool snap) const
{
    const double y = (py - m_y.origin) * m_y.inverse;
    if (!snap || m_envelope == nullptr)
        return y - m_y.offset;
    const double minY = m_envelope->MinY(), maxY = m_envelope->MaxY();
    const double s = editor.SnapY((y - (m_y.offset + minY)) * (1.0 / (maxY - minY)));
    return minY + s * (maxY - minY);
}

// Zoom positions are fractions of the full range, used only on the axes whose follow flag is set;
// the others show everything. A range of 0..10 zoomed to 0.25..0.5 gives 2.5..5.
void YEnvelopeGraph::GetVisibleRange(const YGraphEditor& editor, double& x1, double& y1, double& x2, double& y2) const
{
    double minX, maxX, minY, maxY;
    GetDefaultRange(minX, maxX, minY, maxY);
    const bool fx = HasFlag(kFollowXZoom), fy = HasFlag(kFollowYZoom);
    const double a = fx ? editor.GetXZoomStart() : 0.0, b = fx ? editor.GetXZoomEnd() : 1.0;
    const double c = fy ? editor.GetYZoomStart() : 0.0, d = fy ? editor.GetYZoomEnd() : 1.0;
    x1 = minX + a * (maxX - minX);
    x2 = minX + b * (maxX - minX);
    y1 = minY + c * (maxY - minY);
    y2 = minY + d * (maxY - minY);
}

// ---- hit tests ---------------------------------------------------------------------------------

template <typename Test> int32_t YEnvelopeGraph::Shared(Test test)
{
    if (m_envelope == nullptr)
        return -1;
    // Held for the whole test, so the points cannot change halfway through a loop. The Locked
    // functions take no lock themselves and rely on being called through here, which also
    // guarantees them an envelope.
    YScopedLock hold(m_envelope->GetLock(), true, YLock::kShared);
    return test();
}

int32_t YEnvelopeGraph::HitTestPoint(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    return Shared([&] { return HitTestPointLocked(editor, touch, px, py); });
}

int32_t YEnvelopeGraph::HitTestPointLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    const int32_t r = Radius(editor, kPointRadius, touch);
    for (int32_t i = 0; i < m_envelope->PointCount(); ++i)
    {
        const YEnvelopePoint& p = m_envelope->Point(i);
        // Each axis is checked on its own, so the target is a square: with a radius of 6, a point
        // at column 100 is hit from 94 to 106. Where points overlap, the lowest index wins.
        if (std::abs(px - Trunc(ToPixelX(p.x))) <= r && std::abs(py - Trunc(ToPixelY(p.y))) <= r)
            return i;
    }
    return -1;
}

// Needs segment + 1 to be a valid point index. For types whose handle sits on the curve, m_curve
// must already be built from the same points.
void YEnvelopeGraph::HandleOf(const YEnvelope& envelope, int32_t segment, double& x, double& y)
{
    const YEnvelopePoint& p = envelope.Point(segment);
    const YEnvelopePoint& q = envelope.Point(segment + 1);
    if ((SegmentTypeFlags(p.type) & kHandleOnCurve) != 0)
    {
        // A segment narrower than 1e-5 is practically vertical, and the curve has no single height
        // there, so the handle goes midway between the two points instead.
        if (std::abs(p.x - q.x) >= 1e-5)
        {
            x = (p.x + q.x) / 2;
            y = m_curve.Evaluate(x);
        }
        else
        {
            x = p.x;
            y = (p.y + q.y) / 2;
        }
        return;
    }
    // A curvature of 0 puts the handle at the midpoint, -1 on the first point and 1 on the second.
    // With heights 0 and 1 and c = 0.5, y is 0.75.
    x = (p.x * (1 - p.cx) + q.x * (1 + p.cx)) / 2;
    y = (p.y * (1 - p.c) + q.y * (1 + p.c)) / 2;
}

// Requires an envelope and a valid segment. The curve is used as last built, not rebuilt as in the
// hit test.
void YEnvelopeGraph::GetCurvatureHandle(int32_t segment, double& x, double& y)
{
    YScopedLock hold(GetEnvelopeLock(), true, YLock::kShared);
    HandleOf(*m_envelope, segment, x, y);
}

int32_t YEnvelopeGraph::HitTestCurvatureHandle(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    return Shared([&] { return HitTestCurvatureHandleLocked(editor, touch, px, py); });
}

int32_t YEnvelopeGraph::HitTestCurvatureHandleLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    const int32_t r = Radius(editor, kHandleRadius, touch);
    // HandleOf evaluates the curve for some types, so it has to match the current points before
    // the loop starts.
    m_curve.Build(*m_envelope, true, false, true);
    // The last point starts no segment, so the loop stops one short; with no points or one it does
    // not run.
    for (int32_t i = 0; i + 1 < m_envelope->PointCount(); ++i)
    {
        if (!HasCurvatureHandle(m_envelope->Point(i).type))
            continue;
        double x, y;
        HandleOf(*m_envelope, i, x, y);
        if (std::abs(px - Trunc(ToPixelX(x))) <= r && std::abs(py - Trunc(ToPixelY(y))) <= r)
            return i;
    }
    return -1;
}

int32_t YEnvelopeGraph::HitTestLine(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    return Shared([&] { return HitTestLineLocked(editor, touch, px, py); });
}

int32_t YEnvelopeGraph::HitTestLineLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py)
{
    const int32_t n = m_envelope->PointCount();
    if (n < 2)
        return -1;
    const int32_t r = Radius(editor, kLineRadius, touch);
    // Not snapped, because the test concerns the curve under the pointer itself and not the
    // nearest grid line.
    const double x = PixelToX(editor, px, false);
    const int32_t i = m_envelope->FindPointBefore(x);
    // Left of the first point or from the last one on there is no segment to grab.
    if (i < 0 || i >= n - 1)
        return -1;
    m_curve.Build(*m_envelope, true, false, true);
    // Only the vertical distance in the pointer's own column counts, so steep parts of a curve
    // offer a narrower target across.
    return std::abs(Trunc(ToPixelY(m_curve.Evaluate(x))) - py) <= r ? i : -1;
}

int32_t YEnvelopeGraph::HitTestSmoothing(YGraphEditor& editor, bool touch, int32_t px, int32_t py, bool& leftSide)
{
    return Shared([&] { return HitTestSmoothingLocked(editor, touch, px, py, leftSide); });
}

// The pointer must be level with the point within rv, and then either near its column or inside
// its smoothing range. The first alternative keeps a controller of zero size reachable. leftSide
// is written only on a hit.
int32_t YEnvelopeGraph::HitTestSmoothingLocked(YGraphEditor& editor, bool touch, int32_t px, int32_t py,
                                               bool& leftSide)
{
    const int32_t n = m_envelope->PointCount();
    if (n < 2)
        return -1;
    const int32_t rv = Radius(editor, kSmoothingRadiusV, touch), rh = Radius(editor, kSmoothingRadiusH, touch);
    for (int32_t i = 0; i < n; ++i)
    {
        const YEnvelopePoint& p = m_envelope->Point(i);
        const int32_t x = Trunc(ToPixelX(p.x));
        if (std::abs(Trunc(ToPixelY(p.y)) - py) > rv)
            continue;
        double a, b;
        m_envelope->GetSmoothingRange(i, a, b);
        if (std::abs(x - px) <= rh || (px >= Trunc(ToPixelX(a)) && px <= Trunc(ToPixelX(b))))
        {
            // The point's own column counts as the right half: for a point at column 100, 99 is
            // left and 100 is right.
            leftSide = px < x;
            return i;
        }
    }
    return -1;
}

// The list holds addresses of the envelope's own points, not copies, so writing through them edits
// the envelope.
void YEnvelopeGraph::CollectTargetPoints(YArray<YEnvelopePoint*>& points)
{
    points.Clear();
    if (m_envelope == nullptr)
        return;
    const bool all = m_envelope->CountSelectedPoints() == 0;
    for (int32_t i = 0; i < m_envelope->PointCount(); ++i)
        if (all || (m_envelope->Point(i).flags & YEnvelopePoint::kSelected) != 0)
            points.Add(&m_envelope->Point(i));
}

void YEnvelopeGraph::GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    if (m_envelope == nullptr)
    {
        YGraph::GetDefaultRange(xMin, xMax, yMin, yMax);
        return;
    }
    xMin = m_envelope->MinX();
    xMax = m_envelope->MaxX();
    yMin = m_envelope->MinY();
    yMax = m_envelope->MaxY();
}

void YEnvelopeGraph::UpdateMapping(YGraphLayerOwner& owner)
{
    double x0, x1, y0, y1;
    GetDefaultRange(x0, x1, y0, y1);
    // Ranges are read from the envelope on every update and set before the base class maps, so a
    // replaced envelope or a changed range takes effect at the next update.
    SetXRange(x0, x1);
    SetYRange(y0, y1);
    YGraph::UpdateMapping(owner);
    ApplyGridUnits(owner);
}

void YEnvelopeGraph::ApplyGridUnits(YGraphLayerOwner& owner)
{
    // Override grids belong to the graph editor; with another kind of owner there is nothing to
    // set.
    auto* const editor = dynamic_cast<YGraphEditor*>(&owner);
    if (editor == nullptr || m_envelope == nullptr)
        return;
    if (editor->GetPaintingLock() == nullptr)
        editor->SetPaintingLock(&m_gridLock);
    // Grid lines and override pointers change together under the editor's painting lock, whether
    // it is this graph's or one the editor already had.
    YScopedLock hold(editor->GetPaintingLock());
    const auto apply = [](YGraphGrid& grid, int32_t units) -> YGraphGrid* {
        if (units < kFewestOverrideUnits || units > kMostOverrideUnits)
            return nullptr;
        grid.SetIntegerLines(1, units, 1);
        return &grid;
    };
    editor->SetXOverrideGrid(apply(m_gridX, m_envelope->m_overrideUnitsX));
    editor->SetYOverrideGrid(apply(m_gridY, m_envelope->m_overrideUnitsY));
}

bool YEnvelopeGraph::StoreState(YXMLNode& node)
{
    // One Store function serves both directions: kSave writes to the node, and mode 0 in LoadState
    // reads from it. Without an envelope nothing is written, yet the result is still true.
    if (m_envelope != nullptr)
        m_envelope->Store(YStoreContext{YStoreContext::kSave, &node}, false);
    return true;
}

void YEnvelopeGraph::LoadState(YXMLNode& node)
{
    if (m_envelope != nullptr)
        m_envelope->Store(YStoreContext{0, &node}, true);
}

void YEnvelopeGraph::OpenMenu(YGraphEditor& editor, YPoint position, YArray<YEnvelopePoint*>& points, bool insert)
{
    YEnvelopeGraphMenu menu(editor, *this, position, points, insert);
    menu.ExecuteMenu();
}

void YEnvelopeGraph::WriteHelpScreens(YGraphEditor& editor, YHelpManual& manual)
{
    if (YHelpManual::RunMode == 2)
        return;
    YArray<YEnvelopePoint*> points;
    CollectTargetPoints(points);
    // No pointer is involved, so the position is simply 0, 0. The menu goes to the manual writer
    // instead of ExecuteMenu.
    YEnvelopeGraphMenu menu(editor, *this, YPoint{0, 0}, points, true);
    YHelpManual::WriteWindowToManual(menu, manual, YString(), 1);
}

void YEnvelopeGraph::GetHelpInfo(YGraphLayerHelp& help) const
{
    // The caller's help object is left untouched when the points are hidden.
    if (!HasFlag(kPointsVisible))
        return;
    help.name = YString::FromLiteral("Envelope graph");
    help.description = YString::FromLiteral(
        "Envelope graph provides an extremely advanced way to edit any kind of shape that you can imagine. Points "
        "are joined by curves whose curvature you can adjust by dragging the dot in the middle of each arc. The "
        "horizontal pull rod of each point controls the smoothing of its corner. Drawing mode, available in the "
        "context menu, lets you draw the shape freehand.");
    static const char* const kItems[] = {
        "<control>Left mouse button</control> can be used to select points. Drag a point or a selection to move "
        "it, drag the curvature circles to change the curvature, drag a line to move both of its points and drag "
        "the smoothing controllers to change the smoothing. Hold <control>Shift</control> for precision. Hold "
        "<control>Ctrl</control> to create a point and remove points above or below.",
        "<control>Left mouse button double click</control> can be used to create a new point. Double click a "
        "point to remove it, a curvature circle to zero its tension or a smoothing controller to zero its size.",
        "<control>Right mouse button</control> shows a context menu relevant to the object under the cursor or to "
        "the entire selection. Hold <control>Ctrl</control> to create or remove points above or below.",
        "<control>Middle mouse button</control> drag creates a new point and removes any points above or below.",
        "<control>Mouse wheel</control> over a point modifies its smoothing controller. If no point is selected, "
        "then all points are modified.",
        "<control>Ctrl+A</control> selects all points. <control>Delete</control> deletes all selected points."};
    // The array takes its size from its entries, so a gesture added above appears in the help
    // without changing this loop.
    for (const char* item : kItems)
        help.items.Add(YString::FromLiteral(item));
}
