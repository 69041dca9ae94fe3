// AVX2 forms of the filter runners and their preparation (the product of two sections, a section's
// and a pair's block layouts): one section over floats or doubles, a fourth-order pair in place,
// each on one channel or on two at once, the cascades on one channel (sections in an array or
// through pointers) and on two, and the one-pole smoother (four outputs a step from the weight
// rows, a pair and a single sample by fused steps). The sections, pairs and cascades run the steps
// of kernels/avx2/detail/YBiquadBlocksAvx2.h: four outputs of a section are its feed-forward sums
// w[m] = fma(b2, x[m-2], fma(b1, x[m-1], b0 x[m])) times the layout's rows, w[n] first, then w[n+1],
// w[n+2], w[n+3], y[n-2] and y[n-1] fused on; four outputs of a pair are x[n] .. x[n+3], x1 .. x4
// and y1 .. y4 times the pair's rows in one chain of fused steps; short blocks and the last one to
// three samples run the sample steps (a section's y = fma(b0, x, (fb1 y1 + fb2 y2) + (b1 x1 + b2
// x2)), a pair's in four fused lanes). The outputs of sections, and of pairs in their blocks, are
// held within +-100000 (a cascade's last samples leave their pairs' outputs as they come), and a
// NaN output restarts its section or pair from silence. The two-channel forms run each channel through
// exactly the steps of the one-channel forms, side by side, so each channel gets the one-channel
// result to the bit.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/YKernels.h"
#include "kernels/avx2/detail/YBiquadBlocksAvx2.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <immintrin.h>

#include <cmath>

namespace
{

using namespace YBiquadBlocks;

// The AVX2 form's sample step of a pair.
using Avx2Pair = FusedPair;

// The pair of sections i and i + 1 when both channels run them paired, else null. The first
// channel's look-up serves both: run one after the other, the second channel's look-up would find
// the product the first one left, of the same coefficients, and its state reset only on a fresh
// pair, which the first look-up has used.
YBiquadPairHolder* PairOf(YBiquadFilter* sections, YBiquadState* first, int32_t i, int32_t count, bool paired)
{
    return YBiquadBlocks::PairOf(ContiguousChain{sections, first}, i, count, paired);
}

// The two channels' states of a pair gathered into the pair's order for steps(states), then
// scattered back; steps' answer.
template <typename Steps>
[[gnu::always_inline]] inline bool OnPairStates(YBiquadState* first, YBiquadState* second, Steps steps)
{
    double state0[8];
    double state1[8];
    Gather(first[0], first[1], state0);
    Gather(second[0], second[1], state1);
    double* const states[2] = {state0, state1};
    const bool done = steps(states);
    Scatter(state0, first[0], first[1]);
    Scatter(state1, second[0], second[1]);
    return done;
}

// A cascade of one pair on two channels, straight from the float inputs into the float outputs, in
// the chunks of the cascade through double buffers and with its road for each: the pair's blocks,
// or for a pair found without its layout the pair's sample step. The widened inputs and the
// outputs' narrowing are the double buffers' values, so the bits are the same. False, with nothing
// done, without the pair.
bool RunSinglePairStereo(YBiquadPairHolder* holder, YBiquadState* first, YBiquadState* second, const float* src0,
                         const float* src1, float* dst0, float* dst1, int32_t blockCount)
{
    if (holder == nullptr)
        return false;
    return OnPairStates(first, second, [&](double* const* states) {
        for (int32_t done = 0; done < blockCount; done += kChunk)
        {
            const int32_t m = blockCount - done < kChunk ? blockCount - done : kChunk;
            const float* const in[2] = {src0 + done, src1 + done};
            float* const out[2] = {dst0 + done, dst1 + done};
            if (!RunFourthBlocks<Avx2Pair, 2, float>(holder, states, in, out, m))
                for (int32_t c = 0; c < 2; ++c)
                    PairSamples<Avx2Pair>(*holder, states[c], in[c], out[c], m);
        }
        return true;
    });
}

// The last frames of a stereo cascade, each channel as the one-channel cascade takes them.
void RunCascadeTails(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                     const float* src0, const float* src1, float* dst0, float* dst1, int32_t n, int32_t blockCount,
                     uint8_t allowPairs)
{
    if (blockCount == n)
        return;
    RunCascade<Avx2Pair>(ContiguousChain{sections, first}, count, src0 + blockCount, dst0 + blockCount,
                         n - blockCount, allowPairs);
    RunCascade<Avx2Pair>(ContiguousChain{sections, second}, count, src1 + blockCount, dst1 + blockCount,
                         n - blockCount, allowPairs);
}

// The stereo cascade's block part through double buffers: the one-channel cascade's pieces, sections
// and pairs, each step on both channels side by side. Out of line, so that its buffers stay off the
// stack of the single pair's road.
[[gnu::noinline]] void RunCascadeStereoBlocks(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second,
                                              int32_t count, const float* src0, const float* src1, float* dst0,
                                              float* dst1, int32_t blockCount, bool paired)
{
    alignas(32) double work[4][kChunk];
    for (int32_t done = 0; done < blockCount; done += kChunk)
    {
        const int32_t m = blockCount - done < kChunk ? blockCount - done : kChunk;
        double* current[2] = {work[0], work[2]};
        double* other[2] = {work[1], work[3]};
        for (int32_t j = 0; j < m; ++j)
        {
            current[0][j] = src0[done + j];
            current[1][j] = src1[done + j];
        }
        for (int32_t i = 0; i < count;)
        {
            if (YBiquadPairHolder* holder = PairOf(sections, first, i, count, paired))
            {
                double state0[8];
                double state1[8];
                Gather(first[i], first[i + 1], state0);
                Gather(second[i], second[i + 1], state1);
                double* const states[2] = {state0, state1};
                RunFourth<Avx2Pair, 2>(holder, states, current, m);
                Scatter(state0, first[i], first[i + 1]);
                Scatter(state1, second[i], second[i + 1]);
                i += 2;
            }
            else
            {
                YBiquadState* const states[2] = {&first[i], &second[i]};
                const double* const in[2] = {current[0], current[1]};
                Run<2, double>(&sections[i], states, in, other, m);
                for (int32_t c = 0; c < 2; ++c)
                {
                    double* const swap = current[c];
                    current[c] = other[c];
                    other[c] = swap;
                }
                i += 1;
            }
        }
        for (int32_t j = 0; j < m; ++j)
        {
            dst0[done + j] = static_cast<float>(current[0][j]);
            dst1[done + j] = static_cast<float>(current[1][j]);
        }
    }
}

} // namespace

