// AVX2 forms of the float block, channel and stereo kernels, eight floats per step; the rest of a
// block is either handed to the SSE2 form (where an element's value does not depend on its index)
// or done by one masked step (or element by element) with the same formula. The build keeps
// floating-point contraction off here as everywhere, so what is fused is written out: the scaled
// sums, the mixes, the crossfade, the complex product, the mix-toward kernels, the two-channel sum
// of squares and the stereo balance, pan-law and width matrices round each product with its sum
// once (std::fma in their rests), the ramped stereo kernels advance their parameters by whole steps
// of eight, the width factor comes from the reciprocal square-root estimate refined by one Newton
// step and the centred moving average's running sums take differences of two samples in float, so
// their bits may differ from the SSE2 form's in the last place. The other kernels take the SSE2
// forms' operations in their order, so the same bits.
//
// This file is built for AVX2. Its helpers have internal linkage (the shared gain step too) and it
// calls no inline function shared with the baseline files, so none is ever emitted from here, where
// the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YCenteredSums.h"
#include "kernels/detail/YGainSteps.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YMeanStepAvx2.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The moving average's run, eight samples per step (YMeanStepAvx2::Step).
template <bool Floor>
double MovingMeanRunOf(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength)
{
    const __m256 scale = _mm256_set1_ps(inverseLength);
    __m128d sums = _mm_set1_pd(sum);
    int32_t j = 0;
    for (; j + 8 <= n; j += 8)
    {
        const __m256 mean = YMeanStepAvx2::Step(ring + j, _mm256_loadu_ps(src + j), sums, scale);
        // The floor as max(0, mean) keeps a NaN mean, as the comparison below does.
        if constexpr (Floor)
            _mm256_storeu_ps(dst + j, _mm256_max_ps(_mm256_setzero_ps(), mean));
        else
            _mm256_storeu_ps(dst + j, mean);
    }
    // The rest takes the SSE2 form's steps from the running sum, as the whole block would have.
    if (j == n)
        return _mm_cvtsd_f64(sums);
    return YKernelsSse2::MovingMeanRun(ring + j, src + j, dst + j, n - j, _mm_cvtsd_f64(sums), inverseLength,
                                       Floor ? 1 : 0);
}

// Eight samples per step while all of them are at or above the floor, where each gain is its own
// target less its level; a step with a sample below the floor goes sample by sample.
template <bool Targets>
float GainTowardTargetOf(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                         float floor, float step, int32_t mode, float held)
{
    const __m256 vs = _mm256_set1_ps(scale);
    const __m256 vf = _mm256_set1_ps(floor);
    const __m256 vt = _mm256_set1_ps(target);
    float u = held;
    // Set while u is the last gain written, by a whole step at or above the floor.
    bool written = false;
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 level = _mm256_mul_ps(_mm256_loadu_ps(src + i), vs);
        if (_mm256_movemask_ps(_mm256_cmp_ps(level, vf, _CMP_GE_OQ)) == 255)
        {
            _mm256_storeu_ps(dst + i, _mm256_sub_ps(Targets ? _mm256_loadu_ps(targets + i) : vt, level));
            written = true;
            continue;
        }
        if (written)
            u = dst[i - 1];
        written = false;
        for (int32_t k = 0; k < 8; ++k)
            u = YGainSteps::GainStep(dst, src, targets, i + k, scale, target, floor, step, mode, u);
    }
    if (written)
        u = dst[i - 1];
    for (; i < n; ++i)
        u = YGainSteps::GainStep(dst, src, targets, i, scale, target, floor, step, mode, u);
    return u;
}

/// NaN lanes become +0, then every lane is held to [low, high] (low where they cross).
inline __m256 ClampLanes(__m256 v, __m256 low, __m256 high)
{
    const __m256 finite = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    return _mm256_max_ps(_mm256_min_ps(finite, high), low);
}

inline __m256 Magnitude(__m256 v)
{
    return _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
}

/// The in-place clamps' verdict from the signed maximum (top) and unsigned minimum (least) of the
/// magnitudes' bit patterns less one, four lanes each: true, with the peak, when no sample lies
/// beyond high (NaN included) and none is a denormal.
inline bool UnclampedPeak(__m128i top, __m128i least, float high, float& peak)
{
    top = _mm_max_epi32(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 0, 3, 2)));
    top = _mm_max_epi32(top, _mm_shuffle_epi32(top, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(1, 0, 3, 2)));
    least = _mm_min_epu32(least, _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1)));
    const int32_t peakLessOne = _mm_cvtsi128_si32(top);
    const uint32_t leastLessOne = static_cast<uint32_t>(_mm_cvtsi128_si32(least));
    const int32_t highBits = _mm_cvtsi128_si32(_mm_castps_si128(_mm_set_ss(high)));
    if (peakLessOne >= highBits || leastLessOne < 0x007fffffu)
        return false;
    peak = _mm_cvtss_f32(_mm_castsi128_ps(_mm_cvtsi32_si128(peakLessOne + 1)));
    return true;
}

/// Whole steps of eight elements.
struct Full
{
    __m256 Load(const float* p) const { return _mm256_loadu_ps(p); }
    void Store(float* p, __m256 v) const { _mm256_storeu_ps(p, v); }
};

/// The last step of a block, of fewer than eight elements: the lanes past the block are neither
/// read nor written (they compute on zeros), so each element gets the bits a whole step gives it.
struct Masked
{
    explicit Masked(int32_t count)
        : m_mask(_mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)))
    {
    }
    __m256 Load(const float* p) const { return _mm256_maskload_ps(p, m_mask); }
    void Store(float* p, __m256 v) const { _mm256_maskstore_ps(p, m_mask, v); }
    __m256i m_mask;
};

} // namespace

namespace YKernelsAvx2
{

double MovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                     uint8_t floorAtZero)
{
    return floorAtZero != 0 ? MovingMeanRunOf<true>(ring, src, dst, n, sum, inverseLength)
                            : MovingMeanRunOf<false>(ring, src, dst, n, sum, inverseLength);
}

float GainTowardTarget(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                       float floor, float step, int32_t mode, float held)
{
    return targets != nullptr ? GainTowardTargetOf<true>(dst, src, targets, n, scale, target, floor, step, mode, held)
                              : GainTowardTargetOf<false>(dst, src, targets, n, scale, target, floor, step, mode, held);
}

