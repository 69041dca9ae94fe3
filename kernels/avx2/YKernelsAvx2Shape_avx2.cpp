// AVX2 forms of the oscillator and generator-shape kernels: eight samples a step, then one masked
// step of four, then the last (count mod 4) samples one by one; every table read of a step from
// eight loads (a pair of neighbours each for the linear read, four neighbours each for the
// four-point read; the gather instruction is slower than that on some processors), the neighbours
// modulo the table size in the steps and through the guard points one by one. Every product that
// meets a sum is fused: the reads fma(t, b - a, a) and the four-point cubic, the bend points
// fma(0.98, w, 0.01), fma(0.99, w, 0.01) and fma(100, w w, 2), the phase products fma(x, 15 w, x)
// and fma(15 x w, x, x) (fma(15 w, x x, x) one by one), the crossfades fma(b - a, w, a), the
// product blend in two fused steps, the value positions fma(k, clamp(v), k) and the thresholds
// fma(w, 2, -1). The bends that divide (types 1, 3, 13, 14 and 23) take the processor's 12-bit
// reciprocal estimate refined by one fused Newton step in the lanes (their last samples take
// 0.98 w + 0.01 with two roundings, 1 - m' as 0.99 - 0.98 w and exact quotients). The power bends,
// the exponential bend, the sine, the signed power and the cosine fades (types 2, 15, 11, 7, 22 and
// 5, 6, 9, 10) take the vector approximations in the lanes and the C library for the last samples
// (the fades' cosine in double there), their exponents' arguments fused.
//
// The phase ramp keeps the 32-bit accumulator on eight integer lanes (the start plus 0 .. 7
// increments, then eight increments a step, wrapping as the scalar sum wraps) and turns it into
// phases exactly (as signed integers offset by 2^31), so it gives the SSE2 form's bits; the
// wavetable readers read eight accumulator lanes a step (the neighbours modulo the table size,
// fused) and the last (count mod 8) samples one by one through the guard points.
//
// This file is built for AVX2. Its helpers and the shared stages have internal linkage, and it calls
// other code through out-of-line functions only, so no inline function shared with the baseline
// files is ever emitted from here, where the linker could pick the AVX2 copy for a processor without
// it.

#include "kernels/avx2/detail/YVectorMathAvx2.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YShapeStages.h"

#include <immintrin.h>

#include <cmath>
#include <limits>

namespace
{

using namespace YShapeStages;

// The lanes below `count` (0 to 8) of a masked access.
inline __m256i Mask(int32_t count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256 Abs(__m256 v)
{
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
}

inline __m256 Select(__m256 mask, __m256 yes, __m256 no)
{
    return _mm256_blendv_ps(no, yes, mask);
}

inline __m256 Constant(float v)
{
    return _mm256_set1_ps(v);
}

// The four-point cubic through y1 (t = 0) and y2 (t = 1) on eight lanes, fused:
// fma(t, fma(fma(fma(3, y1 - y2, y3 - y0), 0.5 t, fma(-0.5, fma(y1, 5, y3), fma(y2, 2, y0))), t,
// 0.5 (y2 - y0)), y1).
inline __m256 Cubic8(__m256 y0, __m256 y1, __m256 y2, __m256 y3, __m256 t)
{
    const __m256 half = Constant(0.5f);
    const __m256 a = _mm256_fmadd_ps(Constant(3.0f), _mm256_sub_ps(y1, y2), _mm256_sub_ps(y3, y0));
    const __m256 b = _mm256_fmadd_ps(Constant(-0.5f), _mm256_fmadd_ps(y1, Constant(5.0f), y3), _mm256_fmadd_ps(y2, Constant(2.0f), y0));
    const __m256 c = _mm256_fmadd_ps(_mm256_fmadd_ps(a, _mm256_mul_ps(half, t), b), t, _mm256_mul_ps(half, _mm256_sub_ps(y2, y0)));
    return _mm256_fmadd_ps(t, c, y1);
}

// The same cubic one sample at a time.
inline float CubicOne(float y0, float y1, float y2, float y3, float t)
{
    const float a = std::fma(3.0f, y1 - y2, y3 - y0);
    const float b = std::fma(-0.5f, std::fma(y1, 5.0f, y3), std::fma(y2, 2.0f, y0));
    return std::fma(t, std::fma(std::fma(a, 0.5f * t, b), t, 0.5f * (y2 - y0)), y1);
}

// The magnitude of 8192 p from which a read is at 0: the lanes' truncation holds below 2^31.
constexpr float kIndexLimit = 2147483648.0f;

// R(p) one sample at a time: the index and fraction of Locate, the neighbours read directly (up to
// the guard points), fma(t, b - a, a) or the fused cubic.
inline float ReadOne(const float* table, float p, bool cubic)
{
    int32_t n;
    float t;
    Locate(p, n, t, kIndexLimit);
    if (!cubic)
        return std::fma(t, table[n + 1] - table[n], table[n]);
    return CubicOne(table[n - 1], table[n], table[n + 1], table[n + 2], t);
}

// The table's neighbours of eight indices 0 .. 8191: T[n] and T[n + 1] of each lane from one 64-bit
// load (T[8192] is a guard point), the pairs split into two vectors. Scalar loads by the indices
// stored: on some processors the gather instruction takes longer than the eight loads.
struct Pairs
{
    __m256 m_y1, m_y2;
};

inline Pairs LoadPairs(const float* table, __m256i index)
{
    alignas(32) int32_t n[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(n), index);
    const auto two = [table](int32_t k) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + k))); };
    const auto pair = [&two](int32_t k, int32_t l) { return _mm_movelh_ps(two(k), two(l)); };
    // Lanes [T[n0] T[n0+1] T[n1] T[n1+1] | the same of n4, n5] and of n2, n3 | n6, n7.
    const __m256 v0 = _mm256_set_m128(pair(n[4], n[5]), pair(n[0], n[1]));
    const __m256 v1 = _mm256_set_m128(pair(n[6], n[7]), pair(n[2], n[3]));
    return {_mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)), _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1))};
}

