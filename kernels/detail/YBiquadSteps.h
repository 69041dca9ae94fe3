#pragma once

// Per-sample steps of the filter runners, shared by the scalar references and the instruction-set
// forms so that both limit and recover in exactly the same way. Only the kernel library includes this.

#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <cmath>
#include <cstdint>

namespace YBiquadSteps
{

/// Every section output is limited to this magnitude, so an unstable or overloaded section
/// saturates instead of overflowing.
constexpr double kLimit = 100000.0;

/// True when y needs the limit: beyond it, or NaN.
inline bool OutOfRange(double y)
{
    return !(std::fabs(y) <= kLimit);
}

/// One sample of the direct recursion y = b0 x + b1 x1 + b2 x2 + fb1 y1 + fb2 y2, limited. A NaN
/// output becomes 0 and restarts the section from silence, so that one bad sample can neither
/// reach the output at full scale nor stay in the recursion.
inline double DirectStep(const YBiquadFilter& s, YBiquadState& st, double x)
{
    double y = s.m_b0 * x + s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2 + s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2;
    if (OutOfRange(y))
    {
        if (std::isnan(y))
        {
            st = YBiquadState{};
            return 0.0;
        }
        y = y > 0.0 ? kLimit : -kLimit;
    }
    st.m_x2 = st.m_x1;
    st.m_x1 = x;
    st.m_y2 = st.m_y1;
    st.m_y1 = y;
    return y;
}

/// The eight values of a fourth-order section: inputs x1..x4, then outputs y1..y4, newest first.
struct FourthState
{
    double m_x[4];
    double m_y[4];
};

/// Reads the pair's state out of the two sections' states: first = (y1, x1, y2, x2) and
/// second = (y3, x3, y4, x4).
inline FourthState Gather(const YBiquadState& first, const YBiquadState& second)
{
    return {{first.m_x1, first.m_x2, second.m_x1, second.m_x2}, {first.m_y1, first.m_y2, second.m_y1, second.m_y2}};
}

inline void Scatter(const FourthState& f, YBiquadState& first, YBiquadState& second)
{
    first = {f.m_y[0], f.m_x[0], f.m_y[1], f.m_x[1]};
    second = {f.m_y[2], f.m_x[2], f.m_y[3], f.m_x[3]};
}

inline FourthState Load(const double* state)
{
    return {{state[0], state[1], state[2], state[3]}, {state[4], state[5], state[6], state[7]}};
}

inline void Store(const FourthState& f, double* state)
{
    for (int32_t k = 0; k < 4; ++k)
    {
        state[k] = f.m_x[k];
        state[4 + k] = f.m_y[k];
    }
}

/// One sample of the fourth-order recursion, limited like a section (NaN: 0 and silence).
inline double FourthStep(const YBiquadPairHolder& h, FourthState& f, double x)
{
    double y = h.m_b0 * x + h.m_b1 * f.m_x[0] + h.m_b2 * f.m_x[1] + h.m_b3 * f.m_x[2] + h.m_b4 * f.m_x[3]
               + h.m_fb1 * f.m_y[0] + h.m_fb2 * f.m_y[1] + h.m_fb3 * f.m_y[2] + h.m_fb4 * f.m_y[3];
    if (OutOfRange(y))
    {
        if (std::isnan(y))
        {
            f = FourthState{};
            return 0.0;
        }
        y = y > 0.0 ? kLimit : -kLimit;
    }
    f.m_x[3] = f.m_x[2];
    f.m_x[2] = f.m_x[1];
    f.m_x[1] = f.m_x[0];
    f.m_x[0] = x;
    f.m_y[3] = f.m_y[2];
    f.m_y[2] = f.m_y[1];
    f.m_y[1] = f.m_y[0];
    f.m_y[0] = y;
    return y;
}

/// The soft clip of the saturated section's feedback: within 0.0006 of tanh below 2.65, a
/// straight line from there on (the two pieces meet at 2.65).
inline double Saturate(double y)
{
    const double t = std::fabs(y);
    double s;
    if (t < 2.65)
        s = t * (0.9987566805102688
                 + t * (0.04239076087833382
                        + t * (-0.5168815521901706
                               + t * (0.3059115174837643 + t * (-0.07531478194505326 + t * 0.006991251452063807)))));
    else
        s = 0.016643047382363805 * t + 0.9461024711289657;
    return y < 0.0 ? -s : s;
}

/// The product of two sections' transfer functions in the stored, negated-feedback convention.
inline void Multiply(YBiquadPairHolder& h, const YBiquadFilter& f, const YBiquadFilter& s)
{
    h.m_b0 = f.m_b0 * s.m_b0;
    h.m_b1 = f.m_b0 * s.m_b1 + s.m_b0 * f.m_b1;
    h.m_b2 = f.m_b0 * s.m_b2 + s.m_b0 * f.m_b2 + f.m_b1 * s.m_b1;
    h.m_b3 = s.m_b1 * f.m_b2 + f.m_b1 * s.m_b2;
    h.m_b4 = s.m_b2 * f.m_b2;
    h.m_fb1 = s.m_fb1 + f.m_fb1;
    h.m_fb2 = s.m_fb2 + f.m_fb2 - s.m_fb1 * f.m_fb1;
    h.m_fb3 = -(f.m_fb1 * s.m_fb2) - s.m_fb1 * f.m_fb2;
    h.m_fb4 = -(f.m_fb2 * s.m_fb2);
    h.m_changed = 1;
}

/// Writes a section's block layout: the weights of y[n-2], y[n-1], u[n]..u[n+3] in y[n]..y[n+3]
/// of y[m] = fb1 y[m-1] + fb2 y[m-2] + u[m].
inline void PrepareLayout(YBiquadFilter& s)
{
    s.m_changed = 0;
    s.m_layout = s.m_layoutArea;
    const double a = s.m_fb1;
    const double b = s.m_fb2;
    const double r2 = b + a * a;
    const double r3 = 2.0 * a * b + a * a * a;
    const double values[24] = {b,   b * a, b * r2, b * r3, a,   r2,  r3,  a * a * a * a + 3.0 * a * a * b + b * b,
                               1.0, a,     r2,     r3,     0.0, 1.0, a,   r2,
                               0.0, 0.0,   1.0,    a,      0.0, 0.0, 0.0, 1.0};
    for (int32_t k = 0; k < 24; ++k)
        s.m_layout[k] = values[k];
}

/// Writes a pair's block layout: for each source term (x[n-1..n-4], x[n..n+3], y[n-1..n-4]) set to
/// 1 with every other 0, the four outputs y[n..n+3] of the fourth-order recursion.
inline void PrepareFourthLayout(YBiquadPairHolder& h)
{
    __atomic_store_n(&h.m_changed, 0, __ATOMIC_RELAXED);
    // The layout not in force is written, then put in force at once.
    double* const layout = h.m_layout == h.m_layoutArea[0] ? h.m_layoutArea[1] : h.m_layoutArea[0];
    const double b[5] = {h.m_b0, h.m_b1, h.m_b2, h.m_b3, h.m_b4};
    const double fb[5] = {0.0, h.m_fb1, h.m_fb2, h.m_fb3, h.m_fb4};
    for (int32_t group = 0; group < 12; ++group)
    {
        // Index 4 + m holds x[n+m] and y[n+m] for m = -4..3.
        double x[8] = {};
        double y[8] = {};
        if (group < 4)
            x[3 - group] = 1.0;
        else if (group < 8)
            x[group] = 1.0;
        else
            y[3 - (group - 8)] = 1.0;
        for (int32_t k = 0; k < 4; ++k)
        {
            double v = 0.0;
            for (int32_t j = 0; j <= 4; ++j)
                v += b[j] * x[4 + k - j];
            for (int32_t j = 1; j <= 4; ++j)
                v += fb[j] * y[4 + k - j];
            y[4 + k] = v;
            layout[group * 4 + k] = v;
        }
    }
    __atomic_store_n(&h.m_layout, layout, __ATOMIC_RELEASE);
}

} // namespace YBiquadSteps
