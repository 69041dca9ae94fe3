/*
 * Applies sample-by-sample arithmetic to float buffers: gains, ramps, mixes, clamps, stereo
 * matrices, moving means and ring exchanges. Each function is a plain loop that works on the
 * caller's buffers and keeps nothing between calls, so running values such as a ramp position, a
 * window sum or a held gain are returned for the caller to pass in again. The balance and width
 * functions reduce their settings to a two-by-two matrix. MinOf and MaxOf fix what NaN does, so
 * the order of their operands matters throughout.
 */
#include "kernels/YKernelReference.h"
#include "kernels/detail/YCenteredSums.h"
#include "kernels/detail/YGainSteps.h"

#include <cmath>
#include <cstring>

namespace
{

// The vector instructions' minimum and maximum: the second operand when either is NaN.
float MinOf(float a, float b)
{
    // Not symmetric: MinOf(NaN, 1) is 1, but MinOf(1, NaN) is NaN. Callers put the value that
    // should survive second.
    return a < b ? a : b;
}

float MaxOf(float a, float b)
{
    return a > b ? a : b;
}

// Computes each point from its index instead of adding step repeatedly, so rounding errors do not
// build up along the block. The sum is formed in double and narrowed last.
float Ramp(double start, double step, int32_t i)
{
    return static_cast<float>(start + static_cast<double>(i) * step);
}

// Clamp that takes NaN as 0: an invalid sample must never become a full-scale one.
float ClampSample(float v, float low, float high)
{
    // Without this test MinOf would turn NaN into high. The 0 is still clamped, so a low above 0
    // yields low.
    if (std::isnan(v))
        v = 0.0f;
    // The lower bound is applied last, so low wins if the bounds are crossed.
    return MaxOf(MinOf(v, high), low);
}

// Gains from two inputs to two outputs: m_a12 is the share of in2 sent to out1, m_a21 the share of
// in1 sent to out2.
struct Matrix
{
    float m_a11;
    float m_a12;
    float m_a21;
    float m_a22;
};

// out1 = a11 in1 + a12 in2, out2 = a22 in2 + a21 in1; the row is chosen by the sign of p.
Matrix BalanceMatrix(float g, float p)
{
    // One of the two parts is zero for any p, so signal crosses over in one direction at a time.
    // With g 1 and p 0.5, out1 gets half of in1 and out2 gets in2 plus the other half of in1. Each
    // input's two gains add up to g. A NaN p gives 0 for both parts, which is the centre. p is
    // meant to lie in -1 to 1; beyond that a direct gain turns negative.
    const float positive = MaxOf(p, 0.0f);
    const float negative = MinOf(p, 0.0f);
    return {g * (1.0f - positive), -(g * negative), g * positive, g * (1.0f + negative)};
}

// A NaN pan is the centre here too: the factor 1.
float PanLawGain(float g, float p, float e)
{
    // The factor moves linearly from 1 at the centre to e at either end: e 0.5 with p -0.5 gives
    // 0.75.
    return g * (1.0f + (e - 1.0f) * MaxOf(std::fabs(p), 0.0f));
}

// Both inputs are read before either output is written, so the outputs may be the input buffers
// themselves. A null gainBuf means no per-sample gain, and a nonzero add accumulates into the
// outputs instead of replacing them.
void ApplyMatrix(float* out1, float* out2, const float* in1, const float* in2, int32_t i, const Matrix& m,
                 uint8_t add, const float* gainBuf)
{
    float x1 = in1[i];
    float x2 = in2[i];
    if (gainBuf != nullptr)
    {
        x1 *= gainBuf[i];
        x2 *= gainBuf[i];
    }
    const float y1 = m.m_a11 * x1 + m.m_a12 * x2;
    const float y2 = m.m_a22 * x2 + m.m_a21 * x1;
    if (add != 0)
    {
        out1[i] += y1;
        out2[i] += y2;
    }
    else
    {
        out1[i] = y1;
        out2[i] = y2;
    }
}

float WidthFactor(float w)
{
    // Makes the squares of the direct and cross gains, s(1 + w) and s(1 - w), add up to 1 for any
    // finite width. Width 1 gives 0.5, width 0 about 0.707. The root's argument is at least 0.5,
    // so the division cannot hit zero.
    return 0.5f / std::sqrt(0.5f * w * w + 0.5f);
}

} // namespace

