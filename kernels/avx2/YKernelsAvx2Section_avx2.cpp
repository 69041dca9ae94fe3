// AVX2 forms of the float section runner on one channel and on two channels at once. Four outputs per step come from the block recursion: with h the section's impulse response
// to its feedback alone (h0 = 1, h1 = fb1, hk = fb1 h(k-1) + fb2 h(k-2)), the outputs y[n..n+3]
// are the six inputs x[n-2..n+3], each broadcast and times a weight vector of b0, b1, b2 and h,
// plus y[n-2] fb2 (h0..h3) and y[n-1] (h1..h4). The input terms lie off the recursion; on it are
// two broadcasts and two fused multiply-adds per four samples, where the SSE2 form has a chain of
// products and sums per two. The values therefore differ from the SSE2 form's by rounding (fused
// steps, the unrolled recursion), within the bound the tests hold them to. A step whose outputs
// need the limit is run by the SSE2 form from the state before it, so the limit and the restart
// after a NaN are the SSE2 form's; blocks of fewer than eight samples and the last one to three
// samples of a block are the SSE2 form's too. The two-channel form runs each channel through
// exactly the steps of the one-channel form, side by side, so each gets its result to the bit.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadState.h"

#include <immintrin.h>

namespace
{

// The magnitude beyond which a section's output is limited.
constexpr double kLimit = 100000.0;

// Samples widened into the work buffer at a time.
constexpr int32_t kChunk = 256;

// The weights of the block recursion.
struct Weights
{
    __m256d m_input[6]; // x[n-2] .. x[n+3]
    __m256d m_older;    // y[n-2]
    __m256d m_newer;    // y[n-1]
};

Weights MakeWeights(const YBiquadFilter& s)
{
    const double a = s.m_fb1;
    const double b = s.m_fb2;
    const double h1 = a;
    const double h2 = a * h1 + b;
    const double h3 = a * h2 + b * h1;
    const double h4 = a * h3 + b * h2;
    // g: the section's own impulse response; e: the response to x[n-1] alone.
    const double g0 = s.m_b0;
    const double g1 = s.m_b0 * h1 + s.m_b1;
    const double g2 = s.m_b0 * h2 + s.m_b1 * h1 + s.m_b2;
    const double g3 = s.m_b0 * h3 + s.m_b1 * h2 + s.m_b2 * h1;
    const double e0 = s.m_b1;
    const double e1 = s.m_b1 * h1 + s.m_b2;
    const double e2 = s.m_b1 * h2 + s.m_b2 * h1;
    const double e3 = s.m_b1 * h3 + s.m_b2 * h2;
    Weights w;
    w.m_input[0] = _mm256_setr_pd(s.m_b2, s.m_b2 * h1, s.m_b2 * h2, s.m_b2 * h3);
    w.m_input[1] = _mm256_setr_pd(e0, e1, e2, e3);
    w.m_input[2] = _mm256_setr_pd(g0, g1, g2, g3);
    w.m_input[3] = _mm256_setr_pd(0.0, g0, g1, g2);
    w.m_input[4] = _mm256_setr_pd(0.0, 0.0, g0, g1);
    w.m_input[5] = _mm256_setr_pd(0.0, 0.0, 0.0, g0);
    w.m_older = _mm256_setr_pd(b, b * h1, b * h2, b * h3);
    w.m_newer = _mm256_setr_pd(h1, h2, h3, h4);
    return w;
}

// Four outputs from the inputs at x[-2] .. x[3] and the outputs before them (lanes 2 and 3 of
// previous: y[n-2], y[n-1]).
[[gnu::always_inline]] inline __m256d Step(const Weights& w, const double* x, __m256d previous)
{
    const __m256d near = _mm256_fmadd_pd(
        _mm256_broadcast_sd(x + 3), w.m_input[5],
        _mm256_fmadd_pd(_mm256_broadcast_sd(x + 2), w.m_input[4], _mm256_mul_pd(_mm256_broadcast_sd(x + 1), w.m_input[3])));
    const __m256d far = _mm256_fmadd_pd(
        _mm256_broadcast_sd(x), w.m_input[2],
        _mm256_fmadd_pd(_mm256_broadcast_sd(x - 1), w.m_input[1], _mm256_mul_pd(_mm256_broadcast_sd(x - 2), w.m_input[0])));
    const __m256d inputs = _mm256_add_pd(near, far);
    return _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xFF), w.m_newer,
                           _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xAA), w.m_older, inputs));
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

