// AVX-512 forms of the element-wise float kernels: 64 floats a step in four 512-bit vectors (32 for
// the two-output kernels and the exchange), then 8, then one at a time, every phase with the same
// operations. Where a product meets a sum the form rounds once (fused multiply-add), so those
// kernels differ from the SSE2 forms in the last bits; every other kernel gives their bits,
// selections and NaN handling included.
//
// Ramps: the value of element i is fma(i, step, start) in double, rounded once and then to float,
// in every phase (the SSE2 forms round the product and the sum apart); a ramp kernel returns
// fma(n, step, start), the value after its last element.

#include "kernels/YKernelReference.h"
#include "kernels/avx512/detail/YAvx512Lanes.h"
#include "kernels/detail/YKernelForms.h"

#include <algorithm>
#include <cmath>

using YAvx512::ForSteps;

namespace
{

/// The largest float of a register's lanes (no NaN among them).
float LargestLane(__m512 v)
{
    alignas(64) float lanes[16];
    _mm512_store_ps(lanes, v);
    return *std::max_element(lanes, lanes + 16);
}

float LargestLane(__m256 v)
{
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, v);
    return *std::max_element(lanes, lanes + 8);
}

} // namespace

namespace YKernelsAvx512
{

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold)
{
    bool found = false;
    // A step's lanes are all compared, so a step ends the scan as the first element found would.
    const auto step = [&]<typename L>(int32_t i) {
        found = found || YAvx512::AnyAtLeast(YAvx512::Abs(L::Load(x + i)), L::Set(threshold));
    };
    int32_t i = 0;
    for (; i + 64 <= n && !found; i += 64)
        for (int32_t g = 0; g < 4; ++g)
            step.template operator()<YAvx512::Lanes16>(i + 16 * g);
    for (; i + 8 <= n && !found; i += 8)
        step.template operator()<YAvx512::Lanes8>(i);
    for (; i < n && !found; ++i)
        step.template operator()<YAvx512::Lane1>(i);
    return found;
}

void Negate(float* x, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(x + i, YAvx512::FlipSign(L::Load(x + i))); });
}

void Fraction(float* dst, const float* src, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto v = L::Load(src + i);
        L::Store(dst + i, YAvx512::Sub(v, YAvx512::Floor(v)));
    });
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, YAvx512::Sub(L::Set(c), L::Load(src + i))); });
}

float Clamp(float* dst, const float* src, int32_t n, float low, float high)
{
    // NaN becomes +0 before the limits, as in every form; the written values hold no NaN, so the
    // order in which the largest magnitude is found does not matter.
    __m512 peak16 = _mm512_setzero_ps();
    __m256 peak8 = _mm256_setzero_ps();
    __m128 peak1 = _mm_setzero_ps();
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto v = YAvx512::Max(YAvx512::Min(YAvx512::NanToZero(L::Load(src + i)), L::Set(high)), L::Set(low));
        L::Store(dst + i, v);
        if constexpr (L::kWidth == 16)
            peak16 = YAvx512::Max(peak16, YAvx512::Abs(v));
        else if constexpr (L::kWidth == 8)
            peak8 = YAvx512::Max(peak8, YAvx512::Abs(v));
        else
            peak1 = _mm_max_ss(peak1, YAvx512::Abs(v));
    });
    return std::max({LargestLane(peak16), LargestLane(peak8), _mm_cvtss_f32(peak1)});
}

void AddScaled(float* dst, const float* src, int32_t n, float k)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Load(src + i), L::Set(k), L::Load(dst + i)));
    });
}

void AddThenScale(float* dst, const float* src, int32_t n, float c, float k)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::Mul(YAvx512::Add(L::Load(src + i), L::Set(c)), L::Set(k)));
    });
}

void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto v = YAvx512::NanToZero(YAvx512::Mul(YAvx512::Add(L::Load(src + i), L::Set(c)), L::Set(k)));
        L::Store(dst + i, YAvx512::Max(YAvx512::Min(v, L::Set(high)), L::Set(low)));
    });
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Load(src + i), L::Set(k), L::Set(c)));
    });
}

void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto t = YAvx512::Mul(L::Set(k), L::Load(src + i));
        L::Store(dst1 + i, t);
        L::Store(dst2 + i, t);
    });
}

void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    // The product rounded once and added to each output: both get the same increment.
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto t = YAvx512::Mul(L::Load(src + i), L::Set(k));
        L::Store(dst1 + i, YAvx512::Add(L::Load(dst1 + i), t));
        L::Store(dst2 + i, YAvx512::Add(L::Load(dst2 + i), t));
    });
}

void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto t = YAvx512::Mul(L::Load(a + i), L::Load(b + i));
        L::Store(dst1 + i, t);
        L::Store(dst2 + i, t);
    });
}

void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto t = YAvx512::Mul(L::Load(a + i), L::Load(b + i));
        L::Store(dst1 + i, YAvx512::Add(L::Load(dst1 + i), t));
        L::Store(dst2 + i, YAvx512::Add(L::Load(dst2 + i), t));
    });
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::Mul(YAvx512::Mul(L::Load(a + i), L::Set(k)), L::Load(b + i)));
    });
}

void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i,
                 YAvx512::MulAdd(YAvx512::Mul(L::Set(k), L::Load(a + i)), L::Load(b + i), L::Load(dst + i)));
    });
}

void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Set(kb), L::Load(b + i), YAvx512::Mul(L::Set(ka), L::Load(a + i))));
    });
}

void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i,
                 YAvx512::MulAdd(L::Set(kSrc), L::Load(src + i), YAvx512::Mul(L::Set(kDst), L::Load(dst + i))));
    });
}

void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Load(gSrc + i), L::Load(src + i),
                                          YAvx512::Mul(L::Load(gDst + i), L::Load(dst + i))));
    });
}

