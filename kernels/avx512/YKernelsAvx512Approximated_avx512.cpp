// AVX-512 forms of the curve segments of the power and sine kinds, whose vector steps take the
// vector approximations (kernels/avx512/detail/YAvx512VectorMath.h) and whose last values take the
// C library, with the final scaling fused: y = fma(1 - Q, amplitude, base) with
// Q = max(1 - t^p, 0)^q, t = (x + shift)·scale, for the power; y = fma(sin(fma(x - start, rate,
// -pi/2)), amplitude, centre) for the sine. Float blocks take 16-lane steps while 16 values remain,
// then one 8-lane and one 4-lane step where that many remain, and the last 0 to 3 values one by
// one; double blocks 8-lane steps, one 4-lane and one 2-lane step, and the last value alone. The
// narrower steps run the 16- or 8-lane operations on a register whose other lanes hold a value
// that leaves the step's lanes as a step of that width gives them. In the vector steps a NaN rest
// 1 - t^p stays NaN (a position before the segment's start gives NaN there), in the last values it
// counts as 0. The vector sine decides its overflow rule over the step's lanes: a finite argument
// beyond its range gives the sine ±0, an infinite or NaN one NaN unless the step also holds such a
// finite one.
//
// The two-sided power takes the library's double power for every value, 8 values a step with each
// lane's half chosen by x < split (the position widened to double; a NaN takes the second half),
// then one at a time; it gives the other forms' bits but for the fused scaling.

#include "kernels/avx512/detail/YAvx512CurvePositions.h"
#include "kernels/avx512/detail/YAvx512VectorMath.h"
#include "kernels/curves/YCurveSegmentParams.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>

