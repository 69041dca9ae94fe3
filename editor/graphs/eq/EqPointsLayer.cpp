/*
 * Shows the bands of an equaliser model as draggable handles and turns pointer gestures into
 * changes of position, width, dynamic gain, selection and enabled state. Paint refreshes the axis
 * mappings and the handle radius, and the hit tests and drags rely on those values afterwards. A
 * press records in the pointer's own state which part of which band was grabbed, moves apply pixel
 * differences to it, and the release reports the changes and clears that state. Moves, the wheel
 * and enabling change bands under the model's lock, and the events for them fire after it is
 * released. With several bands selected, the others follow the change made to the band under the
 * pointer.
 */
#include "editor/graphs/eq/EqPointsLayer.h"

#include "dsp/eq/EqBand.h"
#include "dsp/eq/YEqGraph.h"
#include "dsp/eq/YLevelBand.h"
#include "editor/graphs/YGraphEditor.h"
#include "foundation/core/YException.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/format/YFormatter.h"
#include "graphics/drawer/YClipGuard.h"
#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlEvent.h"
#include "gui/controls/support/YStartupValues.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int32_t kAlphaBlend = 1;
constexpr int32_t kCursorMove = 9, kCursorUpDown = 11, kCursorLeftRight = 12, kCursorHollow = 13;
constexpr int32_t kMetricPointAlpha = 41, kMetricGuideAlpha = 42;

double Unit(double v) noexcept
{
    // The negated comparison also catches NaN, which would pass a plain v < 0 test: -0.2 and NaN
    // give 0, 1.3 gives 1.
    return !(v >= 0.0) ? 0.0 : std::min(v, 1.0);
}

int32_t Rint(double v) noexcept
{
    return static_cast<int32_t>(std::lrint(v));
}

// Fills the inclusive rectangle.
void Fill(YDrawer& drawer, int32_t left, int32_t top, int32_t right, int32_t bottom, YColor colour)
{
    YRect r{left, top, right, bottom};
    drawer.FillRectangle(r, colour, kAlphaBlend);
}

YGraphEditor* EditorOf(YGraphLayerOwner& owner)
{
    // Null when the owner's control is missing or is not a YGraphEditor; callers then fall back to
    // the owner's graph rectangle or its plain control.
    return dynamic_cast<YGraphEditor*>(owner.GetGraphControl());
}
} // namespace

EqPointsLayer::EqPointsLayer(YEqGraph& model) : m_model(model)
{
    SetOpacity(1.0f);
    SetXRange(YEqGraph::kMinX, YEqGraph::kMaxX);
    SetYRange(YEqGraph::kMinY, YEqGraph::kMaxY);
}

int32_t EqPointsLayer::BandCount() const noexcept
{
    return static_cast<int32_t>(m_model.m_bands.size());
}

EqBand& EqPointsLayer::Band(int32_t index) const
{
    // The index is not checked, so callers must keep it within 0..BandCount() - 1.
    return *m_model.m_bands[static_cast<std::size_t>(index)];
}

bool EqPointsLayer::HasWidth(const EqBand& band) const
{
    // Independent of whether width handles are displayed, so the wheel and the Alt+Shift drag
    // change the width even when no handle is drawn.
    return m_model.BandHasWidth(band);
}

bool EqPointsLayer::HasGain(const EqBand& band) const
{
    return (m_display & kGainMarkers) != 0 && m_model.BandHasDynamicGain(band);
}

void EqPointsLayer::GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const
{
    xMin = m_xRange[0], xMax = m_xRange[1], yMin = m_yRange[0], yMax = m_yRange[1];
}

int32_t EqPointsLayer::ScaleLength(int32_t length) const
{
    const YGraphLayerOwner* owner = GetOwner();
    const YControl* control = owner != nullptr ? owner->GetGraphControl() : nullptr;
    // Without an owner or control there is no scale to ask for, and the length is used as it is.
    return control != nullptr ? control->ScaleLength(length) : length;
}

EqPointsLayer::Sizes EqPointsLayer::ComputeSizes() const
{
    return Sizes{ScaleLength(m_handleSize + 10), ScaleLength(m_handleSize + 50), ScaleLength(3), ScaleLength(6),
                 ScaleLength(m_handleSize)};
}

YPoint EqPointsLayer::HandleCentre(const EqBand& band) const
{
    return YPoint{Rint(m_x.ToPixel(band.m_x)), Rint(m_y.ToPixel(band.m_y))};
}

int32_t EqPointsLayer::WidthHandleDistance(const EqBand& band) const
{
    const Sizes s = ComputeSizes();
    // Width 0 puts the handle at the inner distance and width 1 at the outer. With 20 and 60
    // pixels, a width of 0.5 gives 40.
    return Rint(Unit(band.m_width) * (s.outer - s.inner) + s.inner);
}

int32_t EqPointsLayer::GainMarkerDistance(const EqBand& band) const
{
    const Sizes s = ComputeSizes();
    // The gain is taken as a fraction of its 48 dB span, and the sign of the result tells the
    // side: positive is above the handle. With distances 20 and 60, +12 dB gives 0.25 * 2 * 40 +
    // 20 = 40, and -12 dB gives -(60 - 0.25 * 2 * 40) = -40. Full gain of 24 dB either way reaches
    // the outer distance.
    const double g = band.m_dynamicGain / 48.0;
    if (g >= 0.0)
        return Rint(g * 2.0 * (s.outer - s.inner) + s.inner);
    return -Rint(s.outer - (g + 0.5) * 2.0 * (s.outer - s.inner));
}

