/*
 * Scalar kernels for blocks of doubles and fixed-point positions, plus a float resampler, a
 * spectral tilt and a byte scrambler. They keep no state of their own between calls: what a
 * following block needs goes out through the return value or a pointer argument.
 */
#include "kernels/YKernelReference.h"
#include "kernels/detail/YFixedPoint.h"

#include <cmath>

namespace YKernelReference
{

double FillRampDouble(double* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = start + static_cast<double>(i) * step;
    // Returns the first value of the next block: start 1, step 0.5 and n = 4 write 1 to 2.5 and
    // return 3.
    return start + static_cast<double>(n) * step;
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // NaN becomes 0 before the clamp, so with low = 1 it comes out as 1. The low bound is
        // applied last and wins if low exceeds high.
        double v = std::isnan(src[i]) ? 0.0 : src[i];
        v = v < high ? v : high;
        dst[i] = v > low ? v : low;
    }
}

void AddThenScaleDouble(double* dst, const double* src, int32_t n, double c, double k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = (src[i] + c) * k;
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * k + c;
}

void Normalize2DDouble(double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[2 * i];
        const double y = src[2 * i + 1];
        const double squared = x * x + y * y;
        // The floor keeps the divisor at 1e-5 or more: a zero vector stays zero, and (1e-6, 0)
        // becomes (0.1, 0), not unit length.
        const double length = std::sqrt(squared > 1e-10 ? squared : 1e-10);
        dst[2 * i] = x / length;
        dst[2 * i + 1] = y / length;
    }
}

void Perpendicular2DDouble(double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // Both parts are read before either is written, so dst may be src; (3, 4) becomes (-4, 3).
        const double x = src[2 * i];
        const double y = src[2 * i + 1];
        dst[2 * i] = -y;
        dst[2 * i + 1] = x;
    }
}

void CubeDouble(double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        dst[i] = (x * x) * x;
    }
}

void FourthPowerDouble(double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        dst[i] = (x * x) * (x * x);
    }
}

bool AnyMaskedApart(const double* a, const double* b, const uint64_t* mask, int32_t n, double tolerance)
{
    // A difference equal to the tolerance counts as apart; a NaN difference does not.
    for (int32_t i = 0; i < n; ++i)
        if (mask[i] != 0 && std::fabs(a[i] - b[i]) >= tolerance)
            return true;
    return false;
}

int64_t FillPositionsUntil(int64_t* positions, int32_t n, int64_t start, int64_t step, int64_t limit,
                           int32_t* outCount)
{
    *outCount = n;
    int64_t p = start;
    for (int32_t i = 0; i < n; ++i)
    {
        positions[i] = p;
        // On a stop, positions[i] is already written but not counted.
        if (YFixedPoint::AdvancePast(p, step, limit))
        {
            *outCount = i;
            break;
        }
    }
    return p;
}

void ResampleFixedPoint(float* dst, int32_t n, const float* src, int32_t limit, double start, double step)
{
    if (n <= 0)
        return;
    const int64_t fixedStart = YFixedPoint::FromSamples(start);
    const int64_t fixedStep = YFixedPoint::FromSamples(step);
    const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
    int32_t count = 0;
    int64_t p = fixedStart;
    for (; count < n; ++count)
    {
        const int64_t position = p;
        if (YFixedPoint::AdvancePast(p, fixedStep, fixedLimit))
            break;
        const int64_t k = position >> 32;
        const float t = static_cast<float>(static_cast<uint32_t>(position)) * 0x1p-32f;
        // The cubic passes through s1 at t = 0 and s2 at t = 1. It reads from k - 1 to k + 2, so
        // src needs readable samples on both sides.
        const float s0 = src[k - 1];
        const float s1 = src[k];
        const float s2 = src[k + 1];
        const float s3 = src[k + 2];
        dst[count] = s1 + t * ((s2 - s0) * 0.5f + t * (2.0f * s2 + s0 + 0.5f * (-5.0f * s1 - s3 + t * (s3 - s0 + 3.0f * (s1 - s2)))));
    }
    for (int32_t i = count; i < n; ++i)
        dst[i] = 0.0f;
}

void SpectralTilt(float* dst, const float* src, int32_t n, double x, double a)
{
    if (n <= 0)
        return;
    // log2(10)/20: x dB per doubling as an exponent of the natural logarithm's base.
    const float b = static_cast<float>(x * 0.16609640474436813);
    const double q = 1.0 / (40.0 * static_cast<double>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        float r = static_cast<float>(static_cast<double>(i) * a * q);
        // Ratios below 1 are held at unity gain. With n = 100 and a = 8000, r is 2i, so only
        // element 0 is held.
        r = r > 1.0f ? r : 1.0f;
        dst[i] = src[i] * std::exp(std::log(r) * b);
    }
}

void ScrambleBytes(uint8_t* data, int32_t n, uint8_t* key)
{
    uint8_t k = *key;
    for (int32_t i = 0; i < n; ++i)
    {
        // The key sequence does not depend on the data, so a second pass from the same starting
        // key restores the bytes.
        data[i] ^= k;
        k = static_cast<uint8_t>((k + kScrambleStep) ^ kScrambleMix);
    }
    *key = k;
}

} // namespace YKernelReference