void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high)
{
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 v = _mm256_mul_ps(_mm256_add_ps(_mm256_loadu_ps(src + i), vc), vk);
        // NaN to 0, then the SSE2 form's min and max in its order.
        const __m256 clean = _mm256_and_ps(v, _mm256_cmp_ps(v, v, _CMP_ORD_Q));
        _mm256_storeu_ps(dst + i, _mm256_max_ps(_mm256_min_ps(clean, hi), lo));
    }
    if (i < n)
        YKernelsSse2::AddScaleClamp(dst + i, src + i, n - i, c, k, low, high);
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    // fma(src, k, c): the product is not rounded before the offset is added, in the rest too.
    const __m256 vk = _mm256_set1_ps(k);
    const __m256 vc = _mm256_set1_ps(c);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 x0 = _mm256_fmadd_ps(_mm256_loadu_ps(src + i), vk, vc);
        const __m256 x1 = _mm256_fmadd_ps(_mm256_loadu_ps(src + i + 8), vk, vc);
        _mm256_storeu_ps(dst + i, x0);
        _mm256_storeu_ps(dst + i + 8, x1);
    }
    if (i + 8 <= n)
    {
        _mm256_storeu_ps(dst + i, _mm256_fmadd_ps(_mm256_loadu_ps(src + i), vk, vc));
        i += 8;
    }
    for (; i < n; ++i)
        dst[i] = std::fma(src[i], k, c);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    if (channelCount < 1 || n <= 0)
        return;
    const __m256 vk = _mm256_set1_ps(k);
    if (channelCount != 2)
    {
        // Every channel's squares added in channel order, then scaled, as the SSE2 form does: 32
        // samples a turn (four registers a channel, so the loop over the channels runs once per
        // 32), then eight, then the masked rest. Every channel is read at a place before dst is
        // written there, so dst may be one of them.
        int32_t i = 0;
        for (; i + 32 <= n; i += 32)
        {
            __m256 sum[4];
            for (int32_t r = 0; r < 4; ++r)
            {
                const __m256 x = _mm256_loadu_ps(channels[0] + i + 8 * r);
                sum[r] = _mm256_mul_ps(x, x);
            }
            for (int32_t c = 1; c < channelCount; ++c)
            {
                const float* channel = channels[c] + i;
                for (int32_t r = 0; r < 4; ++r)
                {
                    const __m256 x = _mm256_loadu_ps(channel + 8 * r);
                    sum[r] = _mm256_add_ps(sum[r], _mm256_mul_ps(x, x));
                }
            }
            for (int32_t r = 0; r < 4; ++r)
                _mm256_storeu_ps(dst + i + 8 * r, _mm256_mul_ps(sum[r], vk));
        }
        const auto step = [&](const auto& access, int32_t at) {
            const __m256 x0 = access.Load(channels[0] + at);
            __m256 sum = _mm256_mul_ps(x0, x0);
            for (int32_t c = 1; c < channelCount; ++c)
            {
                const __m256 x = access.Load(channels[c] + at);
                sum = _mm256_add_ps(sum, _mm256_mul_ps(x, x));
            }
            access.Store(dst + at, _mm256_mul_ps(sum, vk));
        };
        for (; i + 8 <= n; i += 8)
            step(Full{}, i);
        if (i < n)
            step(Masked(n - i), i);
        return;
    }
    // Two channels: fma(b, b, a·a), then scaled. 32 samples a turn, every load before the stores, when
    // dst does not start within the 32 samples after either channel's start (dst may be either
    // channel); else sample by sample, the first n mod 4 alone, then four at a time.
    const float* first = channels[0];
    const float* second = channels[1];
    const auto near = [dst](const float* channel) { return dst > channel && dst < channel + 32; };
    int32_t i = 0;
    if (n >= 32 && !near(first) && !near(second))
    {
        for (; i + 32 <= n; i += 32)
        {
            __m256 sum[4];
            for (int32_t r = 0; r < 4; ++r)
            {
                const __m256 x0 = _mm256_loadu_ps(first + i + 8 * r);
                const __m256 x1 = _mm256_loadu_ps(second + i + 8 * r);
                sum[r] = _mm256_mul_ps(_mm256_fmadd_ps(x1, x1, _mm256_mul_ps(x0, x0)), vk);
            }
            for (int32_t r = 0; r < 4; ++r)
                _mm256_storeu_ps(dst + i + 8 * r, sum[r]);
        }
    }
    else
        for (const int32_t single = n % 4; i < single; ++i)
            dst[i] = std::fma(second[i], second[i], first[i] * first[i]) * k;
    const __m128 k4 = _mm256_castps256_ps128(vk);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 x0 = _mm_loadu_ps(first + i);
        const __m128 x1 = _mm_loadu_ps(second + i);
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_fmadd_ps(x1, x1, _mm_mul_ps(x0, x0)), k4));
    }
    for (; i < n; ++i)
        dst[i] = std::fma(second[i], second[i], first[i] * first[i]) * k;
}

void ExchangeMultiply(float* ring, float* x, const float* gain, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 in = _mm256_loadu_ps(x + i);
        _mm256_storeu_ps(x + i, _mm256_mul_ps(_mm256_loadu_ps(ring + i), _mm256_loadu_ps(gain + i)));
        _mm256_storeu_ps(ring + i, in);
    }
    if (i < n)
        YKernelsSse2::ExchangeMultiply(ring + i, x + i, gain + i, n - i);
}

void ExchangeMultiplyTwo(float* ring0, float* ring1, float* x0, float* x1, const float* gain, int32_t n)
{
    // ExchangeMultiply's steps on both channels side by side, one gain load for the two.
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m256 g = _mm256_loadu_ps(gain + i);
        const __m256 in0 = _mm256_loadu_ps(x0 + i);
        const __m256 in1 = _mm256_loadu_ps(x1 + i);
        _mm256_storeu_ps(x0 + i, _mm256_mul_ps(_mm256_loadu_ps(ring0 + i), g));
        _mm256_storeu_ps(x1 + i, _mm256_mul_ps(_mm256_loadu_ps(ring1 + i), g));
        _mm256_storeu_ps(ring0 + i, in0);
        _mm256_storeu_ps(ring1 + i, in1);
    }
    if (i < n)
        YKernelsSse2::ExchangeMultiplyTwo(ring0 + i, ring1 + i, x0 + i, x1 + i, gain + i, n - i);
}

