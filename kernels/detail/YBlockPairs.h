#pragma once

#include <cstdint>

// How the two-block reductions join a pair of blocks from a form's one-block reduction: the same
// order of comparison as a loop over the channels, so a pair gives the bits of two single calls.
namespace YBlockPairs
{

template <float (*Min)(const float*, int32_t)>
inline float MinOfPair(const float* first, const float* second, int32_t n)
{
    const float a = Min(first, n);
    const float b = Min(second, n);
    return b < a ? b : a;
}

template <float (*MaxAbs)(const float*, int32_t)>
inline float MaxAbsOfPair(const float* first, const float* second, int32_t n)
{
    const float a = MaxAbs(first, n);
    const float b = MaxAbs(second, n);
    return a < b ? b : a;
}

} // namespace YBlockPairs
