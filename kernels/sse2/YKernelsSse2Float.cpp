// SSE2 forms of the float vector kernels.

#include "kernels/detail/YCenteredSums.h"
#include "kernels/detail/YGainSteps.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <cmath>
#include <cstring>

using YSse2::ForBlocks;
using YSse2::Lane1;
using YSse2::Lanes4;

namespace
{

// A 2x2 matrix with four lanes per entry, so each sample may have its own: out1 = a11 * in1 + a12
// * in2 and out2 = a21 * in1 + a22 * in2.
struct Matrix
{
    __m128 m_a11;
    __m128 m_a12;
    __m128 m_a21;
    __m128 m_a22;
};

// The balance matrix per lane; see the scalar form for the rows chosen by the sign of p.
YSSE2_INLINE Matrix BalanceMatrix(__m128 g, __m128 p)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    // The operand order matters: max and min return the second operand for a NaN, so a NaN p
    // becomes 0 in both and gives the centred matrix.
    const __m128 positive = _mm_max_ps(p, zero);
    const __m128 negative = _mm_min_ps(p, zero);
    // One of the two parts of p is zero, so only one side is moved. With g = 1, p = 0.25 gives
    // out1 = 0.75 in1 and out2 = 0.25 in1 + in2; p = -0.25 gives out1 = in1 + 0.25 in2 and out2 =
    // 0.75 in2.
    return {_mm_mul_ps(g, _mm_sub_ps(one, positive)), YSse2::FlipSign(_mm_mul_ps(g, negative)),
            _mm_mul_ps(g, positive), _mm_mul_ps(g, _mm_add_ps(one, negative))};
}

// The matrix scaled by 1 + (e - 1)·|p|; a NaN pan, the centre of the matrix, scales by 1.
YSSE2_INLINE __m128 PanLawGain(__m128 g, __m128 p, __m128 e)
{
    const __m128 one = _mm_set1_ps(1.0f);
    // The maximum with 0 changes nothing but a NaN, which it turns into 0. With g = 1, e = 0.5 and
    // p = -0.5 the gain is 1 - 0.5 * 0.5 = 0.75.
    const __m128 magnitude = _mm_max_ps(YSse2::Abs(p), _mm_setzero_ps());
    return _mm_mul_ps(g, _mm_add_ps(one, _mm_mul_ps(_mm_sub_ps(e, one), magnitude)));
}

template <typename L>
YSSE2_INLINE void ApplyMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t i, const Matrix& m,
                 uint8_t add, const float* gainBuf)
{
    // Both inputs are loaded before either output is stored, so the outputs may be the input
    // buffers, even crossed over.
    __m128 x1 = L::Load(in1 + i);
    __m128 x2 = L::Load(in2 + i);
    // The gain buffer is optional. It scales the inputs, so with add set the existing content of
    // the outputs is not affected by it.
    if (gainBuf != nullptr)
    {
        const __m128 gain = L::Load(gainBuf + i);
        x1 = _mm_mul_ps(x1, gain);
        x2 = _mm_mul_ps(x2, gain);
    }
    __m128 y1 = _mm_add_ps(_mm_mul_ps(m.m_a11, x1), _mm_mul_ps(m.m_a12, x2));
    __m128 y2 = _mm_add_ps(_mm_mul_ps(m.m_a22, x2), _mm_mul_ps(m.m_a21, x1));
    if (add != 0)
    {
        y1 = _mm_add_ps(L::Load(out1 + i), y1);
        y2 = _mm_add_ps(L::Load(out2 + i), y2);
    }
    L::Store(out1 + i, y1);
    L::Store(out2 + i, y2);
}

// One matrix for the whole run; the ramped forms call ApplyMatrix themselves with a new matrix for
// each block.
YSSE2_INLINE void RunMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t n, const Matrix& m,
               uint8_t add, const float* gainBuf)
{
    ForBlocks(n, [&]<typename L>(int32_t i) { ApplyMatrix<L>(out1, out2, in1, in2, i, m, add, gainBuf); });
}

YSSE2_INLINE Matrix Broadcast(float a11, float a12, float a21, float a22)
{
    return {_mm_set1_ps(a11), _mm_set1_ps(a12), _mm_set1_ps(a21), _mm_set1_ps(a22)};
}

// With direct = s * (1 + w) and cross = s * (1 - w), this s makes direct² + cross² equal 1 for any
// finite w, up to rounding. w = 1 gives 0.5 and w = 0 about 0.7071. The root is at least that of
// 0.5, so the division never meets zero.
float WidthFactor(float w)
{
    return 0.5f / std::sqrt(0.5f * w * w + 0.5f);
}

float Lane0(__m128 v)
{
    return _mm_cvtss_f32(v);
}