int32_t EqPointsLayer::BandAt(YPoint point) const
{
    // The target is a square half as large again as the handle, so a radius of 10 accepts 15
    // pixels each way.
    const int32_t h = (3 * m_radius) / 2;
    int32_t found = -1;
    for (int32_t k = 0; k < BandCount(); ++k)
    {
        const EqBand& band = Band(k);
        const auto px = static_cast<int32_t>(m_x.ToPixel(band.m_x));
        const auto py = static_cast<int32_t>(m_y.ToPixel(band.m_y));
        if (std::abs(px - point.x) > h || std::abs(py - point.y) > h)
            continue;
        found = k;
        // The first enabled band under the point wins outright. A disabled one is remembered while
        // the search goes on, so it is returned just when no enabled band is there, and then it is
        // the last one found.
        if (band.m_enabled != 0)
            break;
    }
    return found;
}

int32_t EqPointsLayer::MarkerAt(YPoint point, bool width) const
{
    // A width handle spans the outer distance across and the handle radius up and down; a gain
    // marker the same turned by a quarter.
    const int32_t outer = ComputeSizes().outer;
    for (int32_t k = 0; k < BandCount(); ++k)
    {
        const EqBand& band = Band(k);
        // Disabled bands have no width handles or gain markers on screen, so they cannot be hit
        // here either.
        if (band.m_enabled == 0 || !(width ? HasWidth(band) : HasGain(band)))
            continue;
        const int32_t dx = std::abs(static_cast<int32_t>(m_x.ToPixel(band.m_x)) - point.x);
        const int32_t dy = std::abs(static_cast<int32_t>(m_y.ToPixel(band.m_y)) - point.y);
        // With radius 10 and outer distance 60, a width handle accepts 60 pixels left or right and
        // 10 up or down. The area covers the point handle as well, so callers test BandAt first.
        if (width ? dy <= m_radius && dx <= outer : dx <= m_radius && dy <= outer)
            return k;
    }
    return -1;
}

int32_t EqPointsLayer::WidthHandleAt(YPoint point) const
{
    return (m_display & kWidthHandles) != 0 ? MarkerAt(point, true) : -1;
}

int32_t EqPointsLayer::GainMarkerAt(YPoint point) const
{
    return MarkerAt(point, false);
}

int32_t EqPointsLayer::SelectedCount() const
{
    int32_t n = 0;
    for (int32_t k = 0; k < BandCount(); ++k)
        n += Band(k).m_selected != 0 ? 1 : 0;
    return n;
}

void EqPointsLayer::ClampPoints()
{
    for (int32_t k = 0; k < BandCount(); ++k)
    {
        EqBand& band = Band(k);
        // Written so that NaN fails the comparison and goes to the lower end of the range, where
        // std::min alone would not repair it.
        band.m_x = !(band.m_x >= m_xRange[0]) ? m_xRange[0] : std::min(band.m_x, m_xRange[1]);
        band.m_y = !(band.m_y >= m_yRange[0]) ? m_yRange[0] : std::min(band.m_y, m_yRange[1]);
    }
}

void EqPointsLayer::Fire(YEvent<EqPointArgs>& event, int32_t index, bool post)
{
    EqPointArgs args;
    args.layer = this;
    args.index = index;
    if (post)
        event.PostEvent(args);
    else
        event.ExecuteImmediately(args);
}

void EqPointsLayer::FireOtherSelectedChanged(int32_t k)
{
    for (int32_t i = 0; i < BandCount(); ++i)
        if (i != k && Band(i).m_selected != 0)
            Fire(pointChanged, i);
}

void EqPointsLayer::Report(Pointer& pointer, int32_t index)
{
    // Either the change is announced at once, or it is noted in the pointer's set and announced
    // when the button is released. The set holds 256 bands; a higher index is dropped here, and
    // the release handles the edited band separately.
    if ((m_behaviour & kImmediateReport) != 0)
        Fire(pointChanged, index);
    else if (index >= 0 && index < 256)
        pointer.changed.set(static_cast<std::size_t>(index));
}

void EqPointsLayer::ReportSelection(Pointer& pointer, int32_t index)
{
    Report(pointer, index);
    for (int32_t k = 0; k < BandCount(); ++k)
        if (k != index && Band(k).m_selected != 0)
            Report(pointer, k);
}

void EqPointsLayer::Invalidate(YGraphLayerOwner& owner)
{
    if (YGraphEditor* editor = EditorOf(owner))
        editor->InvalidateLayer(*this);
    else if (YControl* control = owner.GetGraphControl())
        control->Invalidate();
}

bool EqPointsLayer::Inside(YGraphLayerOwner& owner, YPoint point) const
{
    const YControl* control = owner.GetGraphControl();
    if (control == nullptr)
        return owner.GetGraphRect().Contains(point.x, point.y);
    // The whole control counts as inside, margins around the plot included. Right and bottom are
    // exclusive: at width 300, x = 299 is the last one in.
    return point.x >= 0 && point.y >= 0 && point.x < control->GetWidth() && point.y < control->GetHeight();
}

YPoint EqPointsLayer::Pin(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, bool touch)
{
    if (point.x == pointer.last.x && point.y == pointer.last.y)
        return pointer.last;
    YControl* control = owner.GetGraphControl();
    // What the control returns becomes the reference for the next move, so differences are
    // measured from where the pointer ended up and not from where the event reported it.
    pointer.last = control != nullptr ? control->MovePointerTo(pointer.last, point, touch) : point;
    return pointer.last;
}