// The four neighbours T[n - 1] .. T[n + 2] of eight indices 0 .. 8191, each lane's four from one
// 128-bit load (T[-1], T[8192] and T[8193] are guard points), transposed into four vectors.
struct Quads
{
    __m256 m_y0, m_y1, m_y2, m_y3;
};

inline Quads LoadQuads(const float* table, __m256i index)
{
    alignas(32) int32_t n[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(n), index);
    const auto quad = [table, &n](int32_t j) {
        return _mm256_set_m128(_mm_loadu_ps(table + n[j + 4] - 1), _mm_loadu_ps(table + n[j] - 1));
    };
    const __m256 r0 = quad(0);
    const __m256 r1 = quad(1);
    const __m256 r2 = quad(2);
    const __m256 r3 = quad(3);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
    const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
    return {_mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2))),
            _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t0), _mm256_castps_pd(t2))),
            _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3))),
            _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(t1), _mm256_castps_pd(t3)))};
}

inline __m256 Where(__m256i index, int32_t at, float value, __m256 otherwise)
{
    return Select(_mm256_castsi256_ps(_mm256_cmpeq_epi32(index, _mm256_set1_epi32(at))), _mm256_set1_ps(value), otherwise);
}

// The neighbours taken modulo 8192 in place of the guard points: T[0] after 8191, T[8191] before 0
// and T[1] two after 8191.
inline Quads LoadQuadsWrapped(const float* table, __m256i index)
{
    Quads q = LoadQuads(table, index);
    q.m_y0 = Where(index, 0, table[8191], q.m_y0);
    q.m_y2 = Where(index, 8191, table[0], q.m_y2);
    q.m_y3 = Where(index, 8191, table[1], Where(index, 8190, table[0], q.m_y3));
    return q;
}

// R(p) for eight phases with the neighbours taken modulo 8192; a phase too large for an index (or
// NaN) reads at 0.
inline __m256 Read8(const float* table, __m256 p, bool cubic)
{
    __m256 s = _mm256_mul_ps(p, Constant(8192.0f));
    s = _mm256_and_ps(s, _mm256_cmp_ps(Abs(s), Constant(kIndexLimit), _CMP_LT_OQ));
    const __m256i whole = _mm256_cvttps_epi32(s);
    const __m256 t = _mm256_sub_ps(s, _mm256_cvtepi32_ps(whole));
    const __m256i index = _mm256_and_si256(whole, _mm256_set1_epi32(8191));
    if (!cubic)
    {
        const Pairs y = LoadPairs(table, index);
        const __m256 a = y.m_y1;
        const __m256 b = Where(index, 8191, table[0], y.m_y2);
        return _mm256_fmadd_ps(t, _mm256_sub_ps(b, a), a);
    }
    const Quads y = LoadQuadsWrapped(table, index);
    return Cubic8(y.m_y0, y.m_y1, y.m_y2, y.m_y3, t);
}

// Clamp of the shared stages: y < lo ? lo : (y > hi ? hi : y), so NaN passes.
inline __m256 Clamp8(__m256 y, __m256 lo, __m256 hi)
{
    const __m256 upper = Select(_mm256_cmp_ps(y, hi, _CMP_GT_OQ), hi, y);
    return Select(_mm256_cmp_ps(y, lo, _CMP_LT_OQ), lo, upper);
}

// x where x is above 0, else 0 (NaN gives 0).
inline __m256 Positive(__m256 x)
{
    return _mm256_and_ps(x, _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_GT_OQ));
}

// numerator / denominator by the 12-bit reciprocal estimate r and one Newton step, both fused:
// q0 = n r, q = q0 - r (q0 d - n).
inline __m256 Divide(__m256 numerator, __m256 denominator)
{
    const __m256 r = _mm256_rcp_ps(denominator);
    const __m256 q0 = _mm256_mul_ps(numerator, r);
    return _mm256_fnmadd_ps(r, _mm256_fmsub_ps(q0, denominator, numerator), q0);
}

