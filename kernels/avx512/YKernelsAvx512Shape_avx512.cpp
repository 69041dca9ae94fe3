// AVX-512 forms of the oscillator and generator-shape kernels: sixteen samples a step, the table
// neighbours of a step fetched by gathers, then the AVX2 form's operations in the AVX2 form's
// order on every lane, so that every sample gets the AVX2 form's bits: the SSE2 form's bits for
// the reads and for the phase and value maps that are plain arithmetic (exact quotients, the
// shared stages' comparisons), and the AVX2 form's vector exponential, logarithm and cosine (the
// same steps on sixteen lanes) for the power bends, the exponential bend, the signed power and the
// cosine fades (types 2, 15, 11, 22 and 5, 6, 9, 10). The ring modulation (type 7) is this
// column's own: its sine argument fma(15 w, 2 pi x, 2 pi x), the lanes' sine ApproxSin, the
// library's sine of the same argument for the samples taken one by one. After the full steps
// the block's last groups of four (4, 8 or 12 samples) are one more step on a partly filled
// register, read with the neighbours modulo the table size; the last (count mod 4) samples are
// read one by one with the guard points, as in every form. The vector cosine decides its overflow
// rule per half of a register, so a step of sixteen lanes gives what two AVX2 steps of eight give.
//
// The phase ramp and the wavetable readers keep the 32-bit accumulator on sixteen integer lanes
// (the start plus 0 .. 15 increments, then sixteen increments a step, wrapping as the scalar sum
// wraps), turn it into phases exactly and finish the block one by one with the shared stages.

#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YShapeStages.h"

#include <cmath>
#include <cstring>

#define YSHAPE512_INLINE [[gnu::always_inline]] inline