namespace YKernelsAvx2
{

void ProcessBiquadCascade(YBiquadFilter* sections, YBiquadState* states, int32_t count, const float* src, float* dst,
                          int32_t n, uint8_t allowPairs)
{
    RunCascade<Avx2Pair>(ContiguousChain{sections, states}, count, src, dst, n, allowPairs);
}

void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    RunCascade<Avx2Pair>(IndirectChain{sections, states}, count, src, dst, n, allowPairs);
}

void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    Run<1, double>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    Run<1, float>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    YBiquadState* const states[2] = {first, second};
    const float* const src[2] = {src0, src1};
    float* const dst[2] = {dst0, dst1};
    Run<2, float>(section, states, src, dst, n);
}

void ProcessFourthOrder(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    RunFourth<Avx2Pair, 1>(holder, &state, &buffer, n);
}

void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    // Short blocks and empty cascades as the one-channel cascade takes them.
    if (n < 8 || count <= 0)
    {
        RunCascadeTails(sections, first, second, count, src0, src1, dst0, dst1, n, 0, allowPairs);
        return;
    }
    // A single pair straight between the float buffers; other cascades through double buffers.
    const bool paired = allowPairs != 0 && sections[0].m_pairAllowed != 0;
    const int32_t blockCount = n & ~3;
    if (count == 2 && RunSinglePairStereo(PairOf(sections, first, 0, count, paired), first, second, src0, src1, dst0,
                                          dst1, blockCount))
    {
        RunCascadeTails(sections, first, second, count, src0, src1, dst0, dst1, n, blockCount, allowPairs);
        return;
    }
    RunCascadeStereoBlocks(sections, first, second, count, src0, src1, dst0, dst1, blockCount, paired);
    RunCascadeTails(sections, first, second, count, src0, src1, dst0, dst1, n, blockCount, allowPairs);
}

} // namespace YKernelsAvx2

namespace
{

// The stereo cascade of two sections that run unpaired (no pair, or pairs not allowed). Out of
// line, so that the pair's road keeps its frame small.
[[gnu::noinline]] void RunTwoSectionsStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second,
                                            const float* src0, const float* src1, float* dst0, float* dst1, int32_t n)
{
    YKernelsAvx2::ProcessBiquadCascadeStereo(sections, first, second, 2, src0, src1, dst0, dst1, n, 1);
}

