/*
 * Arranges child controls in a grid of columns and rows whose separators can be dragged. The
 * weight of a track serves as its length in pixels: SetCell seeds it from a control's layout
 * ratio, Arrange fits it to the client area through DistributeSizes, and dragging or loading a
 * window state rewrites it and asks for a new layout. Painting and hit testing derive the
 * separator places from the same weights through ZoneStart, so they agree with the placed panes.
 * Rebuild sets the grid's size and must run before cells are filled or stored lengths are loaded.
 */
#include "gui/standard/YSplitter.h"

#include "foundation/core/YClampedCast.h"
#include "foundation/format/YFormatter.h"
#include "gui/controls/YControlEvent.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{

using E = YControlEvent;

constexpr int32_t kTypePanel = 3;
constexpr int32_t kCursorSize = 10, kCursorArrowUpDown = 11, kCursorArrowLeftRight = 12;
/// Bar orientations of the style: a bar between two columns stands, one between two rows lies.
constexpr int32_t kBarVertical = 2, kBarHorizontal = 1;

int32_t IntOr(YXMLNode& node, const char* name, int32_t fallback)
{
    return node.HasAttribute(YHashedName::FromLiteral(name)) ? node.GetAttribute().GetInt() : fallback;
}

/// A track's length in whole pixels.
int32_t Pixels(const YSplitterTrack& track) noexcept
{
    return ClampedInt32(track.weight.Get());
}

YHashedName StateKey(const char* format, int32_t index)
{
    // The index replaces the placeholder: "row{0}" with 2 gives the key "row2".
    return YHashedName(YFormatter(YString::FromLiteral(format)).ArgInt(index).GetResult());
}

} // namespace

YSplitter::YSplitter(YControl* parent, const YString& id, bool background) : YControl(parent, id)
{
    SetFlag(YControlFlag::TabStop, false);
    SetFlag(YControlFlag::Passive, true);
    SetFlag(YControlFlag::HoverFeedback, true);
    SetControlType(background ? kTypePanel : kTypeNoBackground);
    SetFlag(YControlFlag::UseParentHelp, !background);
    // Its panes are written into the manual as one section, with or without a background.
    SetFlag(YControlFlag::HelpSection, true);
}

void YSplitter::ReadAttributes(YXMLNode& node)
{
    YControl::ReadAttributes(node);
    if (node.HasAttribute(YHashedName::FromLiteral("background")))
        SetControlType(node.GetAttribute().GetBool() ? kTypeControl : kTypeNoBackground);
    const int32_t columns = IntOr(node, "columns", 1);
    const int32_t rows = IntOr(node, "rows", 1);
    Rebuild(columns, rows);
    // Rebuild leaves no cells when it refuses the counts; returning here also keeps a zero column
    // count out of the division below.
    if (m_cells.IsEmpty())
        return;
    const int32_t filled = std::min(GetChildCount(), m_cells.Count());
    // Children fill the grid row by row: with 3 columns, child 4 lands in column 1 of row 1.
    // Children beyond the last cell are left out of the grid.
    for (int32_t k = 0; k < filled; ++k)
        SetCell(k % columns, k / columns, GetChild(k));
}

void YSplitter::Rebuild(int32_t columns, int32_t rows)
{
    // Counts below 1, or more than 65536 cells, give an empty grid. The product is formed in 64
    // bits so that huge counts cannot wrap past the test.
    if (columns < 1 || rows < 1 || int64_t{columns} * rows > 65536)
        columns = rows = 0;
    YArray<Cell> cells;
    cells.SetCount(columns * rows);
    // Cells are carried over by column and row because the flat index depends on the column count:
    // going from 2 to 3 columns, the first cell of row 1 moves from index 2 to 3. This must happen
    // while m_rows and m_columns still have their old counts.
    for (int32_t i = 0; i < std::min(rows, m_rows.Count()); ++i)
        for (int32_t j = 0; j < std::min(columns, m_columns.Count()); ++j)
            cells[i * columns + j] = m_cells[CellIndex(j, i)];
    for (const Cell& cell : m_cells)
        if (cell.control != nullptr)
        {
            // A control whose cell was cut off is no longer placed by the splitter, so it loses
            // the flag; one that still appears in some new cell keeps it.
            bool kept = false;
            for (const Cell& now : cells)
                kept = kept || now.control == cell.control;
            if (!kept)
                cell.control->SetFlag(YControlFlag::PlacedByParent, false);
        }
    m_cells = std::move(cells);
    for (Tracks* tracks : {&m_columns, &m_rows})
    {
        const int32_t wanted = tracks == &m_columns ? columns : rows;
        const int32_t old = tracks->Count();
        tracks->SetCount(wanted);
        for (int32_t k = old; k < wanted; ++k)
            (*tracks)[k].weight.SetChanged(true);
    }
    // The dragged indices could point past the new tracks, so a running drag ends here.
    m_draggedColumn = m_draggedRow = -1;
    UpdateLayout();
}

