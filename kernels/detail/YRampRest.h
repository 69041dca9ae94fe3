#pragma once

// The last elements of the wide forms' double ramps, after their lanes. Only the kernel library
// includes this. Internal linkage: each file gets its own copy, built for that file's instruction
// set, so an AVX2 file never emits a copy the baseline files could be linked to.

#include <cmath>
#include <cstdint>

namespace YRampRest
{

/// Elements from..n-1 one at a time from fma(step, from, start), each followed by the addition of
/// step. Returns the position after the last element.
static inline double FillRest(double* dst, int32_t from, int32_t n, double start, double step)
{
    double value = std::fma(step, static_cast<double>(from), start);
    for (int32_t i = from; i < n; ++i)
    {
        dst[i] = value;
        value += step;
    }
    return value;
}

} // namespace YRampRest
