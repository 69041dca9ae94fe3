#pragma once

// The filter runners of the AVX2 and the AVX-512 forms (both run four doubles a step): the sample
// steps of a section and of a pair, the layouts' weight vectors, the feed-forward sums, the
// section's and the pair's block steps over one or two channels, and the cascade over them. The
// outputs of sections, and of pairs in their blocks, are held within +-100000 and the held values
// are what the recursion continues from: a block step holds its four lanes as computed; the pairs
// of a cascade's last samples are not held. A NaN output becomes 0 and restarts its section or
// pair from silence at that sample, so that one bad sample neither reaches the output at full
// scale nor stays in the recursion: a block step with a NaN lane runs again sample by sample from
// the state before it, to find that sample. A form supplies the sample step of a pair
// (Pair::Step); everything else is the same in both.
//
// Only files built for AVX2 or AVX-512 include this; everything here has internal linkage.

#include "kernels/YKernels.h"
#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace
{
namespace YBiquadBlocks
{

// The magnitude beyond which a section's output is limited.
constexpr double kLimit = 100000.0;

// Samples widened into the work buffer at a time.
constexpr int32_t kChunk = 256;

// y held within +-100000; false for a NaN, which restarts the section or pair from silence.
[[gnu::always_inline]] inline bool Hold(double& y)
{
    if (std::fabs(y) <= kLimit) [[likely]]
        return true;
    if (std::isnan(y))
        return false;
    y = y > 0.0 ? kLimit : -kLimit;
    return true;
}

// y held within +-100000 where `held`; false for a NaN, which restarts the pair from silence.
[[gnu::always_inline]] inline bool Keep(double& y, bool held)
{
    return held ? Hold(y) : !std::isnan(y);
}

// One sample of a section: the state (y1, x1, y2, x2) times (fb1, b1, fb2, b2), the halves added
// lane by lane and the two lanes added, s = (fb1 y1 + fb2 y2) + (b1 x1 + b2 x2); then
// y = fma(b0, x, s), held; the state moves on (a NaN output: 0, and silence).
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

// n samples of a section by its sample step.
template <typename T>
void SectionSamples(YBiquadFilter* section, YBiquadState* state, const T* src, T* dst, int32_t n)
{
    const YBiquadFilter& s = *section;
    YBiquadState st = *state;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(SectionStep(s, st, static_cast<double>(src[i])));
    *state = st;
}

// A pair's history, the eight doubles of its state: x1 .. x4, then y1 .. y4, newest first.
struct PairHistory
{
    double x[4];
    double y[4];
};

// One sample of a pair straight from its product, the AVX2 form's: the lanes (c0 x + c4 x4,
// c1 x1 + q1 y1, c2 x2 + q2 y2, c3 x3 + q3 y3), each the second product fused onto the first,
// summed as (lane 0 + lane 2) + (lane 1 + lane 3), then q4 y4 fused on; held like a section where
// `held` (a NaN output: 0, and the pair starts again from silence).
struct FusedPair
{
    [[gnu::always_inline]] static double Step(const YBiquadPairHolder& p, PairHistory& h, double x, bool held)
    {
        const double l0 = std::fma(p.m_b4, h.x[3], p.m_b0 * x);
        const double l1 = std::fma(p.m_fb1, h.y[0], p.m_b1 * h.x[0]);
        const double l2 = std::fma(p.m_fb2, h.y[1], p.m_b2 * h.x[1]);
        const double l3 = std::fma(p.m_fb3, h.y[2], p.m_b3 * h.x[2]);
        double y = std::fma(p.m_fb4, h.y[3], (l0 + l2) + (l1 + l3));
        if (!Keep(y, held)) [[unlikely]]
        {
            h = PairHistory{};
            return 0.0;
        }
        h = {{x, h.x[0], h.x[1], h.x[2]}, {y, h.y[0], h.y[1], h.y[2]}};
        return y;
    }
};

// n samples of a pair by Pair's sample step, held as its blocks are; state is a pair's eight doubles.
template <typename Pair, typename S, typename T>
void PairSamples(const YBiquadPairHolder& holder, double* state, const S* src, T* dst, int32_t n)
{
    PairHistory h;
    std::memcpy(&h, state, sizeof h);
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<T>(Pair::Step(holder, h, static_cast<double>(src[i]), true));
    std::memcpy(state, &h, sizeof h);
}

// The weights of the block recursion: the six rows of the section's block layout, which weigh
// y[n-2], y[n-1] and the feed-forward sums w[n] .. w[n+3] in the outputs y[n] .. y[n+3], and the
// feed-forward coefficients that make w[m] = b0 x[m] + b1 x[m-1] + b2 x[m-2].
struct Weights
{
    __m256d m_row[6];
    __m256d m_b0, m_b1, m_b2;
};

// Rows of four doubles into registers, one load a row: a loop over them would become a block
// copy through the stack.
template <std::size_t... R>
[[gnu::always_inline]] inline void LoadRows(__m256d* out, const double* rows, std::index_sequence<R...>)
{
    ((out[R] = _mm256_load_pd(rows + 4 * R)), ...);
}

// The section's block layout, rebuilt first through the table when there is none yet or the
// coefficients changed since.
Weights LoadWeights(YBiquadFilter* section)
{
    if (section->m_layout == nullptr || section->m_changed != 0)
        YKernels::PrepareBiquadLayout(section);
    const double* const rows = section->m_layout;
    Weights w;
    LoadRows(w.m_row, rows, std::make_index_sequence<6>());
    w.m_b0 = _mm256_set1_pd(section->m_b0);
    w.m_b1 = _mm256_set1_pd(section->m_b1);
    w.m_b2 = _mm256_set1_pd(section->m_b2);
    return w;
}

// The feed-forward sums w[j] of m inputs (a multiple of 4) at x[0] .. x[m-1], with x[-2] and x[-1]
// before them: b0 x, then the fused steps of b1 and b2. Off the recursion, four sums at a time.
inline void FeedForward(const Weights& w, const double* x, double* sums, int32_t m)
{
    for (int32_t j = 0; j < m; j += 4)
    {
        const __m256d v = _mm256_fmadd_pd(w.m_b2, _mm256_loadu_pd(x + j - 2),
                                          _mm256_fmadd_pd(w.m_b1, _mm256_loadu_pd(x + j - 1),
                                                          _mm256_mul_pd(w.m_b0, _mm256_loadu_pd(x + j))));
        _mm256_store_pd(sums + j, v);
    }
}

// Four outputs from the feed-forward sums w[n] .. w[n+3] at sums and the outputs before them
// (lanes 2 and 3 of previous: y[n-2], y[n-1]): the sums' terms first, then the two on the
// recursion, each one fused step.
[[gnu::always_inline]] inline __m256d Step(const Weights& w, const double* sums, __m256d previous)
{
    __m256d acc = _mm256_mul_pd(_mm256_broadcast_sd(sums), w.m_row[2]);
    acc = _mm256_fmadd_pd(_mm256_broadcast_sd(sums + 1), w.m_row[3], acc);
    acc = _mm256_fmadd_pd(_mm256_broadcast_sd(sums + 2), w.m_row[4], acc);
    acc = _mm256_fmadd_pd(_mm256_broadcast_sd(sums + 3), w.m_row[5], acc);
    acc = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xAA), w.m_row[0], acc);
    return _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xFF), w.m_row[1], acc);
}

