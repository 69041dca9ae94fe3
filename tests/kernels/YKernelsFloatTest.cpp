/*
 * Holds the float kernels to one another bit for bit: the plain reference, the SSE2 forms, and the
 * dispatch table under each instruction level cap the processor allows. A table of cases drives
 * one parameterised test, which runs a kernel on identical guarded workspaces and compares whole
 * buffers plus the returned value. Where a wider form rounds a product and its sum once, the
 * expected bits come from scalar models written here, in Fused for single rounding and in Avx2Ramp
 * for ramps advanced lane by lane. Name lists decide which model, if one applies, judges the table
 * at a given level. Separate tests then pin edge cases such as empty blocks, NaN, signed zeros,
 * denormals, crossed limits and in-place use.
 */
#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "platform/cpu/YCpuProbe.h"
#include "platform/system/YFloatingPointControl.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace KernelTest;

namespace
{

// The length of the pools that fill the workspaces. A buffer takes the first 8 * n + 8 values of
// its pool, so n may be at most 4103 (8 * 4103 + 8 = 32832); a longer case would copy past the
// pool's end unless this grows with it.
constexpr size_t kInputSize = 8 * 4096 + 64;

// Every buffer a float kernel may touch: four inputs and two outputs, all with guard zones.
struct Workspace
{
    // Room for the widest access of any case: eight floats per index (strided reads).
    Workspace(int32_t offset, int32_t n) : m_offset(offset)
    {
        // The spare eight floats leave room for the alignment offset. With offset 3 and a stride
        // of 8, the last read lies at 3 + 8 * (n - 1), well inside 8 * n + 8. With n = 0 a buffer
        // still holds eight floats, so the shifted pointers stay inside it.
        const size_t size = 8 * static_cast<size_t>(n) + 8;
        for (int32_t k = 0; k < 4; ++k)
            Load(m_in[k], size, 11u + static_cast<uint32_t>(k));
        // The output buffers start with data too, because the accumulating kernels read them
        // before they write. Fixed seeds make two workspaces of equal offset and n start out
        // identical, which the comparisons rest on: whatever differs afterwards was written by a
        // kernel.
        for (int32_t k = 0; k < 2; ++k)
            Load(m_out[k], size, 101u + static_cast<uint32_t>(k));
    }

    // Fills one buffer from the pool of its seed and then plants the huge values. The pool is held
    // by const reference and copied from, so changes made by a kernel stay in its own workspace.
    static void Load(GuardedBuffer<float>& buffer, size_t size, uint32_t seed)
    {
        buffer = GuardedBuffer<float>(size);
        const std::vector<float>& pool = Pool<float>(seed, kInputSize);
        std::copy(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(size), buffer.Data());
        // Huge values beside the other specials, where sums and products overflow.
        const float huge[] = {3.0e38f, -1.7e38f, 2.9e38f};
        for (size_t k = 0; k < std::size(huge); ++k)
        {
            // The seed shifts the positions from buffer to buffer, so huge values meet ordinary
            // ones as well as each other. Seed 11 puts them at 8, 25 and 42, seed 12 at 5, 22 and
            // 39. Short buffers take those that fit: at n = 0 the size is 8, so seed 12 still
            // places one at 5 and seed 11 none.
            const size_t at = 5 + 17 * k + seed % 4;
            if (at < size)
                buffer.Data()[at] = huge[k];
        }
    }

    // The offset is counted in floats, so the offsets 0 to 3 move the block by 0, 4, 8 or 12 bytes
    // from the buffer's start. Cases must reach their data through In and Out, since taking the
    // buffer directly would test one alignment four times.
    float* In(int32_t k) { return m_in[k].Data() + m_offset; }
    float* Out(int32_t k) { return m_out[k].Data() + m_offset; }

    int32_t m_offset;
    GuardedBuffer<float> m_in[4];
    GuardedBuffer<float> m_out[2];
    // What the kernel returned, widened to double so that bool, float and double results share one
    // field. Cases whose kernel returns nothing leave it at 0 in every workspace, and the
    // comparison of results then holds trivially.
    double m_result = 0.0;
};

// The kernels whose AVX-512 forms round a product and a sum once where the SSE2 forms round them
// apart, element by element as the fused forms compute them (std::fma rounds once), ramps included. The selections
// take the SSE2 forms' operand order: the second operand where either is NaN.
namespace Fused
{

// Written as a bare comparison because the operand order carries the meaning: a false comparison
// yields b. That covers a NaN on either side and also equal values, so Max(-0, +0) is +0 and
// Max(+0, -0) is -0. std::max or std::fmax would choose differently in some of these cases.
float Max(float a, float b)
{
    return a > b ? a : b;
}

float Min(float a, float b)
{
    return a < b ? a : b;
}

// The product src * k goes into the sum unrounded, so the result is rounded once. Writing it as
// dst + src * k would round twice wherever the compiler does not contract it, and the last bit
// could then differ from the form under test.
void AddScaled(float* dst, const float* src, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], k, dst[i]);
}

void AddMix(float* dst, const float* src, int32_t n, float amount)
{
    AddScaled(dst, src, n, amount);
}

void ScaleOffset(float* dst, const float* src, int32_t n, float k, float c)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], k, c);
}

// The grouping matters as much as the fusing: k * a is rounded first, and that value times b is
// fused onto dst. Forming a * b first and scaling it by k would be equal on paper but not in its
// bits, and it could overflow for other inputs.
void AddProductScaled(float* dst, const float* a, const float* b, int32_t n, float k)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(k * a[i], b[i], dst[i]);
}

// Of the two products, the one with a is rounded and the one with b is fused. The choice has to
// match the vector forms, as swapping the roles changes the last bit. MixInto and MixByBuffers
// keep the same pattern with dst in the place of a: dst 1, src 2 and the gains 0.4 and 0.6 give
// 0.4 rounded, then 0.6 * 2 added, about 1.6.
void Mix(float* dst, const float* a, const float* b, int32_t n, float ka, float kb)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(kb, b[i], ka * a[i]);
}

void MixInto(float* dst, const float* src, int32_t n, float kDst, float kSrc)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(kSrc, src[i], kDst * dst[i]);
}

void MixByBuffers(float* dst, const float* src, int32_t n, const float* gDst, const float* gSrc)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(gSrc[i], src[i], gDst[i] * dst[i]);
}

// The difference b - a is rounded before it is fused with t, so t = 1 yields a + (b - a), which
// need not be exactly b. For a = 1, b = 3, t = 0.25 the result is 1.5. Two huge inputs of opposite
// sign overflow in the difference even where the blended value would be finite.
void CrossfadeByBuffer(float* dst, const float* a, const float* b, int32_t n, const float* t)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(b[i] - a[i], t[i], a[i]);
}

// Computes a times the conjugate of b on interleaved pairs; n counts pairs, so each buffer spans 2
// * n floats. The real part is ar * br + ai * bi and the imaginary part ai * br - ar * bi. With a
// = b = (3, 4) that is 9 + 16 = 25 and 12 - 12 = 0.
void ComplexMultiplyConjugate(float* dst, const float* a, const float* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // Both parts of both operands are read before either part of dst is written. Cases run
        // with dst, a and b the same buffer, where a write in between would feed the new real part
        // into the imaginary one.
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        dst[2 * i] = std::fma(bi, ai, br * ar);
        dst[2 * i + 1] = std::fma(br, ai, -(bi * ar));
    }
}

// Moves dst by the share amount toward the larger of c and itself: with c = 0.1 and amount = 0.6,
// a 0 becomes 0.06 and a 0.5 stays. The constant is the first operand of Max, so a NaN in dst is
// selected and remains NaN instead of being replaced by c.
void MaxConstantMix(float* dst, int32_t n, float c, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(Max(c, dst[i]) - dst[i], amount, dst[i]);
}

void MinConstantMix(float* dst, int32_t n, float c, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(Min(c, dst[i]) - dst[i], amount, dst[i]);
}

// The inner step is d - s * d, the outer one takes amount times that away from d, each rounded
// once. Amount 0 keeps d and amount 1 comes to d * s up to rounding. With d = 2, s = 0.5 and
// amount = 0.3 the inner value is 1 and the result about 1.7.
void MultiplyMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(-amount, std::fma(-src[i], dst[i], dst[i]), dst[i]);
}

// The minus sign sits on src inside the fused step, so the exact product is subtracted and the
// result rounded once.
void SubtractMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(-src[i], amount, dst[i]);
}

// The mix toward the larger (smaller) of x and s: x > s ? x : s (x < s ? x : s), so s where
// either is NaN.
void MaxMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(Max(dst[i], src[i]) - dst[i], amount, dst[i]);
}

void MinMix(float* dst, const float* src, int32_t n, float amount)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(Min(dst[i], src[i]) - dst[i], amount, dst[i]);
}

// The ramps: element i's value fma(i, step, start) in double, then float; the result is the value
// after the last element.
float RampValue(double start, double step, int32_t i)
{
    // Each element is computed from its index, not from its neighbour, so no error builds up along
    // the block: element 3 of a ramp from 0.25 by 0.001 is 0.25 + 3 * 0.001 rounded once in
    // double, then once to float.
    return static_cast<float>(std::fma(static_cast<double>(i), step, start));
}

double FillRamp(float* dst, int32_t n, double start, double step)
{
    // An empty or negative length must hand the start back. Without this check n = -3 would skip
    // the loop but still return start - 3 * step, and a caller chaining blocks would continue from
    // the wrong value.
    if (n <= 0)
        return start;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = RampValue(start, step, i);
    // The value after the last element, returned in double so that the next block can carry on
    // from it without the loss of a float. From 1.0 by 0.5 over four elements the block holds 1,
    // 1.5, 2, 2.5 and the result is 3.
    return std::fma(static_cast<double>(n), step, start);
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = RampValue(start, step, i) * src[i];
    return std::fma(static_cast<double>(n), step, start);
}

void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], RampValue(start, step, i), dst[i]);
}

// Two independent ramps, one for each input. As in Mix, the product with a is rounded and the one
// with b fused, but here the gains are first narrowed from double to float, so there is a further
// rounding in each gain before the products are formed.
void MixRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA, double startB,
               double stepB)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(RampValue(startB, stepB, i), b[i], RampValue(startA, stepA, i) * a[i]);
}

