/*
 * Carries out the block arithmetic, reductions, complex conversions and windows of YVec as static
 * functions that keep no state between calls. The loops written with SSE2 intrinsics take whole
 * groups of elements with unaligned loads and finish the remainder one element at a time, so a
 * count need not be a multiple of the group size. Sums and dot products gather their terms in
 * several double lanes, join them through HorizontalSum and add the tail to that same double
 * before the result is returned. Phase and CartesianToPolar both take their angles from the Atan2
 * kernel in the unnamed namespace, so the two agree on the same input.
 */
#include "platform/primitives/YVec.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

// The element-wise loops are written plainly so that the compiler vectorises them (this file is
// built with -O3, see platform/libraries.cmake); reductions keep several partial sums by hand,
// because without reassociation the compiler must add strictly in order.

namespace
{
// Kept in double because the window functions compute their weights in double and round to float
// just once, on storing.
constexpr double kTwoPi = 6.283185307179586;

// Sum of 4 floats widened, accumulated into two double lanes.
inline void AccumulateWide(__m128 v, __m128d& lo, __m128d& hi)
{
    // The conversion widens just the two lowest lanes, so lanes 0 and 1 go to lo here; the next
    // step moves lanes 2 and 3 down before widening them into hi.
    lo = _mm_add_pd(lo, _mm_cvtps_pd(v));
    hi = _mm_add_pd(hi, _mm_cvtps_pd(_mm_movehl_ps(v, v)));
}

// Copies the upper lane down and adds it to the lower one; the scalar add leaves the sum in lane
// 0, the lane that is returned.
inline double HorizontalSum(__m128d v)
{
    return _mm_cvtsd_f64(_mm_add_sd(v, _mm_unpackhi_pd(v, v)));
}

// atan2(y, x) of four lanes, within about 2e-7 rad of the exact value. The smaller of |x|, |y| over
// the larger gives t in 0..1; above tan(pi/8) it is reduced by atan t = pi/4 + atan((t - 1)/(t + 1)),
// leaving |t| <= 0.4142, where a degree-9 odd polynomial holds single precision. The octant is then
// restored: pi/2 - a when |y| > |x|, pi - a for negative x, and the sign of y.
inline __m128 Atan2(__m128 y, __m128 x)
{
    // -0.0f has just its sign bit set, so andnot with this mask gives the absolute value and, at
    // the end, and with it picks out the sign of y.
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 ax = _mm_andnot_ps(signMask, x);
    const __m128 ay = _mm_andnot_ps(signMask, y);
    // A strict comparison: with |x| = |y| nothing is swapped, t is 1, the reduction turns it into
    // 0 and the offset alone gives pi/4.
    const __m128 swap = _mm_cmpgt_ps(ay, ax);
    const __m128 num = _mm_min_ps(ax, ay);
    const __m128 den = _mm_max_ps(ax, ay);
    // 0 / 0 gives 0 (both parts zero).
    const __m128 safeDen = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(den, _mm_setzero_ps()), den),
                                     _mm_andnot_ps(_mm_cmpgt_ps(den, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
    __m128 t = _mm_div_ps(num, safeDen);
    const __m128 reduce = _mm_cmpgt_ps(t, _mm_set1_ps(0.41421356f));
    // Computed for all four lanes and used just where reduce is set. For t = 0.5 it gives -0.5 /
    // 1.5 = -0.3333, whose arctangent -0.3217 plus the offset 0.7854 is 0.4636, which is atan 0.5.
    const __m128 reduced = _mm_div_ps(_mm_sub_ps(t, _mm_set1_ps(1.0f)), _mm_add_ps(t, _mm_set1_ps(1.0f)));
    // The and/andnot/or group picks one of two values per lane by a mask of all ones or all zeros;
    // the same pattern restores the octant below, so no lane needs a branch.
    t = _mm_or_ps(_mm_and_ps(reduce, reduced), _mm_andnot_ps(reduce, t));
    const __m128 offset = _mm_and_ps(reduce, _mm_set1_ps(0.78539816f));
    const __m128 z = _mm_mul_ps(t, t);
    // Horner evaluation in z = t * t with alternating signs. The linear term has coefficient 1 and
    // is added last as t itself, so a small angle keeps the precision of t.
    __m128 p = _mm_set1_ps(8.05374449538e-2f);
    p = _mm_sub_ps(_mm_mul_ps(p, z), _mm_set1_ps(1.38776856032e-1f));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(1.99777106478e-1f));
    p = _mm_sub_ps(_mm_mul_ps(p, z), _mm_set1_ps(3.33329491539e-1f));
    __m128 a = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z), t), t), offset);
    // The swap must be undone before the sign of x is applied. For y = 2, x = -1: t = 0.5 gives
    // 0.4636, the swap makes it pi/2 - 0.4636 = 1.1071, and the negative x makes it pi - 1.1071 =
    // 2.0344.
    a = _mm_or_ps(_mm_and_ps(swap, _mm_sub_ps(_mm_set1_ps(1.57079633f), a)), _mm_andnot_ps(swap, a));
    // -0.0 does not compare less than zero, so a negative zero in x counts as positive and z = 0
    // yields an angle of zero rather than pi.
    const __m128 negX = _mm_cmplt_ps(x, _mm_setzero_ps());
    a = _mm_or_ps(_mm_and_ps(negX, _mm_sub_ps(_mm_set1_ps(3.14159265f), a)), _mm_andnot_ps(negX, a));
    // The angle has no sign bit of its own at this point, so the exclusive or simply copies the
    // sign of y onto it.
    return _mm_xor_ps(a, _mm_and_ps(signMask, y));
}

