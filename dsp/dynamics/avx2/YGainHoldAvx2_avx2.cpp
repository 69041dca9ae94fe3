// The gain hold's passes, AVX2 forms: eight gains a step, in the baseline form's minima within each
// half and one more across the halves, so each value is the one the plain loop keeps (see
// YGainHold.cpp); the gains after the last eight-gain step through the baseline form. Built with the
// AVX2 flags; the hold's dispatch calls them only on processors that have AVX2.

#include "dsp/dynamics/detail/YGainHoldForms.h"

#include <immintrin.h>

#include <limits>

float YGainHoldAvx2::Run(float* g, float* slots, int32_t run, float running) noexcept
{
    int32_t i = 0;
    if (run >= 8)
    {
        const __m256 none = _mm256_set1_ps(std::numeric_limits<float>::infinity());
        const __m256i last = _mm256_set1_epi32(7);
        __m256 carry = _mm256_set1_ps(running);
        for (; i + 8 <= run; i += 8)
        {
            const __m256 x = _mm256_loadu_ps(g + i);
            const __m256 earlier = _mm256_loadu_ps(slots + i + 1);
            _mm256_storeu_ps(slots + i, x);
            // The prefix minima of each half: one lane, then two lanes later, infinity shifted in.
            __m256 prefix = _mm256_min_ps(x, none);
            __m256 later = _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(prefix), 4));
            prefix = _mm256_min_ps(prefix, _mm256_blend_ps(later, none, 0x11));
            later = _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(prefix), 8));
            prefix = _mm256_min_ps(prefix, _mm256_blend_ps(later, none, 0x33));
            // The upper half after the lower half's minimum.
            const __m256 lowEnd = _mm256_shuffle_ps(prefix, prefix, _MM_SHUFFLE(3, 3, 3, 3));
            prefix = _mm256_min_ps(prefix, _mm256_permute2f128_ps(lowEnd, none, 0x02));
            prefix = _mm256_min_ps(prefix, carry);
            _mm256_storeu_ps(g + i, _mm256_min_ps(earlier, prefix));
            carry = _mm256_permutevar8x32_ps(prefix, last);
        }
        running = _mm256_cvtss_f32(carry);
    }
    // A run of whole steps leaves the baseline form nothing.
    if (i == run)
        return running;
    return YGainHoldSteps::RunSse2(g + i, slots + i, run - i, running);
}

float YGainHoldAvx2::Close(float* tails, int32_t length, float tail) noexcept
{
    // The slots above the largest multiple of eight first, through the baseline form.
    const int32_t whole = length / 8 * 8;
    tail = YGainHoldSteps::CloseSse2(tails + whole, length - whole, tail);
    if (whole == 0)
        return tail;
    const __m256 none = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    __m256 carry = _mm256_set1_ps(tail);
    for (int32_t i = whole - 8; i >= 0; i -= 8)
    {
        // The suffix minima of each half: one lane, then two lanes earlier, infinity shifted in.
        __m256 suffix = _mm256_min_ps(_mm256_loadu_ps(tails + i), none);
        __m256 earlier = _mm256_castsi256_ps(_mm256_srli_si256(_mm256_castps_si256(suffix), 4));
        suffix = _mm256_min_ps(suffix, _mm256_blend_ps(earlier, none, 0x88));
        earlier = _mm256_castsi256_ps(_mm256_srli_si256(_mm256_castps_si256(suffix), 8));
        suffix = _mm256_min_ps(suffix, _mm256_blend_ps(earlier, none, 0xCC));
        // The lower half after the upper half's minimum.
        const __m256 highStart = _mm256_shuffle_ps(suffix, suffix, _MM_SHUFFLE(0, 0, 0, 0));
        suffix = _mm256_min_ps(suffix, _mm256_permute2f128_ps(highStart, none, 0x21));
        suffix = _mm256_min_ps(suffix, carry);
        _mm256_storeu_ps(tails + i, suffix);
        carry = _mm256_broadcastss_ps(_mm256_castps256_ps128(suffix));
    }
    return _mm256_cvtss_f32(carry);
}
