#pragma once

// The segment records the curve kernel tests run every kind of segment with: plain and two-sided
// polynomials and powers, and periodic kinds near their start and far from it.

#include "kernels/curves/YCurveSegmentParams.h"

namespace KernelTest
{

inline constexpr YCurveLinearParams kLinear{9.0, 0.25, -1.5};
inline constexpr YCurveQuadraticParams kQuadratic{0.7, -1.25, 0.125};
inline constexpr YCurveSqrtQuadraticParams kSqrtQuadratic{0.5, -0.75, 0.2, 0, 99.0, 0.1, 0.3, 1.7, 0.9};
inline constexpr YCurveCubicParams kCubic{-0.4, 0.3, 1.1, -0.05};
inline constexpr YCurveOffsetPolyParams kOffsetPoly{0.3, 0.05, -0.2, 0.6, 1.2, -0.1};
inline constexpr YCurveTwoSidedParams kTwoSided{
    {0.3, 0.05, -0.2, 0.6, 1.2, -0.1}, {-0.2, -0.1, 0.4, -0.3, 0.8, 0.5}, 0.25};
inline constexpr YCurvePowerParams kPower{0.5, 0.8, -0.25, 1.5, 1.7, 0.6};
inline constexpr YCurvePowerTwoSidedParams kPowerTwoSided{
    {0.5, 0.8, -0.25, 1.5, 1.7, 0.6}, {1.0, 0.4, 0.1, -0.9, 2.5, 1.3}, 0.1};
inline constexpr YCurvePeriodicParams kPeriodic{9.0, 0.15, -0.3, 0.8, 3.7, 2.9};
// Positions far enough from the start that the scaled offset leaves the 32-bit range.
inline constexpr YCurvePeriodicParams kPeriodicHuge{9.0, 0.0, 0.5, -0.25, 3e9, 1.5e9};

} // namespace KernelTest
