// SSE2 forms of the curve segment kernels.

#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <cmath>

using YSse2::ForBlocks;
using YSse2::ForBlocksDouble;

namespace
{

// floor for every double (exact; values of magnitude 2^52 and above, infinities and NaN pass).
YSSE2_INLINE __m128d FloorDouble(__m128d v)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    // At 2^52 the spacing of doubles is exactly 1, so a sum with it has no room for a fraction.
    // The add and the subtract must both be carried out as written; folding them together would
    // return the input unrounded.
    const __m128d magic = _mm_set1_pd(4503599627370496.0);
    const __m128d magnitude = _mm_andnot_pd(sign, v);
    // Adding and taking away 2^52 rounds the magnitude to an integer; the sign goes back after.
    const __m128d rounded = _mm_or_pd(_mm_sub_pd(_mm_add_pd(magnitude, magic), magic), _mm_and_pd(sign, v));
    // Rounding goes to nearest, so the result can land one above the floor; the mask turns 1.0
    // into a correction only in those lanes. 1.7 rounds to 2, which is greater, and becomes 1;
    // -1.2 rounds to -1 and becomes -2; -1.5 rounds to -2 and stays.
    const __m128d floored = _mm_sub_pd(rounded, _mm_and_pd(_mm_cmpgt_pd(rounded, v), _mm_set1_pd(1.0)));
    // From 2^52 on a double has no fraction, and the trick above could alter it, so v itself is
    // returned. NaN fails this comparison and comes out of the arithmetic path still as NaN.
    const __m128d integral = _mm_cmpge_pd(magnitude, magic);
    return _mm_or_pd(_mm_and_pd(integral, v), _mm_andnot_pd(integral, floored));
}

// 32-bit truncation toward zero of two doubles into the two low integer lanes (the integer minimum
// when out of range).
YSSE2_INLINE __m128i TruncateDouble(__m128d v)
{
    // The two high integer lanes come back as zero, so callers may use only the low pair. -1.7
    // gives -1, not -2, which is where this differs from FloorDouble.
    return _mm_cvttpd_epi32(v);
}

// Bitwise choice per lane: mask lanes must be all ones or all zeros, as the SSE comparisons
// produce them, since a partly set lane would mix the bits of both values. Both values are
// computed before the choice, so neither side is skipped.
YSSE2_INLINE __m128d Select(__m128d mask, __m128d yes, __m128d no)
{
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

YSSE2_INLINE __m128 Select(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Float blocks evaluated in double lanes and narrowed on store. f maps two doubles to two doubles.
template <typename F>
YSSE2_INLINE void MapFloatInDouble(float* dst, const float* src, int32_t n, F f)
{
    // A block is read in full before its four results are stored, so dst may be the same array as
    // src. With n = 7 one block of four runs and three values go through the tail; n of zero or
    // less writes nothing.
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 v = _mm_loadu_ps(src + i);
        const __m128d lo = f(_mm_cvtps_pd(v));
        // The widening conversion reads only the two low floats, so the high pair is moved down
        // first.
        const __m128d hi = f(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
        _mm_storeu_ps(dst + i, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
    }
    for (; i < n; ++i)
    {
        // The tail runs the same two-lane f with zero in the upper lane; that lane's result is
        // dropped and only the low one is stored, so tail values go through the same operations as
        // block values.
        const __m128d x = _mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(src + i));
        _mm_store_ss(dst + i, _mm_cvtsd_ss(_mm_setzero_ps(), f(x)));
    }
}

// Fill counterpart of MapFloatInDouble: the positions are made in double and only the result of f
// is narrowed, so a position is not rounded to float before the curve is evaluated.
template <typename F>
YSSE2_INLINE void FillFloatInDouble(float* dst, double a, double b, int32_t n, F f)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // Ramp is given the sample index itself, not a running sum, so no state is carried from
        // one block to the next.
        const __m128d lo = f(YSse2::LanesD2::Ramp(a, b, i));
        const __m128d hi = f(YSse2::LanesD2::Ramp(a, b, i + 2));
        _mm_storeu_ps(dst + i, _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
    }
    for (; i < n; ++i)
        _mm_store_ss(dst + i, _mm_cvtsd_ss(_mm_setzero_ps(), f(YSse2::LaneD1::Ramp(a, b, i))));
}

// Evaluates f in single precision, four lanes wide, where MapFloatInDouble widens first. Each step
// loads before it stores at the same index, which the fills that call a map with dst as both
// arrays depend on; arrays that overlap at a shift are not covered by this.
template <typename F>
YSSE2_INLINE void MapFloat(float* dst, const float* src, int32_t n, F f)
{
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f(L::Load(src + i))); });
}