float Clamp(float* dst, const float* src, int32_t n, float low, float high)
{
    // In place, with limits symmetric about 0, a block within them holding no NaN and no
    // denormal (which the block's flush mode turns to zero in the clamp) stays as it is: one
    // reading pass gives the same result. The magnitudes' bit patterns less one order as the
    // magnitudes do (zero at -1), every NaN above infinity: their signed maximum is the peak's
    // pattern less one or tells that a sample needs the clamp, and their unsigned minimum (zero
    // wraps to the top) is below the smallest normal's when a denormal is there.
    if (dst == src && low == -high && high > 0.0f && n > 0)
    {
        const __m256i signless = _mm256_set1_epi32(0x7fffffff);
        const __m256i lessOne = _mm256_set1_epi32(-1);
        const auto lessOneBits = [src, signless, lessOne](int32_t at) {
            return _mm256_add_epi32(
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + at)), signless), lessOne);
        };
        __m256i top0 = lessOne, least0 = lessOne;
        int32_t i = 0;
        for (; i + 32 <= n; i += 32)
        {
            const __m256i a = lessOneBits(i);
            const __m256i b = lessOneBits(i + 8);
            const __m256i c = lessOneBits(i + 16);
            const __m256i d = lessOneBits(i + 24);
            top0 = _mm256_max_epi32(top0, _mm256_max_epi32(_mm256_max_epi32(a, b), _mm256_max_epi32(c, d)));
            least0 = _mm256_min_epu32(least0, _mm256_min_epu32(_mm256_min_epu32(a, b), _mm256_min_epu32(c, d)));
        }
        for (; i + 8 <= n; i += 8)
        {
            const __m256i a = lessOneBits(i);
            top0 = _mm256_max_epi32(top0, a);
            least0 = _mm256_min_epu32(least0, a);
        }
        __m128i top = _mm_max_epi32(_mm256_castsi256_si128(top0), _mm256_extracti128_si256(top0, 1));
        __m128i least = _mm_min_epu32(_mm256_castsi256_si128(least0), _mm256_extracti128_si256(least0, 1));
        for (; i < n; ++i)
        {
            const __m128i x = _mm_add_epi32(_mm_and_si128(_mm_castps_si128(_mm_load_ss(src + i)), _mm256_castsi256_si128(signless)),
                                            _mm256_castsi256_si128(lessOne));
            // The upper lanes of x are 0 less one, which neither order takes.
            top = _mm_max_epi32(top, x);
            least = _mm_min_epu32(least, x);
        }
        float peak;
        if (UnclampedPeak(top, least, high, peak))
            return peak;
    }
    const __m256 lo = _mm256_set1_ps(low);
    const __m256 hi = _mm256_set1_ps(high);
    // The written values hold no NaN, so the order of the maxima does not matter.
    __m256 peak0 = _mm256_setzero_ps();
    __m256 peak1 = _mm256_setzero_ps();
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256 a = ClampLanes(_mm256_loadu_ps(src + i), lo, hi);
        const __m256 b = ClampLanes(_mm256_loadu_ps(src + i + 8), lo, hi);
        _mm256_storeu_ps(dst + i, a);
        _mm256_storeu_ps(dst + i + 8, b);
        peak0 = _mm256_max_ps(peak0, Magnitude(a));
        peak1 = _mm256_max_ps(peak1, Magnitude(b));
    }
    if (i + 8 <= n)
    {
        const __m256 a = ClampLanes(_mm256_loadu_ps(src + i), lo, hi);
        _mm256_storeu_ps(dst + i, a);
        peak0 = _mm256_max_ps(peak0, Magnitude(a));
        i += 8;
    }
    __m128 peak = _mm_max_ps(_mm256_castps256_ps128(_mm256_max_ps(peak0, peak1)),
                             _mm256_extractf128_ps(_mm256_max_ps(peak0, peak1), 1));
    const __m128 lo4 = _mm256_castps256_ps128(lo);
    const __m128 hi4 = _mm256_castps256_ps128(hi);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (; i < n; ++i)
    {
        const __m128 x = _mm_load_ss(src + i);
        const __m128 v = _mm_max_ss(_mm_min_ss(_mm_and_ps(x, _mm_cmpord_ss(x, x)), hi4), lo4);
        _mm_store_ss(dst + i, v);
        peak = _mm_max_ss(peak, _mm_and_ps(v, magnitude));
    }
    peak = _mm_max_ps(peak, _mm_movehl_ps(peak, peak));
    peak = _mm_max_ss(peak, _mm_shuffle_ps(peak, peak, 1));
    return _mm_cvtss_f32(peak);
}

} // namespace YKernelsAvx2

namespace
{

// ClampTwo's writing road, out of line so that its reading road keeps no stack frame.
[[gnu::noinline]] float ClampEach(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n,
                                  float limit)
{
    const float first = YKernelsAvx2::Clamp(dst0, src0, n, -limit, limit);
    const float second = YKernelsAvx2::Clamp(dst1, src1, n, -limit, limit);
    return second > first ? second : first;
}

// ClampTwo's reading road: Clamp's in-place test over the two blocks at once, eight lanes of each
// block per step (four steps at a time while 32 remain), and the last lanes in one masked step
// (lanes past the blocks read as zero, whose pattern less one neither order takes). The verdict is
// taken on all eight lanes at once and only the peak is reduced to one lane, so that a short block
// costs little more than its loads. With Copy the lanes read are stored to the other blocks as
// they are, which is what the clamp writes when it changes nothing. False when a sample needs the
// clamp (the peak is then not set).
template <bool Copy>
[[gnu::always_inline]] inline bool ClampTwoUnchanged(float* dst0, float* dst1, const float* src0, const float* src1,
                                                     int32_t n, float limit, float& result)
{
    const __m256i lessOne = _mm256_set1_epi32(-1);
    const __m256i signless = _mm256_srli_epi32(lessOne, 1);
    const auto lessOneBits = [signless, lessOne](__m256i bits) {
        return _mm256_add_epi32(_mm256_and_si256(bits, signless), lessOne);
    };
    __m256i top = lessOne, least = lessOne;
    const auto take = [&top, &least, &lessOneBits](__m256i a, __m256i b) {
        const __m256i x = lessOneBits(a);
        const __m256i y = lessOneBits(b);
        top = _mm256_max_epi32(top, _mm256_max_epi32(x, y));
        least = _mm256_min_epu32(least, _mm256_min_epu32(x, y));
    };
    const auto step = [&take, dst0, dst1, src0, src1](std::ptrdiff_t i) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src0 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src1 + i));
        if constexpr (Copy)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst0 + i), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst1 + i), b);
        }
        else
        {
            (void)dst0;
            (void)dst1;
        }
        take(a, b);
    };
    std::ptrdiff_t i = 0;
    for (const std::ptrdiff_t end = n & ~31; i != end; i += 32)
    {
        step(i);
        step(i + 8);
        step(i + 16);
        step(i + 24);
    }
    for (const std::ptrdiff_t end = n & ~7; i != end; i += 8)
        step(i);
    if (const int32_t rest = n & 7)
    {
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i a = _mm256_maskload_epi32(reinterpret_cast<const int*>(src0 + i), mask);
        const __m256i b = _mm256_maskload_epi32(reinterpret_cast<const int*>(src1 + i), mask);
        if constexpr (Copy)
        {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst0 + i), mask, a);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst1 + i), mask, b);
        }
        take(a, b);
    }
    // Unclamped when every lane's largest pattern less one is below the limit's pattern (a NaN's
    // is above it) and every lane's least has a bit above the mantissa's: the least is then above
    // the smallest normal's pattern less one. (A smallest normal itself takes the writing road,
    // which leaves it and the peak as they are.)
    const __m256i high = _mm256_castps_si256(_mm256_set1_ps(limit));
    const __m256i denormal = _mm256_cmpeq_epi32(_mm256_srli_epi32(least, 23), _mm256_setzero_si256());
    if (_mm256_movemask_epi8(_mm256_andnot_si256(denormal, _mm256_cmpgt_epi32(high, top))) != -1)
        return false;
    __m128i peak = _mm_max_epi32(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
    peak = _mm_max_epi32(peak, _mm_shuffle_epi32(peak, _MM_SHUFFLE(1, 0, 3, 2)));
    peak = _mm_max_epi32(peak, _mm_shuffle_epi32(peak, _MM_SHUFFLE(2, 3, 0, 1)));
    result = _mm_cvtss_f32(_mm_castsi128_ps(_mm_sub_epi32(peak, _mm256_castsi256_si128(lessOne))));
    return true;
}

} // namespace

