#pragma once

// The centred moving average as the wide columns form it, in scalar arithmetic: the oracle of the
// tests that hold those columns' forms to their own steps.

#include <algorithm>
#include <cstdint>

namespace KernelTest
{

// The running sums: R from the first g samples' sum rounded to float, L over the m before; where
// the window fits the block each sum takes one difference of two samples in float a step, where it
// does not single samples; then the scale and the clamp.
inline void OracleMovingAverage(float* dst, const float* src, int32_t n, int32_t c, bool clamp)
{
    if (n <= 0)
        return;
    const int32_t g = (c + 1) / 2;
    const int32_t m = c / 2;
    double sum = 0.0;
    for (int32_t i = 0; i < std::min(g, n); ++i)
        sum += src[i];
    double right = static_cast<float>(sum);
    double left = 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(left + right);
        if (c <= n)
        {
            left += i < m ? src[i] : src[i] - src[i - m];
            if (i < n - g)
                right += src[i + g] - src[i];
            else
                right -= src[i];
            continue;
        }
        left += src[i];
        if (i >= m)
            left -= src[i - m];
        right -= src[i];
        if (i + g < n)
            right += src[i + g];
    }
    const float scale = static_cast<float>(1.0 / c);
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] *= scale;
        if (clamp && dst[i] < 0.0f)
            dst[i] = 0.0f;
    }
}

} // namespace KernelTest
