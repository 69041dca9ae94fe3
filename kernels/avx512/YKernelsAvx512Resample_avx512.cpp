// AVX-512 forms of the fixed-point resampler and the spectral tilt. The resampler takes its
// positions from the position slot through the table, as every form does, and interpolates them
// by the four-point curve of the table reads in fused steps: its lane rule for all but the last
// (count mod 4) outputs of a walk, sixteen a step, and its single-sample rule for those. The tilt's
// powers take the vector logarithm and exponential on sixteen lanes, its last groups of four one
// more step on a partly filled register and the last (count mod 4) samples the C library; the ramp
// is (a k) i, but c (i a) for the last (count mod 8) samples.

#include "kernels/YKernels.h"
#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/detail/YFixedPoint.h"
#include "kernels/detail/YKernelForms.h"

#include <math.h>

#include <cmath>
#include <cstring>

namespace
{

using namespace YAvx512Math;

// Positions per piece of the resampler: the piece's positions stay on the stack (2 KiB), so
// nothing is allocated on the audio thread (pieces of a multiple of sixteen give the same outputs
// as one walk over the whole block).
constexpr int32_t kPositionPiece = 256;

// The lane rule's curve between s1 (t = 0) and s2 (t = 1): A = 3 (s1 - s2) + (s3 - s0) and
// B = (s0 + 2 s2) - (s3 + 5 s1)/2 fused, C = (s2 - s0)/2, then ((A (t/2) + B) t + C) t + s1.
[[gnu::always_inline]] inline __m512 CatmullRom(__m512 s0, __m512 s1, __m512 s2, __m512 s3, __m512 t, __m512 halfT)
{
    const __m512 a = _mm512_fmadd_ps(Constant(3.0f), _mm512_sub_ps(s1, s2), _mm512_sub_ps(s3, s0));
    const __m512 b = _mm512_fnmadd_ps(Constant(0.5f), _mm512_fmadd_ps(Constant(5.0f), s1, s3), _mm512_fmadd_ps(Constant(2.0f), s2, s0));
    const __m512 c = _mm512_mul_ps(_mm512_sub_ps(s2, s0), Constant(0.5f));
    return _mm512_fmadd_ps(_mm512_fmadd_ps(_mm512_fmadd_ps(a, halfT, b), t, c), t, s1);
}

// The fraction of a position as a float: the 32-bit fraction rounded once, times 2^-32 (its half
// times 2^-33).
inline float Fraction(int64_t position, float scale = 0x1p-32f)
{
    return static_cast<float>(static_cast<uint32_t>(position)) * scale;
}

// One output by the lane rule (the same fused steps on one value).
inline float CatmullRomLane(const float* src, int64_t position)
{
    const float* at = src + (position >> 32);
    const float s0 = at[-1], s1 = at[0], s2 = at[1], s3 = at[2];
    const float t = Fraction(position);
    const float a = std::fma(3.0f, s1 - s2, s3 - s0);
    const float b = std::fma(-0.5f, std::fma(5.0f, s1, s3), std::fma(2.0f, s2, s0));
    const float c = (s2 - s0) * 0.5f;
    return std::fma(std::fma(std::fma(a, Fraction(position, 0x1p-33f), b), t, c), t, s1);
}

// One output by the single-sample rule: D = t A - (s3 + 5 s1) and G = D/2 + (s0 + 2 s2) fused,
// then (G t + C) t + s1.
inline float CatmullRomSingle(const float* src, int64_t position)
{
    const float* at = src + (position >> 32);
    const float s0 = at[-1], s1 = at[0], s2 = at[1], s3 = at[2];
    const float t = Fraction(position);
    const float a = std::fma(3.0f, s1 - s2, s3 - s0);
    const float d = std::fma(t, a, -std::fma(5.0f, s1, s3));
    const float g = std::fma(0.5f, d, std::fma(2.0f, s2, s0));
    const float c = (s2 - s0) * 0.5f;
    return std::fma(std::fma(g, t, c), t, s1);
}

// Sixteen outputs at positions p[0 .. 15]: the taps from four contiguous loads when the sixteen
// indices follow each other, else one by one.
inline __m512 InterpolateSixteen(const float* src, const int64_t* p)
{
    alignas(64) float t[16];
    alignas(64) float halfT[16];
    for (int32_t j = 0; j < 16; ++j)
    {
        t[j] = Fraction(p[j]);
        halfT[j] = Fraction(p[j], 0x1p-33f);
    }
    const int64_t first = p[0] >> 32;
    if ((p[15] >> 32) == first + 15)
    {
        const float* at = src + first;
        return CatmullRom(_mm512_loadu_ps(at - 1), _mm512_loadu_ps(at), _mm512_loadu_ps(at + 1), _mm512_loadu_ps(at + 2),
                          _mm512_load_ps(t), _mm512_load_ps(halfT));
    }
    alignas(64) float taps[4][16];
    for (int32_t j = 0; j < 16; ++j)
    {
        const float* at = src + (p[j] >> 32);
        taps[0][j] = at[-1];
        taps[1][j] = at[0];
        taps[2][j] = at[1];
        taps[3][j] = at[2];
    }
    return CatmullRom(_mm512_load_ps(taps[0]), _mm512_load_ps(taps[1]), _mm512_load_ps(taps[2]), _mm512_load_ps(taps[3]),
                      _mm512_load_ps(t), _mm512_load_ps(halfT));
}

} // namespace