// Deinterleaves four complex values into real and imaginary lanes.
inline void LoadComplex4(const float* z, __m128& re, __m128& im)
{
    const __m128 lo = _mm_loadu_ps(z), hi = _mm_loadu_ps(z + 4);
    // Takes elements 0 and 2 of each half, so r0 i0 r1 i1 and r2 i2 r3 i3 become r0 r1 r2 r3; the
    // second shuffle takes elements 1 and 3 for the imaginary parts. The order of the values is
    // kept.
    re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}

// Runs the vector kernel on four equal lanes and returns one of them. A value therefore gets the
// same angle in a scalar tail as in a group of four; std::atan2 here could make results depend on
// the position in the block.
inline float Atan2Scalar(float y, float x)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, Atan2(_mm_set1_ps(y), _mm_set1_ps(x)));
    return lanes[0];
}
} // namespace

void YVec::Copy(const float* src, float* dst, int n)
{
    // The count is tested before the cast, since a negative int would turn into a huge size_t.
    // Equal pointers are skipped because memcpy does not allow its blocks to overlap.
    if (n > 0 && src != dst)
        std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(n));
}

void YVec::Copy(const double* src, double* dst, int n)
{
    if (n > 0 && src != dst)
        std::memcpy(dst, src, sizeof(double) * static_cast<size_t>(n));
}

void YVec::Move(const float* src, float* dst, int n)
{
    if (n > 0 && src != dst)
        std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
}

void YVec::Move(const double* src, double* dst, int n)
{
    if (n > 0 && src != dst)
        std::memmove(dst, src, sizeof(double) * static_cast<size_t>(n));
}

void YVec::Zero(float* dst, int n)
{
    // Zero bytes are the floating-point value +0.0, so a byte fill is enough.
    if (n > 0)
        std::memset(dst, 0, sizeof(float) * static_cast<size_t>(n));
}

void YVec::Zero(double* dst, int n)
{
    if (n > 0)
        std::memset(dst, 0, sizeof(double) * static_cast<size_t>(n));
}

void YVec::Set(float value, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = value;
}

void YVec::Set(double value, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = value;
}

void YVec::Widen(const float* src, double* dst, int n)
{
    // A double represents each float value exactly, so this direction does not round.
    for (int i = 0; i < n; ++i)
        dst[i] = src[i];
}

void YVec::Narrow(const double* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<float>(src[i]);
}

void YVec::MultiplyConstant(float* srcDst, float c, int n)
{
    // Sixteen products per step, then four: a gain applied to a short block costs little more
    // than its products.
    const __m128 k = _mm_set1_ps(c);
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(srcDst + i), k);
        const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(srcDst + i + 4), k);
        const __m128 p2 = _mm_mul_ps(_mm_loadu_ps(srcDst + i + 8), k);
        const __m128 p3 = _mm_mul_ps(_mm_loadu_ps(srcDst + i + 12), k);
        _mm_storeu_ps(srcDst + i, p0);
        _mm_storeu_ps(srcDst + i + 4, p1);
        _mm_storeu_ps(srcDst + i + 8, p2);
        _mm_storeu_ps(srcDst + i + 12, p3);
    }
    // With n = 23, the loop above handles 16 elements, this one 4, and the scalar loop the last 3;
    // i runs on through all three.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(srcDst + i, _mm_mul_ps(_mm_loadu_ps(srcDst + i), k));
    for (; i < n; ++i)
        srcDst[i] *= c;
}

