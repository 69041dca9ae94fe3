#pragma once

// The per-sample mathematics of the wave shaper, shared by its per-sample operations, the scalar
// reference kernels and the one-at-a-time tails of the vector forms. Only the kernel library
// includes this. The antiderivatives, unit curves and fused-mix antialiased samples have internal
// linkage: the wide forms of the antialiased kernels take them, and each file gets its own copy
// built for its instruction set, so an AVX2 file never emits a copy the baseline files could be
// linked to.

#include "kernels/shapers/YWaveShaper.h"

#include <cmath>
#include <cstdint>

namespace YShaperMath
{

/// Curve families; the folder types share the family of the clipping type whose curve they use.
enum Family : int32_t
{
    kSine = 0,
    kCubic = 1,
    kParabola = 2,
    kRational = 3,
    kTanh = 4,
    kRationalTangent = 5,
    kArctangent = 6,
    kFamilyCount = 7
};

/// Kernel variants of a family.
enum Variant : int32_t
{
    kPlain = 0,
    kFolded = 1,
    kThreshold = 2,
    kThresholdFolded = 3,
    kAntialiased = 4,
    kVariantCount = 5
};

/// The family of each shape type 0..8 (one table for the program, not one built per call).
inline constexpr int32_t kFamilyOfType[9] = {kSine, kCubic, kParabola, kRational, kTanh, kRationalTangent,
                                             kArctangent, kCubic, kArctangent};

/// The family of a shape type 0..8.
constexpr int32_t FamilyOf(int32_t type) noexcept
{
    return kFamilyOfType[type];
}

/// The variant the selector's flags ask for.
constexpr int32_t VariantOf(bool antialiased, bool thresholdActive, bool folder) noexcept
{
    if (antialiased)
        return kAntialiased;
    if (thresholdActive)
        return folder ? kThresholdFolded : kThreshold;
    return folder ? kFolded : kPlain;
}

/// Coefficients of Sine, fitted by detail/fit_sine.py (equal-ripple relative error over
/// 0 <= t <= 1.5725) and rounded to float.
inline constexpr float kSineC3 = -0.166666597f;
inline constexpr float kSineC5 = 0.00833306462f;
inline constexpr float kSineC7 = -0.00019809464f;
inline constexpr float kSineC9 = 2.6054563e-06f;

/// The sine curve of the shaper for 0 <= t <= 1.5725 (its arguments reach pi/2 and a few roundings
/// beyond): t + t^3 (c3 + t^2 (c5 + t^2 (c7 + t^2 c9))) in single precision, within 1.2e-7 of
/// the exact sine there (the tests hold it to that over the range). The per-sample operations, the
/// reference and the SSE2 kernels take these steps in this order, so they give the same bits (the
/// wide columns' lanes take their lane sine, their last samples the library's); outside the range
/// the value is no sine, and no caller uses it there.
inline float Sine(float t) noexcept
{
    const float s = t * t;
    const float p = ((kSineC9 * s + kSineC7) * s + kSineC5) * s + kSineC3;
    return t + (t * s) * p;
}

/// Curve value v(d) of a family with t = scaleA * d, in single precision.
template <int32_t F>
inline float Curve(float d, float scaleA, float scaleB) noexcept
{
    const float t = scaleA * d;
    if constexpr (F == kSine)
        return Sine(t) * scaleB;
    else if constexpr (F == kCubic)
    {
        const float t2 = t * t;
        return (t - (0.15f * t2 * t + 0.15f * t2)) * scaleB;
    }
    else if constexpr (F == kParabola)
    {
        const float tm = t - 1.0f;
        return (1.0f - tm * tm) * scaleB;
    }
    else if constexpr (F == kRational)
        return d / (t * t + 1.0f);
    else if constexpr (F == kTanh)
        return std::tanh(t) * scaleB;
    else if constexpr (F == kRationalTangent)
    {
        const float t2 = t * t;
        return t * scaleB * (t2 + 27.0f) / (9.0f * t2 + 27.0f);
    }
    else
        return std::atan(t) * scaleB;
}

/// The curve value of a family chosen at run time (set-up work only).
inline float CurveOf(int32_t family, float d, float scaleA, float scaleB) noexcept
{
    switch (family)
    {
    case kSine:
        return Curve<kSine>(d, scaleA, scaleB);
    case kCubic:
        return Curve<kCubic>(d, scaleA, scaleB);
    case kParabola:
        return Curve<kParabola>(d, scaleA, scaleB);
    case kRational:
        return Curve<kRational>(d, scaleA, scaleB);
    case kTanh:
        return Curve<kTanh>(d, scaleA, scaleB);
    case kRationalTangent:
        return Curve<kRationalTangent>(d, scaleA, scaleB);
    default:
        return Curve<kArctangent>(d, scaleA, scaleB);
    }
}

/// The integer fold of a magnitude: with n its integer part and f the rest, 1 - f for odd n, else
/// f. Magnitudes of 2^31 and above (and NaN) take n = -2^31, as the vector conversion does.
inline float FoldAny(float a) noexcept
{
    const int32_t n = a < 2147483648.0f ? static_cast<int32_t>(a) : INT32_MIN;
    const float f = a - static_cast<float>(n);
    return (n & 1) != 0 ? 1.0f - f : f;
}

/// fold(a): a up to 1, reflected back and forth between 0 and 1 beyond (1.25 -> 0.75, 2.5 -> 0.5).
inline float Fold(float a) noexcept
{
    return a > 1.0f ? FoldAny(a) : a;
}

/// Shaped magnitude s of a magnitude a for a plain variant.
template <int32_t F, int32_t V>
inline float Magnitude(const YWaveShaper& s, float a) noexcept
{
    if constexpr (V == kPlain)
        return a >= 1.0f ? s.m_level : Curve<F>(a, s.m_scaleA, s.m_scaleB) * s.m_outputGain;
    else if constexpr (V == kFolded)
        return Curve<F>(Fold(a), s.m_scaleA, s.m_scaleB) * s.m_outputGain;
    else if constexpr (V == kThreshold)
    {
        if (a < s.m_threshold)
            return s.m_outputGain * a;
        if (a >= 1.0f)
            return s.m_level;
        return (Curve<F>(a - s.m_threshold, s.m_scaleA, s.m_scaleB) + s.m_threshold) * s.m_outputGain;
    }
    else
    {
        if (a < s.m_threshold)
            return s.m_outputGain * a;
        float d = a - s.m_threshold;
        if (a > 1.0f)
            d = Fold(d * s.m_foldScale) * (1.0f - s.m_threshold);
        return (Curve<F>(d, s.m_scaleA, s.m_scaleB) + s.m_threshold) * s.m_outputGain;
    }
}

/// The shaped sample of x for a plain variant: the magnitude with the sign of x (-0 counts as not
/// negative).
template <int32_t F, int32_t V>
inline float Shape(const YWaveShaper& s, float x) noexcept
{
    const float y = Magnitude<F, V>(s, std::fabs(x));
    return x < 0.0f ? -y : y;
}

/// Mix step with the even-harmonic term: m = min(|y|, |y - x|); (y - x + m^2 e) mix + x. The m^2
/// term has one sign for both polarities, so it adds even harmonics as far as the shaper bent x.
inline float MixWithTerm(float x, float y, float mix, float even) noexcept
{
    const float diff = y - x;
    const float m = std::fmin(std::fabs(y), std::fabs(diff));
    return (diff + m * m * even) * mix + x;
}

/// y held to [-1, 1] as the Clamp slot holds it: NaN as 0, then at most 1, then at least -1.
inline float ClampUnit(float y) noexcept
{
    if (std::isnan(y))
        y = 0.0f;
    y = y < 1.0f ? y : 1.0f;
    return y > -1.0f ? y : -1.0f;
}

/// Mix step without the term: (y - x) mix + x.
inline float MixPlain(float x, float y, float mix) noexcept
{
    return (y - x) * mix + x;
}

/// The input scale kU of a family's antialiased form.
constexpr double kUnitScale[kFamilyCount] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0,
                                             3.141592653589793,  3.0,                6.283185307179586};

