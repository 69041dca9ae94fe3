#include "gui/layouts/YGridLayout.h"

#include "gui/controls/YControl.h"
#include "gui/styles/YStyle.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <climits>

namespace
{

/// The style's spacing between rows ("DefLayoutSpace") and between columns ("DefGridLayoutSpace").
constexpr int32_t kMetricDefLayoutSpace = 4;
constexpr int32_t kMetricDefGridLayoutSpace = 5;

/// A child's fixed width as the arranging pass takes it: its size (while collapsed, at least
/// the collapsed width) and its border.
int32_t FixedWidth(const YControl& child) noexcept
{
    const int32_t w = child.IsCollapsed() ? std::max(child.GetWidth(), child.GetCollapsedWidth()) : child.GetWidth();
    return 2 * child.GetEffectiveBorderX() + w;
}

int32_t FixedHeight(const YControl& child) noexcept
{
    return 2 * child.GetEffectiveBorderY() + (child.IsCollapsed() ? child.GetCollapsedHeight() : child.GetHeight());
}

int32_t Narrow(int64_t v) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

YGridLayout::YGridLayout(YControl& owner, int32_t columns) : m_columns(std::max(0, columns))
{
    AddRow();
    m_cursorColumn = 0;
    m_cursorRow = 0;
    owner.AddLayout(this);
}

YGridLayout::~YGridLayout()
{
    m_cells.Clear();
    m_rows.Clear();
    m_work.Clear();
}

int32_t YGridLayout::GetColumnSpan(const YControl& control) noexcept
{
    return static_cast<int16_t>(static_cast<uint32_t>(control.GetLayoutSpace()) & 0xFFFF);
}

int32_t YGridLayout::GetRowSpan(const YControl& control) noexcept
{
    return static_cast<int16_t>(static_cast<uint32_t>(control.GetLayoutSpace()) >> 16);
}

namespace
{
void StoreSpans(YControl& control, int32_t columnSpan, int32_t rowSpan) noexcept
{
    const uint32_t packed = (static_cast<uint32_t>(static_cast<uint16_t>(rowSpan)) << 16) |
                            static_cast<uint16_t>(columnSpan);
    control.SetLayoutSpace(static_cast<int32_t>(packed));
}
} // namespace

void YGridLayout::SetRowSpan(YControl& control, int32_t span) noexcept
{
    StoreSpans(control, GetColumnSpan(control), span);
}

void YGridLayout::AddRow()
{
    m_rows.Add(Row{0, false});
    m_cells.Append(m_columns, nullptr);
    m_cursorColumn = 0;
}

void YGridLayout::Advance()
{
    if (m_cursorRow == m_rows.Count())
        AddRow();
    if (++m_cursorColumn >= m_columns)
    {
        m_cursorColumn = 0;
        ++m_cursorRow;
    }
}

YControl* YGridLayout::GetCell(int32_t column, int32_t row) const noexcept
{
    if (column < 0 || column >= m_columns || row < 0)
        return nullptr;
    const int64_t index = int64_t(column) + int64_t(row) * m_columns;
    return index < m_cells.Count() ? m_cells[static_cast<int32_t>(index)] : nullptr;
}

YControl* YGridLayout::VisibleCell(int32_t column, int32_t row) const noexcept
{
    YControl* const child = GetCell(column, row);
    return child != nullptr && child->IsVisible() ? child : nullptr;
}

int32_t YGridLayout::ClippedColumnSpan(const YControl& child, int32_t column) const noexcept
{
    return std::min(GetColumnSpan(child), m_columns - column);
}

int32_t YGridLayout::ClippedRowSpan(const YControl& child, int32_t row) const noexcept
{
    return std::min(GetRowSpan(child), m_rows.Count() - row);
}

void YGridLayout::ReadAttributes(YXMLNode& element)
{
    YLayout::ReadAttributes(element);
    int32_t columns = 0;
    if (ReadNumber(element, "columns", columns))
    {
        m_columns = std::max(0, columns);
        m_cells.Clear();
        m_cells.Append(m_columns * m_rows.Count(), nullptr);
    }
    static const YXMLAttributeKey kFillKey = YXMLAttributeKey::FromLiteral("verticalfill");
    if (element.HasAttribute(kFillKey))
        m_verticalFill = (element.GetAttribute().GetInt() & 1) != 0;
}

void YGridLayout::ReadControlAttributes(YControl& control, YXMLNode& element)
{
    int32_t span = 0;
    if (ReadNumber(element, "hspan", span))
    {
        StoreSpans(control, span, GetRowSpan(control));
        for (int32_t i = 1; i < span; ++i)
            Advance();
    }
    if (ReadNumber(element, "vspan", span))
        SetRowSpan(control, span);
}

void YGridLayout::RemoveControl(YControl& control) noexcept
{
    YLayout::RemoveControl(control);
    for (YControl*& cell : m_cells)
    {
        if (cell == &control)
        {
            cell = nullptr;
            break;
        }
    }
}

void YGridLayout::AddControl(YControl& control)
{
    if (m_cursorRow == m_rows.Count())
        AddRow();
    const int64_t index = int64_t(m_cursorColumn) + int64_t(m_cursorRow) * m_columns;
    if (m_columns > 0 && index < m_cells.Count())
    {
        if (YControl* const occupant = m_cells[static_cast<int32_t>(index)])
            RemoveControl(*occupant);
        m_cells[static_cast<int32_t>(index)] = &control;
    }
    InsertControl(control);
    StoreSpans(control, 1, 1);
    Advance();
}

void YGridLayout::SetSpan(YControl& control, int32_t span, bool advance)
{
    StoreSpans(control, span, GetRowSpan(control));
    if (advance)
        for (int32_t i = 1; i < span; ++i)
            Advance();
}

int32_t YGridLayout::Gap(int32_t metric) const
{
    if (m_controls.Count() == 0)
        return 0;
    YStyle* const style = GetChildStyle();
    const int32_t base = style != nullptr ? style->GetMetric(metric) : 0;
    return std::max(0, base + m_layoutSpace);
}

int32_t YGridLayout::PlasticWidth(YControl& child, int32_t rowHeight) const
{
    YStyle* const style = GetChildStyle();
    const int32_t inner = style != nullptr ? style->SubtractBorder(&child, true, rowHeight) : rowHeight;
    const int32_t w = child.ComputePlasticSize(1, inner);
    return style != nullptr ? style->AddBorder(&child, false, w) : w;
}

int32_t YGridLayout::PlasticHeight(YControl& child, int32_t width) const
{
    YStyle* const style = GetChildStyle();
    const int32_t inner = style != nullptr ? style->SubtractBorder(&child, false, width) : width;
    const int32_t h = child.ComputePlasticSize(0, inner);
    return style != nullptr ? style->AddBorder(&child, true, h) : h;
}

void YGridLayout::FitPlasticRows()
{
    for (int32_t r = 0; r < m_rows.Count(); ++r)
    {
        if (!m_rows[r].allPlastic)
            continue;
        int32_t h = 0;
        for (int32_t c = 0; c < m_columns; ++c)
        {
            YControl* const child = VisibleCell(c, r);
            if (child != nullptr && child->HasFlag(YControlFlag::Plastic) && GetRowSpan(*child) <= 1)
                h = std::max(h, PlasticHeight(*child, m_work[c].width));
        }
        m_rows[r].height = h;
    }
}

void YGridLayout::Measure(YControl&, Sizes& sizes, Measurer measurer)
{
    const int32_t rows = m_rows.Count();
    // 1. Row heights and all-plastic marks.
    for (int32_t r = 0; r < rows; ++r)
    {
        Row& row = m_rows[r];
        row = Row{0, true};
        for (int32_t c = 0; c < m_columns; ++c)
        {
            const YControl* const child = VisibleCell(c, r);
            if (child == nullptr || GetRowSpan(*child) > 1)
                continue;
            row.height = std::max(row.height, MeasuredHeight(*child, measurer));
            if (!child->HasFlag(YControlFlag::Plastic))
                row.allPlastic = false;
        }
    }
    if (m_columns <= 0)
        return;

    // 2. Column widths and ratios from the children of one column.
    m_work.SetCount(0);
    m_work.Append(m_columns, Column{0, 0, false});
    int32_t smallest = INT32_MAX, largest = INT32_MIN;
    bool any = false;
    for (int32_t c = 0; c < m_columns; ++c)
    {
        Column& column = m_work[c];
        for (int32_t r = 0; r < rows; ++r)
        {
            if (m_rows[r].allPlastic)
                continue;
            YControl* const child = VisibleCell(c, r);
            if (child == nullptr)
                continue;
            const int32_t s = ClippedColumnSpan(*child, c);
            smallest = std::min(smallest, s);
            largest = std::max(largest, s);
            column.used = true;
            any = true;
            if (s > 1)
                continue;
            const int32_t w = child->HasFlag(YControlFlag::Plastic) ? PlasticWidth(*child, m_rows[r].height)
                                                                    : MeasuredWidth(*child, measurer);
            column.width = std::max(column.width, w);
            column.ratio = std::max(column.ratio, child->GetLayoutRatioX());
        }
    }
    // 3. Nothing to measure.
    if (!any)
        return;

    // 4. Spanning children, the narrower spans first.
    for (int32_t s = std::max(2, smallest); s <= largest; ++s)
    {
        for (int32_t c = 0; c < m_columns; ++c)
        {
            for (int32_t r = 0; r < rows; ++r)
            {
                if (m_rows[r].allPlastic)
                    continue;
                const YControl* const child = VisibleCell(c, r);
                if (child == nullptr || ClippedColumnSpan(*child, c) != s)
                    continue;
                int64_t e = MeasuredWidth(*child, measurer);
                int64_t sum = 0;
                bool ratioColumn = false;
                for (int32_t k = c; k < c + s; ++k)
                {
                    sum += m_work[k].width;
                    if (m_work[k].ratio != 0)
                    {
                        ratioColumn = true;
                        break;
                    }
                }
                if (ratioColumn)
                {
                    if (sum >= e)
                        continue;
                    int64_t ratios = 0;
                    for (int32_t k = c; k < c + s; ++k)
                    {
                        if (m_work[k].ratio == 0)
                            e -= m_work[k].width;
                        else
                            ratios += m_work[k].ratio;
                    }
                    if (ratios == 0)
                        continue;
                    for (int32_t k = c; k < c + s; ++k)
                        if (m_work[k].ratio != 0)
                            m_work[k].width = std::max(m_work[k].width, Narrow(e * m_work[k].ratio / ratios));
                    continue;
                }
                int64_t t = sum;
                if (t >= e)
                    continue;
                if (t == 0)
                {
                    m_work[c].width = Narrow(e);
                    m_work[c].ratio = std::max(m_work[c].ratio, child->GetLayoutRatioX());
                    continue;
                }
                // Spread the excess in proportion to the widths.
                int64_t x = e - t;
                for (int32_t k = c; k < c + s && t > 0; ++k)
                {
                    const int64_t w = m_work[k].width;
                    const int64_t grow = x * w / t;
                    m_work[k].width = Narrow(w + grow);
                    x -= grow;
                    t -= w;
                }
            }
        }
    }

    // 5. Ratio columns in proportion to each other.
    int64_t ratioSum = 0;
    for (const Column& column : m_work)
        ratioSum += column.ratio;
    if (ratioSum > 0)
    {
        int64_t d = 0;
        for (const Column& column : m_work)
            if (column.ratio > 0)
                d = std::max(d, ratioSum * column.width / column.ratio);
        for (Column& column : m_work)
            if (column.ratio > 0)
                column.width = Narrow(d * column.ratio / ratioSum);
    }

    // 6. Plastic rows from the column widths.
    FitPlasticRows();

    // 7. Totals.
    const int32_t columnGap = Gap(kMetricDefGridLayoutSpace);
    const int32_t rowGap = Gap(kMetricDefLayoutSpace);
    int64_t width = 0;
    int32_t used = 0;
    for (const Column& column : m_work)
    {
        width += column.width;
        used += column.used ? 1 : 0;
    }
    width += int64_t(used - 1) * columnGap;
    int64_t height = 0;
    for (const Row& row : m_rows)
        if (row.height > 0)
            height += row.height + rowGap;
    height = std::max<int64_t>(0, height - rowGap) + rowGap;

    // 8. Rows taken from the top, like a top side layout.
    sizes.h = Narrow(sizes.h + height);
    sizes.ch = Narrow(sizes.ch - height);
    sizes.gl = 0;
    sizes.gr = 0;
    sizes.gt = std::max(0, std::min(rowGap, -sizes.ch));
    sizes.ch = std::max(0, sizes.ch);
    sizes.cw = std::max(sizes.cw, Narrow(width));
}

YRect YGridLayout::Arrange(YControl&, const YRect& rect)
{
    const int32_t rows = m_rows.Count();
    const int32_t columnGap = Gap(kMetricDefGridLayoutSpace);
    const int32_t rowGap = Gap(kMetricDefLayoutSpace);
    m_work.SetCount(0);
    m_work.Append(m_columns, Column{0, 0, false});

    // 1. Column widths, ratios and coverage from the children of one column, over the rows that
    // held a non-plastic child in the preceding pass.
    for (int32_t c = 0; c < m_columns; ++c)
    {
        for (int32_t r = 0; r < rows; ++r)
        {
            if (m_rows[r].allPlastic)
                continue;
            YControl* const child = VisibleCell(c, r);
            if (child == nullptr)
                continue;
            const int32_t s = ClippedColumnSpan(*child, c);
            Column& column = m_work[c];
            if (s <= 1)
            {
                if (child->HasFlag(YControlFlag::Plastic))
                    column.width = std::max(column.width, PlasticWidth(*child, m_rows[r].height));
                else if (child->GetLayoutRatioX() != 0)
                    column.ratio = std::max(column.ratio, child->GetLayoutRatioX());
                else
                    column.width = std::max(column.width, FixedWidth(*child));
            }
            for (int32_t k = c; k < c + s; ++k)
                m_work[k].used = true;
        }
    }

    // 2. Children spanning columns widen them or give them a ratio.
    for (int32_t c = 0; c < m_columns; ++c)
    {
        for (int32_t r = 0; r < rows; ++r)
        {
            YControl* const child = VisibleCell(c, r);
            if (child == nullptr)
                continue;
            const int32_t s = ClippedColumnSpan(*child, c);
            if (s < 2)
                continue;
            const int64_t e = child->HasFlag(YControlFlag::Plastic) ? PlasticWidth(*child, m_rows[r].height)
                                                                    : child->GetMinimalWidth();
            int64_t t = 0, ratios = 0;
            int32_t most = INT32_MIN;
            for (int32_t k = c; k < c + s; ++k)
            {
                t += m_work[k].width;
                ratios += m_work[k].ratio;
                most = std::max(most, m_work[k].ratio);
            }
            const int32_t ratio = child->GetLayoutRatioX();
            if (ratio > 0)
            {
                if (ratio > most)
                    m_work[c].ratio = ratio;
                continue;
            }
            if (e <= t)
                continue;
            if (most > 0)
            {
                int64_t need = e;
                for (int32_t k = c; k < c + s; ++k)
                    if (m_work[k].ratio == 0)
                        need -= m_work[k].width;
                if (ratios == 0)
                    continue;
                for (int32_t k = c; k < c + s; ++k)
                    if (m_work[k].ratio != 0)
                        m_work[k].width = std::max(m_work[k].width, Narrow(need * m_work[k].ratio / ratios));
            }
            else
            {
                const int64_t excess = e - t;
                const int64_t share = excess / s;
                for (int32_t k = c + 1; k < c + s; ++k)
                    m_work[k].width = Narrow(m_work[k].width + share);
                m_work[c].width = Narrow(m_work[c].width + excess - share * (s - 1));
            }
        }
    }

    // 3. Row heights, ratios and all-plastic marks from the children of one row.
    m_rowRatios.SetCount(0);
    m_rowRatios.Append(rows, 0);
    for (int32_t r = 0; r < rows; ++r)
    {
        Row& row = m_rows[r];
        row = Row{0, true};
        for (int32_t c = 0; c < m_columns; ++c)
        {
            const YControl* const child = VisibleCell(c, r);
            if (child == nullptr || GetRowSpan(*child) > 1)
                continue;
            row.height = std::max(row.height, FixedHeight(*child));
            m_rowRatios[r] = std::max(m_rowRatios[r], child->GetLayoutRatioY());
            if (!child->HasFlag(YControlFlag::Plastic))
                row.allPlastic = false;
        }
    }

    // 4. Vertical fill: the rows with a ratio share the height the fixed rows leave.
    if (m_verticalFill)
    {
        int64_t available = rect.bottom - rect.top + 1;
        int64_t ratioSum = 0;
        int32_t counted = 0;
        for (int32_t r = 0; r < rows; ++r)
        {
            if (m_rowRatios[r] == 0 && m_rows[r].height > 0)
                available -= m_rows[r].height;
            if (m_rowRatios[r] != 0 || m_rows[r].height > 0)
                ++counted;
            ratioSum += m_rowRatios[r];
        }
        available -= int64_t(counted - 1) * rowGap;
        for (int32_t r = 0; r < rows; ++r)
        {
            if (m_rowRatios[r] == 0 || ratioSum == 0)
                continue;
            const int64_t h = m_rowRatios[r] * available / ratioSum;
            m_rows[r].height = Narrow(h);
            available -= h;
            ratioSum -= m_rowRatios[r];
        }
    }

    // 5. Ratio columns share the width the fixed columns and the gaps leave.
    int32_t covered = 0;
    int64_t available = rect.right - rect.left + 1;
    int64_t ratioSum = 0;
    for (const Column& column : m_work)
    {
        covered += column.used ? 1 : 0;
        if (column.ratio == 0)
            available -= column.width;
        else if (column.ratio > 0)
            ratioSum += column.ratio;
    }
    available -= int64_t(std::max(1, covered) - 1) * columnGap;
    for (Column& column : m_work)
    {
        if (column.ratio <= 0 || ratioSum <= 0)
            continue;
        column.width = std::max(column.width, Narrow(column.ratio * available / ratioSum));
        available -= column.width;
        ratioSum -= column.ratio;
    }

    // 6. Plastic rows from the final widths.
    FitPlasticRows();

    // 7. Column edges: edge k is where column k + 1 starts.
    m_edges.SetCount(0);
    int64_t edge = rect.left;
    for (const Column& column : m_work)
    {
        edge += column.width + (column.used ? columnGap : 0);
        m_edges.Add(Narrow(edge));
    }
    const auto edgeAt = [&](int32_t k) { return k < 0 ? rect.left : m_edges[k]; };

    // 8. Rows from the top.
    int64_t cursor = rect.top;
    for (int32_t r = 0; r < rows; ++r)
    {
        if (m_rows[r].height <= 0)
            continue;
        for (int32_t c = 0; c < m_columns; ++c)
        {
            YControl* const child = VisibleCell(c, r);
            if (child == nullptr)
                continue;
            const int32_t s = ClippedColumnSpan(*child, c);
            const int32_t rs = ClippedRowSpan(*child, r);
            int64_t height = int64_t(rs - 1) * rowGap;
            for (int32_t k = r; k < r + rs; ++k)
                height += m_rows[k].height;
            const int32_t left = c == 0 ? rect.left : edgeAt(c - 1);
            const int32_t right = edgeAt(c + s - 1) - columnGap - 1;
            child->PlaceInRect({left, Narrow(cursor), right, Narrow(cursor - 1 + height)});
        }
        cursor += m_rows[r].height + rowGap;
    }
    return {rect.left, Narrow(cursor), rect.right, rect.bottom};
}

int32_t YGridLayout::GetResizeMode()
{
    int32_t mode = 0;
    for (YControl* child : m_controls)
    {
        if (!child->IsVisible())
            continue;
        if (child->GetLayoutRatioX() > 0)
            mode |= child->GetResizeMode() & YControl::kResizeX;
        if (m_verticalFill && child->GetLayoutRatioY() > 0)
            mode |= child->GetResizeMode() & YControl::kResizeY;
    }
    return mode;
}