// The stereo matrices: for p >= 0 the coefficients fma(−p, g, g), 0, p·g and g, for p < 0 g,
// p·(−g), 0 and fma(p, g, g) (a NaN balance the centre); the ramped kernels' steps of eight lanes
// (bracketed) take (1 − p)·g and (1 + p)·g for the fused ones. Each output is the sum of its two
// products, the second fused.
struct Coefficients
{
    // The first letter of the suffix names the input and the second the output: m_lr is the share
    // of the left input that goes into the right output. The order of the members matters, because
    // the coefficients are built by position in braces.
    float m_ll, m_rl, m_lr, m_rr;
};

// Pans by moving one channel into the other: for p >= 0 the left input fades from the left output
// and appears in the right one, for p < 0 the reverse. With g = 1 and p = 0.3 the result is 0.7,
// 0, 0.3, 1; with p = -1 it is 1, 1, 0, 0. The bracketed variant differs in rounding alone, as 1 -
// p is rounded before the product.
Coefficients BalanceCoefficients(float g, float p, bool bracketed = false)
{
    // The NaN must be replaced before the comparison below. A NaN compares false with 0, so it
    // would otherwise take the negative branch and spread into the coefficients.
    if (std::isnan(p))
        p = 0.0f;
    if (p >= 0.0f)
        return {bracketed ? (1.0f - p) * g : std::fma(-p, g, g), 0.0f, p * g, g};
    return {g, p * -g, 0.0f, bracketed ? (1.0f + p) * g : std::fma(p, g, g)};
}

// Whether sample i of a ramped stereo block of n falls in its step of eight lanes (after the steps
// of sixteen, before the single samples).
bool InStepOfEight(int32_t i, int32_t n)
{
    // The block splits into sixteens, then at most one eight, then single samples. For n = 31 wide
    // is 16 and 15 samples remain, so 16 to 23 are in the step of eight; for n = 37 wide is 32 and
    // the 5 left over are single samples. For n = 15 it is samples 0 to 7.
    const int32_t wide = n / 16 * 16;
    return i >= wide && i < wide + (n - wide >= 8 ? 8 : 0);
}

// Applies the two-by-two matrix to one sample pair. Products with a zero coefficient are computed
// as well, not skipped, so an infinite input gives NaN in an output it has no share in, and the
// kernels must show the same.
void ApplyCoefficients(float* out1, float* out2, const float* in1, const float* in2, int32_t i, const Coefficients& c,
                       uint8_t add, const float* gainBuf)
{
    // Both inputs are taken into locals before an output is written. The cases run in place, and
    // one passes the same buffer for both inputs and the first output; reading in2 after writing
    // out1 would then see the new value.
    float l = in1[i];
    float r = in2[i];
    if (gainBuf != nullptr)
    {
        l *= gainBuf[i];
        r *= gainBuf[i];
    }
    if (add != 0)
    {
        // When adding, the left product is fused onto the existing output and the right product
        // onto that, which makes two roundings. When storing, there is no earlier value to fuse
        // with, so the left product is rounded alone. Adding a stored result to the output
        // afterwards would round once more and miss the bits.
        out1[i] = std::fma(r, c.m_rl, std::fma(l, c.m_ll, out1[i]));
        out2[i] = std::fma(r, c.m_rr, std::fma(l, c.m_lr, out2[i]));
    }
    else
    {
        out1[i] = std::fma(r, c.m_rl, l * c.m_ll);
        out2[i] = std::fma(r, c.m_rr, l * c.m_lr);
    }
}

// A NaN pan is the centre: scale 1.
float PanLawScale(float p, float e)
{
    // Interpolates the scale from 1 at the centre to e at either full side. With p = -0.7 and e =
    // 0.5 it is 1 - 0.7 * 0.5 = 0.65. The absolute value makes both sides alike, and an e above 1
    // raises the level toward the sides.
    return std::fma(std::isnan(p) ? 0.0f : std::fabs(p), e - 1.0f, 1.0f);
}

void Balance(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, uint8_t add,
             const float* gainBuf)
{
    for (int32_t i = 0; i < n; ++i)
        ApplyCoefficients(out1, out2, in1, in2, i, BalanceCoefficients(g, p), add, gainBuf);
}

// Gain and balance are computed per sample in float, unlike the double ramps above, from the index
// and the block's start. A NaN step reaches sample 0 as well, since 0 * NaN is NaN, so the whole
// block falls back to the centre. The step of eight takes the bracketed coefficients, which makes
// a sample's last bit depend on n as well as on its index.
void BalanceRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float gStep,
                   float p, float pStep, uint8_t add, const float* gainBuf)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float index = static_cast<float>(i);
        ApplyCoefficients(out1, out2, in1, in2, i,
                          BalanceCoefficients(std::fma(index, gStep, g), std::fma(index, pStep, p), InStepOfEight(i, n)), add,
                          gainBuf);
    }
}

void BalancePanLaw(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float e,
                   uint8_t add, const float* gainBuf)
{
    // The balance coefficients, each scaled once.
    const float scale = PanLawScale(p, e);
    const Coefficients b = BalanceCoefficients(g, p);
    // The scale is folded into the coefficients here, whereas the ramped variant scales the
    // finished sums. The two agree mathematically but not in rounding, so neither can stand in for
    // the other, even with all steps at 0.
    const Coefficients c{b.m_ll * scale, b.m_rl * scale, b.m_lr * scale, b.m_rr * scale};
    for (int32_t i = 0; i < n; ++i)
        ApplyCoefficients(out1, out2, in1, in2, i, c, add, gainBuf);
}

void BalancePanLawRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g,
                         float gStep, float p, float pStep, float e, float eStep, uint8_t add, const float* gainBuf)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float index = static_cast<float>(i);
        // The ramped balance is kept in one variable because both the scale and the coefficients
        // depend on it. Each of them handles NaN itself, so a NaN here gives scale 1 together with
        // the centre coefficients.
        const float pi = std::fma(index, pStep, p);
        const float scale = PanLawScale(pi, std::fma(index, eStep, e));
        const Coefficients c = BalanceCoefficients(std::fma(index, gStep, g), pi, InStepOfEight(i, n));
        // Each sum scaled, or fused onto the output by the scale.
        float l = in1[i];
        float r = in2[i];
        if (gainBuf != nullptr)
        {
            l *= gainBuf[i];
            r *= gainBuf[i];
        }
        // The matrix result is rounded before the scale is applied, and when adding, the scale and
        // the output meet in one fused step. ApplyCoefficients cannot be used here, as it fuses
        // the output with the unscaled products.
        const float left = std::fma(r, c.m_rl, l * c.m_ll);
        const float right = std::fma(r, c.m_rr, l * c.m_lr);
        out1[i] = add != 0 ? std::fma(left, scale, out1[i]) : left * scale;
        out2[i] = add != 0 ? std::fma(right, scale, out2[i]) : right * scale;
    }
}

// A level correction for the width w: it makes the squares of direct and cross add up to 1 before
// rounding. Width 1 gives 0.5, so direct is 1 and cross 0; width 0 gives about 0.7071 for both.
// The radicand is at least 0.5, so there is no division by zero.
float WidthFactor(float w)
{
    return 0.5f / std::sqrt(std::fma(w * w, 0.5f, 0.5f));
}

void BalanceWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float g, float p, float w,
                  uint8_t add, const float* gainBuf)
{
    const float k = WidthFactor(w);
    const float direct = k * (1.0f + w);
    const float cross = k * (1.0f - w);
    const Coefficients b = BalanceCoefficients(g, p);
    // The product of two matrices, width first and balance second, folded into one set of
    // coefficients. The left share of the left output, for instance, is direct times the
    // left-to-left balance plus cross times the right-to-left one. At width 1 cross is 0 and the
    // balance coefficients remain.
    const Coefficients c{std::fma(direct, b.m_ll, b.m_rl * cross), std::fma(cross, b.m_ll, b.m_rl * direct),
                         std::fma(direct, b.m_lr, b.m_rr * cross), std::fma(cross, b.m_lr, b.m_rr * direct)};
    for (int32_t i = 0; i < n; ++i)
        ApplyCoefficients(out1, out2, in1, in2, i, c, add, gainBuf);
}

void StereoWidth(float* out1, float* out2, const float* in1, const float* in2, int32_t n, float w, uint8_t normalise)
{
    // Unit width, or a NaN one, copies.
    if (std::fabs(static_cast<double>(w) - 1.0) < 1e-10 || std::isnan(w))
    {
        // The length is held at 0 or more because a negative n would hand std::copy an end that
        // lies before its beginning.
        std::copy(in1, in1 + std::max(n, 0), out1);
        std::copy(in2, in2 + std::max(n, 0), out2);
        return;
    }
    // Without normalising, k is 0.5, so width 0 yields the mean of the channels in both outputs
    // and width 2 gives shares of 1.5 and -0.5. With it, width 1.4 gives k about 0.411, direct
    // about 0.986 and cross about -0.164.
    const float k = normalise != 0 ? WidthFactor(w) : 0.5f;
    const float direct = std::fma(w, k, k);
    const float cross = std::fma(-w, k, k);
    for (int32_t i = 0; i < n; ++i)
    {
        const float l = in1[i];
        const float r = in2[i];
        out1[i] = std::fma(r, cross, l * direct);
        out2[i] = std::fma(r, direct, l * cross);
    }
}

// The ramped width: per sample the width fma(i, step, start) in double; normalised, k = 0.5 /
// √(fma(w·w, 0.5, 0.5)) rounded to float, direct fma(w, k, k) and cross fma(−w, k, k); else
// direct 0.5·w + 0.5 and cross 0.5 − 0.5·w; both rounded to float, then the sums in float with the
// cross product rounded first.
void StereoWidthRamped(float* out1, float* out2, const float* in1, const float* in2, int32_t n, double w,
                       double wStep, uint8_t normalise)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double wi = std::fma(static_cast<double>(i), wStep, w);
        // The shares without normalising, formed with a rounded product and then the constant, all
        // in double. They are overwritten below when normalising. Unlike StereoWidth there is no
        // copying shortcut here, so unit width passes through the arithmetic.
        double direct = 0.5 * wi + 0.5;
        double cross = 0.5 - 0.5 * wi;
        if (normalise != 0)
        {
            // The factor makes a round trip through float and is then used in double again.
            // Keeping it in double throughout would change the low bits of direct and cross, which
            // can survive the final narrowing.
            const double k = static_cast<float>(0.5 / std::sqrt(std::fma(wi * wi, 0.5, 0.5)));
            direct = std::fma(wi, k, k);
            cross = std::fma(-wi, k, k);
        }
        const float l = in1[i];
        const float r = in2[i];
        // In both outputs the product with r is rounded and the one with l fused, the reverse of
        // StereoWidth. The two functions therefore differ in the last bit even for a step of 0.
        out1[i] = std::fma(l, static_cast<float>(direct), r * static_cast<float>(cross));
        out2[i] = std::fma(l, static_cast<float>(cross), r * static_cast<float>(direct));
    }
}