/// The antiderivative F(u) of a family's unit curve: the first form inside |x| <= 1, beyond it the
/// straight line that continues F with the curve's slope at |x| = 1 (so the result clamps).
template <int32_t F>
static inline double Antiderivative(double u, bool inside) noexcept
{
    const double au = std::fabs(u);
    if constexpr (F == kSine)
        return inside ? 1.0 - std::cos(u) : au - 0.5707963267948966;
    else if constexpr (F == kCubic)
        return inside ? u * u * (0.5 - 0.05 * au - 0.0375 * u * u)
                      : 0.7248232177119183 * au - 0.31394781631824953;
    else if constexpr (F == kParabola)
        return inside ? u * u - 0.3333333333333333 * au * u * u : au - 0.33333333333333326;
    else if constexpr (F == kRational)
        return inside ? 0.5 * std::log(u * u + 1.0) : 0.5 * au - 0.15342640972002736;
    else if constexpr (F == kTanh)
        return inside ? std::log(std::cosh(au)) : 0.99627207622075 * au - 0.6795698613736127;
    else if constexpr (F == kRationalTangent)
        return inside ? 0.05555555555555555 * u * u - 4.394449155 + 1.3333333333333333 * std::log(9.0 * u * u + 27.0)
                      : au - 0.651607518834374;
    else
        return inside ? au * std::atan(au) - 0.5 * std::log(u * u + 1.0)
                      : 1.4129651365067377 * au - 1.8503844667068492;
}

