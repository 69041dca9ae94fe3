// AVX-512 forms of the oscillator and generator-shape kernels. A block runs in steps of sixteen
// lanes while sixteen samples remain, then at most one step of eight and one of four, then the last
// (count mod 4) samples one by one; each step takes the shape's phase map, its table reads and its
// value step on the same lanes, so the output may be the phase block.
//
// The lane steps read the table with gathers, the neighbours modulo 8192, interpolating by fused
// steps; they divide by the reciprocal estimate (the 14-bit one in steps of sixteen, the 12-bit one
// in the narrower steps) refined by one fused Newton step, and take the lane sine, exponential,
// logarithm and power (ApproxSin and the rest below) instead of the library. The narrower steps
// form powers of a fixed base from the base's binary logarithm and sum the logarithm's last terms
// in another grouping, as their own arithmetic. The windows take the column's vector cosine, which
// holds arguments beyond its reduction's range (an octant of 2^24) at 1, deciding that over the
// step's lanes, so a window stays within [0, 1]. The samples taken one by one read in double with
// the guard points, divide exactly and call the library.
//
// The phase ramp and the wavetable readers keep the 32-bit accumulator on sixteen integer lanes
// (the start plus 0 .. 15 increments, then sixteen increments a step, wrapping as the scalar sum
// wraps); the readers finish the block's last (count mod 16) samples one by one.

#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#define YSHAPE512_INLINE [[gnu::always_inline]] inline

