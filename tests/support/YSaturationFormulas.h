#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/// The saturation stages written from their formulas, in double precision, for tests that check
/// shaped samples against them: the wave shaper's nine shapes (threshold 0, each curve normalised
/// to end at magnitude 1) with its mix step, and the harmonics generator.
namespace YSaturationFormulas
{

/// The cubic of "Soft 2" and "Folder 1": t - 0.15 t^3 - 0.15 t^2 at t = 1.1941918983186133 a, the
/// position of its peak (the positive root of 1 - 0.3 t - 0.45 t^2) at a = 1.
inline double Cubic(double a)
{
    const double t = 1.1941918983186133 * a;
    return t - 0.15 * t * t * t - 0.15 * t * t;
}

/// a up to 1, reflected back and forth between 0 and 1 beyond (1.25 -> 0.75, 2.5 -> 0.5).
inline double Fold(double a)
{
    if (a <= 1.0)
        return a;
    const double n = std::floor(a);
    const double f = a - n;
    return static_cast<int64_t>(n) % 2 != 0 ? 1.0 - f : f;
}

/// The shaped magnitude of a magnitude a for a shape type 0..8 ("Soft 1" .. "Folder 2"); any
/// other type passes a. The seven clipping shapes hold 1 from a = 1 on.
inline double Shape(int32_t type, double a)
{
    constexpr double kPi = 3.141592653589793;
    const auto tangent = [](double t) { return t * (t * t + 27.0) / (9.0 * t * t + 27.0); };
    if (type >= 0 && type < 7 && a >= 1.0)
        return 1.0;
    switch (type)
    {
    case 0:
        return std::sin(kPi / 2.0 * a);
    case 1:
        return Cubic(a) / Cubic(1.0);
    case 2:
        return 2.0 * a - a * a;
    case 3:
        return 2.0 * a / (a * a + 1.0);
    case 4:
        return std::tanh(kPi * a) / std::tanh(kPi);
    case 5:
        return tangent(3.0 * a) / tangent(3.0);
    case 6:
        return std::atan(2.0 * kPi * a) / std::atan(2.0 * kPi);
    case 7:
        return Cubic(Fold(a)) / Cubic(1.0);
    case 8:
        return std::atan(2.0 * kPi * Fold(a)) / std::atan(2.0 * kPi);
    default:
        return a;
    }
}

/// The shaper's output for an input x: the signed shape y, then (y - x + m^2 even) mix + x with
/// m = min(|y|, |y - x|).
inline double Saturate(int32_t type, double x, double even, double mix)
{
    const double y = std::copysign(Shape(type, std::fabs(x)), x);
    const double m = std::min(std::fabs(y), std::fabs(y - x));
    return (y - x + m * m * even) * mix + x;
}

/// The harmonics generator with a fundamental of weight 1: g s plus the weighted Chebyshev terms
/// T2..T5 of x = clamp(g s), the even ones shifted to 0 at silence; w weighs the 2nd to 5th.
inline double Harmonics(double s, double gain, const double (&w)[4])
{
    const double x = std::clamp(gain * s, -1.0, 1.0);
    return gain * s + w[0] * 2.0 * x * x + w[1] * (4.0 * x * x * x - 3.0 * x) +
           w[2] * (8.0 * x * x * x * x - 8.0 * x * x) + w[3] * (16.0 * std::pow(x, 5) - 20.0 * x * x * x + 5.0 * x);
}

} // namespace YSaturationFormulas