namespace YKernelsAvx2
{

float ClampTwo(float* dst0, float* dst1, const float* src0, const float* src1, int32_t n, float limit)
{
    // Both blocks in place: only when a sample needs the clamp is either block written. Into
    // blocks of their own (none of them one of the others): the copy is made in the same pass, and
    // the writing road makes it again from the unchanged sources when a sample needs the clamp.
    float peak = 0.0f;
    if (limit > 0.0f && n > 0)
    {
        if (dst0 == src0 && dst1 == src1)
        {
            if (ClampTwoUnchanged<false>(dst0, dst1, src0, src1, n, limit, peak))
                return peak;
        }
        else if (dst0 != src0 && dst0 != src1 && dst1 != src0 && dst1 != src1 && dst0 != dst1)
        {
            if (ClampTwoUnchanged<true>(dst0, dst1, src0, src1, n, limit, peak))
                return peak;
        }
    }
    return ClampEach(dst0, dst1, src0, src1, n, limit);
}

} // namespace YKernelsAvx2

namespace
{

// Eight floats per step, four steps per iteration while 32 remain, then single steps while eight
// remain; i is left at the first element not done, for the caller's tail.
template <typename Body>
[[gnu::always_inline]] inline void Steps8(int32_t n, int32_t& i, Body&& body)
{
    for (; i + 32 <= n; i += 32)
    {
        body(i);
        body(i + 8);
        body(i + 16);
        body(i + 24);
    }
    for (; i + 8 <= n; i += 8)
        body(i);
}

/// Steps8 over whole steps, then the last fewer than eight elements as one masked step of the same
/// body, which gets each element the bits a whole step gives it: body(access, i) with access Full
/// or Masked.
template <typename Body>
[[gnu::always_inline]] inline void EveryStep(int32_t n, Body&& body)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { body(Full{}, at); });
    if (i < n)
        body(Masked(n - i), i);
}

inline __m256 Load(const float* p)
{
    return _mm256_loadu_ps(p);
}

inline void Store(float* p, __m256 v)
{
    _mm256_storeu_ps(p, v);
}

/// A linear ramp kept in double, eight lanes at a time: lane k starts at fma(step, k, start) and
/// every group of eight advances all lanes by 8 step (one double addition each); each group is
/// rounded to floats where it is used.
class RampLanes
{
public:
    RampLanes(double start, double step)
        : m_low(_mm256_fmadd_pd(_mm256_set1_pd(step), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0), _mm256_set1_pd(start))),
          m_high(_mm256_fmadd_pd(_mm256_set1_pd(step), _mm256_setr_pd(4.0, 5.0, 6.0, 7.0), _mm256_set1_pd(start))),
          m_advance(_mm256_set1_pd(8.0 * step))
    {
    }

    /// The next eight ramp values as floats.
    __m256 Next()
    {
        const __m256 values = _mm256_set_m128(_mm256_cvtpd_ps(m_high), _mm256_cvtpd_ps(m_low));
        m_low = _mm256_add_pd(m_low, m_advance);
        m_high = _mm256_add_pd(m_high, m_advance);
        return values;
    }

private:
    __m256d m_low, m_high, m_advance;
};

/// The ramp's vector part over the first n rounded down to a multiple of Block elements, Block / 8
/// groups per iteration: body(first element, the group's eight values) per group. Returns where
/// the element-by-element rest begins.
template <int32_t Block, typename Body>
[[gnu::always_inline]] inline int32_t RampSteps(int32_t n, RampLanes& ramp, Body&& body)
{
    int32_t i = 0;
    for (; i + Block <= n; i += Block)
        for (int32_t group = 0; group < Block; group += 8)
            body(i + group, ramp.Next());
    return i;
}

/// The ramp value at element q where the rest begins, fma(q, step, start); the rest adds step
/// after each element.
inline double RestStart(double start, double step, int32_t q)
{
    return std::fma(static_cast<double>(q), step, start);
}

inline __m256 FlipSign(__m256 v)
{
    return _mm256_xor_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int32_t>(0x80000000u))));
}

} // namespace

namespace YKernelsAvx2
{

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold)
{
    // A whole iteration is tested before the answer, which is the same boolean as a test that
    // stops at the first element; a NaN compares false.
    const __m256 t = _mm256_set1_ps(threshold);
    int32_t i = 0;
    for (; i + 32 <= n; i += 32)
    {
        const __m256 a = _mm256_cmp_ps(Magnitude(Load(x + i)), t, _CMP_GE_OQ);
        const __m256 b = _mm256_cmp_ps(Magnitude(Load(x + i + 8)), t, _CMP_GE_OQ);
        const __m256 c = _mm256_cmp_ps(Magnitude(Load(x + i + 16)), t, _CMP_GE_OQ);
        const __m256 d = _mm256_cmp_ps(Magnitude(Load(x + i + 24)), t, _CMP_GE_OQ);
        if (_mm256_movemask_ps(_mm256_or_ps(_mm256_or_ps(a, b), _mm256_or_ps(c, d))) != 0)
            return true;
    }
    return i < n && YKernelsSse2::AnyAbsAtLeast(x + i, n - i, threshold);
}

void Negate(float* x, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(x + at, FlipSign(Load(x + at))); });
    if (i < n)
        YKernelsSse2::Negate(x + i, n - i);
}

double FillRamp(float* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    RampLanes ramp(start, step);
    int32_t i = RampSteps<32>(n, ramp, [&](int32_t at, __m256 g) { Store(dst + at, g); });
    double g = RestStart(start, step, i);
    for (; i < n; ++i, g += step)
        dst[i] = static_cast<float>(g);
    return g;
}

void Fraction(float* dst, const float* src, int32_t n)
{
    // The exact floor, toward minus infinity: -0 stays -0 (so its fraction is +0), infinities and
    // NaN pass (their fraction is NaN), magnitudes of 2^23 and more are whole. The last values take
    // one masked step, element for element the same formula.
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 v = access.Load(src + at);
        access.Store(dst + at, _mm256_sub_ps(v, _mm256_floor_ps(v)));
    });
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c)
{
    const __m256 vc = _mm256_set1_ps(c);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_sub_ps(vc, Load(src + at))); });
    if (i < n)
        YKernelsSse2::SubtractFromConstant(dst + i, src + i, n - i, c);
}

void DeinterleaveStereo(float* dst0, float* dst1, const float* src, int32_t count)
{
    const int32_t pairs = count / 2;
    int32_t i = 0;
    for (; i + 8 <= pairs; i += 8)
    {
        const __m256 a = Load(src + 2 * i);
        const __m256 b = Load(src + 2 * i + 8);
        // Per 128-bit half: the even (odd) elements of a's half, then of b's; the quarters are
        // then put in order.
        const __m256 even = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 odd = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        Store(dst0 + i, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0))));
        Store(dst1 + i, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(odd), _MM_SHUFFLE(3, 1, 2, 0))));
    }
    if (i < pairs)
        YKernelsSse2::DeinterleaveStereo(dst0 + i, dst1 + i, src + 2 * i, count - 2 * i);
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    RampLanes ramp(start, step);
    int32_t i = RampSteps<32>(n, ramp, [&](int32_t at, __m256 g) { Store(dst + at, _mm256_mul_ps(g, Load(src + at))); });
    double g = RestStart(start, step, i);
    for (; i < n; ++i, g += step)
        dst[i] = static_cast<float>(g) * src[i];
    return g;
}