/// The unit curve f(u) = dF/du of a family, the curve the antialiased form averages: its first
/// form inside |u| <= kU (|x| <= 1), beyond it the constant slope of the straight-line
/// antiderivative with the sign of u (the curve's value at |x| = 1, so it clamps there).
template <int32_t F>
static inline double UnitCurve(double u) noexcept
{
    const double au = std::fabs(u);
    if (au > kUnitScale[F])
    {
        constexpr double kEnd[kFamilyCount] = {1.0, 0.7248232177119183, 1.0, 0.5, 0.99627207622075, 1.0,
                                               1.4129651365067377};
        return std::copysign(kEnd[F], u);
    }
    if constexpr (F == kSine)
        return std::sin(u);
    else if constexpr (F == kCubic)
        return u - 0.15 * u * au - 0.15 * u * u * u;
    else if constexpr (F == kParabola)
        return 2.0 * u - u * au;
    else if constexpr (F == kRational)
        return u / (1.0 + u * u);
    else if constexpr (F == kTanh)
        return std::tanh(u);
    else if constexpr (F == kRationalTangent)
        return u * (u * u + 27.0) / (9.0 * u * u + 27.0);
    else
        return std::atan(u);
}

/// One antialiased sample in double precision: the difference quotient of the antiderivative
/// between the previous and this scaled input. When the two inputs lie within 1e-10 the quotient
/// cannot be formed; its limit, the unit curve at the midpoint of the step, takes its place, so a
/// steady input gives the shape's own value (the quotient of the previous step would hold the
/// average over that step for as long as the input stays). A NaN sample leaves the memory as it
/// was, so one bad sample cannot hold the channel at a constant for ever after. Returns the
/// quotient; u, f and y are the carried memory.
template <int32_t F>
inline double AntialiasedQuotient(double x, double& u, double& f, double& y) noexcept
{
    const double un = x * kUnitScale[F];
    if (un != un)
        return y;
    const double fn = Antiderivative<F>(un, std::fabs(x) <= 1.0);
    const double du = un - u;
    if (std::fabs(du) > 1e-10)
        y = (fn - f) / du;
    else
        y = UnitCurve<F>(0.5 * (un + u));
    u = un;
    f = fn;
    return y;
}

