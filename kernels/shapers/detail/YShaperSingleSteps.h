#pragma once

// The samples the wide forms of the plain shaper kernels take one at a time (a block's last ones,
// after its lane steps): the lanes' formulas with the library's sine, hyperbolic tangent and
// arctangent and exact quotients, then the mix with its even-harmonic term in two fused steps,
// fma(fma(m m, even, y - x), mix, x). Internal linkage: each instruction set's file builds its own
// copy, so no copy built for a wide instruction set can serve the baseline files.

#include "kernels/shapers/YWaveShaper.h"
#include "kernels/shapers/detail/YShaperMath.h"

#include <cmath>
#include <cstdint>

namespace YShaperSingleSteps
{

using namespace YShaperMath;

/// A copy of the record's fields a plain kernel reads, 1 - threshold formed once: with the input
/// gain and the clamp, so that a kernel taking it at entry reads nothing more of the record.
struct SampleFields
{
    float m_level;
    float m_gain;
    float m_scaleA;
    float m_scaleB;
    float m_threshold;
    float m_foldScale;
    float m_mix;
    float m_even;
    float m_span;
    float m_inputGain;
    bool m_applyInputGain;
    bool m_clamp;
};

static inline SampleFields SampleFieldsOf(const YWaveShaper& s) noexcept
{
    return {s.m_level,     s.m_outputGain, s.m_scaleA,        s.m_scaleB,           s.m_threshold,
            s.m_foldScale, s.m_mix,        s.m_evenHarmonics, 1.0f - s.m_threshold, s.m_inputGain,
            s.m_applyInputGain, s.m_clampOutput};
}

/// The fold of one value: n = trunc(t) by the conversion (2^31 and more, and NaN, give -2^31),
/// f = t - trunc(t); 1 - f for odd n, else f.
static inline float FoldSample(float t) noexcept
{
    const int32_t n = t < 2147483648.0f && t >= -2147483648.0f ? static_cast<int32_t>(t) : INT32_MIN;
    const float f = t - std::trunc(t);
    return (n & 1) != 0 ? 1.0f - f : f;
}

/// The curve S(h) of the families that apply their scales as the frame does, for one sample: the
/// library's sine, hyperbolic tangent and arctangent, the cubic as h + fma(-h, c, -c) with
/// c = 0.15 h h.
template <int32_t F>
static inline float CurveSample(float h) noexcept
{
    if constexpr (F == kSine)
        return std::sin(h);
    else if constexpr (F == kCubic)
    {
        const float c = (h * h) * 0.15f;
        return h + std::fma(-h, c, -c);
    }
    else if constexpr (F == kTanh)
        return std::tanh(h);
    else
        return std::atan(h);
}

/// The unsigned shaped value of one magnitude a: the fold only above 1 (with the threshold, the
/// argument a - threshold up to 1, fold((a - threshold) hardness) (1 - threshold) above); the
/// threshold and the level tested first; the parabola from t = fma(., inputScale, -1), the
/// rational's quotient by fma(p, p, 1), the rational tangent's by fma(d d, 9, 27), the
/// threshold's knee fused where the curve is the frame's.
template <int32_t F, int32_t V>
static inline float MagnitudeSample(const SampleFields& k, float a) noexcept
{
    const float scaledGain = k.m_gain * k.m_scaleB;
    // The threshold variants' curve argument measured from the threshold.
    const auto distance = [&k](float v) {
        if constexpr (V == kThreshold)
            return v - k.m_threshold;
        else
            return v <= 1.0f ? v - k.m_threshold : FoldSample((v - k.m_threshold) * k.m_foldScale) * k.m_span;
    };
    if constexpr (V == kPlain)
    {
        if (a >= 1.0f)
            return k.m_level;
    }
    else if constexpr (V == kThreshold || V == kThresholdFolded)
    {
        if (a < k.m_threshold)
            return k.m_gain * a;
        if (V == kThreshold && a >= 1.0f)
            return k.m_level;
    }
    const float u = a <= 1.0f ? a : FoldSample(a);
    if constexpr (F == kParabola)
    {
        if constexpr (V == kPlain)
        {
            const float t = std::fma(k.m_scaleA, a, -1.0f);
            return std::fma(-(t * t), scaledGain, scaledGain);
        }
        else if constexpr (V == kFolded)
        {
            const float t = std::fma(u, k.m_scaleA, -1.0f);
            return std::fma(-t, t, 1.0f) * scaledGain;
        }
        else
        {
            const float t = std::fma(distance(a), k.m_scaleA, -1.0f);
            return std::fma(-std::fma(t, t, -1.0f), k.m_scaleB, k.m_threshold) * k.m_gain;
        }
    }
    else if constexpr (F == kRational)
    {
        const auto quotient = [&k](float n, float t) {
            const float p = k.m_scaleA * t;
            return n / std::fma(p, p, 1.0f);
        };
        if constexpr (V == kPlain)
            return quotient(k.m_gain * a, a);
        else if constexpr (V == kFolded)
            return quotient(k.m_gain * u, u);
        else
        {
            const float t = distance(a);
            return (quotient(t, t) + k.m_threshold) * k.m_gain;
        }
    }
    else if constexpr (F == kRationalTangent)
    {
        const auto quotient = [](float d, float scale) {
            const float s = d * d;
            return ((scale * d) * (s + 27.0f)) / std::fma(s, 9.0f, 27.0f);
        };
        if constexpr (V == kPlain)
            return quotient(k.m_scaleA * a, scaledGain);
        else if constexpr (V == kFolded)
            return quotient(k.m_scaleA * u, scaledGain);
        else
            return (quotient(distance(a) * k.m_scaleA, k.m_scaleB) + k.m_threshold) * k.m_gain;
    }
    else
    {
        if constexpr (V == kPlain)
            return CurveSample<F>(k.m_scaleA * a) * scaledGain;
        else if constexpr (V == kFolded)
        {
            // The cubic takes G; the others the output scale, then the gain.
            if constexpr (F == kCubic)
                return CurveSample<F>(k.m_scaleA * u) * scaledGain;
            else
                return (CurveSample<F>(k.m_scaleA * u) * k.m_scaleB) * k.m_gain;
        }
        else
            return std::fma(CurveSample<F>(distance(a) * k.m_scaleA), k.m_scaleB, k.m_threshold) * k.m_gain;
    }
}

/// One sample: the shaped value with the input's sign (the input gain first), then
/// fma(fma(m m, even, y - x), mix, x) with m = min(|y|, |y - x|) (fma(mix, y - x, x) without the
/// term), held to [-1, 1] (NaN as 0) when the fields clamp.
template <int32_t F, int32_t V, bool Even>
static inline float ShapeSample(const SampleFields& k, float x) noexcept
{
    if (k.m_applyInputGain)
        x *= k.m_inputGain;
    const float magnitude = MagnitudeSample<F, V>(k, std::fabs(x));
    const float y = x < 0.0f ? -magnitude : magnitude;
    float out;
    if constexpr (Even)
    {
        const float m = std::fmin(std::fabs(y), std::fabs(y - x));
        out = std::fma(std::fma(m * m, k.m_even, y - x), k.m_mix, x);
    }
    else
        out = std::fma(k.m_mix, y - x, x);
    if (k.m_clamp)
        out = out != out ? 0.0f : std::fmax(std::fmin(out, 1.0f), -1.0f);
    return out;
}

/// One sample as above, the input gain and the clamp read from the record at the sample.
template <int32_t F, int32_t V, bool Even>
static inline float ShapeSample(const SampleFields& k, const YWaveShaper* s, float x) noexcept
{
    SampleFields current = k;
    current.m_inputGain = s->m_inputGain;
    current.m_applyInputGain = s->m_applyInputGain;
    current.m_clamp = s->m_clampOutput;
    return ShapeSample<F, V, Even>(current, x);
}

} // namespace YShaperSingleSteps
