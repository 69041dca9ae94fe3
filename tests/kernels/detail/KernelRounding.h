#pragma once

// The rounding of the table's forms in force, for the tests whose oracles are scalar arithmetic:
// whether a slot's form rounds a product once with the sum it goes into (a fused step) or rounds
// the product first. Each question runs the slot on one sample whose two roundings differ, so an
// oracle follows whatever form the table holds at the level in force, on any processor.

#include "kernels/YKernels.h"

#include <cmath>

namespace KernelTest
{

/// True when YKernels::AddProductScaled forms dst + (k a) b with one rounding of the sum.
inline bool AddProductScaledFuses()
{
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: rounded first, its last term is lost before the 1 goes.
    const float a = 1.0f + 0x1p-12f;
    float dst = -1.0f;
    YKernels::AddProductScaled(&dst, &a, &a, 1, 1.0f);
    return dst != 0x1p-11f;
}

/// True when YKernels::SumOfSquaresScaled forms a pair's c0^2 + c1^2 with c1^2 fused onto the
/// rounded c0^2.
inline bool SumOfSquaresScaledFuses()
{
    const float c0 = 0x1p-12f;
    const float c1 = 1.0f + 0x1p-12f;
    const float* const pair[2] = {&c0, &c1};
    float dst = 0.0f;
    YKernels::SumOfSquaresScaled(&dst, pair, 2, 1, 1.0f);
    return dst != 1.0f + 0x1p-11f;
}

/// dst + (k a) b, rounded as the form in force rounds it (fused says which).
inline float AddProductScaledOf(float dst, float a, float b, float k, bool fused)
{
    const float p = k * a;
    return fused ? std::fma(p, b, dst) : p * b + dst;
}

/// A pair's (c0^2 + c1^2) k, rounded as the form in force rounds it (fused says which).
inline float SumOfSquaresScaledOf(float c0, float c1, float k, bool fused)
{
    return (fused ? std::fma(c1, c1, c0 * c0) : c0 * c0 + c1 * c1) * k;
}

} // namespace KernelTest
