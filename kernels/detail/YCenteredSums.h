#pragma once

// The centred moving sums that every form of the centred moving average starts from, shared by
// the scalar reference and the instruction-set forms so that all of them sum alike. Only the
// kernel library includes this. The function has internal linkage: each file gets its own copy,
// built for that file's instruction set, so an AVX2 file never emits a copy the baseline files
// could be linked to.

#include <cstdint>

namespace YCenteredSums
{

/// dst[i] := the sum of src over the m samples around i (m / 2 before it, (m + 1) / 2 from it on,
/// cut at the block's ends), formed as two running sums in double: one serial chain of constant
/// work per sample whatever m is. n >= 1, m >= 1; dst may not overlap src.
static inline void Sums(float* dst, const float* src, int32_t n, int32_t m)
{
    const int32_t before = m / 2;
    const int32_t after = (m + 1) / 2;
    double behind = 0.0;
    double ahead = 0.0;
    for (int32_t i = 0; i < after && i < n; ++i)
        ahead += src[i];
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

} // namespace YCenteredSums
