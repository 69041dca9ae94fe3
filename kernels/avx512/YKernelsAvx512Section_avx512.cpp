// AVX-512 forms of the section and pair runners, four doubles a step as the AVX2 forms run them
// (kernels/avx2/detail/YBiquadBlocksAvx2.h): a section's four outputs are the feed-forward sums
// w = fma(b2, x[k-2], fma(b1, x[k-1], b0 x[k])) times the layout's rows, summed in the order w0,
// w1, w2, w3, then y[n-2] and y[n-1], each term one fused step onto the first product; a pair's
// four outputs are g0 times its row, then g1, g2, g3, x1 .. x4 and y1 .. y4 fused on in this order,
// one chain. Samples outside the four-sample steps (blocks of fewer than eight, the last one to
// three of a block, and a step whose outputs need the limit, run again from the state before it)
// take the sample step s = (fb1 y1 + fb2 y2) + (b1 x1 + b2 x2), y = fma(b0, x, s): beyond +-100000
// the output is held at the bound and the recursion continues from it; a NaN output becomes 0 and
// restarts the section from silence. A pair's step that needs the limit runs the SSE2 form's
// sample steps, as at every level. The two-channel runner takes both channels through the same
// steps, so each gets the one-channel runner's bits.

#include "kernels/avx2/detail/YBiquadBlocksAvx2.h"
#include "kernels/avx512/detail/YAvx512Intrinsics.h"

namespace
{

using namespace YBiquadBlocks;

struct Avx512Form
{
    template <typename T>
    static void Samples(YBiquadFilter* section, YBiquadState* state, const T* src, T* dst, int32_t n)
    {
        const YBiquadFilter& s = *section;
        YBiquadState st = *state;
        for (int32_t i = 0; i < n; ++i)
        {
            const double x = static_cast<double>(src[i]);
            const double sum = (s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2) + (s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2);
            double y = std::fma(s.m_b0, x, sum);
            if (!(std::fabs(y) <= kLimit)) [[unlikely]]
            {
                if (std::isnan(y))
                {
                    st = YBiquadState{};
                    dst[i] = T{0};
                    continue;
                }
                y = y > 0.0 ? kLimit : -kLimit;
            }
            dst[i] = static_cast<T>(y);
            st = YBiquadState{y, x, st.m_y1, st.m_x1};
        }
        *state = st;
    }

    /// Four outputs of a pair from the inputs at x[-4] .. x[3] and the four outputs before them
    /// (lanes 3 to 0 of previous: y1 .. y4).
    [[gnu::always_inline]] static __m256d FourthStep(const FourthWeights& w, const double* x, __m256d previous)
    {
        __m256d y = _mm256_mul_pd(_mm256_broadcast_sd(x), w.m_row[4]);
        for (int32_t k = 1; k < 4; ++k)
            y = _mm256_fmadd_pd(_mm256_broadcast_sd(x + k), w.m_row[4 + k], y);
        for (int32_t k = 1; k <= 4; ++k)
            y = _mm256_fmadd_pd(_mm256_broadcast_sd(x - k), w.m_row[k - 1], y);
        y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xFF), w.m_row[8], y);
        y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0xAA), w.m_row[9], y);
        y = _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0x55), w.m_row[10], y);
        return _mm256_fmadd_pd(_mm256_permute4x64_pd(previous, 0x00), w.m_row[11], y);
    }
};

} // namespace

namespace YKernelsAvx512
{

void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    Run<Avx512Form, 1, double>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    Run<Avx512Form, 1, float>(section, &state, &src, &dst, n);
}

void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    // Both channels side by side, each lane the one-channel runner's steps of this column.
    YBiquadState* const states[2] = {first, second};
    const float* const src[2] = {src0, src1};
    float* const dst[2] = {dst0, dst1};
    Run<Avx512Form, 2, float>(section, states, src, dst, n);
}

void ProcessFourthOrder(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    RunFourth<Avx512Form, 1>(holder, &state, &buffer, n);
}

} // namespace YKernelsAvx512