// The geometric gain walked one sample at a time: exactly 1 first, then times r per sample.
void MultiplyByGeometricRamp(float* dst, const float* src, int32_t n, double r)
{
    // The gain stays in double and is the running product, with its accumulated rounding.
    // Replacing it by a power of r would give slightly different values further into the block.
    // The product with the sample is also formed in double and narrowed once.
    double gain = 1.0;
    for (int32_t i = 0; i < n; ++i)
    {
        dst[i] = static_cast<float>(static_cast<double>(src[i]) * gain);
        gain *= r;
    }
}

// The channel power sums: channel 0's square, each further channel's square fused onto the sum in
// channel order, then the scale.
void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float k)
{
    // With no channels nothing is written at all; the output is not cleared. One of the cases
    // passes a dst that is also one of the channels, which works because index i of each channel
    // is read before dst[i] is stored.
    for (int32_t i = 0; i < n && channelCount >= 1; ++i)
    {
        float sum = channels[0][i] * channels[0][i];
        for (int32_t c = 1; c < channelCount; ++c)
            sum = std::fma(channels[c][i], channels[c][i], sum);
        dst[i] = sum * k;
    }
}

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n)
{
    // The scale 1 multiplies exactly, so sharing the loop costs no rounding and the result has the
    // bits of the plain sum.
    SumOfSquaresScaled(dst, channels, channelCount, n, 1.0f);
}

} // namespace Fused

// The ramp kernels as the AVX2 forms compute them: the first n rounded down to a multiple of the
// block (32, or 16 for the ramped mix) in groups of eight lanes, lane k of group g holding
// fma(step, k, start) with 8 step added g times; the rest from fma(q, step, start), adding step
// after each element; the result is the value after the last. Products meet their sums as in Fused.
namespace Avx2Ramp
{

double FillRamp(float* dst, int32_t n, double start, double step)
{
    return Avx2RampFloat(dst, n, start, step);
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    if (n <= 0)
        return start;
    double after = 0.0;
    // The ramp is computed for the whole block first because its values depend on n: which
    // elements belong to full groups, and where the single steps restart, is fixed by the length.
    // With n = 37 and a block of 32, elements 0 to 31 come from the lanes and 32 to 36 from the
    // restarted tail.
    const std::vector<double> g = Avx2RampValues(n, start, step, 32, after);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<float>(g[i]) * src[i];
    return after;
}

void AddScaledRamp(float* dst, const float* src, int32_t n, double start, double step)
{
    double after = 0.0;
    const std::vector<double> g = Avx2RampValues(n, start, step, 32, after);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(src[i], static_cast<float>(g[i]), dst[i]);
}

void MixRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA, double startB,
               double stepB)
{
    // Both ramps report the value after their last element into this one variable, and it is
    // dropped, since the ramped mix returns nothing. The block is 16 here, not 32, because two
    // ramps advance together; that moves the start of the tail, for n = 24 to element 16 instead
    // of 0.
    double after = 0.0;
    const std::vector<double> ga = Avx2RampValues(n, startA, stepA, 16, after);
    const std::vector<double> gb = Avx2RampValues(n, startB, stepB, 16, after);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = std::fma(static_cast<float>(gb[i]), b[i], static_cast<float>(ga[i]) * a[i]);
}

} // namespace Avx2Ramp

