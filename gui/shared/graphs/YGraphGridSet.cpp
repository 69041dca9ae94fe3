/*
 * Picks one of the ready-made value grids by scale type and forwards layout calls to it. Layout
 * goes through GetGrid, which checks the type, fills an empty slot by way of MakeScale and lends
 * out the stored grid. Switching back to an earlier type therefore finds the same grid object
 * again, still owned by the set.
 */
#include "gui/shared/graphs/YGraphGridSet.h"

#include "gui/shared/graphs/YGraphGridKinds.h"

namespace
{
std::unique_ptr<YGraphGrid> MakeScale(int32_t type)
{
    const auto percent = [](int32_t minimum) {
        auto grid = std::make_unique<YGraphGrid>();
        grid->SetIntegerRange(minimum, 100, 20);
        return grid;
    };
    const auto linear = [](double minimum, double maximum, int32_t step, const char* unit) {
        return std::make_unique<YGraphGrid>(minimum, maximum, step, YString::FromLiteral(unit));
    };
    switch (type)
    {
    case 1:
        return percent(0);
    case 2:
        return percent(-100);
    case 3:
        return std::make_unique<YSqrtDecibelGrid>(0);
    case 4:
        return linear(-48, 48, 6, "dB");
    case 5:
        return linear(-80, 0, 10, "dB");
    case 6:
        return linear(-40, 0, 10, "dB");
    case 7:
        return linear(-18, 9, 3, "LU");
    case 8:
        return linear(-36, 18, 6, "LU");
    // Type 9 ends up here; GetGrid has already turned away numbers outside the range.
    default:
        return linear(-54, 27, 9, "LU");
    }
}
} // namespace

YGraphGrid* YGraphGridSet::GetGrid()
{
    // m_scaleType starts at 0, so a new set answers null until a type is chosen.
    if (m_scaleType < 1 || m_scaleType > kTypeCount)
        return nullptr;
    // Types count from 1 and slots from 0: type 9 uses slot 8.
    std::unique_ptr<YGraphGrid>& grid = m_grids[m_scaleType - 1];
    if (!grid)
        grid = MakeScale(m_scaleType);
    return grid.get();
}

bool YGraphGridSet::Layout(YDrawer& drawer, const YRect& rect, int32_t axis, YGraphGridLayout& result,
                           const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t font)
{
    YGraphGrid* grid = GetGrid();
    return grid != nullptr && grid->Layout(drawer, rect, axis, result, options, viewStart, viewEnd, font);
}
