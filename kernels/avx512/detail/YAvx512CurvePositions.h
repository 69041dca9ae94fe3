#pragma once

// The positions of the curve Fills that lay them out first and map them in place: the table's ramp
// slot (so that the ramp runs in the form the table holds) where |b| >= 1e-10, else the constant a
// (a NaN step too). Internal linkage, as every helper of the AVX-512 forms.

#include "kernels/YKernels.h"
#include "kernels/avx512/detail/YAvx512DoubleLanes.h"

#include <cmath>

namespace
{
namespace YAvx512
{

YAVX512_INLINE void RampPositions(float* dst, double a, double b, int32_t n)
{
    if (!(std::fabs(b) >= 1e-10))
        ForSteps<1>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Set(static_cast<float>(a))); });
    else
        YKernels::FillRamp(dst, n, a, b);
}

YAVX512_INLINE void RampPositions(double* dst, double a, double b, int32_t n)
{
    if (!(std::fabs(b) >= 1e-10))
        ForStepsDouble<1>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Set(a)); });
    else
        YKernels::FillRampDouble(dst, n, a, b);
}

} // namespace YAvx512
} // namespace
