// AVX-512 forms of the channel kernels: pair splitting and decimation move bits (the SSE2 forms'
// results), and the channel power sums fuse each further channel's square onto the running sum
// (the SSE2 forms round every square and sum apart), in channel order, then scale; a pair's floored
// sum of squares is that sum held at its floor as the clamp holds it. The centred moving average
// runs its two sums in double by differences of two samples formed in float (single samples where
// the window is longer than the block), then scales over whole registers.

#include "kernels/avx512/detail/YAvx512Lanes.h"
#include "kernels/detail/YCenteredSums.h"
#include "kernels/detail/YKernelForms.h"


using YAvx512::ForSteps;

namespace
{

// Lane indices into two registers of sixteen floats: the even floats and the odd ones of the pair.
// (Built where used: a constant initialised at load time would run AVX-512 on every processor.)
YAVX512_INLINE __m512i EvenFloats()
{
    return _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

YAVX512_INLINE __m512i OddFloats()
{
    return _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
}

/// Every second float of src[0 … 31].
YAVX512_INLINE __m512 EvenOf32(const float* src)
{
    return _mm512_permutex2var_ps(_mm512_loadu_ps(src), EvenFloats(), _mm512_loadu_ps(src + 16));
}

/// The channels' squares summed in channel order, each further square fused onto the sum; scaled
/// by k when Scaled.
template <bool Scaled>
void SumOfSquaresOf(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    if (channelCount < 1)
        return;
    // Every channel is read at an index before dst is written there, so dst may be any of them.
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x0 = L::Load(channels[0] + i);
        auto sum = YAvx512::Mul(x0, x0);
        for (int32_t c = 1; c < channelCount; ++c)
        {
            const auto x = L::Load(channels[c] + i);
            sum = YAvx512::MulAdd(x, x, sum);
        }
        if constexpr (Scaled)
            sum = YAvx512::Mul(sum, L::Set(k));
        L::Store(dst + i, sum);
    });
}

} // namespace

namespace YKernelsAvx512
{

void DeinterleaveStereo(float* dst0, float* dst1, const float* src, int32_t count)
{
    const int32_t pairs = count / 2;
    int32_t i = 0;
    // Each step loads its 32 floats before it stores, so dst0 may be src.
    for (; i + 16 <= pairs; i += 16)
    {
        const __m512 a = _mm512_loadu_ps(src + 2 * i);
        const __m512 b = _mm512_loadu_ps(src + 2 * i + 16);
        _mm512_storeu_ps(dst0 + i, _mm512_permutex2var_ps(a, EvenFloats(), b));
        _mm512_storeu_ps(dst1 + i, _mm512_permutex2var_ps(a, OddFloats(), b));
    }
    for (; i < pairs; ++i)
    {
        const float left = src[2 * i];
        const float right = src[2 * i + 1];
        dst0[i] = left;
        dst1[i] = right;
    }
}

void Decimate(float* dst, const float* src, int32_t n, int32_t k)
{
    // At least one output is left to the SSE2 form (bit moves either way), so no load here reaches
    // past src[(n − 1)·2]; the other strides are all its.
    int32_t i = 0;
    if (k == 2)
        for (; i + 16 < n; i += 16)
            _mm512_storeu_ps(dst + i, EvenOf32(src + 2 * i));
    YKernelsSse2::Decimate(dst + i, src + static_cast<int64_t>(i) * k, n - i, k);
}

void DecimateAdd(float* dst, const float* src, int32_t n, int32_t k)
{
    if (k == 1)
    {
        Add(dst, src, n);
        return;
    }
    int32_t i = 0;
    if (k == 2)
        for (; i + 16 < n; i += 16)
            _mm512_storeu_ps(dst + i, _mm512_add_ps(_mm512_loadu_ps(dst + i), EvenOf32(src + 2 * i)));
    YKernelsSse2::DecimateAdd(dst + i, src + static_cast<int64_t>(i) * k, n - i, k);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    SumOfSquaresOf<true>(dst, channels, channelCount, n, k);
}

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n)
{
    SumOfSquaresOf<false>(dst, channels, channelCount, n, 1.0f);
}

void SumOfSquaresFloored(float* dst, const float* first, const float* second, int32_t n, float k, float floor)
{
    // The two-channel sum of squares scaled (the second square fused onto the first), then held at
    // the floor from below as the clamp holds a block (NaN as +0): the bits of those two slots here.
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x0 = L::Load(first + i);
        const auto x1 = L::Load(second + i);
        const auto v = YAvx512::Mul(YAvx512::MulAdd(x1, x1, YAvx512::Mul(x0, x0)), L::Set(k));
        L::Store(dst + i, YAvx512::Max(YAvx512::NanToZero(v), L::Set(floor)));
    });
}

void CenteredMovingAverage(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero)
{
    if (n <= 0 || m < 1)
        return;
    YCenteredSums::DifferenceSums(dst, src, n, m);
    const float scale = static_cast<float>(1.0 / m);
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto v = YAvx512::Mul(L::Load(dst + i), L::Set(scale));
        // Negative values become +0; NaN and −0 stay, as in every form.
        L::Store(dst + i, clampAtZero != 0 ? YAvx512::ZeroBelow(v, L::Set(0.0f)) : v);
    });
}

} // namespace YKernelsAvx512
