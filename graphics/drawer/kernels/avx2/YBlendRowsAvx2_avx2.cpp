// AVX2 form of the alpha blend of a row of samples: the SSE2 form's steps on eight pixels at a
// time, the rest of the row handed to the SSE2 form.
//
// This file is built for AVX2. It uses no inline function of the shared headers (the pixels are
// read as words), so no copy built for AVX2 can take the place of a baseline one at link time.

#include "graphics/drawer/kernels/detail/YBlendRowForms.h"

#include <immintrin.h>

void YBlendRowsAvx2::AlphaBlendSamples(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept
{
    auto* to = reinterpret_cast<__m256i*>(pixels);
    const auto* from = reinterpret_cast<const __m256i*>(samples);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i full = _mm256_set1_epi32(255);
    const __m256i weight = _mm256_set1_epi32(static_cast<int32_t>(opacity));
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i channelMax = _mm256_set1_epi16(255);
    const int32_t blocks = count / 8;
    for (int32_t b = 0; b < blocks; ++b)
    {
        const __m256i s = _mm256_loadu_si256(from + b);
        const __m256i d = _mm256_loadu_si256(to + b);
        // a = ((sample alpha + 1) x opacity) >> 8, below 2^16 before the shift.
        const __m256i a =
            _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), weight), 8);
        const __m256i isFull = _mm256_cmpeq_epi32(a, full);
        const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi32(a, zero), alphaByte);
        const __m256i a16 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i rest = _mm256_sub_epi16(channelMax, a16);
        const __m256i even = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, evenBytes), rest),
                             _mm256_mullo_epi16(_mm256_and_si256(s, evenBytes), a16)),
            8);
        const __m256i odd = _mm256_andnot_si256(
            evenBytes, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), rest),
                                        _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a16)));
        __m256i mixed = _mm256_or_si256(even, odd);
        mixed = _mm256_blendv_epi8(mixed, s, isFull);
        mixed = _mm256_blendv_epi8(mixed, d, keep);
        _mm256_storeu_si256(to + b, mixed);
    }
    // The pixels are 4-byte words: the rest starts 32 bytes per block further on.
    if (blocks * 8 < count)
        YBlendRowsSse2::AlphaBlendSamples(reinterpret_cast<YColor*>(to + blocks),
                                          reinterpret_cast<const YColor*>(from + blocks), count - blocks * 8, opacity);
}
