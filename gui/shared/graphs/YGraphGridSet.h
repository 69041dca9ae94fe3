#pragma once

#include "gui/shared/graphs/YGraphGrid.h"

#include <cstdint>
#include <memory>

/// Nine ready-made value scales chosen by a type number: 1 percent 0..100, 2 percent -100..100,
/// 3 square-root decibels up to 0 dB, 4 -48..48 dB, 5 -80..0 dB, 6 -40..0 dB, 7 -18..9 LU,
/// 8 -36..18 LU, 9 -54..27 LU. Each grid is made the first time its type is laid out and held
/// until the set goes.
class YGraphGridSet
{
public:
    static constexpr int32_t kTypeCount = 9;

    YGraphGridSet() = default;
    YGraphGridSet(const YGraphGridSet&) = delete;
    YGraphGridSet& operator=(const YGraphGridSet&) = delete;

    int32_t GetScaleType() const noexcept { return m_scaleType; }
    void SetScaleType(int32_t type) noexcept { m_scaleType = type; }
    /// The grid of the scale type, made on first use; null for a type outside 1..9.
    YGraphGrid* GetGrid();
    /// `YGraphGrid::Layout` of the scale type's grid; false without a layout for a type outside
    /// 1..9.
    bool Layout(YDrawer& drawer, const YRect& rect, int32_t axis, YGraphGridLayout& result,
                const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t font);

private:
    std::unique_ptr<YGraphGrid> m_grids[kTypeCount];
    int32_t m_scaleType = 0;
};
