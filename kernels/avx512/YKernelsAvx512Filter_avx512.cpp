// AVX-512 forms of the filter runners: the one-pole smoother. The recursion y = k·x + a·y runs in
// double over groups of four samples, then one of two, then one sample: each output of a group is
// its inputs' weights k, a·k, a²·k, a³·k (formed once per call by plain products) fused in input
// order onto the first product, then the carried output times a, a², a³ or a⁴ fused on last.

#include "kernels/avx512/detail/YAvx512Intrinsics.h"
#include "kernels/detail/YKernelForms.h"

#include <cmath>

namespace YKernelsAvx512
{

double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a3 * a;
    const double ak = a * k;
    const double a2k = a2 * k;
    const double a3k = a3 * k;
    int32_t i = 0;
    if (n >= 4)
    {
        const __m256d w0 = _mm256_setr_pd(k, ak, a2k, a3k);
        const __m256d w1 = _mm256_setr_pd(0.0, k, ak, a2k);
        const __m256d w2 = _mm256_setr_pd(0.0, 0.0, k, ak);
        const __m256d w3 = _mm256_setr_pd(0.0, 0.0, 0.0, k);
        const __m256d powers = _mm256_setr_pd(a, a2, a3, a4);
        for (; i + 4 <= n; i += 4)
        {
            __m256d v = _mm256_mul_pd(_mm256_set1_pd(static_cast<double>(src[i])), w0);
            v = _mm256_fmadd_pd(_mm256_set1_pd(static_cast<double>(src[i + 1])), w1, v);
            v = _mm256_fmadd_pd(_mm256_set1_pd(static_cast<double>(src[i + 2])), w2, v);
            v = _mm256_fmadd_pd(_mm256_set1_pd(static_cast<double>(src[i + 3])), w3, v);
            v = _mm256_fmadd_pd(powers, _mm256_set1_pd(y), v);
            _mm_storeu_ps(dst + i, _mm256_cvtpd_ps(v));
            y = _mm_cvtsd_f64(_mm_unpackhi_pd(_mm256_extractf128_pd(v, 1), _mm256_extractf128_pd(v, 1)));
        }
    }
    if (i + 2 <= n)
    {
        __m128d v = _mm_mul_pd(_mm_set1_pd(static_cast<double>(src[i])), _mm_setr_pd(k, ak));
        v = _mm_fmadd_pd(_mm_set1_pd(static_cast<double>(src[i + 1])), _mm_setr_pd(0.0, k), v);
        v = _mm_fmadd_pd(_mm_setr_pd(a, a2), _mm_set1_pd(y), v);
        _mm_storel_pi(reinterpret_cast<__m64*>(dst + i), _mm_cvtpd_ps(v));
        y = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
        i += 2;
    }
    if (i < n)
    {
        y = std::fma(static_cast<double>(src[i]), k, y * a);
        dst[i] = static_cast<float>(y);
    }
    return y;
}

} // namespace YKernelsAvx512
