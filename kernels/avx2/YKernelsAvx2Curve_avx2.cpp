// AVX2 forms of the curve segment kernels, on eight float lanes (four double lanes; the float kinds
// evaluated in double as eight floats widened to two double vectors and rounded once on store). The
// build keeps floating-point contraction off here as everywhere; what is fused is written out: the
// linear Fill's first value L0 = fma(slope, start, intercept) (then L0 + i (slope step)), the linear
// map through the scale-and-offset slot, the quadratic (in float for the float slots), the
// square-root-warped quadratic, the cubic, the offset and two-sided polynomials, the stair
// fma(rateB, trunc u, base), the tooth and the triangle. The last values of a block, fewer than a
// register, take one more step of the same operations through a masked load and a masked store,
// which reads and writes nothing beyond the block. The offset polynomial's Fill adds the shift to
// the start once, then lays out its positions from there.
//
// The stair, power and sine kinds take eight-lane steps, one four-lane step and the last (count
// mod 4) values one by one (double blocks four-lane steps, one two-lane step and the last value);
// their Fill forms write the positions first (the ramp slot's, or the start throughout for a step
// below 1e-10 in magnitude or NaN) and map them in place. The stair's lanes truncate through a
// 32-bit integer, its last values truncate themselves. The power and sine lanes take the vector
// approximations (kernels/avx2/detail/YVectorMathAvx2.h) and their last values the C library, with
// the final scaling fused: y = fma(1 - Q, amplitude, base) with Q = max(1 - t^p, 0)^q for the power,
// y = fma(sin(fma(x - origin, rate, -pi/2)), amplitude, base) for the sine. The two-sided power
// takes the library's power for every value.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/YKernels.h"
#include "kernels/avx2/detail/YVectorMathAvx2.h"
#include "kernels/detail/YKernelForms.h"

#include <immintrin.h>

#include <cmath>

namespace
{

// The lanes below `count` (1 to 7 floats, 1 to 3 doubles) of a masked access.
inline __m256i FloatMask(int32_t count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256i DoubleMask(int32_t count)
{
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_setr_epi64x(0, 1, 2, 3));
}

// Lane j holds start + (i + j) step (the index is exact in double, so each lane equals the ramp
// formed element by element).
inline __m256d RampDouble(double start, double step, int32_t i)
{
    const __m256d index = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(i)), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    return _mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(index, _mm256_set1_pd(step)));
}

// Lane j holds float(start + (i + j) step), the ramp formed in double.
inline __m256 RampFloat(double start, double step, int32_t i)
{
    const __m128 lo = _mm256_cvtpd_ps(RampDouble(start, step, i));
    const __m128 hi = _mm256_cvtpd_ps(RampDouble(start, step, i + 4));
    return _mm256_set_m128(hi, lo);
}

inline __m256 Abs(__m256 v)
{
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
}

inline __m256d Select(__m256d mask, __m256d yes, __m256d no)
{
    return _mm256_blendv_pd(no, yes, mask);
}

inline __m256 Select(__m256 mask, __m256 yes, __m256 no)
{
    return _mm256_blendv_ps(no, yes, mask);
}

// Float blocks evaluated in double lanes and narrowed on store. f maps four doubles to four doubles.
template <typename F>
inline __m256 InDouble(__m256 v, const F& f)
{
    const __m128 lo = _mm256_cvtpd_ps(f(_mm256_cvtps_pd(_mm256_castps256_ps128(v))));
    const __m128 hi = _mm256_cvtpd_ps(f(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1))));
    return _mm256_set_m128(hi, lo);
}

template <typename F>
inline void MapFloat(float* dst, const float* src, int32_t n, const F& f)
{
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 y0 = f(_mm256_loadu_ps(src + i));
        const __m256 y1 = f(_mm256_loadu_ps(src + i + 8));
        _mm256_storeu_ps(dst + i, y0);
        _mm256_storeu_ps(dst + i + 8, y1);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, f(_mm256_loadu_ps(src + i)));
        i += 8;
    }
    if (i < n)
    {
        const __m256i mask = FloatMask(n - i);
        _mm256_maskstore_ps(dst + i, mask, f(_mm256_maskload_ps(src + i, mask)));
    }
}

template <typename F>
inline void FillFloat(float* dst, double a, double b, int32_t n, const F& f)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, f(RampFloat(a, b, i)));
    if (i < n)
        _mm256_maskstore_ps(dst + i, FloatMask(n - i), f(RampFloat(a, b, i)));
}

