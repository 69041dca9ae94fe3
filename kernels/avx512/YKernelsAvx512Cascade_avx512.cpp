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
// The cascades run their whole groups of four samples through the table's section and pair
// runners (double work buffers of 256 samples), the rest sample by sample in groups of at most four
// sections: a section's sample step as in the saturated section, a pair's in direct form from its
// product, ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7)) with F4 y4 fused on last. Sections and
// pairs alike hold their output within +-100000 and carry the held value on, so an unstable pair
// saturates in the tail as in the block part; a NaN output restarts its section or pair from
// silence with a 0 output, as at every level.
//
// This file is built for AVX-512 (and on SIMDe for the tests). Everything here that is not a form
// has internal linkage, so no inline code shared with the baseline files is emitted from it.

#include "kernels/YKernels.h"
#include "kernels/avx512/detail/YAvx512Intrinsics.h"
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

// The magnitude beyond which a section's output is held.
constexpr double kLimit = 100000.0;
// Samples per chunk of the cascade's block part.
constexpr int32_t kChunk = 256;

// y held within +-100000; false for a NaN, which restarts the section.
[[gnu::always_inline]] inline bool Hold(double& y)
{
    if (std::fabs(y) <= kLimit) [[likely]]
        return true;
    if (std::isnan(y))
        return false;
    y = y > 0.0 ? kLimit : -kLimit;
    return true;
}

// One sample of a section: y = fma(b0, x, (fb1 y1 + fb2 y2) + (b1 x1 + b2 x2)), held; the state
// moves on (a NaN output: 0, and the section starts again from silence).
[[gnu::always_inline]] inline double SectionStep(const YBiquadFilter& s, YBiquadState& st, double x)
{
    const double sum = (s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2) + (s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2);
    double y = std::fma(s.m_b0, x, sum);
    if (!Hold(y)) [[unlikely]]
    {
        st = YBiquadState{};
        return 0.0;
    }
    st = YBiquadState{y, x, st.m_y1, st.m_x1};
    return y;
}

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

// A pair's history: x1 .. x4 and y1 .. y4, the first section's state holding the ones one and two
// samples back, the second's the ones three and four back.
struct PairHistory
{
    double x[4];
    double y[4];
};

PairHistory Gather(const YBiquadState& first, const YBiquadState& second)
{
    return {{first.m_x1, first.m_x2, second.m_x1, second.m_x2}, {first.m_y1, first.m_y2, second.m_y1, second.m_y2}};
}

void Scatter(const PairHistory& h, YBiquadState& first, YBiquadState& second)
{
    first = {h.y[0], h.x[0], h.y[1], h.x[1]};
    second = {h.y[2], h.x[2], h.y[3], h.x[3]};
}

// One sample of a pair in direct form, held like a section (a NaN output: 0, and the pair starts
// again).
[[gnu::always_inline]] inline double PairStep(const YBiquadPairHolder& p, PairHistory& h, double x)
{
    const double p0 = p.m_b0 * x, p1 = p.m_b1 * h.x[0], p2 = p.m_b2 * h.x[1], p3 = p.m_b3 * h.x[2];
    const double p4 = p.m_b4 * h.x[3], p5 = p.m_fb1 * h.y[0], p6 = p.m_fb2 * h.y[1], p7 = p.m_fb3 * h.y[2];
    const double s = ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7));
    double y = std::fma(p.m_fb4, h.y[3], s);
    if (!Hold(y)) [[unlikely]]
    {
        h = PairHistory{};
        return 0.0;
    }
    h = {{x, h.x[0], h.x[1], h.x[2]}, {y, h.y[0], h.y[1], h.y[2]}};
    return y;
}

// Sections and states of a cascade: a contiguous array, or arrays of pointers.
struct ContiguousChain
{
    YBiquadFilter* m_sections;
    YBiquadState* m_states;
    YBiquadFilter& Section(int32_t i) const { return m_sections[i]; }
    YBiquadState& State(int32_t i) const { return m_states[i]; }
};

struct IndirectChain
{
    YBiquadFilter* const* m_sections;
    YBiquadState* const* m_states;
    YBiquadFilter& Section(int32_t i) const { return *m_sections[i]; }
    YBiquadState& State(int32_t i) const { return *m_states[i]; }
};

// Two contiguous sections whose pair the caller looked up (what their look-up finds).
struct KnownPairChain : ContiguousChain
{
    YBiquadPairHolder* m_pair;
};

// The pair of sections i and i + 1 when they run paired (pairs start at even sections), else null.
template <typename Chain>
YBiquadPairHolder* PairOf(const Chain& chain, int32_t i, int32_t count, bool paired)
{
    if (!paired || i % 2 != 0 || i + 1 >= count)
        return nullptr;
    return chain.Section(i).GetPairLayout(chain.Section(i + 1), &chain.State(i), &chain.State(i + 1));
}

