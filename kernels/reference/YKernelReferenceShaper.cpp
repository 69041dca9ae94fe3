/*
 * Instantiates the scalar block kernel for each curve family and variant into a constant table,
 * from which the selector picks one by the configuration flags, while the pair selector offers
 * none.
 */
#include "kernels/YKernelReference.h"

#include "kernels/shapers/detail/YShaperMath.h"

namespace
{

using namespace YShaperMath;

// The entries follow the order of the Variant enumerators, because VariantOf's result indexes the
// row directly.
#define Y_SHAPER_ROW(F)                                                                                          \
    {                                                                                                            \
        &ScalarKernel<F, kPlain>, &ScalarKernel<F, kFolded>, &ScalarKernel<F, kThreshold>,                       \
            &ScalarKernel<F, kThresholdFolded>, &ScalarKernel<F, kAntialiased>                                   \
    }

constexpr YShaperBlockKernel kKernels[kFamilyCount][kVariantCount] = {
    Y_SHAPER_ROW(kSine),  Y_SHAPER_ROW(kCubic),           Y_SHAPER_ROW(kParabola),  Y_SHAPER_ROW(kRational),
    Y_SHAPER_ROW(kTanh), Y_SHAPER_ROW(kRationalTangent), Y_SHAPER_ROW(kArctangent)};

#undef Y_SHAPER_ROW

} // namespace

namespace YKernelReference
{

YShaperBlockKernel SelectShaperKernel(bool antialiased, bool thresholdActive, bool folder, int32_t type)
{
    return Select(kKernels, antialiased, thresholdActive, folder, type);
}

YShaperPairKernel SelectShaperPairKernel(bool, bool, int32_t)
{
    // With a null pair kernel, YWaveShaper shapes the two channels one after the other through the
    // block kernel.
    return nullptr;
}

} // namespace YKernelReference