void YVec::MultiplyConstant(double* srcDst, double c, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] *= c;
}

void YVec::MultiplyConstant(const float* src, float c, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * c;
}

void YVec::MultiplyConstant(const double* src, double c, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * c;
}

void YVec::Multiply(const float* src, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] *= src[i];
}

void YVec::Multiply(const double* src, double* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] *= src[i];
}

void YVec::Multiply(const float* a, const float* b, float* dst, int n)
{
    // Eight products per step: the gain stages of the dynamics modules spend most of their time
    // here, and the loop's own steps would otherwise count as much as the products.
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // Both products are formed before either is stored, so dst may be the same block as a or
        // b.
        const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i));
        const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4));
        _mm_storeu_ps(dst + i, p0);
        _mm_storeu_ps(dst + i + 4, p1);
    }
    for (; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void YVec::Multiply(const double* a, const double* b, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void YVec::Add(const float* src, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] += src[i];
}

void YVec::Add(const double* src, double* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] += src[i];
}

void YVec::Add(const float* a, const float* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void YVec::Add(const double* a, const double* b, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void YVec::AddConstant(float* srcDst, float c, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] += c;
}

void YVec::AddConstant(const float* src, float c, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] + c;
}

void YVec::AddProduct(const float* a, const float* b, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] += a[i] * b[i];
}

void YVec::Subtract(const float* src, float* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] -= src[i];
}

void YVec::Subtract(const double* src, double* srcDst, int n)
{
    for (int i = 0; i < n; ++i)
        srcDst[i] -= src[i];
}

void YVec::Subtract(const float* a, const float* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] - b[i];
}

void YVec::Subtract(const double* a, const double* b, double* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] - b[i];
}

void YVec::Square(const float* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * src[i];
}

void YVec::Sqrt(const float* src, float* dst, int n)
{
    // _mm_sqrt_ps is exactly rounded, as std::sqrt is; writing it out keeps errno handling away.
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, _mm_sqrt_ps(_mm_loadu_ps(src + i)));
    // The scalar form of the same instruction gives the tail the same rounding as the groups of
    // four; just the lowest lane is stored, so nothing beyond dst[n - 1] is written.
    for (; i < n; ++i)
        _mm_store_ss(dst + i, _mm_sqrt_ss(_mm_load_ss(src + i)));
}

void YVec::Ln(const float* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::log(src[i]);
}

void YVec::Exp(const float* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::exp(src[i]);
}

void YVec::Divide(const float* a, const float* b, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] / b[i];
}

void YVec::Abs(const float* src, float* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = std::fabs(src[i]);
}

float YVec::Sum(const float* src, int n)
{
    // Eight partial sums, two per register, one for each element of a step. In double, small terms
    // survive beside large ones: 1e8, 1, -1e8 sums to 1, while a float accumulator would lose the
    // 1.
    __m128d lo0 = _mm_setzero_pd(), hi0 = _mm_setzero_pd(), lo1 = _mm_setzero_pd(), hi1 = _mm_setzero_pd();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        AccumulateWide(_mm_loadu_ps(src + i), lo0, hi0);
        AccumulateWide(_mm_loadu_ps(src + i + 4), lo1, hi1);
    }
    // With n of 0 or less neither loop runs and the zeroed lanes give a sum of 0.
    double sum = HorizontalSum(_mm_add_pd(_mm_add_pd(lo0, hi0), _mm_add_pd(lo1, hi1)));
    for (; i < n; ++i)
        sum += src[i];
    return static_cast<float>(sum);
}

double YVec::Sum(const double* src, int n)
{
    __m128d a0 = _mm_setzero_pd(), a1 = _mm_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        // Elements 0 and 1 of the step go to a0, 2 and 3 to a1. The additions are thus grouped
        // differently from a strict left-to-right sum, and the last bits may differ from one.
        a0 = _mm_add_pd(a0, _mm_loadu_pd(src + i));
        a1 = _mm_add_pd(a1, _mm_loadu_pd(src + i + 2));
    }
    double sum = HorizontalSum(_mm_add_pd(a0, a1));
    for (; i < n; ++i)
        sum += src[i];
    return sum;
}