namespace YKernelReference
{

// Stops at the first hit. NaN compares false and so never counts as one; an empty block gives
// false.
bool AnyAbsAtLeast(const float* x, int32_t n, float threshold)
{
    for (int32_t i = 0; i < n; ++i)
        if (std::fabs(x[i]) >= threshold)
            return true;
    return false;
}

void Negate(float* x, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        x[i] = -x[i];
}

// Returns the start value for the next block, so consecutive calls join without a step: start 0,
// step 0.25 and n 4 write 0, 0.25, 0.5, 0.75 and return 1.
double FillRamp(float* dst, int32_t n, double start, double step)
{
    // A negative n would otherwise move the returned position backwards.
    if (n <= 0)
        return start;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Ramp(start, step, i);
    return start + static_cast<double>(n) * step;
}

void Fraction(float* dst, const float* src, int32_t n)
{
    // floor rounds downwards, so negative input wraps upwards: -0.25 becomes 0.75. A tiny negative
    // such as -1e-9 rounds to 1.0 in float.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] - std::floor(src[i]);
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = c - src[i];
}

// Returns the largest magnitude after clamping, not before it; an empty block gives 0.
float Clamp(float* dst, const float* src, int32_t n, float low, float high)
{
    float peak = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] = ClampSample(src[i], low, high);
        peak = MaxOf(std::fabs(dst[i]), peak);
    }
    return peak;
}

// count is the number of floats in src, not of frames; with 5, two frames are split and the last
// float is ignored. dst0 may be src itself, because index i is written after 2i and 2i + 1 have
// been read.
void DeinterleaveStereo(float* dst0, float* dst1, const float* src, int32_t count)
{
    for (int32_t i = 0; i < count / 2; ++i)
    {
        const float left = src[2 * i];
        const float right = src[2 * i + 1];
        dst0[i] = left;
        dst1[i] = right;
    }
}

void Decimate(float* dst, const float* src, int32_t n, int32_t k)
{
    // The index is widened before multiplying, as i * k can exceed 32 bits: 100000 * 50000 is
    // 5,000,000,000. src must reach index (n - 1) * k.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[static_cast<int64_t>(i) * k];
}

void DecimateAdd(float* dst, const float* src, int32_t n, int32_t k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[static_cast<int64_t>(i) * k];
}

// The ramp value is narrowed to float before the product. As in FillRamp, the result is the start
// for the next block.
double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Ramp(start, step, i) * src[i];
    return start + static_cast<double>(n) * step;
}

void AddScaled(float* dst, const float* src, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i] * k;
}

// Returns nothing, so a caller continuing the ramp must advance start by n * step itself.
void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += Ramp(start, step, i) * src[i];
}

// The offset comes before the gain, the reverse of ScaleOffset: input 1 with c 2 and k 3 gives 9
// here and 5 there.
void AddThenScale(float* dst, const float* src, int32_t n, float c, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = (src[i] + c) * k;
}

void AddScaleClamp(float* dst, const float* src, int32_t n, float c, float k, float low, float high)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = ClampSample((src[i] + c) * k, low, high);
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * k + c;
}

void ScaleToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // The product is taken once, before either write, so src may be one of the destinations.
        const float t = src[i] * k;
        dst1[i] = t;
        dst2[i] = t;
    }
}

void AddScaledToTwo(float* dst1, float* dst2, const float* src, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float t = src[i] * k;
        dst1[i] += t;
        dst2[i] += t;
    }
}

void MultiplyToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float t = a[i] * b[i];
        dst1[i] = t;
        dst2[i] = t;
    }
}

void AddProductToTwo(float* dst1, float* dst2, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float t = a[i] * b[i];
        dst1[i] += t;
        dst2[i] += t;
    }
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    // The grouping is part of the result: float rounding can differ if a[i] * b[i] is formed
    // first.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = (a[i] * k) * b[i];
}

void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (a[i] * k) * b[i];
}

void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = b[i] * kb + a[i] * ka;
}

void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = src[i] * kSrc + dst[i] * kDst;
}

void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = gSrc[i] * src[i] + gDst[i] * dst[i];
}

void MixRamped(float* dst, const float* a, const float* b, int32_t n, double gaStart, double gaStep,
               double gbStart, double gbStep)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Ramp(gbStart, gbStep, i) * b[i] + Ramp(gaStart, gaStep, i) * a[i];
}

void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t)
{
    // t 0 gives a and t 1 gives b, up to rounding. t is not clamped, so values outside 0 to 1
    // extrapolate.
    for (int32_t i = 0; i < n; ++i)
        dst[i] = (b[i] - a[i]) * t[i] + a[i];
}

// n counts complex values stored as real, imaginary pairs, so each buffer holds 2n floats. The
// second factor is conjugated: 1 + 2i times the conjugate of 3 + 4i gives 11 + 2i. The four parts
// are copied first, so dst may be a or b.
void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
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
    for (int32_t i = 0; i < n; ++i)
    {
        const float x = src[i];
        dst[i] = (x * x) * (x * x);
    }
}

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n)
{
    SumOfSquaresScaled(dst, channels, channelCount, n, 1.0f);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    // With no channels dst is left untouched rather than zeroed.
    if (channelCount < 1)
        return;
    for (int32_t i = 0; i < n; ++i)
    {
        const float x0 = channels[0][i];
        float sum = x0 * x0;
        if (channelCount == 2)
        {
            const float x1 = channels[1][i];
            sum = x1 * x1 + sum;
        }
        else
        {
            for (int32_t c = 1; c < channelCount; ++c)
                sum += channels[c][i] * channels[c][i];
        }
        dst[i] = sum * k;
    }
}