// The two ways of forming the antiderivatives, in an unnamed namespace so that each instruction
// set's file builds its own copy.
namespace
{

/// The antiderivatives as Antiderivative forms them, for FusedMixAntialiasedSamples.
struct RoundedAntiderivatives
{
    template <int32_t F>
    static double Of(double u, bool inside) noexcept
    {
        return Antiderivative<F>(u, inside);
    }
};

/// The antiderivatives of the wide forms' antialiased kernels, each product that meets a sum fused: the
/// cubic's fma(fma(-0.05, |u|, fma(-0.0375, u u, 0.5)), ., .) times u u, the parabola's
/// fma(-|u| / 3, u u, u u), the rational's 0.5 ln(fma(u, u, 1)), the rational tangent's
/// fma(4/3, ln(fma(9, u u, 27)), fma(u u, 1/18, -4.394449155)), the arctangent's
/// fma(|u|, atan |u|, -0.5 ln(fma(u, u, 1))), and the lines beyond full scale as fused steps.
struct FusedAntiderivatives
{
    template <int32_t F>
    static double Of(double u, bool inside) noexcept
    {
        const double au = std::fabs(u);
        const double q = u * u;
        if constexpr (F == kSine)
            return inside ? 1.0 - std::cos(u) : au - 0.5707963267948966;
        else if constexpr (F == kCubic)
            return inside ? std::fma(-0.05, au, std::fma(-0.0375, q, 0.5)) * q
                          : std::fma(au, 0.7248232177119183, -0.31394781631824953);
        else if constexpr (F == kParabola)
            return inside ? std::fma(au * -0.3333333333333333, q, q) : au + -0.33333333333333326;
        else if constexpr (F == kRational)
            return inside ? 0.5 * std::log(std::fma(u, u, 1.0)) : std::fma(0.5, au, -0.15342640972002736);
        else if constexpr (F == kTanh)
            return inside ? std::log(std::cosh(au)) : std::fma(au, 0.99627207622075, -0.6795698613736127);
        else if constexpr (F == kRationalTangent)
            return inside ? std::fma(1.3333333333333333, std::log(std::fma(9.0, q, 27.0)), std::fma(q, 0.05555555555555555, -4.394449155))
                          : au - 0.651607518834374;
        else
            return inside ? std::fma(au, std::atan(au), -0.5 * std::log(std::fma(u, u, 1.0)))
                          : std::fma(au, 1.4129651365067377, -1.8503844667068492);
    }
};

} // namespace

/// The antialiased samples of family F one at a time, from and into the memory (u, f, y), as the
/// wide forms take them where they fuse the mix: each quotient as AntialiasedQuotient forms it,
/// times the output gain, then the mix with the even-harmonic term in two fused steps,
/// fma(fma(m m, even, g - x), mix, x) with m = min(|g|, |g - x|), the record's input gain and
/// clamp; the antiderivatives as Antiderivatives::Of forms them. Internal linkage (the quotient's
/// steps written out), so that each instruction set's file builds its own copy.
template <int32_t F, typename Antiderivatives = RoundedAntiderivatives>
static inline void FusedMixAntialiasedSamples(const YWaveShaper* s, double& u, double& f, double& y, const float* input,
                                              float* output, int32_t count) noexcept
{
    const float inputGain = s->m_applyInputGain ? s->m_inputGain : 1.0f;
    const bool applyGain = s->m_applyInputGain;
    const bool clamp = s->m_clampOutput;
    const float gain = s->m_outputGain;
    const float mix = s->m_mix;
    const float even = s->m_evenHarmonics;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = applyGain ? input[i] * inputGain : input[i];
        const double un = static_cast<double>(x) * kUnitScale[F];
        if (un == un)
        {
            const double fn = Antiderivatives::template Of<F>(un, std::fabs(x) <= 1.0f);
            const double du = un - u;
            y = std::fabs(du) > 1e-10 ? (fn - f) / du : UnitCurve<F>(0.5 * (un + u));
            u = un;
            f = fn;
        }
        const float g = static_cast<float>(y) * gain;
        const float diff = g - x;
        const float m = std::fmin(std::fabs(g), std::fabs(diff));
        float out = std::fma(std::fma(m * m, even, diff), mix, x);
        // NaN as 0, then at most 1, then at least -1, as the Clamp slot does.
        if (clamp)
            out = out != out ? 0.0f : std::fmax(std::fmin(out, 1.0f), -1.0f);
        output[i] = out;
    }
}

