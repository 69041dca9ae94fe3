#pragma once

// The polynomial curve kinds' values in scalar arithmetic, each product fused into the sum it
// enters (as the wide columns' forms take them): the oracles of the curve kernel tests.

#include "kernels/curves/YCurveSegmentParams.h"

#include <cmath>

namespace KernelTest
{

/// fma(x, fma(a2, x, a1), a0) in T, on the coefficients rounded to T.
template <typename T>
T QuadraticValue(const YCurveQuadraticParams& p, T x)
{
    return std::fma(x, std::fma(static_cast<T>(p.m_a2), x, static_cast<T>(p.m_a1)), static_cast<T>(p.m_a0));
}

/// r = fma(w2, x, w1); u = fma(w3, sqrt(max(r, 0)), w0) (a NaN radicand taking 0 as a negative one
/// does); fma(fma(a2, u, a1), u, a0).
inline double SqrtQuadraticValue(const YCurveSqrtQuadraticParams& p, double x)
{
    const double r = std::fma(p.m_radicandSlope, x, p.m_radicandOffset);
    const double u = std::fma(p.m_rootScale, std::sqrt(r > 0.0 ? r : 0.0), p.m_rootOffset);
    return std::fma(std::fma(p.m_a2, u, p.m_a1), u, p.m_a0);
}

/// fma(fma(fma(a3, x, a2), x, a1), x, a0).
inline double CubicValue(const YCurveCubicParams& p, double x)
{
    return std::fma(std::fma(std::fma(p.m_c3, x, p.m_c2), x, p.m_c1), x, p.m_c0);
}

/// The offset polynomial at t, the shift already added: with t2 = t t rounded once,
/// fma(fma(c4, t2, fma(c3, t, c2)), t2, fma(c1, t, c0)).
inline double OffsetPolyValue(const YCurveOffsetPolyParams& p, double t)
{
    const double t2 = t * t;
    return std::fma(std::fma(p.m_q4, t2, std::fma(p.m_q3, t, p.m_q2)), t2, std::fma(p.m_q1, t, p.m_q0));
}

} // namespace KernelTest