namespace
{

using namespace YAvx512Math;

constexpr double kAccumulatorToPhase = 2.3283064370807974e-10;
constexpr float kFractionScale = 1.0f / 524288.0f;

// The minimum and maximum as the instructions take them: the second operand where either is NaN.
inline float Min(float a, float b)
{
    return a < b ? a : b;
}

inline float Max(float a, float b)
{
    return a > b ? a : b;
}

YSHAPE512_INLINE __m512i LaneNumbers()
{
    return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

YSHAPE512_INLINE __m512 Fetch(const float* table, __m512i index)
{
    return _mm512_i32gather_ps(index, table, 4);
}

// ---- Lane arithmetic; Narrow marks the steps of eight and four lanes. ----

// The reciprocal estimate of d: 14 bits in steps of sixteen, 12 bits in the narrower steps (the
// emulation's estimates are the exact reciprocals rounded).
template <bool Narrow>
YSHAPE512_INLINE __m512 Estimate(__m512 d)
{
#if defined(BRV_AVX512_EMULATED)
    return _mm512_rcp14_ps(d);
#else
    if constexpr (Narrow)
    {
        const __m256 low = _mm256_rcp_ps(_mm512_castps512_ps256(d));
        const __m256 high = _mm256_rcp_ps(_mm512_extractf32x8_ps(d, 1));
        return _mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1);
    }
    else
        return _mm512_rcp14_ps(d);
#endif
}

// n / d: q0 = n r, then q0 - r (d q0 - n), both fused.
template <bool Narrow>
YSHAPE512_INLINE __m512 Quotient(__m512 n, __m512 d)
{
    const __m512 r = Estimate<Narrow>(d);
    const __m512 q0 = _mm512_mul_ps(n, r);
    return _mm512_fnmadd_ps(r, _mm512_fmsub_ps(d, q0, n), q0);
}

// The lane logarithm: the steps of sixteen sum its last terms as the shared VectorLog does; the
// narrower steps as h = t^2/2 - t, g = 2.12194442e-4 E - t^3 P, L = 0.693359375 E - (g + h).
template <bool Narrow>
YSHAPE512_INLINE __m512 Log(__m512 x)
{
    if constexpr (!Narrow)
        return VectorLog(x);
    else
    {
        const __m512i bits = _mm512_castps_si512(x);
        const __m512 one = Constant(1.0f);
        const __m512 f = _mm512_castsi512_ps(_mm512_or_si512(_mm512_and_si512(bits, Integers(0x007fffff)), Integers(0x3f000000)));
        const __m512i field = _mm512_and_si512(_mm512_srli_epi32(bits, 23), Integers(0xff));
        const __mmask16 high = Y_COMPARE(f, Constant(0.707106769f), _CMP_GT_OQ);
        const __m512 e = _mm512_cvtepi32_ps(_mm512_sub_epi32(field, _mm512_mask_blend_epi32(high, Integers(127), Integers(126))));
        const __m512 t = Select(high, _mm512_sub_ps(f, one), _mm512_add_ps(_mm512_sub_ps(f, one), f));
        const __m512 t2 = _mm512_mul_ps(t, t);
        const __m512 t4 = _mm512_mul_ps(t2, t2);
        const __m512 t8 = _mm512_mul_ps(t4, t4);
        const __m512 t3 = _mm512_mul_ps(t2, t);
        __m512 a = _mm512_fmadd_ps(t, Constant(-0.24999994f), Constant(0.333333313f));
        a = _mm512_fmadd_ps(t8, Constant(7.03768358e-2f), a);
        __m512 b = _mm512_fmadd_ps(t, Constant(-0.166680574f), Constant(0.200007141f));
        b = _mm512_fmadd_ps(t2, b, a);
        const __m512 c = _mm512_fmadd_ps(t, Constant(-0.12420141f), Constant(0.142493233f));
        __m512 d = _mm512_fmadd_ps(t, Constant(-0.115146101f), Constant(0.116769984f));
        d = _mm512_fmadd_ps(t2, d, c);
        const __m512 polynomial = _mm512_fmadd_ps(t4, d, b);
        const __m512 h = _mm512_fmsub_ps(t2, Constant(0.5f), t);
        const __m512 g = _mm512_fmsub_ps(e, Constant(2.12194442e-4f), _mm512_mul_ps(t3, polynomial));
        __m512 result = _mm512_fmsub_ps(e, Constant(0.693359375f), _mm512_add_ps(g, h));
        const __m512 smallest = Constant(1.17549435e-38f);
        const __m512 infinity = Constant(__builtin_inff());
        const __mmask16 special = Y_COMPARE(x, smallest, _CMP_NGE_UQ) | Y_COMPARE(x, infinity, _CMP_EQ_OQ);
        if (special != 0)
        {
            const __m512 bad = _mm512_castsi512_ps(Integers(0x7fc00101));
            const __m512 magnitude = Abs(x);
            const __m512 negativeInfinity = _mm512_sub_ps(_mm512_setzero_ps(), infinity);
            result = Select(Y_COMPARE(x, smallest, _CMP_LT_OQ), bad, result);
            result = Select(Y_COMPARE(magnitude, smallest, _CMP_LT_OQ), negativeInfinity, result);
            result = Select(Y_COMPARE(magnitude, infinity, _CMP_NLT_UQ), x, result);
            result = Select(Y_COMPARE(x, negativeInfinity, _CMP_EQ_OQ), bad, result);
        }
        return result;
    }
}

template <bool Narrow>
YSHAPE512_INLINE __m512 Pow(__m512 base, __m512 exponent)
{
    return VectorExp(_mm512_mul_ps(exponent, Log<Narrow>(base)));
}

// c^d for a fixed base with natural logarithm lnC and binary logarithm log2C: the exponential of
// d lnC, its reduction integer from the product in steps of sixteen, from d log2C in the narrower.
template <bool Narrow>
YSHAPE512_INLINE __m512 PowerOfBase(__m512 d, float lnC, float log2C)
{
    const __m512 x = _mm512_mul_ps(d, Constant(lnC));
    if constexpr (Narrow)
        return VectorExpReduced(x, Nearest(_mm512_mul_ps(d, Constant(log2C))));
    else
        return VectorExp(x);
}

YSHAPE512_INLINE __m512 MinLanes(__m512 a, __m512 b)
{
    return _mm512_min_ps(a, b);
}

YSHAPE512_INLINE __m512 MaxLanes(__m512 a, __m512 b)
{
    return _mm512_max_ps(a, b);
}

// ---- Table reads. ----

// The lane read at positions x: u = 8192 x, i = trunc(u) (out of range or NaN: -2^31), t = u - i,
// the neighbours modulo 8192; fma(t, b - a, a), or the four-point curve
// ((A (t/2) + B) t + C) t + p1 in fused steps.
YSHAPE512_INLINE __m512 ReadLanes(const float* table, __m512 x, bool cubic)
{
    const __m512 u = _mm512_mul_ps(x, Constant(8192.0f));
    const __m512i i = _mm512_cvttps_epi32(u);
    const __m512 t = _mm512_sub_ps(u, _mm512_cvtepi32_ps(i));
    // The neighbours modulo 8192 from the index taken modulo 8192 first, so no sum leaves the
    // 32-bit range (an index of -2^31 included).
    const __m512i mask = Integers(8191);
    const __m512i k = _mm512_and_si512(i, mask);
    const __m512 p1 = Fetch(table, k);
    const __m512 p2 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(k, Integers(1)), mask));
    if (!cubic)
        return _mm512_fmadd_ps(t, _mm512_sub_ps(p2, p1), p1);
    const __m512 p0 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(k, mask), mask));
    const __m512 p3 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(k, Integers(2)), mask));
    const __m512 a = _mm512_fmadd_ps(Constant(3.0f), _mm512_sub_ps(p1, p2), _mm512_sub_ps(p3, p0));
    const __m512 b = _mm512_fnmadd_ps(Constant(0.5f), _mm512_fmadd_ps(Constant(5.0f), p1, p3),
                                      _mm512_fmadd_ps(Constant(2.0f), p2, p0));
    const __m512 c = _mm512_mul_ps(_mm512_sub_ps(p2, p0), Constant(0.5f));
    const __m512 y = _mm512_fmadd_ps(a, _mm512_mul_ps(Constant(0.5f), t), b);
    return _mm512_fmadd_ps(_mm512_fmadd_ps(y, t, c), t, p1);
}