inline void Store(float* dst, __m256d y)
{
    _mm_storeu_ps(dst, _mm256_cvtpd_ps(y));
}

void Fallback(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    YKernelsSse2::ProcessBiquadFloat(section, state, src, dst, n);
}

// A step whose four outputs next need the limit: the SSE2 form runs it from the state before it
// (previous outputs y, the inputs at x), limiting it or restarting after a NaN; its state is the
// next step's history. Returns the outputs to carry on from.
[[gnu::noinline]] __m256d LimitedStep(YBiquadFilter* section, double* x, __m256d y, __m256d next, const float* src,
                                     float* dst)
{
    if (WithinLimit(next))
    {
        Store(dst, next);
        return next;
    }
    YBiquadState st{_mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xFF)), x[-1],
                    _mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xAA)), x[-2]};
    Fallback(section, &st, src, dst, 4);
    x[2] = st.m_x2;
    x[3] = st.m_x1;
    return _mm256_setr_pd(0.0, 0.0, st.m_y2, st.m_y1);
}

// C (1 or 2) channels through one section: every channel takes the same steps as when it runs
// alone. Each channel's inputs are widened into a work buffer (two history inputs, then the
// chunk); its last outputs stay in a register.
template <int32_t C>
void Run(YBiquadFilter* section, YBiquadState* const* states, const float* const* src, float* const* dst, int32_t n)
{
    static_assert(C == 1 || C == 2);
    if (n <= 0)
        return;
    if (n < 8)
    {
        for (int32_t c = 0; c < C; ++c)
            Fallback(section, states[c], src[c], dst[c], n);
        return;
    }
    const Weights w = MakeWeights(*section);
    alignas(32) double work[C][2 + kChunk];
    for (int32_t c = 0; c < C; ++c)
    {
        work[c][0] = states[c]->m_x2;
        work[c][1] = states[c]->m_x1;
    }
    __m256d y0 = _mm256_setr_pd(0.0, 0.0, states[0]->m_y2, states[0]->m_y1);
    __m256d y1 = _mm256_setr_pd(0.0, 0.0, states[C - 1]->m_y2, states[C - 1]->m_y1);
    const int32_t blockCount = n & ~3;
    for (int32_t done = 0; done < blockCount; done += kChunk)
    {
        const int32_t m = blockCount - done < kChunk ? blockCount - done : kChunk;
        for (int32_t c = 0; c < C; ++c)
            Widen(src[c] + done, work[c] + 2, m);
        for (int32_t g = 0; g < m; g += 4)
        {
            const __m256d next0 = Step(w, work[0] + 2 + g, y0);
            if constexpr (C == 1)
            {
                if (WithinLimit(next0)) [[likely]]
                {
                    Store(dst[0] + done + g, next0);
                    y0 = next0;
                }
                else
                    y0 = LimitedStep(section, work[0] + 2 + g, y0, next0, src[0] + done + g, dst[0] + done + g);
            }
            else
            {
                const __m256d next1 = Step(w, work[C - 1] + 2 + g, y1);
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
                    y0 = LimitedStep(section, work[0] + 2 + g, y0, next0, src[0] + done + g, dst[0] + done + g);
                    y1 = LimitedStep(section, work[C - 1] + 2 + g, y1, next1, src[C - 1] + done + g,
                                     dst[C - 1] + done + g);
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
        state->m_x2 = work[c][0];
        state->m_x1 = work[c][1];
        state->m_y2 = _mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xAA));
        state->m_y1 = _mm256_cvtsd_f64(_mm256_permute4x64_pd(y, 0xFF));
        if (blockCount < n)
            Fallback(section, state, src[c] + blockCount, dst[c] + blockCount, n - blockCount);
    }
}

} // namespace

namespace YKernelsAvx2
{

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    Run<1>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    YBiquadState* const states[2] = {first, second};
    const float* const src[2] = {src0, src1};
    float* const dst[2] = {dst0, dst1};
    Run<2>(section, states, src, dst, n);
}

} // namespace YKernelsAvx2