void YSplitter::SetCell(int32_t column, int32_t row, YControl* control)
{
    if (column < 0 || row < 0 || column >= m_columns.Count() || row >= m_rows.Count())
        return;
    // Only a direct child may fill a cell; anything else is ignored without a report.
    if (control != nullptr && control->GetParent() != this)
        return;
    Cell& cell = m_cells[CellIndex(column, row)];
    // The control being replaced gives up the flag, unless the same control is set again.
    if (cell.control != nullptr && cell.control != control)
        cell.control->SetFlag(YControlFlag::PlacedByParent, false);
    cell.control = control;
    if (control == nullptr)
        return;
    // The cell controls are placed by the splitter, in control coordinates.
    control->SetFlag(YControlFlag::PlacedByParent, true);
    YDoubleRef& width = m_columns[column].weight;
    // Only a track without a length yet takes the control's ratio, so the first control with a
    // positive ratio decides and later ones in the same track leave it alone.
    if (width.Get() <= 1e-10)
        width.Set(control->GetLayoutRatioX());
    YDoubleRef& height = m_rows[row].weight;
    if (height.Get() <= 1e-10)
        height.Set(control->GetLayoutRatioY());
}

YControl* YSplitter::GetCell(int32_t column, int32_t row) const noexcept
{
    if (column < 0 || row < 0 || column >= m_columns.Count() || row >= m_rows.Count())
        return nullptr;
    return m_cells[CellIndex(column, row)].control;
}

// Collects the directions in which visible cells can stretch: 1 for width, 2 for height, so one
// pane with only a horizontal ratio and another with only a vertical one give 3.
int32_t YSplitter::GetResizeMode()
{
    int32_t mode = 0;
    for (const Cell& cell : m_cells)
        if (cell.control != nullptr && cell.control->IsVisible())
        {
            if (cell.control->GetLayoutRatioX() > 0)
                mode |= 1;
            if (cell.control->GetLayoutRatioY() > 0)
                mode |= 2;
        }
    return mode;
}

int32_t YSplitter::ColumnZone()
{
    YStyle* const style = GetStyle();
    // The zone is the bar plus a margin on both sides; a bar of 6 with a separatorMargin of 2
    // takes 10 pixels.
    return (style != nullptr ? style->GetMetric(kMetricVSplitterSize) : 6) + 2 * separatorMargin;
}

int32_t YSplitter::RowZone()
{
    YStyle* const style = GetStyle();
    return (style != nullptr ? style->GetMetric(kMetricHSplitterSize) : 6) + 2 * separatorMargin;
}

// Sets each track's minimum to the largest need among its cells plus one pixel. An empty cell
// needs 1, so a track of empty cells gets 2. DistributeSizes and DragSeparator read these values,
// so they must be current before either runs.
void YSplitter::ComputeCellMinimalSizes()
{
    for (YSplitterTrack& track : m_columns)
        track.minimum = 1;
    for (YSplitterTrack& track : m_rows)
        track.minimum = 1;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        for (int32_t j = 0; j < m_columns.Count(); ++j)
        {
            Cell& cell = m_cells[CellIndex(j, i)];
            cell.minimalWidth = cell.minimalHeight = 1;
            if (const YControl* const control = cell.control)
            {
                cell.minimalWidth = control->GetMinimalWidth() + 2 * control->GetEffectiveBorderX();
                cell.minimalHeight = control->GetMinimalHeight() + 2 * control->GetEffectiveBorderY();
            }
            m_columns[j].minimum = std::max(m_columns[j].minimum, 1 + cell.minimalWidth);
            m_rows[i].minimum = std::max(m_rows[i].minimum, 1 + cell.minimalHeight);
        }
}

