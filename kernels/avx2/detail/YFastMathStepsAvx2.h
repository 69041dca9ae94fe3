#pragma once

// The vector steps of the AVX2 forms of the fast exponential and logarithm (YFastMath's block forms):
// eight float lanes, each with the SSE2 form's constants and operations in their order, and the
// library's answer for the lanes those steps do not cover. Nothing is fused. Included only by files
// built for AVX2; everything here has internal linkage, so no copy is ever shared with the baseline
// files, and it calls the C library by its C names only.

#include <immintrin.h>
#include <math.h>

#include <cstdint>

namespace
{

constexpr int32_t kLanes = 8;

// Marks a group's value as taken at this point of the program. The compiler would otherwise build
// each group's whole dependent chain before the next group's, and the processor's floating-point
// scheduler, filled with one chain's waiting steps, would then run the groups one after another; the
// empty statement keeps the steps of all groups interleaved. It changes no value.
template <class V>
inline void Pin(V& v)
{
    asm("" : "+x"(v));
}

// The first `count` (1..7) lanes of a group, as the mask of the masked loads and stores.
inline __m256i GroupMask(int32_t count)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The same for four doubles.
inline __m256i GroupMaskDouble(int32_t count)
{
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_setr_epi64x(0, 1, 2, 3));
}

// Group loads and stores at src[at], dst[at]: a partial group reads zeros past the end, as the SSE2
// form pads its tail, and writes nothing there; an empty group touches no memory.
inline __m256 LoadGroup(const float* src, int32_t at, int32_t count)
{
    if (count == kLanes)
        return _mm256_loadu_ps(src + at);
    if (count == 0)
        return _mm256_setzero_ps();
    return _mm256_maskload_ps(src + at, GroupMask(count));
}

inline void StoreGroup(float* dst, int32_t at, __m256 y, int32_t count)
{
    if (count == kLanes)
        _mm256_storeu_ps(dst + at, y);
    else if (count > 0)
        _mm256_maskstore_ps(dst + at, GroupMask(count), y);
}

inline void LoadGroup(const double* src, int32_t at, int32_t count, __m256d& a, __m256d& b)
{
    if (count == kLanes)
    {
        a = _mm256_loadu_pd(src + at);
        b = _mm256_loadu_pd(src + at + 4);
        return;
    }
    a = count == 0 ? _mm256_setzero_pd() : _mm256_maskload_pd(src + at, GroupMaskDouble(count));
    b = count <= 4 ? _mm256_setzero_pd() : _mm256_maskload_pd(src + at + 4, GroupMaskDouble(count - 4));
}

// The library's answer F for the lanes of `mask` among the first `count`, from the inputs as
// loaded (in place, dst already holds the vector results over them). Out of line: the loops stay
// small.
template <float (*F)(float)>
[[gnu::noinline, gnu::cold]] inline void LibraryLanes(__m256 x, int32_t mask, int32_t count, float* dst)
{
    alignas(32) float v[kLanes];
    _mm256_store_ps(v, x);
    for (int32_t l = 0; l < count; ++l)
        if ((mask >> l & 1) != 0)
            dst[l] = F(v[l]);
}

// The same for doubles rounded to float, read from the source, which a float block cannot overlap.
[[gnu::noinline, gnu::cold]] inline void LibraryExpToFloatLanes(const double* src, int32_t mask, int32_t count, float* dst)
{
    for (int32_t l = 0; l < count; ++l)
        if ((mask >> l & 1) != 0)
            dst[l] = static_cast<float>(exp(src[l]));
}

// ln of positive normal floats, as in the SSE2 form: m 2^e with m in [sqrt(1/2), sqrt(2)), f = m - 1,
// ln x = e ln2 + f - f^2/2 + f^3 P(f).
template <int32_t N>
inline void LnNormal(const __m256* m, const __m256* e, __m256* out)
{
    static constexpr float kCoefficients[] = {-1.147973385e-01f, 1.168541992e-01f, -1.242568733e-01f,
                                              1.424905765e-01f,  -1.666780232e-01f, 2.000071575e-01f,
                                              -2.499999696e-01f, 3.333333118e-01f};
    __m256 f[N];
    __m256 p[N];
    for (int32_t g = 0; g < N; ++g)
    {
        f[g] = _mm256_sub_ps(m[g], _mm256_set1_ps(1.0f));
        p[g] = _mm256_set1_ps(6.971611471e-02f);
    }
    for (float c : kCoefficients)
        for (int32_t g = 0; g < N; ++g)
        {
            p[g] = _mm256_add_ps(_mm256_mul_ps(p[g], f[g]), _mm256_set1_ps(c));
            Pin(p[g]);
        }
    for (int32_t g = 0; g < N; ++g)
    {
        const __m256 f2 = _mm256_mul_ps(f[g], f[g]);
        __m256 y = _mm256_mul_ps(_mm256_mul_ps(f2, f[g]), p[g]);
        y = _mm256_add_ps(y, _mm256_mul_ps(e[g], _mm256_set1_ps(-2.12194440e-4f)));
        y = _mm256_sub_ps(y, _mm256_mul_ps(f2, _mm256_set1_ps(0.5f)));
        out[g] = _mm256_add_ps(_mm256_add_ps(f[g], y), _mm256_mul_ps(e[g], _mm256_set1_ps(0.693359375f)));
    }
}

