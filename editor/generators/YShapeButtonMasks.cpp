#include "editor/generators/YShapeButtonMasks.h"

#include <cmath>
#include <numbers>

namespace
{

/// Mask size in pixels: 16 x 12 GUI units at density 2.
constexpr int32_t kWidth = 32, kHeight = 24;
constexpr double kMargin = 3.0;

/// The wave's value (-1..1) at t in 0..1 of one cycle.
double Wave(int32_t which, double t)
{
    switch (which)
    {
    case 0:
        return std::sin(2.0 * std::numbers::pi * t);
    case 1:
        return t < 0.25 ? 4.0 * t : t < 0.75 ? 2.0 - 4.0 * t : 4.0 * t - 4.0;
    case 2:
        return t < 0.5 ? 1.0 : -1.0;
    default:
        return 1.0 - 2.0 * t;
    }
}

} // namespace

void MakeShapeButtonMask(int32_t which, YAlphaMask& mask)
{
    mask.Create(YSize{kWidth, kHeight});
    mask.Fill(0);
    const double span = kWidth - 2.0 * kMargin;
    const double amplitude = kHeight * 0.5 - kMargin;
    const double centre = kHeight * 0.5;
    // Thick strokes: the curve drawn three times, half a pixel apart vertically.
    constexpr int32_t kSteps = 96;
    for (const double offset : {-0.6, 0.0, 0.6})
    {
        YDoublePoint previous{kMargin, centre - Wave(which, 0.0) * amplitude + offset};
        for (int32_t i = 1; i <= kSteps; ++i)
        {
            const double t = static_cast<double>(i) / kSteps;
            double y = Wave(which, t);
            // The jumps of the rectangle and the saw are vertical lines.
            const double before = Wave(which, t - 0.5 / kSteps);
            if (std::fabs(y - before) > 1.0)
            {
                const YDoublePoint corner{previous.x, centre - y * amplitude + offset};
                mask.AddLine(previous, corner, 255);
                previous = corner;
            }
            const YDoublePoint next{kMargin + span * t, centre - y * amplitude + offset};
            mask.AddLine(previous, next, 255);
            previous = next;
        }
    }
    mask.SetDensity(2);
}