// The four-point curve of the single reads: A and S = 5 p1 + p3 fused, D = t A - S, G = D/2 +
// (p0 + 2 p2), y = (G t + C) t + p1, every step fused.
inline float CubicSingle(float p0, float p1, float p2, float p3, float t)
{
    const float a = std::fma(3.0f, p1 - p2, p3 - p0);
    const float s = std::fma(5.0f, p1, p3);
    const float d = std::fma(t, a, -s);
    const float g = std::fma(0.5f, d, std::fma(2.0f, p2, p0));
    const float c = (p2 - p0) * 0.5f;
    return std::fma(std::fma(g, t, c), t, p1);
}

inline int32_t TruncateToInt32(double u)
{
    return _mm_cvttsd_si32(_mm_set_sd(u));
}

// The single read at position x: u = 8192 x in double, i = trunc(u), k = i mod 8192 (the sign of i)
// with the neighbours read directly, up to the guard points; an index below the guard points'
// reach takes k = i AND 8191.
inline float ReadSingle(const float* table, float x, bool cubic)
{
    const double u = static_cast<double>(x) * 8192.0;
    const int32_t i = TruncateToInt32(u);
    const int32_t k = i >= (cubic ? 0 : -1) ? i % 8192 : (i & 8191);
    const float t = static_cast<float>(u - std::trunc(u));
    if (!cubic)
        return std::fma(t, table[k + 1] - table[k], table[k]);
    return CubicSingle(table[k - 1], table[k], table[k + 1], table[k + 2], t);
}

// ---- The shapes. ----

constexpr bool ReadsAtThePhase(int32_t type)
{
    return type == 7 || (type >= 17 && type <= 22) || (type >= 24 && type <= 29);
}

constexpr bool Windowed(int32_t type)
{
    return type == 5 || type == 6 || type == 9 || type == 10;
}

// The phase map of the warp types on the lanes.
template <int32_t Type, bool Narrow>
YSHAPE512_INLINE __m512 WarpLanes(__m512 x, __m512 m)
{
    const __m512 one = Constant(1.0f);
    const __m512 half = Constant(0.5f);
    if constexpr (Type == 1)
    {
        const __m512 w = _mm512_fmadd_ps(m, Constant(0.98f), Constant(0.01f));
        const __m512 low = Quotient<Narrow>(_mm512_mul_ps(half, x), w);
        const __m512 high = _mm512_add_ps(Quotient<Narrow>(_mm512_mul_ps(_mm512_sub_ps(x, w), half), _mm512_sub_ps(one, w)), half);
        return Select(Y_COMPARE(x, w, _CMP_LE_OQ), low, high);
    }
    else if constexpr (Type == 2)
    {
        const __mmask16 upper = Y_COMPARE(m, half, _CMP_GE_OQ);
        const __m512 twice = _mm512_add_ps(m, m);
        const __m512 d = Select(upper, _mm512_sub_ps(twice, one), _mm512_sub_ps(one, twice));
        const __m512 k = PowerOfBase<Narrow>(d, 2.07944155f, 3.0f);
        const __m512 p = Pow<Narrow>(Select(upper, x, _mm512_sub_ps(one, x)), k);
        return Select(upper, p, MaxLanes(_mm512_setzero_ps(), _mm512_sub_ps(one, p)));
    }
    else if constexpr (Type == 3)
    {
        const __m512 w = _mm512_fmadd_ps(m, Constant(0.99f), Constant(0.01f));
        return _mm512_maskz_mov_ps(Y_COMPARE(x, w, _CMP_LE_OQ), Quotient<Narrow>(x, w));
    }
    else if constexpr (Type == 4 || Type == 5 || Type == 6)
        return _mm512_fmadd_ps(_mm512_mul_ps(m, Constant(15.0f)), x, x);
    else if constexpr (Type == 8 || Type == 9 || Type == 10)
        return _mm512_fmadd_ps(_mm512_mul_ps(_mm512_mul_ps(x, Constant(15.0f)), m), x, x);
    else if constexpr (Type == 11)
    {
        const __m512 k = VectorExp(_mm512_fmadd_ps(m, Constant(8.0f), Constant(-4.0f)));
        const __mmask16 low = Y_COMPARE(x, half, _CMP_LE_OQ);
        const __m512 twice = _mm512_add_ps(x, x);
        const __m512 p = Pow<Narrow>(Select(low, twice, _mm512_sub_ps(Constant(2.0f), twice)), k);
        return Select(low, _mm512_mul_ps(half, p), MinLanes(one, _mm512_sub_ps(one, _mm512_mul_ps(half, p))));
    }
    else if constexpr (Type == 12)
        return _mm512_add_ps(m, x);
    else if constexpr (Type == 13)
    {
        const __m512 g = _mm512_fmadd_ps(m, Constant(0.98f), Constant(0.01f));
        const __m512 high = _mm512_add_ps(Quotient<Narrow>(_mm512_sub_ps(x, one), _mm512_sub_ps(one, g)), one);
        return Select(Y_COMPARE(x, g, _CMP_LT_OQ), Quotient<Narrow>(x, g), high);
    }
    else if constexpr (Type == 14)
    {
        const __m512 a = Abs(_mm512_fmsub_ps(x, Constant(2.0f), one));
        const __m512 g = _mm512_fmadd_ps(m, Constant(0.98f), Constant(0.01f));
        const __m512 low = Quotient<Narrow>(_mm512_mul_ps(half, a), g);
        const __m512 high = _mm512_add_ps(Quotient<Narrow>(_mm512_mul_ps(_mm512_sub_ps(a, g), half), _mm512_sub_ps(one, g)), half);
        return Select(Y_COMPARE(a, g, _CMP_LE_OQ), low, high);
    }
    else if constexpr (Type == 15)
    {
        const __mmask16 upper = Y_COMPARE(m, half, _CMP_GE_OQ);
        const __m512 twice = _mm512_add_ps(m, m);
        const __m512 d = Select(upper, _mm512_sub_ps(twice, one), _mm512_sub_ps(one, twice));
        const __m512 k = PowerOfBase<Narrow>(d, 2.07944155f, 3.0f);
        const __m512 a = Abs(_mm512_fmsub_ps(x, Constant(2.0f), one));
        const __m512 p = Pow<Narrow>(Select(upper, a, _mm512_sub_ps(one, a)), k);
        return Select(upper, MinLanes(one, p), MaxLanes(_mm512_sub_ps(one, p), _mm512_setzero_ps()));
    }
    else if constexpr (Type == 16)
        return Select(Y_COMPARE(m, x, _CMP_LE_OQ), MaxLanes(_mm512_sub_ps(one, x), _mm512_setzero_ps()), x);
    else
    {
        static_assert(Type == 23);
        const __m512 s = _mm512_fmadd_ps(_mm512_mul_ps(m, m), Constant(100.0f), Constant(2.0f));
        return Quotient<Narrow>(_mm512_floor_ps(_mm512_mul_ps(x, s)), s);
    }
}