// One plain copy; the stride-1 forms of the decimators and the width shortcut use it.
void CopyFloats(float* dst, const float* src, int32_t n)
{
    // The test for n also protects the cast: a negative count would become a huge size. memmove
    // permits the buffers to overlap.
    if (dst != src && n > 0)
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
}

// Two floats to and from the low half of a register.
inline __m128 LoadTwo(const float* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline void StoreTwo(float* p, __m128 x)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(x));
}

// ring points at the samples about to leave the window, and they are replaced in place by the new
// ones. There is no wrap here, so n must not run past the end of the ring. The returned sum goes
// into the next call.
template <bool Floor>
double MovingMeanRunOf(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength)
{
    int32_t j = 0;
    // Two samples per step: the differences d of the pair, then the sums s + d0 and s + (d0 + d1),
    // so that the running sum waits on one addition per two samples.
    __m128d sums = _mm_set1_pd(sum);
    for (; j + 2 <= n; j += 2)
    {
        const __m128 x = LoadTwo(src + j);
        // The old ring values have to be read before the next line overwrites them. Widening to
        // double first keeps the rounding error of the running sum small.
        const __m128d d = _mm_sub_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(LoadTwo(ring + j)));
        StoreTwo(ring + j, x);
        // With sum 10, src (3, 5) and ring (1, 2), d is (2, 3), pair is (2, 5) and next is (12,
        // 15); the 15 is then copied into both lanes for the next step.
        const __m128d pair = _mm_unpacklo_pd(d, _mm_add_sd(_mm_unpackhi_pd(d, d), d));
        const __m128d next = _mm_add_pd(sums, pair);
        sums = _mm_unpackhi_pd(next, next);
        // The floor as max(0, mean) keeps a NaN mean, as the comparison below does.
        const __m128 mean = _mm_mul_ps(_mm_cvtpd_ps(next), _mm_set1_ps(inverseLength));
        if constexpr (Floor)
            StoreTwo(dst + j, _mm_max_ps(_mm_setzero_ps(), mean));
        else
            StoreTwo(dst + j, mean);
    }
    sum = _mm_cvtsd_f64(sums);
    // An odd n leaves one sample, handled by the same update in scalar form.
    if (j < n)
    {
        const float x = src[j];
        sum += static_cast<double>(x) - static_cast<double>(ring[j]);
        ring[j] = x;
        const float mean = static_cast<float>(sum) * inverseLength;
        if constexpr (Floor)
            dst[j] = mean < 0.0f ? 0.0f : mean;
        else
            dst[j] = mean;
    }
    return sum;
}

// Four samples per step while all of them are at or above the floor, where each gain is its own
// target less its level; a step with a sample below the floor goes sample by sample.
template <bool Targets>
float GainTowardTargetOf(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                         float floor, float step, int32_t mode, float held)
{
    const __m128 vs = _mm_set1_ps(scale);
    const __m128 vf = _mm_set1_ps(floor);
    const __m128 vt = _mm_set1_ps(target);
    float u = held;
    // Set while u is the last gain written, by a whole step at or above the floor.
    bool written = false;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 level = _mm_mul_ps(_mm_loadu_ps(src + i), vs);
        // All four comparisons must hold. A NaN level compares false, so it sends the group to the
        // single steps.
        if (_mm_movemask_ps(_mm_cmpge_ps(level, vf)) == 15)
        {
            // The last gain is not read back into u here; the flag notes that it is still due,
            // which saves work while the signal stays above the floor.
            _mm_storeu_ps(dst + i, _mm_sub_ps(Targets ? _mm_loadu_ps(targets + i) : vt, level));
            written = true;
            continue;
        }
        // GainStep continues from the gain before it, so u is fetched from dst now. The flag is
        // set only after a whole step, so i is at least 4 and dst[i - 1] exists.
        if (written)
            u = dst[i - 1];
        written = false;
        for (int32_t k = 0; k < 4; ++k)
            u = YGainSteps::GainStep(dst, src, targets, i + k, scale, target, floor, step, mode, u);
    }
    // The same fetch for the remaining samples and for the return value, which is the held gain
    // for the next call. An empty block returns held as it came.
    if (written)
        u = dst[i - 1];
    for (; i < n; ++i)
        u = YGainSteps::GainStep(dst, src, targets, i, scale, target, floor, step, mode, u);
    return u;
}

} // namespace

namespace YKernelsSse2
{

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold)
{
    const __m128 t = _mm_set1_ps(threshold);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128 a = _mm_cmpge_ps(YSse2::Abs(_mm_loadu_ps(x + i)), t);
        const __m128 b = _mm_cmpge_ps(YSse2::Abs(_mm_loadu_ps(x + i + 4)), t);
        // The eight results are joined first, so there is one branch per eight samples. NaN never
        // counts as a hit, and a value equal to the threshold does.
        if (_mm_movemask_ps(_mm_or_ps(a, b)) != 0)
            return true;
    }
    for (; i < n; ++i)
        if (std::fabs(x[i]) >= threshold)
            return true;
    return false;
}

