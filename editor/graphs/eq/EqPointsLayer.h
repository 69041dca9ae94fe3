#pragma once

#include "graphics/raster/YAlphaMask.h"
#include "gui/shared/graphs/YGraph.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventArgs.h"

#include <bitset>
#include <cstdint>

class EqBand;
class YEqGraph;
struct YControlEvent;

/// The argument of a band handle event: the layer and the band's index.
struct EqPointArgs : YEventArgs
{
    class EqPointsLayer* layer = nullptr;
    int32_t index = -1;
};

/// The bands of an equalizer as draggable handles over the frequency/gain plane of a graph editor:
/// a band moves in frequency and gain (Shift keeps X, Alt keeps Y, Ctrl is fine and holds the
/// cursor), its width handles change its width (Alt + Shift on a band moves X and the width and
/// listens to the band), the wheel changes a width, a dynamic-gain marker (equalizers whose bands
/// have one) changes the level-dependent gain, a double click enables or disables a band or
/// places the nearest disabled band at the mouse, and Shift-clicks and rubber bands select bands
/// that are then edited together. Right press and release on a band reports it (its type menu);
/// on a width handle it resets the width, on a gain marker the dynamic gain.
///
/// The bands are the model's; every change of band values happens under the model's lock, and the
/// events fire after it is released. X is log10 of Hz, Y dB. GUI thread.
class EqPointsLayer : public YGraph
{
public:
    /// Display bits: dynamic-gain markers, width handles (and the Q readout).
    static constexpr uint8_t kGainMarkers = 0x01, kWidthHandles = 0x08;
    /// Behaviour bits: report changes at once (else at the release), guide lines from the left, to
    /// the right, from the top, to the bottom, rings and bodies, rubber-band selection.
    static constexpr uint8_t kImmediateReport = 0x01, kGuideLeft = 0x02, kGuideRight = 0x04, kGuideTop = 0x08,
                             kGuideBottom = 0x10, kRings = 0x20, kRubberBand = 0x40;
    static constexpr int32_t kPointers = 16;
    static constexpr double kResetWidth = 0.8746168546108438;

    /// Handles over the model's bands, ranges log10(20)..log10(20000) and -24..24 dB, width
    /// handles on; the model's edited-band and width-listen fields receive the gestures.
    explicit EqPointsLayer(YEqGraph& model);

    void GetDefaultRange(double& xMin, double& xMax, double& yMin, double& yMax) const override;
    void Paint(YGraphLayerOwner& owner, YDrawer& drawer) override;
    int32_t OnMouseEvent(YGraphLayerOwner& owner, YControlEvent& event) override;
    int32_t GetCursor(YGraphLayerOwner& owner, YPoint point) const override;
    void GetHelpInfo(YGraphLayerHelp& help) const override;
    void ResetState(YGraphLayerOwner& owner) override;
    /// The bands as "point" children; loading limits every band to the ranges.
    bool StoreState(YXMLNode& node) override;
    void LoadState(YXMLNode& node) override;

    /// The band whose handle is under a point of the editor: the first enabled one in list order,
    /// else the last disabled one; -1 when none.
    int32_t BandAt(YPoint point) const;
    /// The first enabled band with a width whose width handle is under the point; -1 when none.
    int32_t WidthHandleAt(YPoint point) const;
    /// The first enabled band with a dynamic gain whose marker is under the point; -1 when none.
    int32_t GainMarkerAt(YPoint point) const;
    /// The band's handle centre in editor pixels (rounded).
    YPoint HandleCentre(const EqBand& band) const;
    /// Pixels from a band's centre to its width ticks, and to its dynamic-gain marker (negative:
    /// below the band).
    int32_t WidthHandleDistance(const EqBand& band) const;
    int32_t GainMarkerDistance(const EqBand& band) const;