// The bend at m' = fma(0.98, w, 0.01) of types 1 and 14: x <= m' gives (0.5 x) / m', above it
// fma(0.5, (x - m') / (1 - m'), 0.5).
inline __m256 SplitPhase8(__m256 x, __m256 w)
{
    const __m256 half = Constant(0.5f);
    const __m256 s = _mm256_fmadd_ps(Constant(0.98f), w, Constant(0.01f));
    const __m256 low = Divide(_mm256_mul_ps(half, x), s);
    const __m256 high = _mm256_fmadd_ps(half, Divide(_mm256_sub_ps(x, s), _mm256_sub_ps(Constant(1.0f), s)), half);
    return Select(_mm256_cmp_ps(x, s, _CMP_LE_OQ), low, high);
}

// The same bend one sample at a time: m' = 0.98 w + 0.01 with two roundings, 1 - m' as
// 0.99 - 0.98 w, exact quotients.
inline float SplitPhaseOne(float x, float w)
{
    const float s = 0.98f * w + 0.01f;
    return x <= s ? (0.5f * x) / s : std::fma(0.5f, (x - s) / (0.99f - 0.98f * w), 0.5f);
}

inline __m256 Nearest(__m256 x)
{
    return _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// 8^d: the exponential of d ln 8 with the reduction integer 3d rounded (log2 8 = 3).
inline __m256 PowerOfEight(__m256 d)
{
    return VectorExpReduced(_mm256_mul_ps(d, Constant(2.07944155f)), Nearest(_mm256_mul_ps(d, Constant(3.0f))));
}

// Where w >= 0.5: x^k, else max(0, 1 - (1 - x)^k), with k = 8^|2w - 1| (types 2 and 15); a NaN
// below the floor gives 0, as the one-by-one rule.
inline __m256 PowerBend8(__m256 x, __m256 w)
{
    const __m256 one = Constant(1.0f);
    const __m256 twice = _mm256_add_ps(w, w);
    const __m256 upper = _mm256_cmp_ps(w, Constant(0.5f), _CMP_GE_OQ);
    const __m256 k = PowerOfEight(Select(upper, _mm256_sub_ps(twice, one), _mm256_sub_ps(one, twice)));
    const __m256 power = VectorPow(Select(upper, x, _mm256_sub_ps(one, x)), k);
    return Select(upper, power, Positive(_mm256_sub_ps(one, power)));
}

// p where p < 1, else 1 (NaN gives 1, as the one-by-one rule).
inline __m256 BelowOne(__m256 p)
{
    const __m256 one = Constant(1.0f);
    return Select(_mm256_cmp_ps(p, one, _CMP_LT_OQ), p, one);
}

// The first phase map on eight lanes. The power and exponential bends (types 2, 11 and 15) take the
// vector exponential and logarithm, so they agree with the one-by-one rule to a few units in the last
// place of the exponent's product; every other map gives its bits.
template <int32_t Type>
inline __m256 First8(__m256 x, __m256 w)
{
    const __m256 one = Constant(1.0f);
    if constexpr (Type == 2)
        return PowerBend8(x, w);
    else if constexpr (Type == 11)
    {
        const __m256 k = VectorExp(_mm256_fmadd_ps(w, Constant(8.0f), Constant(-4.0f)));
        const __m256 two = Constant(2.0f);
        const __m256 half = Constant(0.5f);
        const __m256 low = _mm256_mul_ps(half, VectorPow(_mm256_mul_ps(two, x), k));
        const __m256 high = _mm256_fnmadd_ps(half, VectorPow(_mm256_fnmadd_ps(two, x, two), k), one);
        return Select(_mm256_cmp_ps(x, half, _CMP_LE_OQ), low, BelowOne(high));
    }
    else if constexpr (Type == 15)
        return BelowOne(PowerBend8(Abs(_mm256_fmsub_ps(x, Constant(2.0f), one)), w));
    else if constexpr (Type == 1)
        return SplitPhase8(x, w);
    else if constexpr (Type == 3)
    {
        const __m256 s = _mm256_fmadd_ps(Constant(0.99f), w, Constant(0.01f));
        return _mm256_and_ps(Divide(x, s), _mm256_cmp_ps(x, s, _CMP_LE_OQ));
    }
    else if constexpr (Type == 4 || Type == 5 || Type == 6)
        return _mm256_fmadd_ps(x, _mm256_mul_ps(Constant(15.0f), w), x);
    else if constexpr (Type == 8 || Type == 9 || Type == 10)
        return _mm256_fmadd_ps(_mm256_mul_ps(_mm256_mul_ps(Constant(15.0f), x), w), x, x);
    else if constexpr (Type == 12)
        return _mm256_add_ps(x, w);
    else if constexpr (Type == 13)
    {
        const __m256 s = _mm256_fmadd_ps(Constant(0.98f), w, Constant(0.01f));
        const __m256 high = _mm256_add_ps(one, Divide(_mm256_sub_ps(x, one), _mm256_sub_ps(one, s)));
        return Select(_mm256_cmp_ps(x, s, _CMP_LT_OQ), Divide(x, s), high);
    }
    else if constexpr (Type == 14)
        return SplitPhase8(Abs(_mm256_sub_ps(_mm256_mul_ps(Constant(2.0f), x), Constant(1.0f))), w);
    else if constexpr (Type == 16)
        return Select(_mm256_cmp_ps(w, x, _CMP_LE_OQ), Positive(_mm256_sub_ps(Constant(1.0f), x)), x);
    else if constexpr (Type == 23)
    {
        const __m256 q = _mm256_fmadd_ps(Constant(100.0f), _mm256_mul_ps(w, w), Constant(2.0f));
        return Divide(_mm256_floor_ps(_mm256_mul_ps(x, q)), q);
    }
    else
        return x;
}

// 2^(6 w - 3) where w >= 0.5, else 2^(3 - 6 w), the argument fused (types 2 and 15).
inline float BendExponentOne(float w)
{
    return w >= 0.5f ? std::exp2(std::fma(6.0f, w, -3.0f)) : std::exp2(std::fma(-6.0f, w, 3.0f));
}

// The power bend one sample at a time: x^k where w >= 0.5, else 1 - (1 - x)^k, below 0 (or NaN) 0.
inline float PowerBendOne(float x, float w)
{
    const float k = BendExponentOne(w);
    if (w >= 0.5f)
        return std::pow(x, k);
    const float p = 1.0f - std::pow(1.0f - x, k);
    return p > 0.0f ? p : 0.0f;
}

// The first phase map one sample at a time, with the lanes' fused steps and exact quotients; the
// bend points of types 1, 13 and 14 as 0.98 w + 0.01 with two roundings and 1 - m' as 0.99 - 0.98 w.
template <int32_t Type>
inline float FirstOne(float x, float w)
{
    if constexpr (Type == 1)
        return SplitPhaseOne(x, w);
    else if constexpr (Type == 2)
        return PowerBendOne(x, w);
    else if constexpr (Type == 3)
    {
        const float s = std::fma(0.99f, w, 0.01f);
        return x <= s ? x / s : 0.0f;
    }
    else if constexpr (Type == 4 || Type == 5 || Type == 6)
        return std::fma(x, 15.0f * w, x);
    else if constexpr (Type == 8 || Type == 9 || Type == 10)
        return std::fma(15.0f * w, x * x, x);
    else if constexpr (Type == 11)
    {
        const float k = std::exp(std::fma(w, 8.0f, -4.0f));
        if (x <= 0.5f)
            return 0.5f * std::pow(2.0f * x, k);
        const float p = std::fma(std::pow(std::fma(-2.0f, x, 2.0f), k), -0.5f, 1.0f);
        return p < 1.0f ? p : 1.0f;
    }
    else if constexpr (Type == 12)
        return x + w;
    else if constexpr (Type == 13)
    {
        const float s = 0.98f * w + 0.01f;
        return x < s ? x / s : 1.0f + (x - 1.0f) / (0.99f - 0.98f * w);
    }
    else if constexpr (Type == 14)
        return SplitPhaseOne(std::fabs(std::fma(x, 2.0f, -1.0f)), w);
    else if constexpr (Type == 15)
    {
        const float p = PowerBendOne(std::fabs(std::fma(x, 2.0f, -1.0f)), w);
        return p < 1.0f ? p : 1.0f;
    }
    else if constexpr (Type == 16)
        return x < w ? x : (1.0f - x > 0.0f ? 1.0f - x : 0.0f);
    else if constexpr (Type == 23)
    {
        const float q = std::fma(100.0f, w * w, 2.0f);
        return std::floor(x * q) / q;
    }
    else
        return x;
}

// fma(k, clamp(v, -1, 1), k) with k = fma(scale, w w, 0.5): the position of a read through the value.
inline float ValuePositionOne(float v, float w, float scale)
{
    const float k = std::fma(scale, w * w, 0.5f);
    return std::fma(k, Clamp(v, -1.0f, 1.0f), k);
}

// clamp(fma(0.5, v, 0.5), 0, 1): the value mapped onto the phase range.
inline float ValuePhaseOne(float v)
{
    return Clamp(std::fma(0.5f, v, 0.5f), 0.0f, 1.0f);
}

template <int32_t Type>
inline float SecondOne(float x, float w, float v1)
{
    if constexpr (Type == 17 || Type == 25)
        return 1.0f - x > 0.0f ? 1.0f - x : 0.0f;
    else if constexpr (Type == 24)
        return x + w;
    else if constexpr (Type == 26 || Type == 27)
        return ValuePhaseOne(v1);
    else if constexpr (Type == 28)
        return ValuePositionOne(v1, w, 8.0f);
    else
        return ValuePositionOne(v1, w, 2.0f);
}

template <int32_t Type>
inline float ThirdOne(float w, float v2)
{
    if constexpr (Type == 27)
        return ValuePhaseOne(v2);
    else
        return ValuePositionOne(v2, w, 2.0f);
}

// The output one sample at a time: the edge window and the raised cosine from the library's cosine
// in double (fma(-cos(4 pi x), 0.5, 0.5) up to a quarter, from the argument fma(x, 4 pi, -2 pi)
// above three quarters, 1 between; fma(-0.5, cos(2 pi x), 0.5)), rounded to float; the ring by the
// library's sine of fma(15 w, 2 pi x, 2 pi x); the crossfades fused, fma(b - a, w, a), and the
// product blend as A - w (A - B A) in two fused steps; the fold and the floor at the fused 2 w - 1,
// the fold above it as fma(2, w, -y); the signed power with 2^fma(w, 8.643856, -4.321928).
template <int32_t Type>
inline float FinalOne(float x, float w, float v1, float v2, float v3)
{
    if constexpr (Type == 5 || Type == 9)
    {
        const double xd = x;
        double fade = 1.0;
        if (x < 0.25f)
            fade = std::fma(-std::cos(xd * 12.566370614359172), 0.5, 0.5);
        else if (x > 0.75f)
            fade = std::fma(-std::cos(std::fma(xd, 12.566370614359172, -6.283185307179586)), 0.5, 0.5);
        return v1 * static_cast<float>(fade);
    }
    else if constexpr (Type == 6 || Type == 10)
        return v1 * static_cast<float>(std::fma(-0.5, std::cos(static_cast<double>(x) * 6.283185307179586), 0.5));
    else if constexpr (Type == 7)
    {
        const float turn = kTwoPi * x;
        return v1 * std::sin(std::fma(15.0f * w, turn, turn));
    }
    else if constexpr (Type == 17 || Type == 26)
        return std::fma(v2 - v1, w, v1);
    else if constexpr (Type == 27)
        return std::fma(v3 - v1, w, v1);
    else if constexpr (Type == 25)
        return std::fma(-w, std::fma(-v2, v1, v1), v1);
    else if constexpr (Type == 19)
    {
        const float c = std::fma(w, 2.0f, -1.0f);
        return v1 < c ? v1 : std::fma(2.0f, w, -v1);
    }
    else if constexpr (Type == 20)
    {
        const float c = std::fma(w, 2.0f, -1.0f);
        return v1 > c ? v1 : c;
    }
    else if constexpr (Type == 22)
    {
        const float k = std::exp2(std::fma(w, 8.643856f, -4.321928f));
        return v1 < 0.0f ? -std::pow(-v1, k) : std::pow(v1, k);
    }
    else
        return FinalWith(Type, x, w, v1, v2, v3, 0.0f);
}

// fma(k, clamp(v, -1, 1), k) with k = fma(scale, w w, 0.5), the position of a read through the value.
inline __m256 ValuePosition(__m256 v, __m256 w, float scale)
{
    const __m256 k = _mm256_fmadd_ps(Constant(scale), _mm256_mul_ps(w, w), Constant(0.5f));
    return _mm256_fmadd_ps(k, Clamp8(v, Constant(-1.0f), Constant(1.0f)), k);
}

// clamp(fma(0.5, v, 0.5), 0, 1), the value mapped onto the phase range.
inline __m256 ValuePhase(__m256 v)
{
    const __m256 half = Constant(0.5f);
    return Clamp8(_mm256_fmadd_ps(half, v, half), _mm256_setzero_ps(), Constant(1.0f));
}

template <int32_t Type>
inline __m256 Second8(__m256 x, __m256 w, __m256 v1)
{
    if constexpr (Type == 17 || Type == 25)
        return Positive(_mm256_sub_ps(Constant(1.0f), x));
    else if constexpr (Type == 24)
        return _mm256_add_ps(x, w);
    else if constexpr (Type == 26 || Type == 27)
        return ValuePhase(v1);
    else if constexpr (Type == 28)
        return ValuePosition(v1, w, 8.0f);
    else
        return ValuePosition(v1, w, 2.0f);
}

template <int32_t Type>
inline __m256 Third8(__m256 w, __m256 v2)
{
    if constexpr (Type == 27)
        return ValuePhase(v2);
    else
        return ValuePosition(v2, w, 2.0f);
}

// The final value on eight lanes. The sine of type 7, the cosine fades of types 5, 6, 9 and 10 and the
// signed power of type 22 take the vector sine, cosine, exponential and logarithm (a few units in the
// last place from the one-by-one rule); every other value gives its bits. The sign flip and the gate
// (types 18, 21) take steps of eight and then the last n mod 8 samples one at a time: a step of
// four (eightLanes false) takes the one-at-a-time comparisons, which differ where w or x is NaN.
template <int32_t Type>
inline __m256 Final8(__m256 x, __m256 w, __m256 v1, __m256 v2, __m256 v3, bool eightLanes)
{
    if constexpr (Type == 5 || Type == 9)
    {
        // The edge window: 0.5 - 0.5 cos(4 pi x) on the outer quarters (the argument taken from
        // x - 0.5 in the upper half, a whole turn less), exactly 1 between them and for a NaN phase.
        const __m256 half = Constant(0.5f);
        const __m256 centred = _mm256_sub_ps(x, half);
        const __m256 turn = Constant(12.566371f);
        const __m256 u = Select(_mm256_cmp_ps(x, half, _CMP_LT_OQ), _mm256_mul_ps(turn, x), _mm256_mul_ps(turn, centred));
        const __m256 fade = _mm256_fnmadd_ps(half, VectorCos(u), half);
        const __m256 edge = _mm256_cmp_ps(Abs(centred), Constant(0.25f), _CMP_GT_OQ);
        return _mm256_mul_ps(v1, Select(edge, fade, Constant(1.0f)));
    }
    else if constexpr (Type == 6 || Type == 10)
    {
        // The raised cosine over the period.
        const __m256 half = Constant(0.5f);
        return _mm256_mul_ps(v1, _mm256_fnmadd_ps(half, VectorCos(_mm256_mul_ps(Constant(6.2831855f), x)), half));
    }
    else if constexpr (Type == 7)
    {
        const __m256 turn = _mm256_mul_ps(Constant(kTwoPi), x);
        return _mm256_mul_ps(v1, VectorSin(_mm256_fmadd_ps(_mm256_mul_ps(Constant(15.0f), w), turn, turn)));
    }
    else if constexpr (Type == 22)
    {
        // e = 20^(2w - 1), its reduction integer from log2 20; |v|^e with v's sign.
        const __m256 y = _mm256_fmadd_ps(w, Constant(2.0f), Constant(-1.0f));
        const __m256 e = VectorExpReduced(_mm256_mul_ps(y, Constant(2.99573231f)), Nearest(_mm256_mul_ps(y, Constant(4.32192802f))));
        const __m256 r = VectorPow(_mm256_max_ps(v1, _mm256_xor_ps(v1, Constant(-0.0f))), e);
        return Select(_mm256_cmp_ps(v1, _mm256_setzero_ps(), _CMP_GE_OQ), r, _mm256_xor_ps(r, Constant(-0.0f)));
    }
    else if constexpr (Type == 17 || Type == 26)
        return _mm256_fmadd_ps(_mm256_sub_ps(v2, v1), w, v1);
    else if constexpr (Type == 18)
    {
        // The lanes flip where w < x, one at a time where w >= x does not hold.
        const __m256 flip = eightLanes ? _mm256_cmp_ps(w, x, _CMP_LT_OQ) : _mm256_cmp_ps(w, x, _CMP_NGE_UQ);
        return Select(flip, _mm256_xor_ps(v1, Constant(-0.0f)), v1);
    }
    else if constexpr (Type == 19)
    {
        const __m256 c = _mm256_fmadd_ps(w, Constant(2.0f), Constant(-1.0f));
        return Select(_mm256_cmp_ps(c, v1, _CMP_LE_OQ), _mm256_add_ps(_mm256_sub_ps(Constant(1.0f), v1), c), v1);
    }
    else if constexpr (Type == 20)
    {
        const __m256 c = _mm256_fmadd_ps(w, Constant(2.0f), Constant(-1.0f));
        return Select(_mm256_cmp_ps(v1, c, _CMP_GT_OQ), v1, c);
    }
    else if constexpr (Type == 21)
    {
        // The lanes zero where |v| < w, one at a time where w <= |v| does not hold.
        const __m256 zero = eightLanes ? _mm256_cmp_ps(Abs(v1), w, _CMP_LT_OQ) : _mm256_cmp_ps(w, Abs(v1), _CMP_NLE_UQ);
        return _mm256_andnot_ps(zero, v1);
    }
    else if constexpr (Type == 24)
        return _mm256_mul_ps(v1, v2);
    else if constexpr (Type == 25)
        return _mm256_fnmadd_ps(w, _mm256_fnmadd_ps(v2, v1, v1), v1);
    else if constexpr (Type == 27)
        return _mm256_fmadd_ps(_mm256_sub_ps(v3, v1), w, v1);
    else if constexpr (Type == 28)
        return v2;
    else if constexpr (Type == 29)
        return v3;
    else
        return v1;
}

// The widths of samples i .. i + 7 (the lanes of `mask` only; the others read nothing and hold 0).
inline __m256 Widths8(const float* widths, int32_t i, int32_t shift, __m256i mask)
{
    // One width for the whole step (a block's one width, or a shift of 3 or more within its run).
    const int32_t s = shift & 31;
    if (s >= 3 && (i >> s) == ((i + 7) >> s))
        return _mm256_and_ps(_mm256_set1_ps(widths[i >> s]), _mm256_castsi256_ps(mask));
    const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i shifted = _mm256_srl_epi32(index, _mm_cvtsi32_si128(shift & 31));
    return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), widths, shifted, _mm256_castsi256_ps(mask), 4);
}