// The kernels whose AVX2 forms give the Fused computation's bits.
bool FusedFromAvx2(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "AddScaled",      "ScaleOffset",    "AddProductScaled", "Mix",         "MixInto",
        "MixByBuffers",   "CrossfadeByBuffer", "ComplexMultiplyConjugate", "MultiplyByGeometricRamp",
        "MaxConstantMix", "MinConstantMix", "MultiplyMix",      "AddMix",      "SubtractMix",
        "MaxMix",         "MinMix"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The kernels whose AVX2 forms take their own fused steps, held to them in
// tests/kernels/avx2/YAvx2ChannelOracleTest.cpp (here to the reference within the case's bound).
bool OwnStepsInAvx2(std::string_view name)
{
    static constexpr std::string_view kNames[] = {
        "SumOfSquares",  "SumOfSquaresScaled", "Balance",    "BalanceRamped", "BalancePanLaw",
        "BalancePanLawRamped", "BalanceWidth", "StereoWidth", "StereoWidthRamped", "CenteredMovingAverage"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// The kernels whose AVX-512 forms take their own steps, held to them in
// tests/kernels/avx512/YAvx512CurveOracleTest.cpp.
bool OwnStepsInAvx512(std::string_view name)
{
    return name == "CenteredMovingAverage";
}

// One kernel call with fixed parameters. The callbacks receive a workspace and a length and do the
// whole call, including which buffers are aliased, so the test body needs to know no kernel's
// signature. The bound m_ulps applies to comparisons with the reference; comparisons with SSE2,
// the models and the native column are exact regardless.
struct Case
{
    const char* m_name;
    double m_ulps;
    std::function<void(Variant, Workspace&, int32_t)> m_run;
    // The fused computation the AVX-512 column must give bit for bit (null: it gives the SSE2 bits).
    std::function<void(Workspace&, int32_t)> m_runFused = nullptr;
    // The computation the AVX2 form must give bit for bit where it is not the SSE2 form's or the
    // fused one (the ramps).
    std::function<void(Workspace&, int32_t)> m_runAvx2 = nullptr;
};

// Picks the callee at run time although the three may have different types: the reference and SSE2
// forms are functions, the table entry is a dispatch slot. The generic lambda passed as run is
// therefore instantiated once for each type, which a plain function pointer parameter would not
// allow.
template <typename Run, typename Reference, typename Sse2, typename Slot>
void RunVariant(Variant variant, Run& run, Reference& reference, Sse2& sse2, Slot& slot)
{
    switch (variant)
    {
    case Variant::Reference:
        run(reference);
        break;
    case Variant::Sse2:
        run(sse2);
        break;
    case Variant::Table:
        run(slot);
        break;
    }
}

// A case's run of the reference, the SSE2 form or the table, and its run of a computation of the
// tests' own (namespace ns: Fused or Avx2Ramp).
#define CASE_RUN(kernel, ...)                                                                             \
    [](Variant variant, Workspace& w, int32_t n) {                                                        \
        auto run = [&](auto&& f) { __VA_ARGS__; };                                                         \
        RunVariant(variant, run, YKernelReference::kernel, YKernelsSse2::kernel, YKernels::kernel);        \
    }
// Runs the same call text as CASE_RUN with a model in the place of the kernel, so both see
// identical arguments and aliasing. The text may use w, n and the callee f, and may hold several
// statements: commas inside braces, as in the channel arrays, split the macro's arguments but are
// joined again by the variadic part.
#define COMPUTATION_RUN(ns, kernel, ...)                                                                  \
    [](Workspace& w, int32_t n) {                                                                         \
        auto run = [&](auto&& f) { __VA_ARGS__; };                                                         \
        run(ns::kernel);                                                                                  \
    }

#define FLOAT_CASE(kernel, ulps, ...) Case{#kernel, ulps, CASE_RUN(kernel, __VA_ARGS__)}

// A kernel whose AVX-512 form rounds once where the SSE2 form rounds twice.
#define FUSED_CASE(kernel, ulps, ...)                                                                     \
    Case{#kernel, ulps, CASE_RUN(kernel, __VA_ARGS__), COMPUTATION_RUN(Fused, kernel, __VA_ARGS__)}

// A ramp kernel: its AVX-512 form rounds once, its AVX2 form advances its lanes (Avx2Ramp).
#define RAMP_CASE(kernel, ulps, ...)                                                                      \
    Case{#kernel, ulps, CASE_RUN(kernel, __VA_ARGS__), COMPUTATION_RUN(Fused, kernel, __VA_ARGS__),        \
         COMPUTATION_RUN(Avx2Ramp, kernel, __VA_ARGS__)}

// Kernels recur with different constants and with outputs that alias inputs, since vector forms
// may go wrong in just one of these. A new case must stay within 8 * n + 8 floats of a buffer less
// the offset of up to 3. Some constants aim at edges: limits that cross, strides of 0, an odd
// float count for the deinterleave, a window longer than most blocks, and gains large enough to
// overflow.
const Case kCases[] = {
    FLOAT_CASE(AnyAbsAtLeast, 0, w.m_result = f(w.In(0), n, 1.999f)),
    FLOAT_CASE(AnyAbsAtLeast, 0, w.m_result = f(w.In(0), n, 1e30f)),
    FLOAT_CASE(Negate, 0, f(w.In(0), n)),
    RAMP_CASE(FillRamp, 0, w.m_result = f(w.Out(0), n, 0.25, 0.001)),
    FLOAT_CASE(Fraction, 0, f(w.Out(0), w.In(0), n)),
    FLOAT_CASE(Fraction, 0, f(w.In(0), w.In(0), n)),
    FLOAT_CASE(SubtractFromConstant, 0, f(w.Out(0), w.In(0), n, 0.75f)),
    FLOAT_CASE(Clamp, 0, w.m_result = f(w.Out(0), w.In(0), n, -0.5f, 0.75f)),
    FLOAT_CASE(Clamp, 0, w.m_result = f(w.In(0), w.In(0), n, 1.0f, -1.0f)),
    FLOAT_CASE(Clamp, 0, w.m_result = f(w.Out(0), w.In(0), n, -100000.0f, 100000.0f)),
    FLOAT_CASE(DeinterleaveStereo, 0, f(w.Out(0), w.Out(1), w.In(0), 2 * n + 1)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 1)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 2)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 4)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 3)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 8)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 5)),
    FLOAT_CASE(Decimate, 0, f(w.Out(0), w.In(0), n, 0)),
    FLOAT_CASE(DecimateAdd, 0, f(w.Out(0), w.In(0), n, 4)),
    FLOAT_CASE(DecimateAdd, 0, f(w.Out(0), w.In(0), n, 7)),
    FLOAT_CASE(DecimateAdd, 0, f(w.Out(0), w.In(0), n, 1)),
    FLOAT_CASE(DecimateAdd, 0, f(w.Out(0), w.In(0), n, 2)),
    FLOAT_CASE(DecimateAdd, 0, f(w.Out(0), w.In(0), n, 8)),
    RAMP_CASE(MultiplyByRamp, 0, w.m_result = f(w.Out(0), w.In(0), n, 1.0, -0.0003)),
    FUSED_CASE(AddScaled, 0, f(w.Out(0), w.In(0), n, 0.3f)),
    RAMP_CASE(AddScaledRamp, 0, f(w.Out(0), w.In(0), n, 0.5, 0.0007)),
    FLOAT_CASE(AddThenScale, 0, f(w.Out(0), w.In(0), n, 0.1f, -3.0f)),
    FLOAT_CASE(AddScaleClamp, 0, f(w.Out(0), w.In(0), n, 0.1f, 2.0f, -1.0f, 1.5f)),
    FUSED_CASE(ScaleOffset, 0, f(w.Out(0), w.In(0), n, 1.7f, -0.2f)),
    FLOAT_CASE(ScaleToTwo, 0, f(w.Out(0), w.Out(1), w.In(0), n, 0.6f)),
    FLOAT_CASE(AddScaledToTwo, 0, f(w.Out(0), w.Out(1), w.In(0), n, 0.6f)),
    FLOAT_CASE(MultiplyToTwo, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(AddProductToTwo, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(MultiplyScaled, 0, f(w.Out(0), w.In(0), w.In(1), n, 0.9f)),
    FUSED_CASE(AddProductScaled, 0, f(w.Out(0), w.In(0), w.In(1), n, 0.9f)),
    FUSED_CASE(Mix, 0, f(w.Out(0), w.In(0), w.In(1), n, 0.25f, 0.75f)),
    FUSED_CASE(MixInto, 0, f(w.Out(0), w.In(0), n, 0.4f, 0.6f)),
    FUSED_CASE(MixByBuffers, 0, f(w.Out(0), w.In(0), n, w.In(1), w.In(2))),
    RAMP_CASE(MixRamped, 0, f(w.Out(0), w.In(0), w.In(1), n, 1.0, -0.001, 0.0, 0.001)),
    FUSED_CASE(CrossfadeByBuffer, 0, f(w.Out(0), w.In(0), w.In(1), n, w.In(2))),
    FUSED_CASE(ComplexMultiplyConjugate, 0, f(w.Out(0), w.In(0), w.In(1), n)),
    FUSED_CASE(ComplexMultiplyConjugate, 0, f(w.In(0), w.In(0), w.In(0), n)),
    FLOAT_CASE(FourthPower, 0, f(w.Out(0), w.In(0), n)),
    FUSED_CASE(SumOfSquares, 0, const float* channels[] = {w.In(0)}; f(w.Out(0), channels, 1, n)),
    FUSED_CASE(SumOfSquares, 0, const float* channels[] = {w.In(0), w.In(1)}; f(w.In(0), channels, 2, n)),
    FUSED_CASE(SumOfSquares, 0, const float* channels[] = {w.In(0), w.In(1), w.In(2)}; f(w.Out(0), channels, 3, n)),
    FUSED_CASE(SumOfSquaresScaled, 0,
               const float* channels[] = {w.In(0), w.In(1), w.In(2), w.In(3)}; f(w.Out(0), channels, 4, n, 0.25f)),
    FUSED_CASE(SumOfSquaresScaled, 0, const float* channels[] = {w.In(0), w.In(1)}; f(w.Out(0), channels, 2, n, 0.5f)),
    FUSED_CASE(SumOfSquaresScaled, 0, const float* channels[] = {w.In(0), w.In(1)}; f(w.In(1), channels, 2, n, 3.0f)),
    FLOAT_CASE(Add, 0, f(w.Out(0), w.In(0), n)),
    FLOAT_CASE(StereoToMidSide, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(StereoToMidSide, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(MidSideToStereo, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n)),
    FUSED_CASE(Balance, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.8f, 0.3f, 0, nullptr)),
    FUSED_CASE(Balance, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n, 1.2f, -0.6f, 0, w.In(2))),
    FUSED_CASE(Balance, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.5f, 0.0f, 1, w.In(2))),
    FUSED_CASE(BalanceRamped, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.8f, 0.0001f, -0.2f, 0.0002f, 0, nullptr)),
    FUSED_CASE(BalanceRamped, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 1.0f, -0.0001f, 0.4f, -0.0003f, 1, w.In(2))),
    FUSED_CASE(BalancePanLaw, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.7f, 0.5f, 0, nullptr)),
    FUSED_CASE(BalancePanLaw, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 1.3f, 0.7f, 1.9f, 0, nullptr)),
    FUSED_CASE(BalancePanLaw, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n, 0.9f, -0.7f, 1.5f, 1, w.In(2))),
    FUSED_CASE(BalancePanLawRamped, 0,
               f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.0001f, -0.5f, 0.0003f, 0.7f, 0.0001f, 0, w.In(2))),
    FUSED_CASE(BalanceWidth, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, 0.2f, 1.6f, 0, nullptr)),
    FUSED_CASE(BalanceWidth, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n, 0.9f, -0.4f, 0.3f, 1, w.In(2))),
    FUSED_CASE(BalancePanLawRamped, 0,
               f(w.In(0), w.In(1), w.In(0), w.In(1), n, 1.1f, -0.0002f, 0.6f, -0.0004f, 0.5f, 0.0002f, 1, nullptr)),
    FUSED_CASE(BalanceRamped, 0, f(w.In(0), w.In(1), w.In(0), w.In(0), n, 0.5f, 0.001f, 0.9f, -0.001f, 0, nullptr)),
    FUSED_CASE(StereoWidth, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 1.0f, 1)),
    FUSED_CASE(StereoWidth, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 1.4f, 1)),
    FUSED_CASE(StereoWidth, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n, 0.5f, 0)),
    FUSED_CASE(StereoWidth, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.0f, 1)),
    FUSED_CASE(StereoWidth, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, std::numeric_limits<float>::quiet_NaN(), 0)),
    FUSED_CASE(Balance, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.9f, std::numeric_limits<float>::quiet_NaN(), 0, nullptr)),
    FUSED_CASE(BalanceRamped, 0,
               f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.8f, 0.0001f, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1, nullptr)),
    FUSED_CASE(StereoWidthRamped, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(0), n, 0.0, 0.001, 0)),
    FUSED_CASE(StereoWidthRamped, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n, 0.5, 0.0005, 1)),
    FUSED_CASE(StereoWidthRamped, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n, 1.5, -0.0005, 0)),
    FLOAT_CASE(Swap, 0, f(w.In(0), w.In(1), n)),
    FLOAT_CASE(CenteredMovingAverage, 0, f(w.Out(0), w.In(0), n, 1, 0)),
    FLOAT_CASE(CenteredMovingAverage, 0, f(w.Out(0), w.In(0), n, 4, 1)),
    FLOAT_CASE(CenteredMovingAverage, 0, f(w.Out(0), w.In(0), n, 7, 0)),
    FLOAT_CASE(CenteredMovingAverage, 0, f(w.Out(0), w.In(0), n, 5000, 1)),
    FUSED_CASE(MultiplyByGeometricRamp, 0, f(w.Out(0), w.In(0), n, 0.9995)),
    FUSED_CASE(MultiplyByGeometricRamp, 0, f(w.In(0), w.In(0), n, 1.0001)),
    RAMP_CASE(FillRamp, 0, w.m_result = f(w.Out(0), n, -3.0, 0.1)),
    RAMP_CASE(MultiplyByRamp, 0, w.m_result = f(w.In(0), w.In(0), n, 0.0, 1.0 / 3.0)),
    FUSED_CASE(AddScaled, 0, f(w.In(0), w.In(0), n, 1.0f)),
    RAMP_CASE(MixRamped, 0, f(w.In(1), w.In(0), w.In(1), n, 0.3, 0.01, 2.0, -0.003)),
    FUSED_CASE(CrossfadeByBuffer, 0, f(w.In(0), w.In(0), w.In(1), n, w.In(2))),
    FUSED_CASE(Mix, 0, f(w.In(0), w.In(0), w.In(1), n, -1.5f, 3.0e30f)),
    FLOAT_CASE(AddConstant, 0, f(w.Out(0), n, 0.5f, 0.25f)),
    FLOAT_CASE(SubtractConstant, 0, f(w.Out(0), n, 0.5f, 0.25f)),
    FUSED_CASE(MaxConstantMix, 0, f(w.Out(0), n, 0.1f, 0.6f)),
    FUSED_CASE(MinConstantMix, 0, f(w.Out(0), n, 0.1f, 0.6f)),
    FUSED_CASE(MultiplyMix, 0, f(w.Out(0), w.In(0), n, 0.3f)),
    FUSED_CASE(AddMix, 0, f(w.Out(0), w.In(0), n, 0.3f)),
    FUSED_CASE(SubtractMix, 0, f(w.Out(0), w.In(0), n, 0.3f)),
    FUSED_CASE(MaxMix, 0, f(w.Out(0), w.In(0), n, 0.8f)),
    FUSED_CASE(MinMix, 0, f(w.Out(0), w.In(0), n, 0.8f)),
    FLOAT_CASE(ExchangeMultiply, 0, f(w.In(1), w.Out(0), w.In(0), n)),
    FLOAT_CASE(ExchangeMultiplyTwo, 0, f(w.In(1), w.In(2), w.Out(0), w.Out(1), w.In(0), n)),
    FLOAT_CASE(FiniteCopyTwo, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(FiniteCopyTwo, 0, f(w.In(0), w.In(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(CopyTwo, 0, f(w.Out(0), w.Out(1), w.In(0), w.In(1), n)),
    FLOAT_CASE(GainTowardTarget, 0, w.m_result = f(w.Out(0), w.In(0), nullptr, n, 4.3f, -20.0f, -0.5f, 0.01f, 0, 0.25f)),
    FLOAT_CASE(GainTowardTarget, 0, w.m_result = f(w.Out(0), w.In(0), nullptr, n, 4.3f, -20.0f, -0.5f, 0.01f, 1, 0.25f)),
    FLOAT_CASE(GainTowardTarget, 0, w.m_result = f(w.Out(0), w.Out(0), nullptr, n, 4.3f, 20.0f, 1.5f, 3.0f, 2, 5.0f)),
};

// Found by the test framework through the type's namespace. Without it a failing case would be
// shown as raw bytes instead of the kernel's name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.m_name;
}

class FloatKernelForms : public ::testing::TestWithParam<Case>
{
};

// Compares all six buffers over their whole storage, inputs too, so a stray write outside the
// block or into a source shows up even where the intended output is right. The result must be
// equal whatever the bound is, and a NaN result would fail, as NaN is unequal to itself.
void ExpectSameWorkspace(const Workspace& expected, const Workspace& actual, double ulps, const std::string& what)
{
    // With a bound of 0, values must agree to the sign of zero. The extra loop is needed because
    // +0 and -0 compare equal as floats, so an ordinary comparison would not tell them apart. It
    // reports the first such element and stops, to keep the log short.
    const auto expectClose = [&](const auto& e, const auto& a, const std::string& part) {
        ExpectClose(e.Storage().data(), a.Storage().data(), e.Storage().size(), ulps, part);
        // To the bit, a zero's sign included.
        for (size_t i = 0; i < e.Storage().size() && ulps == 0; ++i)
            if (e.Storage()[i] == 0.0f && a.Storage()[i] == 0.0f &&
                std::signbit(e.Storage()[i]) != std::signbit(a.Storage()[i]))
            {
                ADD_FAILURE() << part << " at " << i << ": expected " << e.Storage()[i] << " got " << a.Storage()[i];
                break;
            }
    };
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(actual.m_in[k].GuardsIntact()) << what << " input " << k;
        expectClose(expected.m_in[k], actual.m_in[k], what + " input " + std::to_string(k));
    }
    for (int32_t k = 0; k < 2; ++k)
    {
        EXPECT_TRUE(actual.m_out[k].GuardsIntact()) << what << " output " << k;
        expectClose(expected.m_out[k], actual.m_out[k], what + " output " + std::to_string(k));
    }
    EXPECT_EQ(expected.m_result, actual.m_result) << what << " result";
}

// The reference, the SSE2 form, and the table at every level this processor has (the SSE2, AVX2
// and AVX-512 forms in turn, the AVX-512 column also on the emulation), each against the reference
// and the SSE2 form to the bit; where the AVX-512 or the AVX2 form rounds once, its table against
// the fused computation (the AVX2 ramps' own) to the bit; the AVX2 forms that take their own steps
// are held to them by their oracle test. The native AVX-512 column, where the
// processor has it, gives the emulated column's bits.
TEST_P(FloatKernelForms, EveryFormMatchesTheReference)
{
    const Case& c = GetParam();
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        // Selects the model for this level. A ramp at level 8 is judged by Avx2Ramp and at the
        // AVX-512 level by Fused. AddScaled uses Fused at both. Balance uses Fused at the AVX-512
        // level and no model at 8. Negate has no model and is compared with the reference and SSE2
        // throughout.
        const auto& fusedComputation = cap == 8 && c.m_runAvx2 != nullptr ? c.m_runAvx2 : c.m_runFused;
        const bool fused = (RunsAvx512Column(cap) || (cap == 8 && (c.m_runAvx2 != nullptr || FusedFromAvx2(c.m_name)))) &&
                           fusedComputation != nullptr;
        for (int32_t offset = 0; offset <= 3; ++offset)
        {
            for (const int32_t n : FullLengths())
            {
                // Each run gets a fresh workspace, because many cases overwrite their inputs.
                // Reusing one would feed the second form the first one's output.
                Workspace reference(offset, n);
                c.m_run(Variant::Reference, reference, n);
                Workspace sse2(offset, n);
                c.m_run(Variant::Sse2, sse2, n);
                Workspace table(offset, n);
                c.m_run(Variant::Table, table, n);
                const std::string what = std::string(c.m_name) + " level " + std::to_string(cap) +
                                         " n=" + std::to_string(n) + " offset=" + std::to_string(offset);
                ExpectSameWorkspace(reference, sse2, c.m_ulps, what + " sse2");
                if (fused)
                {
                    Workspace once(offset, n);
                    fusedComputation(once, n);
                    // A model replaces the reference as the expectation, with a bound of 0. The
                    // table is then not compared with the SSE2 form, whose separately rounded
                    // product may rightly differ in the last bit.
                    ExpectSameWorkspace(once, table, 0, what + " table against the fused computation");
                }
                else if (!(cap == 8 && OwnStepsInAvx2(c.m_name)) && !(RunsAvx512Column(cap) && OwnStepsInAvx512(c.m_name)))
                {
                    // Two comparisons, since they would part ways for a case with a bound above 0:
                    // the reference may then be missed by that many units, while the SSE2 bits
                    // must still be met exactly.
                    ExpectSameWorkspace(reference, table, c.m_ulps, what + " table");
                    ExpectSameWorkspace(sse2, table, 0, what + " table against sse2");
                }
                if (cap == kEmulatedAvx512Level)
                {
                    Workspace native(offset, n);
                    // The native column is compared only if the helper reports that it ran;
                    // otherwise the fresh workspace is dropped. The table's result at this level
                    // is the emulated one, so the two must agree to the bit, whichever model
                    // judged it above.
                    if (RunOnNativeAvx512Column([&] { c.m_run(Variant::Table, native, n); }))
                        ExpectSameWorkspace(table, native, 0, what + " native against emulated");
                }
                // Leaves at the first failing combination. A broken kernel would otherwise fail
                // again at most lengths, offsets and levels and bury the first, smallest example.
                if (HasFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllSlots, FloatKernelForms, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The index keeps the names unique, as kernels appear more than once
                             // in the table. It also means that inserting a case in the middle
                             // renames the ones after it, which matters for saved test filters.
                             return std::string(info.param.m_name) + "_" + std::to_string(info.index);
                         });

TEST(FloatKernels, EmptyBlocksWriteNothingAndRampsReturnTheirStart)
{
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        // The values show what must not change. A length of 0 or less may not write, so x[0] is
        // still 1 after the calls, although FillRamp would have put 0.5 there. The threshold of 0
        // would be met by any of these numbers, so a false answer shows that no element was looked
        // at. The last call then fills four values from 1.0 by 0.5 and returns 3.
        float x[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        EXPECT_EQ(YKernels::FillRamp(x, 0, 0.5, 1.0), 0.5) << cap;
        EXPECT_EQ(YKernels::MultiplyByRamp(x, x, -3, 0.25, 1.0), 0.25) << cap;
        YKernels::Negate(x, -1);
        YKernels::MaxMix(x, x + 1, -5, 1.0f);
        YKernels::ScaleOffset(x, x, -5, 2.0f, 1.0f);
        EXPECT_FALSE(YKernels::AnyAbsAtLeast(x, 0, 0.0f)) << cap;
        EXPECT_FALSE(YKernels::AnyAbsAtLeast(x, -5, 0.0f)) << cap;
        EXPECT_EQ(x[0], 1.0f) << cap;
        EXPECT_EQ(YKernels::FillRamp(x, 4, 1.0, 0.5), 3.0) << cap;
    }
}

TEST(FloatKernels, AnyAbsAtLeastIgnoresNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float onlyNaN[9] = {nan, nan, nan, nan, nan, nan, nan, nan, nan};
    EXPECT_FALSE(YKernels::AnyAbsAtLeast(onlyNaN, 9, 0.0f));
    // Nine elements put the single match behind a full group of eight, so the remainder has to be
    // examined as well. The magnitude of -0 is 0 and meets the threshold 0, while a NaN compares
    // false with it and must not count.
    const float one[9] = {nan, nan, nan, nan, nan, nan, nan, nan, -0.0f};
    EXPECT_TRUE(YKernels::AnyAbsAtLeast(one, 9, 0.0f));
}

TEST(FloatKernels, NegateFlipsTheSignOfZero)
{
    // Negating must flip the sign bit. Subtracting from zero would give +0 for both zeros in the
    // default rounding mode and fail here. The fifth element repeats the check past a group of
    // four.
    float x[5] = {0.0f, -0.0f, 1.5f, -2.0f, 0.0f};
    YKernels::Negate(x, 5);
    EXPECT_TRUE(std::signbit(x[0]));
    EXPECT_FALSE(std::signbit(x[1]));
    EXPECT_EQ(x[2], -1.5f);
    EXPECT_EQ(x[3], 2.0f);
    EXPECT_TRUE(std::signbit(x[4]));
}

// src - floor(src) to the bit in every column, the floor toward minus infinity and that of -0
// being -0: the fraction of -0 is +0, of an infinity or NaN NaN, of a magnitude of 2^23 or more 0.
TEST(FloatKernels, FractionIsTheSourceLessItsFloorInEveryColumn)
{
    // The formula can reach 1: for a tiny negative such as -1e-10 the floor is -1, and -1e-10 + 1
    // rounds to 1.0f. A form that forced results below 1 would therefore break the bit comparison.
    // An ordinary negative such as -0.25 gives 0.75.
    const FloatMap formula = [](float* d, const float* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            d[i] = s[i] - std::floor(s[i]);
    };
    ExpectMapGivesTheReferenceBits(formula, {{"reference", YKernelReference::Fraction}, {"sse2", YKernelsSse2::Fraction}});
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        ExpectMapGivesTheReferenceBits(formula, {{"table at level " + std::to_string(cap),
                                                  [](float* d, const float* s, int32_t n) { YKernels::Fraction(d, s, n); }}});
    }
}

TEST(FloatKernels, ScaleOffsetGivesTheReferenceBitsAtTheSse2LevelAndRoundsOnceFromAvx2)
{
    // The two terms nearly cancel for samples around 0.2 / 1.7, about 0.118. There the rounding of
    // the product makes up a visible part of the result, so one and two roundings are easiest to
    // tell apart.
    const float k = 1.7f, c = -0.2f;
    {
        // The inner braces end this cap before the one at level 8 begins, so the two scopes do not
        // nest. At level 7 the table must give the SSE2 form's two roundings, at level 8 the
        // single one.
        const LevelCapScope scope(7);
        ExpectMapGivesTheReferenceBits(
            [=](float* d, const float* s, int32_t n) { YKernelReference::ScaleOffset(d, s, n, k, c); },
            {{"sse2", [=](float* d, const float* s, int32_t n) { YKernelsSse2::ScaleOffset(d, s, n, k, c); }},
             {"table", [=](float* d, const float* s, int32_t n) { YKernels::ScaleOffset(d, s, n, k, c); }}});
    }
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) < 8)
        return;
    const LevelCapScope scope(8);
    ExpectMapGivesTheReferenceBits(
        [=](float* d, const float* s, int32_t n) { Fused::ScaleOffset(d, s, n, k, c); },
        {{"avx2", [=](float* d, const float* s, int32_t n) { YKernelsAvx2::ScaleOffset(d, s, n, k, c); }},
         {"table", [=](float* d, const float* s, int32_t n) { YKernels::ScaleOffset(d, s, n, k, c); }}});
}

