#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "gui/controls/YControl.h"
#include "gui/shared/graphs/YGraphLayerOwner.h"
#include "gui/windows/YManualEventArgs.h"
#include "runtime/events/YEvent.h"

#include <cmath>
#include <cstdint>

class YDrawer;
class YFont;
class YGraphGrid;
class YGraphLayer;
class YLock;
class YZoomScrollBar;
struct YGraphViewRange;

/// The readout text of a point (x and y in graph units).
using YGraphPointTextFunction = YString& (*)(YString& text, const YGraphLayerOwner& editor, const double* point);
/// The X axis text of x, a line feed, the left Y axis text of y.
YString& FormatGraphPoint(YString& text, const YGraphLayerOwner& editor, const double* point);

/// One axis' range in graph units: a normalised value n stands for minimum + (maximum - minimum) n.
struct YGraphAxisRange
{
    double minimum = 0;
    double maximum = 1;
};

/// The zoomable plot control: any number of graph layers (owned by the host, added with
/// `AddGraph`) over one plot area framed by axis labels and grid lines, an X zoomer below and a Y
/// zoomer at the right. The view (the visible part of the normalised range 0..1 of each axis, Y
/// growing upwards) lives in the layer owner, bound to a host's record when the host keeps one
/// (`BindViewRange`). The mouse wheel, Alt-drags, Alt-double-clicks and the arrow keys zoom and
/// move it (`YGraphEditorInput.cpp`). Graphs store their state in the window state under "graph0",
/// "graph1", ... GUI thread.
class YGraphEditor : public YControl, public YGraphLayerOwner
{
public:
    /// Option bits (`SetOption`), with their defaults in kDefaultOptions.
    static constexpr uint32_t kRectangleDrag = 1u << 0, kPanDrag = 1u << 1, kZoomerX = 1u << 2, kZoomerY = 1u << 3,
                              kBottomLabels = 1u << 4, kLeftLabels = 1u << 5, kRightLabels = 1u << 6,
                              kLeftLabelsFollowView = 1u << 7, kRightLabelsFollowView = 1u << 8,
                              kVerticalLines = 1u << 9, kHorizontalLines = 1u << 10, kAxisLines = 1u << 11,
                              kRisingDiagonal = 1u << 12, kFallingDiagonal = 1u << 13, kReadout = 1u << 14,
                              kVerticalCrosshair = 1u << 15, kHorizontalCrosshair = 1u << 16;
    static constexpr uint32_t kDefaultOptions = 0xBCu | (0x0Fu << 8);
    /// Axes of `ZoomInAt` and `ZoomOutAt`.
    static constexpr int32_t kAxisX = 1, kAxisY = 2, kBothAxes = 3;
    /// Control types the editor uses: "nobackground" and "display" (its default).
    static constexpr int32_t kTypeNoBackground = 1, kTypeDisplay = 5;

    YGraphEditor(YControl* parent, const YString& id);
    /// Every graph still listed forgets the editor; its layer child goes.
    ~YGraphEditor() override;

    YControl* GetGraphControl() const noexcept override { return const_cast<YGraphEditor*>(this); }

    /// Appends the graph (not owned); with takeRange the first graph's default range becomes the
    /// X and left Y ranges. A graph that paints on its own layer gets a layer child while drawing
    /// is in software. Then the graph maps itself and the editor repaints.
    void AddGraph(YGraphLayer& graph, bool takeRange);
    /// Clears the zoomers, the three label bands and the axis lines, and hides both zoomers.
    void HideZoomersAndLabels();
    /// Keeps the view and the zoomers' locks in the record, shown at once.
    void BindViewRange(YGraphViewRange& record);

    bool HasOption(uint32_t option) const noexcept { return (m_options & option) != 0; }
    void SetOption(uint32_t option, bool on) noexcept { m_options = on ? (m_options | option) : (m_options & ~option); }

    /// The label texts; null restores `FormatPercentReadout`.
    void SetXFormatter(YAxisTextFunction function) noexcept;
    void SetYFormatter(YAxisTextFunction function) noexcept { SetLeftAxisText(function); }
    void SetRightYFormatter(YAxisTextFunction function) noexcept { SetRightAxisText(function); }
    /// The readout text; null restores `FormatGraphPoint`.
    void SetPointFormatter(YGraphPointTextFunction function) noexcept;
    YAxisTextFunction GetXFormatter() const noexcept { return m_xText; }
    /// The readout text of a point (x and y in graph units).
    YString& FormatPoint(YString& text, double x, double y) const
    {
        const double point[2] = {x, y};
        return m_pointText(text, *this, point);
    }
    /// The readout text of the point at a pixel position of the plot, through the view and the
    /// X and left Y ranges.
    YString& FormatPixelPoint(YString& text, double px, double py) const;
    /// The left Y axis text of a value.
    YString& FormatY(YString& text, double value) const { return GetLeftAxisText()(text, *this, value); }