template <typename F>
inline void MapFloatInDouble(float* dst, const float* src, int32_t n, const F& f)
{
    MapFloat(dst, src, n, [&f](__m256 x) { return InDouble(x, f); });
}

template <typename F>
inline void FillFloatInDouble(float* dst, double a, double b, int32_t n, const F& f)
{
    const auto narrowed = [&](int32_t i) {
        const __m128 lo = _mm256_cvtpd_ps(f(RampDouble(a, b, i)));
        const __m128 hi = _mm256_cvtpd_ps(f(RampDouble(a, b, i + 4)));
        return _mm256_set_m128(hi, lo);
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, narrowed(i));
    if (i < n)
        _mm256_maskstore_ps(dst + i, FloatMask(n - i), narrowed(i));
}

template <typename F>
inline void MapDouble(double* dst, const double* src, int32_t n, const F& f)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256d y0 = f(_mm256_loadu_pd(src + i));
        const __m256d y1 = f(_mm256_loadu_pd(src + i + 4));
        _mm256_storeu_pd(dst + i, y0);
        _mm256_storeu_pd(dst + i + 4, y1);
    }
    if (i + 4 <= n)
    {
        _mm256_storeu_pd(dst + i, f(_mm256_loadu_pd(src + i)));
        i += 4;
    }
    if (i < n)
    {
        const __m256i mask = DoubleMask(n - i);
        _mm256_maskstore_pd(dst + i, mask, f(_mm256_maskload_pd(src + i, mask)));
    }
}

template <typename F>
inline void FillDouble(double* dst, double a, double b, int32_t n, const F& f)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(dst + i, f(RampDouble(a, b, i)));
    if (i < n)
        _mm256_maskstore_pd(dst + i, DoubleMask(n - i), f(RampDouble(a, b, i)));
}

// The positions of a two-pass fill (stair, sine, power), written before they are mapped in place:
// the ramp slot's values where the step advances them (YCurveFillAdvances), else the constant a.
void RampFirst(float* dst, double a, double b, int32_t n)
{
    if (!YCurveFillAdvances(b))
    {
        const __m256 c = _mm256_set1_ps(static_cast<float>(a));
        int32_t i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps(dst + i, c);
        if (i < n)
            _mm256_maskstore_ps(dst + i, FloatMask(n - i), c);
    }
    else
        YKernels::FillRamp(dst, n, a, b);
}

void RampFirst(double* dst, double a, double b, int32_t n)
{
    if (!YCurveFillAdvances(b))
    {
        const __m256d c = _mm256_set1_pd(a);
        int32_t i = 0;
        for (; i + 4 <= n; i += 4)
            _mm256_storeu_pd(dst + i, c);
        if (i < n)
            _mm256_maskstore_pd(dst + i, DoubleMask(n - i), c);
    }
    else
        YKernels::FillRampDouble(dst, n, a, b);
}

struct QuadraticFloat
{
    __m256 m_a2, m_a1, m_a0;
    explicit QuadraticFloat(const YCurveQuadraticParams& p)
        : m_a2(_mm256_set1_ps(static_cast<float>(p.m_a2))), m_a1(_mm256_set1_ps(static_cast<float>(p.m_a1))),
          m_a0(_mm256_set1_ps(static_cast<float>(p.m_a0)))
    {
    }
    // fma(x, fma(a2, x, a1), a0) in single precision.
    __m256 operator()(__m256 x) const { return _mm256_fmadd_ps(x, _mm256_fmadd_ps(m_a2, x, m_a1), m_a0); }
};

struct Quadratic
{
    __m256d m_a2, m_a1, m_a0;
    explicit Quadratic(const YCurveQuadraticParams& p)
        : m_a2(_mm256_set1_pd(p.m_a2)), m_a1(_mm256_set1_pd(p.m_a1)), m_a0(_mm256_set1_pd(p.m_a0))
    {
    }
    // fma(fma(a2, x, a1), x, a0) in double.
    __m256d operator()(__m256d x) const { return _mm256_fmadd_pd(_mm256_fmadd_pd(m_a2, x, m_a1), x, m_a0); }
};