void Add(float* dst, const float* src, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += src[i];
}

void StereoToMidSide(float* mid, float* side, const float* left, const float* right, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float l = left[i];
        const float r = right[i];
        // The halving is done here, so MidSideToStereo needs no scale: 0.8 and 0.2 become 0.5 and
        // 0.3, whose sum and difference restore them.
        mid[i] = (l + r) * 0.5f;
        side[i] = (l - r) * 0.5f;
    }
}

void MidSideToStereo(float* left, float* right, const float* mid, const float* side, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float m = mid[i];
        const float s = side[i];
        left[i] = m + s;
        right[i] = m - s;
    }
}

void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p,
             uint8_t add, const float* gainBuf)
{
    const Matrix m = BalanceMatrix(g, p);
    for (int32_t i = 0; i < n; ++i)
        ApplyMatrix(out1, out2, in1, in2, i, m, add, gainBuf);
}

void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float gStep, float p, float pStep, uint8_t add, const float* gainBuf)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // Gain and position are recomputed from the index for each sample, and the matrix is
        // rebuilt with them. The end values are not returned.
        const float fi = static_cast<float>(i);
        ApplyMatrix(out1, out2, in1, in2, i, BalanceMatrix(g + fi * gStep, p + fi * pStep), add, gainBuf);
    }
}

void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                   float p, float e, uint8_t add, const float* gainBuf)
{
    const Matrix m = BalanceMatrix(PanLawGain(g, p, e), p);
    for (int32_t i = 0; i < n; ++i)
        ApplyMatrix(out1, out2, in1, in2, i, m, add, gainBuf);
}

void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n,
                         float g, float gStep, float p, float pStep, float e, float eStep, uint8_t add,
                         const float* gainBuf)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float fi = static_cast<float>(i);
        const float pi = p + fi * pStep;
        // The same pi must feed both the law gain and the matrix, or the level correction would
        // not match the position.
        const Matrix m = BalanceMatrix(PanLawGain(g + fi * gStep, pi, e + fi * eStep), pi);
        ApplyMatrix(out1, out2, in1, in2, i, m, add, gainBuf);
    }
}

// Folds width and balance into one matrix, so the loop costs no more than a plain Balance. Width 1
// gives direct 1 and cross 0, leaving the balance matrix as it is; width 0 sends equal shares of
// both inputs to the balance stage.
void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                  float p, float w, uint8_t add, const float* gainBuf)
{
    const float s = WidthFactor(w);
    const float direct = s * (1.0f + w);
    const float cross = s * (1.0f - w);
    const Matrix b = BalanceMatrix(g, p);
    // Balance after width: C = B * W with W = [[direct, cross], [cross, direct]].
    const Matrix c{b.m_a11 * direct + b.m_a12 * cross, b.m_a11 * cross + b.m_a12 * direct,
                   b.m_a21 * direct + b.m_a22 * cross, b.m_a21 * cross + b.m_a22 * direct};
    for (int32_t i = 0; i < n; ++i)
        ApplyMatrix(out1, out2, in1, in2, i, c, add, gainBuf);
}