inline bool WithinLimit(__m256d y)
{
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
    return _mm256_movemask_pd(_mm256_cmp_pd(magnitude, _mm256_set1_pd(kLimit), _CMP_LE_OQ)) == 0xF;
}

inline bool HasNaN(__m256d y)
{
    return _mm256_movemask_pd(_mm256_cmp_pd(y, y, _CMP_UNORD_Q)) != 0;
}

// A block step's lanes held: at least -100000, then at most 100000.
inline __m256d Held(__m256d y)
{
    return _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(-kLimit)), _mm256_set1_pd(kLimit));
}

inline void Widen(const float* src, double* dst, int32_t m)
{
    for (int32_t j = 0; j < m; j += 4)
        _mm256_storeu_pd(dst + j, _mm256_cvtps_pd(_mm_loadu_ps(src + j)));
}

inline void Widen(const double* src, double* dst, int32_t m)
{
    for (int32_t j = 0; j < m; j += 4)
        _mm256_storeu_pd(dst + j, _mm256_loadu_pd(src + j));
}

inline void Store(float* dst, __m256d y)
{
    _mm_storeu_ps(dst, _mm256_cvtpd_ps(y));
}

inline void Store(double* dst, __m256d y)
{
    _mm256_storeu_pd(dst, y);
}