float YVec::DotProduct(const float* a, const float* b, int n)
{
    __m128d lo0 = _mm_setzero_pd(), hi0 = _mm_setzero_pd(), lo1 = _mm_setzero_pd(), hi1 = _mm_setzero_pd();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // Products of floats are exact in double, so only the sums round.
        const __m128 x0 = _mm_loadu_ps(a + i), y0 = _mm_loadu_ps(b + i);
        const __m128 x1 = _mm_loadu_ps(a + i + 4), y1 = _mm_loadu_ps(b + i + 4);
        // Both factors are widened before they are multiplied; multiplying as floats first would
        // round each product. The lo sums take lanes 0 and 1, the hi sums lanes 2 and 3.
        lo0 = _mm_add_pd(lo0, _mm_mul_pd(_mm_cvtps_pd(x0), _mm_cvtps_pd(y0)));
        hi0 = _mm_add_pd(hi0, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x0, x0)), _mm_cvtps_pd(_mm_movehl_ps(y0, y0))));
        lo1 = _mm_add_pd(lo1, _mm_mul_pd(_mm_cvtps_pd(x1), _mm_cvtps_pd(y1)));
        hi1 = _mm_add_pd(hi1, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x1, x1)), _mm_cvtps_pd(_mm_movehl_ps(y1, y1))));
    }
    double sum = HorizontalSum(_mm_add_pd(_mm_add_pd(lo0, hi0), _mm_add_pd(lo1, hi1)));
    // The cast makes the tail multiply in double too, matching the products of the vector loop.
    for (; i < n; ++i)
        sum += static_cast<double>(a[i]) * b[i];
    return static_cast<float>(sum);
}

double YVec::DotProduct(const double* a, const double* b, int n)
{
    __m128d a0 = _mm_setzero_pd(), a1 = _mm_setzero_pd();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        a0 = _mm_add_pd(a0, _mm_mul_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
        a1 = _mm_add_pd(a1, _mm_mul_pd(_mm_loadu_pd(a + i + 2), _mm_loadu_pd(b + i + 2)));
    }
    double sum = HorizontalSum(_mm_add_pd(a0, a1));
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

float YVec::Max(const float* src, int n)
{
    // max(v, acc) returns acc when v is NaN, so NaN values are skipped as in the scalar tail.
    __m128 m0 = _mm_set1_ps(-FLT_MAX), m1 = m0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        m0 = _mm_max_ps(_mm_loadu_ps(src + i), m0);
        m1 = _mm_max_ps(_mm_loadu_ps(src + i + 4), m1);
    }
    // Neither accumulator can hold NaN here, since each step kept the old value when the input was
    // NaN; the order of the operands no longer matters.
    m0 = _mm_max_ps(m0, m1);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, m0);
    float result = lanes[0];
    for (int k = 1; k < 4; ++k)
        result = lanes[k] > result ? lanes[k] : result;
    // A comparison with NaN is false, so a NaN in the tail leaves the result as it was. A block of
    // nothing but NaN returns the starting value -FLT_MAX.
    for (; i < n; ++i)
        result = src[i] > result ? src[i] : result;
    return result;
}

float YVec::MaxIndex(const float* src, int n, int& index)
{
    float best = -FLT_MAX;
    index = -1;
    for (int i = 0; i < n; ++i)
    {
        const float v = src[i];
        // v == v is false for NaN alone. The index test accepts the first number whatever its
        // value, even -FLT_MAX, and the strict comparison keeps the first of equal maxima: 1, 3, 3
        // gives index 1.
        if (v == v && (index < 0 || v > best))
        {
            best = v;
            index = i;
        }
    }
    return best;
}

void YVec::MinMaxIndex(const float* src, int n, float& min, int& minIndex, float& max, int& maxIndex)
{
    min = FLT_MAX;
    max = -FLT_MAX;
    minIndex = -1;
    maxIndex = -1;
    for (int i = 0; i < n; ++i)
    {
        const float v = src[i];
        if (v != v)
            continue;
        // Two separate tests, because the first number must set both the minimum and the maximum.
        // NaN, 2, -1, 2 gives minimum -1 at index 2 and maximum 2 at index 1.
        if (minIndex < 0 || v < min)
        {
            min = v;
            minIndex = i;
        }
        if (maxIndex < 0 || v > max)
        {
            max = v;
            maxIndex = i;
        }
    }
}

void YVec::Magnitude(const float* complexSrc, float* dst, int count)
{
    for (int k = 0; k < count; ++k)
    {
        // Squares in double cannot overflow for any float input.
        const double re = complexSrc[2 * k], im = complexSrc[2 * k + 1];
        // Double also keeps tiny values: a part of 1e-30 squares to 1e-60, which would become 0 in
        // float and lose the magnitude.
        dst[k] = static_cast<float>(std::sqrt(re * re + im * im));
    }
}