struct SqrtQuadratic
{
    Quadratic m_outer;
    __m256d m_rootOffset, m_radicandOffset, m_radicandSlope, m_rootScale;
    explicit SqrtQuadratic(const YCurveSqrtQuadraticParams& p)
        : m_outer(YCurveQuadraticParams{p.m_a2, p.m_a1, p.m_a0}), m_rootOffset(_mm256_set1_pd(p.m_rootOffset)),
          m_radicandOffset(_mm256_set1_pd(p.m_radicandOffset)), m_radicandSlope(_mm256_set1_pd(p.m_radicandSlope)),
          m_rootScale(_mm256_set1_pd(p.m_rootScale))
    {
    }
    __m256d operator()(__m256d x) const
    {
        // max returns its second operand for a NaN radicand, so NaN counts as 0 like a negative one.
        const __m256d radicand = _mm256_max_pd(_mm256_fmadd_pd(m_radicandSlope, x, m_radicandOffset), _mm256_setzero_pd());
        return m_outer(_mm256_fmadd_pd(m_rootScale, _mm256_sqrt_pd(radicand), m_rootOffset));
    }
};

struct Cubic
{
    __m256d m_c3, m_c2, m_c1, m_c0;
    explicit Cubic(const YCurveCubicParams& p)
        : m_c3(_mm256_set1_pd(p.m_c3)), m_c2(_mm256_set1_pd(p.m_c2)), m_c1(_mm256_set1_pd(p.m_c1)),
          m_c0(_mm256_set1_pd(p.m_c0))
    {
    }
    // fma(fma(fma(c3, x, c2), x, c1), x, c0).
    __m256d operator()(__m256d x) const
    {
        return _mm256_fmadd_pd(_mm256_fmadd_pd(_mm256_fmadd_pd(m_c3, x, m_c2), x, m_c1), x, m_c0);
    }
};

// The quartic of the offset polynomial at t, the shift already added: with t2 = t t,
// fma(fma(q4, t2, fma(q3, t, q2)), t2, fma(q1, t, q0)).
struct ShiftedPoly
{
    __m256d m_q4, m_q3, m_q2, m_q1, m_q0;
    explicit ShiftedPoly(const YCurveOffsetPolyParams& p)
        : m_q4(_mm256_set1_pd(p.m_q4)), m_q3(_mm256_set1_pd(p.m_q3)), m_q2(_mm256_set1_pd(p.m_q2)),
          m_q1(_mm256_set1_pd(p.m_q1)), m_q0(_mm256_set1_pd(p.m_q0))
    {
    }
    __m256d operator()(__m256d t) const
    {
        const __m256d t2 = _mm256_mul_pd(t, t);
        return _mm256_fmadd_pd(_mm256_fmadd_pd(m_q4, t2, _mm256_fmadd_pd(m_q3, t, m_q2)), t2,
                               _mm256_fmadd_pd(m_q1, t, m_q0));
    }
};

// The offset polynomial at x: the quartic at t = x + shift.
struct OffsetPoly
{
    ShiftedPoly m_poly;
    __m256d m_shift;
    explicit OffsetPoly(const YCurveOffsetPolyParams& p) : m_poly(p), m_shift(_mm256_set1_pd(p.m_shift)) {}
    __m256d operator()(__m256d x) const { return m_poly(_mm256_add_pd(x, m_shift)); }
};

struct TwoSided
{
    OffsetPoly m_left, m_right;
    __m256d m_split;
    explicit TwoSided(const YCurveTwoSidedParams& p)
        : m_left(p.m_left), m_right(p.m_right), m_split(_mm256_set1_pd(p.m_split))
    {
    }
    __m256d operator()(__m256d x) const
    {
        return Select(_mm256_cmp_pd(x, m_split, _CMP_LT_OQ), m_left(x), m_right(x));
    }
};

