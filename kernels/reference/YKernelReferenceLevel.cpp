/*
 * Measures and limits signal levels: peaks, minima, floored ratios, a ceiling with a decaying
 * level, and copies that replace non-finite samples by 0. The functions on two buffers mostly
 * build on the single-buffer ones, either by calling them in turn or by passing them to
 * YBlockPairs. HoldToCeiling alone carries state between calls, in the caller's levels array.
 */
#include "kernels/YKernelReference.h"
#include "kernels/detail/YBlockPairs.h"

#include <cfloat>
#include <cmath>

namespace YKernelReference
{

void MagnitudeScaledFinite(float* dst, const float* src, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::isfinite(src[i]) ? std::fabs(src[i]) * k : 0.0f;
}

void FlooredRatioClamp(float* dst, const float* num, const float* den, int32_t n, float floor, float low, float high)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // A NaN is not below floor and passes through to the quotient, where it becomes 0. A
        // positive floor keeps the divisor above zero: 0.5 over 0 with floor 0.001 gives 500
        // before the clamp.
        const float b = num[i] < floor ? floor : num[i];
        const float a = den[i] < floor ? floor : den[i];
        float q = b / a;
        if (std::isnan(q))
            q = 0.0f;
        q = q < high ? q : high;
        dst[i] = q > low ? q : low;
    }
}

float MaxAbs(const float* src, int32_t n)
{
    float result = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float v = std::fabs(src[i]);
        // A NaN fails the comparison and is skipped.
        result = v > result ? v : result;
    }
    return result;
}

// Keeps eight running minima, folds them to four and then to one, and takes the remainder last: n
// 19 puts 16 samples in the lanes and 3 in the tail. NaN is skipped, and an empty block gives
// FLT_MAX.
float Min(const float* src, int32_t n)
{
    float lanes[8];
    for (float& lane : lanes)
        lane = FLT_MAX;
    const int32_t whole = n > 0 ? n / 8 * 8 : 0;
    for (int32_t i = 0; i < whole; ++i)
        lanes[i % 8] = src[i] < lanes[i % 8] ? src[i] : lanes[i % 8];
    for (int32_t k = 0; k < 4; ++k)
        lanes[k] = lanes[k] < lanes[k + 4] ? lanes[k] : lanes[k + 4];
    float result = lanes[0];
    for (int32_t k = 1; k < 4; ++k)
        result = lanes[k] < result ? lanes[k] : result;
    for (int32_t i = whole; i < n; ++i)
        result = src[i] < result ? src[i] : result;
    return result;
}

float MinTwo(const float* first, const float* second, int32_t n)
{
    return YBlockPairs::MinOfPair<Min>(first, second, n);
}

float MaxAbsTwo(const float* first, const float* second, int32_t n)
{
    return YBlockPairs::MaxAbsOfPair<MaxAbs>(first, second, n);
}

void MaxAbsEach(const float* first, const float* second, int32_t n, float* maxima)
{
    maxima[0] = MaxAbs(first, n);
    maxima[1] = MaxAbs(second, n);
}

void HoldToCeiling(float* first, float* second, int32_t n, double* levels, double release, double ceiling,
                   uint8_t jumps)
{
    float* const channels[2] = {first, second};
    for (int32_t c = 0; c < 2; ++c)
    {
        float* const x = channels[c];
        // A null channel is skipped and its stored level stays as it was.
        if (x == nullptr)
            continue;
        double level = levels[c];
        for (int32_t i = 0; i < n;)
        {
            const double s = std::fabs(static_cast<double>(x[i]));
            if (std::isfinite(s))
            {
                // The level jumps up to a louder sample at once and falls gradually otherwise:
                // level 1, silence and release 0.9 give 0.9. Non-finite samples leave it alone, so
                // they cannot spoil later gains.
                const double falling = s + (level - s) * release;
                level = s > falling ? s : falling;
            }
            if (level >= ceiling)
            {
                x[i] = static_cast<float>(x[i] * (ceiling / level));
                ++i;
            }
            else if (jumps != 0)
            {
                ++i;
                // Below the ceiling no sample is changed until one reaches it, and that one sets
                // the level afresh, so for release within 0 to 1 the skipped decay does not alter
                // the output. The level stored at the end can be higher than without jumps. The
                // negated test also passes over NaN.
                while (i < n && !(std::fabs(static_cast<double>(x[i])) >= ceiling))
                    ++i;
            }
            else
                ++i;
        }
        levels[c] = level;
    }
}

void FiniteCopy(float* dst, const float* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::isfinite(src[i]) ? src[i] : 0.0f;
}

void FiniteCopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    FiniteCopy(dst0, src0, n);
    FiniteCopy(dst1, src1, n);
}

void CopyTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        dst0[i] = src0[i];
        dst1[i] = src1[i];
    }
}

void ThresholdLower(float* dst, const float* src, int32_t n, float level)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] < level ? level : src[i];
}

} // namespace YKernelReference