// Samples of the stereo cascade of a given pair, each channel as the one-channel cascade of the two
// sections takes them (the pair as given). Out of line for the same reason.
[[gnu::noinline]] void RunPairTails(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                                    YBiquadState* second, const float* src0, const float* src1, float* dst0,
                                    float* dst1, int32_t n)
{
    RunCascade<Avx2Pair>(KnownPairChain{{sections, first}, pair}, 2, src0, dst0, n, 1);
    RunCascade<Avx2Pair>(KnownPairChain{{sections, second}, pair}, 2, src1, dst1, n, 1);
}

// RunSinglePairStereo with a pair, out of line for the same reason.
[[gnu::noinline]] void RunPairChunks(YBiquadPairHolder* holder, YBiquadState* first, YBiquadState* second,
                                     const float* src0, const float* src1, float* dst0, float* dst1,
                                     int32_t blockCount)
{
    RunSinglePairStereo(holder, first, second, src0, src1, dst0, dst1, blockCount);
}

} // namespace

namespace YKernelsAvx2
{

// The stereo cascade's road for a single pair, with the pair the caller looked up: the blocks
// straight between the float buffers, the short blocks and the last one to three samples as the
// one-channel cascade takes them (each channel's sample path). Everything the pair's blocks call is expanded
// here (the chunks, the layout look-up, the weights, the state moves), so that a block sets up one
// frame.
[[gnu::flatten]] void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                                               YBiquadState* second, const float* src0, const float* src1,
                                               float* dst0, float* dst1, int32_t n)
{
    if (n < 8)
    {
        RunPairTails(sections, pair, first, second, src0, src1, dst0, dst1, n);
        return;
    }
    const int32_t blockCount = n & ~3;
    if (sections[0].m_pairAllowed == 0 || pair == nullptr)
    {
        RunTwoSectionsStereo(sections, first, second, src0, src1, dst0, dst1, n);
        return;
    }
    // A block of one chunk runs the pair's blocks in one call; longer blocks, and a pair found
    // without its layout (nothing done), take the chunks' road.
    const bool oneCall = blockCount <= kChunk && OnPairStates(first, second, [&](double* const* states) {
        const float* const src[2] = {src0, src1};
        float* const dst[2] = {dst0, dst1};
        return RunFourthBlocks<Avx2Pair, 2, float>(pair, states, src, dst, blockCount);
    });
    if (!oneCall)
        RunPairChunks(pair, first, second, src0, src1, dst0, dst1, blockCount);
    if (blockCount < n)
        RunPairTails(sections, pair, first, second, src0 + blockCount, src1 + blockCount, dst0 + blockCount,
                     dst1 + blockCount, n - blockCount);
}

// The saturated section, one sample at a time (its feedback passes the soft clip, so there are no
// blocks): the state (y1, x1, y2, x2) times (fb1, b1, fb2, b2), the halves added lane by lane and
// the two lanes added, then b0 x fused onto that; the soft clip's polynomial and the feedback mix in
// fused steps. Only the roundings differ from the SSE2 form, and so does the limit: beyond +-100000
// the output stops there, and a NaN sum (a NaN input or a poisoned state) restarts the section from
// silence with a 0 output, as in the SSE2 form, instead of sending a full-scale 100000 out and
// through the feedback.
void ProcessBiquadSaturated(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n,
                            double amount)
{
    const YBiquadFilter& s = *section;
    const __m256d weights = _mm256_setr_pd(s.m_fb1, s.m_b1, s.m_fb2, s.m_b2);
    const double b0 = s.m_b0;
    __m256d st = _mm256_loadu_pd(&state->m_y1);
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        const __m256d terms = _mm256_mul_pd(st, weights);
        const __m128d halves = _mm_add_pd(_mm256_castpd256_pd128(terms), _mm256_extractf128_pd(terms, 1));
        const double sum = _mm_cvtsd_f64(halves) + _mm_cvtsd_f64(_mm_unpackhi_pd(halves, halves));
        double d = std::fma(b0, x, sum);
        if (!(std::fabs(d) <= kLimit)) [[unlikely]]
        {
            if (std::isnan(d))
            {
                st = _mm256_setzero_pd();
                dst[i] = 0.0f;
                continue;
            }
            d = d > 0.0 ? kLimit : -kLimit;
        }
        dst[i] = static_cast<float>(d);
        const double h = std::fabs(d);
        double clip;
        if (h >= 2.65)
            clip = std::fma(0.016643047382363805, h, 0.9461024711289657);
        else
        {
            const double h2 = h * h;
            double a = std::fma(-0.07531478194505326, h, 0.3059115174837643);
            a = std::fma(h2, 0.006991251452063807, a);
            double b = std::fma(h, -0.5168815521901706, 0.04239076087833382);
            b = std::fma(h2, a, b);
            clip = std::fma(b, h2, h * 0.9987566805102688);
        }
        if (d < 0.0)
            clip = -clip;
        const double fedBack = std::fma(amount, clip - d, d);
        // (y1, x1, y2, x2) <- (fedBack, x, y1, x1).
        st = _mm256_setr_pd(fedBack, x, _mm256_cvtsd_f64(st), _mm_cvtsd_f64(_mm_unpackhi_pd(_mm256_castpd256_pd128(st), _mm256_castpd256_pd128(st))));
    }
    _mm256_storeu_pd(&state->m_y1, st);
}