template <int32_t Type>
inline __m256 ShapeStep(const float* table, __m256 x, __m256 w, bool cubic, bool eightLanes)
{
    const __m256 v1 = Read8(table, First8<Type>(x, w), cubic);
    __m256 v2 = _mm256_setzero_ps();
    __m256 v3 = _mm256_setzero_ps();
    if constexpr (HasSecond(Type))
        v2 = Read8(table, Second8<Type>(x, w, v1), cubic);
    if constexpr (HasThird(Type))
        v3 = Read8(table, Third8<Type>(w, v2), cubic);
    return Final8<Type>(x, w, v1, v2, v3, eightLanes);
}

template <int32_t Type>
void Shape(const float* const* tableRef, float* dst, const float* phase, const float* widths, int32_t shift,
           int32_t n, int32_t flag)
{
    if (n <= 0)
        return;
    const float* table = *tableRef;
    const bool cubic = (flag & 0xff) != 0;
    const __m256i all = _mm256_set1_epi32(-1);
    const bool perSample = (shift & 31) == 0;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 x = _mm256_loadu_ps(phase + i);
        const __m256 w = perSample ? _mm256_loadu_ps(widths + i) : Widths8(widths, i, shift, all);
        // Stored after every lane has read its phase, so dst may be the phase block.
        _mm256_storeu_ps(dst + i, ShapeStep<Type>(table, x, w, cubic, true));
    }
    if (i + 4 <= n)
    {
        const __m256i four = Mask(4);
        const __m256 x = _mm256_maskload_ps(phase + i, four);
        const __m256 w = Widths8(widths, i, shift, four);
        _mm256_maskstore_ps(dst + i, four, ShapeStep<Type>(table, x, w, cubic, false));
        i += 4;
    }
    for (; i < n; ++i)
    {
        const float xi = phase[i];
        const float wi = WidthAt(widths, i, shift);
        const float a = ReadOne(table, FirstOne<Type>(xi, wi), cubic);
        const float b = HasSecond(Type) ? ReadOne(table, SecondOne<Type>(xi, wi, a), cubic) : 0.0f;
        const float c = HasThird(Type) ? ReadOne(table, ThirdOne<Type>(wi, b), cubic) : 0.0f;
        dst[i] = FinalOne<Type>(xi, wi, a, b, c);
    }
}

