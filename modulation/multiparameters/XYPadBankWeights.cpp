#include "modulation/multiparameters/XYPadBankWeights.h"

#include <cmath>

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloor = 1e-10;

// The common exponents are computed exactly rather than through the general power.
double Power(double d, double p) noexcept
{
    if (p == 1.0)
        return d;
    if (p == 2.0)
        return d * d;
    if (p == 3.0)
        return d * d * d;
    if (p == 4.0)
        return (d * d) * (d * d);
    if (p == 0.5)
        return std::sqrt(d);
    return std::pow(d, p);
}

} // namespace

void XYPadBankWeights(int32_t n, double x, double y, double p, double* weights) noexcept
{
    if (n < 1)
        return;
    if (n == 4)
    {
        weights[0] = (1.0 - x) * (1.0 - y);
        weights[1] = x * (1.0 - y);
        weights[2] = (1.0 - x) * y;
        weights[3] = x * y;
        return;
    }
    const double step = n == 3 ? -2.0 * kPi / 3.0 : 2.0 * kPi / n;
    const double start = n == 3 ? -kPi / 2.0 : 0.0;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        const double angle = start + i * step;
        const double dx = x - (0.5 + 0.5 * std::cos(angle));
        const double dy = y - (0.5 + 0.5 * std::sin(angle));
        const double d = Power(std::sqrt(dx * dx + dy * dy), p);
        weights[i] = 1.0 / (d > kFloor ? d : kFloor);
        sum += weights[i];
    }
    const double divisor = sum > kFloor ? sum : kFloor;
    for (int32_t i = 0; i < n; ++i)
        weights[i] /= divisor;
}