// The phase map of the warp types for one sample.
template <int32_t Type>
inline float WarpSingle(float x, float m)
{
    if constexpr (Type == 1)
    {
        const float k = 0.98f * m;
        const float w = k + 0.01f;
        return x <= w ? (0.5f * x) / w : 0.5f + (0.5f * (x - w)) / (0.99f - k);
    }
    else if constexpr (Type == 2)
    {
        if (m < 0.5f)
            return Max(0.0f, 1.0f - std::pow(1.0f - x, std::exp2(3.0f - 6.0f * m)));
        return std::pow(x, std::exp2(6.0f * m - 3.0f));
    }
    else if constexpr (Type == 3)
    {
        const float w = std::fma(m, 0.99f, 0.01f);
        return x <= w ? x / w : 0.0f;
    }
    else if constexpr (Type == 4 || Type == 5 || Type == 6)
        return std::fma(m * 15.0f, x, x);
    else if constexpr (Type == 8 || Type == 9 || Type == 10)
        return std::fma(15.0f * m, x * x, x);
    else if constexpr (Type == 11)
    {
        const float k = std::exp(std::fma(m, 8.0f, -4.0f));
        if (x <= 0.5f)
            return 0.5f * std::pow(x + x, k);
        return Min(std::fma(std::pow(2.0f - (x + x), k), -0.5f, 1.0f), 1.0f);
    }
    else if constexpr (Type == 12)
        return m + x;
    else if constexpr (Type == 13)
    {
        const float k = 0.98f * m;
        const float g = k + 0.01f;
        return x < g ? x / g : (x - 1.0f) / (0.99f - k) + 1.0f;
    }
    else if constexpr (Type == 14)
    {
        const float a = std::fabs(std::fma(x, 2.0f, -1.0f));
        const float k = 0.98f * m;
        const float g = k + 0.01f;
        return a > g ? ((a - g) * 0.5f) / (0.99f - k) + 0.5f : (a * 0.5f) / g;
    }
    else if constexpr (Type == 15)
    {
        const float f = std::fabs(std::fma(x, 2.0f, -1.0f));
        if (m < 0.5f)
            return Max(1.0f - std::pow(1.0f - f, std::exp2(3.0f - 6.0f * m)), 0.0f);
        return Min(std::pow(f, std::exp2(6.0f * m - 3.0f)), 1.0f);
    }
    else if constexpr (Type == 16)
        return m <= x ? Max(1.0f - x, 0.0f) : x;
    else
    {
        static_assert(Type == 23);
        const float s = std::fma(m * m, 100.0f, 2.0f);
        return std::floor(x * s) / s;
    }
}