// Positions reach f already as floats here, so f works on rounded positions, in contrast to
// FillFloatInDouble.
template <typename F>
YSSE2_INLINE void FillFloat(float* dst, double a, double b, int32_t n, F f)
{
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f(L::Ramp(a, b, i))); });
}

// Double form of MapFloat, with the same rule: dst may equal src, and CurveStairFillDouble uses it
// that way.
template <typename F>
YSSE2_INLINE void MapDouble(double* dst, const double* src, int32_t n, F f)
{
    ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f(L::Load(src + i))); });
}

template <typename F>
YSSE2_INLINE void FillDouble(double* dst, double a, double b, int32_t n, F f)
{
    ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, f(L::Ramp(a, b, i))); });
}

// The ramp (or the constant a when the step is negligible or NaN) written first; the caller maps it
// in place.
void RampFirst(float* dst, double a, double b, int32_t n)
{
    // The test is on the step alone, so one decision covers the whole block and a block is either
    // entirely constant or entirely a ramp.
    if (!YCurveFillAdvances(b))
    {
        const __m128 c = _mm_set1_ps(static_cast<float>(a));
        ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, c); });
    }
    else
        YKernels::FillRamp(dst, n, a, b);
}

// Overload for double output, picked by the type of dst. Here a is stored without narrowing, so
// the mapping that follows sees the full-precision position.
void RampFirst(double* dst, double a, double b, int32_t n)
{
    if (!YCurveFillAdvances(b))
    {
        const __m128d c = _mm_set1_pd(a);
        ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, c); });
    }
    else
        YKernels::FillRampDouble(dst, n, a, b);
}

// Coefficients are narrowed to float and spread over the lanes once, at construction, so the
// per-sample work is two multiplications and two additions. The object keeps no reference to the
// parameters.
struct QuadraticFloat
{
    __m128 m_a2, m_a1, m_a0;
    explicit QuadraticFloat(const YCurveQuadraticParams& p)
        : m_a2(_mm_set1_ps(static_cast<float>(p.m_a2))), m_a1(_mm_set1_ps(static_cast<float>(p.m_a1))),
          m_a0(_mm_set1_ps(static_cast<float>(p.m_a0)))
    {
    }
    // Horner's scheme: with a2 = 2, a1 = 3, a0 = 1 and x = 2 this gives (2 * 2 + 3) * 2 + 1 = 15.
    YSSE2_INLINE __m128 operator()(__m128 x) const { return _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(m_a2, x), m_a1), x), m_a0); }
};

// The same polynomial with unnarrowed coefficients. It serves the double kernels and is the outer
// step of SqrtQuadratic; the float quadratic kernels use QuadraticFloat instead.
struct Quadratic
{
    __m128d m_a2, m_a1, m_a0;
    explicit Quadratic(const YCurveQuadraticParams& p)
        : m_a2(_mm_set1_pd(p.m_a2)), m_a1(_mm_set1_pd(p.m_a1)), m_a0(_mm_set1_pd(p.m_a0))
    {
    }
    YSSE2_INLINE __m128d operator()(__m128d x) const { return _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(m_a2, x), m_a1), x), m_a0); }
};