void YSplitter::GetMinimalSize(int32_t& width, int32_t& height)
{
    ComputeCellMinimalSizes();
    // Separators lie only between tracks, so 3 columns have 2 zones. Sums are kept in 64 bits and
    // cut to kDesignLimit before the cast.
    int64_t w = int64_t{std::max(m_columns.Count() - 1, 0)} * ColumnZone();
    int64_t h = int64_t{std::max(m_rows.Count() - 1, 0)} * RowZone();
    for (const YSplitterTrack& track : m_columns)
        w += track.minimum;
    for (const YSplitterTrack& track : m_rows)
        h += track.minimum;
    width = static_cast<int32_t>(std::min<int64_t>(w, YControl::kDesignLimit));
    height = static_cast<int32_t>(std::min<int64_t>(h, YControl::kDesignLimit));
}

// Fits the track lengths to the available pixels. Tracks that cannot stretch get their minimum;
// the others share the rest in proportion to their weights, or by equal amounts in additive mode.
// With 350 available, a fixed track of 50 and weights 50 and 100, the free 300 doubles them to 100
// and 200. In additive mode 400 pixels for weights 100 and 200 add 50 to each.
void YSplitter::DistributeSizes(int32_t available, Tracks& tracks) const
{
    if (available < 1 || tracks.IsEmpty())
        return;
    const double a = available;
    double stretch = 0.0, fixed = 0.0;
    int32_t stretchable = 0;
    for (YSplitterTrack& track : tracks)
    {
        // Weights below the minimum are lifted first, so the shares are worked out from usable
        // lengths.
        track.weight.Set(std::max(track.weight.Get(), double(track.minimum)));
        if (!track.stretchable)
        {
            track.weight.Set(track.minimum);
            fixed += std::max(track.minimum, 1);
        }
        else if (additiveMode)
        {
            fixed += track.weight.Get();
            ++stretchable;
        }
        else
        {
            stretch += std::max(track.weight.Get(), 1.0);
            ++stretchable;
        }
    }
    double free = a - fixed;
    if (!additiveMode)
        free = std::max(free, 0.0);
    const double total = additiveMode ? double(stretchable) : stretch;
    // The total is 0 when nothing can stretch, so this test also guards the division.
    if (total >= 1.0 && total != free)
    {
        const double d = free / total;
        for (YSplitterTrack& track : tracks)
            if (track.stretchable)
                track.weight.Set(additiveMode ? std::max(track.weight.Get() + d, 0.0)
                                              : std::max(std::min(track.weight.Get() * d, free), 1.0));
    }
    // With no stretchable track the space is split evenly whatever the minimums; dividing the
    // remainder each time leaves no pixel over, so 10 pixels in 3 tracks become 3, 3 and 4.
    if (stretchable == 0)
    {
        int32_t rest = available;
        const int32_t n = tracks.Count();
        for (int32_t k = 0; k < n; ++k)
        {
            const int32_t share = rest / (n - k);
            tracks[k].weight.Set(share);
            rest -= share;
        }
    }
    // Tracks below their minimum take what the first stretchable tracks can spare, when the
    // others can spare it all.
    int64_t deficit = 0, surplus = 0;
    for (const YSplitterTrack& track : tracks)
    {
        const int64_t delta = ClampedInt32(track.weight.Get() - track.minimum);
        if (delta < 0)
            deficit -= delta;
        else
            surplus += delta;
    }
    // Nothing is moved unless the spare pixels cover the whole shortage. With minimums 50 and 20
    // and lengths 30 and 100, the shortage is 20 and the spare 80, so the result is 50 and 80.
    if (deficit < 1 || surplus < deficit)
        return;
    for (YSplitterTrack& track : tracks)
    {
        const int64_t delta = ClampedInt32(track.weight.Get() - track.minimum);
        if (delta < 0)
            track.weight.Set(track.minimum);
        else if (track.stretchable && deficit > 0)
        {
            const int64_t given = std::min(delta, deficit);
            track.weight.Set(track.weight.Get() - double(given));
            deficit -= given;
        }
    }
}