TEST(FloatKernels, EveryClampFormWritesTheSameBitsAndReturnsTheirLargestMagnitude)
{
    using Form = float (*)(float*, const float*, int32_t, float, float);
    // Current() yields the function the slot holds at this moment, so the table is tested at the
    // level in force here, with no cap set. The AVX2 form and the emulated AVX-512 form both need
    // level 8, the native one level 9; a form the processor cannot run is left out of the list.
    std::vector<std::pair<const char*, Form>> forms = {{"sse2", YKernelsSse2::Clamp}, {"table", YKernels::Clamp.Current()}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::Clamp);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx512 emulated", YKernelsAvx512Emulated::Clamp);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
        forms.emplace_back("avx512", YKernelsAvx512::Clamp);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {nan, -0.0f, 0.0f, inf, -inf, 2.5e5f, -2.5e5f, 1e-40f, -1e-40f, 0.3f, -0.7f};
    // With specials at every third sample, and without: a block within symmetric limits may be
    // left as it is.
    std::vector<float> special(64), plain(64);
    // Every third sample is special, which places 22 of them in 64 samples, so each of the 11
    // values occurs twice and on different lanes. The plain samples stay within 1.5 in magnitude,
    // so the limits of 1.5 and 100000 leave that source unchanged.
    for (std::size_t i = 0; i < special.size(); ++i)
    {
        plain[i] = std::sin(0.37f * static_cast<float>(i)) * 1.5f;
        special[i] = i % 3 == 0 ? specials[(i / 3) % std::size(specials)] : plain[i];
    }
    // The pairs cover wide, tight, infinite, one-sided, crossed and zero-width ranges. The zeros
    // of mixed sign test the operand order: with low -0 and high +0, a sample of 0.3 is first held
    // to +0; +0 > -0 is false, so the result is low, -0. A minimum or maximum with swapped
    // operands would return the other zero.
    const std::pair<float, float> limits[] = {{-100000.0f, 100000.0f}, {-1.5f, 1.5f}, {-1.0f, 1.0f}, {-inf, inf},
                                              {-0.5f, 0.75f}, {0.25f, 2.0f}, {-2.0f, -0.25f}, {1.0f, -1.0f},
                                              {0.0f, 0.0f}, {-0.0f, 0.0f}, {0.0f, -0.0f}};
    const auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (const std::vector<float>* source : {&special, &plain})
    {
        const std::vector<float>& src = *source;
        for (const auto& [low, high] : limits)
            for (int32_t start : {0, 1, 3})
                for (int32_t n = 0; n + start <= static_cast<int32_t>(src.size()); ++n)
                {
                    // The filler 9 marks elements a form must leave alone. The whole vector is
                    // compared afterwards, so a write before start or past n shows up. The largest
                    // magnitude begins at 0, which is also the result demanded for n = 0.
                    std::vector<float> expected(src.size(), 9.0f);
                    float largest = 0.0f;
                    for (int32_t i = 0; i < n; ++i)
                    {
                        // NaN becomes 0 before the limits apply, so with the limits 0.25 and 2 it
                        // ends as 0.25. With the crossed limits 1 and -1, a sample of 0.3 is held
                        // to -1 and then raised to 1; the low limit wins because it is applied
                        // last.
                        const float x = std::isnan(src[start + i]) ? 0.0f : src[start + i];
                        // The vector minimum and maximum: the second value unless the first is below (above).
                        const float held = x < high ? x : high;
                        const float v = held > low ? held : low;
                        expected[start + i] = v;
                        largest = std::max(largest, std::fabs(v));
                    }
                    std::vector<float> copy(src);
                    EXPECT_EQ(YKernelReference::Clamp(copy.data() + start, src.data() + start, n, low, high), largest);
                    for (const auto& [name, form] : forms)
                    {
                        std::vector<float> out(src.size(), 9.0f);
                        const std::string what = std::string(name) + " n=" + std::to_string(n) + " start=" +
                                                 std::to_string(start) + " low=" + std::to_string(low) +
                                                 " high=" + std::to_string(high);
                        EXPECT_EQ(form(out.data() + start, src.data() + start, n, low, high), largest) << what;
                        for (std::size_t i = 0; i < out.size(); ++i)
                            ASSERT_EQ(bits(out[i]), bits(expected[i])) << what << " at " << i;
                        // In place, as the plug-ins clamp their outputs.
                        std::vector<float> own(src);
                        EXPECT_EQ(form(own.data() + start, own.data() + start, n, low, high), largest) << what;
                        for (int32_t i = 0; i < n; ++i)
                            ASSERT_EQ(bits(own[start + i]), bits(expected[start + i])) << what << " in place at " << i;
                    }
                }
    }
}