// A quadratic applied to u = rootOffset + rootScale * sqrt(radicandOffset + radicandSlope * x).
// With slope 1, offset 0, root scale 2 and root offset 1, x = 9 gives u = 2 * 3 + 1 = 7, and the
// quadratic is then taken at 7.
struct SqrtQuadratic
{
    Quadratic m_outer;
    __m128d m_rootOffset, m_radicandOffset, m_radicandSlope, m_rootScale;
    // The three coefficients are handed to YCurveQuadraticParams by position, so their order here
    // has to match that type.
    explicit SqrtQuadratic(const YCurveSqrtQuadraticParams& p)
        : m_outer(YCurveQuadraticParams{p.m_a2, p.m_a1, p.m_a0}), m_rootOffset(_mm_set1_pd(p.m_rootOffset)),
          m_radicandOffset(_mm_set1_pd(p.m_radicandOffset)), m_radicandSlope(_mm_set1_pd(p.m_radicandSlope)),
          m_rootScale(_mm_set1_pd(p.m_rootScale))
    {
    }
    YSSE2_INLINE __m128d operator()(__m128d x) const
    {
        // max returns its second operand for a NaN radicand, so NaN counts as 0 like a negative one.
        const __m128d radicand = _mm_max_pd(_mm_add_pd(_mm_mul_pd(m_radicandSlope, x), m_radicandOffset), _mm_setzero_pd());
        // Where the radicand was clamped the root is 0, so with a finite root scale the curve
        // stays flat at the quadratic's value for m_rootOffset instead of turning into NaN.
        return m_outer(_mm_add_pd(_mm_mul_pd(m_rootScale, _mm_sqrt_pd(radicand)), m_rootOffset));
    }
};

// Cubic by Horner's scheme, evaluated in double for float blocks too. With c3..c0 = 1, 2, 3, 4 and
// x = 2 the steps are 4, 11 and 26.
struct Cubic
{
    __m128d m_c3, m_c2, m_c1, m_c0;
    explicit Cubic(const YCurveCubicParams& p)
        : m_c3(_mm_set1_pd(p.m_c3)), m_c2(_mm_set1_pd(p.m_c2)), m_c1(_mm_set1_pd(p.m_c1)), m_c0(_mm_set1_pd(p.m_c0))
    {
    }
    YSSE2_INLINE __m128d operator()(__m128d x) const
    {
        return _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(m_c3, x), m_c2), x), m_c1), x), m_c0);
    }
};

// Polynomial of degree four in u = x + m_shift, not in x, so the coefficients are only meaningful
// together with their shift.
struct OffsetPoly
{
    __m128d m_shift, m_q4, m_q3, m_q2, m_q1, m_q0;
    explicit OffsetPoly(const YCurveOffsetPolyParams& p)
        : m_shift(_mm_set1_pd(p.m_shift)), m_q4(_mm_set1_pd(p.m_q4)), m_q3(_mm_set1_pd(p.m_q3)), m_q2(_mm_set1_pd(p.m_q2)),
          m_q1(_mm_set1_pd(p.m_q1)), m_q0(_mm_set1_pd(p.m_q0))
    {
    }
    YSSE2_INLINE __m128d operator()(__m128d x) const
    {
        const __m128d u = _mm_add_pd(x, m_shift);
        const __m128d u2 = _mm_mul_pd(u, u);
        // The terms are grouped around u^2 instead of a single Horner chain, which lets
        // independent parts run side by side. With every coefficient 1 and u = 2, inner is 3 + 4 =
        // 7 and the result 3 + 4 * 7 = 31. Regrouping can change the last bits of the result.
        const __m128d inner = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m_q3, u), m_q2), _mm_mul_pd(u2, m_q4));
        return _mm_add_pd(_mm_add_pd(_mm_mul_pd(m_q1, u), m_q0), _mm_mul_pd(u2, inner));
    }
};