    /// The readout of a band's width: "Q " and the quality factor with two decimals.
    static YString FormatWidthReadout(const EqBand& band);
    /// "Dynamic gain {+0.2} dB" of the band's dynamic gain.
    static YString FormatDynamicGain(const EqBand& band);

    uint8_t m_display = 0x7E;
    uint8_t m_behaviour = 0x7B;
    /// Logical pixels.
    int32_t m_handleSize = 8;
    /// The help offers the right button's type change.
    bool m_typeMenuHelp = true;

    YEvent<EqPointArgs> pointSelected;
    /// Posted.
    YEvent<EqPointArgs> pointPressed;
    YEvent<EqPointArgs> pointRightClick;
    YEvent<EqPointArgs> pointChanged;
    YEvent<EqPointArgs> pointEnabledChanged;
    /// A press on a band's handle, on its width handle or on its dynamic-gain marker starts a drag
    /// of that band (and of the bands selected with it); dragEnded fires with the same index when
    /// the button goes up, the right button goes down, a double click comes, the editor loses the
    /// focus or the layer's state is reset.
    YEvent<EqPointArgs> pointDragStart;
    YEvent<EqPointArgs> widthDragStart;
    YEvent<EqPointArgs> gainDragStart;
    YEvent<EqPointArgs> dragEnded;

private:
    struct Pointer
    {
        int32_t band = -1;
        int32_t width = -1;
        int32_t gain = -1;
        bool leftSide = false;
        bool rubberBand = false;
        YPoint last;
        std::bitset<256> changed;
    };
    struct Sizes
    {
        int32_t inner, outer, thickness, tick, radius;
    };

    Sizes ComputeSizes() const;
    /// A length in logical pixels scaled as the editor's window style scales it.
    int32_t ScaleLength(int32_t length) const;
    /// The band a pointer drags by its handle, width handle or gain marker; -1 when none.
    static int32_t DraggedBand(const Pointer& pointer) noexcept;
    /// Clears a pointer's state; a drag it held ends (dragEnded).
    void EndDrag(Pointer& pointer);
    int32_t MarkerAt(YPoint point, bool width) const;
    int32_t BandCount() const noexcept;
    EqBand& Band(int32_t index) const;
    int32_t SelectedCount() const;
    bool HasWidth(const EqBand& band) const;
    bool HasGain(const EqBand& band) const;
    void ClampPoints();
    void Report(Pointer& pointer, int32_t index);
    void Fire(YEvent<EqPointArgs>& event, int32_t index, bool post = false);
    /// Tells of a change of every selected band but k (the others of a group move).
    void FireOtherSelectedChanged(int32_t k);
    void ReportSelection(Pointer& pointer, int32_t index);
    void Invalidate(YGraphLayerOwner& owner);
    bool Inside(YGraphLayerOwner& owner, YPoint point) const;
    YPoint Pin(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, bool touch);
    /// Marks the band being edited (-1: none, which also ends a width listen), under the model's lock.
    void SetEditedBand(int32_t band);
    int32_t MouseDown(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, uint8_t keys);
    int32_t MouseMove(YGraphLayerOwner& owner, Pointer& pointer, YPoint point, uint8_t keys, bool touch);
    int32_t DoubleClick(YGraphLayerOwner& owner, Pointer& pointer, YPoint point);
    int32_t RightUp(YGraphLayerOwner& owner, YPoint point);
    int32_t Wheel(YGraphLayerOwner& owner, YPoint point, int32_t delta, uint8_t keys);
    /// Paints band index; a band with an icon sets the handle size and the radius to half the
    /// icon's drawn width, for this band, the ones painted after it and the hit tests.
    void PaintBand(YGraphLayerOwner& owner, YDrawer& drawer, int32_t index, Sizes& sizes, YColor layer,
                   YColor guide);

    YEqGraph& m_model;
    Pointer m_pointers[kPointers];
    double m_rubber[4] = {0, 0, 0, 0};
    int32_t m_rightPress = -1;
    int32_t m_radius = 8;
    YAlphaMask m_ring;
};
