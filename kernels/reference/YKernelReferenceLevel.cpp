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
        result = v > result ? v : result;
    }
    return result;
}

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

void ThresholdLower(float* dst, const float* src, int32_t n, float level)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] < level ? level : src[i];
}

} // namespace YKernelReference