int32_t EqPointsLayer::OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event)
{
    if (event.kind == YControlEvent::kFocusLost)
    {
        // Losing the focus can mean that no release follows, so the drags of all pointers end
        // here.
        for (Pointer& pointer : m_pointers)
            EndDrag(pointer);
        return 0;
    }
    // The touch number indexes m_pointers, hence the check before it is used.
    if (event.touch < 0 || event.touch >= kPointers)
        return 0;
    Pointer& pointer = m_pointers[event.touch];
    const YPoint point{event.x, event.y};
    try
    {
        switch (event.kind)
        {
        case YControlEvent::kLeftDown:
            return MouseDown(owner, pointer, point, event.modifiers);
        case YControlEvent::kLeftUp:
        {
            // Both facts are read first because EndDrag below resets the pointer.
            const bool active = DraggedBand(pointer) >= 0;
            const bool rubber = pointer.rubberBand;
            bool fired = false;
            // Announces the changes gathered during the drag. The edited band is included even if
            // it never moved, and the limit of 256 is the size of the set being tested.
            for (int32_t k = 0; k < std::min(BandCount(), 256); ++k)
                if (pointer.changed.test(static_cast<std::size_t>(k)) || k == m_model.m_editedBand)
                {
                    Fire(pointChanged, k);
                    fired = true;
                }
            // The loop above cannot reach a band past the set's size, so such a band gets its
            // event here.
            if (active && (m_behaviour & kImmediateReport) == 0 && m_model.m_editedBand >= 256)
                Fire(pointChanged, m_model.m_editedBand);
            // Cleared after the change events, so their listeners still find the edited band in
            // the model, and before dragEnded, whose listeners no longer do.
            SetEditedBand(-1);
            EndDrag(pointer);
            if (active || rubber)
                Invalidate(owner);
            return active || fired ? 1 : 0;
        }
        case YControlEvent::kRightDown:
            EndDrag(pointer);
            m_rightPress = -1;
            if (!Inside(owner, point))
                return 0;
            // Remembers what was pressed, trying the point before its width handle and gain
            // marker. RightUp acts on it when the release lands on the same band.
            m_rightPress = BandAt(point);
            if (m_rightPress < 0)
                m_rightPress = WidthHandleAt(point);
            if (m_rightPress < 0)
                m_rightPress = GainMarkerAt(point);
            return m_rightPress >= 0 ? 1 : 0;
        case YControlEvent::kRightUp:
            return RightUp(owner, point);
        case YControlEvent::kLeftDoubleClick:
            return DoubleClick(owner, pointer, point);
        case YControlEvent::kMouseMove:
            return MouseMove(owner, pointer, point, event.modifiers, event.touch != 0);
        case YControlEvent::kWheel:
            return Wheel(owner, point, event.code, event.modifiers);
        default:
            return 0;
        }
    }
    catch (const YException&)
    {
        // The lock refused: the gesture is abandoned.
        return 0;
    }
}

void EqPointsLayer::SetEditedBand(int32_t band)
{
    // The audio thread's rebuild reads what a band listen solos under the model's lock.
    const YScopedLock lock(m_model.m_lock);
    m_model.m_editedBand = band;
    // Width listening goes with the edited band; moving on to another band does not clear it here.
    if (band < 0)
        m_model.m_widthListen = 0;
}

int32_t EqPointsLayer::MouseDown(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, uint8_t keys)
{
    // A press without the release of the last one ends that drag first.
    EndDrag(pointer);
    // Has to follow EndDrag, which resets the whole pointer, last position included.
    pointer.last = point;
    if (!Inside(owner, point))
        return 0;
    const bool shift = (keys & YControlEvent::kShift) != 0;
    auto selectOnly = [this](int32_t index) {
        for (int32_t k = 0; k < BandCount(); ++k)
            Band(k).m_selected = k == index ? 1 : 0;
    };
    if (const int32_t k = BandAt(point); k >= 0)
    {
        EqBand& band = Band(k);
        const bool was = band.m_selected != 0;
        pointer.band = k;
        SetEditedBand(k);
        // Shift toggles the band and leaves the others alone. A plain press on an unselected band
        // selects it by itself, while one on a selected band keeps the selection, so that the
        // group can be dragged.
        if (shift)
            band.m_selected = was ? 0 : 1;
        else if (!was)
            selectOnly(k);
        Fire(pointPressed, k, true);
        Fire(pointChanged, k);
        Fire(pointDragStart, k);
        // Fired just when this press turned the selection on, not when the band was already
        // selected or Shift removed it.
        if (!was && band.m_selected != 0)
            Fire(pointSelected, k);
        Invalidate(owner);
        return 1;
    }
    if (const int32_t k = WidthHandleAt(point); k >= 0)
    {
        pointer.width = k;
        // The side grabbed decides the drag direction: pulling away from the point widens the band
        // on either side.
        pointer.leftSide = point.x < HandleCentre(Band(k)).x;
        SetEditedBand(k);
        if (Band(k).m_selected == 0)
            selectOnly(k);
        Fire(widthDragStart, k);
        Invalidate(owner);
        return 1;
    }
    if (const int32_t k = GainMarkerAt(point); k >= 0)
    {
        pointer.gain = k;
        pointer.leftSide = true;
        SetEditedBand(k);
        if (Band(k).m_selected == 0)
            selectOnly(k);
        Fire(gainDragStart, k);
        Invalidate(owner);
        return 1;
    }
    // A press on empty ground clears the selection. A rubber band follows if the behaviour allows
    // it, no modifier is held and at least one band is enabled, since disabled ones cannot be
    // caught by it.
    bool anyEnabled = false;
    for (int32_t k = 0; k < BandCount(); ++k)
    {
        Band(k).m_selected = 0;
        anyEnabled = anyEnabled || Band(k).m_enabled != 0;
    }
    const uint8_t held = YControlEvent::kControl | YControlEvent::kAlt | YControlEvent::kShift;
    if ((m_behaviour & kRubberBand) != 0 && (keys & held) == 0 && anyEnabled)
    {
        pointer.rubberBand = true;
        // Both corners start at the press. They are kept in axis coordinates, and Paint maps them
        // to pixels again, so the rectangle stays with the bands if the view changes.
        m_rubber[0] = m_rubber[2] = m_x.ToCoordinate(point.x);
        m_rubber[1] = m_rubber[3] = m_y.ToCoordinate(point.y);
    }
    Invalidate(owner);
    return 0;
}

