// SSE2 forms of the fast vector exponential and logarithm.

#include "kernels/math/detail/YFastMathForms.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace
{

// Every kernel below runs its polynomial on N independent groups of four at once: the steps of one
// group wait on each other, so interleaving the groups keeps the processor busy. Each group gets
// exactly the operations of a single one, so results do not depend on the grouping.
constexpr int32_t kGroups = 2;

// ln of four positive normal floats m 2^e with m in [sqrt(1/2), sqrt(2)) and f = m - 1 (exact):
// ln x = e ln2 + f - f^2/2 + f^3 P(f), P of degree 8 interpolating (ln(1 + f) - f + f^2/2) / f^3 at
// the Chebyshev points of the interval (relative error of the sum below 4e-9, a sixteenth of a
// float's unit); ln2 is split into 0.693359375, exact in few bits, and a small remainder.
template <int32_t N>
inline void LnNormal(const __m128* m, const __m128* e, __m128* out)
{
    static constexpr float kCoefficients[] = {-1.147973385e-01f, 1.168541992e-01f, -1.242568733e-01f,
                                              1.424905765e-01f,  -1.666780232e-01f, 2.000071575e-01f,
                                              -2.499999696e-01f, 3.333333118e-01f};
    __m128 f[N];
    __m128 p[N];
    for (int32_t g = 0; g < N; ++g)
    {
        f[g] = _mm_sub_ps(m[g], _mm_set1_ps(1.0f));
        p[g] = _mm_set1_ps(6.971611471e-02f);
    }
    for (float c : kCoefficients)
        for (int32_t g = 0; g < N; ++g)
            p[g] = _mm_add_ps(_mm_mul_ps(p[g], f[g]), _mm_set1_ps(c));
    for (int32_t g = 0; g < N; ++g)
    {
        const __m128 f2 = _mm_mul_ps(f[g], f[g]);
        __m128 y = _mm_mul_ps(_mm_mul_ps(f2, f[g]), p[g]);
        y = _mm_add_ps(y, _mm_mul_ps(e[g], _mm_set1_ps(-2.12194440e-4f)));
        y = _mm_sub_ps(y, _mm_mul_ps(f2, _mm_set1_ps(0.5f)));
        out[g] = _mm_add_ps(_mm_add_ps(f[g], y), _mm_mul_ps(e[g], _mm_set1_ps(0.693359375f)));
    }
}

// ln of four floats taken as normal ones: the mantissa split moved to sqrt(1/2)..sqrt(2).
inline void SplitForLn(__m128i bits, __m128& m, __m128& e)
{
    // Bits of sqrt(1/2): subtracting them moves the mantissa split to sqrt(1/2)..sqrt(2).
    const __m128i offset = _mm_set1_epi32(0x3F3504F3);
    const __m128i ix = _mm_sub_epi32(bits, offset);
    e = _mm_cvtepi32_ps(_mm_srai_epi32(ix, 23));
    m = _mm_castsi128_ps(_mm_add_epi32(_mm_and_si128(ix, _mm_set1_epi32(0x007FFFFF)), offset));
}

// Lanes (a 4-bit mask) of four floats that are not positive normal numbers: zero, subnormals,
// negative values, infinities and NaN.
inline int32_t NotNormal(__m128i bits)
{
    const __m128i normal = _mm_and_si128(_mm_cmpgt_epi32(bits, _mm_set1_epi32(0x00800000 - 1)),
                                         _mm_cmplt_epi32(bits, _mm_set1_epi32(0x7F800000)));
    return _mm_movemask_ps(_mm_castsi128_ps(normal)) ^ 0xF;
}

// e^r 2^k of four floats for |r| <= ln2/2 (and a little beyond) and k in -126..127: e^r by its Taylor
// series to r^7 (the first dropped term is below 5e-9 of the result), 2^k put into the exponent bits.
template <int32_t N>
inline void ExpReduced(const __m128* r, const __m128i* k, __m128* out)
{
    static constexpr float kCoefficients[] = {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f};
    __m128 p[N];
    for (int32_t g = 0; g < N; ++g)
        p[g] = _mm_set1_ps(1.0f / 5040.0f);
    for (float c : kCoefficients)
        for (int32_t g = 0; g < N; ++g)
            p[g] = _mm_add_ps(_mm_mul_ps(p[g], r[g]), _mm_set1_ps(c));
    for (int32_t g = 0; g < N; ++g)
    {
        p[g] = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p[g], r[g]), r[g]), r[g]);
        p[g] = _mm_add_ps(p[g], _mm_set1_ps(1.0f));
        const __m128i exponent = _mm_slli_epi32(_mm_add_epi32(k[g], _mm_set1_epi32(127)), 23);
        out[g] = _mm_mul_ps(p[g], _mm_castsi128_ps(exponent));
    }
}