// The four lanes in the opposite order.
inline __m256d Reversed(__m256d v)
{
    return _mm256_permute4x64_pd(v, 0x1B);
}

// (a, b, c, d) to (d, b, c, a): a section's state (y1, x1, y2, x2) to (x2, x1, y2, y1), and back.
inline __m256d SectionOrder(__m256d v)
{
    return _mm256_permute4x64_pd(v, 0x27);
}

inline double Lane(__m256d v, int32_t lane)
{
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, v);
    return lanes[lane];
}

// A step whose four outputs need the limit: lanes beyond it are held; a NaN lane runs the step
// again sample by sample from the state before it (previous outputs y, the inputs at x), so that
// the NaN restarts the section at its own sample, not before; its state is the next step's
// history. Returns the outputs to carry on from.
template <typename T>
[[gnu::noinline]] __m256d LimitedStep(YBiquadFilter* section, double* x, __m256d y, __m256d next, const T* src, T* dst)
{
    if (!HasNaN(next))
    {
        const __m256d held = Held(next);
        Store(dst, held);
        return held;
    }
    YBiquadState st{_mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xFF)), x[-1],
                    _mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xAA)), x[-2]};
    SectionSamples(section, &st, src, dst, 4);
    x[2] = st.m_x2;
    x[3] = st.m_x1;
    return _mm256_setr_pd(0.0, 0.0, st.m_y2, st.m_y1);
}

