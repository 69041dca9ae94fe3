// SSE2 forms of the filter runner kernels. The recursions are latency-bound chains, so these
// run scalar double arithmetic arranged for a short chain: the input terms of each step are
// formed off the chain, and the limit is a predicted branch rather than a clamp on the chain.

#include "kernels/YKernels.h"
#include "kernels/detail/YBiquadCascade.h"
#include "kernels/detail/YBiquadSteps.h"
#include "kernels/detail/YKernelForms.h"

#include <emmintrin.h>

namespace
{

using YBiquadSteps::OutOfRange;

// Two samples per step: y[i] by the direct recursion and y[i+1] by the recursion substituted into
// itself, both from the state before the step. A step whose outputs need the limit is redone
// sample by sample with the limited direct recursion.
template <typename In, typename Out>
void RunSection(const YBiquadFilter& s, YBiquadState& state, const In* src, Out* dst, int32_t n)
{
    // An empty block leaves the state untouched.
    if (n <= 0)
        return;
    const double b0 = s.m_b0;
    const double b1 = s.m_b1;
    const double b2 = s.m_b2;
    const double fb1 = s.m_fb1;
    const double fb2 = s.m_fb2;
    // Putting y[i] into the recursion for y[i+1] collects these factors: y1 gets fb1 * fb1 + fb2,
    // y2 gets fb1 * fb2, and the inputs xa, x1 and x2 get g01, g21 and g22. The feedback terms are
    // added, so the coefficients carry their own sign. With fb1 = 0.5 and fb2 = 0.25, g11 is 0.5
    // and g12 is 0.125.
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
        // Both inputs are read before either output is written, so src and dst may be the same
        // buffer.
        const double xa = static_cast<double>(src[i]);
        const double xb = static_cast<double>(src[i + 1]);
        const double inputA = b0 * xa + b1 * x1 + b2 * x2;
        const double inputB = b0 * xb + g01 * xa + g21 * x1 + g22 * x2;
        // The brackets keep the two feedback products together, so the input sum can be finished
        // ahead and just one addition joins it to the chain. Regrouping would also change the
        // rounding.
        const double ya = inputA + (fb1 * y1 + fb2 * y2);
        const double yb = inputB + (g11 * y1 + g12 * y2);
        // Both samples are redone even if just one is out of range: yb was derived from the
        // unlimited ya, so it no longer holds once ya is limited.
        if (OutOfRange(ya) || OutOfRange(yb)) [[unlikely]]
        {
            // y1 to x2 still hold the state before the pair at this point, which is what the redo
            // must start from. The braces follow the field order y1, x1, y2, x2.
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
        // The history moves by two samples, so the pair replaces it completely. The double values
        // are kept, not the ones cast to Out, so rounding to float does not enter the recursion.
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }
    YBiquadState st{y1, x1, y2, x2};
    // An odd n leaves one sample for the direct step: n = 5 is two pairs and one single.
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
    // The caller's array holds the four past inputs and then the four past outputs, newest first
    // in both halves. The same order is used by the s arrays below and by RunFourthStereo.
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
            // The history has not been shifted yet, so the limited step starts from the state
            // before this sample and takes the input x, not the rejected y. It advances the state
            // itself, hence the continue past the shift below.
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
        // Oldest first: each value has to move on before the next line overwrites it.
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

// ---- two channels at once: the first channel in the low lane, the second in the high lane. Each
// lane takes exactly the operations of the one-channel runner above, in its order.

inline __m128d Pack(double first, double second)
{
    // _mm_set_pd takes the high lane first, so the arguments are swapped to put the first channel
    // low.
    return _mm_set_pd(second, first);
}

inline double Lane(__m128d v, int32_t lane)
{
    return lane == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

// Lanes (bit 0 the first channel) whose value needs the limit: beyond it, or NaN.
inline int32_t LanesOutOfRange(__m128d y)
{
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), y);
    // The test asks for lanes within the limit and inverts the answer, because a comparison with
    // NaN is false: a good first lane and a NaN second give 1, and 1 ^ 3 = 2 flags the second. A
    // value exactly at the limit passes.
    return _mm_movemask_pd(_mm_cmple_pd(magnitude, _mm_set1_pd(YBiquadSteps::kLimit))) ^ 3;
}

// Two floats of each channel, (a0, b0, a1, b1).
inline __m128 LoadTwoEach(const float* a, const float* b)
{
    // Eight bytes are loaded per channel and no more, so the last pair does not read past the end
    // of the source.
    const __m128 first = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
    const __m128 second = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    return _mm_unpacklo_ps(first, second);
}

// RunSection on two channels: a lane whose step needs the limit is redone alone, sample by
// sample, as the one-channel runner redoes it.
void RunSectionStereo(const YBiquadFilter& s, YBiquadState& state0, YBiquadState& state1, const float* src0,
                      const float* src1, float* dst0, float* dst1, int32_t n)
{
    if (n <= 0)
        return;
    // Formed in scalar double with the same expressions as in RunSection, so both runners work
    // with the same coefficient bits.
    const double g11s = s.m_fb1 * s.m_fb1 + s.m_fb2;
    const double g12s = s.m_fb1 * s.m_fb2;
    const double g01s = s.m_fb1 * s.m_b0 + s.m_b1;
    const double g21s = s.m_b1 * s.m_fb1 + s.m_b2;
    const double g22s = s.m_fb1 * s.m_b2;
    const __m128d b0 = _mm_set1_pd(s.m_b0);
    const __m128d b1 = _mm_set1_pd(s.m_b1);
    const __m128d b2 = _mm_set1_pd(s.m_b2);
    const __m128d fb1 = _mm_set1_pd(s.m_fb1);
    const __m128d fb2 = _mm_set1_pd(s.m_fb2);
    const __m128d g11 = _mm_set1_pd(g11s);
    const __m128d g12 = _mm_set1_pd(g12s);
    const __m128d g01 = _mm_set1_pd(g01s);
    const __m128d g21 = _mm_set1_pd(g21s);
    const __m128d g22 = _mm_set1_pd(g22s);
    __m128d y1 = Pack(state0.m_y1, state1.m_y1);
    __m128d x1 = Pack(state0.m_x1, state1.m_x1);
    __m128d y2 = Pack(state0.m_y2, state1.m_y2);
    __m128d x2 = Pack(state0.m_x2, state1.m_x2);
    float* const dst[2] = {dst0, dst1};
    int32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const __m128 x = LoadTwoEach(src0 + i, src1 + i);
        const __m128d xa = _mm_cvtps_pd(x);
        // The low half of x holds sample i of both channels and the high half sample i + 1; the
        // conversion reads the low half only, so the high one is moved down first.
        const __m128d xb = _mm_cvtps_pd(_mm_movehl_ps(x, x));
        // The nesting repeats the left-to-right sums of RunSection. Floating-point addition is not
        // associative, so another grouping could make a stereo run differ from two single runs in
        // the last bits.
        const __m128d inputA = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, xa), _mm_mul_pd(b1, x1)), _mm_mul_pd(b2, x2));
        const __m128d inputB = _mm_add_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, xb), _mm_mul_pd(g01, xa)), _mm_mul_pd(g21, x1)), _mm_mul_pd(g22, x2));
        const __m128d ya = _mm_add_pd(inputA, _mm_add_pd(_mm_mul_pd(fb1, y1), _mm_mul_pd(fb2, y2)));
        const __m128d yb = _mm_add_pd(inputB, _mm_add_pd(_mm_mul_pd(g11, y1), _mm_mul_pd(g12, y2)));
        // A lane is marked if either of its two samples needs the limit, since the pair is redone
        // as a whole.
        const int32_t limited = LanesOutOfRange(ya) | LanesOutOfRange(yb);
        if (limited != 0) [[unlikely]]
        {
            // Indexed by state field, then lane. The new state is collected here because the
            // second lane still has to be read from the old registers after the first lane is
            // done.
            double next[4][2];
            for (int32_t lane = 0; lane < 2; ++lane)
            {
                YBiquadState st{Lane(y1, lane), Lane(x1, lane), Lane(y2, lane), Lane(x2, lane)};
                if ((limited >> lane & 1) != 0)
                {
                    dst[lane][i] = static_cast<float>(YBiquadSteps::DirectStep(s, st, Lane(xa, lane)));
                    dst[lane][i + 1] = static_cast<float>(YBiquadSteps::DirectStep(s, st, Lane(xb, lane)));
                }
                else
                {
                    dst[lane][i] = static_cast<float>(Lane(ya, lane));
                    dst[lane][i + 1] = static_cast<float>(Lane(yb, lane));
                    // The lane within range keeps the outputs already computed and shifts by two
                    // samples, as the normal path does. A limit in one channel therefore leaves
                    // the other's result unchanged.
                    st = {Lane(yb, lane), Lane(xb, lane), Lane(ya, lane), Lane(xa, lane)};
                }
                next[0][lane] = st.m_y1;
                next[1][lane] = st.m_x1;
                next[2][lane] = st.m_y2;
                next[3][lane] = st.m_x2;
            }
            y1 = Pack(next[0][0], next[0][1]);
            x1 = Pack(next[1][0], next[1][1]);
            y2 = Pack(next[2][0], next[2][1]);
            x2 = Pack(next[3][0], next[3][1]);
            continue;
        }
        // (ya0, yb0, ya1, yb1): each channel's two outputs side by side.
        const __m128 y = _mm_unpacklo_ps(_mm_cvtpd_ps(ya), _mm_cvtpd_ps(yb));
        _mm_storel_pi(reinterpret_cast<__m64*>(dst0 + i), y);
        _mm_storeh_pi(reinterpret_cast<__m64*>(dst1 + i), y);
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }
    YBiquadState* const states[2] = {&state0, &state1};
    const float* const src[2] = {src0, src1};
    // Each lane finishes on its own: the odd last sample, if there is one, takes the direct step,
    // and then the lane's state goes back to its own channel.
    for (int32_t lane = 0; lane < 2; ++lane)
    {
        YBiquadState st{Lane(y1, lane), Lane(x1, lane), Lane(y2, lane), Lane(x2, lane)};
        if (i < n)
            dst[lane][i] = static_cast<float>(YBiquadSteps::DirectStep(s, st, static_cast<double>(src[lane][i])));
        *states[lane] = st;
    }
}