// The product of two sections with its sums fused: each coefficient is the SSE2 form's within the
// rounding of one sum (c1, c2, c3, q2 and q3 round once where the SSE2 form rounds the product and
// the sum apart); c0, c4, q1 and q4 are single operations and give its bits.
void MultiplyBiquads(YBiquadPairHolder* holder, const YBiquadFilter* first, const YBiquadFilter* second)
{
    const YBiquadFilter& a = *first;
    const YBiquadFilter& b = *second;
    YBiquadPairHolder& h = *holder;
    h.m_b0 = a.m_b0 * b.m_b0;
    h.m_b1 = std::fma(a.m_b0, b.m_b1, b.m_b0 * a.m_b1);
    h.m_b2 = std::fma(a.m_b0, b.m_b2, std::fma(b.m_b1, a.m_b1, b.m_b0 * a.m_b2));
    h.m_b3 = std::fma(b.m_b2, a.m_b1, b.m_b1 * a.m_b2);
    h.m_b4 = b.m_b2 * a.m_b2;
    h.m_fb1 = b.m_fb1 + a.m_fb1;
    h.m_fb2 = std::fma(-b.m_fb1, a.m_fb1, b.m_fb2 + a.m_fb2);
    h.m_fb3 = std::fma(-b.m_fb2, a.m_fb1, -(b.m_fb1 * a.m_fb2));
    h.m_fb4 = -(a.m_fb2 * b.m_fb2);
    h.m_changed = 1;
}

// A section's block layout in six aligned rows, from p1 = fb1 and p2 = fb2: the SSE2 form's values,
// except that p1^4 + p2 (3 p1^2 + p2) (the weight of y[n-1] in y[n+3]) is two fused steps, so it
// rounds once where the SSE2 form rounds its three terms and two sums apart.
void PrepareBiquadLayout(YBiquadFilter* section)
{
    YBiquadFilter& s = *section;
    s.m_changed = 0;
    s.m_layout = s.m_layoutArea;
    const double p1 = s.m_fb1;
    const double p2 = s.m_fb2;
    const double c = p1 * p1;
    const double d = p2 + c;
    const double e = std::fma(p1 * p2, 2.0, c * p1);
    const double last = std::fma(p2, std::fma(3.0, c, p2), c * c);
    double* const rows = s.m_layout;
    _mm256_store_pd(rows, _mm256_setr_pd(p2, p1 * p2, p2 * d, p2 * e));
    _mm256_store_pd(rows + 4, _mm256_setr_pd(p1, d, e, last));
    _mm256_store_pd(rows + 8, _mm256_setr_pd(1.0, p1, d, e));
    _mm256_store_pd(rows + 12, _mm256_setr_pd(0.0, 1.0, p1, d));
    _mm256_store_pd(rows + 16, _mm256_setr_pd(0.0, 0.0, 1.0, p1));
    _mm256_store_pd(rows + 20, _mm256_setr_pd(0.0, 0.0, 0.0, 1.0));
}