// C (1 or 2) channels through one section: every channel takes the same steps as when it runs
// alone. Blocks of at least kBlocks samples run four at a time (doubles from 4, floats from 8),
// their last one to three samples and shorter blocks by the sample step. Each channel's inputs are
// widened into a work buffer (two history inputs, then the chunk) and turned into feed-forward
// sums; its last outputs stay in a register. A step restarted after a NaN changed the inputs the
// next sums see: they are formed again.
template <int32_t C, typename T>
void Run(YBiquadFilter* section, YBiquadState* const* states, const T* const* src, T* const* dst, int32_t n)
{
    static_assert(C == 1 || C == 2);
    constexpr int32_t kBlocks = std::is_same_v<T, double> ? 4 : 8;
    if (n < kBlocks)
    {
        if constexpr (kBlocks == 4)
            if (section->m_layout == nullptr || section->m_changed != 0)
                YKernels::PrepareBiquadLayout(section);
        for (int32_t c = 0; c < C && n > 0; ++c)
            SectionSamples(section, states[c], src[c], dst[c], n);
        return;
    }
    const Weights w = LoadWeights(section);
    alignas(32) double work[C][2 + kChunk];
    alignas(32) double sums[C][kChunk];
    // A state (y1, x1, y2, x2) shuffled to (x2, x1, y2, y1): its inputs open the work buffer, its
    // outputs are the register's upper lanes.
    __m256d y0 = _mm256_setzero_pd();
    __m256d y1 = _mm256_setzero_pd();
    for (int32_t c = 0; c < C; ++c)
    {
        const __m256d t = SectionOrder(_mm256_loadu_pd(&states[c]->m_y1));
        _mm_store_pd(work[c], _mm256_castpd256_pd128(t));
        (c == 0 ? y0 : y1) = _mm256_blend_pd(_mm256_setzero_pd(), t, 0xC);
    }
    if constexpr (C == 1)
        y1 = y0;
    const int32_t blockCount = n & ~3;
    const auto limited = [&](int32_t c, int32_t done, int32_t g, int32_t m, __m256d y, __m256d next) {
        const __m256d carried = LimitedStep(section, work[c] + 2 + g, y, next, src[c] + done + g, dst[c] + done + g);
        if (g + 4 < m)
            FeedForward(w, work[c] + 2 + g + 4, sums[c] + g + 4, 4);
        return carried;
    };
    for (int32_t done = 0; done < blockCount; done += kChunk)
    {
        const int32_t m = blockCount - done < kChunk ? blockCount - done : kChunk;
        for (int32_t c = 0; c < C; ++c)
        {
            Widen(src[c] + done, work[c] + 2, m);
            FeedForward(w, work[c] + 2, sums[c], m);
        }
        for (int32_t g = 0; g < m; g += 4)
        {
            const __m256d next0 = Step(w, sums[0] + g, y0);
            if constexpr (C == 1)
            {
                if (WithinLimit(next0)) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    y0 = next0;
                }
                else
                    y0 = limited(0, done, g, m, y0, next0);
            }
            else
            {
                const __m256d next1 = Step(w, sums[C - 1] + g, y1);
                if (WithinLimit(_mm256_or_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), next0),
                                             _mm256_andnot_pd(_mm256_set1_pd(-0.0), next1)))) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    Store(dst[C - 1] + done + g, next1);
                    y0 = next0;
                    y1 = next1;
                }
                else
                {
                    y0 = limited(0, done, g, m, y0, next0);
                    y1 = limited(C - 1, done, g, m, y1, next1);
                }
            }
        }
        for (int32_t c = 0; c < C; ++c)
        {
            work[c][0] = work[c][m];
            work[c][1] = work[c][m + 1];
        }
    }
    for (int32_t c = 0; c < C; ++c)
    {
        const __m256d y = c == 0 ? y0 : y1;
        YBiquadState* state = states[c];
        // (x2, x1, y2, y1) back to the state's order.
        const __m256d t = _mm256_blend_pd(_mm256_castpd128_pd256(_mm_load_pd(work[c])), y, 0xC);
        _mm256_storeu_pd(&state->m_y1, SectionOrder(t));
        if (blockCount < n)
            SectionSamples(section, state, src[c] + blockCount, dst[c] + blockCount, n - blockCount);
    }
}

// The twelve weight vectors of a pair's block layout: x[n-1..n-4], x[n..n+3], y[n-1..n-4].
struct FourthWeights
{
    __m256d m_row[12];
};

// The pair's rebuild guard, taken by a try and given back when the scope ends, also if the
// rebuild throws.
class RebuildTry
{
public:
    explicit RebuildTry(YBiquadPairHolder* holder)
        : m_holder(holder), m_taken(__atomic_exchange_n(&holder->m_rebuilding, 1, __ATOMIC_ACQUIRE) == 0)
    {
    }
    ~RebuildTry()
    {
        if (m_taken)
            __atomic_store_n(&m_holder->m_rebuilding, 0, __ATOMIC_RELEASE);
    }
    RebuildTry(const RebuildTry&) = delete;
    RebuildTry& operator=(const RebuildTry&) = delete;
    bool Taken() const { return m_taken; }

private:
    YBiquadPairHolder* m_holder;
    bool m_taken;
};