// Evaluates both polynomials for every lane and picks afterwards, since two neighbouring lanes may
// lie on different sides. x equal to the split takes the right side, and so does NaN, because it
// fails the less-than test.
struct TwoSided
{
    OffsetPoly m_left, m_right;
    __m128d m_split;
    explicit TwoSided(const YCurveTwoSidedParams& p) : m_left(p.m_left), m_right(p.m_right), m_split(_mm_set1_pd(p.m_split)) {}
    YSSE2_INLINE __m128d operator()(__m128d x) const { return Select(_mm_cmplt_pd(x, m_split), m_left(x), m_right(x)); }
};

// The power kinds go through the C library's power function lane by lane: no vector power
// function rounds like it.
float PowerFloat(const YCurvePowerParams& p, float x)
{
    // Parameters are narrowed before use, so the whole expression, including the power function,
    // runs in single precision.
    const float q = std::pow((x + static_cast<float>(p.m_shift)) * static_cast<float>(p.m_scale),
                             static_cast<float>(p.m_exponent1));
    // The comparison below turns a negative or NaN rest into 0, so the second power gets no
    // negative base. With shift 0, scale 1, exponents 2 and 0.5, base 1 and amplitude 10, x = 0.6
    // gives q = 0.36, rest = 0.64, root 0.8 and a result of about 3.
    const float rest = 1.0f - q;
    return static_cast<float>(p.m_base) +
           static_cast<float>(p.m_amplitude) * (1.0f - std::pow(rest > 0.0f ? rest : 0.0f, static_cast<float>(p.m_exponent2)));
}

// Same formula and same clamping as PowerFloat, in double; a change to one needs the matching
// change in the other. PowerTwoSided uses this one for float blocks as well.
double Power(const YCurvePowerParams& p, double x)
{
    const double q = std::pow((x + p.m_shift) * p.m_scale, p.m_exponent1);
    const double rest = 1.0 - q;
    return p.m_base + p.m_amplitude * (1.0 - std::pow(rest > 0.0 ? rest : 0.0, p.m_exponent2));
}

// Only the chosen side is computed, unlike TwoSided, but the boundary rule is the same: the split
// itself and NaN go right.
double PowerTwoSided(const YCurvePowerTwoSidedParams& p, double x)
{
    return x < p.m_split ? Power(p.m_left, x) : Power(p.m_right, x);
}

// The periodic kinds share their measure from startX; each reads its own fields.
struct PeriodicFloat
{
    // The meaning of a field depends on the shape. Stair reads m_rate1 as steps per unit of x and
    // m_rate2 as the rise per step, and ignores m_span; Tooth takes its frequency from m_rate1,
    // Pulse and Triangle from m_rate2. In Pulse m_span is the second output value, while Tooth and
    // Triangle add a share of it to m_level.
    __m128 m_start, m_level, m_span, m_rate1, m_rate2;
    explicit PeriodicFloat(const YCurvePeriodicParams& p)
        : m_start(_mm_set1_ps(static_cast<float>(p.m_startX))), m_level(_mm_set1_ps(static_cast<float>(p.m_level))),
          m_span(_mm_set1_ps(static_cast<float>(p.m_span))), m_rate1(_mm_set1_ps(static_cast<float>(p.m_rate1))),
          m_rate2(_mm_set1_ps(static_cast<float>(p.m_rate2)))
    {
    }
    YSSE2_INLINE __m128 D(__m128 x) const { return _mm_sub_ps(x, m_start); }
    // Measured from the floor, not by truncation, so the pattern repeats unbroken before the
    // start: -0.25 gives 0.75.
    YSSE2_INLINE __m128 Frac(__m128 m) const { return _mm_sub_ps(m, YSse2::Floor(m)); }
    YSSE2_INLINE __m128 Stair(__m128 x) const
    {
        // Truncation goes toward zero, so the step just before the start shares the height of the
        // first one. With start 0, level 1, rate1 2 and rate2 0.5, x = 1.3 gives 2.6, cut to 2,
        // and a value of 2.
        return _mm_add_ps(m_level, _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(D(x), m_rate1))), m_rate2));
    }
    YSSE2_INLINE __m128 Pulse(__m128 x) const
    {
        // k counts half periods and its lowest bit picks the value: even gives m_level, odd gives
        // m_span. NaN and products beyond 32 bits convert to the integer minimum, which is even,
        // so they yield m_level.
        const __m128i k = _mm_cvttps_epi32(_mm_mul_ps(D(x), m_rate2));
        const __m128i one = _mm_set1_epi32(1);
        return Select(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, one), one)), m_span, m_level);
    }
    // Rises from m_level towards m_level + m_span and drops back at each whole period. With level
    // 1 and span 4, a product of 2.25 leaves the fraction 0.25 and gives 2.
    YSSE2_INLINE __m128 Tooth(__m128 x) const { return _mm_add_ps(m_level, _mm_mul_ps(Frac(_mm_mul_ps(D(x), m_rate1)), m_span)); }
    YSSE2_INLINE __m128 Triangle(__m128 x) const
    {
        const __m128 one = _mm_set1_ps(1.0f);
        // Maps the fraction 0..1 to -1..1, so that 1 - |t| is 0 at the ends of a period and 1 in
        // its middle: a fraction of 0.75 gives t = 0.5 and half of m_span above m_level.
        const __m128 t = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), Frac(_mm_mul_ps(D(x), m_rate2))), one);
        return _mm_add_ps(m_level, _mm_mul_ps(_mm_sub_ps(one, YSse2::Abs(t)), m_span));
    }
};

