#pragma once

// The intrinsics of the AVX-512 forms. The forms are built twice: for the processor, with the
// compiler's intrinsics, and for the tests on processors without AVX-512, on SIMDe's portable
// implementations under the native names (BRV_AVX512_EMULATED), so that the same source runs and
// is checked everywhere. Intrinsics SIMDe does not provide under the native names are written here
// from its 256-bit halves, which give the same results lane for lane. SIMDe's round-scale rounds
// toward minus infinity to halves, not to integers: the forms floor with _mm512_floor_ps.

#if defined(BRV_AVX512_EMULATED)

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

namespace YAvx512Emulation
{

// Float to 32-bit integer conversion with truncation (out-of-range lanes give 0x80000000).
[[gnu::always_inline]] static inline simde__m512i ConvertTruncating(simde__m512 v)
{
    const simde__m512_private in = simde__m512_to_private(v);
    simde__m512i_private out;
    out.m256i[0] = _mm256_cvttps_epi32(in.m256[0]);
    out.m256i[1] = _mm256_cvttps_epi32(in.m256[1]);
    return simde__m512i_from_private(out);
}

// 32-bit integer to float conversion, rounded to nearest.
[[gnu::always_inline]] static inline simde__m512 ConvertToFloat(simde__m512i v)
{
    const simde__m512i_private in = simde__m512i_to_private(v);
    simde__m512_private out;
    out.m256[0] = _mm256_cvtepi32_ps(in.m256i[0]);
    out.m256[1] = _mm256_cvtepi32_ps(in.m256i[1]);
    return simde__m512_from_private(out);
}

// Eight doubles to eight floats, rounded to nearest.
[[gnu::always_inline]] static inline __m256 ConvertToNarrow(simde__m512d v)
{
    const simde__m512d_private in = simde__m512d_to_private(v);
    return _mm256_set_m128(_mm256_cvtpd_ps(in.m256d[1]), _mm256_cvtpd_ps(in.m256d[0]));
}

// Eight floats to eight doubles, exactly.
[[gnu::always_inline]] static inline simde__m512d ConvertToWide(__m256 v)
{
    simde__m512d_private out;
    out.m256d[0] = _mm256_cvtps_pd(_mm256_castps256_ps128(v));
    out.m256d[1] = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
    return simde__m512d_from_private(out);
}

// Eight doubles to eight 32-bit integers with truncation (out-of-range lanes give 0x80000000).
[[gnu::always_inline]] static inline __m256i ConvertDoubleTruncating(simde__m512d v)
{
    const simde__m512d_private in = simde__m512d_to_private(v);
    return _mm256_set_m128i(_mm256_cvttpd_epi32(in.m256d[1]), _mm256_cvttpd_epi32(in.m256d[0]));
}

// Eight 32-bit integers to eight doubles, exactly.
[[gnu::always_inline]] static inline simde__m512d ConvertToDouble(__m256i v)
{
    simde__m512d_private out;
    out.m256d[0] = _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
    out.m256d[1] = _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
    return simde__m512d_from_private(out);
}

// Eight 32-bit integers sign-extended to eight 64-bit ones.
[[gnu::always_inline]] static inline simde__m512i WidenIntegers(__m256i v)
{
    simde__m512i_private out;
    out.m256i[0] = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(v));
    out.m256i[1] = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(v, 1));
    return simde__m512i_from_private(out);
}

// Sixteen floats fetched from base + scale·index[k] (SIMDe has no gathers): two 256-bit gathers,
// which read the same elements.
template <int Scale>
[[gnu::always_inline]] static inline simde__m512 Gather(simde__m512i index, const void* base)
{
    const simde__m512i_private in = simde__m512i_to_private(index);
    simde__m512_private out;
    out.m256[0] = _mm256_i32gather_ps(static_cast<const float*>(base), in.m256i[0], Scale);
    out.m256[1] = _mm256_i32gather_ps(static_cast<const float*>(base), in.m256i[1], Scale);
    return simde__m512_from_private(out);
}

// One half of eight floats (SIMDe has no extraction of 256-bit float halves).
template <int Half>
[[gnu::always_inline]] static inline __m256 ExtractHalf(simde__m512 v)
{
    return simde__m512_to_private(v).m256[Half];
}

// The 14-bit reciprocal estimate (SIMDe has none): the exact quotient 1 / v on each half, an
// estimate within the instruction's relative error of 2^-14 with the instruction's special values
// (+-0 to +-inf, +-inf to +-0, NaN as NaN). The processor's estimate has other low bits, so the
// emulated and the native column agree there to that error, not to the bit.
[[gnu::always_inline]] static inline simde__m512 Reciprocal14(simde__m512 v)
{
    const simde__m512_private in = simde__m512_to_private(v);
    simde__m512_private out;
    out.m256[0] = _mm256_div_ps(_mm256_set1_ps(1.0f), in.m256[0]);
    out.m256[1] = _mm256_div_ps(_mm256_set1_ps(1.0f), in.m256[1]);
    return simde__m512_from_private(out);
}

} // namespace YAvx512Emulation

#define _mm512_rcp14_ps(v) YAvx512Emulation::Reciprocal14(v)
#define _mm512_cvttps_epi32(v) YAvx512Emulation::ConvertTruncating(v)
#define _mm512_cvtepi32_ps(v) YAvx512Emulation::ConvertToFloat(v)
#define _mm512_cvtpd_ps(v) YAvx512Emulation::ConvertToNarrow(v)
#define _mm512_cvtps_pd(v) YAvx512Emulation::ConvertToWide(v)
#define _mm512_cvttpd_epi32(v) YAvx512Emulation::ConvertDoubleTruncating(v)
#define _mm512_cvtepi32_pd(v) YAvx512Emulation::ConvertToDouble(v)
#define _mm512_cvtepi32_epi64(v) YAvx512Emulation::WidenIntegers(v)
#define _mm512_i32gather_ps(index, base, scale) YAvx512Emulation::Gather<scale>(index, base)
#define _mm512_extractf32x8_ps(v, half) YAvx512Emulation::ExtractHalf<half>(v)

#else

// GCC 12 warns inside its own AVX-512 header, on the undefined source operands of unmasked
// intrinsics, when the sanitizers are on.
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#endif