void AddScaled(float* dst, const float* src, int32_t n, float k)
{
    // fma(k, src, dst).
    const __m256 vk = _mm256_set1_ps(k);
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fmadd_ps(vk, access.Load(src + at), access.Load(dst + at)));
    });
}

void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    // fma(src, g, dst).
    RampLanes ramp(start, step);
    int32_t i = RampSteps<32>(n, ramp, [&](int32_t at, __m256 g) {
        Store(dst + at, _mm256_fmadd_ps(Load(src + at), g, Load(dst + at)));
    });
    double g = RestStart(start, step, i);
    for (; i < n; ++i, g += step)
        dst[i] = std::fma(src[i], static_cast<float>(g), dst[i]);
}

void AddThenScale(float* dst, const float* src, int32_t n, float c, float k)
{
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 vk = _mm256_set1_ps(k);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_mul_ps(_mm256_add_ps(Load(src + at), vc), vk)); });
    if (i < n)
        YKernelsSse2::AddThenScale(dst + i, src + i, n - i, c, k);
}

void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m256 vk = _mm256_set1_ps(k);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 t = _mm256_mul_ps(Load(src + at), vk);
        Store(dst1 + at, t);
        Store(dst2 + at, t);
    });
    if (i < n)
        YKernelsSse2::ScaleToTwo(dst1 + i, dst2 + i, src + i, n - i, k);
}

void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m256 vk = _mm256_set1_ps(k);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 t = _mm256_mul_ps(Load(src + at), vk);
        Store(dst1 + at, _mm256_add_ps(Load(dst1 + at), t));
        Store(dst2 + at, _mm256_add_ps(Load(dst2 + at), t));
    });
    if (i < n)
        YKernelsSse2::AddScaledToTwo(dst1 + i, dst2 + i, src + i, n - i, k);
}

void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 t = _mm256_mul_ps(Load(a + at), Load(b + at));
        Store(dst1 + at, t);
        Store(dst2 + at, t);
    });
    if (i < n)
        YKernelsSse2::MultiplyToTwo(dst1 + i, dst2 + i, a + i, b + i, n - i);
}

void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 t = _mm256_mul_ps(Load(a + at), Load(b + at));
        Store(dst1 + at, _mm256_add_ps(Load(dst1 + at), t));
        Store(dst2 + at, _mm256_add_ps(Load(dst2 + at), t));
    });
    if (i < n)
        YKernelsSse2::AddProductToTwo(dst1 + i, dst2 + i, a + i, b + i, n - i);
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m256 vk = _mm256_set1_ps(k);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_mul_ps(_mm256_mul_ps(Load(a + at), vk), Load(b + at))); });
    if (i < n)
        YKernelsSse2::MultiplyScaled(dst + i, a + i, b + i, n - i, k);
}

void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    // fma(b, k a, dst).
    const __m256 vk = _mm256_set1_ps(k);
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fmadd_ps(access.Load(b + at), _mm256_mul_ps(vk, access.Load(a + at)),
                                               access.Load(dst + at)));
    });
}

void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb)
{
    // fma(kb, b, ka a).
    const __m256 va = _mm256_set1_ps(ka);
    const __m256 vb = _mm256_set1_ps(kb);
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fmadd_ps(vb, access.Load(b + at), _mm256_mul_ps(va, access.Load(a + at))));
    });
}

void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc)
{
    // fma(kSrc, src, kDst dst).
    const __m256 vd = _mm256_set1_ps(kDst);
    const __m256 vs = _mm256_set1_ps(kSrc);
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fmadd_ps(vs, access.Load(src + at), _mm256_mul_ps(vd, access.Load(dst + at))));
    });
}

void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc)
{
    // fma(gSrc, src, gDst dst).
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fmadd_ps(access.Load(gSrc + at), access.Load(src + at),
                                               _mm256_mul_ps(access.Load(gDst + at), access.Load(dst + at))));
    });
}

void MixRamped(float* dst, const float* a, const float* b, int32_t n, double gaStart, double gaStep, double gbStart,
               double gbStep)
{
    // fma(gb, b, ga a), both ramps in step, sixteen elements per iteration.
    RampLanes rampA(gaStart, gaStep);
    RampLanes rampB(gbStart, gbStep);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (int32_t at = i; at < i + 16; at += 8)
        {
            const __m256 ga = rampA.Next();
            Store(dst + at, _mm256_fmadd_ps(rampB.Next(), Load(b + at), _mm256_mul_ps(ga, Load(a + at))));
        }
    double ga = RestStart(gaStart, gaStep, i);
    double gb = RestStart(gbStart, gbStep, i);
    for (; i < n; ++i, ga += gaStep, gb += gbStep)
        dst[i] = std::fma(static_cast<float>(gb), b[i], static_cast<float>(ga) * a[i]);
}

void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t)
{
    // fma(b - a, t, a).
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 va = access.Load(a + at);
        access.Store(dst + at, _mm256_fmadd_ps(_mm256_sub_ps(access.Load(b + at), va), access.Load(t + at), va));
    });
}

void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // The real and imaginary parts split by shuffles that stay within 128-bit halves:
        // unpacked, the low and high halves give values 0-3 and 4-7 in their order.
        const __m256 a0 = Load(a + 2 * i);
        const __m256 a1 = Load(a + 2 * i + 8);
        const __m256 b0 = Load(b + 2 * i);
        const __m256 b1 = Load(b + 2 * i + 8);
        const __m256 ar = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 ai = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 br = _mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 bi = _mm256_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
        // re = fma(bi, ai, br ar), im = fma(br, ai, -(bi ar)).
        const __m256 re = _mm256_fmadd_ps(bi, ai, _mm256_mul_ps(br, ar));
        const __m256 im = _mm256_fmsub_ps(br, ai, _mm256_mul_ps(bi, ar));
        Store(dst + 2 * i, _mm256_unpacklo_ps(re, im));
        Store(dst + 2 * i + 8, _mm256_unpackhi_ps(re, im));
    }
    for (; i < n; ++i)
    {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        dst[2 * i] = std::fma(bi, ai, br * ar);
        dst[2 * i + 1] = std::fma(br, ai, -(bi * ar));
    }
}

void FourthPower(float* dst, const float* src, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 x = Load(src + at);
        const __m256 x2 = _mm256_mul_ps(x, x);
        Store(dst + at, _mm256_mul_ps(x2, x2));
    });
    if (i < n)
        YKernelsSse2::FourthPower(dst + i, src + i, n - i);
}

void Add(float* dst, const float* src, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_add_ps(Load(dst + at), Load(src + at))); });
    if (i < n)
        YKernelsSse2::Add(dst + i, src + i, n - i);
}

void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r)
{
    // One gain in double: exactly 1 first, then times r after each element; no vector part, as
    // every gain is the one before it times r.
    double g = 1.0;
    for (int32_t i = 0; i < n; ++i, g *= r)
        dst[i] = static_cast<float>(static_cast<double>(src[i]) * g);
}