// clamp01 and clamp1 of the self-reading types: the minimum first, as the instructions take them.
YSHAPE512_INLINE __m512 ClampLanes(__m512 v, float low)
{
    return MaxLanes(MinLanes(v, Constant(1.0f)), Constant(low));
}

inline float ClampSingle(float v, float low)
{
    return Max(Min(v, 1.0f), low);
}

// The position of a self-read: clamp01(0.5 v + 0.5) (types 26, 27), or (clamp1(v) + 1) s as
// fma(clamp1(v), s, s) with s = (m m) k + 0.5 (types 28, 29).
template <int32_t Type>
YSHAPE512_INLINE __m512 SelfPositionLanes(__m512 v, __m512 m)
{
    if constexpr (Type == 26 || Type == 27)
        return ClampLanes(_mm512_fmadd_ps(v, Constant(0.5f), Constant(0.5f)), 0.0f);
    else
    {
        const __m512 s = _mm512_fmadd_ps(_mm512_mul_ps(m, m), Constant(Type == 28 ? 8.0f : 2.0f), Constant(0.5f));
        return _mm512_fmadd_ps(ClampLanes(v, -1.0f), s, s);
    }
}

template <int32_t Type>
inline float SelfPositionSingle(float v, float m)
{
    if constexpr (Type == 26 || Type == 27)
        return ClampSingle(std::fma(v, 0.5f, 0.5f), 0.0f);
    else
    {
        const float s = std::fma(m * m, Type == 28 ? 8.0f : 2.0f, 0.5f);
        return std::fma(ClampSingle(v, -1.0f), s, s);
    }
}

// The windows on the lanes: the Tukey taper 0.5 - 0.5 cos(4 pi q) beyond a quarter from the middle
// (q = x, or x - 0.5 in the upper half), or the Hann window 0.5 - 0.5 cos(2 pi x).
template <int32_t Type>
YSHAPE512_INLINE __m512 WindowLanes(__m512 v, __m512 x)
{
    const __m512 half = Constant(0.5f);
    if constexpr (Type == 5 || Type == 9)
    {
        const __m512 centred = _mm512_sub_ps(x, half);
        const __m512 q = Select(Y_COMPARE(x, half, _CMP_LT_OQ), x, centred);
        const __m512 w = _mm512_fnmadd_ps(half, VectorCos(_mm512_mul_ps(q, Constant(12.566371f))), half);
        return _mm512_mask_mul_ps(v, Y_COMPARE(Abs(centred), Constant(0.25f), _CMP_GT_OQ), v, w);
    }
    else
        return _mm512_mul_ps(v, _mm512_fnmadd_ps(half, VectorCos(_mm512_mul_ps(x, Constant(6.2831855f))), half));
}

// The windows for one sample: the angle and the cosine in double, the weight fused in double and
// rounded to float.
template <int32_t Type>
inline float WindowSingle(float v, float x)
{
    const double p = x;
    if constexpr (Type == 5 || Type == 9)
    {
        double angle;
        if (x < 0.25f)
            angle = p * 12.566370614359172;
        else if (x > 0.75f)
            angle = std::fma(p, 12.566370614359172, -6.283185307179586);
        else
            return v;
        return v * static_cast<float>(std::fma(-0.5, std::cos(angle), 0.5));
    }
    else
        return v * static_cast<float>(std::fma(-0.5, std::cos(p * 6.283185307179586), 0.5));
}

