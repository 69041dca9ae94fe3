// AVX-512 forms of the stereo kernels: mid/side conversion, the balance law with and without its
// pan-law scale, fixed and ramped, and the width matrix. The balance coefficients of gain g and
// balance p (positive favours the right output) are, for p >= 0,
//   left to left fma(-p, g, g), right to left 0, left to right p·g, right to right g,
// and for p < 0 the mirror image g, p·(-g), 0, fma(p, g, g); a NaN balance is the centre, as in
// every form. The ramped kernels' steps of eight lanes take (1 - p)·g and (1 + p)·g for the fused
// coefficients. Every output sample is the sum of its two products with the second product fused
// into the first (and the sum fused onto the output when adding). Ramped parameters take the value
// fma(i, step, start) in float at sample i. The SSE2 forms round every product and sum apart, so
// these kernels differ from them in the last bits; the mid/side conversions give their bits.

#include "kernels/avx512/detail/YAvx512DoubleLanes.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>
#include <cstring>

using YAvx512::ForSteps;

namespace
{

template <typename V>
struct Matrix
{
    V m_a11;
    V m_a12;
    V m_a21;
    V m_a22;
};

/// yes where p >= 0 (or NaN), else no.
YAVX512_INLINE __m512 WhereNotNegative(__m512 p, __m512 yes, __m512 no)
{
    return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(p, _mm512_setzero_ps(), _CMP_NLT_UQ), no, yes);
}

YAVX512_INLINE __m256 WhereNotNegative(__m256 p, __m256 yes, __m256 no)
{
    return _mm256_blendv_ps(no, yes, _mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_NLT_UQ));
}

YAVX512_INLINE __m128 WhereNotNegative(__m128 p, __m128 yes, __m128 no)
{
    return _mm_blendv_ps(no, yes, _mm_cmp_ps(p, _mm_setzero_ps(), _CMP_NLT_UQ));
}

/// 0 where p is NaN, else p.
YAVX512_INLINE __m512 NanToZero(__m512 p)
{
    return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(p, p, _CMP_ORD_Q), p);
}

YAVX512_INLINE __m256 NanToZero(__m256 p)
{
    return _mm256_and_ps(p, _mm256_cmp_ps(p, p, _CMP_ORD_Q));
}

YAVX512_INLINE __m128 NanToZero(__m128 p)
{
    return _mm_and_ps(p, _mm_cmp_ps(p, p, _CMP_ORD_Q));
}

/// The balance coefficients of g and p by the rows above; Bracketed takes (1 - p)·g and (1 + p)·g
/// for the fused ones.
template <typename L, bool Bracketed = false, typename V>
YAVX512_INLINE Matrix<V> BalanceMatrix(V g, V p)
{
    const V zero = L::Set(0.0f);
    const V one = L::Set(1.0f);
    p = NanToZero(p);
    const V reduced = Bracketed ? YAvx512::Mul(YAvx512::Sub(one, p), g) : YAvx512::NegMulAdd(p, g, g);
    const V raised = Bracketed ? YAvx512::Mul(YAvx512::Add(one, p), g) : YAvx512::MulAdd(p, g, g);
    return {WhereNotNegative(p, reduced, g), WhereNotNegative(p, zero, YAvx512::Mul(p, YAvx512::FlipSign(g))),
            WhereNotNegative(p, YAvx512::Mul(p, g), zero), WhereNotNegative(p, g, raised)};
}

/// The pan-law scale 1 + (e − 1)·|p|, the difference rounded, then one fused step; a NaN pan is
/// the centre, scale 1.
template <typename L, typename V>
YAVX512_INLINE V PanLawScale(V p, V e)
{
    return YAvx512::MulAdd(YAvx512::Abs(NanToZero(p)), YAvx512::Sub(e, L::Set(1.0f)), L::Set(1.0f));
}