// The mantissa split moved to sqrt(1/2)..sqrt(2) by subtracting the bits of sqrt(1/2).
inline void SplitForLn(__m256i bits, __m256& m, __m256& e)
{
    const __m256i offset = _mm256_set1_epi32(0x3F3504F3);
    const __m256i ix = _mm256_sub_epi32(bits, offset);
    e = _mm256_cvtepi32_ps(_mm256_srai_epi32(ix, 23));
    m = _mm256_castsi256_ps(_mm256_add_epi32(_mm256_and_si256(ix, _mm256_set1_epi32(0x007FFFFF)), offset));
}

// Lanes (an 8-bit mask) that are not positive normal numbers.
inline int32_t NotNormal(__m256i bits)
{
    const __m256i normal = _mm256_and_si256(_mm256_cmpgt_epi32(bits, _mm256_set1_epi32(0x00800000 - 1)),
                                            _mm256_cmpgt_epi32(_mm256_set1_epi32(0x7F800000), bits));
    return _mm256_movemask_ps(_mm256_castsi256_ps(normal)) ^ 0xFF;
}

// All bits set in the lanes that are positive normal numbers, where NotNormal leaves the lane
// clear: the bits minus those of the smallest normal number lie below the span of the normal
// numbers, as unsigned, exactly there.
inline __m256i NormalLanes(__m256i bits)
{
    const __m256i shifted = _mm256_sub_epi32(bits, _mm256_set1_epi32(0x00800000));
    return _mm256_cmpeq_epi32(_mm256_min_epu32(shifted, _mm256_set1_epi32(0x7F000000 - 1)), shifted);
}

// e^r 2^k, as in the SSE2 form: e^r by its Taylor series to r^7, 2^k put into the exponent bits.
template <int32_t N>
inline void ExpReduced(const __m256* r, const __m256i* k, __m256* out)
{
    static constexpr float kCoefficients[] = {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f};
    __m256 p[N];
    for (int32_t g = 0; g < N; ++g)
        p[g] = _mm256_set1_ps(1.0f / 5040.0f);
    for (float c : kCoefficients)
        for (int32_t g = 0; g < N; ++g)
        {
            p[g] = _mm256_add_ps(_mm256_mul_ps(p[g], r[g]), _mm256_set1_ps(c));
            Pin(p[g]);
        }
    for (int32_t g = 0; g < N; ++g)
    {
        p[g] = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(p[g], r[g]), r[g]), r[g]);
        p[g] = _mm256_add_ps(p[g], _mm256_set1_ps(1.0f));
        const __m256i exponent = _mm256_slli_epi32(_mm256_add_epi32(k[g], _mm256_set1_epi32(127)), 23);
        out[g] = _mm256_mul_ps(p[g], _mm256_castsi256_ps(exponent));
    }
}

// e^x within -87..88: x = k ln2 + r, ln2 split as in the SSE2 form.
template <int32_t N>
inline void ExpInRange(const __m256* x, __m256* out)
{
    __m256 r[N];
    __m256i k[N];
    for (int32_t g = 0; g < N; ++g)
    {
        const __m256 kf =
            _mm256_cvtepi32_ps(_mm256_cvtps_epi32(_mm256_mul_ps(x[g], _mm256_set1_ps(1.44269504088896341f))));
        r[g] = _mm256_sub_ps(_mm256_sub_ps(x[g], _mm256_mul_ps(kf, _mm256_set1_ps(0.693359375f))),
                             _mm256_mul_ps(kf, _mm256_set1_ps(-2.12194440e-4f)));
        k[g] = _mm256_cvtps_epi32(kf);
    }
    ExpReduced<N>(r, k, out);
}

// All bits set in the lanes within -87..88 (NaN fails both comparisons).
inline __m256 InsideExpRange(__m256 x)
{
    return _mm256_and_ps(_mm256_cmp_ps(x, _mm256_set1_ps(-87.0f), _CMP_GE_OQ),
                         _mm256_cmp_ps(x, _mm256_set1_ps(88.0f), _CMP_LE_OQ));
}

// Lanes (an 8-bit mask) outside -87..88 or NaN.
inline int32_t OutsideExpRange(__m256 x)
{
    return _mm256_movemask_ps(InsideExpRange(x)) ^ 0xFF;
}

// The same for eight doubles in two registers.
inline int32_t OutsideExpRange(__m256d a, __m256d b)
{
    const __m256d low = _mm256_set1_pd(-87.0);
    const __m256d high = _mm256_set1_pd(88.0);
    const int32_t inA = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(a, low, _CMP_GE_OQ), _mm256_cmp_pd(a, high, _CMP_LE_OQ)));
    const int32_t inB = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(b, low, _CMP_GE_OQ), _mm256_cmp_pd(b, high, _CMP_LE_OQ)));
    return (inA | inB << 4) ^ 0xFF;
}

// x = k ln2 + r of eight doubles in two registers, r rounded to float, as in the SSE2 form.
inline void ReduceDouble(__m256d a, __m256d b, __m256& r, __m256i& k)
{
    const __m128i ka = _mm256_cvtpd_epi32(_mm256_mul_pd(a, _mm256_set1_pd(1.4426950408889634)));
    const __m128i kb = _mm256_cvtpd_epi32(_mm256_mul_pd(b, _mm256_set1_pd(1.4426950408889634)));
    auto reduce = [](__m256d x, __m128i kx) {
        const __m256d kd = _mm256_cvtepi32_pd(kx);
        return _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(kd, _mm256_set1_pd(6.93147180369123816490e-01))),
                                             _mm256_mul_pd(kd, _mm256_set1_pd(1.90821492927058770002e-10))));
    };
    r = _mm256_set_m128(reduce(b, kb), reduce(a, ka));
    k = _mm256_set_m128i(kb, ka);
}

} // namespace
