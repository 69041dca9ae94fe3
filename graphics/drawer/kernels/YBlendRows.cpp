#include "graphics/drawer/kernels/YBlendRows.h"

#include "graphics/drawer/kernels/YBlendOperators.h"
#include "graphics/drawer/kernels/detail/YBlendRowForms.h"

#include <emmintrin.h>

// AVX-512 processors run the AVX2 form.
constinit YKernelSlot<kKernelOutsideTable, YBlendRows::SampleRowKernel> YBlendRows::AlphaBlendSamples{
    &YKernelSlot<kKernelOutsideTable, SampleRowKernel>::Dispatch<YBlendRows::AlphaBlendSamples>,
    {&YBlendRowsSse2::AlphaBlendSamples, &YBlendRowsAvx2::AlphaBlendSamples, &YBlendRowsAvx2::AlphaBlendSamples}};

void YBlendRowsSse2::AlphaBlendSamples(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i full = _mm_set1_epi32(255);
    const __m128i weight = _mm_set1_epi32(static_cast<int32_t>(opacity));
    const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i channelMax = _mm_set1_epi16(255);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // a = ((sample alpha + 1) x opacity) >> 8 per pixel; the product stays below 2^16, so the
        // 16-bit multiply of the low halves is exact and the high halves stay 0.
        const __m128i a = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), weight), 8);
        const __m128i isFull = _mm_cmpeq_epi32(a, full);
        // Where the pixel stays: a = 0, and its alpha byte always.
        const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(a, zero), alphaByte);
        // (d x (255 - a) + s x a) >> 8 on two channels per 16-bit lane pair: blue and red in the
        // even bytes, green (and alpha) in the odd ones; at most 255 x 255, so 16 bits hold it.
        const __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i rest = _mm_sub_epi16(channelMax, a16);
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, evenBytes), rest),
                                                          _mm_mullo_epi16(_mm_and_si128(s, evenBytes), a16)),
                                            8);
        const __m128i odd = _mm_andnot_si128(evenBytes, _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), rest),
                                                                      _mm_mullo_epi16(_mm_srli_epi16(s, 8), a16)));
        __m128i mixed = _mm_or_si128(even, odd);
        // The weight 255 is exact: the sample's colour.
        mixed = _mm_or_si128(_mm_and_si128(isFull, s), _mm_andnot_si128(isFull, mixed));
        mixed = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), mixed);
    }
    for (; i < count; ++i)
        BlendPixel<YBlendMode::AlphaBlend>(pixels[i], samples[i], EffectiveAlpha(samples[i].Alpha(), opacity));
}
