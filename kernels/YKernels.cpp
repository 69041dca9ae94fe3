#include "kernels/YKernels.h"

#include "kernels/detail/YKernelForms.h"

namespace
{

// The slots whose AVX2 form is written; every other slot installs its SSE2 form at every level.
// AVX-512 processors run the AVX2 forms (the 512-bit builds are not written yet).
template <int32_t Number>
constexpr bool kAvx2Written = false;
template <>
constexpr bool kAvx2Written<39> = true; // Clamp
template <>
constexpr bool kAvx2Written<47> = true; // AddScaleClamp
template <>
constexpr bool kAvx2Written<48> = true; // ScaleOffset
template <>
constexpr bool kAvx2Written<63> = true; // SumOfSquaresScaled
template <>
constexpr bool kAvx2Written<89> = true; // CurveQuadraticMapFloat
template <>
constexpr bool kAvx2Written<146> = true; // SelectShaperKernel
template <>
constexpr bool kAvx2Written<157> = true; // ProcessBiquadFloatStereo
template <>
constexpr bool kAvx2Written<158> = true; // ProcessBiquadCascadeStereo
template <>
constexpr bool kAvx2Written<159> = true; // MovingMeanRun
template <>
constexpr bool kAvx2Written<160> = true; // GainTowardTarget
template <>
constexpr bool kAvx2Written<161> = true; // ExchangeMultiply
template <>
constexpr bool kAvx2Written<162> = true; // MagnitudeScaledFinite
template <>
constexpr bool kAvx2Written<163> = true; // FlooredRatioClamp
template <>
constexpr bool kAvx2Written<164> = true; // MaxAbs
template <>
constexpr bool kAvx2Written<165> = true; // Min
template <>
constexpr bool kAvx2Written<166> = true; // ThresholdLower
template <>
constexpr bool kAvx2Written<167> = true; // MovingMeanRatioRun
template <>
constexpr bool kAvx2Written<168> = true; // ClampedMovingMeanRun
template <>
constexpr bool kAvx2Written<169> = true; // FiniteCopyMagnitudes
template <>
constexpr bool kAvx2Written<170> = true; // SumOfSquaresFloored

} // namespace

#define Y_KERNEL_AVX2_FORM(number, name)                                                                   \
    [] {                                                                                                   \
        if constexpr (kAvx2Written<number>)                                                                \
            return &YKernelsAvx2::name;                                                                    \
        else                                                                                               \
            return &YKernelsSse2::name;                                                                    \
    }()

#define Y_KERNEL_SLOT(number, name, signature)                                                            \
    constinit YKernelSlot<number, signature> YKernels::name{                                              \
        &YKernelSlot<number, signature>::Dispatch<YKernels::name>,                                        \
        {&YKernelsSse2::name, Y_KERNEL_AVX2_FORM(number, name), Y_KERNEL_AVX2_FORM(number, name)}};
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT

void YKernels::ResetForTesting()
{
#define Y_KERNEL_SLOT(number, name, signature) name.ResetForTesting();
#include "kernels/detail/YKernelSlotList.h"
#undef Y_KERNEL_SLOT
}