template <typename L, typename V>
YAVX512_INLINE Matrix<V> Broadcast(const Matrix<float>& m)
{
    return {L::Set(m.m_a11), L::Set(m.m_a12), L::Set(m.m_a21), L::Set(m.m_a22)};
}

template <typename L, typename V>
YAVX512_INLINE void ApplyMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t i,
                                const Matrix<V>& m, uint8_t add, const float* gainBuf)
{
    V x1 = L::Load(in1 + i);
    V x2 = L::Load(in2 + i);
    if (gainBuf != nullptr)
    {
        const V gain = L::Load(gainBuf + i);
        x1 = YAvx512::Mul(x1, gain);
        x2 = YAvx512::Mul(x2, gain);
    }
    if (add != 0)
    {
        L::Store(out1 + i, YAvx512::MulAdd(x2, m.m_a12, YAvx512::MulAdd(x1, m.m_a11, L::Load(out1 + i))));
        L::Store(out2 + i, YAvx512::MulAdd(x2, m.m_a22, YAvx512::MulAdd(x1, m.m_a21, L::Load(out2 + i))));
    }
    else
    {
        L::Store(out1 + i, YAvx512::MulAdd(x2, m.m_a12, YAvx512::Mul(x1, m.m_a11)));
        L::Store(out2 + i, YAvx512::MulAdd(x2, m.m_a22, YAvx512::Mul(x1, m.m_a21)));
    }
}

/// The matrix's sums scaled by s: each sum times s, or fused onto the output by s when adding.
template <typename L, typename V>
YAVX512_INLINE void ApplyScaledMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t i,
                                      const Matrix<V>& m, V s, uint8_t add, const float* gainBuf)
{
    V x1 = L::Load(in1 + i);
    V x2 = L::Load(in2 + i);
    if (gainBuf != nullptr)
    {
        const V gain = L::Load(gainBuf + i);
        x1 = YAvx512::Mul(x1, gain);
        x2 = YAvx512::Mul(x2, gain);
    }
    const V left = YAvx512::MulAdd(x2, m.m_a12, YAvx512::Mul(x1, m.m_a11));
    const V right = YAvx512::MulAdd(x2, m.m_a22, YAvx512::Mul(x1, m.m_a21));
    if (add != 0)
    {
        L::Store(out1 + i, YAvx512::MulAdd(left, s, L::Load(out1 + i)));
        L::Store(out2 + i, YAvx512::MulAdd(right, s, L::Load(out2 + i)));
    }
    else
    {
        L::Store(out1 + i, YAvx512::Mul(left, s));
        L::Store(out2 + i, YAvx512::Mul(right, s));
    }
}

/// A fixed matrix over the block: 32 samples a step, then 8, then one.
void RunMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t n, const Matrix<float>& m,
               uint8_t add, const float* gainBuf)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        ApplyMatrix<L>(out1, out2, in1, in2, i, Broadcast<L, decltype(L::Set(0.0f))>(m), add, gainBuf);
    });
}

/// The balance matrix of one gain and balance, in float.
Matrix<float> ScalarBalanceMatrix(float g, float p)
{
    const auto v = BalanceMatrix<YAvx512::Lane1>(_mm_set_ss(g), _mm_set_ss(p));
    return {_mm_cvtss_f32(v.m_a11), _mm_cvtss_f32(v.m_a12), _mm_cvtss_f32(v.m_a21), _mm_cvtss_f32(v.m_a22)};
}

/// 0.5/√(0.5·w² + 0.5), the square rounded first, then one fused step; exact root and division.
float WidthFactor(float w)
{
    return 0.5f / std::sqrt(std::fma(w * w, 0.5f, 0.5f));
}