// One step of a shape type on the lanes of x with the modulation m.
template <int32_t Type, bool Narrow>
YSHAPE512_INLINE __m512 ShapeLanes(const float* table, __m512 x, __m512 m, bool cubic)
{
    const __m512 one = Constant(1.0f);
    if constexpr (!ReadsAtThePhase(Type))
    {
        const __m512 v = ReadLanes(table, WarpLanes<Type, Narrow>(x, m), cubic);
        if constexpr (Windowed(Type))
            return WindowLanes<Type>(v, x);
        else
            return v;
    }
    else
    {
        const __m512 v = ReadLanes(table, x, cubic);
        if constexpr (Type == 7)
        {
            const __m512 y = _mm512_mul_ps(Constant(6.28318548f), x);
            return _mm512_mul_ps(v, ApproxSin(_mm512_fmadd_ps(_mm512_mul_ps(Constant(15.0f), m), y, y)));
        }
        else if constexpr (Type == 17)
            return _mm512_fmadd_ps(_mm512_sub_ps(ReadLanes(table, MaxLanes(_mm512_sub_ps(one, x), _mm512_setzero_ps()), cubic), v), m, v);
        else if constexpr (Type == 18)
            return _mm512_mask_xor_ps(v, Y_COMPARE(m, x, _CMP_LT_OQ), v, SignBit());
        else if constexpr (Type == 19)
        {
            const __m512 c = _mm512_fmadd_ps(m, Constant(2.0f), Constant(-1.0f));
            return Select(Y_COMPARE(c, v, _CMP_LE_OQ), _mm512_add_ps(_mm512_sub_ps(one, v), c), v);
        }
        else if constexpr (Type == 20)
        {
            const __m512 c = _mm512_fmadd_ps(m, Constant(2.0f), Constant(-1.0f));
            return Select(Y_COMPARE(c, v, _CMP_GT_OQ), c, v);
        }
        else if constexpr (Type == 21)
            return _mm512_mask_mov_ps(v, Y_COMPARE(Abs(v), m, _CMP_LT_OQ), _mm512_setzero_ps());
        else if constexpr (Type == 22)
        {
            const __m512 y = _mm512_fmadd_ps(m, Constant(2.0f), Constant(-1.0f));
            const __m512 e = PowerOfBase<Narrow>(y, 2.99573231f, 4.32192802f);
            const __mmask16 positive = Y_COMPARE(_mm512_setzero_ps(), v, _CMP_LE_OQ);
            const __m512 r = Pow<Narrow>(Select(positive, v, FlipSign(v)), e);
            return Select(positive, r, FlipSign(r));
        }
        else if constexpr (Type == 24)
            return _mm512_mul_ps(ReadLanes(table, _mm512_add_ps(m, x), cubic), v);
        else if constexpr (Type == 25)
        {
            const __m512 r = ReadLanes(table, MaxLanes(_mm512_sub_ps(one, x), _mm512_setzero_ps()), cubic);
            return _mm512_fnmadd_ps(m, _mm512_fnmadd_ps(v, r, v), v);
        }
        else if constexpr (Type == 26 || Type == 27)
        {
            __m512 w = ReadLanes(table, SelfPositionLanes<Type>(v, m), cubic);
            if constexpr (Type == 27)
                w = ReadLanes(table, SelfPositionLanes<Type>(w, m), cubic);
            return _mm512_fmadd_ps(_mm512_sub_ps(w, v), m, v);
        }
        else
        {
            static_assert(Type == 28 || Type == 29);
            __m512 w = ReadLanes(table, SelfPositionLanes<Type>(v, m), cubic);
            if constexpr (Type == 29)
                w = ReadLanes(table, SelfPositionLanes<Type>(w, m), cubic);
            return w;
        }
    }
}

// A shape type for one sample.
template <int32_t Type>
inline float ShapeSingle(const float* table, float x, float m, bool cubic)
{
    if constexpr (!ReadsAtThePhase(Type))
    {
        const float v = ReadSingle(table, WarpSingle<Type>(x, m), cubic);
        if constexpr (Windowed(Type))
            return WindowSingle<Type>(v, x);
        else
            return v;
    }
    else
    {
        const float v = ReadSingle(table, x, cubic);
        if constexpr (Type == 7)
        {
            const float y = 6.28318548f * x;
            return v * std::sin(std::fma(15.0f * m, y, y));
        }
        else if constexpr (Type == 17)
            return std::fma(ReadSingle(table, Max(1.0f - x, 0.0f), cubic) - v, m, v);
        else if constexpr (Type == 18)
            return m < x ? -v : v;
        else if constexpr (Type == 19)
            return v < (m + m) + -1.0f ? v : (m + m) - v;
        else if constexpr (Type == 20)
        {
            const float c = std::fma(m, 2.0f, -1.0f);
            return c > v ? c : v;
        }
        else if constexpr (Type == 21)
            return std::fabs(v) < m ? 0.0f : v;
        else if constexpr (Type == 22)
        {
            const float e = std::exp2(std::fma(m, 8.64385605f, -4.32192802f));
            return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
        }
        else if constexpr (Type == 24)
            return ReadSingle(table, m + x, cubic) * v;
        else if constexpr (Type == 25)
        {
            const float r = ReadSingle(table, Max(1.0f - x, 0.0f), cubic);
            return std::fma(-m, std::fma(-v, r, v), v);
        }
        else if constexpr (Type == 26 || Type == 27)
        {
            float w = ReadSingle(table, SelfPositionSingle<Type>(v, m), cubic);
            if constexpr (Type == 27)
                w = ReadSingle(table, SelfPositionSingle<Type>(w, m), cubic);
            return std::fma(w - v, m, v);
        }
        else
        {
            static_assert(Type == 28 || Type == 29);
            float w = ReadSingle(table, SelfPositionSingle<Type>(v, m), cubic);
            if constexpr (Type == 29)
                w = ReadSingle(table, SelfPositionSingle<Type>(w, m), cubic);
            return w;
        }
    }
}

