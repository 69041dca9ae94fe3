// AVX2 form of the stereo cascade runner. Each channel takes the operations of the one-channel
// runner in their order, so the result is the SSE2 form's to the bit; only the grouping into lanes
// differs. The two channels run side by side in one buffer of double pairs (frame j of the first
// channel at 2j, of the second at 2j + 1). A fourth-order pair forms the input terms of two frames
// of both channels per step, then runs the recursion two frames at a time: the three older outputs
// of both frames in one step, the newest alone. The limit is checked once per piece: a piece whose
// outputs would need it is run again by the one-channel runner, which limits each sample.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls other code through
// out-of-line functions only, so no inline function shared with the baseline files is ever emitted
// from here, where the linker could pick the AVX2 copy for a processor without it.

#include "kernels/detail/YKernelForms.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"

#include <immintrin.h>

namespace
{

// Frames per piece of the block part, as in the SSE2 form.
constexpr int32_t kPiece = 256;
// Input frames before a piece that a fourth-order pair reads.
constexpr int32_t kHistory = 4;
// The magnitude beyond which a section's output is limited.
constexpr double kLimit = 100000.0;

// One channel pair's frames, with the history frames ahead of them.
struct alignas(32) Frames
{
    double m_values[2 * (kHistory + kPiece)];
    double* Start() { return m_values + 2 * kHistory; }
};

// A fourth-order pair's eight values in the one-channel runner's order: x1..x4, y1..y4.
void Gather(const YBiquadState& first, const YBiquadState& second, double* state)
{
    const double values[8] = {first.m_x1,  first.m_x2,  second.m_x1, second.m_x2,
                              first.m_y1,  first.m_y2,  second.m_y1, second.m_y2};
    for (int32_t k = 0; k < 8; ++k)
        state[k] = values[k];
}

void Scatter(const double* state, YBiquadState& first, YBiquadState& second)
{
    first.m_y1 = state[4];
    first.m_x1 = state[0];
    first.m_y2 = state[5];
    first.m_x2 = state[1];
    second.m_y1 = state[6];
    second.m_x1 = state[2];
    second.m_y2 = state[7];
    second.m_x2 = state[3];
}

// The pair holder of sections i and i+1 when they run paired, else null, asked of the first
// channel's states and then of the second's, as the SSE2 form asks.
YBiquadPairHolder* PairOf(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t i,
                          int32_t count, bool paired)
{
    if (!paired || i % 2 != 0 || i + 1 >= count)
        return nullptr;
    YBiquadPairHolder* holder = sections[i].GetPairLayout(sections[i + 1], &first[i], &first[i + 1]);
    if (holder == nullptr)
        return nullptr;
    if (sections[i].GetPairLayout(sections[i + 1], &second[i], &second[i + 1]) != holder)
        return nullptr;
    return holder;
}

// Both channels' floats into the frame pairs; m is a multiple of 4.
void Interleave(const float* src0, const float* src1, double* dst, int32_t m)
{
    for (int32_t j = 0; j < m; j += 4)
    {
        const __m128 a = _mm_loadu_ps(src0 + j);
        const __m128 b = _mm_loadu_ps(src1 + j);
        _mm256_store_pd(dst + 2 * j, _mm256_cvtps_pd(_mm_unpacklo_ps(a, b)));
        _mm256_store_pd(dst + 2 * j + 4, _mm256_cvtps_pd(_mm_unpackhi_ps(a, b)));
    }
}

// The frame pairs rounded to floats, back into the channels; m is a multiple of 4.
void Deinterleave(const double* src, float* dst0, float* dst1, int32_t m)
{
    for (int32_t j = 0; j < m; j += 4)
    {
        const __m128 p = _mm256_cvtpd_ps(_mm256_load_pd(src + 2 * j));
        const __m128 q = _mm256_cvtpd_ps(_mm256_load_pd(src + 2 * j + 4));
        _mm_storeu_ps(dst0 + j, _mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(dst1 + j, _mm_shuffle_ps(p, q, _MM_SHUFFLE(3, 1, 3, 1)));
    }
}

// One section on both channels of the frame pairs, by the one-channel runner on each channel.
void RunSingle(YBiquadFilter* section, YBiquadState* state0, YBiquadState* state1, const double* src, double* dst,
               int32_t m)
{
    alignas(32) double channel[2][kPiece];
    for (int32_t lane = 0; lane < 2; ++lane)
    {
        for (int32_t j = 0; j < m; ++j)
            channel[0][j] = src[2 * j + lane];
        YKernelsSse2::ProcessBiquadDouble(section, lane == 0 ? state0 : state1, channel[0], channel[1], m);
        for (int32_t j = 0; j < m; ++j)
            dst[2 * j + lane] = channel[1][j];
    }
}

// A pair on both channels by the one-channel runner, which limits each sample that needs it.
void RunPairLimited(YBiquadPairHolder* holder, double* state0, double* state1, const double* src, double* dst,
                    int32_t m)
{
    alignas(32) double channel[kPiece];
    for (int32_t lane = 0; lane < 2; ++lane)
    {
        for (int32_t j = 0; j < m; ++j)
            channel[j] = src[2 * j + lane];
        YKernelsSse2::ProcessFourthOrder(holder, lane == 0 ? state0 : state1, channel, m);
        for (int32_t j = 0; j < m; ++j)
            dst[2 * j + lane] = channel[j];
    }
}

// Two frames of both channels, frame n low and frame n+1 high.
inline __m256d Frames2(const double* at)
{
    return _mm256_loadu_pd(at);
}

// Frames n-3 and n-2 from frames n-4, n-3 and n-2, n-1.
inline __m256d Between(__m256d older, __m256d recent)
{
    return _mm256_permute2f128_pd(older, recent, 0x21);
}

// Two frames of the recursion y = (input terms + ((fb2 y2 + fb3 y3) + fb4 y4)) + fb1 y1: the three
// older outputs of both frames in one step, then the newest of each. recent holds frames n-2 and
// n-1, older n-4 and n-3, last frame n-1; terms the input terms of frames n and n+1.
struct Recursion
{
    __m256d fb2;
    __m256d fb3;
    __m256d fb4;
    __m128d fb1;

    __m256d Step(__m256d terms, __m256d older, __m256d recent, __m128d& last) const
    {
        const __m256d early = _mm256_add_pd(
            terms, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(fb2, recent), _mm256_mul_pd(fb3, Between(older, recent))),
                                 _mm256_mul_pd(fb4, older)));
        const __m128d ya = _mm_add_pd(_mm256_castpd256_pd128(early), _mm_mul_pd(fb1, last));
        const __m128d yb = _mm_add_pd(_mm256_extractf128_pd(early, 1), _mm_mul_pd(fb1, ya));
        last = yb;
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(ya), yb, 1);
    }
};

