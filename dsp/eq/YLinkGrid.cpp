/*
 * Sizes, fills and copies the grid's rows, each of which keeps its own cell count.
 */
#include "dsp/eq/YLinkGrid.h"

void YLinkGrid::Resize(int32_t rows, int32_t columns)
{
    rows = rows < 0 ? 0 : rows;
    columns = columns < 0 ? 0 : columns;
    if (rows < m_rows.Count())
        m_rows.SetCount(rows);
    while (m_rows.Count() < rows)
        m_rows.Add(YLinkGridRow());
    // Kept rows pass through here too: growing 2 x 2 to 3 x 3 appends one 1.0 to rows 0 and 1 and
    // three to the new, empty row 2, while existing cells keep their values.
    for (YLinkGridRow& row : m_rows)
    {
        if (row.Count() > columns)
            row.SetCount(columns);
        else if (row.Count() < columns)
            row.Append(columns - row.Count(), 1.0f);
    }
}

void YLinkGrid::Fill(float value) noexcept
{
    for (YLinkGridRow& row : m_rows)
        for (float& cell : row)
            cell = value;
}

void YLinkGrid::Assign(const YLinkGrid& other)
{
    if (&other == this)
        return;
    // Rows of the same length keep their storage, so copying a grid of an unchanged size allocates
    // nothing.
    if (m_rows.Count() != other.m_rows.Count())
        m_rows.SetCount(other.m_rows.Count());
    for (int32_t r = 0; r < m_rows.Count(); ++r)
        m_rows[r] = other.m_rows[r];
}