void Negate(float* x, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(x + i, YSse2::FlipSign(L::Load(x + i))); });
}

double FillRamp(float* dst, int32_t n, double start, double step)
{
    // As in FillRampDouble, the return is the ramp's value for element n, kept in double so that
    // chained blocks do not collect float rounding.
    if (n <= 0)
        return start;
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Ramp(start, step, i)); });
    return start + static_cast<double>(n) * step;
}

void Fraction(float* dst, const float* src, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 v = L::Load(src + i);
        // Subtracting the floor makes negative input wrap upwards: -0.25 gives 0.75. A tiny
        // negative value such as -1e-9 rounds to exactly 1, so the result can reach 1.
        L::Store(dst + i, _mm_sub_ps(v, YSse2::Floor(v)));
    });
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c)
{
    const __m128 vc = _mm_set1_ps(c);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_sub_ps(vc, L::Load(src + i))); });
}

float Clamp(float* dst, const float* src, int32_t n, float low, float high)
{
    const __m128 lo = _mm_set1_ps(low);
    const __m128 hi = _mm_set1_ps(high);
    // The written values hold no NaN, so the order of the maxima does not matter.
    __m128 peak = _mm_setzero_ps();
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // As in ClampDouble, NaN is replaced first and low wins over high.
        const __m128 v = _mm_max_ps(_mm_min_ps(YSse2::NanToZero(L::Load(src + i)), hi), lo);
        L::Store(dst + i, v);
        // The one-sample form carries its value in lane 0, so only that lane is compared and the
        // other lanes' maxima stay as they are.
        if constexpr (L::kWidth == 1)
            peak = _mm_max_ss(peak, YSse2::Abs(v));
        else
            peak = _mm_max_ps(peak, YSse2::Abs(v));
    });
    // Folds four maxima into one: (1, 4, 2, 3) becomes 2 and 4 in the low lanes, then 4. The
    // return is the largest magnitude written, or 0 for an empty block.
    peak = _mm_max_ps(peak, _mm_movehl_ps(peak, peak));
    peak = _mm_max_ss(peak, _mm_shuffle_ps(peak, peak, 1));
    return _mm_cvtss_f32(peak);
}

void DeinterleaveStereo(float* dst0, float* dst1, const float* src, int32_t count)
{
    // count is the number of floats in src, not of frames; an odd last float is ignored.
    const int32_t pairs = count / 2;
    int32_t i = 0;
    for (; i + 4 <= pairs; i += 4)
    {
        const __m128 a = _mm_loadu_ps(src + 2 * i);
        const __m128 b = _mm_loadu_ps(src + 2 * i + 4);
        // a holds L0 R0 L1 R1 and b holds L2 R2 L3 R3, so the even lanes of both make the left
        // channel and the odd lanes the right.
        _mm_storeu_ps(dst0 + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(dst1 + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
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
    if (n <= 0)
        return;
    if (k == 1)
    {
        CopyFloats(dst, src, n);
        return;
    }
    int32_t i = 0;
    // With n = 8 one vector step runs. A second would load src[8] to src[15], one past src[14],
    // the last sample the result needs, so outputs 4 to 7 go singly.
    if (k == 2)
    {
        // A step loads src[2i] … src[2i + 7]; leaving at least one output to the single steps keeps
        // that inside src[2(n − 1)].
        for (; i + 4 < n; i += 4)
        {
            const __m128 a = _mm_loadu_ps(src + 2 * i);
            const __m128 b = _mm_loadu_ps(src + 2 * i + 4);
            _mm_storeu_ps(dst + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        }
    }
    // The index is 64-bit because i * k may exceed int32_t: output 100000 at stride 50000 reads
    // src[5000000000].
    for (; i < n; ++i)
        dst[i] = src[static_cast<int64_t>(i) * k];
}

void DecimateAdd(float* dst, const float* src, int32_t n, int32_t k)
{
    // Stride 1 is a plain sum of two buffers, so it goes to Add; the other strides accumulate into
    // dst the samples that Decimate would copy.
    if (k == 1)
    {
        Add(dst, src, n);
        return;
    }
    int32_t i = 0;
    if (k == 2)
    {
        // As in Decimate: at least one output is left to the single steps.
        for (; i + 4 < n; i += 4)
        {
            const __m128 a = _mm_loadu_ps(src + 2 * i);
            const __m128 b = _mm_loadu_ps(src + 2 * i + 4);
            _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))));
        }
    }
    for (; i < n; ++i)
        dst[i] += src[static_cast<int64_t>(i) * k];
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_mul_ps(L::Ramp(start, step, i), L::Load(src + i)));
    });
    // The gain for element n, to be passed as start for the next block; the elements themselves
    // got the gains of indices 0 to n - 1.
    return start + static_cast<double>(n) * step;
}

