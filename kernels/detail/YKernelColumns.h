#pragma once

// The three columns of the kernel table: which form each slot installs at each instruction level.
// A slot whose form of a level is not written installs the next lower form that is. Included by
// the table (kernels/YKernels.cpp) and by the tests' build of the AVX-512 column on the SIMDe
// emulation, which must install the same entries.

#include "kernels/detail/YKernelForms.h"

#include <cstdint>

namespace YKernelColumns
{

// The slots whose AVX2 form is written; every other slot installs its SSE2 form at every level.
template <int32_t Number>
constexpr bool kAvx2Written = false;
template <>
constexpr bool kAvx2Written<0> = true; // ShapeType0
template <>
constexpr bool kAvx2Written<1> = true; // ShapeType0Flagged
template <>
constexpr bool kAvx2Written<2> = true; // PhaseRamp
template <>
constexpr bool kAvx2Written<3> = true; // WavetableLinear
template <>
constexpr bool kAvx2Written<4> = true; // WavetableCubic
template <>
constexpr bool kAvx2Written<5> = true; // ShapeType1
template <>
constexpr bool kAvx2Written<6> = true; // ShapeType2
template <>
constexpr bool kAvx2Written<7> = true; // ShapeType3
template <>
constexpr bool kAvx2Written<8> = true; // ShapeType4
template <>
constexpr bool kAvx2Written<9> = true; // ShapeType5
template <>
constexpr bool kAvx2Written<10> = true; // ShapeType6
template <>
constexpr bool kAvx2Written<11> = true; // ShapeType7
template <>
constexpr bool kAvx2Written<12> = true; // ShapeType8
template <>
constexpr bool kAvx2Written<13> = true; // ShapeType9
template <>
constexpr bool kAvx2Written<14> = true; // ShapeType10
template <>
constexpr bool kAvx2Written<15> = true; // ShapeType11
template <>
constexpr bool kAvx2Written<16> = true; // ShapeType12
template <>
constexpr bool kAvx2Written<17> = true; // ShapeType13
template <>
constexpr bool kAvx2Written<18> = true; // ShapeType14
template <>
constexpr bool kAvx2Written<19> = true; // ShapeType15
template <>
constexpr bool kAvx2Written<20> = true; // ShapeType16
template <>
constexpr bool kAvx2Written<21> = true; // ShapeType17
template <>
constexpr bool kAvx2Written<22> = true; // ShapeType18
template <>
constexpr bool kAvx2Written<23> = true; // ShapeType19
template <>
constexpr bool kAvx2Written<24> = true; // ShapeType20
template <>
constexpr bool kAvx2Written<25> = true; // ShapeType21
template <>
constexpr bool kAvx2Written<26> = true; // ShapeType22
template <>
constexpr bool kAvx2Written<27> = true; // ShapeType23
template <>
constexpr bool kAvx2Written<28> = true; // ShapeType24
template <>
constexpr bool kAvx2Written<29> = true; // ShapeType25
template <>
constexpr bool kAvx2Written<30> = true; // ShapeType26
template <>
constexpr bool kAvx2Written<31> = true; // ShapeType27
template <>
constexpr bool kAvx2Written<32> = true; // ShapeType28
template <>
constexpr bool kAvx2Written<33> = true; // ShapeType29
template <>
constexpr bool kAvx2Written<34> = true; // AnyAbsAtLeast
template <>
constexpr bool kAvx2Written<35> = true; // Negate
template <>
constexpr bool kAvx2Written<36> = true; // FillRamp
template <>
constexpr bool kAvx2Written<37> = true; // Fraction
template <>
constexpr bool kAvx2Written<38> = true; // SubtractFromConstant
template <>
constexpr bool kAvx2Written<39> = true; // Clamp
template <>
constexpr bool kAvx2Written<40> = true; // DeinterleaveStereo
template <>
constexpr bool kAvx2Written<41> = true; // Decimate
template <>
constexpr bool kAvx2Written<42> = true; // DecimateAdd
template <>
constexpr bool kAvx2Written<43> = true; // MultiplyByRamp
template <>
constexpr bool kAvx2Written<44> = true; // AddScaled
template <>
constexpr bool kAvx2Written<45> = true; // AddScaledRamp
template <>
constexpr bool kAvx2Written<46> = true; // AddThenScale
template <>
constexpr bool kAvx2Written<47> = true; // AddScaleClamp
template <>
constexpr bool kAvx2Written<48> = true; // ScaleOffset
template <>
constexpr bool kAvx2Written<49> = true; // ScaleToTwo
template <>
constexpr bool kAvx2Written<50> = true; // AddScaledToTwo
template <>
constexpr bool kAvx2Written<51> = true; // MultiplyToTwo
template <>
constexpr bool kAvx2Written<52> = true; // AddProductToTwo
template <>
constexpr bool kAvx2Written<53> = true; // MultiplyScaled
template <>
constexpr bool kAvx2Written<54> = true; // AddProductScaled
template <>
constexpr bool kAvx2Written<55> = true; // Mix
template <>
constexpr bool kAvx2Written<56> = true; // MixInto
template <>
constexpr bool kAvx2Written<57> = true; // MixByBuffers
template <>
constexpr bool kAvx2Written<58> = true; // MixRamped
template <>
constexpr bool kAvx2Written<59> = true; // CrossfadeByBuffer
template <>
constexpr bool kAvx2Written<60> = true; // ComplexMultiplyConjugate
template <>
constexpr bool kAvx2Written<61> = true; // FourthPower
template <>
constexpr bool kAvx2Written<62> = true; // SumOfSquares
template <>
constexpr bool kAvx2Written<63> = true; // SumOfSquaresScaled
template <>
constexpr bool kAvx2Written<64> = true; // Add
template <>
constexpr bool kAvx2Written<65> = true; // StereoToMidSide
template <>
constexpr bool kAvx2Written<66> = true; // MidSideToStereo
template <>
constexpr bool kAvx2Written<67> = true; // Balance
template <>
constexpr bool kAvx2Written<68> = true; // BalanceRamped
template <>
constexpr bool kAvx2Written<69> = true; // BalancePanLaw
template <>
constexpr bool kAvx2Written<70> = true; // BalancePanLawRamped
template <>
constexpr bool kAvx2Written<71> = true; // BalanceWidth
template <>
constexpr bool kAvx2Written<72> = true; // StereoWidth
template <>
constexpr bool kAvx2Written<73> = true; // StereoWidthRamped
template <>
constexpr bool kAvx2Written<74> = true; // Swap
template <>
constexpr bool kAvx2Written<75> = true; // CenteredMovingAverage
template <>
constexpr bool kAvx2Written<76> = true; // MultiplyByGeometricRamp
template <>
constexpr bool kAvx2Written<77> = true; // AddConstant
template <>
constexpr bool kAvx2Written<78> = true; // SubtractConstant
template <>
constexpr bool kAvx2Written<79> = true; // MaxConstantMix
template <>
constexpr bool kAvx2Written<80> = true; // MinConstantMix
template <>
constexpr bool kAvx2Written<81> = true; // MultiplyMix
template <>
constexpr bool kAvx2Written<82> = true; // AddMix
template <>
constexpr bool kAvx2Written<83> = true; // SubtractMix
template <>
constexpr bool kAvx2Written<84> = true; // MaxMix
template <>
constexpr bool kAvx2Written<85> = true; // MinMix
template <>
constexpr bool kAvx2Written<86> = true; // CurveLinearFillFloat
template <>
constexpr bool kAvx2Written<88> = true; // CurveQuadraticFillFloat
template <>
constexpr bool kAvx2Written<89> = true; // CurveQuadraticMapFloat
template <>
constexpr bool kAvx2Written<90> = true; // CurveSqrtQuadraticFillFloat
template <>
constexpr bool kAvx2Written<91> = true; // CurveSqrtQuadraticMapFloat
template <>
constexpr bool kAvx2Written<92> = true; // CurveCubicFillFloat
template <>
constexpr bool kAvx2Written<93> = true; // CurveCubicMapFloat
template <>
constexpr bool kAvx2Written<94> = true; // CurveOffsetPolyFillFloat
template <>
constexpr bool kAvx2Written<95> = true; // CurveOffsetPolyMapFloat
template <>
constexpr bool kAvx2Written<96> = true; // CurveTwoSidedMapFloat
template <>
constexpr bool kAvx2Written<97> = true; // CurvePowerFillFloat
template <>
constexpr bool kAvx2Written<98> = true; // CurvePowerAltMapFloat
template <>
constexpr bool kAvx2Written<99> = true; // CurvePowerMapFloat
template <>
constexpr bool kAvx2Written<100> = true; // CurveStairFillFloat
template <>
constexpr bool kAvx2Written<101> = true; // CurveStairMapFloat
template <>
constexpr bool kAvx2Written<102> = true; // CurvePulseFillFloat
template <>
constexpr bool kAvx2Written<103> = true; // CurvePulseMapFloat
template <>
constexpr bool kAvx2Written<104> = true; // CurveToothFillFloat
template <>
constexpr bool kAvx2Written<105> = true; // CurveToothMapFloat
template <>
constexpr bool kAvx2Written<106> = true; // CurveTriangleFillFloat
template <>
constexpr bool kAvx2Written<107> = true; // CurveTriangleMapFloat
template <>
constexpr bool kAvx2Written<108> = true; // CurveSineFillFloat
template <>
constexpr bool kAvx2Written<109> = true; // CurveSineMapFloat
template <>
constexpr bool kAvx2Written<110> = true; // FillRampDouble
template <>
constexpr bool kAvx2Written<111> = true; // ClampDouble
template <>
constexpr bool kAvx2Written<112> = true; // AddThenScaleDouble
template <>
constexpr bool kAvx2Written<113> = true; // ScaleOffsetDouble
template <>
constexpr bool kAvx2Written<114> = true; // Normalize2DDouble
template <>
constexpr bool kAvx2Written<115> = true; // Perpendicular2DDouble
template <>
constexpr bool kAvx2Written<116> = true; // CubeDouble
template <>
constexpr bool kAvx2Written<117> = true; // FourthPowerDouble
template <>
constexpr bool kAvx2Written<118> = true; // CurveLinearFillDouble
template <>
constexpr bool kAvx2Written<120> = true; // CurveQuadraticFillDouble
template <>
constexpr bool kAvx2Written<121> = true; // CurveQuadraticMapDouble
template <>
constexpr bool kAvx2Written<122> = true; // CurveSqrtQuadraticFillDouble
template <>
constexpr bool kAvx2Written<123> = true; // CurveSqrtQuadraticMapDouble
template <>
constexpr bool kAvx2Written<124> = true; // CurveCubicFillDouble
template <>
constexpr bool kAvx2Written<125> = true; // CurveCubicMapDouble
template <>
constexpr bool kAvx2Written<126> = true; // CurveOffsetPolyFillDouble
template <>
constexpr bool kAvx2Written<127> = true; // CurveOffsetPolyMapDouble
template <>
constexpr bool kAvx2Written<128> = true; // CurveTwoSidedMapDouble
template <>
constexpr bool kAvx2Written<129> = true; // CurvePowerFillDouble
template <>
constexpr bool kAvx2Written<130> = true; // CurvePowerAltMapDouble
template <>
constexpr bool kAvx2Written<131> = true; // CurvePowerMapDouble
template <>
constexpr bool kAvx2Written<132> = true; // CurveStairFillDouble
template <>
constexpr bool kAvx2Written<133> = true; // CurveStairMapDouble
template <>
constexpr bool kAvx2Written<134> = true; // CurvePulseFillDouble
template <>
constexpr bool kAvx2Written<135> = true; // CurvePulseMapDouble
template <>
constexpr bool kAvx2Written<136> = true; // CurveToothFillDouble
template <>
constexpr bool kAvx2Written<137> = true; // CurveToothMapDouble
template <>
constexpr bool kAvx2Written<138> = true; // CurveTriangleFillDouble
template <>
constexpr bool kAvx2Written<139> = true; // CurveTriangleMapDouble
template <>
constexpr bool kAvx2Written<140> = true; // CurveSineFillDouble
template <>
constexpr bool kAvx2Written<141> = true; // CurveSineMapDouble
template <>
constexpr bool kAvx2Written<143> = true; // ResampleFixedPoint
template <>
constexpr bool kAvx2Written<144> = true; // SpectralTilt
template <>
constexpr bool kAvx2Written<145> = true; // ScrambleBytes
template <>
constexpr bool kAvx2Written<146> = true; // SelectShaperKernel
template <>
constexpr bool kAvx2Written<147> = true; // ProcessBiquadDouble
template <>
constexpr bool kAvx2Written<148> = true; // ProcessBiquadFloat
template <>
constexpr bool kAvx2Written<149> = true; // ProcessBiquadSaturated
template <>
constexpr bool kAvx2Written<150> = true; // OnePoleLowpass
template <>
constexpr bool kAvx2Written<151> = true; // ProcessFourthOrder
template <>
constexpr bool kAvx2Written<152> = true; // MultiplyBiquads
template <>
constexpr bool kAvx2Written<153> = true; // PrepareBiquadLayout
template <>
constexpr bool kAvx2Written<154> = true; // PrepareFourthOrderLayout
template <>
constexpr bool kAvx2Written<155> = true; // ProcessBiquadCascade
template <>
constexpr bool kAvx2Written<156> = true; // ProcessBiquadCascadeIndirect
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
template <>
constexpr bool kAvx2Written<171> = true; // ClampTwo
template <>
constexpr bool kAvx2Written<172> = true; // MinTwo
template <>
constexpr bool kAvx2Written<173> = true; // MaxAbsTwo
template <>
constexpr bool kAvx2Written<174> = true; // SelectShaperPairKernel
template <>
constexpr bool kAvx2Written<175> = true; // AnyMaskedApart
template <>
constexpr bool kAvx2Written<176> = true; // HoldToCeiling
template <>
constexpr bool kAvx2Written<177> = true; // FiniteCopy
template <>
constexpr bool kAvx2Written<178> = true; // ExchangeMultiplyTwo
template <>
constexpr bool kAvx2Written<179> = true; // FiniteCopyTwo
template <>
constexpr bool kAvx2Written<180> = true; // MaxAbsEach
template <>
constexpr bool kAvx2Written<181> = true; // ProcessPairCascadeStereo
template <>
constexpr bool kAvx2Written<182> = true; // CopyTwo

// The slots whose AVX-512 form is written (kernels/avx512/).
template <int32_t Number>
constexpr bool kAvx512Written = false;
template <>
constexpr bool kAvx512Written<0> = true; // ShapeType0
template <>
constexpr bool kAvx512Written<1> = true; // ShapeType0Flagged
template <>
constexpr bool kAvx512Written<2> = true; // PhaseRamp
template <>
constexpr bool kAvx512Written<3> = true; // WavetableLinear
template <>
constexpr bool kAvx512Written<4> = true; // WavetableCubic
template <>
constexpr bool kAvx512Written<5> = true; // ShapeType1
template <>
constexpr bool kAvx512Written<6> = true; // ShapeType2
template <>
constexpr bool kAvx512Written<7> = true; // ShapeType3
template <>
constexpr bool kAvx512Written<8> = true; // ShapeType4
template <>
constexpr bool kAvx512Written<9> = true; // ShapeType5
template <>
constexpr bool kAvx512Written<10> = true; // ShapeType6
template <>
constexpr bool kAvx512Written<11> = true; // ShapeType7
template <>
constexpr bool kAvx512Written<12> = true; // ShapeType8
template <>
constexpr bool kAvx512Written<13> = true; // ShapeType9
template <>
constexpr bool kAvx512Written<14> = true; // ShapeType10
template <>
constexpr bool kAvx512Written<15> = true; // ShapeType11
template <>
constexpr bool kAvx512Written<16> = true; // ShapeType12
template <>
constexpr bool kAvx512Written<17> = true; // ShapeType13
template <>
constexpr bool kAvx512Written<18> = true; // ShapeType14
template <>
constexpr bool kAvx512Written<19> = true; // ShapeType15
template <>
constexpr bool kAvx512Written<20> = true; // ShapeType16
template <>
constexpr bool kAvx512Written<21> = true; // ShapeType17
template <>
constexpr bool kAvx512Written<22> = true; // ShapeType18
template <>
constexpr bool kAvx512Written<23> = true; // ShapeType19
template <>
constexpr bool kAvx512Written<24> = true; // ShapeType20
template <>
constexpr bool kAvx512Written<25> = true; // ShapeType21
template <>
constexpr bool kAvx512Written<26> = true; // ShapeType22
template <>
constexpr bool kAvx512Written<27> = true; // ShapeType23
template <>
constexpr bool kAvx512Written<28> = true; // ShapeType24
template <>
constexpr bool kAvx512Written<29> = true; // ShapeType25
template <>
constexpr bool kAvx512Written<30> = true; // ShapeType26
template <>
constexpr bool kAvx512Written<31> = true; // ShapeType27
template <>
constexpr bool kAvx512Written<32> = true; // ShapeType28
template <>
constexpr bool kAvx512Written<33> = true; // ShapeType29
template <>
constexpr bool kAvx512Written<34> = true; // AnyAbsAtLeast
template <>
constexpr bool kAvx512Written<35> = true; // Negate
template <>
constexpr bool kAvx512Written<36> = true; // FillRamp
template <>
constexpr bool kAvx512Written<37> = true; // Fraction
template <>
constexpr bool kAvx512Written<38> = true; // SubtractFromConstant
template <>
constexpr bool kAvx512Written<39> = true; // Clamp
template <>
constexpr bool kAvx512Written<40> = true; // DeinterleaveStereo
template <>
constexpr bool kAvx512Written<41> = true; // Decimate
template <>
constexpr bool kAvx512Written<42> = true; // DecimateAdd
template <>
constexpr bool kAvx512Written<43> = true; // MultiplyByRamp
template <>
constexpr bool kAvx512Written<44> = true; // AddScaled
template <>
constexpr bool kAvx512Written<45> = true; // AddScaledRamp
template <>
constexpr bool kAvx512Written<46> = true; // AddThenScale
template <>
constexpr bool kAvx512Written<47> = true; // AddScaleClamp
template <>
constexpr bool kAvx512Written<48> = true; // ScaleOffset
template <>
constexpr bool kAvx512Written<49> = true; // ScaleToTwo
template <>
constexpr bool kAvx512Written<50> = true; // AddScaledToTwo
template <>
constexpr bool kAvx512Written<51> = true; // MultiplyToTwo
template <>
constexpr bool kAvx512Written<52> = true; // AddProductToTwo
template <>
constexpr bool kAvx512Written<53> = true; // MultiplyScaled
template <>
constexpr bool kAvx512Written<54> = true; // AddProductScaled
template <>
constexpr bool kAvx512Written<55> = true; // Mix
template <>
constexpr bool kAvx512Written<56> = true; // MixInto
template <>
constexpr bool kAvx512Written<57> = true; // MixByBuffers
template <>
constexpr bool kAvx512Written<58> = true; // MixRamped
template <>
constexpr bool kAvx512Written<59> = true; // CrossfadeByBuffer
template <>
constexpr bool kAvx512Written<60> = true; // ComplexMultiplyConjugate
template <>
constexpr bool kAvx512Written<61> = true; // FourthPower
template <>
constexpr bool kAvx512Written<62> = true; // SumOfSquares
template <>
constexpr bool kAvx512Written<63> = true; // SumOfSquaresScaled
template <>
constexpr bool kAvx512Written<64> = true; // Add
template <>
constexpr bool kAvx512Written<65> = true; // StereoToMidSide
template <>
constexpr bool kAvx512Written<66> = true; // MidSideToStereo
template <>
constexpr bool kAvx512Written<67> = true; // Balance
template <>
constexpr bool kAvx512Written<68> = true; // BalanceRamped
template <>
constexpr bool kAvx512Written<69> = true; // BalancePanLaw
template <>
constexpr bool kAvx512Written<70> = true; // BalancePanLawRamped
template <>
constexpr bool kAvx512Written<71> = true; // BalanceWidth
template <>
constexpr bool kAvx512Written<72> = true; // StereoWidth
template <>
constexpr bool kAvx512Written<73> = true; // StereoWidthRamped
template <>
constexpr bool kAvx512Written<74> = true; // Swap
template <>
constexpr bool kAvx512Written<75> = true; // CenteredMovingAverage
template <>
constexpr bool kAvx512Written<76> = true; // MultiplyByGeometricRamp
template <>
constexpr bool kAvx512Written<77> = true; // AddConstant
template <>
constexpr bool kAvx512Written<78> = true; // SubtractConstant
template <>
constexpr bool kAvx512Written<79> = true; // MaxConstantMix
template <>
constexpr bool kAvx512Written<80> = true; // MinConstantMix
template <>
constexpr bool kAvx512Written<81> = true; // MultiplyMix
template <>
constexpr bool kAvx512Written<82> = true; // AddMix
template <>
constexpr bool kAvx512Written<83> = true; // SubtractMix
template <>
constexpr bool kAvx512Written<84> = true; // MaxMix
template <>
constexpr bool kAvx512Written<85> = true; // MinMix
template <>
constexpr bool kAvx512Written<86> = true; // CurveLinearFillFloat
template <>
constexpr bool kAvx512Written<88> = true; // CurveQuadraticFillFloat
template <>
constexpr bool kAvx512Written<89> = true; // CurveQuadraticMapFloat
template <>
constexpr bool kAvx512Written<90> = true; // CurveSqrtQuadraticFillFloat
template <>
constexpr bool kAvx512Written<91> = true; // CurveSqrtQuadraticMapFloat
template <>
constexpr bool kAvx512Written<92> = true; // CurveCubicFillFloat
template <>
constexpr bool kAvx512Written<93> = true; // CurveCubicMapFloat
template <>
constexpr bool kAvx512Written<94> = true; // CurveOffsetPolyFillFloat
template <>
constexpr bool kAvx512Written<95> = true; // CurveOffsetPolyMapFloat
template <>
constexpr bool kAvx512Written<96> = true; // CurveTwoSidedMapFloat
template <>
constexpr bool kAvx512Written<97> = true; // CurvePowerFillFloat
template <>
constexpr bool kAvx512Written<98> = true; // CurvePowerAltMapFloat
template <>
constexpr bool kAvx512Written<99> = true; // CurvePowerMapFloat
template <>
constexpr bool kAvx512Written<100> = true; // CurveStairFillFloat
template <>
constexpr bool kAvx512Written<101> = true; // CurveStairMapFloat
template <>
constexpr bool kAvx512Written<102> = true; // CurvePulseFillFloat
template <>
constexpr bool kAvx512Written<103> = true; // CurvePulseMapFloat
template <>
constexpr bool kAvx512Written<104> = true; // CurveToothFillFloat
template <>
constexpr bool kAvx512Written<105> = true; // CurveToothMapFloat
template <>
constexpr bool kAvx512Written<106> = true; // CurveTriangleFillFloat
template <>
constexpr bool kAvx512Written<107> = true; // CurveTriangleMapFloat
template <>
constexpr bool kAvx512Written<108> = true; // CurveSineFillFloat
template <>
constexpr bool kAvx512Written<109> = true; // CurveSineMapFloat
template <>
constexpr bool kAvx512Written<110> = true; // FillRampDouble
template <>
constexpr bool kAvx512Written<111> = true; // ClampDouble
template <>
constexpr bool kAvx512Written<112> = true; // AddThenScaleDouble
template <>
constexpr bool kAvx512Written<113> = true; // ScaleOffsetDouble
template <>
constexpr bool kAvx512Written<114> = true; // Normalize2DDouble
template <>
constexpr bool kAvx512Written<115> = true; // Perpendicular2DDouble
template <>
constexpr bool kAvx512Written<116> = true; // CubeDouble
template <>
constexpr bool kAvx512Written<117> = true; // FourthPowerDouble
template <>
constexpr bool kAvx512Written<118> = true; // CurveLinearFillDouble
template <>
constexpr bool kAvx512Written<120> = true; // CurveQuadraticFillDouble
template <>
constexpr bool kAvx512Written<121> = true; // CurveQuadraticMapDouble
template <>
constexpr bool kAvx512Written<122> = true; // CurveSqrtQuadraticFillDouble
template <>
constexpr bool kAvx512Written<123> = true; // CurveSqrtQuadraticMapDouble
template <>
constexpr bool kAvx512Written<124> = true; // CurveCubicFillDouble
template <>
constexpr bool kAvx512Written<125> = true; // CurveCubicMapDouble
template <>
constexpr bool kAvx512Written<126> = true; // CurveOffsetPolyFillDouble
template <>
constexpr bool kAvx512Written<127> = true; // CurveOffsetPolyMapDouble
template <>
constexpr bool kAvx512Written<128> = true; // CurveTwoSidedMapDouble
template <>
constexpr bool kAvx512Written<129> = true; // CurvePowerFillDouble
template <>
constexpr bool kAvx512Written<130> = true; // CurvePowerAltMapDouble
template <>
constexpr bool kAvx512Written<131> = true; // CurvePowerMapDouble
template <>
constexpr bool kAvx512Written<132> = true; // CurveStairFillDouble
template <>
constexpr bool kAvx512Written<133> = true; // CurveStairMapDouble
template <>
constexpr bool kAvx512Written<134> = true; // CurvePulseFillDouble
template <>
constexpr bool kAvx512Written<135> = true; // CurvePulseMapDouble
template <>
constexpr bool kAvx512Written<136> = true; // CurveToothFillDouble
template <>
constexpr bool kAvx512Written<137> = true; // CurveToothMapDouble
template <>
constexpr bool kAvx512Written<138> = true; // CurveTriangleFillDouble
template <>
constexpr bool kAvx512Written<139> = true; // CurveTriangleMapDouble
template <>
constexpr bool kAvx512Written<140> = true; // CurveSineFillDouble
template <>
constexpr bool kAvx512Written<141> = true; // CurveSineMapDouble
template <>
constexpr bool kAvx512Written<143> = true; // ResampleFixedPoint
template <>
constexpr bool kAvx512Written<144> = true; // SpectralTilt
template <>
constexpr bool kAvx512Written<146> = true; // SelectShaperKernel
template <>
constexpr bool kAvx512Written<147> = true; // ProcessBiquadDouble
template <>
constexpr bool kAvx512Written<148> = true; // ProcessBiquadFloat
template <>
constexpr bool kAvx512Written<150> = true; // OnePoleLowpass
template <>
constexpr bool kAvx512Written<149> = true; // ProcessBiquadSaturated
template <>
constexpr bool kAvx512Written<151> = true; // ProcessFourthOrder
template <>
constexpr bool kAvx512Written<152> = true; // MultiplyBiquads
template <>
constexpr bool kAvx512Written<154> = true; // PrepareFourthOrderLayout
template <>
constexpr bool kAvx512Written<155> = true; // ProcessBiquadCascade
template <>
constexpr bool kAvx512Written<156> = true; // ProcessBiquadCascadeIndirect
template <>
constexpr bool kAvx512Written<157> = true; // ProcessBiquadFloatStereo
template <>
constexpr bool kAvx512Written<158> = true; // ProcessBiquadCascadeStereo
template <>
constexpr bool kAvx512Written<170> = true; // SumOfSquaresFloored
template <>
constexpr bool kAvx512Written<181> = true; // ProcessPairCascadeStereo

// The slots whose AVX2 routine also serves the AVX-512 level: the linear curve maps, which only
// call the scale-and-offset kernels through the table, and the biquad layout preparation.
template <int32_t Number>
constexpr bool kAvx512RunsAvx2 = false;
template <>
constexpr bool kAvx512RunsAvx2<87> = true; // CurveLinearMapFloat
template <>
constexpr bool kAvx512RunsAvx2<119> = true; // CurveLinearMapDouble
template <>
constexpr bool kAvx512RunsAvx2<153> = true; // PrepareBiquadLayout

// The slots whose SSE2 routine also serves the AVX-512 level, though their AVX2 form is written.
template <int32_t Number>
constexpr bool kAvx512RunsSse2 = false;
template <>
constexpr bool kAvx512RunsSse2<145> = true; // ScrambleBytes
// The shaper's AVX-512 block kernels have no two-channel form: the SSE2 selector's null keeps
// them per channel, with their own bits.
template <>
constexpr bool kAvx512RunsSse2<174> = true; // SelectShaperPairKernel

} // namespace YKernelColumns

#define Y_KERNEL_AVX2_FORM(number, name)                                                                   \
    [] {                                                                                                   \
        if constexpr (YKernelColumns::kAvx2Written<number>)                                                \
            return &YKernelsAvx2::name;                                                                    \
        else                                                                                               \
            return &YKernelsSse2::name;                                                                    \
    }()

// The AVX-512 entry: the slot's own form where written, else the routine of the column the slot
// names (slot 142 has one routine, its SSE2 one, at every level).
#define Y_KERNEL_AVX512_FORM(number, name)                                                                 \
    [] {                                                                                                   \
        static_assert(!(YKernelColumns::kAvx512Written<number> &&                                          \
                        (YKernelColumns::kAvx512RunsAvx2<number> || YKernelColumns::kAvx512RunsSse2<number>))); \
        if constexpr (YKernelColumns::kAvx512Written<number>)                                              \
            return &YKernelsAvx512::name;                                                                  \
        else if constexpr (YKernelColumns::kAvx512RunsSse2<number>)                                        \
            return &YKernelsSse2::name;                                                                    \
        else                                                                                               \
            return Y_KERNEL_AVX2_FORM(number, name);                                                       \
    }()