void Plain(const float* const* tableRef, float* dst, const float* phase, int32_t n, bool cubic)
{
    const float* table = *tableRef;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, Read8(table, _mm256_loadu_ps(phase + i), cubic));
    if (i + 4 <= n)
    {
        const __m256i four = Mask(4);
        _mm256_maskstore_ps(dst + i, four, Read8(table, _mm256_maskload_ps(phase + i, four), cubic));
        i += 4;
    }
    for (; i < n; ++i)
        dst[i] = ReadOne(table, phase[i], cubic);
}

// Four accumulator lanes as doubles, exactly: the sign bit flipped, converted as signed, 2^31 added.
inline __m256d Widen(__m128i a)
{
    const __m128i flipped = _mm_xor_si128(a, _mm_set1_epi32(static_cast<int32_t>(0x80000000u)));
    return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
}

// The accumulator after i .. i + 7 increments from `a` in every lane.
inline __m256i Accumulators(uint32_t a, uint32_t d)
{
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(a)),
                            _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(d)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}

// The phases of eight accumulator lanes: float(double(a) 2^-32 scaled), as the scalar form.
inline __m256 Phases8(__m256i a)
{
    const __m256d scale = _mm256_set1_pd(kAccumulatorToPhase);
    const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(Widen(_mm256_castsi256_si128(a)), scale));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(Widen(_mm256_extracti128_si256(a, 1)), scale));
    return _mm256_set_m128(hi, lo);
}