namespace YKernelsAvx512
{

void ResampleFixedPoint(float* dst, int32_t n, const float* src, int32_t limit, double start, double step)
{
    if (n <= 0)
        return;
    int64_t position = YFixedPoint::FromSamples(start);
    const int64_t fixedStep = YFixedPoint::FromSamples(step);
    const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
    // Pieces of positions give the same positions and count as one walk over the whole block.
    alignas(64) int64_t positions[kPositionPiece];
    int32_t done = 0;
    while (done < n)
    {
        const int32_t m = n - done < kPositionPiece ? n - done : kPositionPiece;
        int32_t count = 0;
        position = YKernels::FillPositionsUntil(positions, m, position, fixedStep, fixedLimit, &count);
        int32_t i = 0;
        for (; i + 16 <= count; i += 16)
            _mm512_storeu_ps(dst + done + i, InterpolateSixteen(src, positions + i));
        for (; i < (count & ~3); ++i)
            dst[done + i] = CatmullRomLane(src, positions[i]);
        for (; i < count; ++i)
            dst[done + i] = CatmullRomSingle(src, positions[i]);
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
    const __m512d slope = _mm512_set1_pd(a * k);
    const __m512 vf = Constant(f);
    const __m512 one = Constant(1.0f);
    // The ramp (a k) i, but k (i a) from the last (n mod 8) samples on.
    const __m512d tail = _mm512_set1_pd(static_cast<double>(n & ~7));
    const __m512d scale = _mm512_set1_pd(a);
    const __m512d inverse = _mm512_set1_pd(k);
    const auto ramp = [&](__m512d index) {
        const __mmask8 late = _mm512_cmp_pd_mask(index, tail, _CMP_GE_OQ);
        return _mm512_mask_blend_pd(late, _mm512_mul_pd(slope, index), _mm512_mul_pd(_mm512_mul_pd(index, scale), inverse));
    };
    const auto factors = [&](int32_t i) {
        const __m512d index = _mm512_set1_pd(i);
        const __m512d lo = ramp(_mm512_add_pd(index, _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0)));
        const __m512d hi = ramp(_mm512_add_pd(index, _mm512_setr_pd(8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0)));
        // The maximum takes 1 where the ramp is NaN, as the SSE2 form's comparison does.
        const __m512 v = _mm512_max_ps(_mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lo)), _mm512_cvtpd_ps(hi), 1), one);
        return VectorExp(_mm512_mul_ps(vf, VectorLog(v)));
    };
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_ps(dst + i, _mm512_mul_ps(factors(i), _mm512_loadu_ps(src + i)));
    // The last groups of four as one step: the lanes beyond them multiply zeros and are dropped.
    const int32_t grouped = (n - i) & ~3;
    if (grouped > 0)
    {
        alignas(64) float block[16] = {};
        std::memcpy(block, src + i, sizeof(float) * static_cast<size_t>(grouped));
        _mm512_store_ps(block, _mm512_mul_ps(factors(i), _mm512_load_ps(block)));
        std::memcpy(dst + i, block, sizeof(float) * static_cast<size_t>(grouped));
        i += grouped;
    }
    for (; i < n; ++i)
    {
        const float ramp = static_cast<float>(static_cast<double>(i) * a * k);
        const float v = ramp > 1.0f ? ramp : 1.0f;
        dst[i] = expf(f * logf(v)) * src[i];
    }
}

} // namespace YKernelsAvx512