// The layout in force, rebuilt first when the coefficients changed. Several channels may run one
// pair at once: the first to find it changed rebuilds it under the pair's guard, through the table;
// the others never wait and read the layout in force meanwhile (the one before the change), a
// whole one since the rebuild writes the other. Null when there is none yet: the block then runs
// from the coefficients.
const double* CurrentFourthLayout(YBiquadPairHolder* holder)
{
    if (__atomic_load_n(&holder->m_changed, __ATOMIC_ACQUIRE) != 0 ||
        __atomic_load_n(&holder->m_layout, __ATOMIC_ACQUIRE) == nullptr)
    {
        const RebuildTry guard(holder);
        if (guard.Taken() && (holder->m_changed != 0 || holder->m_layout == nullptr))
            YKernels::PrepareFourthOrderLayout(holder);
    }
    return __atomic_load_n(&holder->m_layout, __ATOMIC_ACQUIRE);
}

FourthWeights MakeFourthWeights(const double* layout)
{
    FourthWeights w;
    LoadRows(w.m_row, layout, std::make_index_sequence<12>());
    return w;
}

// Four outputs of a pair from the inputs at x[-4] .. x[3] and the four outputs before them (lanes
// 3 to 0 of previous: y1 .. y4): x[0] times its row, then x[1], x[2], x[3], x1 .. x4 and y1 .. y4
// fused on in this order, one chain (the first eight terms lie off the recursion).
[[gnu::always_inline]] inline __m256d FourthStep(const FourthWeights& w, const double* x, __m256d previous)
{
    __m256d y = _mm256_mul_pd(_mm256_broadcast_sd(x), w.m_row[4]);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x + 1), w.m_row[5], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x + 2), w.m_row[6], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x + 3), w.m_row[7], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x - 1), w.m_row[0], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x - 2), w.m_row[1], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x - 3), w.m_row[2], y);
    y = _mm256_fmadd_pd(_mm256_broadcast_sd(x - 4), w.m_row[3], y);
    y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xFF), w.m_row[8], y);
    y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xAA), w.m_row[9], y);
    y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0x55), w.m_row[10], y);
    return _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0x00), w.m_row[11], y);
}

// A pair's step whose outputs need the limit, as LimitedStep: a NaN lane runs it again by Pair's
// sample step from the state before it (x1..x4, y1..y4) on the step's inputs x[0..3] into dst.
template <typename Pair, typename T>
[[gnu::noinline]] __m256d LimitedFourthStep(YBiquadPairHolder* holder, double* x, __m256d y, __m256d next, T* dst)
{
    if (!HasNaN(next))
    {
        const __m256d held = Held(next);
        Store(dst, held);
        return held;
    }
    double st[8] = {x[-1], x[-2], x[-3], x[-4], Lane(y, 3), Lane(y, 2), Lane(y, 1), Lane(y, 0)};
    PairSamples<Pair>(*holder, st, x, dst, 4);
    x[3] = st[0];
    x[2] = st[1];
    x[1] = st[2];
    x[0] = st[3];
    return _mm256_setr_pd(st[7], st[6], st[5], st[4]);
}

