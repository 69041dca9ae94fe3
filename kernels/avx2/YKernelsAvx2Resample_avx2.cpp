// AVX2 forms of the fixed-point resampler, the spectral tilt and the byte scrambler. The resampler
// interpolates eight positions a step, then one step of four, then the last ones one at a time,
// each product that meets a sum fused: in the steps
// fma(t, fma(fma(fma(3, y1 - y2, y3 - y0), t / 2, fma(-0.5, fma(y1, 5, y3), fma(y2, 2, y0))), t,
// (y2 - y0) 0.5), y1), one at a time fma(t, fma(t, fma(0.5, fma(t, fma(3, y1 - y2, y3 - y0),
// -fma(5, y1, y3)), fma(2, y2, y0)), (y2 - y0) 0.5), y1). The tilt's powers come from the vector
// logarithm and exponential, so they agree with the SSE2 form's library functions to a few units
// in the last place.
//
// This file is built for AVX2. It calls other code through out-of-line functions only, so no inline
// function shared with the baseline files is ever emitted from here, where the linker could pick the
// AVX2 copy for a processor without it.

#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/avx2/detail/YVectorMathAvx2.h"
#include "kernels/detail/YFixedPoint.h"
#include "kernels/detail/YKernelForms.h"

#include <immintrin.h>
#include <cmath>
#include <math.h>

namespace
{

// Positions per piece of the resampler: the piece's positions stay on the stack (2 KiB).
constexpr int32_t kPositionPiece = 256;

// Catmull-Rom between s1 (t = 0) and s2 (t = 1) on eight lanes, fused; t / 2 is the fraction
// times 2^-33, the same value as 0.5 t.
inline __m256 CatmullRom(__m256 s0, __m256 s1, __m256 s2, __m256 s3, __m256 t)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 a = _mm256_fmadd_ps(_mm256_set1_ps(3.0f), _mm256_sub_ps(s1, s2), _mm256_sub_ps(s3, s0));
    const __m256 b = _mm256_fmadd_ps(_mm256_set1_ps(-0.5f), _mm256_fmadd_ps(s1, _mm256_set1_ps(5.0f), s3),
                                     _mm256_fmadd_ps(s2, _mm256_set1_ps(2.0f), s0));
    const __m256 c = _mm256_fmadd_ps(_mm256_fmadd_ps(a, _mm256_mul_ps(half, t), b), t, _mm256_mul_ps(_mm256_sub_ps(s2, s0), half));
    return _mm256_fmadd_ps(t, c, s1);
}

// The same curve one position at a time, in its own fused order.
inline float CatmullRom(const float* src, int64_t position)
{
    const int64_t k = position >> 32;
    const float t = static_cast<float>(static_cast<uint32_t>(position)) * 0x1p-32f;
    const float s0 = src[k - 1];
    const float s1 = src[k];
    const float s2 = src[k + 1];
    const float s3 = src[k + 2];
    const float b = std::fma(t, std::fma(3.0f, s1 - s2, s3 - s0), -std::fma(5.0f, s1, s3));
    const float c = std::fma(0.5f, b, std::fma(2.0f, s2, s0));
    return std::fma(t, std::fma(t, c, (s2 - s0) * 0.5f), s1);
}

// The fractions of four positions as floats: each 32-bit fraction exact in double, then rounded
// once, as the conversion of the unsigned value rounds it; times 2^-32.
inline __m128 Fractions(__m256i positions)
{
    const __m128i low = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(positions, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
    const __m256d exact = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(low, _mm_set1_epi32(static_cast<int32_t>(0x80000000u)))),
                                        _mm256_set1_pd(2147483648.0));
    return _mm_mul_ps(_mm256_cvtpd_ps(exact), _mm_set1_ps(0x1p-32f));
}