int32_t EqPointsLayer::DraggedBand(const Pointer& pointer) noexcept
{
    return pointer.band >= 0 ? pointer.band : pointer.width >= 0 ? pointer.width : pointer.gain;
}

void EqPointsLayer::EndDrag(Pointer& pointer)
{
    // The index is saved before the reset wipes it, and the event goes out after it, so a listener
    // finds the pointer already idle. Changes not yet reported are dropped with the reset, so the
    // release has to fire them before calling this.
    const int32_t dragged = DraggedBand(pointer);
    pointer = Pointer{};
    if (dragged >= 0)
        Fire(dragEnded, dragged);
}

int32_t EqPointsLayer::MouseMove(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, uint8_t keys, bool touch)
{
    const bool ctrl = (keys & YControlEvent::kControl) != 0;
    const bool alt = (keys & YControlEvent::kAlt) != 0;
    const bool shift = (keys & YControlEvent::kShift) != 0;
    // Change per pixel for width and gain: 40 pixels move a width by 0.2, or by 0.02 with Ctrl.
    const double s = ctrl ? 0.0005 : 0.005;
    const bool several = SelectedCount() >= 2;
    const int32_t edited = DraggedBand(pointer);
    if (edited >= 0 && edited < BandCount())
    {
        bool pin = true;
        {
            const YScopedLock lock(m_model.m_lock);
            EqBand& band = Band(edited);
            // The values before the move are kept so that the real change can be worked out after
            // clamping.
            const double x0 = band.m_x, y0 = band.m_y, w0 = band.m_width, d0 = band.m_dynamicGain;
            if (pointer.band >= 0)
            {
                // Alt and Shift together trade the vertical movement for width: 20 pixels up
                // narrow the band by 0.1. The model's width listen flag is raised meanwhile and
                // dropped as soon as the drag goes on without both keys.
                if (alt && shift && HasWidth(band))
                {
                    band.m_x = m_x.ToCoordinate(point.x);
                    band.m_width = Unit(w0 - (pointer.last.y - point.y) * s);
                    m_model.m_widthListen = 1;
                    pin = ctrl;
                }
                else
                {
                    m_model.m_widthListen = 0;
                    pin = ctrl;
                    if (!ctrl)
                    {
                        // Shift holds X and Alt holds Y. With both held on a band without width,
                        // neither moves.
                        if (!shift)
                            band.m_x += (point.x - pointer.last.x) * m_x.inverse;
                        if (!alt)
                            band.m_y += (point.y - pointer.last.y) * m_y.inverse;
                    }
                    else
                    {
                        // In a fine drag a pixel is worth 0.0005 of the axis range, reduced by the
                        // zoom when the layer follows it. On a range of 0..1, 10 pixels move the
                        // band by 0.005, and by 0.00125 when a quarter of the axis is in view.
                        const double spanX =
                            HasFlag(kFollowXZoom) ? owner.GetXZoomEnd() - owner.GetXZoomStart() : 1.0;
                        const double spanY =
                            HasFlag(kFollowYZoom) ? owner.GetYZoomEnd() - owner.GetYZoomStart() : 1.0;
                        if (!shift)
                            band.m_x += (m_xRange[1] - m_xRange[0]) * 0.0005 * spanX * (point.x - pointer.last.x);
                        if (!alt)
                            band.m_y += (m_yRange[1] - m_yRange[0]) * 0.0005 * spanY * (pointer.last.y - point.y);
                    }
                }
            }
            else if (pointer.width >= 0)
            {
                const int32_t dx = pointer.leftSide ? pointer.last.x - point.x : point.x - pointer.last.x;
                band.m_width = Unit(w0 + dx * s);
            }
            else
            {
                // Gain is moved on a 0..1 scale, where 0.5 is 0 dB, and then converted back. From
                // 0 dB, 20 pixels up give 0.6, which is 4.8 dB; the ends are -24 and 24 dB.
                const double w = Unit(0.5 + d0 / 48.0 - (point.y - pointer.last.y) * s);
                band.m_dynamicGain = 48.0 * w - 24.0;
            }
            // Clamped before the differences are taken, so the other bands move by what the edited
            // one really moved. Once it rests at the edge of the range, the rest of the group
            // stops too.
            ClampPoints();
            const double dx = band.m_x - x0, dy = band.m_y - y0, dw = band.m_width - w0;
            const double dg = (band.m_dynamicGain - d0) / 48.0;
            if (several)
                for (int32_t k = 0; k < BandCount(); ++k)
                {
                    EqBand& other = Band(k);
                    if (k == edited || other.m_selected == 0)
                        continue;
                    other.m_x += dx;
                    other.m_y += dy;
                    other.m_width = Unit(other.m_width + dw);
                    // The change is added on the same 0..1 scale, so a band at 20 dB that is
                    // raised by 4.8 dB stops at 24.
                    if (pointer.gain >= 0)
                        other.m_dynamicGain = 48.0 * Unit(other.m_dynamicGain / 48.0 + 0.5 + dg) - 24.0;
                }
            // The other bands may sit closer to an edge than the edited one and need their own
            // clamping.
            ClampPoints();
        }
        if (several)
            ReportSelection(pointer, edited);
        else
            Report(pointer, edited);
        Invalidate(owner);
        if (pin)
            Pin(owner, pointer, point, touch);
        else
            pointer.last = point;
        return 1;
    }
    if (pointer.rubberBand)
    {
        m_rubber[2] = m_x.ToCoordinate(point.x);
        m_rubber[3] = m_y.ToCoordinate(point.y);
        // The drag may run in any direction, so the corners are sorted first. The tiny allowance
        // keeps a band lying exactly on the edge inside despite rounding.
        const double x0 = std::min(m_rubber[0], m_rubber[2]), x1 = std::max(m_rubber[0], m_rubber[2]) + 1e-10;
        const double y0 = std::min(m_rubber[1], m_rubber[3]), y1 = std::max(m_rubber[1], m_rubber[3]) + 1e-10;
        for (int32_t k = 0; k < BandCount(); ++k)
        {
            EqBand& band = Band(k);
            const bool outside =
                band.m_x + 1e-10 < x0 || x1 < band.m_x || band.m_y + 1e-10 < y0 || y1 < band.m_y;
            // Set anew at every move, so bands are released again when the rectangle shrinks away
            // from them.
            band.m_selected = band.m_enabled != 0 && !outside ? 1 : 0;
        }
        Invalidate(owner);
        pointer.last = point;
        return 1;
    }
    pointer.last = point;
    return 0;
}