// The periodic kinds share their measure from startX; each reads its own fields.
struct PeriodicFloat
{
    __m256 m_start, m_level, m_span, m_rate1, m_rate2;
    explicit PeriodicFloat(const YCurvePeriodicParams& p)
        : m_start(_mm256_set1_ps(static_cast<float>(p.m_startX))), m_level(_mm256_set1_ps(static_cast<float>(p.m_level))),
          m_span(_mm256_set1_ps(static_cast<float>(p.m_span))), m_rate1(_mm256_set1_ps(static_cast<float>(p.m_rate1))),
          m_rate2(_mm256_set1_ps(static_cast<float>(p.m_rate2)))
    {
    }
    __m256 D(__m256 x) const { return _mm256_sub_ps(x, m_start); }
    static __m256 Frac(__m256 m) { return _mm256_sub_ps(m, _mm256_floor_ps(m)); }
    __m256 Stair(__m256 x) const
    {
        // 32-bit truncation toward zero (the integer minimum when out of range or NaN).
        return _mm256_fmadd_ps(m_rate2, _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_mul_ps(D(x), m_rate1))), m_level);
    }
    // One value: the float itself truncated toward zero.
    float Stair(float x) const
    {
        const float u = (x - _mm256_cvtss_f32(m_start)) * _mm256_cvtss_f32(m_rate1);
        return std::fma(_mm256_cvtss_f32(m_rate2), std::trunc(u), _mm256_cvtss_f32(m_level));
    }
    __m256 Pulse(__m256 x) const
    {
        const __m256i k = _mm256_cvttps_epi32(_mm256_mul_ps(D(x), m_rate2));
        const __m256i one = _mm256_set1_epi32(1);
        return Select(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(k, one), one)), m_span, m_level);
    }
    // fma(amplitude, u - floor(u), base).
    __m256 Tooth(__m256 x) const { return _mm256_fmadd_ps(m_span, Frac(_mm256_mul_ps(D(x), m_rate1)), m_level); }
    // fma(amplitude, 1 - |fma(2, f, -1)|, base).
    __m256 Triangle(__m256 x) const
    {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 t = _mm256_fmsub_ps(_mm256_set1_ps(2.0f), Frac(_mm256_mul_ps(D(x), m_rate2)), one);
        return _mm256_fmadd_ps(m_span, _mm256_sub_ps(one, Abs(t)), m_level);
    }
};

struct PeriodicDouble
{
    __m256d m_start, m_level, m_span, m_rate1, m_rate2;
    explicit PeriodicDouble(const YCurvePeriodicParams& p)
        : m_start(_mm256_set1_pd(p.m_startX)), m_level(_mm256_set1_pd(p.m_level)), m_span(_mm256_set1_pd(p.m_span)),
          m_rate1(_mm256_set1_pd(p.m_rate1)), m_rate2(_mm256_set1_pd(p.m_rate2))
    {
    }
    __m256d D(__m256d x) const { return _mm256_sub_pd(x, m_start); }
    static __m256d Frac(__m256d m) { return _mm256_sub_pd(m, _mm256_floor_pd(m)); }
    __m256d Stair(__m256d x) const
    {
        // 32-bit truncation toward zero (the integer minimum when out of range or NaN).
        return _mm256_fmadd_pd(m_rate2, _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(_mm256_mul_pd(D(x), m_rate1))), m_level);
    }
    // One value: the double itself truncated toward zero.
    double Stair(double x) const
    {
        const double u = (x - _mm256_cvtsd_f64(m_start)) * _mm256_cvtsd_f64(m_rate1);
        return std::fma(_mm256_cvtsd_f64(m_rate2), std::trunc(u), _mm256_cvtsd_f64(m_level));
    }
    __m256d Pulse(__m256d x) const
    {
        const __m128i k = _mm256_cvttpd_epi32(_mm256_mul_pd(D(x), m_rate2));
        const __m128i one = _mm_set1_epi32(1);
        // The four 32-bit results' masks widened to 64-bit lanes.
        const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(k, one), one);
        return Select(_mm256_castsi256_pd(_mm256_cvtepi32_epi64(odd)), m_span, m_level);
    }
    __m256d Tooth(__m256d x) const { return _mm256_fmadd_pd(m_span, Frac(_mm256_mul_pd(D(x), m_rate1)), m_level); }
    __m256d Triangle(__m256d x) const
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d t = _mm256_fmsub_pd(_mm256_set1_pd(2.0), Frac(_mm256_mul_pd(D(x), m_rate2)), one);
        return _mm256_fmadd_pd(m_span, _mm256_sub_pd(one, _mm256_andnot_pd(_mm256_set1_pd(-0.0), t)), m_level);
    }
};

// Eight floats from four in the low lanes, the upper lanes 1 (a value no fix-up is needed for).
inline __m256 WidenFloat(__m128 x)
{
    return _mm256_insertf128_ps(_mm256_set1_ps(1.0f), x, 0);
}