void AddScaled(float* dst, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // The product and the sum are rounded separately, as SSE2 has no fused form. Fusing them
        // would change the last bits.
        L::Store(dst + i, _mm_add_ps(L::Load(dst + i), _mm_mul_ps(L::Load(src + i), vk)));
    });
}

// Unlike MultiplyByRamp, this returns nothing, so a caller that continues the ramp has to work out
// start + n * step itself.
void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_add_ps(L::Load(dst + i), _mm_mul_ps(L::Ramp(start, step, i), L::Load(src + i))));
    });
}

void AddThenScale(float* dst, const float* src, int32_t n, float c, float k)
{
    const __m128 vc = _mm_set1_ps(c);
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_mul_ps(_mm_add_ps(L::Load(src + i), vc), vk)); });
}

void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high)
{
    const __m128 vc = _mm_set1_ps(c);
    const __m128 vk = _mm_set1_ps(k);
    const __m128 lo = _mm_set1_ps(low);
    const __m128 hi = _mm_set1_ps(high);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // NaN is replaced after the arithmetic, so one that arises here is caught too: an infinite
        // input with k = 0 gives NaN, then 0, which the limits then bound.
        const __m128 v = YSse2::NanToZero(_mm_mul_ps(_mm_add_ps(L::Load(src + i), vc), vk));
        L::Store(dst + i, _mm_max_ps(_mm_min_ps(v, hi), lo));
    });
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    const __m128 vc = _mm_set1_ps(c);
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_add_ps(_mm_mul_ps(L::Load(src + i), vk), vc)); });
}

void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 t = _mm_mul_ps(L::Load(src + i), vk);
        L::Store(dst1 + i, t);
        L::Store(dst2 + i, t);
    });
}

// dst1 is stored before dst2 is loaded, so the same buffer passed for both receives the product
// twice.
void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 t = _mm_mul_ps(L::Load(src + i), vk);
        L::Store(dst1 + i, _mm_add_ps(L::Load(dst1 + i), t));
        L::Store(dst2 + i, _mm_add_ps(L::Load(dst2 + i), t));
    });
}

void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 t = _mm_mul_ps(L::Load(a + i), L::Load(b + i));
        L::Store(dst1 + i, t);
        L::Store(dst2 + i, t);
    });
}

void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 t = _mm_mul_ps(L::Load(a + i), L::Load(b + i));
        L::Store(dst1 + i, _mm_add_ps(L::Load(dst1 + i), t));
        L::Store(dst2 + i, _mm_add_ps(L::Load(dst2 + i), t));
    });
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // a is scaled by k before b is applied. Another grouping could round differently;
        // AddProductScaled uses the same one.
        L::Store(dst + i, _mm_mul_ps(_mm_mul_ps(L::Load(a + i), vk), L::Load(b + i)));
    });
}

void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    const __m128 vk = _mm_set1_ps(k);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_add_ps(L::Load(dst + i), _mm_mul_ps(_mm_mul_ps(L::Load(a + i), vk), L::Load(b + i))));
    });
}

void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb)
{
    const __m128 va = _mm_set1_ps(ka);
    const __m128 vb = _mm_set1_ps(kb);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_add_ps(_mm_mul_ps(L::Load(b + i), vb), _mm_mul_ps(L::Load(a + i), va)));
    });
}

// dst is an input as well. Even with kDst = 0 it must hold finite values, since 0 times infinity
// or NaN is NaN.
void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc)
{
    const __m128 vd = _mm_set1_ps(kDst);
    const __m128 vs = _mm_set1_ps(kSrc);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_add_ps(_mm_mul_ps(L::Load(src + i), vs), _mm_mul_ps(L::Load(dst + i), vd)));
    });
}

void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_add_ps(_mm_mul_ps(L::Load(gSrc + i), L::Load(src + i)),
                                     _mm_mul_ps(L::Load(gDst + i), L::Load(dst + i))));
    });
}

void MixRamped(float* dst, const float* a, const float* b, int32_t n, double gaStart, double gaStep,
               double gbStart, double gbStep)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // Each source follows its own gain ramp, counted from the start of the block, so the two
        // gains need not add up to 1.
        L::Store(dst + i, _mm_add_ps(_mm_mul_ps(L::Ramp(gbStart, gbStep, i), L::Load(b + i)),
                                     _mm_mul_ps(L::Ramp(gaStart, gaStep, i), L::Load(a + i))));
    });
}