// Table reads of eight accumulator lanes: index a >> 19, fraction (a & 0x7ffff) / 2^19; the
// neighbours taken modulo 8192, the linear read fma(t, b - a, a), the four-point read the fused
// cubic (its t / 2 the fraction's bits times 2^-20, the same value).
inline __m256 ReadAccumulators8(const float* table, __m256i a, bool cubic)
{
    const __m256i index = _mm256_srli_epi32(a, 19);
    const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(a, _mm256_set1_epi32(0x7ffff))), Constant(kFractionScale));
    if (!cubic)
    {
        const Pairs y = LoadPairs(table, index);
        return _mm256_fmadd_ps(t, _mm256_sub_ps(Where(index, 8191, table[0], y.m_y2), y.m_y1), y.m_y1);
    }
    const Quads y = LoadQuadsWrapped(table, index);
    return Cubic8(y.m_y0, y.m_y1, y.m_y2, y.m_y3, t);
}

// The read along an accumulator one sample at a time, the neighbours read directly (up to the
// guard points): fma(t, T[n + 1] - T[n], T[n]), or the cubic as
// fma(t, fma(t, fma(0.5, fma(t, fma(y1 - y2, 3, y3 - y0), -fma(y1, 5, y3)), fma(y2, 2, y0)),
// 0.5 (y2 - y0)), y1).
inline float ReadAccumulatorOne(const float* table, uint32_t a, bool cubic)
{
    const int32_t n = static_cast<int32_t>(a >> 19);
    const float t = static_cast<float>(a & 0x7ffffu) * kFractionScale;
    if (!cubic)
        return std::fma(t, table[n + 1] - table[n], table[n]);
    const float y0 = table[n - 1];
    const float y1 = table[n];
    const float y2 = table[n + 1];
    const float y3 = table[n + 2];
    const float inner = std::fma(0.5f, std::fma(t, std::fma(y1 - y2, 3.0f, y3 - y0), -std::fma(y1, 5.0f, y3)), std::fma(y2, 2.0f, y0));
    return std::fma(t, std::fma(t, inner, 0.5f * (y2 - y0)), y1);
}