/// The ramped width's matrix entries at width w, in double: normalised, k = 0.5/√(fma(w·w, 0.5,
/// 0.5)) (exact root and division) rounded to float, direct fma(w, k, k) and cross fma(−w, k, k);
/// else h = w·0.5, direct h + 0.5 and cross 0.5 − h. Both rounded to float by the caller.
YAVX512_INLINE void RampedWidthEntries(__m512d w, uint8_t normalise, __m512d& direct, __m512d& cross)
{
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d negative = _mm512_mul_pd(w, _mm512_set1_pd(-1.0));
    if (normalise != 0)
    {
        const __m512d e = _mm512_fmadd_pd(_mm512_mul_pd(w, w), half, half);
        const __m512d k = _mm512_cvtps_pd(_mm512_cvtpd_ps(_mm512_div_pd(half, _mm512_sqrt_pd(e))));
        direct = _mm512_fmadd_pd(w, k, k);
        cross = _mm512_fmadd_pd(negative, k, k);
    }
    else
    {
        const __m512d h = _mm512_mul_pd(w, half);
        direct = _mm512_add_pd(h, half);
        cross = _mm512_sub_pd(half, h);
    }
}

YAVX512_INLINE void RampedWidthEntries(double w, uint8_t normalise, double& direct, double& cross)
{
    if (normalise != 0)
    {
        const double k = static_cast<float>(0.5 / std::sqrt(std::fma(w * w, 0.5, 0.5)));
        direct = std::fma(w, k, k);
        cross = std::fma(-w, k, k);
    }
    else
    {
        const double h = w * 0.5;
        direct = h + 0.5;
        cross = 0.5 - h;
    }
}

/// The ramped width's direct and cross entries of the float lanes L from sample i on, the width of
/// sample j at fma(j, step, start) in double.
template <typename L, typename V>
YAVX512_INLINE void RampedWidthMatrix(double start, double step, int32_t i, uint8_t normalise, V& direct, V& cross)
{
    const auto widthAt = [&](int32_t at) {
        return _mm512_fmadd_pd(YAvx512::Lanes8d::Index(at), _mm512_set1_pd(step), _mm512_set1_pd(start));
    };
    if constexpr (L::kWidth == 1)
    {
        double d;
        double c;
        RampedWidthEntries(std::fma(static_cast<double>(i), step, start), normalise, d, c);
        direct = _mm_set_ss(static_cast<float>(d));
        cross = _mm_set_ss(static_cast<float>(c));
    }
    else
    {
        __m512d d[L::kWidth / 8];
        __m512d c[L::kWidth / 8];
        for (int32_t h = 0; h < L::kWidth / 8; ++h)
            RampedWidthEntries(widthAt(i + 8 * h), normalise, d[h], c[h]);
        if constexpr (L::kWidth == 8)
        {
            direct = _mm512_cvtpd_ps(d[0]);
            cross = _mm512_cvtpd_ps(c[0]);
        }
        else
        {
            direct = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(d[0])), _mm512_cvtpd_ps(d[1]), 1);
            cross = _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(c[0])), _mm512_cvtpd_ps(c[1]), 1);
        }
    }
}

} // namespace

namespace YKernelsAvx512
{

void StereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto l = L::Load(left + i);
        const auto r = L::Load(right + i);
        L::Store(mid + i, YAvx512::Mul(YAvx512::Add(l, r), L::Set(0.5f)));
        L::Store(side + i, YAvx512::Mul(YAvx512::Sub(l, r), L::Set(0.5f)));
    });
}

void MidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto m = L::Load(mid + i);
        const auto s = L::Load(side + i);
        L::Store(left + i, YAvx512::Add(m, s));
        L::Store(right + i, YAvx512::Sub(m, s));
    });
}

void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, uint8_t add,
             const float* gainBuf)
{
    RunMatrix(out1, out2, in1, in2, n, ScalarBalanceMatrix(g, p), add, gainBuf);
}

void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float gStep,
                   float p, float pStep, uint8_t add, const float* gainBuf)
{
    ForSteps<1>(n, [&]<typename L>(int32_t i) {
        const auto index = L::Index(i);
        const auto m = BalanceMatrix<L, L::kWidth == 8>(YAvx512::MulAdd(index, L::Set(gStep), L::Set(g)),
                                                        YAvx512::MulAdd(index, L::Set(pStep), L::Set(p)));
        ApplyMatrix<L>(out1, out2, in1, in2, i, m, add, gainBuf);
    });
}