void AddConstant(float* dst, int32_t n, float a, float b)
{
    const __m256 c = _mm256_set1_ps(a * b);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_add_ps(Load(dst + at), c)); });
    if (i < n)
        YKernelsSse2::AddConstant(dst + i, n - i, a, b);
}

void SubtractConstant(float* dst, int32_t n, float a, float b)
{
    const __m256 c = _mm256_set1_ps(a * b);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) { Store(dst + at, _mm256_sub_ps(Load(dst + at), c)); });
    if (i < n)
        YKernelsSse2::SubtractConstant(dst + i, n - i, a, b);
}

// The mix-toward kernels: fma(amount, target - dst, dst), the target max(c, dst) (min) or
// max(dst, src) (min) as written, the selection taking its second operand where either is NaN: dst
// for a constant, src for a block.
void MaxConstantMix(float* dst, int32_t n, float c, float amount)
{
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 d = access.Load(dst + at);
        access.Store(dst + at, _mm256_fmadd_ps(va, _mm256_sub_ps(_mm256_max_ps(vc, d), d), d));
    });
}

void MinConstantMix(float* dst, int32_t n, float c, float amount)
{
    const __m256 vc = _mm256_set1_ps(c);
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 d = access.Load(dst + at);
        access.Store(dst + at, _mm256_fmadd_ps(va, _mm256_sub_ps(_mm256_min_ps(vc, d), d), d));
    });
}

void MultiplyMix(float* dst, const float* src, int32_t n, float amount)
{
    // fma(-amount, fma(-src, dst, dst), dst).
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 d = access.Load(dst + at);
        access.Store(dst + at, _mm256_fnmadd_ps(va, _mm256_fnmadd_ps(access.Load(src + at), d, d), d));
    });
}

void AddMix(float* dst, const float* src, int32_t n, float amount)
{
    AddScaled(dst, src, n, amount);
}

void SubtractMix(float* dst, const float* src, int32_t n, float amount)
{
    // fma(-amount, src, dst).
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        access.Store(dst + at, _mm256_fnmadd_ps(va, access.Load(src + at), access.Load(dst + at)));
    });
}

void MaxMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 d = access.Load(dst + at);
        access.Store(dst + at, _mm256_fmadd_ps(va, _mm256_sub_ps(_mm256_max_ps(d, access.Load(src + at)), d), d));
    });
}

void MinMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m256 va = _mm256_set1_ps(amount);
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 d = access.Load(dst + at);
        access.Store(dst + at, _mm256_fmadd_ps(va, _mm256_sub_ps(_mm256_min_ps(d, access.Load(src + at)), d), d));
    });
}

} // namespace YKernelsAvx2

namespace
{

// The stereo matrices per lane. Balance coefficients of gain g and balance p (a NaN balance is the
// centre): for p >= 0 left-to-left g·(1 − p), right-to-left 0, left-to-right g·p, right-to-right g;
// for p < 0 g, −g·p, 0, g·(1 + p). Each output is its second product fused onto its first, and
// onto the output when adding.
struct Matrix8
{
    __m256 m_a11;
    __m256 m_a12;
    __m256 m_a21;
    __m256 m_a22;
};

inline Matrix8 BalanceMatrix8(__m256 g, __m256 p)
{
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    p = _mm256_and_ps(p, _mm256_cmp_ps(p, p, _CMP_ORD_Q));
    const __m256 notNegative = _mm256_cmp_ps(p, zero, _CMP_GE_OQ);
    const __m256 gp = _mm256_mul_ps(g, p);
    return {_mm256_blendv_ps(g, _mm256_mul_ps(g, _mm256_sub_ps(one, p)), notNegative),
            _mm256_blendv_ps(FlipSign(gp), zero, notNegative), _mm256_blendv_ps(zero, gp, notNegative),
            _mm256_blendv_ps(_mm256_mul_ps(g, _mm256_add_ps(one, p)), g, notNegative)};
}

/// The pan-law scale fma(|p|, e − 1, 1); a NaN pan is the centre, scale 1.
inline __m256 PanLawScale8(__m256 p, __m256 e)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 magnitude = _mm256_max_ps(Magnitude(p), _mm256_setzero_ps());
    return _mm256_fmadd_ps(magnitude, _mm256_sub_ps(e, one), one);
}

inline Matrix8 Scaled(const Matrix8& m, __m256 s)
{
    return {_mm256_mul_ps(m.m_a11, s), _mm256_mul_ps(m.m_a12, s), _mm256_mul_ps(m.m_a21, s),
            _mm256_mul_ps(m.m_a22, s)};
}

/// The two inputs at sample i, multiplied by the gain block when given.
template <typename Access>
inline void Inputs8(const Access& access, const float* in1, const float* in2, int32_t i, const float* gainBuf,
                    __m256& x1, __m256& x2)
{
    x1 = access.Load(in1 + i);
    x2 = access.Load(in2 + i);
    if (gainBuf != nullptr)
    {
        const __m256 gain = access.Load(gainBuf + i);
        x1 = _mm256_mul_ps(x1, gain);
        x2 = _mm256_mul_ps(x2, gain);
    }
}

template <typename Access>
inline void ApplyMatrix8(const Access& access, float* out1, float* out2, const float* in1, const float* in2, int32_t i,
                         const Matrix8& m, uint8_t add, const float* gainBuf)
{
    __m256 x1;
    __m256 x2;
    Inputs8(access, in1, in2, i, gainBuf, x1, x2);
    if (add != 0)
    {
        access.Store(out1 + i, _mm256_fmadd_ps(x2, m.m_a12, _mm256_fmadd_ps(x1, m.m_a11, access.Load(out1 + i))));
        access.Store(out2 + i, _mm256_fmadd_ps(x2, m.m_a22, _mm256_fmadd_ps(x1, m.m_a21, access.Load(out2 + i))));
    }
    else
    {
        access.Store(out1 + i, _mm256_fmadd_ps(x2, m.m_a12, _mm256_mul_ps(x1, m.m_a11)));
        access.Store(out2 + i, _mm256_fmadd_ps(x2, m.m_a22, _mm256_mul_ps(x1, m.m_a21)));
    }
}

/// Runs step(access, i) over the block: whole steps of eight, then one masked step for the rest.
template <typename Step>
[[gnu::always_inline]] inline void StepsWithMaskedRest(int32_t n, Step&& step)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        step(Full{}, i);
    if (i < n)
        step(Masked(n - i), i);
}

inline void RunMatrix8(float* out1, float* out2, const float* in1, const float* in2, int32_t n, const Matrix8& m,
                       uint8_t add, const float* gainBuf)
{
    StepsWithMaskedRest(n, [&](const auto& access, int32_t i) {
        ApplyMatrix8(access, out1, out2, in1, in2, i, m, add, gainBuf);
    });
}