// Eight samples a step, then the last count mod 8 one at a time, each at its own accumulator.
double Wavetable(const float* table, float* dst, double start, double increment, int32_t n, bool cubic)
{
    uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    if (n <= 0)
        return static_cast<double>(a) * kAccumulatorToPhase;
    __m256i lanes = Accumulators(a, d);
    const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(d * 8u));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        _mm256_storeu_ps(dst + i, ReadAccumulators8(table, lanes, cubic));
        lanes = _mm256_add_epi32(lanes, step);
    }
    a += static_cast<uint32_t>(i) * d;
    for (; i < n; ++i, a += d)
        dst[i] = ReadAccumulatorOne(table, a, cubic);
    return static_cast<double>(a) * kAccumulatorToPhase;
}

} // namespace

namespace YKernelsAvx2
{

void ShapeType0(const float* const* table, float* dst, const float* phase, int32_t n)
{
    Plain(table, dst, phase, n, false);
}

void ShapeType0Flagged(const float* const* table, float* dst, const float* phase, int32_t n)
{
    Plain(table, dst, phase, n, true);
}

double PhaseRamp(float* dst, double start, double increment, int32_t n)
{
    const uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    __m256i lanes = Accumulators(a, d);
    const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(d * 8u));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256i next = _mm256_add_epi32(lanes, step);
        _mm256_storeu_ps(dst + i, Phases8(lanes));
        _mm256_storeu_ps(dst + i + 8, Phases8(next));
        lanes = _mm256_add_epi32(next, step);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, Phases8(lanes));
        lanes = _mm256_add_epi32(lanes, step);
        i += 8;
    }
    if (i < n)
        _mm256_maskstore_ps(dst + i, Mask(n - i), Phases8(lanes));
    const uint32_t end = a + static_cast<uint32_t>(n > 0 ? n : 0) * d;
    return static_cast<double>(static_cast<float>(end) * 2.3283064365386963e-10f);
}