void YVec::Phase(const float* complexSrc, float* dst, int count)
{
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        __m128 re, im;
        // All eight floats are read before four are written, and writing at k never passes the
        // reading position 2k, so dst may be the start of complexSrc.
        LoadComplex4(complexSrc + 2 * k, re, im);
        _mm_storeu_ps(dst + k, Atan2(im, re));
    }
    for (; k < count; ++k)
        dst[k] = Atan2Scalar(complexSrc[2 * k + 1], complexSrc[2 * k]);
}

void YVec::CartesianToPolar(const float* complexSrc, float* magnitude, float* phase, int count)
{
    for (int k = 0; k < count; ++k)
    {
        const double re = complexSrc[2 * k], im = complexSrc[2 * k + 1];
        magnitude[k] = static_cast<float>(std::sqrt(re * re + im * im));
        phase[k] = Atan2Scalar(complexSrc[2 * k + 1], complexSrc[2 * k]);
    }
}

void YVec::PolarToCartesian(const float* magnitude, const float* phase, float* complexDst, int count)
{
    for (int k = 0; k < count; ++k)
    {
        const float m = magnitude[k], p = phase[k];
        // The phase need not lie within -pi .. pi, as cosine and sine are periodic.
        complexDst[2 * k] = m * std::cos(p);
        complexDst[2 * k + 1] = m * std::sin(p);
    }
}

void YVec::MultiplyPacked(const float* a, const float* b, float* dst, int n)
{
    // Element 0 is written without a further test, so an empty block has to leave here.
    if (n <= 0)
        return;
    dst[0] = a[0] * b[0];
    int first = 1;
    // With n = 8, elements 0 and 1 are real and the pairs are (2,3), (4,5), (6,7); with n = 5,
    // just element 0 is real and the pairs are (1,2), (3,4).
    if ((n & 1) == 0)
    {
        dst[1] = a[1] * b[1];
        first = 2;
    }
    for (int i = first; i + 1 < n; i += 2)
    {
        // The four parts are copied first because dst may be a or b, and the second result still
        // needs the parts the first store overwrites. For example (1 + 2i)(3 + 4i) gives -5 + 10i.
        const float ar = a[i], ai = a[i + 1], br = b[i], bi = b[i + 1];
        dst[i] = ar * br - ai * bi;
        dst[i + 1] = ar * bi + ai * br;
    }
}

void YVec::WindowHann(float* srcDst, int n)
{
    // Besides keeping a single point unchanged, this prevents a division by n - 1 = 0 below.
    if (n < 2)
        return;
    // The angle is formed as step * i rather than by repeated addition, so rounding errors do not
    // build up along the block. For n = 5 the step is pi/2 and the weights are 0, 0.5, 1, 0.5, 0.
    const double step = kTwoPi / (n - 1);
    for (int i = 0; i < n; ++i)
        srcDst[i] = static_cast<float>(srcDst[i] * (0.5 - 0.5 * std::cos(step * i)));
}

void YVec::WindowBlackman(float* srcDst, int n, double alpha)
{
    if (n < 2)
        return;
    const double step = kTwoPi / (n - 1);
    // For alpha = -0.16, a0 is 0.42 and a2 is -0.08, so subtracting the a2 term adds 0.08 cos. The
    // weight is 0.42 - 0.5 + 0.08 = 0 at the ends and 0.42 + 0.5 + 0.08 = 1 in the middle.
    const double a0 = (alpha + 1.0) * 0.5, a2 = alpha * 0.5;
    for (int i = 0; i < n; ++i)
        srcDst[i] = static_cast<float>(srcDst[i] * (a0 - 0.5 * std::cos(step * i) - a2 * std::cos(2.0 * step * i)));
}

void YVec::WindowBartlett(float* srcDst, int n)
{
    if (n < 2)
        return;
    const double scale = 2.0 / (n - 1);
    for (int i = 0; i < n; ++i)
    {
        // The side is chosen in integers, so rounding cannot move the peak. For n = 5 the weights
        // are 0, 0.5, 1, 0.5, 0; for n = 4 no point falls on the peak and they are 0, 2/3, 2/3, 0.
        const double w = 2 * i <= n - 1 ? scale * i : 2.0 - scale * i;
        srcDst[i] = static_cast<float>(srcDst[i] * w);
    }
}