// A float block through f on eight lanes while eight remain, then one step on four, then g on each
// of the last (count mod 4) values; out may equal in.
template <typename F, typename G>
inline void MapFloat841(float* dst, const float* src, int32_t n, const F& f, const G& g)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, f(_mm256_loadu_ps(src + i)));
    if (i + 4 <= n)
    {
        _mm_storeu_ps(dst + i, _mm256_castps256_ps128(f(WidenFloat(_mm_loadu_ps(src + i)))));
        i += 4;
    }
    for (; i < n; ++i)
        dst[i] = g(src[i]);
}

// A double block through f on four lanes while four remain, then one step on two, then g on the
// last value when one is left; out may equal in.
template <typename F, typename G>
inline void MapDouble421(double* dst, const double* src, int32_t n, const F& f, const G& g)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(dst + i, f(_mm256_loadu_pd(src + i)));
    if (i + 2 <= n)
    {
        _mm_storeu_pd(dst + i, _mm256_castpd256_pd128(f(WidenDouble(_mm_loadu_pd(src + i)))));
        i += 2;
    }
    if (i < n)
        dst[i] = g(src[i]);
}

// The single power kind on a copy of its record with every field rounded to float.
struct PowerFloat
{
    float m_shift, m_scale, m_base, m_amplitude, m_inner, m_outer;
    explicit PowerFloat(const YCurvePowerParams& p)
        : m_shift(static_cast<float>(p.m_shift)), m_scale(static_cast<float>(p.m_scale)),
          m_base(static_cast<float>(p.m_base)), m_amplitude(static_cast<float>(p.m_amplitude)),
          m_inner(static_cast<float>(p.m_exponent1)), m_outer(static_cast<float>(p.m_exponent2))
    {
    }
    __m256 operator()(__m256 x) const
    {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 t = _mm256_mul_ps(_mm256_add_ps(x, _mm256_set1_ps(m_shift)), _mm256_set1_ps(m_scale));
        // max gives its second operand for a NaN, so a NaN rest counts as 0, as in the library rule.
        const __m256 rest = _mm256_max_ps(_mm256_sub_ps(one, VectorPow(t, _mm256_set1_ps(m_inner))), _mm256_setzero_ps());
        const __m256 q = VectorPow(rest, _mm256_set1_ps(m_outer));
        return _mm256_fmadd_ps(_mm256_sub_ps(one, q), _mm256_set1_ps(m_amplitude), _mm256_set1_ps(m_base));
    }
    float operator()(float x) const
    {
        const float rest = 1.0f - std::pow((x + m_shift) * m_scale, m_inner);
        return std::fma(1.0f - std::pow(rest > 0.0f ? rest : 0.0f, m_outer), m_amplitude, m_base);
    }
};

struct PowerDouble
{
    YCurvePowerParams m_p;
    explicit PowerDouble(const YCurvePowerParams& p) : m_p(p) {}
    __m256d operator()(__m256d x) const
    {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d t = _mm256_mul_pd(_mm256_add_pd(x, _mm256_set1_pd(m_p.m_shift)), _mm256_set1_pd(m_p.m_scale));
        const __m256d rest = _mm256_max_pd(_mm256_sub_pd(one, VectorPowDouble(t, m_p.m_exponent1)), _mm256_setzero_pd());
        const __m256d q = VectorPowDouble(rest, m_p.m_exponent2);
        return _mm256_fmadd_pd(_mm256_sub_pd(one, q), _mm256_set1_pd(m_p.m_amplitude), _mm256_set1_pd(m_p.m_base));
    }
    double operator()(double x) const
    {
        const double rest = 1.0 - std::pow((x + m_p.m_shift) * m_p.m_scale, m_p.m_exponent1);
        return std::fma(1.0 - std::pow(rest > 0.0 ? rest : 0.0, m_p.m_exponent2), m_p.m_amplitude, m_p.m_base);
    }
};

// The two-sided power: each value's record chosen by x < split (the position widened to double),
// then the single power's steps in double with the library's power for every value, the scaling
// fused. Bound by the two library calls per value, it runs value by value.
template <typename T>
inline void TwoSidedPower(const YCurvePowerTwoSidedParams& p, T* dst, const T* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(src[i]);
        const YCurvePowerParams& side = x < p.m_split ? p.m_left : p.m_right;
        const double rest = 1.0 - std::pow((x + side.m_shift) * side.m_scale, side.m_exponent1);
        const double q = std::pow(rest > 0.0 ? rest : 0.0, side.m_exponent2);
        dst[i] = static_cast<T>(std::fma(1.0 - q, side.m_amplitude, side.m_base));
    }
}

