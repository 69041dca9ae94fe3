#include "dsp/eq/YLinkGrid.h"

void YLinkGrid::Resize(int32_t rows, int32_t columns)
{
    rows = rows < 0 ? 0 : rows;
    columns = columns < 0 ? 0 : columns;
    if (rows < m_rows.Count())
        m_rows.SetCount(rows);
    while (m_rows.Count() < rows)
        m_rows.Add(YLinkGridRow());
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
    m_rows.SetCount(0);
    for (const YLinkGridRow& row : other.m_rows)
        m_rows.Add(row);
}