// The block part of C (1 or 2) channels through one pair: n (a multiple of 4) inputs from src into
// the outputs at dst (src itself for a pair in place); states of eight (x1..x4, y1..y4) each. Each
// channel's inputs are widened into a work buffer behind its last four, its last outputs stay in
// a register. False, with nothing done, while the pair has no layout.
template <typename Pair, int32_t C, typename T>
bool RunFourthBlocks(YBiquadPairHolder* holder, double* const* states, const T* const* src, T* const* dst, int32_t n)
{
    static_assert(C == 1 || C == 2);
    const double* const layout = CurrentFourthLayout(holder);
    if (layout == nullptr) [[unlikely]]
        return false;
    const FourthWeights w = MakeFourthWeights(layout);
    alignas(32) double work[C][4 + kChunk];
    // The state's inputs and outputs run newest first, the work buffer and the registers oldest
    // first: each four reversed in one shuffle.
    for (int32_t c = 0; c < C; ++c)
        _mm256_store_pd(work[c], Reversed(_mm256_loadu_pd(states[c])));
    __m256d y0 = Reversed(_mm256_loadu_pd(states[0] + 4));
    __m256d y1 = Reversed(_mm256_loadu_pd(states[C - 1] + 4));
    for (int32_t done = 0; done < n; done += kChunk)
    {
        const int32_t m = n - done < kChunk ? n - done : kChunk;
        for (int32_t c = 0; c < C; ++c)
            Widen(src[c] + done, work[c] + 4, m);
        for (int32_t g = 0; g < m; g += 4)
        {
            const __m256d next0 = FourthStep(w, work[0] + 4 + g, y0);
            if constexpr (C == 1)
            {
                if (WithinLimit(next0)) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    y0 = next0;
                }
                else
                    y0 = LimitedFourthStep<Pair>(holder, work[0] + 4 + g, y0, next0, dst[0] + done + g);
            }
            else
            {
                const __m256d next1 = FourthStep(w, work[C - 1] + 4 + g, y1);
                if (WithinLimit(_mm256_or_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), next0),
                                             _mm256_andnot_pd(_mm256_set1_pd(-0.0), next1)))) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    Store(dst[C - 1] + done + g, next1);
                    y0 = next0;
                    y1 = next1;
                }
                else
                {
                    y0 = LimitedFourthStep<Pair>(holder, work[0] + 4 + g, y0, next0, dst[0] + done + g);
                    y1 = LimitedFourthStep<Pair>(holder, work[C - 1] + 4 + g, y1, next1, dst[C - 1] + done + g);
                }
            }
        }
        for (int32_t c = 0; c < C; ++c)
            _mm256_store_pd(work[c], _mm256_load_pd(work[c] + m));
    }
    for (int32_t c = 0; c < C; ++c)
    {
        _mm256_storeu_pd(states[c], Reversed(_mm256_load_pd(work[c])));
        _mm256_storeu_pd(states[c] + 4, Reversed(c == 0 ? y0 : y1));
    }
    return true;
}

// C (1 or 2) channels through one pair, in place; states of eight (x1..x4, y1..y4) each. The
// groups of four run through the layout (rebuilt first when the product changed, even for an empty
// block); a pair found without a layout, and the last one to three samples (a count that is no
// multiple of 4), take Pair's sample step.
template <typename Pair, int32_t C>
void RunFourth(YBiquadPairHolder* holder, double* const* states, double* const* buffers, int32_t n)
{
    static_assert(C == 1 || C == 2);
    int32_t blockCount = n & ~3;
    if (n <= 0)
    {
        CurrentFourthLayout(holder);
        return;
    }
    if (blockCount == 0 || !RunFourthBlocks<Pair, C, double>(holder, states, buffers, buffers, blockCount))
        blockCount = 0;
    for (int32_t c = 0; c < C && blockCount < n; ++c)
        PairSamples<Pair>(*holder, states[c], buffers[c] + blockCount, buffers[c] + blockCount, n - blockCount);
}

// A pair's state from its two sections' states and back: the first holds x1, x2 and y1, y2, the
// second x3, x4 and y3, y4. A section's state is (y1, x1, y2, x2), the pair's (x1, x2, x3, x4, y1,
// y2, y3, y4): both ways are the same moves by shuffles.
inline void Gather(const YBiquadState& first, const YBiquadState& second, double* state)
{
    const __m256d a = _mm256_loadu_pd(&first.m_y1);
    const __m256d b = _mm256_loadu_pd(&second.m_y1);
    // (x1, x1', x2, x2') and (y1, y1', y2, y2'), each into its pair order.
    _mm256_storeu_pd(state, _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8));
    _mm256_storeu_pd(state + 4, _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8));
}