void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto va = L::Load(a + i);
        L::Store(dst + i, YAvx512::MulAdd(YAvx512::Sub(L::Load(b + i), va), L::Load(t + i), va));
    });
}

void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n)
{
    // Per pair (ar, ai), (br, bi): the real part fma(ai, bi, ar·br), the imaginary part ai·br less
    // the rounded ar·bi, rounded once; both formed in place in the pair's two lanes.
    const auto step = [&]<typename L>(int32_t at) {
        const auto va = L::Load(a + at);
        const auto vb = L::Load(b + at);
        const auto swappedB = YAvx512::SwapPairs(vb);
        const auto real = YAvx512::MulAdd(YAvx512::SwapPairs(va), swappedB, YAvx512::Mul(va, vb));
        const auto imaginary = YAvx512::MulSub(va, swappedB, YAvx512::SwapPairs(YAvx512::Mul(va, swappedB)));
        L::Store(dst + at, YAvx512::EvenOdd(real, imaginary));
    };
    int32_t i = 0;
    for (; i + 16 <= n; i += 16)
    {
        step.template operator()<YAvx512::Lanes16>(2 * i);
        step.template operator()<YAvx512::Lanes16>(2 * i + 16);
    }
    for (; i + 8 <= n; i += 8)
    {
        step.template operator()<YAvx512::Lanes8>(2 * i);
        step.template operator()<YAvx512::Lanes8>(2 * i + 8);
    }
    for (; i < n; ++i)
        step.template operator()<YAvx512::Lanes2>(2 * i);
}

void FourthPower(float* dst, const float* src, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(src + i);
        const auto x2 = YAvx512::Mul(x, x);
        L::Store(dst + i, YAvx512::Mul(x2, x2));
    });
}

void Add(float* dst, const float* src, int32_t n)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, YAvx512::Add(L::Load(dst + i), L::Load(src + i))); });
}

void Swap(float* a, float* b, int32_t n)
{
    ForSteps<2>(n, [&]<typename L>(int32_t i) {
        const auto va = L::Load(a + i);
        const auto vb = L::Load(b + i);
        L::Store(a + i, vb);
        L::Store(b + i, va);
    });
}

void AddConstant(float* dst, int32_t n, float a, float b)
{
    const float c = a * b;
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, YAvx512::Add(L::Load(dst + i), L::Set(c))); });
}

void SubtractConstant(float* dst, int32_t n, float a, float b)
{
    const float c = a * b;
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, YAvx512::Sub(L::Load(dst + i), L::Set(c))); });
}

// The mix-toward kernels: x + amount·(target − x), the difference rounded, then one fused step.
// The targets are selected with the SSE2 forms' operand order, so NaN lanes select as there.

void MaxConstantMix(float* dst, int32_t n, float c, float amount)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(dst + i);
        L::Store(dst + i, YAvx512::MulAdd(YAvx512::Sub(YAvx512::Max(L::Set(c), x), x), L::Set(amount), x));
    });
}

void MinConstantMix(float* dst, int32_t n, float c, float amount)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(dst + i);
        L::Store(dst + i, YAvx512::MulAdd(YAvx512::Sub(YAvx512::Min(L::Set(c), x), x), L::Set(amount), x));
    });
}

void MultiplyMix(float* dst, const float* src, int32_t n, float amount)
{
    // d = x − s·x and x − amount·d, each rounded once.
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(dst + i);
        const auto d = YAvx512::NegMulAdd(L::Load(src + i), x, x);
        L::Store(dst + i, YAvx512::NegMulAdd(L::Set(amount), d, x));
    });
}

void AddMix(float* dst, const float* src, int32_t n, float amount)
{
    AddScaled(dst, src, n, amount);
}

void SubtractMix(float* dst, const float* src, int32_t n, float amount)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::NegMulAdd(L::Load(src + i), L::Set(amount), L::Load(dst + i)));
    });
}

// The larger of x and s as x > s ? x : s, so s wherever either is NaN (a NaN source gives NaN).
void MaxMix(float* dst, const float* src, int32_t n, float amount)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(dst + i);
        L::Store(dst + i, YAvx512::MulAdd(YAvx512::Sub(YAvx512::Max(x, L::Load(src + i)), x), L::Set(amount), x));
    });
}

// The smaller as x < s ? x : s, likewise.
void MinMix(float* dst, const float* src, int32_t n, float amount)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        const auto x = L::Load(dst + i);
        L::Store(dst + i, YAvx512::MulAdd(YAvx512::Sub(YAvx512::Min(x, L::Load(src + i)), x), L::Set(amount), x));
    });
}

double FillRamp(float* dst, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    ForSteps<4>(n, [&]<typename L>(int32_t i) { L::Store(dst + i, L::Ramp(start, step, i)); });
    return std::fma(static_cast<double>(n), step, start);
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::Mul(L::Ramp(start, step, i), L::Load(src + i)));
    });
    return std::fma(static_cast<double>(n), step, start);
}

void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Load(src + i), L::Ramp(start, step, i), L::Load(dst + i)));
    });
}

void MixRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA, double startB,
               double stepB)
{
    ForSteps<4>(n, [&]<typename L>(int32_t i) {
        L::Store(dst + i, YAvx512::MulAdd(L::Ramp(startB, stepB, i), L::Load(b + i),
                                          YAvx512::Mul(L::Ramp(startA, stepA, i), L::Load(a + i))));
    });
}

void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r)
{
    // One element at a time: the gain starts at exactly 1 and is multiplied by r after each
    // sample, one rounding per step, as the reference walks it (a recursion no vector shortens).
    YKernelReference::MultiplyByGeometricRamp(dst, src, n, r);
}

} // namespace YKernelsAvx512