void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 va = L::Load(a + i);
        // t = 0 returns a for finite input, but t = 1 returns b only up to rounding: a = 1e8 and b
        // = 1 give b - a = -1e8 in float and so 0 instead of 1.
        L::Store(dst + i, _mm_add_ps(_mm_mul_ps(_mm_sub_ps(L::Load(b + i), va), L::Load(t + i)), va));
    });
}

// n counts complex values, stored as real and imaginary floats in turn, so each buffer holds 2n
// floats. The result is a times the conjugate of b: 1 + 2i and 3 + 4i give 3 + 8 = 11 and 6 - 4 =
// 2.
void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n)
{
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a0 = _mm_loadu_ps(a + 2 * i);
        const __m128 a1 = _mm_loadu_ps(a + 2 * i + 4);
        const __m128 b0 = _mm_loadu_ps(b + 2 * i);
        const __m128 b1 = _mm_loadu_ps(b + 2 * i + 4);
        // (ar br, ai bi) and (ar bi, ai br) per value.
        const __m128 p0 = _mm_mul_ps(a0, b0);
        const __m128 p1 = _mm_mul_ps(a1, b1);
        // The shuffle swaps the real and imaginary part within each value of b, which lines up the
        // cross products.
        const __m128 q0 = _mm_mul_ps(a0, _mm_shuffle_ps(b0, b0, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128 q1 = _mm_mul_ps(a1, _mm_shuffle_ps(b1, b1, _MM_SHUFFLE(2, 3, 0, 1)));
        // The even lanes of p are ar * br and the odd ones ai * bi, and their sum is the real
        // part. Below, the odd lanes of q less the even ones give ai * br - ar * bi.
        const __m128 re = _mm_add_ps(_mm_shuffle_ps(p0, p1, _MM_SHUFFLE(2, 0, 2, 0)),
                                     _mm_shuffle_ps(p0, p1, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 im = _mm_sub_ps(_mm_shuffle_ps(q0, q1, _MM_SHUFFLE(3, 1, 3, 1)),
                                     _mm_shuffle_ps(q0, q1, _MM_SHUFFLE(2, 0, 2, 0)));
        // The unpacks put the four real and four imaginary results back into alternating order.
        _mm_storeu_ps(dst + 2 * i, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(dst + 2 * i + 4, _mm_unpackhi_ps(re, im));
    }
    for (; i < n; ++i)
    {
        const float ar = a[2 * i];
        const float ai = a[2 * i + 1];
        const float br = b[2 * i];
        const float bi = b[2 * i + 1];
        dst[2 * i] = ar * br + ai * bi;
        dst[2 * i + 1] = ai * br - ar * bi;
    }
}

void FourthPower(float* dst, const float* src, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 x = L::Load(src + i);
        const __m128 x2 = _mm_mul_ps(x, x);
        L::Store(dst + i, _mm_mul_ps(x2, x2));
    });
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    // Without a channel dst is left as it was, not cleared.
    if (channelCount < 1)
        return;
    const __m128 vk = _mm_set1_ps(k);
    const float* first = channels[0];
    if (channelCount == 2)
    {
        // The stereo detector mix without the loop over channels.
        const float* second = channels[1];
        ForBlocks(n, [&]<typename L>(int32_t i) {
            const __m128 x0 = L::Load(first + i);
            const __m128 x1 = L::Load(second + i);
            L::Store(dst + i, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(x0, x0), _mm_mul_ps(x1, x1)), vk));
        });
        return;
    }
    // The loop over channels runs inside the block, so the sum stays in a register and dst is
    // written once, after all channels are read. dst may therefore be one of the channels.
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 x0 = L::Load(first + i);
        __m128 sum = _mm_mul_ps(x0, x0);
        for (int32_t c = 1; c < channelCount; ++c)
        {
            const __m128 x = L::Load(channels[c] + i);
            sum = _mm_add_ps(sum, _mm_mul_ps(x, x));
        }
        L::Store(dst + i, _mm_mul_ps(sum, vk));
    });
}

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n)
{
    // Scaling by 1 is exact, so the scaled form serves without changing a bit.
    SumOfSquaresScaled(dst, channels, channelCount, n, 1.0f);
}

void Add(float* dst, const float* src, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_add_ps(L::Load(dst + i), L::Load(src + i))); });
}

void StereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n)
{
    const __m128 half = _mm_set1_ps(0.5f);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 l = L::Load(left + i);
        const __m128 r = L::Load(right + i);
        // The halving is done here, so MidSideToStereo needs no factor: left 3 and right 1 give
        // mid 2 and side 1, and back 2 + 1 = 3 and 2 - 1 = 1.
        L::Store(mid + i, _mm_mul_ps(_mm_add_ps(l, r), half));
        L::Store(side + i, _mm_mul_ps(_mm_sub_ps(l, r), half));
    });
}

void MidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 m = L::Load(mid + i);
        const __m128 s = L::Load(side + i);
        L::Store(left + i, _mm_add_ps(m, s));
        L::Store(right + i, _mm_sub_ps(m, s));
    });
}

void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p,
             uint8_t add, const float* gainBuf)
{
    RunMatrix(out1, out2, in1, in2, n, BalanceMatrix(_mm_set1_ps(g), _mm_set1_ps(p)), add, gainBuf);
}

void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float gStep, float p, float pStep, uint8_t add, const float* gainBuf)
{
    const __m128 vg = _mm_set1_ps(g);
    const __m128 vgs = _mm_set1_ps(gStep);
    const __m128 vp = _mm_set1_ps(p);
    const __m128 vps = _mm_set1_ps(pStep);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 fi = L::Index(i);
        // Gain and pan are computed from the sample index rather than summed up, so no error
        // builds along the block. The first sample uses g and p, the last g + (n - 1) * gStep and
        // p + (n - 1) * pStep.
        const Matrix m = BalanceMatrix(_mm_add_ps(vg, _mm_mul_ps(fi, vgs)), _mm_add_ps(vp, _mm_mul_ps(fi, vps)));
        ApplyMatrix<L>(out1, out2, in1, in2, i, m, add, gainBuf);
    });
}

void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float p, float e, uint8_t add, const float* gainBuf)
{
    const __m128 vp = _mm_set1_ps(p);
    // The pan law goes into the gain before the matrix is built, so with constant parameters it
    // costs nothing per sample.
    RunMatrix(out1, out2, in1, in2, n, BalanceMatrix(PanLawGain(_mm_set1_ps(g), vp, _mm_set1_ps(e)), vp), add,
              gainBuf);
}

void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n,
                         float g, float gStep, float p, float pStep, float e, float eStep, uint8_t add,
                         const float* gainBuf)
{
    const __m128 vg = _mm_set1_ps(g);
    const __m128 vgs = _mm_set1_ps(gStep);
    const __m128 vp = _mm_set1_ps(p);
    const __m128 vps = _mm_set1_ps(pStep);
    const __m128 ve = _mm_set1_ps(e);
    const __m128 ves = _mm_set1_ps(eStep);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 fi = L::Index(i);
        // The same ramped pan feeds both the pan law and the matrix; separate values would let the
        // gain drift from the position.
        const __m128 pi = _mm_add_ps(vp, _mm_mul_ps(fi, vps));
        const __m128 gain = PanLawGain(_mm_add_ps(vg, _mm_mul_ps(fi, vgs)), pi, _mm_add_ps(ve, _mm_mul_ps(fi, ves)));
        ApplyMatrix<L>(out1, out2, in1, in2, i, BalanceMatrix(gain, pi), add, gainBuf);
    });
}

void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                  float p, float w, uint8_t add, const float* gainBuf)
{
    const float s = WidthFactor(w);
    const float direct = s * (1.0f + w);
    const float cross = s * (1.0f - w);
    // Only lane 0 is wanted: the shared helper computes one matrix, whose entries are then taken
    // out as scalars.
    const Matrix b = BalanceMatrix(_mm_set_ss(g), _mm_set_ss(p));
    const float b11 = Lane0(b.m_a11);
    const float b12 = Lane0(b.m_a12);
    const float b21 = Lane0(b.m_a21);
    const float b22 = Lane0(b.m_a22);
    // The product of the balance matrix and the symmetric width matrix, so the width acts first
    // and the balance on its result. With w = 1, direct is 1 and cross is 0, which leaves the
    // plain balance.
    RunMatrix(out1, out2, in1, in2, n,
              Broadcast(b11 * direct + b12 * cross, b11 * cross + b12 * direct, b21 * direct + b22 * cross,
                        b21 * cross + b22 * direct),
              add, gainBuf);
}

void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w,
                 uint8_t normalise)
{
    if (n <= 0)
        return;
    // Width 1 is the identity in both modes, so a copy returns the input bits. Neighbouring floats
    // differ from 1 by about 6e-8 or more, so only exactly 1 passes. The first copy finishes
    // before in2 is read, so out1 must not overlap in2.
    if (std::fabs(static_cast<double>(w) - 1.0) < 1e-10)
    {
        CopyFloats(out1, in1, n);
        CopyFloats(out2, in2, n);
        return;
    }
    // Without normalising, s = 0.5 makes direct and cross add up to 1: w = 0.5 gives 0.75 and
    // 0.25, and w = 0 gives the mean of both channels on each side.
    const float s = normalise != 0 ? WidthFactor(w) : 0.5f;
    const __m128 direct = _mm_set1_ps(s * (1.0f + w));
    const __m128 cross = _mm_set1_ps(s * (1.0f - w));
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 x1 = L::Load(in1 + i);
        const __m128 x2 = L::Load(in2 + i);
        L::Store(out1 + i, _mm_add_ps(_mm_mul_ps(direct, x1), _mm_mul_ps(cross, x2)));
        L::Store(out2 + i, _mm_add_ps(_mm_mul_ps(direct, x2), _mm_mul_ps(cross, x1)));
    });
}