// One sample of both channels where a lane needs the limit: that lane takes the limited step
// from its state, the other keeps the unlimited output y. v holds x1..x4, y1..y4 of both lanes and
// is advanced by the sample. Out of line: the loop keeps its state in registers.
[[gnu::noinline, gnu::cold]] void LimitedFourthSample(const YBiquadPairHolder& h, __m128d (&v)[8], __m128d x,
                                                      __m128d y, int32_t limited, double* out0, double* out1)
{
    double next[8][2];
    double* const out[2] = {out0, out1};
    for (int32_t lane = 0; lane < 2; ++lane)
    {
        double s[8];
        for (int32_t k = 0; k < 8; ++k)
            s[k] = Lane(v[k], lane);
        if ((limited >> lane & 1) != 0)
        {
            YBiquadSteps::FourthState f = YBiquadSteps::Load(s);
            *out[lane] = YBiquadSteps::FourthStep(h, f, Lane(x, lane));
            YBiquadSteps::Store(f, s);
        }
        else
        {
            // The unlimited shift by one sample: the new input enters at index 0 and the output at
            // index 4, while the oldest of each half, s[3] and s[7], drop out.
            const double shifted[8] = {Lane(x, lane), s[0], s[1], s[2], Lane(y, lane), s[4], s[5], s[6]};
            *out[lane] = shifted[4];
            std::copy(shifted, shifted + 8, s);
        }
        for (int32_t k = 0; k < 8; ++k)
            next[k][lane] = s[k];
    }
    // Repacked after both lanes are finished, since the loop above reads its lane from v.
    for (int32_t k = 0; k < 8; ++k)
        v[k] = Pack(next[k][0], next[k][1]);
}