namespace
{

using namespace YShapeStages;
using namespace YAvx512Math;

YSHAPE512_INLINE __m512i LaneNumbers()
{
    return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The four-point cubic through y1 (t = 0) and y2 (t = 1), the shared stages' Cubic on sixteen lanes.
YSHAPE512_INLINE __m512 Cubic16(__m512 y0, __m512 y1, __m512 y2, __m512 y3, __m512 t)
{
    const __m512 half = Constant(0.5f);
    const __m512 c1 = _mm512_mul_ps(_mm512_sub_ps(y2, y0), half);
    const __m512 c2 = _mm512_sub_ps(_mm512_add_ps(_mm512_sub_ps(y0, _mm512_mul_ps(Constant(2.5f), y1)), _mm512_mul_ps(Constant(2.0f), y2)),
                                    _mm512_mul_ps(half, y3));
    const __m512 c3 = _mm512_mul_ps(_mm512_sub_ps(_mm512_add_ps(_mm512_mul_ps(Constant(3.0f), _mm512_sub_ps(y1, y2)), y3), y0), half);
    return _mm512_add_ps(y1, _mm512_mul_ps(t, _mm512_add_ps(c1, _mm512_mul_ps(t, _mm512_add_ps(c2, _mm512_mul_ps(t, c3))))));
}

YSHAPE512_INLINE __m512 Fetch(const float* table, __m512i index)
{
    return _mm512_i32gather_ps(index, table, 4);
}

// The table read at the indices 0 .. 8191 and fractions t: the linear read with the next index
// taken directly (up to the guard point T[8192]) unless Wrapped, the four-point read with its
// neighbours modulo 8192.
template <bool Wrapped>
YSHAPE512_INLINE __m512 ReadAt(const float* table, __m512i index, __m512 t, bool cubic)
{
    const __m512i mask = Integers(8191);
    const __m512i next = _mm512_add_epi32(index, Integers(1));
    const __m512 y1 = Fetch(table, index);
    if (!cubic)
    {
        const __m512 y2 = Fetch(table, Wrapped ? _mm512_and_si512(next, mask) : next);
        return _mm512_add_ps(y1, _mm512_mul_ps(_mm512_sub_ps(y2, y1), t));
    }
    const __m512 y0 = Fetch(table, _mm512_and_si512(_mm512_sub_epi32(index, Integers(1)), mask));
    const __m512 y2 = Fetch(table, _mm512_and_si512(next, mask));
    const __m512 y3 = Fetch(table, _mm512_and_si512(_mm512_add_epi32(index, Integers(2)), mask));
    return Cubic16(y0, y1, y2, y3, t);
}

// R(p) for sixteen phases with the neighbours taken modulo 8192; a phase too large for an index
// (or NaN) reads at 0.
YSHAPE512_INLINE __m512 Read16(const float* table, __m512 p, bool cubic)
{
    __m512 s = _mm512_mul_ps(p, Constant(8192.0f));
    s = _mm512_maskz_mov_ps(Y_COMPARE(Abs(s), Constant(1073741824.0f), _CMP_LT_OQ), s);
    const __m512i whole = _mm512_cvttps_epi32(s);
    const __m512 t = _mm512_sub_ps(s, _mm512_cvtepi32_ps(whole));
    return ReadAt<true>(table, _mm512_and_si512(whole, Integers(8191)), t, cubic);
}

// Clamp of the shared stages: y < lo ? lo : (y > hi ? hi : y), so NaN passes.
YSHAPE512_INLINE __m512 Clamp16(__m512 y, __m512 lo, __m512 hi)
{
    const __m512 upper = Select(Y_COMPARE(y, hi, _CMP_GT_OQ), hi, y);
    return Select(Y_COMPARE(y, lo, _CMP_LT_OQ), lo, upper);
}

// x where x is above 0, else 0 (NaN gives 0).
YSHAPE512_INLINE __m512 Positive(__m512 x)
{
    return _mm512_maskz_mov_ps(Y_COMPARE(x, _mm512_setzero_ps(), _CMP_GT_OQ), x);
}

// p where p < 1, else 1 (NaN gives 1).
YSHAPE512_INLINE __m512 BelowOne(__m512 p)
{
    const __m512 one = Constant(1.0f);
    return Select(Y_COMPARE(p, one, _CMP_LT_OQ), p, one);
}

YSHAPE512_INLINE __m512 SplitPhase16(__m512 x, __m512 w)
{
    const __m512 s = _mm512_add_ps(_mm512_mul_ps(Constant(0.98f), w), Constant(0.01f));
    const __m512 low = _mm512_div_ps(x, _mm512_mul_ps(Constant(2.0f), s));
    const __m512 high = _mm512_add_ps(
        Constant(0.5f), _mm512_div_ps(_mm512_sub_ps(x, s), _mm512_mul_ps(Constant(2.0f), _mm512_sub_ps(Constant(1.0f), s))));
    return Select(Y_COMPARE(x, s, _CMP_LE_OQ), low, high);
}

// 8^d: the exponential of d ln 8 with the reduction integer 3d rounded (log2 8 = 3).
YSHAPE512_INLINE __m512 PowerOfEight(__m512 d)
{
    return VectorExpReduced(_mm512_mul_ps(d, Constant(2.07944155f)), Nearest(_mm512_mul_ps(d, Constant(3.0f))));
}

// Where w >= 0.5: x^k, else max(0, 1 - (1 - x)^k), with k = 8^|2w - 1| (types 2 and 15).
YSHAPE512_INLINE __m512 PowerBend16(__m512 x, __m512 w)
{
    const __m512 one = Constant(1.0f);
    const __m512 twice = _mm512_add_ps(w, w);
    const __mmask16 upper = Y_COMPARE(w, Constant(0.5f), _CMP_GE_OQ);
    const __m512 k = PowerOfEight(Select(upper, _mm512_sub_ps(twice, one), _mm512_sub_ps(one, twice)));
    const __m512 power = VectorPow(Select(upper, x, _mm512_sub_ps(one, x)), k);
    return Select(upper, power, Positive(_mm512_sub_ps(one, power)));
}

// The first phase map on sixteen lanes.
template <int32_t Type>
YSHAPE512_INLINE __m512 First16(__m512 x, __m512 w)
{
    const __m512 one = Constant(1.0f);
    if constexpr (Type == 2)
        return PowerBend16(x, w);
    else if constexpr (Type == 11)
    {
        const __m512 k = VectorExp(_mm512_fmadd_ps(w, Constant(8.0f), Constant(-4.0f)));
        const __m512 two = Constant(2.0f);
        const __m512 half = Constant(0.5f);
        const __m512 low = _mm512_mul_ps(half, VectorPow(_mm512_mul_ps(two, x), k));
        const __m512 high = _mm512_fnmadd_ps(half, VectorPow(_mm512_fnmadd_ps(two, x, two), k), one);
        return Select(Y_COMPARE(x, half, _CMP_LE_OQ), low, BelowOne(high));
    }
    else if constexpr (Type == 15)
        return BelowOne(PowerBend16(Abs(_mm512_fmsub_ps(x, Constant(2.0f), one)), w));
    else if constexpr (Type == 1)
        return SplitPhase16(x, w);
    else if constexpr (Type == 3)
    {
        const __m512 s = _mm512_add_ps(_mm512_mul_ps(Constant(0.99f), w), Constant(0.01f));
        return _mm512_maskz_mov_ps(Y_COMPARE(x, s, _CMP_LE_OQ), _mm512_div_ps(x, s));
    }
    else if constexpr (Type == 4 || Type == 5 || Type == 6)
        return _mm512_mul_ps(x, _mm512_add_ps(_mm512_mul_ps(Constant(15.0f), w), one));
    else if constexpr (Type == 8 || Type == 9 || Type == 10)
        return _mm512_add_ps(x, _mm512_mul_ps(_mm512_mul_ps(Constant(15.0f), w), _mm512_mul_ps(x, x)));
    else if constexpr (Type == 12)
        return _mm512_add_ps(x, w);
    else if constexpr (Type == 13)
    {
        const __m512 s = _mm512_add_ps(_mm512_mul_ps(Constant(0.98f), w), Constant(0.01f));
        const __m512 high = _mm512_add_ps(one, _mm512_div_ps(_mm512_sub_ps(x, one), _mm512_sub_ps(one, s)));
        return Select(Y_COMPARE(x, s, _CMP_LT_OQ), _mm512_div_ps(x, s), high);
    }
    else if constexpr (Type == 14)
        return SplitPhase16(Abs(_mm512_sub_ps(_mm512_mul_ps(Constant(2.0f), x), one)), w);
    else if constexpr (Type == 16)
        return Select(Y_COMPARE(x, w, _CMP_LT_OQ), x, Positive(_mm512_sub_ps(one, x)));
    else if constexpr (Type == 23)
    {
        const __m512 q = _mm512_add_ps(_mm512_mul_ps(Constant(100.0f), _mm512_mul_ps(w, w)), Constant(2.0f));
        return _mm512_div_ps(_mm512_floor_ps(_mm512_mul_ps(x, q)), q);
    }
    else
        return x;
}

// (clamp(v, -1, 1) + 1) (k (w w) + 0.5), the position of a read through the value.
YSHAPE512_INLINE __m512 ValuePosition(__m512 v, __m512 w, float k)
{
    const __m512 one = Constant(1.0f);
    const __m512 scale = _mm512_add_ps(_mm512_mul_ps(Constant(k), _mm512_mul_ps(w, w)), Constant(0.5f));
    return _mm512_mul_ps(_mm512_add_ps(Clamp16(v, Constant(-1.0f), one), one), scale);
}

// clamp(0.5 v + 0.5, 0, 1), the value mapped onto the phase range.
YSHAPE512_INLINE __m512 ValuePhase(__m512 v)
{
    const __m512 half = Constant(0.5f);
    return Clamp16(_mm512_add_ps(_mm512_mul_ps(half, v), half), _mm512_setzero_ps(), Constant(1.0f));
}

template <int32_t Type>
YSHAPE512_INLINE __m512 Second16(__m512 x, __m512 w, __m512 v1)
{
    if constexpr (Type == 17 || Type == 25)
        return Positive(_mm512_sub_ps(Constant(1.0f), x));
    else if constexpr (Type == 24)
        return _mm512_add_ps(x, w);
    else if constexpr (Type == 26 || Type == 27)
        return ValuePhase(v1);
    else if constexpr (Type == 28)
        return ValuePosition(v1, w, 8.0f);
    else
        return ValuePosition(v1, w, 2.0f);
}

template <int32_t Type>
YSHAPE512_INLINE __m512 Third16(__m512 w, __m512 v2)
{
    if constexpr (Type == 27)
        return ValuePhase(v2);
    else
        return ValuePosition(v2, w, 2.0f);
}

// The ring modulation's sine argument 2 pi x (1 + 15 w), formed as fma(15 w, 2 pi x, 2 pi x).
YSHAPE512_INLINE __m512 RingArgument16(__m512 x, __m512 w)
{
    const __m512 turn = _mm512_mul_ps(Constant(kTwoPi), x);
    return _mm512_fmadd_ps(_mm512_mul_ps(Constant(15.0f), w), turn, turn);
}

// The final value on sixteen lanes; the ring modulation (type 7) by this column's own lane sine.
template <int32_t Type>
YSHAPE512_INLINE __m512 Final16(__m512 x, __m512 w, __m512 v1, __m512 v2, __m512 v3)
{
    if constexpr (Type == 5 || Type == 9)
    {
        // The edge window: 0.5 - 0.5 cos(4 pi x) on the outer quarters (the argument taken from
        // x - 0.5 in the upper half, a whole turn less), exactly 1 between them and for a NaN phase.
        const __m512 half = Constant(0.5f);
        const __m512 centred = _mm512_sub_ps(x, half);
        const __m512 turn = Constant(12.566371f);
        const __m512 u = Select(Y_COMPARE(x, half, _CMP_LT_OQ), _mm512_mul_ps(turn, x), _mm512_mul_ps(turn, centred));
        const __m512 fade = _mm512_fnmadd_ps(half, VectorCos(u), half);
        const __mmask16 edge = Y_COMPARE(Abs(centred), Constant(0.25f), _CMP_GT_OQ);
        return _mm512_mul_ps(v1, Select(edge, fade, Constant(1.0f)));
    }
    else if constexpr (Type == 6 || Type == 10)
    {
        const __m512 half = Constant(0.5f);
        return _mm512_mul_ps(v1, _mm512_fnmadd_ps(half, VectorCos(_mm512_mul_ps(Constant(6.2831855f), x)), half));
    }
    else if constexpr (Type == 7)
        return _mm512_mul_ps(v1, ApproxSin(RingArgument16(x, w)));
    else if constexpr (Type == 22)
    {
        // e = 20^(2w - 1), its reduction integer from log2 20; |v|^e with v's sign.
        const __m512 y = _mm512_fmadd_ps(w, Constant(2.0f), Constant(-1.0f));
        const __m512 e = VectorExpReduced(_mm512_mul_ps(y, Constant(2.99573231f)), Nearest(_mm512_mul_ps(y, Constant(4.32192802f))));
        const __m512 r = VectorPow(_mm512_max_ps(v1, FlipSign(v1)), e);
        return Select(Y_COMPARE(v1, _mm512_setzero_ps(), _CMP_GE_OQ), r, FlipSign(r));
    }
    else if constexpr (Type == 17 || Type == 26)
        return _mm512_add_ps(v1, _mm512_mul_ps(_mm512_sub_ps(v2, v1), w));
    else if constexpr (Type == 18)
        return Select(Y_COMPARE(x, w, _CMP_LE_OQ), v1, FlipSign(v1));
    else if constexpr (Type == 19)
    {
        const __m512 c = _mm512_sub_ps(_mm512_mul_ps(Constant(2.0f), w), Constant(1.0f));
        return Select(Y_COMPARE(v1, c, _CMP_LT_OQ), v1, _mm512_sub_ps(_mm512_add_ps(Constant(1.0f), c), v1));
    }
    else if constexpr (Type == 20)
    {
        const __m512 c = _mm512_sub_ps(_mm512_mul_ps(Constant(2.0f), w), Constant(1.0f));
        return Select(Y_COMPARE(v1, c, _CMP_GT_OQ), v1, c);
    }
    else if constexpr (Type == 21)
        return _mm512_maskz_mov_ps(Y_COMPARE(Abs(v1), w, _CMP_GE_OQ), v1);
    else if constexpr (Type == 24)
        return _mm512_mul_ps(v1, v2);
    else if constexpr (Type == 25)
        return _mm512_add_ps(v1, _mm512_mul_ps(_mm512_sub_ps(_mm512_mul_ps(v1, v2), v1), w));
    else if constexpr (Type == 27)
        return _mm512_add_ps(v1, _mm512_mul_ps(_mm512_sub_ps(v3, v1), w));
    else if constexpr (Type == 28)
        return v2;
    else if constexpr (Type == 29)
        return v3;
    else
        return v1;
}

template <int32_t Type>
YSHAPE512_INLINE __m512 ShapeStep(const float* table, __m512 x, __m512 w, bool cubic)
{
    const __m512 v1 = Read16(table, First16<Type>(x, w), cubic);
    __m512 v2 = _mm512_setzero_ps();
    __m512 v3 = _mm512_setzero_ps();
    if constexpr (HasSecond(Type))
        v2 = Read16(table, Second16<Type>(x, w, v1), cubic);
    if constexpr (HasThird(Type))
        v3 = Read16(table, Third16<Type>(w, v2), cubic);
    return Final16<Type>(x, w, v1, v2, v3);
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

// The block's last groups of four (`lanes` = 4, 8 or 12 samples from i) as one step on a register
// whose other lanes hold phase 0 and width 0, which no lane's result depends on.
template <typename Step>
YSHAPE512_INLINE void PartialStep(float* dst, const float* phase, int32_t i, int32_t lanes, Step&& step)
{
    alignas(64) float x[16] = {};
    std::memcpy(x, phase + i, sizeof(float) * static_cast<size_t>(lanes));
    alignas(64) float y[16];
    step(_mm512_load_ps(x), y);
    std::memcpy(dst + i, y, sizeof(float) * static_cast<size_t>(lanes));
}

template <int32_t Type>
void Shape(const float* const* tableRef, float* dst, const float* phase, const float* widths, int32_t shift, int32_t n,
           int32_t flag)
{
    if (n <= 0)
        return;
    const float* table = *tableRef;
    const bool cubic = (flag & 0xff) != 0;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m512 x = _mm512_loadu_ps(phase + i);
        // Stored after every lane has read its phase, so dst may be the phase block.
        _mm512_storeu_ps(dst + i, ShapeStep<Type>(table, x, Widths16(widths, i, shift), cubic));
    }
    const int32_t grouped = (n - i) & ~3;
    if (grouped > 0)
    {
        alignas(64) float w[16] = {};
        for (int32_t k = 0; k < grouped; ++k)
            w[k] = WidthAt(widths, i + k, shift);
        PartialStep(dst, phase, i, grouped, [&](__m512 x, float* out) {
            _mm512_store_ps(out, ShapeStep<Type>(table, x, _mm512_load_ps(w), cubic));
        });
        i += grouped;
    }
    for (; i < n; ++i)
    {
        const float xi = phase[i];
        const float wi = WidthAt(widths, i, shift);
        const float k = HasWidthExponent(Type) ? WidthExponent(Type, wi) : 0.0f;
        const float a = Read(table, FirstWith(Type, xi, wi, k), cubic, false);
        const float b = HasSecond(Type) ? Read(table, Second(Type, xi, wi, a), cubic, false) : 0.0f;
        const float c = HasThird(Type) ? Read(table, Third(Type, wi, b), cubic, false) : 0.0f;
        if constexpr (Type == 7)
        {
            // The lanes' argument, the library's sine.
            const float turn = kTwoPi * xi;
            dst[i] = a * std::sin(std::fma(15.0f * wi, turn, turn));
        }
        else
            dst[i] = FinalWith(Type, xi, wi, a, b, c, k);
    }
}

void Plain(const float* const* tableRef, float* dst, const float* phase, int32_t n, bool cubic)
{
    const float* table = *tableRef;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm512_storeu_ps(dst + i, Read16(table, _mm512_loadu_ps(phase + i), cubic));
    const int32_t grouped = n > i ? (n - i) & ~3 : 0;
    if (grouped > 0)
    {
        PartialStep(dst, phase, i, grouped, [&](__m512 x, float* out) { _mm512_store_ps(out, Read16(table, x, cubic)); });
        i += grouped;
    }
    for (; i < n; ++i)
        dst[i] = Read(table, phase[i], cubic, false);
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

// Table reads of sixteen accumulator lanes: index a >> 19, fraction (a & 0x7ffff) / 2^19.
YSHAPE512_INLINE __m512 ReadAccumulators16(const float* table, __m512i a, bool cubic)
{
    const __m512 t = _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_and_si512(a, Integers(0x7ffff))), Constant(kFractionScale));
    return ReadAt<false>(table, _mm512_srli_epi32(a, 19), t, cubic);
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
    // The groups of four left read their neighbours modulo the table size, the last samples the
    // guard points, as in every form.
    a += static_cast<uint32_t>(i) * d;
    const int32_t grouped = n & ~3;
    for (; i < n; ++i, a += d)
        dst[i] = ReadAccumulator(table, a, cubic, i < grouped);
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
