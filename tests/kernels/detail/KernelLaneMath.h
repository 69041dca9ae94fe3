#pragma once

// The lane exponential, logarithm and power of the AVX-512 column in scalar arithmetic,
// step by step: the oracles of the tests that hold that column's lanes to their own computation.
// `narrow` marks the steps of eight and four lanes, which sum the logarithm's last terms in their
// own grouping and take the reduction integer of a fixed base's power from its binary logarithm.

#include "tests/kernels/detail/KernelLaneSine.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace KernelTest
{

/// e^x with the reduction integer n: r = x - n ln 2 (two parts, fused), the series of e^r - 1 to
/// r^7, times 2^n from n's bits, fused. |x| of 87.3 or more (or an infinity) gives +inf or +0 by
/// the sign, a NaN itself.
inline float LaneExpReduced(float x, float n)
{
    if (std::isnan(x))
        return x;
    if (!(std::fabs(x) < 87.3f))
        return std::signbit(x) ? 0.0f : std::numeric_limits<float>::infinity();
    float r = std::fma(n, -0.693359375f, x);
    r = std::fma(n, 2.12194442e-4f, r);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    const float a = std::fma(r, 0.166666672f, 0.5f);
    float b = std::fma(r, 1.98412701e-4f, 1.38888892e-3f);
    b = std::fma(r4, b, a);
    float c = std::fma(r, 8.33333377e-3f, 4.16666679e-2f);
    c = std::fma(r2, c, b);
    const float z = std::fma(r2, c, r);
    const float s = std::bit_cast<float>(std::bit_cast<uint32_t>(n + 8388735.0f) << 23);
    return std::fma(z, s, s);
}

inline float LaneExp(float x)
{
    return LaneExpReduced(x, std::nearbyint(x * 1.44269502f));
}

/// ln y: the significand f in [0.5, 1), t = f - 1 (e + 1) above sqrt 0.5, else (f - 1) + f; the
/// polynomial P in its fused order; the sum of the last terms by the step's grouping. Below the
/// smallest normal float: NaN 0x7fc00101 (negative), -inf (zero, subnormal); +inf and NaN stay.
inline float LaneLog(float y, bool narrow)
{
    const uint32_t bits = std::bit_cast<uint32_t>(y);
    const float magnitude = std::fabs(y);
    if (std::isnan(y) || y == std::numeric_limits<float>::infinity())
        return y;
    if (y == -std::numeric_limits<float>::infinity())
        return std::bit_cast<float>(0x7fc00101u);
    if (magnitude < 1.17549435e-38f)
        return -std::numeric_limits<float>::infinity();
    if (y < 0.0f)
        return std::bit_cast<float>(0x7fc00101u);
    const float f = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f000000u);
    int32_t e = static_cast<int32_t>((bits >> 23) & 0xffu) - 127;
    float t;
    if (f > 0.707106769f)
    {
        t = f - 1.0f;
        e += 1;
    }
    else
        t = (f - 1.0f) + f;
    const float t2 = t * t;
    const float t4 = t2 * t2;
    const float t8 = t4 * t4;
    const float t3 = t2 * t;
    float a = std::fma(t, -0.24999994f, 0.333333313f);
    a = std::fma(t8, 7.03768358e-2f, a);
    float b = std::fma(t, -0.166680574f, 0.200007141f);
    b = std::fma(t2, b, a);
    const float c = std::fma(t, -0.12420141f, 0.142493233f);
    float d = std::fma(t, -0.115146101f, 0.116769984f);
    d = std::fma(t2, d, c);
    const float p = std::fma(t4, d, b);
    const float E = static_cast<float>(e);
    if (!narrow)
    {
        float l = std::fma(t2, -0.5f, t);
        l = std::fma(p, t3, l);
        l = std::fma(E, -2.12194442e-4f, l);
        return std::fma(E, 0.693359375f, l);
    }
    const float h = std::fma(t2, 0.5f, -t);
    const float g = std::fma(2.12194442e-4f, E, -(t3 * p));
    return std::fma(0.693359375f, E, -(g + h));
}

/// y^k as e^(k ln y), the product rounded.
inline float LanePow(float y, float k, bool narrow)
{
    return LaneExp(k * LaneLog(y, narrow));
}

/// c^d for a base of natural logarithm lnC and binary logarithm log2C: e^(d lnC), the reduction
/// integer from the product, or from d log2C in the narrow steps.
inline float LanePowerOfBase(float d, float lnC, float log2C, bool narrow)
{
    const float x = d * lnC;
    return narrow ? LaneExpReduced(x, std::nearbyint(d * log2C)) : LaneExp(x);
}

/// The spectral tilt's factor of bin i of n as a wide column forms it: the ramp (rate k) i for i
/// below rampLanes, else (i rate) k, with k = 1 / (40 n), held at 1 from below; then e^(f ln v),
/// f = slope log2(10) / 20, by the lane exponential and logarithm for i below gainLanes, else by
/// expf and logf.
inline float TiltFactor(double slope, double rate, int32_t n, int32_t i, int32_t rampLanes, int32_t gainLanes)
{
    const float f = static_cast<float>(slope * 0.16609640474436813);
    const double k = 1.0 / static_cast<double>(40 * static_cast<int64_t>(n));
    const double index = i;
    const float ramp = static_cast<float>(i < rampLanes ? (rate * k) * index : (index * rate) * k);
    const float v = ramp > 1.0f ? ramp : 1.0f;
    return i < gainLanes ? LaneExp(f * LaneLog(v, false)) : expf(f * logf(v));
}

} // namespace KernelTest