/// A parameter ramped over the block in eight lanes: fma(k, step, start) in the first step, each
/// later step 8·step on, and the rest from fma(q, step, start) (q the samples of whole steps) by
/// one addition of step a sample. T is float (__m256) or double (two __m256d).
template <typename T>
struct Ramp8
{
    Ramp8(T start, T step, int32_t n)
        : m_start(start)
        , m_step(step)
        , m_wholeSteps(n - n % 8)
    {
        for (int32_t k = 0; k < 8; ++k)
            m_lanes[k] = std::fma(static_cast<T>(k), step, start);
    }

    /// The lanes of the step at i, steps taken in order; the last, short step gets the rest's values.
    const T* At(int32_t i)
    {
        if (i == m_wholeSteps)
        {
            m_lanes[0] = std::fma(static_cast<T>(m_wholeSteps), m_step, m_start);
            for (int32_t k = 1; k < 8; ++k)
                m_lanes[k] = m_lanes[k - 1] + m_step;
        }
        else if (i > 0)
            for (T& lane : m_lanes)
                lane += 8 * m_step;
        return m_lanes;
    }

    T m_start;
    T m_step;
    int32_t m_wholeSteps;
    T m_lanes[8];
};

/// The normalised width factor 0.5/√h, h = fma(0.5, w·w, 0.5), from the processor's reciprocal
/// square-root estimate y by one Newton step: t = h·y, t = fma(t, y, −3), ((y·−0.5)·0.5)·t.
inline float WidthFactor(float w)
{
    const __m128 h = _mm_fmadd_ss(_mm_set_ss(0.5f), _mm_mul_ss(_mm_set_ss(w), _mm_set_ss(w)), _mm_set_ss(0.5f));
    const __m128 y = _mm_rsqrt_ss(h);
    const __m128 t = _mm_fmadd_ss(_mm_mul_ss(h, y), y, _mm_set_ss(-3.0f));
    return _mm_cvtss_f32(_mm_mul_ss(_mm_mul_ss(_mm_mul_ss(y, _mm_set_ss(-0.5f)), _mm_set_ss(0.5f)), t));
}

/// The gathered lanes of two source registers at every second, fourth or eighth element, in
/// order: eight outputs from 16, 32 or 64 source elements.
inline __m256 Gather2(const float* p)
{
    const __m256 even = _mm256_shuffle_ps(Load(p), Load(p + 8), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0)));
}

inline __m256 Gather4(const float* p)
{
    // Each register pairs a quarter of the first half with the same quarter of the second; the
    // first elements of the four quarters come together in two unpacks and one more, in order.
    const __m256 q0 = _mm256_loadu2_m128(p + 16, p);
    const __m256 q1 = _mm256_loadu2_m128(p + 20, p + 4);
    const __m256 q2 = _mm256_loadu2_m128(p + 24, p + 8);
    const __m256 q3 = _mm256_loadu2_m128(p + 28, p + 12);
    const __m256 a = _mm256_unpacklo_ps(q0, q1); // p0 p4 p1 p5 | p16 p20 p17 p21
    const __m256 b = _mm256_unpacklo_ps(q2, q3); // p8 p12 p9 p13 | p24 p28 p25 p29
    return _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(a), _mm256_castps_pd(b)));
}

/// Steps of eight outputs while at least end outputs remain past them (0 for gathers that read only
/// the addressed elements, 1 for whole loads, which span the stride − 1 elements after the last).
template <bool Accumulate, typename Gather>
[[gnu::always_inline]] inline void GatherSteps(float* dst, const float* src, int32_t n, int32_t stride, int32_t& i,
                                               int32_t end, Gather&& gather)
{
    for (; i + 8 + end <= n; i += 8)
    {
        const __m256 v = gather(src + static_cast<int64_t>(i) * stride);
        Store(dst + i, Accumulate ? _mm256_add_ps(Load(dst + i), v) : v);
    }
}

/// Eight outputs per step (strides 2 and 4 from whole loads, any other from single elements);
/// returns the first output not done.
template <bool Accumulate>
int32_t GatherStrided(float* dst, const float* src, int32_t n, int32_t stride)
{
    int32_t i = 0;
    if (stride == 2)
        GatherSteps<Accumulate>(dst, src, n, stride, i, 1, Gather2);
    else if (stride == 4)
        GatherSteps<Accumulate>(dst, src, n, stride, i, 1, Gather4);
    else
    {
        const int64_t k = stride;
        GatherSteps<Accumulate>(dst, src, n, stride, i, 0, [k](const float* p) {
            return _mm256_setr_ps(p[0], p[k], p[2 * k], p[3 * k], p[4 * k], p[5 * k], p[6 * k], p[7 * k]);
        });
    }
    return i;
}

} // namespace

namespace YKernelsAvx2
{

void Decimate(float* dst, const float* src, int32_t n, int32_t k)
{
    if (n <= 0)
        return;
    if (k == 1)
    {
        YKernelsSse2::Decimate(dst, src, n, k);
        return;
    }
    const int32_t i = GatherStrided<false>(dst, src, n, k);
    if (i < n)
        YKernelsSse2::Decimate(dst + i, src + static_cast<int64_t>(i) * k, n - i, k);
}

void DecimateAdd(float* dst, const float* src, int32_t n, int32_t k)
{
    if (k == 1)
    {
        Add(dst, src, n);
        return;
    }
    const int32_t i = GatherStrided<true>(dst, src, n, k);
    if (i < n)
        YKernelsSse2::DecimateAdd(dst + i, src + static_cast<int64_t>(i) * k, n - i, k);
}

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n)
{
    SumOfSquaresScaled(dst, channels, channelCount, n, 1.0f);
}

void StereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 l = Load(left + at);
        const __m256 r = Load(right + at);
        Store(mid + at, _mm256_mul_ps(_mm256_add_ps(l, r), half));
        Store(side + at, _mm256_mul_ps(_mm256_sub_ps(l, r), half));
    });
    if (i < n)
        YKernelsSse2::StereoToMidSide(mid + i, side + i, left + i, right + i, n - i);
}

void MidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 m = Load(mid + at);
        const __m256 s = Load(side + at);
        Store(left + at, _mm256_add_ps(m, s));
        Store(right + at, _mm256_sub_ps(m, s));
    });
    if (i < n)
        YKernelsSse2::MidSideToStereo(left + i, right + i, mid + i, side + i, n - i);
}

void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, uint8_t add,
             const float* gainBuf)
{
    RunMatrix8(out1, out2, in1, in2, n, BalanceMatrix8(_mm256_set1_ps(g), _mm256_set1_ps(p)), add, gainBuf);
}

void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float gStep,
                   float p, float pStep, uint8_t add, const float* gainBuf)
{
    Ramp8<float> gains(g, gStep, n);
    Ramp8<float> pans(p, pStep, n);
    StepsWithMaskedRest(n, [&](const auto& access, int32_t i) {
        const Matrix8 m = BalanceMatrix8(_mm256_loadu_ps(gains.At(i)), _mm256_loadu_ps(pans.At(i)));
        ApplyMatrix8(access, out1, out2, in1, in2, i, m, add, gainBuf);
    });
}

