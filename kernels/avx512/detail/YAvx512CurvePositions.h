#pragma once

// The positions of the curve Fills that lay them out first and map them in place: the table's ramp
// slot (so that the ramp runs in the form the table holds) where the step advances the positions
// (YCurveFillAdvances), else the constant a. Internal linkage, as every helper of the AVX-512 forms.

#include "kernels/YKernels.h"
#include "kernels/avx512/detail/YAvx512DoubleLanes.h"
#include "kernels/curves/YCurveSegmentParams.h"

namespace
{
namespace YAvx512
{

YAVX512_INLINE void RampPositions(float* dst, double a, double b, int32_t n)
{
    if (!YCurveFillAdvances(b))
        ForSteps<1>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Set(static_cast<float>(a))); });
    else
        YKernels::FillRamp(dst, n, a, b);
}

YAVX512_INLINE void RampPositions(double* dst, double a, double b, int32_t n)
{
    if (!YCurveFillAdvances(b))
        ForStepsDouble<1>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Set(a)); });
    else
        YKernels::FillRampDouble(dst, n, a, b);
}

} // namespace YAvx512
} // namespace