// Two-lane double form of PeriodicFloat, with the same use of each field and unnarrowed
// parameters. The shapes must be kept in step with the float ones.
struct PeriodicDouble
{
    __m128d m_start, m_level, m_span, m_rate1, m_rate2;
    explicit PeriodicDouble(const YCurvePeriodicParams& p)
        : m_start(_mm_set1_pd(p.m_startX)), m_level(_mm_set1_pd(p.m_level)), m_span(_mm_set1_pd(p.m_span)),
          m_rate1(_mm_set1_pd(p.m_rate1)), m_rate2(_mm_set1_pd(p.m_rate2))
    {
    }
    YSSE2_INLINE __m128d D(__m128d x) const { return _mm_sub_pd(x, m_start); }
    // The result can round up to exactly 1 when m is negative and tiny: -1e-20 has the floor -1,
    // and the difference is 1.0 in double.
    YSSE2_INLINE __m128d Frac(__m128d m) const { return _mm_sub_pd(m, FloorDouble(m)); }
    YSSE2_INLINE __m128d Stair(__m128d x) const
    {
        // The integer conversion back to double reads the two low lanes, just where TruncateDouble
        // leaves its results.
        return _mm_add_pd(m_level, _mm_mul_pd(_mm_cvtepi32_pd(TruncateDouble(_mm_mul_pd(D(x), m_rate1))), m_rate2));
    }
    YSSE2_INLINE __m128d Pulse(__m128d x) const
    {
        const __m128i k = TruncateDouble(_mm_mul_pd(D(x), m_rate2));
        const __m128i one = _mm_set1_epi32(1);
        // Widen the two low 32-bit results to 64-bit lane masks.
        const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(k, one), one);
        // Doubling each 32-bit mask gives both halves of a double lane the same bits. Used
        // directly, the first double lane would take its low half from one sample's mask and its
        // high half from the other's.
        return Select(_mm_castsi128_pd(_mm_unpacklo_epi32(odd, odd)), m_span, m_level);
    }
    YSSE2_INLINE __m128d Tooth(__m128d x) const { return _mm_add_pd(m_level, _mm_mul_pd(Frac(_mm_mul_pd(D(x), m_rate1)), m_span)); }
    YSSE2_INLINE __m128d Triangle(__m128d x) const
    {
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d t = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(2.0), Frac(_mm_mul_pd(D(x), m_rate2))), one);
        // Clearing the sign bit with the -0.0 mask gives |t|.
        return _mm_add_pd(m_level, _mm_mul_pd(_mm_sub_pd(one, _mm_andnot_pd(_mm_set1_pd(-0.0), t)), m_span));
    }
};