inline void Scatter(const double* state, YBiquadState& first, YBiquadState& second)
{
    // (x1, x1', x2, x2') and (y1, y1', y2, y2') again, then each section's four.
    const __m256d x = _mm256_permute4x64_pd(_mm256_loadu_pd(state), 0xD8);
    const __m256d y = _mm256_permute4x64_pd(_mm256_loadu_pd(state + 4), 0xD8);
    _mm256_storeu_pd(&first.m_y1, _mm256_unpacklo_pd(y, x));
    _mm256_storeu_pd(&second.m_y1, _mm256_unpackhi_pd(y, x));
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

inline YBiquadPairHolder* PairOf(const KnownPairChain& chain, int32_t i, int32_t count, bool paired)
{
    return paired && i == 0 && count >= 2 ? chain.m_pair : nullptr;
}

// The samples outside a cascade's block part: groups of at most four sections, the first from src
// into dst, the others in place on dst, every sample through a whole group before the next; a
// group of one section is the table's section runner, a pair in a group runs by Pair's sample
// step (not held), a lone section by the section's.
template <typename Pair, typename Chain>
void RunTail(const Chain& chain, int32_t count, bool paired, const float* src, float* dst, int32_t n)
{
    for (int32_t first = 0; first < count; first += 4)
    {
        const int32_t end = first + 4 < count ? first + 4 : count;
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
            {
                double state[8];
                Gather(chain.State(i), chain.State(i + 1), state);
                std::memcpy(&history[k], state, sizeof state);
            }
        }
        for (int32_t j = 0; j < n; ++j)
        {
            double v = in[j];
            for (int32_t i = first; i < end;)
            {
                const int32_t k = (i - first) / 2;
                if ((i - first) % 2 == 0 && pairs[k] != nullptr)
                {
                    v = Pair::Step(*pairs[k], history[k], v, false);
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
            {
                double state[8];
                std::memcpy(state, &history[k], sizeof state);
                Scatter(state, chain.State(first + 2 * k), chain.State(first + 2 * k + 1));
            }
    }
}

// The whole cascade: whole groups of four samples (blocks of 8 or more) in chunks of at most 256
// through two double buffers, each section through the table's section runner from one into the
// other and each pair through the table's pair runner in place, narrowed into dst; then the rest
// through the tail.
template <typename Pair, typename Chain>
void RunCascade(const Chain& chain, int32_t count, const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    if (n <= 0)
        return;
    if (count <= 0)
    {
        if (src != dst)
            std::memmove(dst, src, sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    const bool paired = allowPairs != 0 && chain.Section(0).m_pairAllowed != 0;
    int32_t blockCount = 0;
    if (n >= 8)
    {
        blockCount = n & ~3;
        alignas(32) double work[2][kChunk];
        for (int32_t done = 0; done < blockCount; done += kChunk)
        {
            const int32_t m = blockCount - done < kChunk ? blockCount - done : kChunk;
            double* current = work[0];
            double* other = work[1];
            Widen(src + done, current, m);
            for (int32_t i = 0; i < count;)
            {
                if (YBiquadPairHolder* holder = PairOf(chain, i, count, paired))
                {
                    double state[8];
                    Gather(chain.State(i), chain.State(i + 1), state);
                    YKernels::ProcessFourthOrder(holder, state, current, m);
                    Scatter(state, chain.State(i), chain.State(i + 1));
                    i += 2;
                }
                else
                {
                    YKernels::ProcessBiquadDouble(&chain.Section(i), &chain.State(i), current, other, m);
                    double* const swap = current;
                    current = other;
                    other = swap;
                    i += 1;
                }
            }
            for (int32_t j = 0; j < m; j += 4)
                Store(dst + done + j, _mm256_load_pd(current + j));
        }
    }
    if (blockCount < n)
        RunTail<Pair>(chain, count, paired, src + blockCount, dst + blockCount, n - blockCount);
}

} // namespace YBiquadBlocks
} // namespace