namespace
{

/// The single power kind on a copy of its record with every field rounded to float.
struct PowerFloat
{
    float m_shift, m_scale, m_base, m_amplitude, m_inner, m_outer;
    explicit PowerFloat(const YCurvePowerParams& p)
        : m_shift(static_cast<float>(p.m_shift)), m_scale(static_cast<float>(p.m_scale)),
          m_base(static_cast<float>(p.m_base)), m_amplitude(static_cast<float>(p.m_amplitude)),
          m_inner(static_cast<float>(p.m_exponent1)), m_outer(static_cast<float>(p.m_exponent2))
    {
    }
    YAVX512_INLINE __m512 operator()(__m512 x) const
    {
        const __m512 one = _mm512_set1_ps(1.0f);
        const __m512 t = _mm512_mul_ps(_mm512_add_ps(x, _mm512_set1_ps(m_shift)), _mm512_set1_ps(m_scale));
        // max gives its second operand for a NaN, so a NaN rest stays NaN.
        const __m512 rest =
            _mm512_max_ps(_mm512_setzero_ps(), _mm512_sub_ps(one, YAvx512Math::VectorPow(t, _mm512_set1_ps(m_inner))));
        const __m512 q = YAvx512Math::VectorPow(rest, _mm512_set1_ps(m_outer));
        return _mm512_fmadd_ps(_mm512_sub_ps(one, q), _mm512_set1_ps(m_amplitude), _mm512_set1_ps(m_base));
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
    YAVX512_INLINE __m512d operator()(__m512d x) const
    {
        const __m512d one = _mm512_set1_pd(1.0);
        const __m512d t = _mm512_mul_pd(_mm512_add_pd(x, _mm512_set1_pd(m_p.m_shift)), _mm512_set1_pd(m_p.m_scale));
        const __m512d rest =
            _mm512_max_pd(_mm512_setzero_pd(), _mm512_sub_pd(one, YAvx512Math::VectorPowDouble(t, m_p.m_exponent1)));
        const __m512d q = YAvx512Math::VectorPowDouble(rest, m_p.m_exponent2);
        return _mm512_fmadd_pd(_mm512_sub_pd(one, q), _mm512_set1_pd(m_p.m_amplitude), _mm512_set1_pd(m_p.m_base));
    }
    double operator()(double x) const
    {
        const double rest = 1.0 - std::pow((x + m_p.m_shift) * m_p.m_scale, m_p.m_exponent1);
        return std::fma(1.0 - std::pow(rest > 0.0 ? rest : 0.0, m_p.m_exponent2), m_p.m_amplitude, m_p.m_base);
    }
};

/// One value of the two-sided power: the record's half by x < split, the library's powers in
/// double and the scaling fused.
YAVX512_INLINE double TwoSidedPowerValue(const YCurvePowerTwoSidedParams& p, double x)
{
    const YCurvePowerParams& side = x < p.m_split ? p.m_left : p.m_right;
    const double rest = 1.0 - std::pow((x + side.m_shift) * side.m_scale, side.m_exponent1);
    return std::fma(1.0 - std::pow(rest > 0.0 ? rest : 0.0, side.m_exponent2), side.m_amplitude, side.m_base);
}

/// Eight values of the two-sided power from their positions in double: each lane's record fields
/// chosen by its mask, t in the lanes, the two library powers per value, the scaling in the lanes.
YAVX512_INLINE __m512d TwoSidedPower8(const YCurvePowerTwoSidedParams& p, __m512d x)
{
    const __mmask8 first = _mm512_cmp_pd_mask(x, _mm512_set1_pd(p.m_split), _CMP_LT_OQ);
    const auto field = [first](double left, double right) {
        return _mm512_mask_blend_pd(first, _mm512_set1_pd(right), _mm512_set1_pd(left));
    };
    const __m512d t = _mm512_mul_pd(_mm512_add_pd(x, field(p.m_left.m_shift, p.m_right.m_shift)),
                                    field(p.m_left.m_scale, p.m_right.m_scale));
    alignas(64) double lanes[8];
    _mm512_store_pd(lanes, t);
    for (int32_t k = 0; k < 8; ++k)
    {
        const YCurvePowerParams& side = (first >> k) & 1 ? p.m_left : p.m_right;
        const double rest = 1.0 - std::pow(lanes[k], side.m_exponent1);
        lanes[k] = std::pow(rest > 0.0 ? rest : 0.0, side.m_exponent2);
    }
    return _mm512_fmadd_pd(_mm512_sub_pd(_mm512_set1_pd(1.0), _mm512_load_pd(lanes)),
                           field(p.m_left.m_amplitude, p.m_right.m_amplitude), field(p.m_left.m_base, p.m_right.m_base));
}

/// The sine kind on the record's fields rounded to float.
struct SineFloat
{
    float m_start, m_rate, m_level, m_span;
    explicit SineFloat(const YCurvePeriodicParams& p)
        : m_start(static_cast<float>(p.m_startX)), m_rate(static_cast<float>(p.m_rate2)),
          m_level(static_cast<float>(p.m_level)), m_span(static_cast<float>(p.m_span))
    {
    }
    YAVX512_INLINE __m512 operator()(__m512 x) const
    {
        const __m512 theta =
            _mm512_fmadd_ps(_mm512_sub_ps(x, _mm512_set1_ps(m_start)), _mm512_set1_ps(m_rate), _mm512_set1_ps(-1.5707964f));
        return _mm512_fmadd_ps(YAvx512Math::VectorSin(theta), _mm512_set1_ps(m_span), _mm512_set1_ps(m_level));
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
    YAVX512_INLINE __m512d operator()(__m512d x) const
    {
        const __m512d theta = _mm512_fmadd_pd(_mm512_sub_pd(x, _mm512_set1_pd(m_start)), _mm512_set1_pd(m_rate),
                                              _mm512_set1_pd(-1.5707963267948966));
        return _mm512_fmadd_pd(YAvx512Math::VectorSinDouble<true>(theta), _mm512_set1_pd(m_span), _mm512_set1_pd(m_level));
    }
    double operator()(double x) const
    {
        return std::fma(std::sin(std::fma(x - m_start, m_rate, -1.5707963267948966)), m_span, m_level);
    }
};

} // namespace

namespace YKernelsAvx512
{

void CurvePowerFillFloat(const YCurvePowerParams* p, float* dst, double a, double b, int32_t n)
{
    YAvx512::RampPositions(dst, a, b, n);
    CurvePowerAltMapFloat(p, dst, dst, n);
}

void CurvePowerAltMapFloat(const YCurvePowerParams* p, float* dst, const float* src, int32_t n)
{
    const PowerFloat k(*p);
    YAvx512::MapSteps16841(dst, src, n, 1.0f, [&k](__m512 x) { return k(x); }, [&k](float x) { return k(x); });
}

void CurvePowerMapFloat(const YCurvePowerTwoSidedParams* p, float* dst, const float* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(dst + i, _mm512_cvtpd_ps(TwoSidedPower8(*p, _mm512_cvtps_pd(_mm256_loadu_ps(src + i)))));
    for (; i < n; ++i)
        dst[i] = static_cast<float>(TwoSidedPowerValue(*p, static_cast<double>(src[i])));
}

void CurveSineFillFloat(const YCurvePeriodicParams* p, float* dst, double a, double b, int32_t n)
{
    YAvx512::RampPositions(dst, a, b, n);
    CurveSineMapFloat(p, dst, dst, n);
}

void CurveSineMapFloat(const YCurvePeriodicParams* p, float* dst, const float* src, int32_t n)
{
    // The unused lanes of the narrower steps sit at the start, whose argument is never beyond range.
    const SineFloat k(*p);
    YAvx512::MapSteps16841(dst, src, n, k.m_start, [&k](__m512 x) { return k(x); }, [&k](float x) { return k(x); });
}

void CurvePowerFillDouble(const YCurvePowerParams* p, double* dst, double a, double b, int32_t n)
{
    YAvx512::RampPositions(dst, a, b, n);
    CurvePowerAltMapDouble(p, dst, dst, n);
}

void CurvePowerAltMapDouble(const YCurvePowerParams* p, double* dst, const double* src, int32_t n)
{
    const PowerDouble k(*p);
    YAvx512::MapSteps8421(dst, src, n, 1.0, [&k](__m512d x) { return k(x); }, [&k](double x) { return k(x); });
}

void CurvePowerMapDouble(const YCurvePowerTwoSidedParams* p, double* dst, const double* src, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(dst + i, TwoSidedPower8(*p, _mm512_loadu_pd(src + i)));
    for (; i < n; ++i)
        dst[i] = TwoSidedPowerValue(*p, src[i]);
}

void CurveSineFillDouble(const YCurvePeriodicParams* p, double* dst, double a, double b, int32_t n)
{
    YAvx512::RampPositions(dst, a, b, n);
    CurveSineMapDouble(p, dst, dst, n);
}

void CurveSineMapDouble(const YCurvePeriodicParams* p, double* dst, const double* src, int32_t n)
{
    const SineDouble k(*p);
    YAvx512::MapSteps8421(dst, src, n, k.m_start, [&k](__m512d x) { return k(x); }, [&k](double x) { return k(x); });
}

} // namespace YKernelsAvx512
