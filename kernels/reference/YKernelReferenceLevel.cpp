#include "kernels/YKernelReference.h"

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

} // namespace YKernelReference
