#include "generators/envelopes/YCurveSegment.h"

#include <algorithm>
#include <cmath>

namespace
{

// Step of the numeric slopes of shapes without a closed-form derivative.
constexpr double kSlopeStep = 1e-10;

} // namespace

YCurveSegment YCurveSegment::Constant(double v, double end) noexcept
{
    YCurveSegment s;
    s.kind = kConstant;
    s.end = end;
    s.p[0] = v;
    return s;
}

YCurveSegment YCurveSegment::Linear(const YEnvelopePoint& p0, const YEnvelopePoint& p1) noexcept
{
    YCurveSegment s;
    s.kind = kLinear;
    s.end = p1.x;
    const double k = (p1.y - p0.y) / (p1.x - p0.x);
    s.p[0] = p0.y - k * p0.x;
    s.p[1] = k;
    return s;
}

YCurveSegment YCurveSegment::Quadratic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s;
    s.kind = kQuadratic;
    s.end = p1.x;
    const double dx = p1.x - p0.x;
    const double slope = (1.0 - c) * (p1.y - p0.y) / dx;
    const double a = (p1.y - (slope * dx + p0.y)) / (dx * dx);
    // a (x - x0)^2 + slope (x - x0) + y0 expanded in powers of x.
    s.p[0] = a;
    s.p[1] = slope - 2.0 * a * p0.x;
    s.p[2] = p0.y - (slope - a * p0.x) * p0.x;
    return s;
}

YCurveSegment YCurveSegment::Quartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s;
    s.kind = kQuartic;
    s.end = p1.x;
    const double dy = p1.y - p0.y;
    const double kk = 1.0 / std::max(p1.x - p0.x, 0.00001);
    const double kk2 = kk * kk;
    const double q1 = c > 0.0 ? 0.0 : -4.0 * c;
    const double q2 = c > 0.0 ? 0.0 : 6.0 * c;
    const double e = c > 0.0 ? 1.0 - c : 1.0 - 3.0 * c;
    s.p[0] = -p0.x;
    s.p[1] = c * kk2 * kk2 * dy;
    s.p[2] = q1 * kk2 * kk * dy;
    s.p[3] = q2 * kk2 * dy;
    s.p[4] = e * kk * dy;
    s.p[5] = p0.y;
    return s;
}

YCurveSegment YCurveSegment::Power(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept
{
    YCurveSegment s;
    s.kind = kPower;
    s.end = p1.x;
    const double power = std::exp(3.0 * c);
    s.p[0] = -p0.x;
    s.p[1] = 1.0 / (p1.x - p0.x);
    s.p[2] = p0.y;
    s.p[3] = p1.y - p0.y;
    s.p[4] = power;
    s.p[5] = 1.0 / power;
    return s;
}

double YCurveSegment::Evaluate(double x) const noexcept
{
    switch (kind)
    {
    case kConstant:
        return p[0];
    case kLinear:
        return p[1] * x + p[0];
    case kQuadratic:
        return (p[0] * x + p[1]) * x + p[2];
    case kQuartic:
    {
        const double u = x + p[0];
        const double u2 = u * u;
        return u2 * (p[1] * u2 + p[2] * u + p[3]) + p[4] * u + p[5];
    }
    case kPower:
    {
        const double t = (x + p[0]) * p[1];
        const double rest = std::max(0.0, 1.0 - std::pow(t, p[4]));
        return p[2] + p[3] * (1.0 - std::pow(rest, p[5]));
    }
    }
    return 0.0;
}

void YCurveSegment::MapFloat(float* out, const float* in, int32_t count) const noexcept
{
    // The kind is chosen once per run, and each loop repeats Evaluate's arithmetic in the same order,
    // so the values are Evaluate's while the polynomial kinds run as vector loops.
    switch (kind)
    {
    case kConstant:
    {
        const float v = static_cast<float>(p[0]);
        for (int32_t i = 0; i < count; ++i)
            out[i] = v;
        return;
    }
    case kLinear:
    {
        const double d = p[0];
        const double k = p[1];
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<float>(k * static_cast<double>(in[i]) + d);
        return;
    }
    case kQuadratic:
    {
        const double a = p[0];
        const double b = p[1];
        const double c = p[2];
        for (int32_t i = 0; i < count; ++i)
        {
            const double x = in[i];
            out[i] = static_cast<float>((a * x + b) * x + c);
        }
        return;
    }
    case kQuartic:
    {
        const double shift = p[0];
        for (int32_t i = 0; i < count; ++i)
        {
            const double u = static_cast<double>(in[i]) + shift;
            const double u2 = u * u;
            out[i] = static_cast<float>(u2 * (p[1] * u2 + p[2] * u + p[3]) + p[4] * u + p[5]);
        }
        return;
    }
    case kPower:
        break;
    }
    for (int32_t i = 0; i < count; ++i)
        out[i] = static_cast<float>(Evaluate(static_cast<double>(in[i])));
}

double YCurveSegment::SlopeLeft(double x) const noexcept
{
    switch (kind)
    {
    case kConstant:
        return 0.0;
    case kLinear:
        return p[1];
    case kQuadratic:
        return 2.0 * p[0] * x + p[1];
    case kQuartic:
    {
        const double u = x + p[0];
        return ((4.0 * p[1] * u + 3.0 * p[2]) * u + 2.0 * p[3]) * u + p[4];
    }
    case kPower:
        break;
    }
    return (Evaluate(x) - Evaluate(x - kSlopeStep)) * 1e10;
}

double YCurveSegment::SlopeRight(double x) const noexcept
{
    if (kind == kPower)
        return (Evaluate(x + kSlopeStep) - Evaluate(x)) * 1e10;
    return SlopeLeft(x);
}