inline float WidthAt(const float* widths, int32_t i, int32_t shift)
{
    return widths[i >> (shift & 31)];
}

// The widths of samples i .. i + 15, all inside the block: loaded for one width per sample,
// gathered by index and shift otherwise (one broadcast when the whole step shares one width).
YSHAPE512_INLINE __m512 Widths16(const float* widths, int32_t i, int32_t shift)
{
    const int32_t s = shift & 31;
    if (s == 0)
        return _mm512_loadu_ps(widths + i);
    if ((i >> s) == ((i + 15) >> s))
        return _mm512_set1_ps(widths[i >> s]);
    const __m512i index = _mm512_srl_epi32(_mm512_add_epi32(Integers(i), LaneNumbers()), _mm_cvtsi32_si128(s));
    return _mm512_i32gather_ps(index, widths, 4);
}

// A step of eight or four lanes (`lanes` samples from i) on a register whose other lanes hold
// phase 0 and modulation 0, which no lane's result depends on.
template <typename Step>
YSHAPE512_INLINE void NarrowStep(float* dst, const float* phase, const float* widths, int32_t shift, int32_t i,
                                 int32_t lanes, Step&& step)
{
    alignas(64) float x[16] = {};
    alignas(64) float w[16] = {};
    std::memcpy(x, phase + i, sizeof(float) * static_cast<size_t>(lanes));
    if (widths != nullptr)
        for (int32_t k = 0; k < lanes; ++k)
            w[k] = WidthAt(widths, i + k, shift);
    alignas(64) float y[16];
    _mm512_store_ps(y, step(_mm512_load_ps(x), _mm512_load_ps(w)));
    std::memcpy(dst + i, y, sizeof(float) * static_cast<size_t>(lanes));
}

// The 16/8/4-lane schedule, then the single samples; without the narrower steps the last
// (count mod 16) samples are single ones.
template <typename Wide, typename Narrow, typename Single>
YSHAPE512_INLINE void RunSteps(float* dst, const float* phase, const float* widths, int32_t shift, int32_t n, Wide&& wide,
                               Narrow&& narrow, Single&& single, bool narrowSteps = true)
{
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m512 x = _mm512_loadu_ps(phase + i);
        const __m512 m = widths != nullptr ? Widths16(widths, i, shift) : _mm512_setzero_ps();
        // Stored after every lane has read its phase, so dst may be the phase block.
        _mm512_storeu_ps(dst + i, wide(x, m));
    }
    for (const int32_t lanes : {8, 4})
        if (narrowSteps && n - i >= lanes)
        {
            NarrowStep(dst, phase, widths, shift, i, lanes, narrow);
            i += lanes;
        }
    for (; i < n; ++i)
        dst[i] = single(phase[i], widths != nullptr ? WidthAt(widths, i, shift) : 0.0f);
}

template <int32_t Type>
void Shape(const float* const* tableRef, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n,
           int32_t flag)
{
    if (n <= 0)
        return;
    const float* table = *tableRef;
    const bool cubic = (flag & 0xff) != 0;
    // The signed power of a shifted (block) modulation takes steps of sixteen lanes only.
    const bool narrowSteps = Type != 22 || shift == 0;
    RunSteps(
        dst, phase, widths, shift, n, [&](__m512 x, __m512 m) { return ShapeLanes<Type, false>(table, x, m, cubic); },
        [&](__m512 x, __m512 m) { return ShapeLanes<Type, true>(table, x, m, cubic); },
        [&](float x, float m) { return ShapeSingle<Type>(table, x, m, cubic); }, narrowSteps);
}

void Plain(const float* const* tableRef, float* dst, const float* phase, int32_t n, bool cubic)
{
    const float* table = *tableRef;
    const auto lanes = [&](__m512 x, __m512) { return ReadLanes(table, x, cubic); };
    RunSteps(dst, phase, nullptr, 0, n, lanes, lanes, [&](float x, float) { return ReadSingle(table, x, cubic); });
}

// The accumulator of a phase: its fraction times 4294967295, truncated; a negative product
// saturates (to 0 above -1, to 4294967295 from -1 down). A phase without a fraction (an infinity or
// NaN) gives 0, as every whole number does.
inline uint32_t ToAccumulator(double p)
{
    const double product = (p - std::trunc(p)) * 4294967295.0;
    if (!(product == product) || (product < 0.0 && product > -1.0))
        return 0;
    if (product < 0.0)
        return 4294967295u;
    return static_cast<uint32_t>(product);
}

// The accumulator after 0 .. 15 increments from `a` in every lane, wrapping as the scalar sum wraps.
YSHAPE512_INLINE __m512i Accumulators(uint32_t a, uint32_t d)
{
    alignas(64) uint32_t lanes[16];
    for (uint32_t k = 0; k < 16; ++k)
        lanes[k] = a + k * d;
    return _mm512_load_si512(lanes);
}