void YSplitter::Arrange()
{
    YControl::Arrange();
    if (m_columns.IsEmpty() || m_rows.IsEmpty())
        return;
    ComputeCellMinimalSizes();
    const YRect client = GetClientRect();
    const int32_t zc = ColumnZone(), zr = RowZone();
    // The client's right and bottom edges are inclusive, hence the + 1. A client of 0..609 with
    // two columns and a zone of 10 leaves 600 pixels for the columns.
    const int64_t aw = int64_t{client.right} - client.left + 1 - int64_t{m_columns.Count() - 1} * zc;
    const int64_t ah = int64_t{client.bottom} - client.top + 1 - int64_t{m_rows.Count() - 1} * zr;
    // A client smaller than its separators gives 0, on which DistributeSizes returns and leaves
    // the weights untouched.
    DistributeSizes(static_cast<int32_t>(std::clamp<int64_t>(aw, 0, INT32_MAX)), m_columns);
    DistributeSizes(static_cast<int32_t>(std::clamp<int64_t>(ah, 0, INT32_MAX)), m_rows);
    int64_t y = 0;
    for (int32_t i = 0; i < m_rows.Count(); ++i)
    {
        const int64_t bottom = y - 1 + Pixels(m_rows[i]);
        int64_t x = 0;
        for (int32_t j = 0; j < m_columns.Count(); ++j)
        {
            // The right edge is the last pixel inside the cell: a column of 200 starting at 0 ends
            // at 199, and with a zone of 10 the next one starts at 210.
            const int64_t right = x - 1 + Pixels(m_columns[j]);
            if (YControl* const control = m_cells[CellIndex(j, i)].control)
                if (control->IsVisible())
                    control->PlaceInRect({ClampedInt32(double(client.left + x)), ClampedInt32(double(client.top + y)),
                                          ClampedInt32(double(client.left + right)),
                                          ClampedInt32(double(client.top + bottom))});
            x = right + 1 + zc;
        }
        y = bottom + 1 + zr;
    }
}

// Returns the first pixel of the zone after track k: the tracks up to and including k plus the k
// zones before it. Lengths 200 and 300 with a zone of 10 and origin 0 give 200 for k = 0 and 510
// for k = 1.
int32_t YSplitter::ZoneStart(const Tracks& tracks, int32_t k, int32_t origin, int32_t zone) noexcept
{
    int64_t start = int64_t{origin} + int64_t{k} * zone;
    for (int32_t j = 0; j <= k; ++j)
        start += Pixels(tracks[j]);
    return static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
}

void YSplitter::HitSeparator(int32_t x, int32_t y, bool remember, int32_t& column, int32_t& row)
{
    column = row = -1;
    const YRect client = GetClientRect();
    if (x < client.left || x > client.right || y < client.top || y > client.bottom)
        return;
    // Both tests run, so a point where two separators cross reports a column and a row, and a drag
    // from there moves both. Grab offsets are recorded only for a press, so a cursor query leaves
    // them alone.
    column = HitZone(m_columns, x, client.left, ColumnZone(), remember ? &m_grabOffsetX : nullptr);
    row = HitZone(m_rows, y, client.top, RowZone(), remember ? &m_grabOffsetY : nullptr);
}

int32_t YSplitter::HitZone(const Tracks& tracks, int32_t c, int32_t origin, int32_t zone, int32_t* grab) noexcept
{
    // The last track has no separator after it, so the loop stops one short.
    for (int32_t k = 0; k + 1 < tracks.Count(); ++k)
    {
        const int32_t start = ZoneStart(tracks, k, origin, zone);
        if (c >= start && int64_t{c} < int64_t{start} + zone)
        {
            if (grab != nullptr)
                *grab = c - start;
            return k;
        }
    }
    return -1;
}

void YSplitter::Paint(YDrawer& drawer)
{
    YStyle* const style = GetStyle();
    if (style == nullptr)
        return;
    const YRect client = GetClientRect();
    const int32_t zc = ColumnZone(), zr = RowZone();
    for (int32_t k = 0; k + 1 < m_columns.Count(); ++k)
    {
        // The bar is painted inside its zone with the margin left free on both sides: a zone of
        // 200..209 with margin 2 shows the bar at 202..207, yet the whole zone can be grabbed.
        const int32_t left = ZoneStart(m_columns, k, client.left, zc) + separatorMargin;
        style->PaintSplitter(drawer, this, {left, client.top, left + zc - 2 * separatorMargin - 1, client.bottom},
                             kBarVertical, k == m_draggedColumn);
    }
    for (int32_t k = 0; k + 1 < m_rows.Count(); ++k)
    {
        const int32_t top = ZoneStart(m_rows, k, client.top, zr) + separatorMargin;
        style->PaintSplitter(drawer, this, {client.left, top, client.right, top + zr - 2 * separatorMargin - 1},
                             kBarHorizontal, k == m_draggedRow);
    }
}