// Lanes outputs (8 or 4) at positions p[0 ..]: the taps from four contiguous loads when the
// indices follow each other, else one by one (a four-lane step's upper lanes computed on copies of
// its last position and not stored).
inline __m256 Interpolate(const float* src, const int64_t* p, int32_t lanes)
{
    alignas(32) int64_t q[8];
    for (int32_t j = 0; j < 8; ++j)
        q[j] = p[j < lanes ? j : lanes - 1];
    const __m256i lo = _mm256_load_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i hi = _mm256_load_si256(reinterpret_cast<const __m256i*>(q + 4));
    const __m256 t = _mm256_set_m128(Fractions(hi), Fractions(lo));
    const int64_t first = p[0] >> 32;
    __m256 s0, s1, s2, s3;
    if (lanes == 8 && (p[7] >> 32) == first + 7)
    {
        const float* at = src + first;
        s0 = _mm256_loadu_ps(at - 1);
        s1 = _mm256_loadu_ps(at);
        s2 = _mm256_loadu_ps(at + 1);
        s3 = _mm256_loadu_ps(at + 2);
    }
    else
    {
        alignas(32) float taps[4][8];
        for (int32_t j = 0; j < 8; ++j)
        {
            const float* at = src + (q[j] >> 32);
            taps[0][j] = at[-1];
            taps[1][j] = at[0];
            taps[2][j] = at[1];
            taps[3][j] = at[2];
        }
        s0 = _mm256_load_ps(taps[0]);
        s1 = _mm256_load_ps(taps[1]);
        s2 = _mm256_load_ps(taps[2]);
        s3 = _mm256_load_ps(taps[3]);
    }
    return CatmullRom(s0, s1, s2, s3, t);
}

} // namespace

namespace YKernelsAvx2
{

void ResampleFixedPoint(float* dst, int32_t n, const float* src, int32_t limit, double start, double step)
{
    if (n <= 0)
        return;
    int64_t position = YFixedPoint::FromSamples(start);
    const int64_t fixedStep = YFixedPoint::FromSamples(step);
    const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
    // Pieces of positions give the same positions and count as one walk over the whole block.
    alignas(32) int64_t positions[kPositionPiece];
    int32_t done = 0;
    while (done < n)
    {
        const int32_t m = n - done < kPositionPiece ? n - done : kPositionPiece;
        int32_t count = 0;
        position = YKernels::FillPositionsUntil(positions, m, position, fixedStep, fixedLimit, &count);
        int32_t i = 0;
        for (; i + 8 <= count; i += 8)
            _mm256_storeu_ps(dst + done + i, Interpolate(src, positions + i, 8));
        if (count - i >= 4)
        {
            _mm_storeu_ps(dst + done + i, _mm256_castps256_ps128(Interpolate(src, positions + i, 4)));
            i += 4;
        }
        for (; i < count; ++i)
            dst[done + i] = CatmullRom(src, positions[i]);
        done += count;
        if (count < m)
            break;
    }
    for (int32_t i = done; i < n; ++i)
        dst[i] = 0.0f;
}

void SpectralTilt(float* dst, const float* src, int32_t n, double x, double a)
{
    if (n <= 0)
        return;
    // v^f per element, v the ramp i a k held at 1 from below: e^(f ln v) times the sample.
    const float f = static_cast<float>(x * 0.16609640474436813);
    const double k = 1.0 / static_cast<double>(40 * static_cast<int64_t>(n));
    const __m256d slope = _mm256_set1_pd(a * k);
    const __m256 vf = _mm256_set1_ps(f);
    const __m256 one = _mm256_set1_ps(1.0f);
    const auto factors = [&](int32_t i) {
        const __m256d lo = _mm256_mul_pd(slope, _mm256_add_pd(_mm256_set1_pd(i), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0)));
        const __m256d hi = _mm256_mul_pd(slope, _mm256_add_pd(_mm256_set1_pd(i), _mm256_setr_pd(4.0, 5.0, 6.0, 7.0)));
        // The maximum takes 1 where the ramp is NaN, as the SSE2 form's comparison does.
        const __m256 v = _mm256_max_ps(_mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)), one);
        return VectorExp(_mm256_mul_ps(vf, VectorLog(v)));
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(factors(i), _mm256_loadu_ps(src + i)));
    if (i + 4 <= n)
    {
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm256_castps256_ps128(factors(i)), _mm_loadu_ps(src + i)));
        i += 4;
    }
    for (; i < n; ++i)
    {
        const float ramp = static_cast<float>(static_cast<double>(i) * a * k);
        const float v = ramp > 1.0f ? ramp : 1.0f;
        dst[i] = expf(f * logf(v)) * src[i];
    }
}

void ScrambleBytes(uint8_t* data, int32_t n, uint8_t* key)
{
    // A plain byte loop: each byte takes the key, then the key steps.
    uint8_t k = *key;
    for (int32_t i = 0; i < n; ++i)
    {
        data[i] ^= k;
        k = static_cast<uint8_t>((k + YKernelReference::kScrambleStep) ^ YKernelReference::kScrambleMix);
    }
    *key = k;
}

} // namespace YKernelsAvx2
