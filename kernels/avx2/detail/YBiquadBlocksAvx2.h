#pragma once

// The four-sample block recursion of the section and pair runners, shared by the AVX2 and the
// AVX-512 forms (both run four doubles a step): the layouts' weight vectors, the feed-forward sums,
// the chunked run over one or two channels, and the held-sample rule, by which a step whose
// outputs need the limit (beyond +-100000, or NaN) is run again sample by sample from the state
// before it, so that the held value, or the restart from silence after a NaN, is what the recursion
// continues from. A form supplies its sample steps, Form::Samples(section, state, src, dst, n) for
// floats and doubles, and its pair step, Form::FourthStep(weights, x, previous).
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
#include <cstdint>
#include <utility>

namespace
{
namespace YBiquadBlocks
{

// The magnitude beyond which a section's output is limited.
constexpr double kLimit = 100000.0;

// Samples widened into the work buffer at a time.
constexpr int32_t kChunk = 256;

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

// A step whose four outputs next need the limit: the form's sample steps run it from the state
// before it (previous outputs y, the inputs at x), limiting it or restarting after a NaN; its
// state is the next step's history. Returns the outputs to carry on from.
template <typename Form, typename T>
[[gnu::noinline]] __m256d LimitedStep(YBiquadFilter* section, double* x, __m256d y, __m256d next, const T* src, T* dst)
{
    if (WithinLimit(next))
    {
        Store(dst, next);
        return next;
    }
    YBiquadState st{_mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xFF)), x[-1],
                    _mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xAA)), x[-2]};
    Form::Samples(section, &st, src, dst, 4);
    x[2] = st.m_x2;
    x[3] = st.m_x1;
    return _mm256_setr_pd(0.0, 0.0, st.m_y2, st.m_y1);
}

// C (1 or 2) channels through one section: every channel takes the same steps as when it runs
// alone. Each channel's inputs are widened into a work buffer (two history inputs, then the
// chunk) and turned into feed-forward sums; its last outputs stay in a register. A step that
// needed the limit may have restarted the section and so changed the inputs the next sums see:
// they are formed again.
template <typename Form, int32_t C, typename T>
void Run(YBiquadFilter* section, YBiquadState* const* states, const T* const* src, T* const* dst, int32_t n)
{
    static_assert(C == 1 || C == 2);
    if (n <= 0)
        return;
    if (n < 8)
    {
        for (int32_t c = 0; c < C; ++c)
            Form::Samples(section, states[c], src[c], dst[c], n);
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
        const __m256d carried = LimitedStep<Form>(section, work[c] + 2 + g, y, next, src[c] + done + g, dst[c] + done + g);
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
            Form::Samples(section, state, src[c] + blockCount, dst[c] + blockCount, n - blockCount);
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

// A pair's step whose outputs need the limit, as LimitedStep: state is x1..x4, y1..y4, and x[0..3]
// the step's inputs, which the SSE2 form runs again into the four outputs at dst.
template <typename T>
[[gnu::noinline]] __m256d LimitedFourthStep(YBiquadPairHolder* holder, double* x, __m256d y, __m256d next, T* dst)
{
    if (WithinLimit(next))
    {
        Store(dst, next);
        return next;
    }
    double st[8] = {x[-1], x[-2], x[-3], x[-4], Lane(y, 3), Lane(y, 2), Lane(y, 1), Lane(y, 0)};
    alignas(32) double outputs[4] = {x[0], x[1], x[2], x[3]};
    YKernelsSse2::ProcessFourthOrder(holder, st, outputs, 4);
    Store(dst, _mm256_load_pd(outputs));
    x[3] = st[0];
    x[2] = st[1];
    x[1] = st[2];
    x[0] = st[3];
    return _mm256_setr_pd(st[7], st[6], st[5], st[4]);
}

// The block part of C (1 or 2) channels through one pair: n (a multiple of 4, at least 8) inputs
// from src into the outputs at dst (src itself for a pair in place); states of eight (x1..x4,
// y1..y4) each. Each channel's inputs are widened into a work buffer behind its last four, its
// last outputs stay in a register. False, with nothing done, while the pair has no layout.
template <typename Form, int32_t C, typename T>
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
            const __m256d next0 = Form::FourthStep(w, work[0] + 4 + g, y0);
            if constexpr (C == 1)
            {
                if (WithinLimit(next0)) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    y0 = next0;
                }
                else
                    y0 = LimitedFourthStep(holder, work[0] + 4 + g, y0, next0, dst[0] + done + g);
            }
            else
            {
                const __m256d next1 = Form::FourthStep(w, work[C - 1] + 4 + g, y1);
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
                    y0 = LimitedFourthStep(holder, work[0] + 4 + g, y0, next0, dst[0] + done + g);
                    y1 = LimitedFourthStep(holder, work[C - 1] + 4 + g, y1, next1, dst[C - 1] + done + g);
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

// C (1 or 2) channels through one pair, in place; states of eight (x1..x4, y1..y4) each. Short
// blocks, a pair without a layout and the last one to three samples take the SSE2 form's steps.
template <typename Form, int32_t C>
void RunFourth(YBiquadPairHolder* holder, double* const* states, double* const* buffers, int32_t n)
{
    static_assert(C == 1 || C == 2);
    if (n <= 0)
        return;
    const int32_t blockCount = n & ~3;
    if (n < 8 || !RunFourthBlocks<Form, C, double>(holder, states, buffers, buffers, blockCount))
    {
        for (int32_t c = 0; c < C; ++c)
            YKernelsSse2::ProcessFourthOrder(holder, states[c], buffers[c], n);
        return;
    }
    if (blockCount < n)
        for (int32_t c = 0; c < C; ++c)
            YKernelsSse2::ProcessFourthOrder(holder, states[c], buffers[c] + blockCount, n - blockCount);
}

} // namespace YBiquadBlocks
} // namespace