// Eight accumulator lanes as floats: exactly as doubles (the sign bit flipped, converted as signed,
// 2^31 added), scaled by 1 / 4294967295, rounded once.
YSHAPE512_INLINE __m256 Phases8(__m256i flipped)
{
    const __m512d exact = _mm512_add_pd(_mm512_cvtepi32_pd(flipped), _mm512_set1_pd(2147483648.0));
    return _mm512_cvtpd_ps(_mm512_mul_pd(exact, _mm512_set1_pd(kAccumulatorToPhase)));
}

YSHAPE512_INLINE __m512 Phases16(__m512i a)
{
    const __m512i flipped = _mm512_xor_si512(a, Integers(static_cast<int32_t>(0x80000000u)));
    const __m256i low = _mm512_castsi512_si256(flipped);
    const __m256i high = _mm256_castpd_si256(_mm512_extractf64x4_pd(_mm512_castsi512_pd(flipped), 1));
    return _mm512_insertf32x8(_mm512_castps256_ps512(Phases8(low)), Phases8(high), 1);
}

// Table reads of sixteen accumulator lanes: index a >> 19, fraction (a & 0x7ffff) / 2^19 (its half
// exactly (a & 0x7ffff) / 2^20), the neighbours modulo 8192.
YSHAPE512_INLINE __m512 ReadAccumulators16(const float* table, __m512i a, bool cubic)
{
    const __m512 low = _mm512_cvtepi32_ps(_mm512_and_si512(a, Integers(0x7ffff)));
    const __m512 t = _mm512_mul_ps(low, Constant(kFractionScale));
    const __m512i k = _mm512_srli_epi32(a, 19);
    const __m512i mask = Integers(8191);
    const __m512 p1 = Fetch(table, k);
    const __m512 p2 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(k, Integers(1)), mask));
    if (!cubic)
        return _mm512_fmadd_ps(t, _mm512_sub_ps(p2, p1), p1);
    const __m512 p0 = Fetch(table, _mm512_and_si512(_mm512_sub_epi32(k, Integers(1)), mask));
    const __m512 p3 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(k, Integers(2)), mask));
    const __m512 a3 = _mm512_fmadd_ps(Constant(3.0f), _mm512_sub_ps(p1, p2), _mm512_sub_ps(p3, p0));
    const __m512 b = _mm512_fnmadd_ps(Constant(0.5f), _mm512_fmadd_ps(Constant(5.0f), p1, p3),
                                      _mm512_fmadd_ps(Constant(2.0f), p2, p0));
    const __m512 c = _mm512_mul_ps(_mm512_sub_ps(p2, p0), Constant(0.5f));
    const __m512 y = _mm512_fmadd_ps(a3, _mm512_mul_ps(low, Constant(0.5f * kFractionScale)), b);
    return _mm512_fmadd_ps(_mm512_fmadd_ps(y, t, c), t, p1);
}

// The single read along the accumulator, the neighbours read directly up to the guard points.
inline float ReadAccumulator(const float* table, uint32_t a, bool cubic)
{
    const int32_t k = static_cast<int32_t>(a >> 19);
    const float t = static_cast<float>(a & 0x7ffffu) * kFractionScale;
    if (!cubic)
        return std::fma(t, table[k + 1] - table[k], table[k]);
    return CubicSingle(table[k - 1], table[k], table[k + 1], table[k + 2], t);
}

double Wavetable(const float* table, float* dst, double start, double increment, int32_t n, bool cubic)
{
    uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    if (n <= 0)
        return static_cast<double>(a) * kAccumulatorToPhase;
    __m512i lanes = Accumulators(a, d);
    const __m512i step = Integers(static_cast<int32_t>(d * 16u));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_ps(dst + i, ReadAccumulators16(table, lanes, cubic));
        lanes = _mm512_add_epi32(lanes, step);
    }
    for (a += static_cast<uint32_t>(i) * d; i < n; ++i, a += d)
        dst[i] = ReadAccumulator(table, a, cubic);
    return static_cast<double>(a) * kAccumulatorToPhase;
}

} // namespace

namespace YKernelsAvx512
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
    uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    const uint32_t end = a + static_cast<uint32_t>(n > 0 ? n : 0) * d;
    __m512i lanes = Accumulators(a, d);
    const __m512i step = Integers(static_cast<int32_t>(d * 16u));
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        _mm512_storeu_ps(dst + i, Phases16(lanes));
        lanes = _mm512_add_epi32(lanes, step);
    }
    for (a += static_cast<uint32_t>(i) * d; i < n; ++i, a += d)
        dst[i] = static_cast<float>(static_cast<double>(a) * kAccumulatorToPhase);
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

} // namespace YKernelsAvx512
