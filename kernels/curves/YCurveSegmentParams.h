#pragma once

// The parameter records of envelope curve segments, read by the curve segment kernels. A segment
// object hands its kernel a pointer into itself: for the linear and periodic kinds the record
// starts at the segment's end position, for the other kinds right after it. The layouts are
// therefore fixed: all fields are doubles unless marked, in the order given.

#include <cstdint>

/// Linear segment: f(x) = slope x + offset. endX is the segment's end, not read by the kernels.
struct YCurveLinearParams
{
    double m_endX;
    double m_offset;
    double m_slope;
};

/// Quadratic segment: f(x) = (a2 x + a1) x + a0.
struct YCurveQuadraticParams
{
    double m_a2;
    double m_a1;
    double m_a0;
};

/// Square-root-warped quadratic: f(x) = (a2 s + a1) s + a0 with
/// s = rootScale sqrt(max(radicandSlope x + radicandOffset, 0)) + rootOffset. A segment whose
/// plain flag is set runs the quadratic kernels on the same record (its first three fields).
struct YCurveSqrtQuadraticParams
{
    double m_a2;
    double m_a1;
    double m_a0;
    int32_t m_plain;
    double m_unused;
    double m_rootOffset;
    double m_radicandOffset;
    double m_radicandSlope;
    double m_rootScale;
};

/// Cubic segment: f(x) = ((c3 x + c2) x + c1) x + c0.
struct YCurveCubicParams
{
    double m_c3;
    double m_c2;
    double m_c1;
    double m_c0;
};

/// Offset polynomial: with u = x + shift, f(x) = q4 u^4 + q3 u^3 + q2 u^2 + q1 u + q0.
struct YCurveOffsetPolyParams
{
    double m_shift;
    double m_q4;
    double m_q3;
    double m_q2;
    double m_q1;
    double m_q0;
};

/// Two offset polynomials: left below split, right from split on (and for a NaN position).
struct YCurveTwoSidedParams
{
    YCurveOffsetPolyParams m_left;
    YCurveOffsetPolyParams m_right;
    double m_split;
};

/// Power segment: with p = pow((x + shift) scale, exponent1),
/// f(x) = base + amplitude (1 - pow(max(1 - p, 0), exponent2)).
struct YCurvePowerParams
{
    double m_shift;
    double m_scale;
    double m_base;
    double m_amplitude;
    double m_exponent1;
    double m_exponent2;
};

/// Two power segments: left below split, right from split on (and for a NaN position).
struct YCurvePowerTwoSidedParams
{
    YCurvePowerParams m_left;
    YCurvePowerParams m_right;
    double m_split;
};

/// Periodic segments (stair, pulse, tooth, triangle, sine), measured from startX; each kind reads
/// only some of level, span, rate1 and rate2. endX is the segment's end, not read by the kernels.
struct YCurvePeriodicParams
{
    double m_endX;
    double m_startX;
    double m_level;
    double m_span;
    double m_rate1;
    double m_rate2;
};

/// Whether the Fill of a power, stair or sine segment lays out its positions as a ramp: a step of
/// 1e-10 or more in magnitude. Below that, and for a NaN step, every position is the start.
/// Internal linkage: each form's file gets its own copy, built for its instruction set.
static constexpr bool YCurveFillAdvances(double step)
{
    return step >= 1e-10 || step <= -1e-10;
}
