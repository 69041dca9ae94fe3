#pragma once

// The centred moving sums the forms of the centred moving average start from: the plain running
// sums of the scalar reference and the SSE2 form, and the wide forms' sums that step by
// differences of two samples. Only the kernel library includes this. The functions have internal
// linkage: each file gets its own copy, built for that file's instruction set, so a wide file
// never emits a copy the baseline files could be linked to.

#include <cstdint>

namespace YCenteredSums
{

/// The window sums of Sums from the given first sum ahead, one sample at a time.
static inline void SumsFrom(float* dst, const float* src, int32_t n, int32_t m, double ahead)
{
    const int32_t before = m / 2;
    const int32_t after = (m + 1) / 2;
    double behind = 0.0;
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(ahead + behind);
        ahead -= src[i];
        behind += src[i];
        if (i - before >= 0)
            behind -= src[i - before];
        if (i + after < n)
            ahead += src[i + after];
    }
}

/// The sum of src over the first samples of a window (those from index 0 on), in double.
static inline double FirstSum(const float* src, int32_t n, int32_t m)
{
    double sum = 0.0;
    for (int32_t i = 0; i < (m + 1) / 2 && i < n; ++i)
        sum += src[i];
    return sum;
}

/// dst[i] := the sum of src over the m samples around i (m / 2 before it, (m + 1) / 2 from it on,
/// cut at the block's ends), formed as two running sums in double: one serial chain of constant
/// work per sample whatever m is. n >= 1, m >= 1; dst may not overlap src.
static inline void Sums(float* dst, const float* src, int32_t n, int32_t m)
{
    SumsFrom(dst, src, n, m, FirstSum(src, n, m));
}

/// The same window sums as Sums, formed as the wide forms form them: the sum ahead starts from the
/// sum of the first samples rounded to float; where the window fits the block (m <= n) each step
/// moves a sum by one difference of two samples formed in float, where it does not by single
/// samples, every sum in double.
static inline void DifferenceSums(float* dst, const float* src, int32_t n, int32_t m)
{
    const double first = static_cast<float>(FirstSum(src, n, m));
    if (m > n)
    {
        SumsFrom(dst, src, n, m, first);
        return;
    }
    const int32_t before = m / 2;
    const int32_t after = (m + 1) / 2;
    double ahead = first;
    double behind = 0.0;
    int32_t i = 0;
    for (; i < before; ++i)
    {
        dst[i] = static_cast<float>(behind + ahead);
        behind += src[i];
        ahead += src[i + after] - src[i];
    }
    for (; i < n - after; ++i)
    {
        dst[i] = static_cast<float>(behind + ahead);
        behind += src[i] - src[i - before];
        ahead += src[i + after] - src[i];
    }
    for (; i < n; ++i)
    {
        dst[i] = static_cast<float>(behind + ahead);
        behind += src[i] - src[i - before];
        ahead -= src[i];
    }
}

} // namespace YCenteredSums
