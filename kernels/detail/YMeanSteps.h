#pragma once

// The per-sample steps of the moving-mean kernels that feed several windows or shape what enters
// and leaves one: shared by the scalar reference and the instruction-set forms, so that each form's
// short tails round as the reference does. Only the kernel library includes this. The steps have
// internal linkage: each file gets its own copy, built for that file's instruction set, so an AVX2
// file never emits a copy the baseline files could be linked to.

#include <cmath>
#include <cstdint>

namespace YMeanSteps
{

/// A moving mean from its running sum, held at 0 from below (a NaN mean stays).
static inline float FlooredMean(double sum, float inverseLength)
{
    const float m = static_cast<float>(sum) * inverseLength;
    return m < 0.0f ? 0.0f : m;
}

/// b over a, each raised to floor when below it (NaN stays), the quotient's NaN as 0, then at
/// most high, then at least low.
static inline float FlooredRatio(float b, float a, float floor, float low, float high)
{
    b = b < floor ? floor : b;
    a = a < floor ? floor : a;
    float q = b / a;
    if (std::isnan(q))
        q = 0.0f;
    q = q < high ? q : high;
    return q > low ? q : low;
}

/// One channel of the mean ratio run from sample i on: the level window (ring a, sum sa) takes
/// levels[k], the signal window (ring b, sum sb) takes |signal[k]|, and levels[k] becomes the
/// floored ratio of their means; a pair's sums are s + d0 and s + (d0 + d1), an odd last sample
/// adds its difference alone.
static inline void MeanRatioChannel(float* ringA, float* levels, float* ringB, const float* signal, double& sa,
                                    double& sb, int32_t i, int32_t n, float inverseLength, float floor, float low,
                                    float high)
{
    for (; i + 2 <= n; i += 2)
    {
        const float xa0 = levels[i];
        const float xa1 = levels[i + 1];
        const float xb0 = std::fabs(signal[i]);
        const float xb1 = std::fabs(signal[i + 1]);
        const double da0 = static_cast<double>(xa0) - static_cast<double>(ringA[i]);
        const double da1 = static_cast<double>(xa1) - static_cast<double>(ringA[i + 1]);
        const double db0 = static_cast<double>(xb0) - static_cast<double>(ringB[i]);
        const double db1 = static_cast<double>(xb1) - static_cast<double>(ringB[i + 1]);
        ringA[i] = xa0;
        ringA[i + 1] = xa1;
        ringB[i] = xb0;
        ringB[i + 1] = xb1;
        const double fa = sa + da0;
        const double fb = sb + db0;
        sa = sa + (da0 + da1);
        sb = sb + (db0 + db1);
        levels[i] = FlooredRatio(FlooredMean(fb, inverseLength), FlooredMean(fa, inverseLength), floor, low, high);
        levels[i + 1] = FlooredRatio(FlooredMean(sb, inverseLength), FlooredMean(sa, inverseLength), floor, low, high);
    }
    if (i < n)
    {
        const float xa = levels[i];
        const float xb = std::fabs(signal[i]);
        sa += static_cast<double>(xa) - static_cast<double>(ringA[i]);
        sb += static_cast<double>(xb) - static_cast<double>(ringB[i]);
        ringA[i] = xa;
        ringB[i] = xb;
        levels[i] = FlooredRatio(FlooredMean(sb, inverseLength), FlooredMean(sa, inverseLength), floor, low, high);
    }
}

/// The clamp of the Clamp slot: NaN as 0, then at most high, then at least low.
static inline float ClampValue(float v, float low, float high)
{
    if (std::isnan(v))
        v = 0.0f;
    v = v < high ? v : high;
    return v > low ? v : low;
}

/// The clamped moving mean run from sample i on: the window takes Clamp((src[k] + c) k), and
/// dst[k] is the mean (not floored) times post.
static inline double ClampedMeanSteps(float* ring, const float* src, float* dst, int32_t i, int32_t n, double sum,
                                      float inverseLength, float c, float k, float low, float high, float post)
{
    for (; i + 2 <= n; i += 2)
    {
        const float x0 = ClampValue((src[i] + c) * k, low, high);
        const float x1 = ClampValue((src[i + 1] + c) * k, low, high);
        const double d0 = static_cast<double>(x0) - static_cast<double>(ring[i]);
        const double d1 = static_cast<double>(x1) - static_cast<double>(ring[i + 1]);
        ring[i] = x0;
        ring[i + 1] = x1;
        const double first = sum + d0;
        sum = sum + (d0 + d1);
        dst[i] = static_cast<float>(first) * inverseLength * post;
        dst[i + 1] = static_cast<float>(sum) * inverseLength * post;
    }
    if (i < n)
    {
        const float x = ClampValue((src[i] + c) * k, low, high);
        sum += static_cast<double>(x) - static_cast<double>(ring[i]);
        ring[i] = x;
        dst[i] = static_cast<float>(sum) * inverseLength * post;
    }
    return sum;
}

} // namespace YMeanSteps