/// The antialiasing memory as the antialiased form leaves it after a steady input x: a block
/// shaped without antialiasing ends with it, so that the first antialiased sample after that
/// block forms its quotient from the input before it, not from an input long gone. A NaN input
/// leaves the memory as it was.
template <int32_t F>
inline void RestartAntialiasing(float x, YShaperChannelState& state) noexcept
{
    const double u = static_cast<double>(x) * kUnitScale[F];
    if (u != u)
        return;
    state.m_u = u;
    state.m_f = Antiderivative<F>(u, std::fabs(x) <= 1.0f);
    state.m_y = UnitCurve<F>(u);
}

/// A sample as a block kernel reads it: times the record's input gain when it applies one.
inline float ReadInput(const YWaveShaper& s, float x) noexcept
{
    return s.m_applyInputGain ? x * s.m_inputGain : x;
}

/// A sample as a block kernel writes it: held to [-1, 1] (NaN as 0) when the record clamps.
inline float WriteOutput(const YWaveShaper& s, float y) noexcept
{
    return s.m_clampOutput ? ClampUnit(y) : y;
}

/// The block kernel of a family and variant in scalar form, one sample at a time.
template <int32_t F, int32_t V>
void ScalarKernel(const YWaveShaper* s, YShaperChannelState* state, const float* input, float* output,
                  int32_t frames) noexcept
{
    if (frames <= 0)
        return;
    const float mix = s->m_mix;
    const float even = s->m_evenHarmonics;
    if constexpr (V == kAntialiased)
    {
        const float gain = s->m_outputGain;
        double u = state->m_u;
        double f = state->m_f;
        double y = state->m_y;
        for (int32_t i = 0; i < frames; ++i)
        {
            const float x = ReadInput(*s, input[i]);
            const float shaped = static_cast<float>(AntialiasedQuotient<F>(x, u, f, y)) * gain;
            output[i] = WriteOutput(*s, MixWithTerm(x, shaped, mix, even));
        }
        state->m_u = u;
        state->m_f = f;
        state->m_y = y;
    }
    else if (static_cast<double>(even) > 1e-8)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            const float x = ReadInput(*s, input[i]);
            output[i] = WriteOutput(*s, MixWithTerm(x, Shape<F, V>(*s, x), mix, even));
        }
    }
    else
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            const float x = ReadInput(*s, input[i]);
            output[i] = WriteOutput(*s, MixPlain(x, Shape<F, V>(*s, x), mix));
        }
    }
}

/// The selection rule of the shaper kernel slot over a table of [family][variant] kernels: null
/// for a type outside 0..8 (compared unsigned, so negative types too).
inline YShaperBlockKernel Select(const YShaperBlockKernel (&table)[kFamilyCount][kVariantCount], bool antialiased,
                                 bool thresholdActive, bool folder, int32_t type) noexcept
{
    if (static_cast<uint32_t>(type) > 8u)
        return nullptr;
    return table[FamilyOf(type)][VariantOf(antialiased, thresholdActive, folder)];
}

} // namespace YShaperMath
