#pragma once

#include "foundation/containers/YArray.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YDoubleRef.h"

#include <cstdint>

/// One column or row of a splitter: its length in pixels after a layout (before the first one a
/// relative weight, 0 meaning not set), the smallest length its controls allow, and whether it
/// takes part in sharing the free length.
struct YSplitterTrack
{
    YDoubleRef weight;
    int32_t minimum = 1;
    bool stretchable = true;
};

/// Child controls in a grid of cells, with a draggable bar between neighbouring columns and
/// between neighbouring rows. Each track keeps its length; a layout scales the lengths to the
/// space available, never below the minimal sizes of the controls in them, and dragging a bar
/// trades length between its two neighbours. The lengths are kept in the window state, so panes
/// keep their sizes. Paints only its bars (through the style). GUI thread.
class YSplitter : public YControl
{
public:
    /// Style metrics: the thickness of a bar between two rows and between two columns.
    static constexpr int32_t kMetricHSplitterSize = 22, kMetricVSplitterSize = 23;
    /// Stored lengths beyond this many pixels are no lengths of a screen and are ignored.
    static constexpr double kLargestStoredLength = 16777216.0;

    /// An empty grid; a "panel" with background, else "nobackground" using the parent's help.
    YSplitter(YControl* parent, const YString& id, bool background);

    /// The control attributes (and children), then "background", "columns" and "rows"; the
    /// children fill the cells row by row.
    void ReadAttributes(YXMLNode& node) override;
    /// The sum of the track minima and the separator zones between them.
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    /// 1 when a visible cell control may grow in x, plus 2 when one may grow in y.
    int32_t GetResizeMode() override;
    /// Shares the client size among the tracks and places the cell controls.
    void Arrange() override;
    /// The separator bars, the dragged one active.
    void Paint(YDrawer& drawer) override;
    /// Left press on a bar grabs it, moves drag it, the release lets go.
    int32_t OnEvent(YControlEvent& event) override;
    /// A collapse or expansion posts the change event.
    void OnCollapse() override;
    /// "arrowlr", "arrowud" or "size" over (or while dragging) a bar.
    int32_t GetCursor(int32_t x, int32_t y) override;
    /// The control's state, then "row{i}" and "columns{j}" with the lengths.
    bool StoreWindowState(YXMLNode& node) override;
    /// The control's state, then each stored length that is a length (finite, not negative, not
    /// beyond `kLargestStoredLength`); others keep the current one.
    void LoadWindowState(YXMLNode& node) override;

    /// A grid of columns x rows: cells outside it dropped, new cells empty, new tracks unset;
    /// counts below 1 give an empty grid. Lays the splitter out again.
    void Rebuild(int32_t columns, int32_t rows);
    /// Puts a child into a cell (null empties it); an unset track takes the control's layout
    /// ratio as its weight. Ignored outside the grid.
    void SetCell(int32_t column, int32_t row, YControl* control);
    YControl* GetCell(int32_t column, int32_t row) const noexcept;
    /// The column and row separators whose zones hold a point of the control (-1: none; both -1
    /// outside the client rectangle); with remember the grab offsets are kept for a drag.
    void HitSeparator(int32_t x, int32_t y, bool remember, int32_t& column, int32_t& row);

    int32_t GetColumnCount() const noexcept { return m_columns.Count(); }
    int32_t GetRowCount() const noexcept { return m_rows.Count(); }
    YSplitterTrack& GetColumn(int32_t j) noexcept { return m_columns[j]; }
    YSplitterTrack& GetRow(int32_t i) noexcept { return m_rows[i]; }
    int32_t GetDraggedColumn() const noexcept { return m_draggedColumn; }
    int32_t GetDraggedRow() const noexcept { return m_draggedRow; }
    /// Shares leftover length equally instead of in proportion (off by default).
    bool additiveMode = false;
    /// Free pixels on each side of a bar.
    int32_t separatorMargin = 2;

private:
    using Tracks = YArray<YSplitterTrack>;

    /// Each cell's minimal size and each track's minimum from the cell controls.
    void ComputeCellMinimalSizes();
    /// Shares an available length among the tracks of one axis.
    void DistributeSizes(int32_t available, Tracks& tracks) const;
    /// The widths of a column and of a row separator zone.
    int32_t ColumnZone();
    int32_t RowZone();
    /// The start of separator k's zone along its axis, in control coordinates.
    static int32_t ZoneStart(const Tracks& tracks, int32_t k, int32_t origin, int32_t zone) noexcept;
    /// The first separator whose zone holds coordinate c, -1 none; grab, when given, takes the
    /// distance from the zone's start.
    static int32_t HitZone(const Tracks& tracks, int32_t c, int32_t origin, int32_t zone, int32_t* grab) noexcept;
    /// Moves separator k to put the mouse at its grab offset.
    static void DragSeparator(Tracks& tracks, int32_t k, int32_t mouse, int32_t origin, int32_t grab, int32_t zone);
    int32_t CellIndex(int32_t column, int32_t row) const noexcept { return row * m_columns.Count() + column; }

    struct Cell
    {
        int32_t minimalWidth = 1;
        int32_t minimalHeight = 1;
        YControl* control = nullptr;
    };

    YArray<Cell> m_cells;
    Tracks m_columns;
    Tracks m_rows;
    int32_t m_draggedColumn = -1;
    int32_t m_draggedRow = -1;
    int32_t m_grabOffsetX = 0;
    int32_t m_grabOffsetY = 0;
};
