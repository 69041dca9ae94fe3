// AVX-512 forms of the saturated section, of the pair's preparation and of the cascades.
//
// The saturated section runs sample by sample (its feedback passes the soft clip): s = (fb1 y1 +
// fb2 y2) + (b1 x1 + b2 x2), y = fma(b0, x, s), held within +-100000, the block gets y; the soft
// clip P(|y|) is a polynomial of fused steps below 2.65 and a fused line above, with y's sign, and
// the recursion continues from fma(clip - y, amount, y).
//
// The pair's product multiplies the two numerators and the two denominators with fused sums; its
// layout is the four outputs of the recursion started from a unit in each of the twelve source
// terms, summed in the recursion's order (the rows of the block recursion, h0 = 1, h1 = F1, ...).
//
// The cascades are the AVX2 forms' (kernels/avx2/detail/YBiquadBlocksAvx2.h): their whole groups
// of four samples through the table's section and pair runners (double work buffers of 256
// samples), the rest sample by sample in groups of at most four sections, a section by its sample
// step, a pair by this column's (kernels/avx512/detail/YAvx512PairStep.h). Sections, and pairs in
// their blocks, hold their output within +-100000 and carry the held value on (the pairs of the
// last samples are not held); a NaN output restarts its section or pair from silence with a 0
// output, as at every level.
//
// This file is built for AVX-512 (and on SIMDe for the tests). Everything here that is not a form
// has internal linkage, so no inline code shared with the baseline files is emitted from it.

#include "kernels/YKernels.h"
#include "kernels/avx2/detail/YBiquadBlocksAvx2.h"
#include "kernels/avx512/detail/YAvx512Intrinsics.h"
#include "kernels/avx512/detail/YAvx512PairStep.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

using namespace YBiquadBlocks;

// The soft clip of a magnitude a >= 0.
[[gnu::always_inline]] inline double SoftClip(double a)
{
    if (a >= 2.65)
        return std::fma(a, 0.016643047382363805, 0.9461024711289657);
    const double t = a * 0.9987566805102688;
    const double a2 = a * a;
    double u = std::fma(a, -0.07531478194505326, 0.3059115174837643);
    u = std::fma(a2, 0.006991251452063807, u);
    double v = std::fma(a, -0.5168815521901706, 0.04239076087833382);
    v = std::fma(a2, u, v);
    return std::fma(v, a2, t);
}

} // namespace

namespace YKernelsAvx512
{

void ProcessBiquadSaturated(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n,
                            double amount)
{
    if (n <= 0)
        return;
    const YBiquadFilter& s = *section;
    YBiquadState st = *state;
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = static_cast<double>(src[i]);
        const double sum = (s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2) + (s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2);
        double y = std::fma(s.m_b0, x, sum);
        if (!Hold(y)) [[unlikely]]
        {
            st = YBiquadState{};
            dst[i] = 0.0f;
            continue;
        }
        dst[i] = static_cast<float>(y);
        const double magnitude = SoftClip(std::fabs(y));
        const double clip = y < 0.0 ? -magnitude : magnitude;
        st = YBiquadState{std::fma(clip - y, amount, y), x, st.m_y1, st.m_x1};
    }
    *state = st;
}

void MultiplyBiquads(YBiquadPairHolder* holder, const YBiquadFilter* first, const YBiquadFilter* second)
{
    const YBiquadFilter& a = *first;
    const YBiquadFilter& b = *second;
    YBiquadPairHolder& h = *holder;
    h.m_b0 = b.m_b0 * a.m_b0;
    h.m_b1 = std::fma(b.m_b1, a.m_b0, b.m_b0 * a.m_b1);
    h.m_b2 = std::fma(b.m_b2, a.m_b0, std::fma(b.m_b1, a.m_b1, b.m_b0 * a.m_b2));
    h.m_b3 = std::fma(b.m_b2, a.m_b1, b.m_b1 * a.m_b2);
    h.m_b4 = b.m_b2 * a.m_b2;
    h.m_fb1 = b.m_fb1 + a.m_fb1;
    h.m_fb2 = std::fma(-b.m_fb1, a.m_fb1, b.m_fb2 + a.m_fb2);
    h.m_fb3 = std::fma(-b.m_fb2, a.m_fb1, -(b.m_fb1 * a.m_fb2));
    h.m_fb4 = b.m_fb2 * -a.m_fb2;
    h.m_changed = 1;
}

void PrepareFourthOrderLayout(YBiquadPairHolder* holder)
{
    YBiquadPairHolder& h = *holder;
    __atomic_store_n(&h.m_changed, 0, __ATOMIC_RELAXED);
    // The layout not in force is written, then put in force at once, so that a block reading the
    // one in force never sees half of a new one.
    double* const layout = h.m_layout == h.m_layoutArea[0] ? h.m_layoutArea[1] : h.m_layoutArea[0];
    const double numerator[5] = {h.m_b0, h.m_b1, h.m_b2, h.m_b3, h.m_b4};
    const double feedback[5] = {0.0, h.m_fb1, h.m_fb2, h.m_fb3, h.m_fb4};
    // Row r: the source x1 .. x4 (r = 0 .. 3), g0 .. g3 (4 .. 7), y1 .. y4 (8 .. 11). Index 4 + m
    // holds x[n+m] and y[n+m] for m = -4 .. 3; the four outputs of a unit in the source are its
    // weights in y[n] .. y[n+3].
    for (int32_t r = 0; r < 12; ++r)
    {
        double x[8] = {};
        double y[8] = {};
        if (r < 4)
            x[3 - r] = 1.0;
        else if (r < 8)
            x[r] = 1.0;
        else
            y[11 - r] = 1.0;
        for (int32_t k = 0; k < 4; ++k)
        {
            double v = 0.0;
            for (int32_t j = 0; j <= 4; ++j)
                v += numerator[j] * x[4 + k - j];
            for (int32_t j = 1; j <= 4; ++j)
                v += feedback[j] * y[4 + k - j];
            y[4 + k] = v;
            layout[4 * r + k] = v;
        }
    }
    __atomic_store_n(&h.m_layout, layout, __ATOMIC_RELEASE);
}

void ProcessBiquadCascade(YBiquadFilter* sections, YBiquadState* states, int32_t count, const float* src, float* dst,
                          int32_t n, uint8_t allowPairs)
{
    RunCascade<Avx512Pair>(ContiguousChain{sections, states}, count, src, dst, n, allowPairs);
}

void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    RunCascade<Avx512Pair>(IndirectChain{sections, states}, count, src, dst, n, allowPairs);
}

// The stereo cascades: each channel through the one-channel cascade of this column, the first
// channel first (so its look-up of a pair comes first, as in every form).
void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    RunCascade<Avx512Pair>(ContiguousChain{sections, first}, count, src0, dst0, n, allowPairs);
    RunCascade<Avx512Pair>(ContiguousChain{sections, second}, count, src1, dst1, n, allowPairs);
}

void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                              YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1,
                              int32_t n)
{
    RunCascade<Avx512Pair>(KnownPairChain{{sections, first}, pair}, 2, src0, dst0, n, 1);
    RunCascade<Avx512Pair>(KnownPairChain{{sections, second}, pair}, 2, src1, dst1, n, 1);
}

} // namespace YKernelsAvx512