void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float e,
                   uint8_t add, const float* gainBuf)
{
    const __m256 vp = _mm256_set1_ps(p);
    const Matrix8 m = Scaled(BalanceMatrix8(_mm256_set1_ps(g), vp), PanLawScale8(vp, _mm256_set1_ps(e)));
    RunMatrix8(out1, out2, in1, in2, n, m, add, gainBuf);
}

void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                         float gStep, float p, float pStep, float e, float eStep, uint8_t add, const float* gainBuf)
{
    Ramp8<float> gains(g, gStep, n);
    Ramp8<float> pans(p, pStep, n);
    Ramp8<float> edges(e, eStep, n);
    StepsWithMaskedRest(n, [&](const auto& access, int32_t i) {
        const __m256 pi = _mm256_loadu_ps(pans.At(i));
        const __m256 s = PanLawScale8(pi, _mm256_loadu_ps(edges.At(i)));
        const Matrix8 m = BalanceMatrix8(_mm256_loadu_ps(gains.At(i)), pi);
        __m256 x1;
        __m256 x2;
        Inputs8(access, in1, in2, i, gainBuf, x1, x2);
        __m256 left = _mm256_fmadd_ps(x2, m.m_a12, _mm256_mul_ps(x1, m.m_a11));
        __m256 right = _mm256_fmadd_ps(x2, m.m_a22, _mm256_mul_ps(x1, m.m_a21));
        if (add != 0)
        {
            left = _mm256_fmadd_ps(s, left, access.Load(out1 + i));
            right = _mm256_fmadd_ps(s, right, access.Load(out2 + i));
        }
        else
        {
            left = _mm256_mul_ps(s, left);
            right = _mm256_mul_ps(s, right);
        }
        access.Store(out1 + i, left);
        access.Store(out2 + i, right);
    });
}

void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float w,
                  uint8_t add, const float* gainBuf)
{
    // The normalised width matrix, then the balance matrix, merged once.
    const float d = WidthFactor(w);
    const float direct = std::fma(w, d, d);
    const float cross = std::fma(-w, d, d);
    const Matrix8 b = BalanceMatrix8(_mm256_set1_ps(g), _mm256_set1_ps(p));
    const float b11 = _mm256_cvtss_f32(b.m_a11);
    const float b12 = _mm256_cvtss_f32(b.m_a12);
    const float b21 = _mm256_cvtss_f32(b.m_a21);
    const float b22 = _mm256_cvtss_f32(b.m_a22);
    const Matrix8 m = {_mm256_set1_ps(std::fma(b11, direct, b12 * cross)),
                       _mm256_set1_ps(std::fma(cross, b11, b12 * direct)),
                       _mm256_set1_ps(std::fma(b21, direct, b22 * cross)),
                       _mm256_set1_ps(std::fma(b21, cross, b22 * direct))};
    RunMatrix8(out1, out2, in1, in2, n, m, add, gainBuf);
}

void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w, uint8_t normalise)
{
    if (n <= 0)
        return;
    // Unit width, or a NaN one, copies the pair (nothing in place).
    if (std::fabs(w - 1.0f) < 1e-10 || std::isnan(w))
    {
        if (out1 != in1)
            std::memmove(out1, in1, sizeof(float) * static_cast<size_t>(n));
        if (out2 != in2)
            std::memmove(out2, in2, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const float d = normalise != 0 ? WidthFactor(w) : 0.5f;
    const __m256 direct = _mm256_set1_ps(std::fma(w, d, d));
    const __m256 cross = _mm256_set1_ps(std::fma(-w, d, d));
    EveryStep(n, [&](const auto& access, int32_t at) {
        const __m256 x1 = access.Load(in1 + at);
        const __m256 x2 = access.Load(in2 + at);
        access.Store(out1 + at, _mm256_fmadd_ps(x2, cross, _mm256_mul_ps(x1, direct)));
        access.Store(out2 + at, _mm256_fmadd_ps(direct, x2, _mm256_mul_ps(x1, cross)));
    });
}

void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w, double wStep,
                       uint8_t normalise)
{
    // Each sample's entries from its own width in double: normalised r = 0.5/√fma(0.5, w·w, 0.5)
    // (exact root and division) rounded to float, direct fma(w, r, r), cross fma(−w, r, r); else
    // w·0.5 + 0.5 and 0.5 − w·0.5; each entry rounded to float.
    const __m256d half = _mm256_set1_pd(0.5);
    const auto entries = [&](__m256d wi, __m128& direct, __m128& cross) {
        if (normalise != 0)
        {
            const __m256d h = _mm256_fmadd_pd(half, _mm256_mul_pd(wi, wi), half);
            const __m256d r = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(half, _mm256_sqrt_pd(h))));
            direct = _mm256_cvtpd_ps(_mm256_fmadd_pd(wi, r, r));
            cross = _mm256_cvtpd_ps(_mm256_fnmadd_pd(wi, r, r));
        }
        else
        {
            const __m256d hw = _mm256_mul_pd(wi, half);
            direct = _mm256_cvtpd_ps(_mm256_add_pd(hw, half));
            cross = _mm256_cvtpd_ps(_mm256_sub_pd(half, hw));
        }
    };
    Ramp8<double> widths(w, wStep, n);
    StepsWithMaskedRest(n, [&](const auto& access, int32_t i) {
        const double* wi = widths.At(i);
        __m128 dLo;
        __m128 xLo;
        __m128 dHi;
        __m128 xHi;
        entries(_mm256_loadu_pd(wi), dLo, xLo);
        entries(_mm256_loadu_pd(wi + 4), dHi, xHi);
        const __m256 direct = _mm256_set_m128(dHi, dLo);
        const __m256 cross = _mm256_set_m128(xHi, xLo);
        const __m256 x1 = access.Load(in1 + i);
        const __m256 x2 = access.Load(in2 + i);
        access.Store(out1 + i, _mm256_fmadd_ps(x1, direct, _mm256_mul_ps(x2, cross)));
        access.Store(out2 + i, _mm256_fmadd_ps(x1, cross, _mm256_mul_ps(x2, direct)));
    });
}

void CenteredMovingAverage(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero)
{
    if (n <= 0 || m < 1)
        return;
    // The wide forms' window sums (differences of two samples where the window fits the block),
    // then the scale over whole registers.
    YCenteredSums::DifferenceSums(dst, src, n, m);
    const __m256 scale = _mm256_set1_ps(static_cast<float>(1.0 / m));
    const __m256 zero = _mm256_setzero_ps();
    StepsWithMaskedRest(n, [&](const auto& access, int32_t i) {
        __m256 v = _mm256_mul_ps(access.Load(dst + i), scale);
        if (clampAtZero != 0)
            v = _mm256_andnot_ps(_mm256_cmp_ps(v, zero, _CMP_LT_OS), v);
        access.Store(dst + i, v);
    });
}

void Swap(float* a, float* b, int32_t n)
{
    int32_t i = 0;
    Steps8(n, i, [&](int32_t at) {
        const __m256 va = Load(a + at);
        const __m256 vb = Load(b + at);
        Store(a + at, vb);
        Store(b + at, va);
    });
    if (i < n)
        YKernelsSse2::Swap(a + i, b + i, n - i);
}

} // namespace YKernelsAvx2
