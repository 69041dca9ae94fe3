// SSE2 forms of the double vector, position, resampling, tilt and scrambling kernels.

#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YFixedPoint.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <algorithm>
#include <cmath>

using YSse2::ForBlocksDouble;

namespace
{

// Positions per piece of the resampler: the piece's positions stay on the stack (2 KiB).
constexpr int32_t kPositionPiece = 256;
// Samples per piece of the tilt's gain exponents.
constexpr int32_t kTiltPiece = 256;

// The four taps run from one sample before the position to two after it, so those must be
// readable: position 0x180000000 gives k = 1 and t = 0.5 and reads src[0] to src[3], while
// position 0 already reads src[-1].
float Interpolate(const float* src, int64_t position)
{
    const int64_t k = position >> 32;
    // The cast keeps the low 32 bits, which count up from the floor that the shift gives, also
    // below zero: -0x80000000 gives k = -1 and t = 0.5. A fraction close to one may round to t =
    // 1, which yields s2.
    const float t = static_cast<float>(static_cast<uint32_t>(position)) * 0x1p-32f;
    const float s0 = src[k - 1];
    const float s1 = src[k];
    const float s2 = src[k + 1];
    const float s3 = src[k + 2];
    // Catmull-Rom: through s1 at t = 0 and s2 at t = 1 with slopes (s2 - s0)/2 and (s3 - s1)/2.
    return s1 + t * ((s2 - s0) * 0.5f + t * (2.0f * s2 + s0 + 0.5f * (-5.0f * s1 - s3 + t * (s3 - s0 + 3.0f * (s1 - s2)))));
}

} // namespace

namespace YKernelsSse2
{

double FillRampDouble(double* dst, int32_t n, double start, double step)
{
    // An empty block hands the start back. Otherwise the return is the ramp's value for element n,
    // where the next block begins: start 1, step 0.5 and n = 4 return 3.
    if (n <= 0)
        return start;
    ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Ramp(start, step, i)); });
    return start + static_cast<double>(n) * step;
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high)
{
    const __m128d lo = _mm_set1_pd(low);
    const __m128d hi = _mm_set1_pd(high);
    ForBlocksDouble(n, [&]<typename L>(int32_t i) {
        // NaN is replaced before the limits because _mm_min_pd returns its second operand for a
        // NaN, which would turn it into high. The maximum comes last, so low wins if the limits
        // cross: low 2 and high 1 give 2.
        L::Store(dst + i, _mm_max_pd(_mm_min_pd(YSse2::NanToZero(L::Load(src + i)), hi), lo));
    });
}

void AddThenScaleDouble(double* dst, const double* src, int32_t n, double c, double k)
{
    const __m128d vc = _mm_set1_pd(c);
    const __m128d vk = _mm_set1_pd(k);
    ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_mul_pd(_mm_add_pd(L::Load(src + i), vc), vk)); });
}

// The product comes first here, the sum first in AddThenScaleDouble: src 3, k 2 and c 1 give 7
// here and 8 there.
void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double k, double c)
{
    const __m128d vc = _mm_set1_pd(c);
    const __m128d vk = _mm_set1_pd(k);
    ForBlocksDouble(n, [&]<typename L>(int32_t i) { L::Store(dst + i, _mm_add_pd(_mm_mul_pd(L::Load(src + i), vk), vc)); });
}

void Normalize2DDouble(double* dst, const double* src, int32_t n)
{
    // The floor applies to the squared length, so a vector shorter than 1e-5 is divided by 1e-5:
    // (0, 0) stays (0, 0) and (1e-6, 0) becomes (0.1, 0).
    const __m128d floor = _mm_set1_pd(1e-10);
    for (int32_t i = 0; i < n; ++i)
    {
        const __m128d v = _mm_loadu_pd(src + 2 * i);
        const __m128d squares = _mm_mul_pd(v, v);
        const __m128d sum = _mm_add_pd(squares, _mm_shuffle_pd(squares, squares, 1));
        const __m128d floored = _mm_or_pd(_mm_and_pd(_mm_cmpgt_pd(sum, floor), sum), _mm_andnot_pd(_mm_cmpgt_pd(sum, floor), floor));
        _mm_storeu_pd(dst + 2 * i, _mm_div_pd(v, _mm_sqrt_pd(floored)));
    }
}

void Perpendicular2DDouble(double* dst, const double* src, int32_t n)
{
    // The second 32-bit word is the high half of the low double, so the mask holds only that
    // lane's sign bit. After the swap (3, 4) is (4, 3), and the xor makes it (-4, 3).
    const __m128d flipX = _mm_castsi128_pd(_mm_setr_epi32(0, static_cast<int32_t>(0x80000000u), 0, 0));
    for (int32_t i = 0; i < n; ++i)
    {
        const __m128d v = _mm_loadu_pd(src + 2 * i);
        _mm_storeu_pd(dst + 2 * i, _mm_xor_pd(_mm_shuffle_pd(v, v, 1), flipX));
    }
}

void CubeDouble(double* dst, const double* src, int32_t n)
{
    ForBlocksDouble(n, [&]<typename L>(int32_t i) {
        const __m128d x = L::Load(src + i);
        L::Store(dst + i, _mm_mul_pd(_mm_mul_pd(x, x), x));
    });
}