    const YGraphAxisRange& GetXRange() const noexcept { return m_ranges[0]; }
    const YGraphAxisRange& GetLeftYRange() const noexcept { return m_ranges[1]; }
    const YGraphAxisRange& GetRightYRange() const noexcept { return m_ranges[2]; }
    void SetXRange(double minimum, double maximum) noexcept { m_ranges[0] = {minimum, maximum}; }
    void SetLeftYRange(double minimum, double maximum) noexcept { m_ranges[1] = {minimum, maximum}; }
    void SetRightYRange(double minimum, double maximum) noexcept { m_ranges[2] = {minimum, maximum}; }

    /// The grids of the X, left Y and right Y axes (not owned; null: none) and the override grid of
    /// each, used instead when set.
    void SetXGrid(YGraphGrid* grid) noexcept { m_grids[0] = grid; }
    void SetYGrid(YGraphGrid* grid) noexcept { m_grids[1] = grid; }
    void SetRightYGrid(YGraphGrid* grid) noexcept { m_grids[2] = grid; }
    void SetXOverrideGrid(YGraphGrid* grid) noexcept { m_overrideGrids[0] = grid; }
    void SetYOverrideGrid(YGraphGrid* grid) noexcept { m_overrideGrids[1] = grid; }
    void SetRightYOverrideGrid(YGraphGrid* grid) noexcept { m_overrideGrids[2] = grid; }
    YGraphGrid* GetXOverrideGrid() const noexcept { return m_overrideGrids[0]; }
    YGraphGrid* GetYOverrideGrid() const noexcept { return m_overrideGrids[1]; }
    /// Held while the axes, grids and labels are painted (not owned; null: none).
    void SetPaintingLock(YLock* lock) noexcept { m_paintingLock = lock; }
    YLock* GetPaintingLock() const noexcept { return m_paintingLock; }
    /// Design pixels between labels where no grid places them: 60 on X, 30 on Y.
    void SetLabelSpacing(int32_t x, int32_t y) noexcept { m_labelSpacing[0] = x, m_labelSpacing[1] = y; }
    /// Parts into which minor lines cut the interval between two lines: 4 and 4.
    void SetSubdivisions(int32_t x, int32_t y) noexcept { m_subdivisions[0] = x, m_subdivisions[1] = y; }
    /// Colours that replace the label and the grid colour while their alpha is not 0.
    void SetLabelColor(YColor colour) noexcept { m_labelColour = colour; }
    void SetGridColor(YColor colour) noexcept { m_gridColour = colour; }

    /// The frame of the plot area (2 pixels wider on every side) and the rectangle of the layer
    /// children: from the frame's left and the control's top to the control's right and the
    /// frame's bottom.
    const YRect& GetFrameRect() const noexcept { return m_frameRect; }
    const YRect& GetLayerRect() const noexcept { return m_layerRect; }
    /// The boxes of the axis labels the last paint drew, in control coordinates: each whole inside
    /// its band, none meeting another. A label that would leave its band or meet one drawn before
    /// it is left out.
    const YArray<YRect>& GetLabelBoxes() const noexcept { return m_labelBoxes; }

    /// Pixels from normalised view coordinates and back, through the view and the plot area
    /// (exact, and rounded to the nearest pixel).
    double MapToPixelX(double n) const noexcept;
    double MapToPixelY(double n) const noexcept;
    int32_t ToPixelX(double n) const noexcept { return static_cast<int32_t>(std::lround(MapToPixelX(n))); }
    int32_t ToPixelY(double n) const noexcept { return static_cast<int32_t>(std::lround(MapToPixelY(n))); }
    double ToViewX(int32_t x) const noexcept;
    double ToViewY(int32_t y) const noexcept;

    /// The nearest position among the grid lines drawn by the last paint and the two ends; the
    /// value itself when the last paint drew no grid.
    double SnapX(double n);
    double SnapY(double n);