TEST(FloatKernels, ClampInPlaceFlushesDenormalsAsTheCopyingClampDoes)
{
    // A block runs with denormals taken as zero: the clamp then writes them as zeros, in place as
    // well, even where every sample lies within the limits.
    using Form = float (*)(float*, const float*, int32_t, float, float);
    std::vector<std::pair<const char*, Form>> forms = {{"sse2", YKernelsSse2::Clamp}, {"table", YKernels::Clamp.Current()}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::Clamp);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx512 emulated", YKernelsAvx512Emulated::Clamp);
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 9)
        forms.emplace_back("avx512", YKernelsAvx512::Clamp);
    // The comparison goes through integers. With denormals taken as zero, a float comparison would
    // treat a leftover denormal as equal to 0 and hide the very thing this test looks for.
    const auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    // In force until the test ends, so the kernels below run in the mode of an audio block. It has
    // to precede the calls: a form might flush through its arithmetic alone, and outside this mode
    // the denormals would pass unchanged.
    const YFloatingPointControl::FlushScope flush;
    for (const float tiny : {1e-40f, -1e-40f, std::numeric_limits<float>::denorm_min(), 0.0f})
        for (int32_t n : {1, 7, 8, 15, 16, 17, 40, 64})
            for (int32_t at : {0, n / 2, n - 1})
            {
                std::vector<float> src(static_cast<std::size_t>(n));
                for (int32_t i = 0; i < n; ++i)
                    src[static_cast<std::size_t>(i)] = std::sin(0.37f * static_cast<float>(i)) * 0.9f;
                src[static_cast<std::size_t>(at)] = tiny;
                for (const auto& [name, form] : forms)
                {
                    const std::string what = std::string(name) + " n=" + std::to_string(n) + " at=" + std::to_string(at);
                    std::vector<float> out(src.size(), 9.0f);
                    const float copied = form(out.data(), src.data(), n, -1.0f, 1.0f);
                    std::vector<float> own(src);
                    EXPECT_EQ(form(own.data(), own.data(), n, -1.0f, 1.0f), copied) << what;
                    for (int32_t i = 0; i < n; ++i)
                        ASSERT_EQ(bits(own[static_cast<std::size_t>(i)]), bits(out[static_cast<std::size_t>(i)])) << what << " at " << i;
                    if (tiny != 0.0f)
                    {
                        EXPECT_EQ(bits(own[static_cast<std::size_t>(at)]), bits(tiny) & 0x80000000u) << what;
                    }
                }
            }
}

TEST(FloatKernels, ClampTakesNaNAsZeroAndCrossedLimitsAsLow)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float x[6] = {nan, 5.0f, -5.0f, 0.5f, nan, std::numeric_limits<float>::infinity()};
    float y[6];
    YKernels::Clamp(y, x, 6, -100000.0f, 100000.0f);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_EQ(y[1], 5.0f);
    EXPECT_EQ(y[4], 0.0f);
    EXPECT_EQ(y[5], 100000.0f);
    // NaN counts as 0, and 0 lies below the low limit, so it is raised to 1. This shows that the
    // replacement happens before the limits are applied, not after.
    YKernels::Clamp(y, x, 6, 1.0f, 2.0f);
    EXPECT_EQ(y[0], 1.0f);
    // With low above high, the high limit first pulls every sample to -3 or below and the low
    // limit then lifts it to 3. All six outputs are therefore 3, the NaN and the infinity
    // included.
    YKernels::Clamp(y, x, 6, 3.0f, -3.0f);
    for (float v : y)
        EXPECT_EQ(v, 3.0f);
}

TEST(FloatKernels, DeinterleaveIgnoresAnOddLastFloat)
{
    const float src[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven floats make three pairs, (1, 2), (3, 4) and (5, 6); the seventh has no partner. The -1
    // in the fourth place of both outputs must survive, which shows that the lone float was not
    // written to either side.
    float left[4] = {0, 0, 0, -1};
    float right[4] = {0, 0, 0, -1};
    YKernels::DeinterleaveStereo(left, right, src, 7);
    EXPECT_EQ(left[0], 1);
    EXPECT_EQ(left[2], 5);
    EXPECT_EQ(right[2], 6);
    EXPECT_EQ(left[3], -1);
    EXPECT_EQ(right[3], -1);
}

TEST(FloatKernels, BalanceAtFullPanMovesEverythingToOneSide)
{
    const float in1[3] = {1.0f, 0.5f, -2.0f};
    const float in2[3] = {0.25f, -1.0f, 3.0f};
    float out1[3];
    float out2[3];
    // At balance 1 and gain 1 the coefficients are 0, 0, 1 and 1. The products with 1 are exact,
    // so the right output is exactly the rounded sum of the inputs and can be compared for
    // equality. Balance -1 mirrors this.
    YKernels::Balance(out1, out2, in1, in2, 3, 1.0f, 1.0f, 0, nullptr);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out1[i], 0.0f);
        EXPECT_EQ(out2[i], in1[i] + in2[i]);
    }
    YKernels::Balance(out1, out2, in1, in2, 3, 1.0f, -1.0f, 0, nullptr);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(out1[i], in1[i] + in2[i]);
        EXPECT_EQ(out2[i], 0.0f);
    }
    // At full balance the pan-law scale equals its e, here 0.5, so the sum arrives halved: the
    // first sample gives (1 + 0.25) / 2 = 0.625.
    YKernels::BalancePanLaw(out1, out2, in1, in2, 3, 1.0f, 1.0f, 0.5f, 0, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(out2[i], (in1[i] + in2[i]) / 2.0f);
}