void FourthPowerDouble(double* dst, const double* src, int32_t n)
{
    ForBlocksDouble(n, [&]<typename L>(int32_t i) {
        const __m128d x = L::Load(src + i);
        const __m128d x2 = _mm_mul_pd(x, x);
        L::Store(dst + i, _mm_mul_pd(x2, x2));
    });
}

// A mask entry must be 0 or have all bits set: the vector part sees only the top bit through the
// movemask, while the odd last element tests for nonzero.
bool AnyMaskedApart(const double* a, const double* b, const uint64_t* mask, int32_t n, double tolerance)
{
    // Every pair is tested before the answer: the same boolean as a test that stops at the first
    // position apart. A NaN difference compares false.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d t = _mm_set1_pd(tolerance);
    const auto apart = [&](int32_t i) {
        const __m128d distance = _mm_and_pd(_mm_sub_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)), magnitude);
        const __m128d selected = _mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i)));
        // A distance equal to the tolerance counts as apart, so tolerance 0 reports even equal
        // finite values where the mask selects them.
        return _mm_and_pd(_mm_cmpge_pd(distance, t), selected);
    };
    __m128d any = _mm_setzero_pd();
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        any = _mm_or_pd(any, _mm_or_pd(apart(i), apart(i + 2)));
    for (; i + 2 <= n; i += 2)
        any = _mm_or_pd(any, apart(i));
    bool found = _mm_movemask_pd(any) != 0;
    if (i < n)
        found = found || (mask[i] != 0 && std::fabs(a[i] - b[i]) >= tolerance);
    return found;
}

int64_t FillPositionsUntil(int64_t* positions, int32_t n, int64_t start, int64_t step, int64_t limit,
                           int32_t* outCount)
{
    // A serial walk with an early stop: one form serves every instruction level.
    return YKernelReference::FillPositionsUntil(positions, n, start, step, limit, outCount);
}

void ResampleFixedPoint(float* dst, int32_t n, const float* src, int32_t limit, double start, double step)
{
    if (n <= 0)
        return;
    int64_t position = YFixedPoint::FromSamples(start);
    const int64_t fixedStep = YFixedPoint::FromSamples(step);
    // Widened before the multiplication, since the shift by 32 bits would overflow int32_t; any
    // int32_t limit fits in the 64-bit product.
    const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
    // Pieces of positions give the same positions and count as one walk over the whole block.
    int64_t positions[kPositionPiece];
    int32_t done = 0;
    while (done < n)
    {
        const int32_t m = std::min(kPositionPiece, n - done);
        int32_t count = 0;
        // The returned position starts the next piece, and a count below m means that the walk met
        // the limit.
        position = YKernels::FillPositionsUntil(positions, m, position, fixedStep, fixedLimit, &count);
        for (int32_t i = 0; i < count; ++i)
            dst[done + i] = Interpolate(src, positions[i]);
        done += count;
        if (count < m)
            break;
    }
    // Outputs after the stop are zeroed, so dst is written over its whole length.
    for (int32_t i = done; i < n; ++i)
        dst[i] = 0.0f;
}

void SpectralTilt(float* dst, const float* src, int32_t n, double x, double a)
{
    if (n <= 0)
        return;
    const float b = static_cast<float>(x * 0.16609640474436813);
    const double q = 1.0 / (40.0 * static_cast<double>(n));
    float r[kTiltPiece];
    for (int32_t first = 0; first < n; first += kTiltPiece)
    {
        const int32_t m = std::min(kTiltPiece, n - first);
        for (int32_t j = 0; j < m; ++j)
        {
            const float v = static_cast<float>(static_cast<double>(first + j) * a * q);
            // The floor at 1 keeps the logarithm at or above 0 and also catches index 0 and NaN.
            // With n = 100 and a = 8000, index 50 gives 50 * 8000 / 4000 = 100, and index 0 gives
            // 1, a gain of 1.
            r[j] = v > 1.0f ? v : 1.0f;
        }
        for (int32_t j = 0; j < m; ++j)
            dst[first + j] = src[first + j] * std::exp(std::log(r[j]) * b);
    }
}

// Running it again from the same starting key restores the data. The key is written back advanced
// by n steps, so 20 bytes in one call equal 16 and then 4.
void ScrambleBytes(uint8_t* data, int32_t n, uint8_t* key)
{
    // The key walk is independent of the data: sixteen key bytes are formed, then one xor.
    uint8_t k = *key;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        alignas(16) uint8_t keys[16];
        for (int32_t j = 0; j < 16; ++j)
        {
            keys[j] = k;
            k = static_cast<uint8_t>((k + YKernelReference::kScrambleStep) ^ YKernelReference::kScrambleMix);
        }
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i), _mm_xor_si128(block, _mm_load_si128(reinterpret_cast<const __m128i*>(keys))));
    }
    for (; i < n; ++i)
    {
        data[i] ^= k;
        k = static_cast<uint8_t>((k + YKernelReference::kScrambleStep) ^ YKernelReference::kScrambleMix);
    }
    *key = k;
}

} // namespace YKernelsSse2
