#pragma once

#include "generators/envelopes/YEnvelopePoint.h"

#include <cstdint>

/// One piece of a built envelope curve: a shape valid up to its end x. A plain record that stays valid
/// under a byte copy, so curves copy and shift segments freely.
class YCurveSegment
{
public:
    /// The shape classes.
    enum Kind : int32_t
    {
        kConstant,
        kLinear,
        kQuadratic,
        kQuartic,
        kPower,
    };

    /// A constant segment of value v ending at end.
    static YCurveSegment Constant(double v, double end) noexcept;
    /// The straight line from p0 to p1, ending at p1.x.
    static YCurveSegment Linear(const YEnvelopePoint& p0, const YEnvelopePoint& p1) noexcept;
    /// "Mode 1": a parabola from p0 to p1 whose start slope is (1 - c) times the mean slope.
    static YCurveSegment Quadratic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Mode 2": y0 + dy f(t) with f(t) = c t^4 + (1 - c) t for c > 0, its point mirror for c <= 0.
    static YCurveSegment Quartic(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;
    /// "Mode 3": y0 + dy (1 - max(0, 1 - t^p)^(1/p)) with p = exp(3c).
    static YCurveSegment Power(const YEnvelopePoint& p0, const YEnvelopePoint& p1, double c) noexcept;

    /// Value at x. Audio thread; never allocates, never waits.
    double Evaluate(double x) const noexcept;
    /// out[i] = value at in[i]. Audio thread; never allocates, never waits.
    void MapFloat(float* out, const float* in, int32_t count) const noexcept;
    /// Slope just left of x.
    double SlopeLeft(double x) const noexcept;
    /// Slope just right of x.
    double SlopeRight(double x) const noexcept;

    Kind kind = kConstant;
    /// The segment serves x below its end.
    double end = 0.0;
    /// Shape parameters, by kind: constant {v}; linear {d, k}; quadratic {A, B, C};
    /// quartic {s, A, B, C, D, E}; power {s, q, y0, h, p, 1/p}.
    double p[6] = {};
};