YBiquadPairHolder* PairOf(const KnownPairChain& chain, int32_t i, int32_t count, bool paired)
{
    return paired && i == 0 && count >= 2 ? chain.m_pair : nullptr;
}

// The samples outside the block part: groups of at most four sections, the first from src into
// dst, the others in place on dst, every sample through a whole group before the next; a group of
// one section is the table's section runner.
template <typename Chain>
void RunTail(const Chain& chain, int32_t count, bool paired, const float* src, float* dst, int32_t n)
{
    for (int32_t first = 0; first < count; first += 4)
    {
        const int32_t end = std::min(first + 4, count);
        const float* in = first == 0 ? src : dst;
        if (end - first == 1)
        {
            YKernels::ProcessBiquadFloat(&chain.Section(first), &chain.State(first), in, dst, n);
            continue;
        }
        YBiquadPairHolder* pairs[2] = {nullptr, nullptr};
        PairHistory history[2] = {};
        for (int32_t k = 0; k < 2; ++k)
        {
            const int32_t i = first + 2 * k;
            if (i + 1 < end)
                pairs[k] = PairOf(chain, i, count, paired);
            if (pairs[k] != nullptr)
                history[k] = Gather(chain.State(i), chain.State(i + 1));
        }
        for (int32_t j = 0; j < n; ++j)
        {
            double v = in[j];
            for (int32_t i = first; i < end;)
            {
                const int32_t k = (i - first) / 2;
                if ((i - first) % 2 == 0 && pairs[k] != nullptr)
                {
                    v = PairStep(*pairs[k], history[k], v);
                    i += 2;
                }
                else
                {
                    v = SectionStep(chain.Section(i), chain.State(i), v);
                    i += 1;
                }
            }
            dst[j] = static_cast<float>(v);
        }
        for (int32_t k = 0; k < 2; ++k)
            if (pairs[k] != nullptr)
                Scatter(history[k], chain.State(first + 2 * k), chain.State(first + 2 * k + 1));
    }
}

// The whole cascade: whole groups of four samples (blocks of 8 or more) in chunks through double
// buffers, each section through the table's section runner and each pair through its pair runner
// in place, then the rest through the tail.
template <typename Chain>
void RunCascade(const Chain& chain, int32_t count, const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    if (n <= 0)
        return;
    if (count <= 0)
    {
        if (src != dst)
            std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const bool paired = allowPairs != 0 && chain.Section(0).m_pairAllowed != 0;
    int32_t blockCount = 0;
    if (n >= 8)
    {
        blockCount = n & ~3;
        alignas(64) double work[2][kChunk];
        for (int32_t done = 0; done < blockCount; done += kChunk)
        {
            const int32_t m = std::min(kChunk, blockCount - done);
            double* current = work[0];
            double* other = work[1];
            for (int32_t j = 0; j < m; ++j)
                current[j] = static_cast<double>(src[done + j]);
            for (int32_t i = 0; i < count;)
            {
                if (YBiquadPairHolder* holder = PairOf(chain, i, count, paired))
                {
                    const PairHistory h = Gather(chain.State(i), chain.State(i + 1));
                    double state[8] = {h.x[0], h.x[1], h.x[2], h.x[3], h.y[0], h.y[1], h.y[2], h.y[3]};
                    YKernels::ProcessFourthOrder(holder, state, current, m);
                    Scatter({{state[0], state[1], state[2], state[3]}, {state[4], state[5], state[6], state[7]}},
                            chain.State(i), chain.State(i + 1));
                    i += 2;
                }
                else
                {
                    YKernels::ProcessBiquadDouble(&chain.Section(i), &chain.State(i), current, other, m);
                    std::swap(current, other);
                    i += 1;
                }
            }
            for (int32_t j = 0; j < m; ++j)
                dst[done + j] = static_cast<float>(current[j]);
        }
    }
    if (blockCount < n)
        RunTail(chain, count, paired, src + blockCount, dst + blockCount, n - blockCount);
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
    RunCascade(ContiguousChain{sections, states}, count, src, dst, n, allowPairs);
}

void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    RunCascade(IndirectChain{sections, states}, count, src, dst, n, allowPairs);
}

// The stereo cascades: each channel through the one-channel cascade of this column, the first
// channel first (so its look-up of a pair comes first, as in every form).
void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    RunCascade(ContiguousChain{sections, first}, count, src0, dst0, n, allowPairs);
    RunCascade(ContiguousChain{sections, second}, count, src1, dst1, n, allowPairs);
}

void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                              YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1,
                              int32_t n)
{
    RunCascade(KnownPairChain{{sections, first}, pair}, 2, src0, dst0, n, 1);
    RunCascade(KnownPairChain{{sections, second}, pair}, 2, src1, dst1, n, 1);
}

} // namespace YKernelsAvx512