// The sine kind: fma(sin(fma(x - origin, rate, -pi/2)), amplitude, base).
struct SineFloat
{
    float m_start, m_rate, m_level, m_span;
    explicit SineFloat(const YCurvePeriodicParams& p)
        : m_start(static_cast<float>(p.m_startX)), m_rate(static_cast<float>(p.m_rate2)),
          m_level(static_cast<float>(p.m_level)), m_span(static_cast<float>(p.m_span))
    {
    }
    __m256 operator()(__m256 x) const
    {
        const __m256 theta =
            _mm256_fmadd_ps(_mm256_sub_ps(x, _mm256_set1_ps(m_start)), _mm256_set1_ps(m_rate), _mm256_set1_ps(-1.5707964f));
        // The vector sine gives a NaN or infinite lane 0 when its step also holds a finite lane
        // beyond its range; the curve keeps such a position's NaN in its own lane.
        const __m256 invalid = _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), theta),
                                             _mm256_set1_ps(__builtin_inff()), _CMP_NLT_UQ);
        const __m256 sine = _mm256_blendv_ps(VectorSin(theta), _mm256_set1_ps(__builtin_nanf("")), invalid);
        return _mm256_fmadd_ps(sine, _mm256_set1_ps(m_span), _mm256_set1_ps(m_level));
    }
    float operator()(float x) const
    {
        return std::fma(std::sin(std::fma(x - m_start, m_rate, -1.5707964f)), m_span, m_level);
    }
};

struct SineDouble
{
    double m_start, m_rate, m_level, m_span;
    explicit SineDouble(const YCurvePeriodicParams& p)
        : m_start(p.m_startX), m_rate(p.m_rate2), m_level(p.m_level), m_span(p.m_span)
    {
    }
    __m256d operator()(__m256d x) const
    {
        const __m256d theta = _mm256_fmadd_pd(_mm256_sub_pd(x, _mm256_set1_pd(m_start)), _mm256_set1_pd(m_rate),
                                              _mm256_set1_pd(-1.5707963267948966));
        return _mm256_fmadd_pd(VectorSinDouble(theta), _mm256_set1_pd(m_span), _mm256_set1_pd(m_level));
    }
    double operator()(double x) const
    {
        return std::fma(std::sin(std::fma(x - m_start, m_rate, -1.5707963267948966)), m_span, m_level);
    }
};

} // namespace

namespace YKernelsAvx2
{

void CurvePowerFillFloat(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurvePowerAltMapFloat(p, dst, dst, n);
}

void CurvePowerAltMapFloat(const YCurvePowerParams* p, float* dst, const float* src, int32_t n)
{
    const PowerFloat k(*p);
    MapFloat841(dst, src, n, [&k](__m256 x) { return k(x); }, [&k](float x) { return k(x); });
}

void CurvePowerMapFloat(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    TwoSidedPower(*p, dst, src, n);
}

void CurveSineFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveSineMapFloat(p, dst, dst, n);
}

void CurveSineMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const SineFloat k(*p);
    MapFloat841(dst, src, n, [&k](__m256 x) { return k(x); }, [&k](float x) { return k(x); });
}

void CurvePowerFillDouble(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurvePowerAltMapDouble(p, dst, dst, n);
}

void CurvePowerAltMapDouble(const YCurvePowerParams* p, double* dst, const double* src, int32_t n)
{
    const PowerDouble k(*p);
    MapDouble421(dst, src, n, [&k](__m256d x) { return k(x); }, [&k](double x) { return k(x); });
}

void CurvePowerMapDouble(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    TwoSidedPower(*p, dst, src, n);
}

void CurveSineFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveSineMapDouble(p, dst, dst, n);
}

void CurveSineMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const SineDouble k(*p);
    MapDouble421(dst, src, n, [&k](__m256d x) { return k(x); }, [&k](double x) { return k(x); });
}

void CurveLinearFillFloat(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n)
{
    // The ramp of values itself: start + i*increment needs no multiplication by the slope per sample.
    FillFloatInDouble(dst, std::fma(p->m_slope, a, p->m_offset), b * p->m_slope, n, [](__m256d v) { return v; });
}

