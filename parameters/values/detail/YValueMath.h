#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Small numeric rules that every value class shares.
namespace YValueMath
{
/// Tolerance under which two real numbers count as equal (default test, end texts).
inline constexpr double kTolerance = 1e-10;
/// Share of the range of one increment (range rule) and of one normalised fine step.
inline constexpr double kIncrementShare = 0.00025;
/// ln(10) / 20: exp(d * kDecibelToLn) is the amplitude of d decibels.
inline constexpr double kDecibelToLn = 0.11512925464970228;
/// 20 / ln(10): ln(k) * kLnToDecibel is the level of the amplitude k in decibels.
inline constexpr double kLnToDecibel = 8.685889638065037;

/// (x - min) / (max - min) held to 0..1; 0 for an empty range or a number that is not a number.
inline double LinearFraction(double x, double min, double max) noexcept
{
    if (!(max != min))
        return 0.0;
    const double f = (x - min) / (max - min);
    if (std::isnan(f))
        return 0.0;
    return f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
}

/// A normalised position that is safe to map: infinities become the nearer end; not-a-number
/// gives fallback() (the caller's default position), asked only then.
template <typename Fallback> double SafeNormalized(double x, Fallback fallback)
{
    if (std::isnan(x))
        return fallback();
    if (std::isinf(x))
        return x > 0.0 ? 1.0 : 0.0;
    return x;
}

/// A real number converted to the integer type T, rounded toward zero and held to T's range;
/// not-a-number gives fallback.
template <typename T> T SaturateToInteger(double x, T fallback) noexcept
{
    if (std::isnan(x))
        return fallback;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (x <= lo)
        return std::numeric_limits<T>::min();
    if (x >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

/// A 64-bit integer held to T's range.
template <typename T> T SaturateInteger(int64_t x) noexcept
{
    if (x < static_cast<int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (x > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

/// a + b held to the 64-bit range.
inline int64_t SaturatingAdd(int64_t a, int64_t b) noexcept
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

/// a x b held to the 64-bit range.
inline int64_t SaturatingMul(int64_t a, int64_t b) noexcept
{
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product))
        return product;
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}
} // namespace YValueMath