int32_t EqPointsLayer::DoubleClick(YGraphLayerOwner& owner, Pointer& pointer, YPoint point)
{
    EndDrag(pointer);
    if (!Inside(owner, point))
        return 0;
    const bool several = SelectedCount() >= 2;
    if (const int32_t k = BandAt(point); k >= 0)
    {
        {
            const YScopedLock lock(m_model.m_lock);
            // The clicked band decides for the whole selection. If it was on, every selected band
            // goes off, including those that were off already, instead of each being flipped.
            const uint8_t on = Band(k).m_enabled != 0 ? 0 : 1;
            Band(k).m_enabled = on;
            if (several)
                for (int32_t i = 0; i < BandCount(); ++i)
                    if (Band(i).m_selected != 0)
                        Band(i).m_enabled = on;
        }
        Fire(pointEnabledChanged, k);
        if (several)
            FireOtherSelectedChanged(k);
        Invalidate(owner);
        return 1;
    }
    if (const int32_t k = WidthHandleAt(point); k >= 0)
    {
        Band(k).m_width = kResetWidth;
        Fire(pointChanged, k);
        Invalidate(owner);
        return 1;
    }
    if (const int32_t k = GainMarkerAt(point); k >= 0)
    {
        Band(k).m_dynamicGain = 0.0;
        Fire(pointChanged, k);
        Invalidate(owner);
        return 1;
    }
    // A double click on empty ground brings back a disabled band at that spot, held within the
    // axis ranges.
    const double vx = std::clamp(m_x.ToCoordinate(point.x), m_xRange[0], m_xRange[1]);
    const double vy = std::clamp(m_y.ToCoordinate(point.y), m_yRange[0], m_yRange[1]);
    int32_t nearest = -1;
    double best = 0.0;
    for (int32_t k = 0; k < BandCount(); ++k)
    {
        const EqBand& band = Band(k);
        if (band.m_enabled != 0)
            continue;
        // Squared distance in axis units is enough for a comparison. On a tie the lower index
        // stays.
        const double d = (band.m_x - vx) * (band.m_x - vx) + (band.m_y - vy) * (band.m_y - vy);
        if (nearest < 0 || d < best)
            nearest = k, best = d;
    }
    // With every band in use there is nothing to bring back, and the event is not taken.
    if (nearest < 0)
        return 0;
    {
        // The audio thread rebuilds its stages from the bands under the same lock.
        const YScopedLock lock(m_model.m_lock);
        EqBand& band = Band(nearest);
        if (auto* level = dynamic_cast<YLevelBand*>(&band))
            level->Reset();
        else
            band.ResetToDefaults();
        // Set after the reset so that the defaults cannot replace the new state and position.
        band.m_enabled = 1;
        band.m_x = vx;
        band.m_y = vy;
    }
    // The new band counts as grabbed, so moving on with the button still held drags it.
    pointer.band = nearest;
    pointer.last = point;
    SetEditedBand(nearest);
    Fire(pointEnabledChanged, nearest);
    Invalidate(owner);
    return 1;
}

