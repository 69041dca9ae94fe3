// SSE2 forms of the filter runner kernels. The recursions are latency-bound chains, so these
// run scalar double arithmetic arranged for a short chain: the input terms of each step are
// formed off the chain, and the limit is a predicted branch rather than a clamp on the chain.

#include "kernels/YKernels.h"
#include "kernels/detail/YBiquadCascade.h"
#include "kernels/detail/YBiquadSteps.h"
#include "kernels/detail/YKernelForms.h"

namespace
{

using YBiquadSteps::OutOfRange;

// Two samples per step: y[i] by the direct recursion and y[i+1] by the recursion substituted into
// itself, both from the state before the step. A step whose outputs need the limit is redone
// sample by sample with the limited direct recursion.
template <typename In, typename Out>
void RunSection(const YBiquadFilter& s, YBiquadState& state, const In* src, Out* dst, int32_t n)
{
    if (n <= 0)
        return;
    const double b0 = s.m_b0;
    const double b1 = s.m_b1;
    const double b2 = s.m_b2;
    const double fb1 = s.m_fb1;
    const double fb2 = s.m_fb2;
    const double g11 = fb1 * fb1 + fb2;
    const double g12 = fb1 * fb2;
    const double g01 = fb1 * b0 + b1;
    const double g21 = b1 * fb1 + b2;
    const double g22 = fb1 * b2;
    double y1 = state.m_y1;
    double x1 = state.m_x1;
    double y2 = state.m_y2;
    double x2 = state.m_x2;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const double xa = static_cast<double>(src[i]);
        const double xb = static_cast<double>(src[i + 1]);
        const double inputA = b0 * xa + b1 * x1 + b2 * x2;
        const double inputB = b0 * xb + g01 * xa + g21 * x1 + g22 * x2;
        const double ya = inputA + (fb1 * y1 + fb2 * y2);
        const double yb = inputB + (g11 * y1 + g12 * y2);
        if (OutOfRange(ya) || OutOfRange(yb)) [[unlikely]]
        {
            YBiquadState st{y1, x1, y2, x2};
            dst[i] = static_cast<Out>(YBiquadSteps::DirectStep(s, st, xa));
            dst[i + 1] = static_cast<Out>(YBiquadSteps::DirectStep(s, st, xb));
            y1 = st.m_y1;
            x1 = st.m_x1;
            y2 = st.m_y2;
            x2 = st.m_x2;
            continue;
        }
        dst[i] = static_cast<Out>(ya);
        dst[i + 1] = static_cast<Out>(yb);
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }
    YBiquadState st{y1, x1, y2, x2};
    if (i < n)
        dst[i] = static_cast<Out>(YBiquadSteps::DirectStep(s, st, static_cast<double>(src[i])));
    state = st;
}

// One sample per step; the three older outputs enter before the newest, which alone is on the chain.
void RunFourth(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    if (n <= 0)
        return;
    const YBiquadPairHolder& h = *holder;
    double x1 = state[0];
    double x2 = state[1];
    double x3 = state[2];
    double x4 = state[3];
    double y1 = state[4];
    double y2 = state[5];
    double y3 = state[6];
    double y4 = state[7];
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = buffer[i];
        const double early = h.m_b0 * x + h.m_b1 * x1 + h.m_b2 * x2 + h.m_b3 * x3 + h.m_b4 * x4
                             + (h.m_fb2 * y2 + h.m_fb3 * y3 + h.m_fb4 * y4);
        const double y = early + h.m_fb1 * y1;
        if (OutOfRange(y)) [[unlikely]]
        {
            double s[8] = {x1, x2, x3, x4, y1, y2, y3, y4};
            YBiquadSteps::FourthState f = YBiquadSteps::Load(s);
            buffer[i] = YBiquadSteps::FourthStep(h, f, x);
            YBiquadSteps::Store(f, s);
            x1 = s[0];
            x2 = s[1];
            x3 = s[2];
            x4 = s[3];
            y1 = s[4];
            y2 = s[5];
            y3 = s[6];
            y4 = s[7];
            continue;
        }
        buffer[i] = y;
        x4 = x3;
        x3 = x2;
        x2 = x1;
        x1 = x;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
    const double s[8] = {x1, x2, x3, x4, y1, y2, y3, y4};
    for (int32_t k = 0; k < 8; ++k)
        state[k] = s[k];
}

// The cascade's block part goes through the table, as every caller of a slot does.
void SingleThroughTable(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    YKernels::ProcessBiquadDouble(section, state, src, dst, n);
}

void FourthThroughTable(YBiquadPairHolder* holder, double* state, double* buffer, int32_t n)
{
    YKernels::ProcessFourthOrder(holder, state, buffer, n);
}

} // namespace

namespace YKernelsSse2
{

void ProcessBiquadDouble(YBiquadFilter* section, YBiquadState* state, const double* src, double* dst, int32_t n)
{
    RunSection(*section, *state, src, dst, n);
}

void ProcessBiquadFloat(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n)
{
    RunSection(*section, *state, src, dst, n);
}

void ProcessBiquadSaturated(YBiquadFilter* section, YBiquadState* state, const float* src, float* dst, int32_t n,
                            double amount)
{
    const YBiquadFilter& s = *section;
    YBiquadState st = *state;
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        double y = s.m_b0 * x + s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2 + s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2;
        if (OutOfRange(y)) [[unlikely]]
        {
            if (std::isnan(y))
            {
                st = YBiquadState{};
                dst[i] = 0.0f;
                continue;
            }
            y = y > 0.0 ? YBiquadSteps::kLimit : -YBiquadSteps::kLimit;
        }
        dst[i] = static_cast<float>(y);
        const double fedBack = y + (YBiquadSteps::Saturate(y) - y) * amount;
        st.m_y2 = st.m_y1;
        st.m_y1 = fedBack;
        st.m_x2 = st.m_x1;
        st.m_x1 = x;
    }
    *state = st;
}

double OnePoleLowpass(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    // Two samples per step: y[i+1] = a^2 y[i-1] + a k x[i] + k x[i+1].
    const double a2 = a * a;
    const double ak = a * k;
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const double xa = src[i];
        const double xb = src[i + 1];
        const double ya = k * xa + a * y;
        const double yb = (ak * xa + k * xb) + a2 * y;
        dst[i] = static_cast<float>(ya);
        dst[i + 1] = static_cast<float>(yb);
        y = yb;
    }
    if (i < n)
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
    YBiquadCascade::Run(YBiquadCascade::Contiguous{sections, states}, count, src, dst, n, allowPairs,
                        SingleThroughTable, FourthThroughTable);
}

void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    YBiquadCascade::Run(YBiquadCascade::Indirect{sections, states}, count, src, dst, n, allowPairs,
                        SingleThroughTable, FourthThroughTable);
}

} // namespace YKernelsSse2
