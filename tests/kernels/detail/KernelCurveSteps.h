#pragma once

// The polynomial curve kinds' values in scalar arithmetic, each product fused into the sum it
// enters (as the wide columns' forms take them) or, not fused, rounded before it (as the SSE2
// forms take them): the oracles of the curve kernel tests.

#include "kernels/curves/YCurveSegmentParams.h"

#include <cmath>

namespace KernelTest
{

/// a b + c, rounded once when fused, the product rounded first otherwise.
template <typename T>
T MulAdd(T a, T b, T c, bool fused)
{
    return fused ? std::fma(a, b, c) : a * b + c;
}

/// fma(x, fma(a2, x, a1), a0) in T, on the coefficients rounded to T.
template <typename T>
T QuadraticValue(const YCurveQuadraticParams& p, T x, bool fused = true)
{
    return MulAdd(x, MulAdd(static_cast<T>(p.m_a2), x, static_cast<T>(p.m_a1), fused), static_cast<T>(p.m_a0), fused);
}

/// r = fma(w2, x, w1); u = fma(w3, sqrt(max(r, 0)), w0) (a NaN radicand taking 0 as a negative one
/// does); fma(fma(a2, u, a1), u, a0).
inline double SqrtQuadraticValue(const YCurveSqrtQuadraticParams& p, double x, bool fused = true)
{
    const double r = MulAdd(p.m_radicandSlope, x, p.m_radicandOffset, fused);
    const double u = MulAdd(p.m_rootScale, std::sqrt(r > 0.0 ? r : 0.0), p.m_rootOffset, fused);
    return MulAdd(MulAdd(p.m_a2, u, p.m_a1, fused), u, p.m_a0, fused);
}

/// fma(fma(fma(a3, x, a2), x, a1), x, a0).
inline double CubicValue(const YCurveCubicParams& p, double x, bool fused = true)
{
    return MulAdd(MulAdd(MulAdd(p.m_c3, x, p.m_c2, fused), x, p.m_c1, fused), x, p.m_c0, fused);
}

/// The offset polynomial at t, the shift already added: with t2 = t t rounded once,
/// fma(fma(c4, t2, fma(c3, t, c2)), t2, fma(c1, t, c0)).
inline double OffsetPolyValue(const YCurveOffsetPolyParams& p, double t, bool fused = true)
{
    const double t2 = t * t;
    return MulAdd(MulAdd(p.m_q4, t2, MulAdd(p.m_q3, t, p.m_q2, fused), fused), t2, MulAdd(p.m_q1, t, p.m_q0, fused), fused);
}

} // namespace KernelTest