void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w,
                       double wStep, uint8_t normalise)
{
    const __m128d half = _mm_set1_pd(0.5);
    const __m128 one = _mm_set1_ps(1.0f);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128d wStart = _mm_set1_pd(w);
        const __m128d wDelta = _mm_set1_pd(wStep);
        // The width is taken from the index in double, two samples per register: wLo covers i and
        // i + 1, wHi covers i + 2 and i + 3.
        const __m128d wLo = _mm_add_pd(wStart, _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(i, i + 1, 0, 0)), wDelta));
        const __m128d wHi = _mm_add_pd(wStart, _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(i + 2, i + 3, 0, 0)), wDelta));
        __m128 cross;
        __m128 direct;
        if (normalise != 0)
        {
            // The factor of WidthFactor, but evaluated in double and rounded to float only before
            // the products. The scalar tail rounds at the same points, so a sample's result does
            // not depend on which loop handles it.
            const __m128d sLo = _mm_div_pd(half, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(half, wLo), wLo), half)));
            const __m128d sHi = _mm_div_pd(half, _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(_mm_mul_pd(half, wHi), wHi), half)));
            const __m128 s = _mm_movelh_ps(_mm_cvtpd_ps(sLo), _mm_cvtpd_ps(sHi));
            const __m128 wf = _mm_movelh_ps(_mm_cvtpd_ps(wLo), _mm_cvtpd_ps(wHi));
            cross = _mm_mul_ps(_mm_sub_ps(one, wf), s);
            direct = _mm_mul_ps(_mm_add_ps(one, wf), s);
        }
        else
        {
            const __m128d hwLo = _mm_mul_pd(half, wLo);
            const __m128d hwHi = _mm_mul_pd(half, wHi);
            // Here direct and cross are finished in double and rounded once, unlike the normalised
            // branch, which multiplies in float.
            cross = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(half, hwLo)), _mm_cvtpd_ps(_mm_sub_pd(half, hwHi)));
            direct = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(half, hwLo)), _mm_cvtpd_ps(_mm_add_pd(half, hwHi)));
        }
        const __m128 x1 = _mm_loadu_ps(in1 + i);
        const __m128 x2 = _mm_loadu_ps(in2 + i);
        _mm_storeu_ps(out1 + i, _mm_add_ps(_mm_mul_ps(x2, cross), _mm_mul_ps(x1, direct)));
        _mm_storeu_ps(out2 + i, _mm_add_ps(_mm_mul_ps(x2, direct), _mm_mul_ps(x1, cross)));
    }
    for (; i < n; ++i)
    {
        const double wi = w + static_cast<double>(i) * wStep;
        float cross;
        float direct;
        if (normalise != 0)
        {
            const float s = static_cast<float>(0.5 / std::sqrt(0.5 * wi * wi + 0.5));
            const float wf = static_cast<float>(wi);
            cross = (1.0f - wf) * s;
            direct = (1.0f + wf) * s;
        }
        else
        {
            cross = static_cast<float>(0.5 - 0.5 * wi);
            direct = static_cast<float>(0.5 + 0.5 * wi);
        }
        const float x1 = in1[i];
        const float x2 = in2[i];
        out1[i] = x2 * cross + x1 * direct;
        out2[i] = x2 * direct + x1 * cross;
    }
}

void Swap(float* a, float* b, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // Both blocks are loaded before either store, otherwise one side would be lost.
        const __m128 va = L::Load(a + i);
        const __m128 vb = L::Load(b + i);
        L::Store(a + i, vb);
        L::Store(b + i, va);
    });
}

void CenteredMovingAverage(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero)
{
    // An empty block or a window below one sample leaves dst untouched.
    if (n <= 0 || m < 1)
        return;
    // The running sums are one serial chain: constant work per sample whatever m is.
    YCenteredSums::Sums(dst, src, n, m);
    // dst holds the window sums at this point, and every one of them is divided by the same m.
    const __m128 scale = _mm_set1_ps(static_cast<float>(1.0 / m));
    const __m128 zero = _mm_setzero_ps();
    ForBlocks(n, [&]<typename L>(int32_t i) {
        __m128 v = _mm_mul_ps(L::Load(dst + i), scale);
        // Lanes below zero are cleared by the mask. A NaN compares false and so stays NaN, where a
        // maximum with its operands the other way round could have hidden it.
        if (clampAtZero != 0)
            v = _mm_andnot_ps(_mm_cmplt_ps(v, zero), v);
        L::Store(dst + i, v);
    });
}