// A pair's block layout from the feedback's response r0 .. r3 (1, q1, q1^2 + q2, q1^3 + 2 q1 q2
// + q3) and the impulse response g0 .. g3 (g_j = c_j + q1 g_(j-1) + .. + q_j g0), every product
// fused onto the sum before it (2 q1 q2 + q1^3 as the section's layout forms 2 p1 p2 + p1^3). Row
// x[n+i] lane j is g_(j-i) (0 for j < i); rows x[n-k] and y[n-k] lane j are r_j c_k + r_(j-1)
// c_(k+1) + .. (q in place of c), the terms past c4 and q4 left out.
void PrepareFourthOrderLayout(YBiquadPairHolder* holder)
{
    YBiquadPairHolder& h = *holder;
    __atomic_store_n(&h.m_changed, 0, __ATOMIC_RELAXED);
    // The layout not in force is written, then put in force at once.
    double* const layout = h.m_layout == h.m_layoutArea[0] ? h.m_layoutArea[1] : h.m_layoutArea[0];
    const double c[5] = {h.m_b0, h.m_b1, h.m_b2, h.m_b3, h.m_b4};
    const double q[5] = {0.0, h.m_fb1, h.m_fb2, h.m_fb3, h.m_fb4};
    const double r[4] = {1.0, q[1], std::fma(q[1], q[1], q[2]), std::fma(q[1] * q[2], 2.0, (q[1] * q[1]) * q[1]) + q[3]};
    double g[4] = {c[0], 0.0, 0.0, 0.0};
    for (int32_t j = 1; j < 4; ++j)
    {
        double v = c[j];
        for (int32_t m = 1; m <= j; ++m)
            v = std::fma(q[m], g[j - m], v);
        g[j] = v;
    }
    // r_j w_k + r_(j-1) w_(k+1) + .. of the weights w (c or q), up to w_4.
    const auto history = [&r](const double* w, int32_t k, int32_t j) {
        double v = r[j] * w[k];
        for (int32_t m = 1; m <= j && k + m <= 4; ++m)
            v = std::fma(r[j - m], w[k + m], v);
        return v;
    };
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t k = 1; k <= 4; ++k)
        {
            layout[4 * (k - 1) + j] = history(c, k, j);
            layout[4 * (3 + k) + j] = j >= k - 1 ? g[j - (k - 1)] : 0.0;
            layout[4 * (7 + k) + j] = history(q, k, j);
        }
    __atomic_store_n(&h.m_layout, layout, __ATOMIC_RELEASE);
}

// y = k x + a y over a block: four outputs a step from the weight rows W0 = (k, a k, a^2 k, a^3 k),
// W1 = (0, k, a k, a^2 k), W2 = (0, 0, k, a k), W3 = (0, 0, 0, k) and the powers (a, a^2, a^3, a^4),
// x[i] W0 then the fused terms of x[i + 1], x[i + 2], x[i + 3] and y; of the two or three samples
// left a pair, x0 k and x0 (a k) each with the fused terms of x1 (weights 0 and k) and of y
// (a and a^2); of one left fma(k, x, y a).
double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    if (n <= 0)
        return y;
    const double a2 = a * a;
    const double a3 = a2 * a;
    const double ak = a * k;
    const __m256d w0 = _mm256_setr_pd(k, ak, a2 * k, a3 * k);
    const __m256d w1 = _mm256_setr_pd(0.0, k, ak, a2 * k);
    const __m256d w2 = _mm256_setr_pd(0.0, 0.0, k, ak);
    const __m256d w3 = _mm256_setr_pd(0.0, 0.0, 0.0, k);
    const __m256d powers = _mm256_setr_pd(a, a2, a3, a3 * a);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(src + i));
        __m256d out = _mm256_mul_pd(_mm256_permute4x64_pd(x, 0x00), w0);
        out = _mm256_fmadd_pd(_mm256_permute4x64_pd(x, 0x55), w1, out);
        out = _mm256_fmadd_pd(_mm256_permute4x64_pd(x, 0xAA), w2, out);
        out = _mm256_fmadd_pd(_mm256_permute4x64_pd(x, 0xFF), w3, out);
        out = _mm256_fmadd_pd(_mm256_set1_pd(y), powers, out);
        _mm_storeu_ps(dst + i, _mm256_cvtpd_ps(out));
        y = _mm256_cvtsd_f64(_mm256_permute4x64_pd(out, 0xFF));
    }
    if (n - i >= 2)
    {
        const double x0 = src[i];
        const double x1 = src[i + 1];
        const double first = std::fma(a, y, std::fma(0.0, x1, x0 * k));
        const double second = std::fma(a2, y, std::fma(k, x1, x0 * ak));
        dst[i] = static_cast<float>(first);
        dst[i + 1] = static_cast<float>(second);
        y = second;
        i += 2;
    }
    if (i < n)
    {
        y = std::fma(k, static_cast<double>(src[i]), y * a);
        dst[i] = static_cast<float>(y);
    }
    return y;
}

} // namespace YKernelsAvx2
