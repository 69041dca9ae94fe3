#pragma once

// The AVX-512 column's antialiased shaper kernels in scalar arithmetic, step by step: for each
// sample x, d = k x in double; F of d by the family's antiderivative, each product that meets a sum
// fused (std::fma) where the family's steps fuse it, the straight line beyond |x| = 1; the
// difference quotient q = (F - F0) / (d - d0) where the two scaled inputs lie more than 1e-10
// apart; y = (float) q times the output gain; e = y - x, g the smaller of |y| and |e|; the mix
// fma(fma(g g, even, e), mix, x). The record's input gain scales x as the kernel reads it and its
// clamp holds the output to [-1, 1] (NaN as 0) when set.
//
// Two rules of the kernels are theirs, not the plain recurrence's, and the oracle takes them:
// - Inputs within 1e-10 of the one before (or whose difference is NaN) take the curve at the
//   midpoint of the two, the curve held at its knee value beyond the knee, not the previous
//   quotient. Holding the quotient would keep a silent input after a signal at the average of the
//   last step into silence for ever: a constant offset out of silence.
// - A NaN input keeps the previous quotient and leaves (d0, F0) as they were. The midpoint rule
//   needs it: a NaN stored as d0 would give the next sample's midpoint a NaN, so one bad sample
//   would poison the one after it.

#include "kernels/shapers/YWaveShaper.h"

#include <cmath>
#include <cstdint>

namespace KernelTest::ShaperOracle
{

/// The antialiased families of the AVX-512 column, by the shape types that reach them.
enum class Group
{
    Cubic,          // "Soft 2", "Folder 1"
    Parabola,       // "Soft 3"
    Tanh,           // "Clip 1"
    RationalTangent,// "Clip 2"
    Arctangent      // "Clip 3", "Folder 2"
};

/// The input scale k of a group.
inline double ScaleOf(Group g)
{
    switch (g)
    {
    case Group::Cubic:
        return 1.1941918983186133;
    case Group::Parabola:
        return 1.0;
    case Group::Tanh:
        return 3.141592653589793;
    case Group::RationalTangent:
        return 3.0;
    case Group::Arctangent:
        return 6.283185307179586;
    }
    return 0.0;
}

/// F(d) for |x| <= 1.
inline double InnerAntiderivative(Group g, double d)
{
    const double ad = std::fabs(d);
    const double d2 = d * d;
    switch (g)
    {
    case Group::Cubic:
        return d2 * std::fma(ad, -0.05, std::fma(d2, -0.0375, 0.5));
    case Group::Parabola:
        return std::fma(ad * -0.3333333333333333, d2, d2);
    case Group::Tanh:
        return std::log(std::cosh(ad));
    case Group::RationalTangent:
        return std::fma(std::log(std::fma(d2, 9.0, 27.0)), 1.3333333333333333, std::fma(d2, 0.05555555555555555, -4.394449155));
    case Group::Arctangent:
        return std::fma(ad, std::atan(ad), -0.5 * std::log(std::fma(d, d, 1.0)));
    }
    return 0.0;
}

/// F(d) for |x| > 1: the line with the curve's slope at the knee.
inline double LineAntiderivative(Group g, double d)
{
    const double ad = std::fabs(d);
    switch (g)
    {
    case Group::Cubic:
        return std::fma(ad, 0.7248232177119183, -0.31394781631824953);
    case Group::Parabola:
        return ad - 0.33333333333333326;
    case Group::Tanh:
        return std::fma(ad, 0.99627207622075, -0.6795698613736127);
    case Group::RationalTangent:
        return ad - 0.651607518834374;
    case Group::Arctangent:
        return std::fma(ad, 1.4129651365067377, -1.8503844667068492);
    }
    return 0.0;
}

/// The curve S = F' at a scaled input m: its formula up to the knee |m| <= k (the cubic
/// m - 0.15 m |m| - 0.15 m^3, the parabola 2m - m |m|, tanh, the rational tangent
/// m (m^2 + 27) / (9 m^2 + 27), atan), the knee's value S(k) with m's sign beyond.
inline double Curve(Group g, double m)
{
    const double am = std::fabs(m);
    if (am > ScaleOf(g))
    {
        const double knee[] = {0.7248232177119183, 1.0, 0.99627207622075, 1.0, 1.4129651365067377};
        return std::copysign(knee[static_cast<int>(g)], m);
    }
    switch (g)
    {
    case Group::Cubic:
        return m - 0.15 * m * am - 0.15 * m * m * m;
    case Group::Parabola:
        return 2.0 * m - m * am;
    case Group::Tanh:
        return std::tanh(m);
    case Group::RationalTangent:
        return m * (m * m + 27.0) / (9.0 * m * m + 27.0);
    case Group::Arctangent:
        return std::atan(m);
    }
    return 0.0;
}

/// One block of a group's antialiased kernel from and into the channel's state (d0, F0, q).
inline void AntialiasedBlock(Group group, const YWaveShaper& s, YShaperChannelState& state, const float* input,
                             float* output, int32_t n)
{
    if (n <= 0)
        return;
    const double k = ScaleOf(group);
    double d0 = state.m_u;
    double f0 = state.m_f;
    double q = state.m_y;
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = s.m_applyInputGain ? input[i] * s.m_inputGain : input[i];
        const double d = static_cast<double>(x) * k;
        if (!std::isnan(d))
        {
            const double f = std::fabs(static_cast<double>(x)) > 1.0 ? LineAntiderivative(group, d)
                                                                     : InnerAntiderivative(group, d);
            if (std::fabs(d - d0) > 1e-10)
                q = (f - f0) / (d - d0);
            else
                q = Curve(group, 0.5 * (d + d0));
            d0 = d;
            f0 = f;
        }
        const float y = static_cast<float>(q) * s.m_outputGain;
        const float e = y - x;
        const float g = std::fabs(y) < std::fabs(e) ? std::fabs(y) : std::fabs(e);
        float out = std::fma(std::fma(g * g, s.m_evenHarmonics, e), s.m_mix, x);
        if (s.m_clampOutput)
            out = std::isnan(out) ? 0.0f : std::fmax(std::fmin(out, 1.0f), -1.0f);
        output[i] = out;
    }
    state.m_u = d0;
    state.m_f = f0;
    state.m_y = q;
}

/// The group of a shape type that has one (1, 2, 4, 5, 6, 7, 8).
inline Group GroupOfType(int32_t type)
{
    switch (type)
    {
    case 1:
    case 7:
        return Group::Cubic;
    case 2:
        return Group::Parabola;
    case 4:
        return Group::Tanh;
    case 5:
        return Group::RationalTangent;
    default:
        return Group::Arctangent;
    }
}

} // namespace KernelTest::ShaperOracle