double WavetableLinear(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return Wavetable(*table, dst, start, increment, n, false);
}

double WavetableCubic(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return Wavetable(*table, dst, start, increment, n, true);
}

#define Y_SHAPE_TYPE(t)                                                                                   \
    void ShapeType##t(const float* const* table, float* dst, const float* phase, const float* widths,     \
                      int32_t shift, int32_t n, int32_t flag)                                             \
    {                                                                                                     \
        Shape<t>(table, dst, phase, widths, shift, n, flag);                                              \
    }
Y_SHAPE_TYPE(1) Y_SHAPE_TYPE(2) Y_SHAPE_TYPE(3) Y_SHAPE_TYPE(4) Y_SHAPE_TYPE(5) Y_SHAPE_TYPE(6)
Y_SHAPE_TYPE(7) Y_SHAPE_TYPE(8) Y_SHAPE_TYPE(9) Y_SHAPE_TYPE(10) Y_SHAPE_TYPE(11) Y_SHAPE_TYPE(12)
Y_SHAPE_TYPE(13) Y_SHAPE_TYPE(14) Y_SHAPE_TYPE(15) Y_SHAPE_TYPE(16) Y_SHAPE_TYPE(17) Y_SHAPE_TYPE(18)
Y_SHAPE_TYPE(19) Y_SHAPE_TYPE(20) Y_SHAPE_TYPE(21) Y_SHAPE_TYPE(22) Y_SHAPE_TYPE(23) Y_SHAPE_TYPE(24)
Y_SHAPE_TYPE(25) Y_SHAPE_TYPE(26) Y_SHAPE_TYPE(27) Y_SHAPE_TYPE(28) Y_SHAPE_TYPE(29)
#undef Y_SHAPE_TYPE

} // namespace YKernelsAvx2
