/*
 * Filters blocks of samples through biquad sections, singly, in cascades or as merged pairs. The
 * functions keep nothing themselves: history sits in the caller's state objects and carries over
 * from block to block. Plain single sections go through RunDirect, while the cascade functions
 * hand RunSingle and RunFourth to YBiquadCascade::Run with a view of how sections and states are
 * stored. Stereo versions run one channel after the other with shared coefficients and separate
 * states.
 */
#include "kernels/YKernelReference.h"
#include "kernels/detail/YBiquadCascade.h"
#include "kernels/detail/YBiquadSteps.h"

namespace
{

template <typename In, typename Out>
void RunDirect(const YBiquadFilter& section, YBiquadState& state, const In* src, Out* dst, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = static_cast<Out>(YBiquadSteps::DirectStep(section, state, static_cast<double>(src[i])));
}

// Filters buffer in place. The history is worked on in the local f and must be stored back after
// the loop, or the next block would start from stale history.
void RunFourth(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    YBiquadSteps::FourthState f = YBiquadSteps::Load(state);
    for (int32_t i = 0; i < n; ++i)
        buffer[i] = YBiquadSteps::FourthStep(*holder, f, buffer[i]);
    YBiquadSteps::Store(f, state);
}

void RunSingle(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    RunDirect(*section, *state, src, dst, n);
}

} // namespace

namespace YKernelReference
{

void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    RunDirect(*section, *state, src, dst, n);
}

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    RunDirect(*section, *state, src, dst, n);
}

void ProcessBiquadSaturated(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n,
                            double amount)
{
    const YBiquadFilter& s = *section;
    YBiquadState& st = *state;
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        // The feedback terms are added, so m_fb1 and m_fb2 must already carry their sign.
        double y = s.m_b0 * x + s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2 + s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2;
        if (YBiquadSteps::OutOfRange(y))
        {
            if (std::isnan(y))
            {
                // A NaN kept in the history would return through the feedback terms, so the
                // history is cleared and this sample becomes silence.
                st = YBiquadState{};
                dst[i] = 0.0f;
                continue;
            }
            y = y > 0.0 ? YBiquadSteps::kLimit : -YBiquadSteps::kLimit;
        }
        dst[i] = static_cast<float>(y);
        // The saturation acts on the feedback path; dst already holds y. Amount 0 feeds back y, 1
        // the saturated value: if Saturate turned 2.0 into 1.0, amount 0.5 would feed back 1.5.
        const double fedBack = y + (YBiquadSteps::Saturate(y) - y) * amount;
        // The older slot is filled first, since the next line overwrites m_y1.
        st.m_y2 = st.m_y1;
        st.m_y1 = fedBack;
        st.m_x2 = st.m_x1;
        st.m_x1 = x;
    }
}

// Returns the last output, to be passed as y for the next block; n of 0 returns y unchanged. With
// k 0.25, a 0.75, y 0 and input 1, 1 the outputs are 0.25 and 0.4375.
double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    for (int32_t i = 0; i < n; ++i)
    {
        y = k * static_cast<double>(src[i]) + a * y;
        dst[i] = static_cast<float>(y);
    }
    return y;
}

void ProcessFourthOrder(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    RunFourth(holder, state, buffer, n);
}

void MultiplyBiquads(YBiquadPairHolder* holder, const YBiquadFilter* first, const YBiquadFilter* second)
{
    YBiquadSteps::Multiply(*holder, *first, *second);
}

void PrepareBiquadLayout(YBiquadFilter* section)
{
    YBiquadSteps::PrepareLayout(*section);
}

void PrepareFourthOrderLayout(YBiquadPairHolder* holder)
{
    YBiquadSteps::PrepareFourthLayout(*holder);
}

void ProcessBiquadCascade(YBiquadFilter* sections, YBiquadState* states, int32_t count, const float* src, float* dst,
                          int32_t n, uint8_t allowPairs)
{
    YBiquadCascade::Run(YBiquadCascade::Contiguous{sections, states}, count, src, dst, n, allowPairs, RunSingle, RunFourth);
}

void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    YBiquadCascade::Run(YBiquadCascade::Indirect{sections, states}, count, src, dst, n, allowPairs, RunSingle, RunFourth);
}

// The first channel is written in full before src1 is read, so dst0 must not overlap src1.
void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    RunDirect(*section, *first, src0, dst0, n);
    RunDirect(*section, *second, src1, dst1, n);
}

void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    ProcessBiquadCascade(sections, first, count, src0, dst0, n, allowPairs);
    ProcessBiquadCascade(sections, second, count, src1, dst1, n, allowPairs);
}

void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                              YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1,
                              int32_t n)
{
    // The caller supplies the pair, so the count is fixed at 2 and pairing is switched on. Both
    // channels use the same pair.
    YBiquadCascade::Run(YBiquadCascade::KnownPair{{sections, first}, pair}, 2, src0, dst0, n, 1, RunSingle, RunFourth);
    YBiquadCascade::Run(YBiquadCascade::KnownPair{{sections, second}, pair}, 2, src1, dst1, n, 1, RunSingle, RunFourth);
}

} // namespace YKernelReference
