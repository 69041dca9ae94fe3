#pragma once

#include "foundation/containers/YSmallArray.h"

#include <cstdint>

/// One row of a channel link grid: a coefficient per source channel.
using YLinkGridRow = YSmallArray<float, 2>;

/// The channel link grid of a level-dependent band: row j holds the weights with which every
/// channel's detector power feeds channel j's detector (the cell's square is applied). Two rows of
/// two cells live inside the object; larger grids use 32-byte-aligned storage.
class YLinkGrid
{
public:
    /// An empty grid (no rows).
    YLinkGrid() = default;

    /// Makes the grid rows x columns: rows beyond the new count free their storage, every kept or
    /// added row gets exactly columns cells, and the cells this adds are 1.0. Allocates when it grows.
    void Resize(int32_t rows, int32_t columns);

    /// Sets every cell to the value.
    void Fill(float value) noexcept;

    /// Replaces the rows by copies of the other grid's rows. Allocates only when the size changes.
    void Assign(const YLinkGrid& other);

    int32_t RowCount() const noexcept { return m_rows.Count(); }
    /// The cells of row r, unchecked.
    const YLinkGridRow& Row(int32_t r) const noexcept { return m_rows[r]; }
    YLinkGridRow& Row(int32_t r) noexcept { return m_rows[r]; }
    /// Cell (r, c), or 1.0 outside the grid (a missing cell links at full weight).
    float At(int32_t r, int32_t c) const noexcept
    {
        return r >= 0 && r < m_rows.Count() && c >= 0 && c < m_rows[r].Count() ? m_rows[r][c] : 1.0f;
    }

private:
    YSmallArray<YLinkGridRow, 2> m_rows;
};