void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float e,
                   uint8_t add, const float* gainBuf)
{
    // The balance coefficients, each scaled once.
    const float scale = _mm_cvtss_f32(PanLawScale<YAvx512::Lane1>(_mm_set_ss(p), _mm_set_ss(e)));
    const Matrix<float> b = ScalarBalanceMatrix(g, p);
    RunMatrix(out1, out2, in1, in2, n, {b.m_a11 * scale, b.m_a12 * scale, b.m_a21 * scale, b.m_a22 * scale}, add, gainBuf);
}

void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                         float gStep, float p, float pStep, float e, float eStep, uint8_t add, const float* gainBuf)
{
    ForSteps<1>(n, [&]<typename L>(int32_t i) {
        const auto index = L::Index(i);
        const auto pi = YAvx512::MulAdd(index, L::Set(pStep), L::Set(p));
        const auto scale = PanLawScale<L>(pi, YAvx512::MulAdd(index, L::Set(eStep), L::Set(e)));
        const auto m = BalanceMatrix<L, L::kWidth == 8>(YAvx512::MulAdd(index, L::Set(gStep), L::Set(g)), pi);
        ApplyScaledMatrix<L>(out1, out2, in1, in2, i, m, scale, add, gainBuf);
    });
}

void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float w,
                  uint8_t add, const float* gainBuf)
{
    // The width matrix, then the balance matrix, as one matrix.
    const float k = WidthFactor(w);
    const float direct = k * (1.0f + w);
    const float cross = k * (1.0f - w);
    const Matrix<float> b = ScalarBalanceMatrix(g, p);
    RunMatrix(out1, out2, in1, in2, n,
              {std::fma(direct, b.m_a11, b.m_a12 * cross), std::fma(cross, b.m_a11, b.m_a12 * direct),
               std::fma(direct, b.m_a21, b.m_a22 * cross), std::fma(cross, b.m_a21, b.m_a22 * direct)},
              add, gainBuf);
}

void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w, uint8_t normalise)
{
    if (n <= 0)
        return;
    // Unit width, or a NaN one, copies the pair (nothing in place).
    if (std::fabs(static_cast<double>(w) - 1.0) < 1e-10 || std::isnan(w))
    {
        if (out1 != in1)
            std::memmove(out1, in1, sizeof(float) * static_cast<size_t>(n));
        if (out2 != in2)
            std::memmove(out2, in2, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const float k = normalise != 0 ? WidthFactor(w) : 0.5f;
    const float direct = std::fma(w, k, k);
    const float cross = std::fma(-w, k, k);
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto x1 = L::Load(in1 + i);
        const auto x2 = L::Load(in2 + i);
        L::Store(out1 + i, YAvx512::MulAdd(x2, L::Set(cross), YAvx512::Mul(x1, L::Set(direct))));
        L::Store(out2 + i, YAvx512::MulAdd(x2, L::Set(direct), YAvx512::Mul(x1, L::Set(cross))));
    });
}

void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w, double wStep,
                       uint8_t normalise)
{
    // No copy at unit width; each sample's entries from its own width; 16 samples a step, then 8,
    // then one.
    ForSteps<1>(n, [&]<typename L>(int32_t i) {
        decltype(L::Set(0.0f)) direct;
        decltype(L::Set(0.0f)) cross;
        RampedWidthMatrix<L>(w, wStep, i, normalise, direct, cross);
        const auto x1 = L::Load(in1 + i);
        const auto x2 = L::Load(in2 + i);
        L::Store(out1 + i, YAvx512::MulAdd(x1, direct, YAvx512::Mul(x2, cross)));
        L::Store(out2 + i, YAvx512::MulAdd(x1, cross, YAvx512::Mul(x2, direct)));
    });
}

} // namespace YKernelsAvx512