// RunFourth on two channels: a lane whose sample needs the limit takes the limited step alone.
void RunFourthStereo(YBiquadPairHolder* holder, double* state0, double* state1, double* buffer0, double* buffer1,
                     int32_t n)
{
    if (n <= 0)
        return;
    const YBiquadPairHolder& h = *holder;
    const __m128d b0 = _mm_set1_pd(h.m_b0);
    const __m128d b1 = _mm_set1_pd(h.m_b1);
    const __m128d b2 = _mm_set1_pd(h.m_b2);
    const __m128d b3 = _mm_set1_pd(h.m_b3);
    const __m128d b4 = _mm_set1_pd(h.m_b4);
    const __m128d fb1 = _mm_set1_pd(h.m_fb1);
    const __m128d fb2 = _mm_set1_pd(h.m_fb2);
    const __m128d fb3 = _mm_set1_pd(h.m_fb3);
    const __m128d fb4 = _mm_set1_pd(h.m_fb4);
    __m128d x1 = Pack(state0[0], state1[0]);
    __m128d x2 = Pack(state0[1], state1[1]);
    __m128d x3 = Pack(state0[2], state1[2]);
    __m128d x4 = Pack(state0[3], state1[3]);
    __m128d y1 = Pack(state0[4], state1[4]);
    __m128d y2 = Pack(state0[5], state1[5]);
    __m128d y3 = Pack(state0[6], state1[6]);
    __m128d y4 = Pack(state0[7], state1[7]);
    for (int32_t i = 0; i < n; ++i)
    {
        // The low lane is loaded from the first buffer and the high lane from the second, before
        // either is overwritten by the result.
        const __m128d x = _mm_loadh_pd(_mm_load_sd(buffer0 + i), buffer1 + i);
        // Every term except the newest output is summed here, in the order RunFourth uses, so that
        // each lane rounds as a single channel would.
        const __m128d early = _mm_add_pd(
            _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(b1, x1)), _mm_mul_pd(b2, x2)),
                                  _mm_mul_pd(b3, x3)),
                       _mm_mul_pd(b4, x4)),
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(fb2, y2), _mm_mul_pd(fb3, y3)), _mm_mul_pd(fb4, y4)));
        const __m128d y = _mm_add_pd(early, _mm_mul_pd(fb1, y1));
        const int32_t limited = LanesOutOfRange(y);
        if (limited != 0) [[unlikely]]
        {
            // Passed as the state before the sample; the call advances both lanes, so the shift at
            // the end of the loop must be skipped.
            __m128d v[8] = {x1, x2, x3, x4, y1, y2, y3, y4};
            LimitedFourthSample(h, v, x, y, limited, buffer0 + i, buffer1 + i);
            x1 = v[0];
            x2 = v[1];
            x3 = v[2];
            x4 = v[3];
            y1 = v[4];
            y2 = v[5];
            y3 = v[6];
            y4 = v[7];
            continue;
        }
        _mm_storel_pd(buffer0 + i, y);
        _mm_storeh_pd(buffer1 + i, y);
        x4 = x3;
        x3 = x2;
        x2 = x1;
        x1 = x;
        y4 = y3;
        y3 = y2;
        y2 = y1;
        y1 = y;
    }
    const __m128d s[8] = {x1, x2, x3, x4, y1, y2, y3, y4};
    for (int32_t k = 0; k < 8; ++k)
    {
        state0[k] = Lane(s[k], 0);
        state1[k] = Lane(s[k], 1);
    }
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
        // One sample at a time: the feedback passes through Saturate, so the output cannot be
        // substituted into the next step as in RunSection.
        double y = s.m_b0 * x + s.m_b1 * st.m_x1 + s.m_b2 * st.m_x2 + s.m_fb1 * st.m_y1 + s.m_fb2 * st.m_y2;
        if (OutOfRange(y)) [[unlikely]]
        {
            if (std::isnan(y))
            {
                // A NaN left in the history would return in the following outputs, so the whole
                // state is cleared and the sample becomes silence. The input that led to it is not
                // stored either.
                st = YBiquadState{};
                dst[i] = 0.0f;
                continue;
            }
            y = y > 0.0 ? YBiquadSteps::kLimit : -YBiquadSteps::kLimit;
        }
        dst[i] = static_cast<float>(y);
        // The output keeps the unsaturated y, and only the feedback is bent: amount 0 feeds back
        // y, amount 1 the saturated value. If y = 2 saturates to 1.5, an amount of 0.5 feeds back
        // 1.75.
        const double fedBack = y + (YBiquadSteps::Saturate(y) - y) * amount;
        st.m_y2 = st.m_y1;
        st.m_y1 = fedBack;
        st.m_x2 = st.m_x1;
        st.m_x1 = x;
    }
    *state = st;
}

