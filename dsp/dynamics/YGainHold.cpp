#include "dsp/dynamics/YGainHold.h"

#include "dsp/dynamics/detail/YGainHoldForms.h"

#include <emmintrin.h>

#include <algorithm>
#include <limits>

namespace
{

constexpr float kNoGain = std::numeric_limits<float>::max();

// The four values of v one lane later: [fill, v0, v1, v2], and one lane earlier: [v1, v2, v3, fill].
__m128 Later(__m128 v, __m128 fill) noexcept
{
    return _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)), fill);
}
__m128 Earlier(__m128 v, __m128 fill) noexcept
{
    return _mm_shuffle_ps(v, _mm_shuffle_ps(v, fill, _MM_SHUFFLE(0, 0, 3, 2)), _MM_SHUFFLE(2, 1, 2, 1));
}

} // namespace

// AVX-512 processors run the AVX2 forms.
constinit YKernelSlot<kKernelOutsideTable, YGainHoldSteps::RunKernel> YGainHoldSteps::Run{
    &YKernelSlot<kKernelOutsideTable, RunKernel>::Dispatch<YGainHoldSteps::Run>,
    {&YGainHoldSteps::RunSse2, &YGainHoldAvx2::Run, &YGainHoldAvx2::Run}};

constinit YKernelSlot<kKernelOutsideTable, YGainHoldSteps::CloseKernel> YGainHoldSteps::Close{
    &YKernelSlot<kKernelOutsideTable, CloseKernel>::Dispatch<YGainHoldSteps::Close>,
    {&YGainHoldSteps::CloseSse2, &YGainHoldAvx2::Close, &YGainHoldAvx2::Close}};

// Four gains a step. _mm_min_ps(a, b) is a < b ? a : b, std::min(b, a): with the later value as a,
// it keeps the earlier one unless the later one is smaller, as the running minimum does. So the
// running minima of a step are its prefix minima, each the earliest smallest value; a NaN, which
// never becomes the running minimum, counts as infinity, which never does either (the running
// minimum starts at the largest finite gain). The prefix minima take two shifted steps and the
// minimum carried in.
float YGainHoldSteps::RunSse2(float* g, float* slots, int32_t run, float running) noexcept
{
    const __m128 none = _mm_set1_ps(std::numeric_limits<float>::infinity());
    int32_t i = 0;
    if (run >= 4)
    {
        __m128 carry = _mm_set1_ps(running);
        for (; i + 4 <= run; i += 4)
        {
            const __m128 x = _mm_loadu_ps(g + i);
            const __m128 earlier = _mm_loadu_ps(slots + i + 1);
            _mm_storeu_ps(slots + i, x);
            __m128 prefix = _mm_min_ps(x, none);
            prefix = _mm_min_ps(prefix, Later(prefix, none));
            prefix = _mm_min_ps(prefix, _mm_movelh_ps(none, prefix));
            prefix = _mm_min_ps(prefix, carry);
            // std::min(running, earlier).
            _mm_storeu_ps(g + i, _mm_min_ps(earlier, prefix));
            carry = _mm_shuffle_ps(prefix, prefix, _MM_SHUFFLE(3, 3, 3, 3));
        }
        running = _mm_cvtss_f32(carry);
    }
    for (; i < run; ++i)
    {
        const float x = g[i];
        const float earlier = slots[i + 1];
        slots[i] = x;
        running = std::min(running, x);
        g[i] = std::min(running, earlier);
    }
    return running;
}

// The slots above the largest multiple of four one at a time, then four a step downwards: their
// suffix minima, each the minimum met first from the end (the form of RunSse2, its lanes the other
// way round).
float YGainHoldSteps::CloseSse2(float* tails, int32_t length, float tail) noexcept
{
    int32_t i = length - 1;
    for (; i >= 0 && (i + 1) % 4 != 0; --i)
    {
        tail = std::min(tail, tails[i]);
        tails[i] = tail;
    }
    if (i < 3)
        return tail;
    const __m128 none = _mm_set1_ps(std::numeric_limits<float>::infinity());
    __m128 carry = _mm_set1_ps(tail);
    for (i -= 3; i >= 0; i -= 4)
    {
        __m128 suffix = _mm_min_ps(_mm_loadu_ps(tails + i), none);
        suffix = _mm_min_ps(suffix, Earlier(suffix, none));
        suffix = _mm_min_ps(suffix, _mm_movehl_ps(none, suffix));
        suffix = _mm_min_ps(suffix, carry);
        _mm_storeu_ps(tails + i, suffix);
        carry = _mm_shuffle_ps(suffix, suffix, _MM_SHUFFLE(0, 0, 0, 0));
    }
    return _mm_cvtss_f32(carry);
}

void YGainHold::Reserve(int32_t maxLength)
{
    maxLength = std::max(maxLength, 1);
    if (m_tails.Count() < maxLength + 1)
        m_tails.SetCount(maxLength + 1);
}

void YGainHold::SetLength(int32_t length)
{
    length = std::max(length, 1);
    if (length == m_length)
        return;
    Reserve(length);
    m_length = length;
    Restart();
}

void YGainHold::Restart() noexcept
{
    m_position = 0;
    m_running = kNoGain;
    if (m_length > 0)
        std::fill(m_tails.Data(), m_tails.Data() + m_length + 1, kNoGain);
}

void YGainHold::CloseSegment() noexcept
{
    // The slots hold the segment's gains; each becomes the minimum from it to the segment's end.
    YGainHoldSteps::Close(m_tails.Data(), m_length, kNoGain);
    m_position = 0;
    m_running = kNoGain;
}

void YGainHold::Process(float* gains, int32_t n) noexcept
{
    if (m_length <= 1)
        return;
    float* tails = m_tails.Data();
    // The usual block, within its segment: the loop's one run, which leaves the segment open.
    if (n < m_length - m_position)
    {
        if (n > 0)
        {
            m_running = YGainHoldSteps::Run(gains, tails + m_position, n, m_running);
            m_position += n;
        }
        return;
    }
    for (int32_t start = 0; start < n;)
    {
        // A run to the end of the block or of the segment, whichever comes first.
        const int32_t run = std::min(n - start, m_length - m_position);
        // The window of the gain at position p: p + 1 gains of this segment and the previous
        // segment's from p + 1 on. Slot p was last read for the gain before, so it keeps this
        // segment's gain from then on.
        m_running = YGainHoldSteps::Run(gains + start, tails + m_position, run, m_running);
        m_position += run;
        start += run;
        if (m_position == m_length)
            CloseSegment();
    }
}