int32_t EqPointsLayer::RightUp(YGraphLayerOwner& owner, YPoint point)
{
    const int32_t j = m_rightPress;
    // Taken and cleared at once, so a press serves one release, even if the release is ignored.
    m_rightPress = -1;
    if (!Inside(owner, point) || j < 0 || j >= BandCount())
        return 0;
    if (BandAt(point) == j)
    {
        Fire(pointRightClick, j, true);
        return 1;
    }
    const bool width = WidthHandleAt(point) == j;
    const bool gain = !width && GainMarkerAt(point) == j;
    // The press was on a band, so the release still counts as taken although it ended elsewhere
    // and changes nothing.
    if (!width && !gain)
        return 1;
    const bool several = SelectedCount() >= 2;
    {
        const YScopedLock lock(m_model.m_lock);
        // The reset reaches the pressed band and, when two or more are selected, each selected
        // one, even if the pressed band is not among them.
        for (int32_t k = 0; k < BandCount(); ++k)
            if (k == j || (several && Band(k).m_selected != 0))
            {
                if (width)
                    Band(k).m_width = kResetWidth;
                else
                    Band(k).m_dynamicGain = 0.0;
            }
        ClampPoints();
    }
    Fire(pointChanged, j);
    for (int32_t k = 0; k < BandCount(); ++k)
        if (several && k != j && Band(k).m_selected != 0)
            Fire(pointChanged, k);
    Invalidate(owner);
    return 1;
}

int32_t EqPointsLayer::Wheel(YGraphLayerOwner& owner, YPoint point, int32_t delta, uint8_t keys)
{
    if ((keys & YControlEvent::kAlt) != 0 || !Inside(owner, point) || BandCount() == 0)
        return 0;
    const int32_t k = BandAt(point);
    if (k < 0 || !HasWidth(Band(k)))
        return 0;
    // Whole notches count 120 each, so 240 gives 2. Smaller deltas from finer wheels count as one
    // notch in their direction, so 30 gives 1 and -30 gives -1.
    const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    const Sizes s = ComputeSizes();
    // One notch moves the width handle by one pixel: with distances 20 and 60 the step is 1/40 =
    // 0.025.
    const double step = (keys & YControlEvent::kControl) != 0 ? 0.0005 : 1.0 / (s.outer - s.inner);
    const bool several = SelectedCount() >= 2;
    {
        const YScopedLock lock(m_model.m_lock);
        const double w0 = Band(k).m_width;
        Band(k).m_width = Unit(w0 + notches * step);
        // Measured after limiting, so from 0.99 a step of 0.025 passes on just 0.01 to the other
        // selected bands.
        const double dw = Band(k).m_width - w0;
        if (several)
            for (int32_t i = 0; i < BandCount(); ++i)
                if (i != k && Band(i).m_selected != 0)
                    Band(i).m_width = Unit(Band(i).m_width + dw);
        ClampPoints();
    }
    Fire(pointChanged, k);
    if (several)
        FireOtherSelectedChanged(k);
    Invalidate(owner);
    return 1;
}

int32_t EqPointsLayer::GetCursor(YGraphLayerOwner&, YPoint point) const
{
    // The cursor follows the first pointer. During a drag it keeps one shape whatever lies
    // beneath; otherwise the tests run in the same order as in MouseDown, so the shape tells what
    // a press would grab.
    const Pointer& mouse = m_pointers[0];
    if (mouse.band >= 0 || mouse.width >= 0 || mouse.gain >= 0)
        return kCursorHollow;
    if (BandAt(point) >= 0)
        return kCursorMove;
    if (WidthHandleAt(point) >= 0)
        return kCursorLeftRight;
    if (GainMarkerAt(point) >= 0)
        return kCursorUpDown;
    return -1;
}

void EqPointsLayer::GetHelpInfo(YGraphLayerHelp& help) const
{
    help.items.Add(YString("<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point "
                           "width</i>. Hold <control>Ctrl</control> for more precision. Hold <control>Shift</control> "
                           "to keep the X coordinate fixed and move just with Y. Hold <control>Alt</control> to keep "
                           "the Y coordinate fixed and move just with X. Hold <control>Alt + Shift</control> to "
                           "control the X coordinate and point width."));
    help.items.Add(YString("<control>Left mouse button double-click</control> enables or disables the point."));
    help.items.Add(YString("<control>Shift and left mouse button click</control> on a point adds the point to the "
                           "selection, which is highlighted by a circle around the point. It then lets you drag and "
                           "change the parameters of all points in the selection at once."));
    help.items.Add(YString("<control>Mouse wheel</control> modifies a <i>point width</i>. Hold "
                           "<control>Ctrl</control> for more accuracy."));
    if (m_typeMenuHelp)
        help.items.Add(
            YString("<control>Right mouse button</control> can be used to change filter type of a band."));
}

void EqPointsLayer::ResetState(YGraphLayerOwner&)
{
    for (Pointer& pointer : m_pointers)
        EndDrag(pointer);
    m_rightPress = -1;
}

bool EqPointsLayer::StoreState(YXMLNode& node)
{
    m_model.StoreBands(YStoreContext{YStoreContext::kSave, &node});
    return true;
}

void EqPointsLayer::LoadState(YXMLNode& node)
{
    m_model.StoreBands(YStoreContext{0, &node});
    // Stored positions may lie outside the current ranges and are brought back in before use.
    ClampPoints();
}

YString EqPointsLayer::FormatWidthReadout(const EqBand& band)
{
    return YFormatter(YString::FromLiteral("Q {0.2}")).ArgDouble(EqBand::WidthToQ(Unit(band.m_width))).GetResult();
}