// A NaN balance is the centre in every balance kernel and every column, the pan-law factor
// included: the outputs are those of balance 0, never NaN audio. Fixed and ramped (a NaN start, or
// a NaN step that makes every sample's balance NaN), storing and adding, with and without a gain
// block, over lengths that reach every step width.
TEST(FloatKernels, ANaNBalanceIsTheCentreInEveryColumn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const int32_t n : {1, 3, 4, 7, 8, 15, 16, 31, 37, 67})
            for (const uint8_t add : {uint8_t{0}, uint8_t{1}})
                for (const bool withGain : {false, true})
                {
                    const size_t size = static_cast<size_t>(n);
                    std::vector<float> in1(size), in2(size), gain(size);
                    for (size_t i = 0; i < size; ++i)
                    {
                        in1[i] = 0.3f + 0.01f * static_cast<float>(i);
                        in2[i] = -0.7f + 0.013f * static_cast<float>(i);
                        gain[i] = 0.5f + 0.002f * static_cast<float>(i);
                    }
                    const float* g = withGain ? gain.data() : nullptr;
                    // Runs one kernel on outputs filled with known values, so the adding variants
                    // have something to add to. It returns both outputs joined end to end, so one
                    // comparison covers both channels; an index of n or more in a failure message
                    // belongs to the second.
                    const auto run = [&](const auto& kernel) {
                        std::vector<float> out1(size, 0.25f), out2(size, -0.5f);
                        kernel(out1.data(), out2.data());
                        out1.insert(out1.end(), out2.begin(), out2.end());
                        return out1;
                    };
                    const std::string what = "level " + std::to_string(cap) + " n " + std::to_string(n) +
                                             (add != 0 ? " adding" : "") + (withGain ? " gain block" : "");
                    // The assertion ends this lambda, not the test, so after a mismatch in one
                    // kernel the others are still examined at the same length. Bits are compared,
                    // as a NaN or a zero of the wrong sign has to fail.
                    const auto expectCentre = [&](const char* name, const std::vector<float>& centre,
                                                  const std::vector<float>& actual) {
                        for (size_t i = 0; i < centre.size(); ++i)
                            ASSERT_EQ(std::bit_cast<uint32_t>(actual[i]), std::bit_cast<uint32_t>(centre[i]))
                                << name << " " << what << " at " << i;
                    };
                    const auto balance = [&](float p) {
                        return run([&](float* o1, float* o2) {
                            YKernels::Balance(o1, o2, in1.data(), in2.data(), n, 0.9f, p, add, g);
                        });
                    };
                    expectCentre("Balance", balance(0.0f), balance(nan));
                    const auto ramped = [&](float p, float pStep) {
                        return run([&](float* o1, float* o2) {
                            YKernels::BalanceRamped(o1, o2, in1.data(), in2.data(), n, 0.9f, 0.001f, p, pStep, add, g);
                        });
                    };
                    expectCentre("BalanceRamped", ramped(0.0f, 0.0f), ramped(nan, 0.0f));
                    // A finite start with a NaN step: the balance of sample i is 0.4 + i * NaN,
                    // which is NaN from sample 0 on, so the expected output is that of a constant
                    // 0 and not 0.4 at the first sample.
                    expectCentre("BalanceRamped", ramped(0.0f, 0.0f), ramped(0.4f, nan));
                    const auto panLaw = [&](float p) {
                        return run([&](float* o1, float* o2) {
                            YKernels::BalancePanLaw(o1, o2, in1.data(), in2.data(), n, 0.9f, p, 0.6f, add, g);
                        });
                    };
                    expectCentre("BalancePanLaw", panLaw(0.0f), panLaw(nan));
                    const auto panLawRamped = [&](float p, float pStep) {
                        return run([&](float* o1, float* o2) {
                            YKernels::BalancePanLawRamped(o1, o2, in1.data(), in2.data(), n, 0.9f, 0.001f, p, pStep, 0.6f,
                                                          0.002f, add, g);
                        });
                    };
                    expectCentre("BalancePanLawRamped", panLawRamped(0.0f, 0.0f), panLawRamped(nan, 0.0f));
                    expectCentre("BalancePanLawRamped", panLawRamped(0.0f, 0.0f), panLawRamped(-0.4f, nan));
                }
    }
}

TEST(FloatKernels, StereoWidthEdges)
{
    float a[5] = {1, 2, 3, 4, 5};
    float b[5] = {-1, 0.5f, 2, -3, 7};
    const float a0[5] = {1, 2, 3, 4, 5};
    // Unit width in place must leave the data as it was. The later calls rely on this, since they
    // read a and b again as their inputs.
    YKernels::StereoWidth(a, b, a, b, 5, 1.0f, 1);
    EXPECT_EQ(a[4], a0[4]);
    float o1[5];
    float o2[5];
    // At width 0 direct and cross are equal, about 0.7071 when normalised, so both outputs carry
    // the same scaled sum and agree exactly. Without normalising the share is 0.5 and the sum
    // becomes the mean.
    YKernels::StereoWidth(o1, o2, a, b, 5, 0.0f, 1);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(o1[i], (a[i] + b[i]) / std::sqrt(2.0f), 1e-5f);
        EXPECT_EQ(o1[i], o2[i]);
    }
    YKernels::StereoWidth(o1, o2, a, b, 5, 0.0f, 0);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(o1[i], (a[i] + b[i]) / 2.0f);
}