// Moves one separator by trading length between tracks k and k + 1; their sum stays the same, so
// the other tracks do not move. With lengths 200 and 300, minimums of 50, origin 0 and grab 4, a
// mouse at 254 gives 250 and 250, and one at 490 stops at 450 and 50.
void YSplitter::DragSeparator(Tracks& tracks, int32_t k, int32_t mouse, int32_t origin, int32_t grab, int32_t zone)
{
    int64_t wanted = int64_t{mouse} - origin - grab;
    // Taking off the earlier tracks and their zones turns the pointer's place into the wanted
    // length of track k.
    for (int32_t j = 0; j < k; ++j)
        wanted -= ClampedInt32(tracks[j].weight.Get() + zone);
    const int64_t total = ClampedInt32(tracks[k].weight.Get() + tracks[k + 1].weight.Get());
    // The outer max is applied last, so track k's own minimum wins when the pair is too short for
    // both.
    const int64_t length = std::max<int64_t>(tracks[k].minimum, std::min(wanted, total - tracks[k + 1].minimum));
    tracks[k].weight.Set(double(length));
    tracks[k + 1].weight.Set(double(total - length));
}

int32_t YSplitter::OnEvent(YControlEvent& event)
{
    const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
    switch (event.kind)
    {
    case E::kLeftDown:
    {
        int32_t column = -1, row = -1;
        HitSeparator(x, y, true, column, row);
        if (column >= 0 || row >= 0)
        {
            m_draggedColumn = column;
            m_draggedRow = row;
            Invalidate();
        }
        return 1;
    }
    case E::kLeftUp:
        m_draggedColumn = m_draggedRow = -1;
        Invalidate();
        return 1;
    case E::kMouseMove:
        if (HasFlag(YControlFlag::LeftPressed) && (m_draggedColumn >= 0 || m_draggedRow >= 0))
        {
            const YRect client = GetClientRect();
            // DragSeparator also writes the track after the dragged one, so that track must exist.
            if (m_draggedColumn >= 0 && m_draggedColumn + 1 < m_columns.Count())
                DragSeparator(m_columns, m_draggedColumn, x, client.left, m_grabOffsetX, ColumnZone());
            if (m_draggedRow >= 0 && m_draggedRow + 1 < m_rows.Count())
                DragSeparator(m_rows, m_draggedRow, y, client.top, m_grabOffsetY, RowZone());
            UpdateLayout();
        }
        return 1;
    default:
        return YControl::OnEvent(event);
    }
}

void YSplitter::OnCollapse()
{
    YControlEventArgs args;
    args.control = this;
    // A collapse is reported through the kChange event, with this splitter as the sender.
    GetEvent(kChange).PostEvent(args);
}

int32_t YSplitter::GetCursor(int32_t x, int32_t y)
{
    // During a drag the dragged separators decide, so the cursor keeps its shape when the pointer
    // runs ahead of the bar.
    int32_t column = m_draggedColumn, row = m_draggedRow;
    if (column < 0 && row < 0)
        HitSeparator(x, y, false, column, row);
    if (column >= 0 && row >= 0)
        return kCursorSize;
    if (column >= 0)
        return kCursorArrowLeftRight;
    if (row >= 0)
        return kCursorArrowUpDown;
    return YControl::GetCursor(x, y);
}

bool YSplitter::StoreWindowState(YXMLNode& node)
{
    YControl::StoreWindowState(node);
    for (int32_t i = 0; i < m_rows.Count(); ++i)
        node.SetAttribute(StateKey("row{0}", i), YVariant(m_rows[i].weight.Get()));
    // The prefixes "row" and "columns" must match those in LoadWindowState, or stored lengths are
    // not found again.
    for (int32_t j = 0; j < m_columns.Count(); ++j)
        node.SetAttribute(StateKey("columns{0}", j), YVariant(m_columns[j].weight.Get()));
    return true;
}

void YSplitter::LoadWindowState(YXMLNode& node)
{
    YControl::LoadWindowState(node);
    const auto load = [&node](Tracks& tracks, const char* format) {
        // The existing grid decides which keys are read: stored lengths for tracks it does not
        // have are ignored.
        for (int32_t k = 0; k < tracks.Count(); ++k)
        {
            YDoubleRef& weight = tracks[k].weight;
            if (node.HasAttribute(StateKey(format, k)))
            {
                const double stored = node.GetAttribute().GetDouble();
                // A length that is not finite, is negative or exceeds kLargestStoredLength is
                // dropped, and the track keeps its current weight, as it does when the key is
                // missing.
                if (std::isfinite(stored) && stored >= 0.0 && stored <= kLargestStoredLength)
                    weight.Set(stored);
            }
            weight.SetChanged(true);
        }
    };
    load(m_rows, "row{0}");
    load(m_columns, "columns{0}");
    UpdateLayout();
}