YString EqPointsLayer::FormatDynamicGain(const EqBand& band)
{
    return YFormatter(YString::FromLiteral("Dynamic gain {+0.2} dB")).ArgDouble(band.m_dynamicGain).GetResult();
}

void EqPointsLayer::Paint(YGraphLayerOwner& owner, YDrawer& drawer)
{
    if (BandCount() == 0)
        return;
    YGraphEditor* editor = EditorOf(owner);
    YClipGuard frame(drawer, editor != nullptr ? editor->GetFrameRect() : owner.GetGraphRect(), true);
    if (frame.IsEmpty())
        return;
    // The mappings are renewed before anything is placed, since every pixel position below comes
    // from them.
    UpdateMapping(owner);
    YColor colour;
    GetColor(colour, drawer);
    const int32_t guideMetric = drawer.GetStyleMetric(kMetricGuideAlpha);
    const uint32_t guideAlpha = guideMetric > 0 ? static_cast<uint32_t>(guideMetric) : 25u;
    // The metric scales the layer's alpha in 256ths: the default 25 turns alpha 255 into 25.
    const YColor guide = colour.WithAlpha(((colour.Alpha() + 1u) * guideAlpha) >> 8);
    Sizes sizes = ComputeSizes();
    // Starting value for the hit tests; PaintBand replaces it when a band has an icon.
    m_radius = sizes.radius;
    try
    {
        const YScopedLock lock(m_model.m_lock);
        YClipGuard layer(drawer, editor != nullptr ? editor->GetLayerRect() : owner.GetGraphRect(), true);
        if (!layer.IsEmpty())
        {
            // Painted from last to first so that the lowest index ends on top, in keeping with
            // BandAt, which prefers the first enabled band.
            for (int32_t k = BandCount() - 1; k >= 0; --k)
                PaintBand(owner, drawer, k, sizes, colour, guide);
            const Pointer& mouse = m_pointers[0];
            if (mouse.rubberBand)
            {
                const int32_t x0 = Rint(m_x.ToPixel(m_rubber[0])), x1 = Rint(m_x.ToPixel(m_rubber[2]));
                const int32_t y0 = Rint(m_y.ToPixel(m_rubber[1])), y1 = Rint(m_y.ToPixel(m_rubber[3]));
                YGraphEditor::DrawSelectionRect(
                    drawer, YRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, 3);
            }
        }
        const Pointer& mouse = m_pointers[0];
        const int32_t dragged = mouse.band >= 0 ? mouse.band : mouse.width >= 0 ? mouse.width : mouse.gain;
        // The model may hold fewer bands than when the drag began, so the index is checked again.
        if (dragged >= 0 && dragged < BandCount())
        {
            const EqBand& band = Band(dragged);
            YString text;
            const bool width = (m_display & kWidthHandles) != 0 && HasWidth(band);
            if (mouse.band >= 0)
            {
                const double point[2] = {band.m_x, band.m_y};
                FormatGraphPoint(text, owner, point);
                if (width)
                    text.Append(YString::FromLiteral("\n")).Append(FormatWidthReadout(band));
                if (HasGain(band))
                    text.Append(YString::FromLiteral("\n")).Append(FormatDynamicGain(band));
            }
            else
                text = mouse.width >= 0 ? FormatWidthReadout(band) : FormatDynamicGain(band);
            YGraphReadout& readout = owner.GetReadout();
            readout.text = text;
            readout.colour = YColor(0u);
            readout.position = HandleCentre(band);
        }
    }
    catch (const YException&)
    {
        // The lock refused: this paint shows no bands.
    }
}