    /// Sets the hint beside the mouse; graphs call it while they paint.
    void SetHint(const YString& text, YColor colour);
    /// Repaints the layer's child, or the editor when it has none.
    void InvalidateLayer(YGraphLayer& layer);
    /// Paints a hint box at a position (both coordinates `YGraphReadout::kAtPointer`: beside the
    /// mouse); a colour of alpha 0 is the contrast of drawer colour 1.
    void DrawHint(YDrawer& drawer, const YString& text, YColor colour, YPoint position);
    /// Where a box of the size goes at a position, moved off it by the hint gap on each axis asked.
    YRect PlaceHintRect(YPoint position, YSize size, bool offsetX, bool offsetY);
    void DrawHintBox(YDrawer& drawer, const YString& text, YColor textColour, YColor boxColour, YFont& font,
                     const YRect& rect);
    /// Fills the rectangle with drawer colour index at about a fifth of its alpha and outlines it in
    /// that colour made opaque.
    static void DrawSelectionRect(YDrawer& drawer, YRect rect, int32_t colourIndex);

    /// One zoom step anchored at a point (control coordinates) on the axes asked; left of the plot
    /// only Y and below it only X zoom, even when locked.
    void ZoomInAt(YPoint point, int32_t axes);
    void ZoomOutAt(YPoint point, int32_t axes);

    YZoomScrollBar& GetXZoomer() const noexcept { return *m_zoomers[0]; }
    YZoomScrollBar& GetYZoomer() const noexcept { return *m_zoomers[1]; }

    /// Fired with the editor: by `ResetState`, at the start of every paint.
    YEvent<YControlEventArgs> resetEvent;
    YEvent<YControlEventArgs> beforePaintEvent;
    /// Run by `WriteHelpScreens` after the graphs' windows, with the editor and the manual run.
    YEvent<YManualEventArgs> helpScreensEvent;

    // The control's operations.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Arrange() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override;
    void GetHelpInfo(YHelpRecord& help) override;
    void ResetState() override;
    /// Unless the manual run is of mode 2, writes the windows of every envelope graph (its menu) a
    /// heading level deeper, then runs the help-screens event.
    void WriteHelpScreens(YHelpManual& manual) override;
    int32_t OnEvent(YControlEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y) override;
    bool StoreWindowState(YXMLNode& node) override;
    void LoadWindowState(YXMLNode& node) override;

private:
    struct Margins
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Colours;

    /// The widest label of the left and the right axis and the labels' height, measured over the
    /// full ranges with the label font; all 0 without a font.
    struct LabelExtents
    {
        int32_t left = 0, right = 0, height = 0;
    };

    Margins ComputeMargins() const;
    /// Measures the labels the axes show at the full range into m_labelExtents.
    void MeasureLabels();
    int32_t MeasureAxisLabels(YDrawer& drawer, int32_t index, bool horizontal, int32_t length) const;
    /// The plot area, frame and layer rectangles, the zoomers and the graphs' mappings.
    void Layout();
    /// Reads the view back from the zoomers, lays out and lets every graph map itself.
    void ReadViewFromZoomers();
    void OnZoomersChanged(YControlEventArgs&) { ReadViewFromZoomers(); }
    void ZoomAt(YPoint point, int32_t axes, bool in);
    double Snap(YArray<double>& list, bool& sorted, double n);
    bool IsInPlot(YPoint p) const noexcept;

    void PaintAxes(YDrawer& drawer, const Colours& colours);
    void PaintXAxis(YDrawer& drawer, const Colours& colours);
    void PaintYAxis(YDrawer& drawer, const Colours& colours, bool right);
    void PaintGraphs(YDrawer& drawer);

    YZoomScrollBar* m_zoomers[2] = {nullptr, nullptr};
    YAxisTextFunction m_xText;
    YGraphPointTextFunction m_pointText;
    YArray<double> m_snapX;
    YArray<double> m_snapY;
    bool m_snapXSorted = false;
    bool m_snapYSorted = false;
    double m_dragStart[2] = {0, 0};
    double m_dragEnd[2] = {0, 0};
    uint32_t m_options = kDefaultOptions;
    YGraphAxisRange m_ranges[3];
    YPoint m_mouse;
    YGraphGrid* m_grids[3] = {nullptr, nullptr, nullptr};
    YGraphGrid* m_overrideGrids[3] = {nullptr, nullptr, nullptr};
    YLock* m_paintingLock = nullptr;
    int32_t m_labelSpacing[2] = {60, 30};
    int32_t m_subdivisions[2] = {4, 4};
    YColor m_labelColour{0u};
    YColor m_gridColour{0u};
    YRect m_frameRect{0, 0, -1, -1};
    YRect m_layerRect{0, 0, -1, -1};
    LabelExtents m_labelExtents;
    YArray<YRect> m_labelBoxes;
};