// The returned y is the filter's whole state and goes into the next call as its last argument; an
// empty block returns it unchanged.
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
        // It depends on the old y and not on ya, so the chain has one link per two samples. With k
        // = a = 0.5, y = 0 and inputs 1, 1, ya is 0.5 and yb is 0.25 + 0.5 = 0.75, as the direct
        // form gives.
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

// Differs from ProcessBiquadCascade only in how sections and states are reached: through arrays of
// pointers, so they need not lie next to each other.
void ProcessBiquadCascadeIndirect(YBiquadFilter* const* sections, YBiquadState* const* states, int32_t count,
                                  const float* src, float* dst, int32_t n, uint8_t allowPairs)
{
    YBiquadCascade::Run(YBiquadCascade::Indirect{sections, states}, count, src, dst, n, allowPairs,
                        SingleThroughTable, FourthThroughTable);
}

// Both channels share the coefficients of one section, but each needs a state of its own.
void ProcessBiquadFloatStereo(YBiquadFilter* section, YBiquadState* first, YBiquadState* second, const float* src0,
                              const float* src1, float* dst0, float* dst1, int32_t n)
{
    RunSectionStereo(*section, *first, *second, src0, src1, dst0, dst1, n);
}

void ProcessBiquadCascadeStereo(YBiquadFilter* sections, YBiquadState* first, YBiquadState* second, int32_t count,
                                const float* src0, const float* src1, float* dst0, float* dst1, int32_t n,
                                uint8_t allowPairs)
{
    // The fourth-order part takes two channels in one call and is passed directly, while a single
    // section is reached through the table.
    YBiquadCascade::RunStereo(YBiquadCascade::Contiguous{sections, first}, YBiquadCascade::Contiguous{sections, second},
                              count, src0, src1, dst0, dst1, n, allowPairs, SingleThroughTable, RunFourthStereo);
}

void ProcessPairCascadeStereo(YBiquadFilter* sections, YBiquadPairHolder* pair, YBiquadState* first,
                              YBiquadState* second, const float* src0, const float* src1, float* dst0, float* dst1,
                              int32_t n)
{
    // The count is fixed at 2 with pairs allowed, so sections, first and second must each hold two
    // entries. Both channels read the one pair holder, which the caller supplies.
    YBiquadCascade::RunStereo(YBiquadCascade::KnownPair{{sections, first}, pair},
                              YBiquadCascade::KnownPair{{sections, second}, pair}, 2, src0, src1, dst0, dst1, n, 1,
                              SingleThroughTable, RunFourthStereo);
}

} // namespace YKernelsSse2
