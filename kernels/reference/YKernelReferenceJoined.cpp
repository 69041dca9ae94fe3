/*
 * Combines steps that would otherwise take several passes over the same samples: moving means with
 * ratios or clamping, copying with level measurement, and clamping two channels. The moving means
 * are delegated to YMeanSteps over the range 0 to n, while the rest loop here or call Clamp.
 */
#include "kernels/YKernelReference.h"

#include "kernels/detail/YMeanSteps.h"

#include <cmath>

namespace YKernelReference
{

void MovingMeanRatioRun(float* const* ringsA, float* const* levels, float* const* ringsB, const float* const* signals,
                        double* sums, int32_t channels, int32_t n, float inverseLength, float floor, float low,
                        float high)
{
    for (int32_t c = 0; c < channels; ++c)
        YMeanSteps::MeanRatioChannel(ringsA[c], levels[c], ringsB[c], signals[c], sums[c], sums[channels + c], 0, n,
                                     inverseLength, floor, low, high);
}

double ClampedMovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                            float c, float k, float low, float high, float post)
{
    return YMeanSteps::ClampedMeanSteps(ring, src, dst, 0, n, sum, inverseLength, c, k, low, high, post);
}

// levels may be null. The peak ignores k: input 0.5, infinity, -0.75 with k 2 gives levels 1, 0,
// 1.5 and peak 0.75.
float FiniteCopyMagnitudes(float* dst, float* levels, const float* src, int32_t n, float k)
{
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = src[i];
        const bool finite = std::isfinite(x);
        if (levels != nullptr)
            levels[i] = finite ? std::fabs(x) * k : 0.0f;
        dst[i] = finite ? x : 0.0f;
        peak = std::fmax(peak, std::fabs(dst[i]));
    }
    return peak;
}

void SumOfSquaresFloored(float* dst, const float* first, const float* second, int32_t n, float k, float floor)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float x0 = first[i];
        const float x1 = second[i];
        float v = (x1 * x1 + x0 * x0) * k;
        // The comparison below would turn NaN into floor; zeroing it first matters when floor is
        // negative.
        if (std::isnan(v))
            v = 0.0f;
        dst[i] = v > floor ? v : floor;
    }
}

// limit must not be negative, as it serves as both bounds. The result is the larger peak after
// clamping.
float ClampTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n, float limit)
{
    const float first = Clamp(dst0, src0, n, -limit, limit);
    const float second = Clamp(dst1, src1, n, -limit, limit);
    return second > first ? second : first;
}

} // namespace YKernelReference