// A pair on both channels of the piece src (its history frames are written here from the states)
// into dst, or, when out0 is given, rounded to floats into out0 and out1; false, with the states
// untouched, when an output needs the limit. m is a multiple of 4 and at least 4.
bool RunPair(const YBiquadPairHolder& h, double* state0, double* state1, double* src, double* dst, int32_t m,
             float* out0, float* out1)
{
    // The history frames, oldest first: x4, x3, x2, x1.
    for (int32_t k = 0; k < kHistory; ++k)
    {
        src[2 * (k - kHistory)] = state0[kHistory - 1 - k];
        src[2 * (k - kHistory) + 1] = state1[kHistory - 1 - k];
    }

    // The input terms of every frame: ((((b0 x + b1 x1) + b2 x2) + b3 x3) + b4 x4), into dst.
    const __m256d b0 = _mm256_set1_pd(h.m_b0);
    const __m256d b1 = _mm256_set1_pd(h.m_b1);
    const __m256d b2 = _mm256_set1_pd(h.m_b2);
    const __m256d b3 = _mm256_set1_pd(h.m_b3);
    const __m256d b4 = _mm256_set1_pd(h.m_b4);
    const auto terms = [&](const double* x) {
        return _mm256_add_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b0, Frames2(x)), _mm256_mul_pd(b1, Frames2(x - 2))),
                                        _mm256_mul_pd(b2, Frames2(x - 4))),
                          _mm256_mul_pd(b3, Frames2(x - 6))),
            _mm256_mul_pd(b4, Frames2(x - 8)));
    };
    for (int32_t j = 0; j < m; j += 4)
    {
        _mm256_store_pd(dst + 2 * j, terms(src + 2 * j));
        _mm256_store_pd(dst + 2 * j + 4, terms(src + 2 * j + 4));
    }

    // The recursion over dst, four frames per step.
    const Recursion recursion{_mm256_set1_pd(h.m_fb2), _mm256_set1_pd(h.m_fb3), _mm256_set1_pd(h.m_fb4),
                              _mm_set1_pd(h.m_fb1)};
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    __m256d recent = _mm256_setr_pd(state0[5], state1[5], state0[4], state1[4]);
    __m256d older = _mm256_setr_pd(state0[7], state1[7], state0[6], state1[6]);
    __m128d last = _mm256_extractf128_pd(recent, 1);
    __m256d largest = _mm256_setzero_pd();
    for (int32_t j = 0; j < m; j += 4)
    {
        const __m256d first = recursion.Step(_mm256_load_pd(dst + 2 * j), older, recent, last);
        const __m256d second = recursion.Step(_mm256_load_pd(dst + 2 * j + 4), recent, first, last);
        if (out0 != nullptr)
        {
            // (first channel, second channel) of frames j, j+1 and j+2, j+3.
            const __m128 p = _mm256_cvtpd_ps(first);
            const __m128 q = _mm256_cvtpd_ps(second);
            _mm_storeu_ps(out0 + j, _mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_storeu_ps(out1 + j, _mm_shuffle_ps(p, q, _MM_SHUFFLE(3, 1, 3, 1)));
        }
        else
        {
            _mm256_store_pd(dst + 2 * j, first);
            _mm256_store_pd(dst + 2 * j + 4, second);
        }
        // A NaN output makes every later output of its channel NaN, so the last one shows it.
        largest = _mm256_max_pd(largest, _mm256_and_pd(first, magnitude));
        largest = _mm256_max_pd(largest, _mm256_and_pd(second, magnitude));
        older = first;
        recent = second;
    }
    // Beyond the limit, or NaN.
    const __m256d within = _mm256_cmp_pd(largest, _mm256_set1_pd(kLimit), _CMP_LE_OQ);
    if (_mm256_movemask_pd(within) != 15) [[unlikely]]
        return false;

    // The last four outputs, oldest first, of both channels.
    alignas(32) double outputs[8];
    _mm256_store_pd(outputs, older);
    _mm256_store_pd(outputs + 4, recent);
    for (int32_t k = 0; k < kHistory; ++k)
    {
        state0[k] = src[2 * (m - 1 - k)];
        state1[k] = src[2 * (m - 1 - k) + 1];
        state0[kHistory + k] = outputs[2 * (kHistory - 1 - k)];
        state1[kHistory + k] = outputs[2 * (kHistory - 1 - k) + 1];
    }
    return true;
}

} // namespace