void CurveQuadraticFillFloat(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    FillFloat(dst, a, b, n, QuadraticFloat(*p));
}

void CurveQuadraticMapFloat(const YCurveQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    MapFloat(dst, src, n, QuadraticFloat(*p));
}

void CurveSqrtQuadraticFillFloat(const YCurveSqrtQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    FillFloatInDouble(dst, a, b, n, SqrtQuadratic(*p));
}

void CurveSqrtQuadraticMapFloat(const YCurveSqrtQuadraticParams* p, float* dst, const float* src, int32_t n)
{
    MapFloatInDouble(dst, src, n, SqrtQuadratic(*p));
}

void CurveCubicFillFloat(const YCurveCubicParams* p, float* dst, double a, double b, int32_t n)
{
    FillFloatInDouble(dst, a, b, n, Cubic(*p));
}

void CurveCubicMapFloat(const YCurveCubicParams* p, float* dst, const float* src, int32_t n)
{
    MapFloatInDouble(dst, src, n, Cubic(*p));
}

void CurveOffsetPolyFillFloat(const YCurveOffsetPolyParams* p, float* dst, double a, double b, int32_t n)
{
    // The shift joins the start once: position i is (a + shift) + i b.
    FillFloatInDouble(dst, a + p->m_shift, b, n, ShiftedPoly(*p));
}

void CurveOffsetPolyMapFloat(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n)
{
    MapFloatInDouble(dst, src, n, OffsetPoly(*p));
}

void CurveTwoSidedMapFloat(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    MapFloatInDouble(dst, src, n, TwoSided(*p));
}

void CurveStairFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveStairMapFloat(p, dst, dst, n);
}

void CurveStairMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat841(dst, src, n, [&k](__m256 x) { return k.Stair(x); }, [&k](float x) { return k.Stair(x); });
}

void CurvePulseFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m256 x) { return k.Pulse(x); });
}

void CurvePulseMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m256 x) { return k.Pulse(x); });
}

void CurveToothFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m256 x) { return k.Tooth(x); });
}

void CurveToothMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m256 x) { return k.Tooth(x); });
}

void CurveTriangleFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m256 x) { return k.Triangle(x); });
}

void CurveTriangleMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m256 x) { return k.Triangle(x); });
}

void CurveLinearFillDouble(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n)
{
    FillDouble(dst, std::fma(p->m_slope, a, p->m_offset), b * p->m_slope, n, [](__m256d v) { return v; });
}

void CurveQuadraticFillDouble(const YCurveQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    FillDouble(dst, a, b, n, Quadratic(*p));
}

void CurveQuadraticMapDouble(const YCurveQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, Quadratic(*p));
}

void CurveSqrtQuadraticFillDouble(const YCurveSqrtQuadraticParams* p, double* dst, double a, double b, int32_t n)
{
    FillDouble(dst, a, b, n, SqrtQuadratic(*p));
}

void CurveSqrtQuadraticMapDouble(const YCurveSqrtQuadraticParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, SqrtQuadratic(*p));
}

void CurveCubicFillDouble(const YCurveCubicParams* p, double* dst, double a, double b, int32_t n)
{
    FillDouble(dst, a, b, n, Cubic(*p));
}

void CurveCubicMapDouble(const YCurveCubicParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, Cubic(*p));
}

void CurveOffsetPolyFillDouble(const YCurveOffsetPolyParams* p, double* dst, double a, double b, int32_t n)
{
    FillDouble(dst, a + p->m_shift, b, n, ShiftedPoly(*p));
}

void CurveOffsetPolyMapDouble(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, OffsetPoly(*p));
}

void CurveTwoSidedMapDouble(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, TwoSided(*p));
}

void CurveStairFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveStairMapDouble(p, dst, dst, n);
}

void CurveStairMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble421(dst, src, n, [&k](__m256d x) { return k.Stair(x); }, [&k](double x) { return k.Stair(x); });
}

void CurvePulseFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m256d x) { return k.Pulse(x); });
}

void CurvePulseMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m256d x) { return k.Pulse(x); });
}

void CurveToothFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m256d x) { return k.Tooth(x); });
}

void CurveToothMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m256d x) { return k.Tooth(x); });
}

void CurveTriangleFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m256d x) { return k.Triangle(x); });
}

void CurveTriangleMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m256d x) { return k.Triangle(x); });
}

} // namespace YKernelsAvx2