// e^x of four floats within -87..88: x = k ln2 + r with |r| <= ln2/2; ln2 is split into
// 0.693359375, exact in few bits, and a small remainder.
template <int32_t N>
inline void ExpInRange(const __m128* x, __m128* out)
{
    __m128 r[N];
    __m128i k[N];
    for (int32_t g = 0; g < N; ++g)
    {
        const __m128 kf = _mm_cvtepi32_ps(_mm_cvtps_epi32(_mm_mul_ps(x[g], _mm_set1_ps(1.44269504088896341f))));
        r[g] = _mm_sub_ps(_mm_sub_ps(x[g], _mm_mul_ps(kf, _mm_set1_ps(0.693359375f))),
                          _mm_mul_ps(kf, _mm_set1_ps(-2.12194440e-4f)));
        k[g] = _mm_cvtps_epi32(kf);
    }
    ExpReduced<N>(r, k, out);
}

// Lanes (a 4-bit mask) of four floats outside -87..88 or NaN (which fails both comparisons).
inline int32_t OutsideExpRange(__m128 x)
{
    const __m128 inside = _mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(-87.0f)), _mm_cmple_ps(x, _mm_set1_ps(88.0f)));
    return _mm_movemask_ps(inside) ^ 0xF;
}

// The same for four doubles in two registers.
inline int32_t OutsideExpRange(__m128d a, __m128d b)
{
    const __m128d low = _mm_set1_pd(-87.0);
    const __m128d high = _mm_set1_pd(88.0);
    const int32_t inA = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(a, low), _mm_cmple_pd(a, high)));
    const int32_t inB = _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(b, low), _mm_cmple_pd(b, high)));
    return (inA | inB << 2) ^ 0xF;
}

// x = k ln2 + r of four doubles in two registers, r rounded to float; ln2 is split so that k x
// the upper part is exact for |k| below 2^11.
inline void ReduceDouble(__m128d a, __m128d b, __m128& r, __m128i& k)
{
    const __m128i ka = _mm_cvtpd_epi32(_mm_mul_pd(a, _mm_set1_pd(1.4426950408889634)));
    const __m128i kb = _mm_cvtpd_epi32(_mm_mul_pd(b, _mm_set1_pd(1.4426950408889634)));
    auto reduce = [](__m128d x, __m128i kx) {
        const __m128d kd = _mm_cvtepi32_pd(kx);
        return _mm_cvtpd_ps(_mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kd, _mm_set1_pd(6.93147180369123816490e-01))),
                                       _mm_mul_pd(kd, _mm_set1_pd(1.90821492927058770002e-10))));
    };
    r = _mm_movelh_ps(reduce(a, ka), reduce(b, kb));
    k = _mm_unpacklo_epi64(ka, kb);
}

// Loads up to four floats (the rest zero) and stores up to four: the tails run the groups' code.
inline __m128 LoadPartial(const float* src, int32_t count)
{
    alignas(16) float v[4] = {};
    for (int32_t i = 0; i < count; ++i)
        v[i] = src[i];
    return _mm_load_ps(v);
}

inline void StorePartial(float* dst, __m128 x, int32_t count)
{
    alignas(16) float v[4];
    _mm_store_ps(v, x);
    for (int32_t i = 0; i < count; ++i)
        dst[i] = v[i];
}

// The library's answer for the lanes of `mask` among the first `count`, taken from the inputs as
// loaded: when the block is worked in place, dst already holds the vector results over them. Out of
// line: the loops stay small.
[[gnu::noinline, gnu::cold]] void LibraryExpLanes(__m128 x, int32_t mask, int32_t count, float* dst)
{
    alignas(16) float v[4];
    _mm_store_ps(v, x);
    for (int32_t l = 0; l < count; ++l)
        if ((mask >> l & 1) != 0)
            dst[l] = std::exp(v[l]);
}

[[gnu::noinline, gnu::cold]] void LibraryLnLanes(__m128 x, int32_t mask, int32_t count, float* dst)
{
    alignas(16) float v[4];
    _mm_store_ps(v, x);
    for (int32_t l = 0; l < count; ++l)
        if ((mask >> l & 1) != 0)
            dst[l] = std::log(v[l]);
}

} // namespace