void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r)
{
    // One gain in double: exactly 1 first, then times r after each element, so every form gives
    // these bits; no vector part, as every gain is the one before it times r.
    double gain = 1.0;
    for (int32_t i = 0; i < n; ++i, gain *= r)
        dst[i] = static_cast<float>(static_cast<double>(src[i]) * gain);
}

void AddConstant(float* dst, int32_t n, float a, float b)
{
    const __m128 c = _mm_set1_ps(a * b);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_add_ps(L::Load(dst + i), c)); });
}

void SubtractConstant(float* dst, int32_t n, float a, float b)
{
    const __m128 c = _mm_set1_ps(a * b);
    ForBlocks(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_sub_ps(L::Load(dst + i), c)); });
}

void MaxConstantMix(float* dst, int32_t n, float c, float amount)
{
    const __m128 vc = _mm_set1_ps(c);
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 d = L::Load(dst + i);
        // Moves d towards the larger of c and d: d = 1, c = 3 and amount 0.5 give 2, and a finite
        // d above c stays. The order in the maximum returns d when c is NaN, so the difference is
        // 0 and d is kept.
        L::Store(dst + i, _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(_mm_max_ps(vc, d), d), va)));
    });
}

void MinConstantMix(float* dst, int32_t n, float c, float amount)
{
    const __m128 vc = _mm_set1_ps(c);
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 d = L::Load(dst + i);
        L::Store(dst + i, _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(_mm_min_ps(vc, d), d), va)));
    });
}

void MultiplyMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 d = L::Load(dst + i);
        // Blends between d and src * d: src = 0.5, d = 2 and amount = 0.5 give 2 + (1 - 2) * 0.5 =
        // 1.5.
        L::Store(dst + i, _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(L::Load(src + i), d), d), va)));
    });
}

void AddMix(float* dst, const float* src, int32_t n, float amount)
{
    // Moving d towards d + src by amount is simply adding src * amount, so the dst term cancels
    // and AddScaled does the work.
    AddScaled(dst, src, n, amount);
}

void SubtractMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, _mm_sub_ps(L::Load(dst + i), _mm_mul_ps(L::Load(src + i), va)));
    });
}

void MaxMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 d = L::Load(dst + i);
        L::Store(dst + i, _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(_mm_max_ps(L::Load(src + i), d), d), va)));
    });
}

void MinMix(float* dst, const float* src, int32_t n, float amount)
{
    const __m128 va = _mm_set1_ps(amount);
    ForBlocks(n, [&]<typename L>(int32_t i) {
        const __m128 d = L::Load(dst + i);
        // The counterpart of MaxMix: only a src below d has an effect, as otherwise the difference
        // is 0.
        L::Store(dst + i, _mm_add_ps(d, _mm_mul_ps(_mm_sub_ps(_mm_min_ps(L::Load(src + i), d), d), va)));
    });
}

double MovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                     uint8_t floorAtZero)
{
    // The floor is chosen once per call as a template argument, so the loop carries no test for
    // it.
    return floorAtZero != 0 ? MovingMeanRunOf<true>(ring, src, dst, n, sum, inverseLength)
                            : MovingMeanRunOf<false>(ring, src, dst, n, sum, inverseLength);
}

float GainTowardTarget(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                       float floor, float step, int32_t mode, float held)
{
    // A null targets selects the form that uses the one constant target and does not load from the
    // array.
    return targets != nullptr ? GainTowardTargetOf<true>(dst, src, targets, n, scale, target, floor, step, mode, held)
                              : GainTowardTargetOf<false>(dst, src, targets, n, scale, target, floor, step, mode, held);
}

void ExchangeMultiply(float* ring, float* x, const float* gain, int32_t n)
{
    ForBlocks(n, [&]<typename L>(int32_t i) {
        // The input is saved before x is overwritten, as it still has to go into the ring. With
        // ring 2, x 5 and gain 0.5, x becomes 1 and the ring 5, so x receives what an earlier call
        // stored. The ring part must be n long without a wrap.
        const __m128 in = L::Load(x + i);
        L::Store(x + i, _mm_mul_ps(L::Load(ring + i), L::Load(gain + i)));
        L::Store(ring + i, in);
    });
}

void ExchangeMultiplyTwo(float* ring0, float* ring1, float* x0, float* x1, const float* gain, int32_t n)
{
    // The gains are read again for the second channel after the first is written, so gain must not
    // overlap x0 or ring0.
    ExchangeMultiply(ring0, x0, gain, n);
    ExchangeMultiply(ring1, x1, gain, n);
}

} // namespace YKernelsSse2