// Sine goes through the C library's sine lane by lane, for the same reason as the power kinds.
template <typename T>
void SineBlock(const YCurvePeriodicParams& p, T* dst, const T* src, int32_t n)
{
    // A quarter turn is taken off the phase, so the wave begins at its lowest point: at x = start
    // the sine is -1 and the value is level - span, and half a turn later it is level + span.
    // m_rate2 is therefore in radians per unit of x.
    const T halfPi = sizeof(T) == 4 ? static_cast<T>(1.5707964f) : static_cast<T>(1.5707963267948966);
    const T start = static_cast<T>(p.m_startX);
    const T level = static_cast<T>(p.m_level);
    const T span = static_cast<T>(p.m_span);
    const T rate = static_cast<T>(p.m_rate2);
    // Each input is read before its output is written, so the sine fills can pass the ramp's own
    // array as src.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = level + std::sin((src[i] - start) * rate - halfPi) * span;
}

} // namespace

namespace YKernelsSse2
{

// Uses slope * (a + i * b) + offset = (a * slope + offset) + i * (b * slope). With a = 2, b = 0.5,
// slope 4 and offset 1 the ramp starts at 9 and rises by 2, so sample 3 is 15, the same as the
// line at x = 3.5.
void CurveLinearFillFloat(const YCurveLinearParams* p, float* dst, double a, double b, int32_t n)
{
    // The ramp of values itself: start + i*increment needs no multiplication by the slope per sample.
    FillFloatInDouble(dst, a * p->m_slope + p->m_offset, b * p->m_slope, n, [](__m128d v) { return v; });
}

void CurveLinearMapFloat(const YCurveLinearParams* p, float* dst, const float* src, int32_t n)
{
    // Slope and offset are narrowed first, while the fill above works in double, so the two can
    // differ in the last bits for the same positions.
    YKernels::ScaleOffset(dst, src, n, static_cast<float>(p->m_slope), static_cast<float>(p->m_offset));
}

void CurveQuadraticFillFloat(const YCurveQuadraticParams* p, float* dst, double a, double b, int32_t n)
{
    // The plain quadratic is the polynomial kind that stays in single precision for float blocks;
    // the square-root, cubic and offset kinds below go through double lanes.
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
    FillFloatInDouble(dst, a, b, n, OffsetPoly(*p));
}

void CurveOffsetPolyMapFloat(const YCurveOffsetPolyParams* p, float* dst, const float* src, int32_t n)
{
    MapFloatInDouble(dst, src, n, OffsetPoly(*p));
}

void CurveTwoSidedMapFloat(const YCurveTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    // The split is compared in double with the widened sample. A float 0.1 is slightly above the
    // double 0.1, so with a split of 0.1 it falls on the right side.
    MapFloatInDouble(dst, src, n, TwoSided(*p));
}

void CurvePowerFillFloat(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n)
{
    // The ramp has to be complete before the mapping, which then overwrites each position in dst
    // with its curve value. Positions are thus rounded to float before the power function sees
    // them.
    RampFirst(dst, a, b, n);
    CurvePowerAltMapFloat(p, dst, dst, n);
}

// Takes the one-sided parameters and serves CurvePowerFillFloat; the function named
// CurvePowerMapFloat takes the two-sided ones.
void CurvePowerAltMapFloat(const YCurvePowerParams* p, float* dst, const float* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = PowerFloat(*p, src[i]);
}

void CurvePowerMapFloat(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    // Unlike the one-sided float map, each sample is widened and the power evaluated in double,
    // with one rounding to float at the end.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(PowerTwoSided(*p, src[i]));
}

void CurveStairFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // The steps are cut from the float ramp stored in dst, so a position rounded across a step
    // edge lands on the neighbouring step. With a negligible step in x the whole block gets the
    // height at a.
    RampFirst(dst, a, b, n);
    CurveStairMapFloat(p, dst, dst, n);
}

void CurveStairMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m128 x) { return k.Stair(x); });
}

void CurvePulseFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // Pulse, tooth and triangle fills evaluate the shape straight from the generated lanes in one
    // pass, without storing a ramp first and without the test for a negligible step that RampFirst
    // makes.
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m128 x) { return k.Pulse(x); });
}

void CurvePulseMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m128 x) { return k.Pulse(x); });
}

void CurveToothFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m128 x) { return k.Tooth(x); });
}

void CurveToothMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m128 x) { return k.Tooth(x); });
}

void CurveTriangleFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    const PeriodicFloat k(*p);
    FillFloat(dst, a, b, n, [&k](__m128 x) { return k.Triangle(x); });
}

void CurveTriangleMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    const PeriodicFloat k(*p);
    MapFloat(dst, src, n, [&k](__m128 x) { return k.Triangle(x); });
}

void CurveSineFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    // Sine works one sample at a time through the library, so the positions are laid down in dst
    // first and replaced in order.
    RampFirst(dst, a, b, n);
    CurveSineMapFloat(p, dst, dst, n);
}

void CurveSineMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    SineBlock(*p, dst, src, n);
}

void CurveLinearFillDouble(const YCurveLinearParams* p, double* dst, double a, double b, int32_t n)
{
    // Start and step of the value ramp are computed once per call; the identity function then just
    // passes the generated lanes to the store.
    FillDouble(dst, a * p->m_slope + p->m_offset, b * p->m_slope, n, [](__m128d v) { return v; });
}

void CurveLinearMapDouble(const YCurveLinearParams* p, double* dst, const double* src, int32_t n)
{
    YKernels::ScaleOffsetDouble(dst, src, n, p->m_slope, p->m_offset);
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
    // The same functor as in the float kernel, so the clamping of a negative or NaN radicand holds
    // here too; only the narrowing on store is absent.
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
    FillDouble(dst, a, b, n, OffsetPoly(*p));
}

void CurveOffsetPolyMapDouble(const YCurveOffsetPolyParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, OffsetPoly(*p));
}

void CurveTwoSidedMapDouble(const YCurveTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    MapDouble(dst, src, n, TwoSided(*p));
}

void CurvePowerFillDouble(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n)
{
    // Same two passes as the float fill, but the stored ramp keeps double precision, so no
    // position is narrowed on the way.
    RampFirst(dst, a, b, n);
    CurvePowerAltMapDouble(p, dst, dst, n);
}

void CurvePowerAltMapDouble(const YCurvePowerParams* p, double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Power(*p, src[i]);
}

// Two-sided parameters again, despite the plain name; CurvePowerAltMapDouble above is the
// one-sided map.
void CurvePowerMapDouble(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = PowerTwoSided(*p, src[i]);
}

void CurveStairFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    // Depends on MapDouble loading a block before storing over it, because dst is both input and
    // output of the second pass.
    RampFirst(dst, a, b, n);
    CurveStairMapDouble(p, dst, dst, n);
}

void CurveStairMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    // The parameters are spread over lanes once per call, outside the loop, and the lambda refers
    // to this local object, which lives until the map returns.
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m128d x) { return k.Stair(x); });
}

void CurvePulseFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m128d x) { return k.Pulse(x); });
}

void CurvePulseMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m128d x) { return k.Pulse(x); });
}

void CurveToothFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m128d x) { return k.Tooth(x); });
}

void CurveToothMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m128d x) { return k.Tooth(x); });
}

void CurveTriangleFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    const PeriodicDouble k(*p);
    FillDouble(dst, a, b, n, [&k](__m128d x) { return k.Triangle(x); });
}

void CurveTriangleMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const PeriodicDouble k(*p);
    MapDouble(dst, src, n, [&k](__m128d x) { return k.Triangle(x); });
}

void CurveSineFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    RampFirst(dst, a, b, n);
    CurveSineMapDouble(p, dst, dst, n);
}

void CurveSineMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    // The element type of dst selects the double sine and the double quarter-turn constant, so
    // nothing is narrowed.
    SineBlock(*p, dst, src, n);
}

} // namespace YKernelsSse2