void YFastMathSse2::ExpBlock(const float* src, float* dst, int32_t n) noexcept
{
    constexpr int32_t kStep = 4 * kGroups;
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
    {
        __m128 x[kGroups];
        __m128 y[kGroups];
        for (int32_t g = 0; g < kGroups; ++g)
            x[g] = _mm_loadu_ps(src + i + 4 * g);
        ExpInRange<kGroups>(x, y);
        for (int32_t g = 0; g < kGroups; ++g)
        {
            _mm_storeu_ps(dst + i + 4 * g, y[g]);
            // The library answers for the lanes outside the range.
            const int32_t outside = OutsideExpRange(x[g]);
            if (outside != 0)
                LibraryExpLanes(x[g], outside, 4, dst + i + 4 * g);
        }
    }
    for (; i < n; i += 4)
    {
        const int32_t count = std::min<int32_t>(4, n - i);
        const __m128 x = LoadPartial(src + i, count);
        __m128 y;
        ExpInRange<1>(&x, &y);
        StorePartial(dst + i, y, count);
        const int32_t outside = OutsideExpRange(x);
        if (outside != 0)
            LibraryExpLanes(x, outside, count, dst + i);
    }
}

void YFastMathSse2::ExpToFloatBlock(const double* src, float* dst, int32_t n) noexcept
{
    // Four groups: the reduction in double leaves more independent work per group than the other kernels.
    constexpr int32_t kGroupsHere = 4;
    constexpr int32_t kStep = 4 * kGroupsHere;
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
    {
        __m128 r[kGroupsHere];
        __m128i k[kGroupsHere];
        __m128 y[kGroupsHere];
        int32_t outside[kGroupsHere];
        for (int32_t g = 0; g < kGroupsHere; ++g)
        {
            const __m128d a = _mm_loadu_pd(src + i + 4 * g);
            const __m128d b = _mm_loadu_pd(src + i + 4 * g + 2);
            outside[g] = OutsideExpRange(a, b);
            ReduceDouble(a, b, r[g], k[g]);
        }
        ExpReduced<kGroupsHere>(r, k, y);
        for (int32_t g = 0; g < kGroupsHere; ++g)
        {
            _mm_storeu_ps(dst + i + 4 * g, y[g]);
            if (outside[g] != 0)
                for (int32_t l = 0; l < 4; ++l)
                    if ((outside[g] >> l & 1) != 0)
                        dst[i + 4 * g + l] = static_cast<float>(std::exp(src[i + 4 * g + l]));
        }
    }
    for (; i < n; i += 4)
    {
        // Whole groups are loaded in place; only the last few values go through a padded copy.
        const int32_t count = std::min<int32_t>(4, n - i);
        alignas(16) double v[4] = {};
        const double* group = src + i;
        if (count < 4)
        {
            for (int32_t l = 0; l < count; ++l)
                v[l] = src[i + l];
            group = v;
        }
        const __m128d a = _mm_loadu_pd(group);
        const __m128d b = _mm_loadu_pd(group + 2);
        __m128 r;
        __m128i k;
        ReduceDouble(a, b, r, k);
        __m128 y;
        ExpReduced<1>(&r, &k, &y);
        if (count == 4)
            _mm_storeu_ps(dst + i, y);
        else
            StorePartial(dst + i, y, count);
        const int32_t outside = OutsideExpRange(a, b);
        for (int32_t l = 0; l < count; ++l)
            if ((outside >> l & 1) != 0)
                dst[i + l] = static_cast<float>(std::exp(src[i + l]));
    }
}

void YFastMathSse2::LnBlock(const float* src, float* dst, int32_t n) noexcept
{
    constexpr int32_t kStep = 4 * kGroups;
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
    {
        __m128i bits[kGroups];
        __m128 m[kGroups];
        __m128 e[kGroups];
        __m128 y[kGroups];
        for (int32_t g = 0; g < kGroups; ++g)
        {
            bits[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * g));
            SplitForLn(bits[g], m[g], e[g]);
        }
        LnNormal<kGroups>(m, e, y);
        for (int32_t g = 0; g < kGroups; ++g)
        {
            _mm_storeu_ps(dst + i + 4 * g, y[g]);
            // Zero, subnormals, negative values, infinities and NaN go the library's way.
            const int32_t special = NotNormal(bits[g]);
            if (special != 0)
                LibraryLnLanes(_mm_castsi128_ps(bits[g]), special, 4, dst + i + 4 * g);
        }
    }
    for (; i < n; i += 4)
    {
        const int32_t count = std::min<int32_t>(4, n - i);
        const __m128i bits = _mm_castps_si128(LoadPartial(src + i, count));
        __m128 m;
        __m128 e;
        SplitForLn(bits, m, e);
        __m128 y;
        LnNormal<1>(&m, &e, &y);
        StorePartial(dst + i, y, count);
        const int32_t special = NotNormal(bits);
        if (special != 0)
            LibraryLnLanes(_mm_castsi128_ps(bits), special, count, dst + i);
    }
}