// The same bits, or both NaN (which NaN an operation passes on is not fixed by the source).
template <typename T>
bool SameValue(T a, T b)
{
    // The bytes are compared because == would accept +0 for -0. NaNs of different sign or payload
    // count as the same here, unlike in the pair test at the end, which demands identical bits
    // even for NaN.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(FloatKernels, MovingMeanRunFormsGiveTheReferenceBits)
{
    using Run = double (*)(float*, const float*, float*, int32_t, double, float, uint8_t);
    std::vector<std::pair<const char*, Run>> forms = {{"sse2", YKernelsSse2::MovingMeanRun},
                                                      {"table", [](float* r, const float* s, float* d, int32_t n,
                                                                   double sum, float k, uint8_t floor) {
                                                           return YKernels::MovingMeanRun(r, s, d, n, sum, k, floor);
                                                       }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::MovingMeanRun);
    std::vector<int32_t> lengths = Lengths();
    lengths.push_back(4097);
    constexpr float kScale = 1.0f / 48.0f;
    for (const bool specials : {false, true})
        for (const uint8_t floor : {uint8_t{0}, uint8_t{1}})
            for (const double start : {0.0, -0.0, 3.25})
                for (const bool inPlace : {false, true})
                    for (const int32_t at : {0, 1})
                        for (const int32_t n : lengths)
                        {
                            const std::string what = std::string("specials=") + std::to_string(specials) +
                                                     " floor=" + std::to_string(floor) + " start=" +
                                                     std::to_string(start) + " inPlace=" + std::to_string(inPlace) +
                                                     " at=" + std::to_string(at) + " n=" + std::to_string(n);
                            // Values around zero, exact zeros of both signs, and (with specials) NaN and
                            // infinities; a sample past the run that nothing may touch.
                            const size_t size = static_cast<size_t>(n + at + 1);
                            // The vectors cover the unused lead-in when at is 1, the run, and one
                            // sample after it. They are compared in full below, so writes on
                            // either side of the run are noticed.
                            std::vector<float> src(size), ring(size);
                            Fill(src.data(), size, 7u + static_cast<uint32_t>(n), 1.0, specials);
                            Fill(ring.data(), size, 9u + static_cast<uint32_t>(n), 1.0, false);
                            for (size_t i = 2; i < size; i += 11)
                                src[i] = (i / 11) % 2 == 0 ? 0.0f : -0.0f;
                            // Where ring and source agree, the step adds a difference of zero to
                            // the sum. Together with the starts of 0 and -0 this checks that the
                            // forms keep the sign of a zero sum as the reference does.
                            for (size_t i = 3; i < size; i += 13)
                                ring[i] = src[i];
                            std::vector<float> expectedRing = ring, expectedOut = src;
                            const double expectedSum = YKernelReference::MovingMeanRun(
                                expectedRing.data() + at, src.data() + at, expectedOut.data() + at, n, start, kScale,
                                floor);
                            for (const auto& [name, run] : forms)
                            {
                                // Each form gets new copies, because the run writes both the ring
                                // and the output. The output starts as the source, so it can serve
                                // as the input for the in-place variant while src stays untouched
                                // for the next form.
                                std::vector<float> actualRing = ring, actualOut = src;
                                const float* input = inPlace ? actualOut.data() : src.data();
                                const double sum =
                                    run(actualRing.data() + at, input + at, actualOut.data() + at, n, start, kScale, floor);
                                EXPECT_TRUE(SameValue(sum, expectedSum)) << name << " sum " << what;
                                for (size_t i = 0; i < size && !HasFailure(); ++i)
                                {
                                    EXPECT_TRUE(SameValue(actualRing[i], expectedRing[i]))
                                        << name << " ring at " << i << " " << what;
                                    EXPECT_TRUE(SameValue(actualOut[i], expectedOut[i]))
                                        << name << " mean at " << i << " " << what;
                                }
                            }
                            if (HasFailure())
                                return;
                        }
}

TEST(FloatKernels, MovingMeanRunPairsTheSumsFromTheRunsStart)
{
    // 1 + 2^-60 rounds to 1 alone, but the pair (2^-60, 2^-60) adds its two differences first.
    const float tiny = std::ldexp(1.0f, -60);
    float ring[3] = {0.0f, 0.0f, 0.0f};
    const float src[3] = {tiny, tiny, tiny};
    float dst[3];
    const double sum = YKernels::MovingMeanRun(ring, src, dst, 3, 1.0, 1.0f, 0);
    EXPECT_EQ(sum, (1.0 + 2.0 * static_cast<double>(tiny)) + static_cast<double>(tiny));
    EXPECT_EQ(dst[0], 1.0f);
    EXPECT_EQ(ring[2], tiny);
    float floored[1];
    float low[1] = {0.0f};
    const float negative[1] = {-4.0f};
    // The sum becomes 1 + (-4 - 0) = -3 and the mean -3 * 0.5 = -1.5. With the last argument set,
    // the written mean is held at 0, but the returned sum keeps its negative value, so the next
    // run continues from the true total.
    EXPECT_EQ(YKernels::MovingMeanRun(low, negative, floored, 1, 1.0, 0.5f, 1), -3.0);
    EXPECT_EQ(floored[0], 0.0f);
}

TEST(FloatKernels, GainTowardTargetFormsGiveTheReferenceBits)
{
    using Run = float (*)(float*, const float*, const float*, int32_t, float, float, float, float, int32_t, float);
    std::vector<std::pair<const char*, Run>> forms = {
        {"sse2", YKernelsSse2::GainTowardTarget},
        {"table", [](float* d, const float* s, const float* t, int32_t n, float k, float c, float f, float step,
                     int32_t mode, float held) { return YKernels::GainTowardTarget(d, s, t, n, k, c, f, step, mode, held); }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::GainTowardTarget);
    for (const int32_t n : {1, 7, 8, 9, 16, 23, 64, 200, 1031})
        for (const int32_t mode : {0, 1, 2})
            for (const bool withTargets : {false, true})
                for (const bool inPlace : {false, true})
                {
                    const std::string what = "n=" + std::to_string(n) + " mode=" + std::to_string(mode) +
                                             " targets=" + std::to_string(withTargets) +
                                             " inPlace=" + std::to_string(inPlace);
                    // Long stretches above the floor, quiet ones of every length and phase below it
                    // (long enough for the held gain to reach 0 in mode 2), single quiet samples and NaN.
                    std::vector<float> src(static_cast<size_t>(n)), targets(static_cast<size_t>(n));
                    Fill(src.data(), src.size(), 31u + static_cast<uint32_t>(n), 1.0, false);
                    Fill(targets.data(), targets.size(), 37u + static_cast<uint32_t>(n), 10.0, false);
                    for (size_t i = 0; i < src.size(); ++i)
                    {
                        // A pattern of 37 samples: 20 shifted up, 13 shifted down, 4 left around
                        // the floor of 0. As 37 has no factor in common with 8 or 16, each
                        // repetition starts on another lane, and the longest block contains 27
                        // full repetitions.
                        const size_t phase = i % 37;
                        src[i] = phase < 20 ? 2.0f + src[i] : (phase < 33 ? -3.0f + src[i] : src[i]);
                    }
                    if (n > 12)
                        src[12] = std::numeric_limits<float>::quiet_NaN();
                    std::vector<float> expected(src.size());
                    const float* t = withTargets ? targets.data() : nullptr;
                    const float expectedHeld = YKernelReference::GainTowardTarget(expected.data(), src.data(), t, n,
                                                                                  0.75f, -1.0f, 0.0f, 0.3f, mode, 0.5f);
                    for (const auto& [name, run] : forms)
                    {
                        // The output starts as a copy of the source, so the same vector can be the
                        // input when running in place. In the other variant the source is
                        // separate, and the old output contents must not matter.
                        std::vector<float> actual = src;
                        const float held = run(actual.data(), inPlace ? actual.data() : src.data(), t, n, 0.75f, -1.0f,
                                               0.0f, 0.3f, mode, 0.5f);
                        EXPECT_TRUE(SameValue(held, expectedHeld)) << name << " held " << what;
                        for (size_t i = 0; i < src.size() && !HasFailure(); ++i)
                            EXPECT_TRUE(SameValue(actual[i], expected[i])) << name << " gain at " << i << " " << what;
                    }
                    if (HasFailure())
                        return;
                }
}

TEST(FloatKernels, GainTowardTargetHoldsAndStepsBelowTheFloor)
{
    // Above the floor the gain is the target less the level; below it the gain before is held and
    // steps by the mode.
    const float src[6] = {-4.0f, -30.0f, -30.0f, -30.0f, -10.0f, -30.0f};
    for (const int32_t mode : {0, 1, 2})
    {
        float dst[6];
        // Traced with the floor at -25: -4 gives -20 + 4 = -16. The next three samples lie below
        // the floor, so mode 0 keeps -16, and mode 1 writes -16, -26, -36, stepping after each
        // write. -10 gives -10 again in any mode, and the last sample holds it. The returned gain
        // is the one for the next sample, hence -20 in mode 1. Mode 2 leaves these negative gains
        // alone.
        const float held = YKernels::GainTowardTarget(dst, src, nullptr, 6, 1.0f, -20.0f, -25.0f, 10.0f, mode, 3.0f);
        EXPECT_EQ(dst[0], -16.0f);
        EXPECT_EQ(dst[1], -16.0f);
        EXPECT_EQ(dst[2], mode == 1 ? -26.0f : -16.0f);
        EXPECT_EQ(dst[4], -10.0f);
        EXPECT_EQ(dst[5], -10.0f);
        EXPECT_EQ(held, mode == 1 ? -20.0f : -10.0f);
    }
    // Mode 2 steps a positive gain down to 0 and no further.
    const float quiet[3] = {-30.0f, -30.0f, -30.0f};
    float dst[3];
    // From 15 with a step of 10 the outputs are 15, 5 and 0: the second step would reach -5 but
    // stops at 0. The return value is the gain after the third sample, still 0.
    EXPECT_EQ(YKernels::GainTowardTarget(dst, quiet, nullptr, 3, 1.0f, -20.0f, -25.0f, 10.0f, 2, 15.0f), 0.0f);
    EXPECT_EQ(dst[1], 5.0f);
    EXPECT_EQ(dst[2], 0.0f);
}

TEST(FloatKernels, CenteredMovingAverageEdges)
{
    const float src[6] = {3, 6, 9, 12, 15, 18};
    float dst[6];
    YKernels::CenteredMovingAverage(dst, src, 6, 1, 0);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(dst[i], src[i]);
    // The divisor is the full window even where the window hangs over an end, so the first mean is
    // (3 + 6) / 3 = 3 and not 4.5. In the middle, (6 + 9 + 12) / 3 = 9. Window 20 covers the whole
    // block from index 0, giving 63 / 20.
    YKernels::CenteredMovingAverage(dst, src, 6, 3, 0);
    EXPECT_FLOAT_EQ(dst[0], (3.0f + 6.0f) / 3.0f);
    EXPECT_FLOAT_EQ(dst[2], 9.0f);
    EXPECT_FLOAT_EQ(dst[5], (15.0f + 18.0f) / 3.0f);
    YKernels::CenteredMovingAverage(dst, src, 6, 20, 0);
    EXPECT_FLOAT_EQ(dst[0], 63.0f / 20.0f);
}

TEST(FloatKernels, SumOfSquaresAndConjugateProduct)
{
    const float x[3] = {2.0f, -3.0f, 0.5f};
    const float* channels[] = {x};
    float dst[3];
    YKernels::SumOfSquaresScaled(dst, channels, 1, 3, 1.0f);
    EXPECT_EQ(dst[1], 9.0f);
    float c[2] = {3.0f, 4.0f};
    // In place with all three arguments the same: (3, 4) times its own conjugate is 9 + 16 = 25
    // with an imaginary part of 0. Storing the real part before the imaginary one is computed
    // would give a different second value.
    YKernels::ComplexMultiplyConjugate(c, c, c, 1);
    EXPECT_EQ(c[0], 25.0f);
    EXPECT_EQ(c[1], 0.0f);
}

} // namespace

// Each pair form gives both channels what its one-channel form gives each of them, to the bit:
// rings and blocks holding NaNs with payloads and signs, infinities, signed zeros, denormals and
// the largest values (whose products overflow), the second channel's data shifted against the
// first one's so that the specials fall on other lanes.
TEST(FloatKernels, ExchangeMultiplyTwoGivesEachChannelItsOwnPassToTheBit)
{
    using One = void (*)(float*, float*, const float*, int32_t);
    using Two = void (*)(float*, float*, float*, float*, const float*, int32_t);
    std::vector<std::tuple<std::string, One, Two>> forms = {
        {"reference", YKernelReference::ExchangeMultiply, YKernelReference::ExchangeMultiplyTwo},
        {"sse2", YKernelsSse2::ExchangeMultiply, YKernelsSse2::ExchangeMultiplyTwo},
        {"table", [](float* r, float* x, const float* g, int32_t n) { YKernels::ExchangeMultiply(r, x, g, n); },
         [](float* r0, float* r1, float* x0, float* x1, const float* g, int32_t n) {
             YKernels::ExchangeMultiplyTwo(r0, r1, x0, x1, g, n);
         }}};
    if (YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()) >= 8)
        forms.emplace_back("avx2", YKernelsAvx2::ExchangeMultiply, YKernelsAvx2::ExchangeMultiplyTwo);
    const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              std::bit_cast<float>(0x7FC00123u), std::bit_cast<float>(0xFFA00456u), -0.0f, 0.0f,
                              std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::min()};
    constexpr size_t kSize = 340;
    // The longest stretch starts at 5 + 11 = 16 and takes 291 + 2 floats, ending at 309 of the
    // 340. A longer length or a larger shift needs a larger pool.
    std::vector<float> pool(kSize);
    uint32_t state = 12345u;
    for (size_t i = 0; i < kSize; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits of the state, centred and divided by 2^22, give values from -2 up to
        // just under 2. They fit a float's precision exactly, so the data does not depend on
        // rounding. Every fourth sample is replaced by the next special value in turn.
        const float plain = static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / static_cast<float>(1 << 22);
        pool[i] = i % 4 == 2 ? specials[(i / 4) % std::size(specials)] : plain;
    }
    const auto bits = [](const std::vector<float>& v) {
        std::vector<uint32_t> b(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            b[i] = std::bit_cast<uint32_t>(v[i]);
        return b;
    };
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    lengths.push_back(291);
    for (const auto& [name, one, two] : forms)
        for (const int32_t n : lengths)
            for (const int32_t offset : {0, 1, 3, 5})
            {
                // Every buffer one past its block on each side, to show nothing else is written.
                const auto stretch = [&](size_t from) {
                    return std::vector<float>(pool.begin() + static_cast<std::ptrdiff_t>(from),
                                              pool.begin() + static_cast<std::ptrdiff_t>(from) + n + 2);
                };
                const size_t at = static_cast<size_t>(offset);
                std::vector<float> ring0 = stretch(at), ring1 = stretch(at + 7), x0 = stretch(at + 3),
                                   x1 = stretch(at + 11), gain = stretch(at + 5);
                std::vector<float> expectedRing0 = ring0, expectedRing1 = ring1, expected0 = x0, expected1 = x1;
                // The expectation comes from the same form's one-channel kernel, run once per
                // channel, not from the reference. The test thus shows that pairing changes
                // nothing within a form; agreement between forms is the business of the case
                // table.
                one(expectedRing0.data() + 1, expected0.data() + 1, gain.data() + 1, n);
                one(expectedRing1.data() + 1, expected1.data() + 1, gain.data() + 1, n);
                two(ring0.data() + 1, ring1.data() + 1, x0.data() + 1, x1.data() + 1, gain.data() + 1, n);
                const std::string what = name + " n " + std::to_string(n) + " offset " + std::to_string(offset);
                // Compared as integers, so a NaN must keep its sign and payload too. The vectors
                // include the extra float on either side of the block, and n = 0 must leave
                // everything as it was.
                ASSERT_EQ(bits(ring0), bits(expectedRing0)) << what;
                ASSERT_EQ(bits(ring1), bits(expectedRing1)) << what;
                ASSERT_EQ(bits(x0), bits(expected0)) << what;
                ASSERT_EQ(bits(x1), bits(expected1)) << what;
            }
}
