#pragma once

/// The cubic Hermite piece from (xa, ya) with slope sa to (xb, yb) with slope sb at x, in its
/// basis-function form: the tests' reference for cubic segments and joins.
inline double HermiteAt(double xa, double ya, double sa, double xb, double yb, double sb, double x)
{
    const double h = xb - xa;
    const double t = (x - xa) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * ya + (t3 - 2 * t2 + t) * h * sa + (-2 * t3 + 3 * t2) * yb + (t3 - t2) * h * sb;
}