void EqPointsLayer::PaintBand(YGraphLayerOwner& owner, YDrawer& drawer, int32_t index, Sizes& sizes,
                              YColor layer, YColor guide)
{
    (void)owner;
    const EqBand& band = Band(index);
    // An icon without pixels is treated as none, so the band falls back to a plain disc.
    const YBitmap* icon =
        band.m_icon != nullptr && band.m_icon->GetWidth() > 0 && band.m_icon->GetHeight() > 0 ? band.m_icon : nullptr;
    YSize iconSize{0, 0};
    if (icon != nullptr)
    {
        const int32_t density = std::max<int32_t>(icon->GetDensity(), 1);
        iconSize = YSize{ScaleLength(icon->GetWidth()) / density, ScaleLength(icon->GetHeight()) / density};
        // The icon's size takes over as handle size for later size computations, and the radius
        // goes through the shared sizes to the bands painted after this one.
        m_handleSize = iconSize.width / 2;
        m_radius = sizes.radius = iconSize.width / 2;
    }
    const YPoint p = HandleCentre(band);
    YColor reference;
    drawer.GetStyleColor(reference, 1);
    const uint32_t light = std::clamp<uint32_t>(std::max({reference.Red(), reference.Green(), reference.Blue()}), 50u,
                                                200u);
    const YColor table = YStartupValues::GetBandColor(index);
    YColor base = layer;
    uint32_t baseAlpha = layer.Alpha();
    if (table.Alpha() != 0)
    {
        // The table colour is scaled so that its strongest component reaches the chosen
        // brightness: with light at 200, (100, 50, 0) becomes (200, 100, 0). The 1 in the list
        // prevents a division by zero for black.
        const uint32_t m = std::max({table.Red(), table.Green(), table.Blue(), uint8_t(1)});
        base = YColor::FromRGBA(static_cast<uint8_t>(table.Red() * light / m),
                                static_cast<uint8_t>(table.Green() * light / m),
                                static_cast<uint8_t>(table.Blue() * light / m), 255);
        baseAlpha = table.Alpha();
    }
    const int32_t pointMetric = drawer.GetStyleMetric(kMetricPointAlpha);
    const uint32_t pointAlpha = pointMetric > 0 ? static_cast<uint32_t>(pointMetric) : 230u;
    // A disabled band keeps about a fifth of the layer's alpha: 255 becomes 50.
    const uint32_t a = band.m_enabled != 0 ? layer.Alpha() : (layer.Alpha() * 51u) >> 8;
    // Layer, style and colour alphas are multiplied in 256ths. With 255 for layer and colour and
    // the default 230, an enabled band gets 230 and a disabled one 45.
    const uint32_t alpha = ((baseAlpha + 1u) * ((a * (pointAlpha + 1u)) >> 8)) >> 8;
    const YColor handle = base.WithAlpha(alpha);
    const int32_t r = sizes.radius, t = sizes.thickness / 2, h = sizes.tick / 2;

    if (band.m_enabled != 0)
    {
        const YRect& f = GetOwner() != nullptr && EditorOf(*GetOwner()) != nullptr
                             ? EditorOf(*GetOwner())->GetFrameRect()
                             : GetOwner()->GetGraphRect();
        const YColor line = (m_behaviour & kRings) != 0 ? guide : handle;
        const bool left = (m_behaviour & kGuideLeft) != 0, right = (m_behaviour & kGuideRight) != 0;
        const bool top = (m_behaviour & kGuideTop) != 0, bottom = (m_behaviour & kGuideBottom) != 0;
        // A guide runs from the frame's edge to the point; where a side is switched off, the line
        // ends at the point itself.
        if (left || right)
            Fill(drawer, left ? f.left : p.x, p.y, right ? f.right : p.x, p.y, line);
        if (top || bottom)
            Fill(drawer, p.x, top ? f.top : p.y, p.x, bottom ? f.bottom : p.y, line);
        if ((m_display & kWidthHandles) != 0 && HasWidth(band))
        {
            // Each side gets a bar from the handle's edge outward and an upright tick at the width
            // distance.
            const int32_t b = Rint(Unit(band.m_width) * (sizes.outer - sizes.inner) + sizes.inner);
            Fill(drawer, p.x - b + t, p.y - t, p.x - r, p.y + t, handle);
            Fill(drawer, p.x - b - t, p.y - h, p.x - b + t, p.y + h, handle);
            Fill(drawer, p.x + r, p.y - t, p.x + b - t, p.y + t, handle);
            Fill(drawer, p.x + b - t, p.y - h, p.x + b + t, p.y + h, handle);
        }
        if (HasGain(band))
        {
            auto marker = [&](int32_t distance) {
                // A vertical bar from the handle's edge to the marker and a tick across it.
                const int32_t y = p.y - distance;
                if (distance > 0)
                    Fill(drawer, p.x - t, y + t, p.x + t, p.y - r, handle);
                else
                    Fill(drawer, p.x - t, p.y + r, p.x + t, y - t, handle);
                Fill(drawer, p.x - h, y - t, p.x + h, y + t, handle);
            };
            // Within about 0.05 dB of zero the gain has no clear side, so a marker is drawn on
            // both, at the inner distance.
            if (std::fabs(band.m_dynamicGain / 48.0) < 0.001)
            {
                marker(sizes.inner);
                marker(-sizes.inner);
            }
            else
                marker(GainMarkerDistance(band));
        }
    }
    // Without rings the handle itself is not drawn either; guides, width handles and gain markers
    // are already on screen by now.
    if ((m_behaviour & kRings) == 0)
        return;
    if (band.m_selected != 0)
    {
        const int32_t r2 = drawer.ScaleX(8) + r;
        const int32_t size = 2 * r2 + 1;
        // The ring mask is kept between paints and rebuilt when its size changes. A full disc is
        // drawn and its centre cleared: a radius of 10 and a margin of 8 give an outer radius of
        // 18 and a 37 pixel square.
        if (m_ring.GetWidth() != size || m_ring.GetHeight() != size)
        {
            m_ring.Create(YSize{size, size});
            m_ring.Fill(0);
            m_ring.FillCircle(YPoint{r2, r2}, r2, 255);
            m_ring.FillCircle(YPoint{r2, r2}, r, 0);
        }
        drawer.AlphaMask(YRect{p.x - r2, p.y - r2, p.x + r2, p.y + r2}, m_ring, YPoint{0, 0},
                         base.WithAlpha(((alpha + 1u) * 60u) >> 8), kAlphaBlend);
    }
    // Icons are drawn with the band's own alpha and no tint; one already at its target size is
    // copied directly and others are stretched around the point.
    if (icon == nullptr)
        drawer.FillCircle(p, r, handle, kAlphaBlend);
    else if (iconSize.width == icon->GetWidth() && iconSize.height == icon->GetHeight())
    {
        const int32_t left = p.x - iconSize.width / 2, top = p.y - iconSize.height / 2;
        drawer.BitBlt(YRect{left, top, left + iconSize.width - 1, top + iconSize.height - 1}, *icon, YPoint{0, 0},
                      static_cast<uint8_t>(a), kAlphaBlend);
    }
    else
        drawer.StretchBltCentered(p, *icon, iconSize, static_cast<uint8_t>(a), kAlphaBlend);
}
