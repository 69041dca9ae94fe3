#include "graphics/drawer/kernels/YBlendOperators.h"

#include <emmintrin.h>

void AlphaBlendSampleRow(YColor* pixels, const YColor* samples, int32_t count, uint32_t opacity) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i full = _mm_set1_epi32(255);
    const __m128i weight = _mm_set1_epi32(static_cast<int32_t>(opacity));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i channelMax = _mm_set1_epi16(255);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // a = ((sample alpha + 1) x opacity) >> 8 per pixel; the product stays below 2^16, so the
        // 16-bit multiply of the low halves is exact and the high halves stay 0.
        const __m128i a = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), weight), 8);
        // a in both 16-bit halves of each pixel, then in all four channel lanes of two pixels.
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        const __m128i aLow = _mm_unpacklo_epi32(a2, a2);
        const __m128i aHigh = _mm_unpackhi_epi32(a2, a2);
        // (d x (255 - a) + s x a) >> 8: at most 255 x 255, so 16 bits hold the sum.
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(channelMax, aLow)),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), aLow)),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(channelMax, aHigh)),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), aHigh)),
            8);
        __m128i mixed = _mm_packus_epi16(low, high);
        // The weights 255 and 0 are exact: the sample's colour, or the pixel unchanged.
        const __m128i isFull = _mm_cmpeq_epi32(a, full);
        const __m128i isZero = _mm_cmpeq_epi32(a, zero);
        mixed = _mm_or_si128(_mm_and_si128(isFull, s), _mm_andnot_si128(isFull, mixed));
        mixed = _mm_or_si128(_mm_and_si128(isZero, d), _mm_andnot_si128(isZero, mixed));
        // The pixel's alpha byte stays.
        mixed = _mm_or_si128(_mm_and_si128(mixed, colourBytes), _mm_andnot_si128(colourBytes, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), mixed);
    }
    for (; i < count; ++i)
        BlendPixel<YBlendMode::AlphaBlend>(pixels[i], samples[i], EffectiveAlpha(samples[i].Alpha(), opacity));
}