namespace YKernelsAvx2
{

void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    // Short blocks and empty cascades as the SSE2 form takes them.
    if (n < 8 || count <= 0)
    {
        YKernelsSse2::ProcessBiquadCascadeStereo(sections, first, second, count, src0, src1, dst0, dst1, n,
                                                 allowPairs);
        return;
    }
    const bool paired = allowPairs != 0 && sections[0].m_pairAllowed != 0;
    const int32_t blockCount = n & ~3;
    Frames work[2];
    for (int32_t done = 0; done < blockCount; done += kPiece)
    {
        const int32_t m = blockCount - done < kPiece ? blockCount - done : kPiece;
        double* current = work[0].Start();
        double* other = work[1].Start();
        Interleave(src0 + done, src1 + done, current, m);
        bool rounded = false;
        for (int32_t i = 0; i < count;)
        {
            if (YBiquadPairHolder* holder = PairOf(sections, first, second, i, count, paired))
            {
                double state0[8];
                double state1[8];
                Gather(first[i], first[i + 1], state0);
                Gather(second[i], second[i + 1], state1);
                // The last pair rounds its outputs into the channels itself.
                const bool last = i + 2 == count;
                if (RunPair(*holder, state0, state1, current, other, m, last ? dst0 + done : nullptr,
                            last ? dst1 + done : nullptr))
                    rounded = last;
                else
                    RunPairLimited(holder, state0, state1, current, other, m);
                Scatter(state0, first[i], first[i + 1]);
                Scatter(state1, second[i], second[i + 1]);
                i += 2;
            }
            else
            {
                RunSingle(&sections[i], &first[i], &second[i], current, other, m);
                i += 1;
            }
            double* const swap = current;
            current = other;
            other = swap;
        }
        if (!rounded)
            Deinterleave(current, dst0 + done, dst1 + done, m);
    }
    // The last frames sample by sample, each channel as the one-channel runner takes a short block.
    if (blockCount < n)
    {
        YKernelsSse2::ProcessBiquadCascade(sections, first, count, src0 + blockCount, dst0 + blockCount,
                                           n - blockCount, allowPairs);
        YKernelsSse2::ProcessBiquadCascade(sections, second, count, src1 + blockCount, dst1 + blockCount,
                                           n - blockCount, allowPairs);
    }
}

} // namespace YKernelsAvx2