void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w,
                 uint8_t normalise)
{
    // Also keeps a negative n from turning into a huge byte count in memcpy below.
    if (n <= 0)
        return;
    // At width 1 both scale choices give direct 1 and cross 0, so a copy is enough, and none is
    // needed in place. The first copy finishes before in2 is read, so out1 must not overlap in2.
    if (std::fabs(static_cast<double>(w) - 1.0) < 1e-10)
    {
        if (out1 != in1)
            std::memcpy(out1, in1, sizeof(float) * static_cast<size_t>(n));
        if (out2 != in2)
            std::memcpy(out2, in2, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    // Without normalising, width 0 puts the average of both inputs in both outputs, and width 2
    // gives gains 1.5 and -0.5.
    const float s = normalise != 0 ? WidthFactor(w) : 0.5f;
    const float direct = s * (1.0f + w);
    const float cross = s * (1.0f - w);
    for (int32_t i = 0; i < n; ++i)
    {
        const float x1 = in1[i];
        const float x2 = in2[i];
        out1[i] = direct * x1 + cross * x2;
        out2[i] = direct * x2 + cross * x1;
    }
}

void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w,
                       double wStep, uint8_t normalise)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double wi = w + static_cast<double>(i) * wStep;
        float cross;
        float direct;
        if (normalise != 0)
        {
            // Same formula as WidthFactor, but evaluated in double and narrowed afterwards, for
            // the width at this sample.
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
    for (int32_t i = 0; i < n; ++i)
    {
        const float t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

void CenteredMovingAverage(float* dst, const float* src, int32_t n, int32_t m, uint8_t clampAtZero)
{
    // m below 1 must be stopped here, since it divides below.
    if (n <= 0 || m < 1)
        return;
    // dst first receives the window sums and is then scaled in place. The divisor is m at every
    // index, including near the ends.
    YCenteredSums::Sums(dst, src, n, m);
    const float scale = static_cast<float>(1.0 / m);
    for (int32_t i = 0; i < n; ++i)
    {
        float v = dst[i] * scale;
        if (clampAtZero != 0 && v < 0.0f)
            v = 0.0f;
        dst[i] = v;
    }
}

// The first sample has gain 1 and each later one r times the gain before: r 0.5 gives 1, 0.5,
// 0.25. The gain starts at 1 again on each call.
void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r)
{
    double gain = 1.0;
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(static_cast<double>(src[i]) * gain);
        gain *= r;
    }
}

void AddConstant(float* dst, int32_t n, float a, float b)
{
    const float c = a * b;
    for (int32_t i = 0; i < n; ++i)
        dst[i] += c;
}

void SubtractConstant(float* dst, int32_t n, float a, float b)
{
    const float c = a * b;
    for (int32_t i = 0; i < n; ++i)
        dst[i] -= c;
}

void MaxConstantMix(float* dst, int32_t n, float c, float amount)
{
    // Moves dst part of the way to the larger value: 0.2 with c 0.6 and amount 0.5 becomes 0.4.
    // dst is the second operand, so a NaN c leaves finite samples unchanged. The other Mix
    // functions that take a maximum or minimum follow the same pattern.
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (MaxOf(c, dst[i]) - dst[i]) * amount;
}

void MinConstantMix(float* dst, int32_t n, float c, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (MinOf(c, dst[i]) - dst[i]) * amount;
}

void MultiplyMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (src[i] * dst[i] - dst[i]) * amount;
}

void AddMix(float* dst, const float* src, int32_t n, float amount)
{
    AddScaled(dst, src, n, amount);
}

void SubtractMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] -= src[i] * amount;
}

void MaxMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (MaxOf(src[i], dst[i]) - dst[i]) * amount;
}

void MinMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] += (MinOf(src[i], dst[i]) - dst[i]) * amount;
}

double MovingMeanRun(float* ring, const float* src, float* dst, int32_t n, double sum, float inverseLength,
                     uint8_t floorAtZero)
{
    const auto mean = [&](double s) {
        const float m = static_cast<float>(s) * inverseLength;
        // The floor affects the output alone; the running sum keeps its true value.
        return floorAtZero != 0 && m < 0.0f ? 0.0f : m;
    };
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const float x0 = src[i];
        const float x1 = src[i + 1];
        const double d0 = static_cast<double>(x0) - static_cast<double>(ring[i]);
        const double d1 = static_cast<double>(x1) - static_cast<double>(ring[i + 1]);
        ring[i] = x0;
        ring[i + 1] = x1;
        const double first = sum + d0;
        // The two differences are added together before joining the sum. Adding them one at a time
        // could round differently.
        sum = sum + (d0 + d1);
        dst[i] = mean(first);
        dst[i + 1] = mean(sum);
    }
    if (i < n)
    {
        const float x = src[i];
        sum += static_cast<double>(x) - static_cast<double>(ring[i]);
        ring[i] = x;
        dst[i] = mean(sum);
    }
    return sum;
}

float GainTowardTarget(float* dst, const float* src, const float* targets, int32_t n, float scale, float target,
                       float floor, float step, int32_t mode, float held)
{
    float u = held;
    // u is the gain state: each step takes the previous result, and the last one is returned to be
    // passed as held next time.
    for (int32_t i = 0; i < n; ++i)
        u = YGainSteps::GainStep(dst, src, targets, i, scale, target, floor, step, mode, u);
    return u;
}

// Acts as a delay line: the stored sample comes out with the gain applied, and the new one goes in
// without it. The caller handles wrapping, since ring is indexed straight from 0 to n - 1.
void ExchangeMultiply(float* ring, float* x, const float* gain, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float in = x[i];
        x[i] = ring[i] * gain[i];
        ring[i] = in;
    }
}

// gain is read again for the second channel, so it must not overlap x0 or ring0, which the first
// call changes.
void ExchangeMultiplyTwo(float* ring0, float* ring1, float* x0, float* x1, const float* gain, int32_t n)
{
    ExchangeMultiply(ring0, x0, gain, n);
    ExchangeMultiply(ring1, x1, gain, n);
}

} // namespace YKernelReference
