// The filter runners of the AVX2 column (level 8) and of the AVX-512 column (native where the
// processor has it, and emulated) through the table, held to an oracle of their own steps: scalar
// code that takes each step as the forms' text gives it. A section's sample step
// s = (p1 y1 + p2 y2) + (b1 x1 + b2 x2), y = fma(b0, x, s); its block step w[m] = fma(b2, x[m-2],
// fma(b1, x[m-1], b0 x[m])), then w[n] times the layout's row R2 and fma of w[n+1] R3, w[n+2] R4,
// w[n+3] R5, y[n-2] R0, y[n-1] R1; a pair's block step x[n] times its row, then x[n+1] .. x[n+3],
// x1 .. x4 and y1 .. y4 fused on in one chain; a pair's sample step in four fused lanes (AVX2) or
// from eight rounded products summed in pairs (AVX-512); the layouts, the product of two sections,
// the saturated section and the one-pole smoother in their fused steps. The outputs of sections,
// and of pairs in their blocks, are held within +-100000: a block step holds its four lanes as
// computed (at least -100000, then at most 100000) and the recursion goes on from them; the pairs
// of a cascade's last samples are not held. A NaN output becomes 0 and restarts the section or
// pair from silence: a block step with a NaN lane is run again by the sample steps from the state
// before it. Blocks with NaN, infinities, denormals, signed zeros and huge values, lengths 0 to
// 40, 67, 255 to 257, 1001 and 1003, offsets 0 to 3, apart and in place, two calls in a row.

#include "kernels/YKernels.h"
#include "kernels/filters/YBiquadFilter.h"
#include "kernels/filters/YBiquadPairHolder.h"
#include "kernels/filters/YBiquadState.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

constexpr double kLimit = 100000.0;

// Whether the oracle takes the AVX-512 column's steps where they differ from the AVX2 column's
// (the pair's sample step and the pair's layout, whose order that column's text leaves open).
bool s_avx512 = false;

bool HasNaN(const double* lanes)
{
    return std::any_of(lanes, lanes + 4, [](double v) { return std::isnan(v); });
}

// A block step's lane held: at least -100000, then at most 100000.
double HeldLane(double y)
{
    return std::min(std::max(y, -kLimit), kLimit);
}

const std::vector<int32_t>& OracleLengths()
{
    static const std::vector<int32_t> s_lengths = [] {
        std::vector<int32_t> lengths;
        for (int32_t n = 0; n <= 40; ++n)
            lengths.push_back(n);
        for (const int32_t n : {67, 255, 256, 257, 1001, 1003})
            lengths.push_back(n);
        return lengths;
    }();
    return s_lengths;
}

// Test inputs: noise with the specials of Fill and huge values that drive sections to the limit.
template <typename T>
std::vector<T> Inputs(size_t size, uint32_t seed)
{
    std::vector<T> v(size);
    Fill(v.data(), size, seed, 1.0, true);
    const T huge[] = {static_cast<T>(3e5), static_cast<T>(-3e7), static_cast<T>(1e30), static_cast<T>(-2e5)};
    for (size_t i = 19 + seed % 5, k = 0; i < size; i += 53, ++k)
        v[i] = huge[k % 4];
    return v;
}

// Held within the limit; false for a NaN, which restarts.
bool Held(double& y)
{
    if (std::isnan(y))
        return false;
    y = std::max(std::min(y, kLimit), -kLimit);
    return true;
}

// ---- Sections --------------------------------------------------------------------------------

double SectionSample(const YBiquadFilter& f, YBiquadState& st, double x)
{
    const double s = (f.m_fb1 * st.m_y1 + f.m_fb2 * st.m_y2) + (f.m_b1 * st.m_x1 + f.m_b2 * st.m_x2);
    double y = std::fma(f.m_b0, x, s);
    if (!Held(y))
    {
        st = YBiquadState{};
        return 0.0;
    }
    st = YBiquadState{y, x, st.m_y1, st.m_x1};
    return y;
}

// The six rows of a section's block layout from p1 and p2.
std::vector<double> SectionLayout(double p1, double p2)
{
    const double c = p1 * p1;
    const double d = p2 + c;
    const double e = std::fma(p1 * p2, 2.0, c * p1);
    const double last = std::fma(p2, std::fma(3.0, c, p2), c * c);
    return {p2,  p1 * p2, p2 * d, p2 * e, p1,  d,   e,   last, 1.0, p1,  d,   e,
            0.0, 1.0,     p1,     d,      0.0, 0.0, 1.0, p1,   0.0, 0.0, 0.0, 1.0};
}

// Four outputs of the section's block step from x[-2] .. x[3] and y[n-2], y[n-1]; false when a lane
// needs the limit.
bool SectionBlock(const YBiquadFilter& f, const std::vector<double>& r, const double* x, double y2, double y1,
                  double* out)
{
    double w[4];
    for (int32_t j = 0; j < 4; ++j)
        w[j] = std::fma(f.m_b2, x[j - 2], std::fma(f.m_b1, x[j - 1], f.m_b0 * x[j]));
    bool within = true;
    for (int32_t lane = 0; lane < 4; ++lane)
    {
        double acc = w[0] * r[8 + lane];
        acc = std::fma(w[1], r[12 + lane], acc);
        acc = std::fma(w[2], r[16 + lane], acc);
        acc = std::fma(w[3], r[20 + lane], acc);
        acc = std::fma(y2, r[lane], acc);
        out[lane] = std::fma(y1, r[4 + lane], acc);
        within = within && std::fabs(out[lane]) <= kLimit;
    }
    return within;
}

// A section over n samples: blocks of at least `blocks` samples four at a time (a step with a NaN
// lane again by the sample step), the last n mod 4 and shorter blocks by the sample step.
template <typename T>
void SectionRun(const YBiquadFilter& f, YBiquadState& st, const T* src, T* dst, int32_t n, int32_t blocks)
{
    int32_t done = 0;
    if (n >= blocks)
    {
        const std::vector<double> r = SectionLayout(f.m_fb1, f.m_fb2);
        for (; done + 4 <= n; done += 4)
        {
            const double x[6] = {st.m_x2, st.m_x1, static_cast<double>(src[done]), static_cast<double>(src[done + 1]),
                                 static_cast<double>(src[done + 2]), static_cast<double>(src[done + 3])};
            double out[4];
            if (SectionBlock(f, r, x + 2, st.m_y2, st.m_y1, out) || !HasNaN(out))
            {
                for (int32_t k = 0; k < 4; ++k)
                {
                    out[k] = HeldLane(out[k]);
                    dst[done + k] = static_cast<T>(out[k]);
                }
                st = YBiquadState{out[3], x[5], out[2], x[4]};
            }
            else
                for (int32_t k = 0; k < 4; ++k)
                    dst[done + k] = static_cast<T>(SectionSample(f, st, x[2 + k]));
        }
    }
    for (; done < n; ++done)
        dst[done] = static_cast<T>(SectionSample(f, st, static_cast<double>(src[done])));
}

void SaturatedRun(const YBiquadFilter& f, YBiquadState& st, const float* src, float* dst, int32_t n, double amount)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double x = src[i];
        const double s = (f.m_fb1 * st.m_y1 + f.m_fb2 * st.m_y2) + (f.m_b1 * st.m_x1 + f.m_b2 * st.m_x2);
        double d = std::fma(f.m_b0, x, s);
        if (!Held(d))
        {
            st = YBiquadState{};
            dst[i] = 0.0f;
            continue;
        }
        dst[i] = static_cast<float>(d);
        const double h = std::fabs(d);
        double clip;
        if (h >= 2.65)
            clip = std::fma(0.016643047382363805, h, 0.9461024711289657);
        else
        {
            double a = std::fma(-0.07531478194505326, h, 0.3059115174837643);
            a = std::fma(h * h, 0.006991251452063807, a);
            double b = std::fma(h, -0.5168815521901706, 0.04239076087833382);
            b = std::fma(h * h, a, b);
            clip = std::fma(b, h * h, h * 0.9987566805102688);
        }
        if (d < 0.0)
            clip = -clip;
        st = YBiquadState{std::fma(amount, clip - d, d), x, st.m_y1, st.m_x1};
    }
}

double OnePoleRun(float* dst, const float* src, int32_t n, double k, double a, double y)
{
    if (n <= 0)
        return y;
    const double a2 = a * a, a3 = a2 * a, ak = a * k;
    const double w[4][4] = {{k, ak, a2 * k, a3 * k}, {0.0, k, ak, a2 * k}, {0.0, 0.0, k, ak}, {0.0, 0.0, 0.0, k}};
    const double p[4] = {a, a2, a3, a3 * a};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const double x[4] = {src[i], src[i + 1], src[i + 2], src[i + 3]};
        double out[4];
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            double v = x[0] * w[0][lane];
            for (int32_t j = 1; j < 4; ++j)
                v = std::fma(x[j], w[j][lane], v);
            out[lane] = std::fma(y, p[lane], v);
        }
        for (int32_t lane = 0; lane < 4; ++lane)
            dst[i + lane] = static_cast<float>(out[lane]);
        y = out[3];
    }
    if (n - i >= 2)
    {
        const double x0 = src[i], x1 = src[i + 1];
        const double first = std::fma(a, y, std::fma(0.0, x1, x0 * k));
        const double second = std::fma(a2, y, std::fma(k, x1, x0 * ak));
        dst[i] = static_cast<float>(first);
        dst[i + 1] = static_cast<float>(second);
        y = second;
        i += 2;
    }
    if (i < n)
    {
        y = std::fma(k, static_cast<double>(src[i]), y * a);
        dst[i] = static_cast<float>(y);
    }
    return y;
}

// ---- Pairs -----------------------------------------------------------------------------------

void Multiply(YBiquadPairHolder& h, const YBiquadFilter& a, const YBiquadFilter& b)
{
    h.m_b0 = a.m_b0 * b.m_b0;
    h.m_b1 = std::fma(a.m_b0, b.m_b1, b.m_b0 * a.m_b1);
    h.m_b2 = std::fma(a.m_b0, b.m_b2, std::fma(b.m_b1, a.m_b1, b.m_b0 * a.m_b2));
    h.m_b3 = std::fma(b.m_b2, a.m_b1, b.m_b1 * a.m_b2);
    h.m_b4 = b.m_b2 * a.m_b2;
    h.m_fb1 = b.m_fb1 + a.m_fb1;
    h.m_fb2 = std::fma(-b.m_fb1, a.m_fb1, b.m_fb2 + a.m_fb2);
    h.m_fb3 = std::fma(-b.m_fb2, a.m_fb1, -(b.m_fb1 * a.m_fb2));
    h.m_fb4 = b.m_fb2 * -a.m_fb2;
}

// The pair's 48 weights by the rows' formulas (the feedback's response h, the impulse response g),
// exactly enough to hold the table's layout within a few units of its terms.
std::vector<long double> PairLayout(const YBiquadPairHolder& p)
{
    const long double c[9] = {p.m_b0, p.m_b1, p.m_b2, p.m_b3, p.m_b4, 0, 0, 0, 0};
    const long double q[9] = {0, p.m_fb1, p.m_fb2, p.m_fb3, p.m_fb4, 0, 0, 0, 0};
    const long double h[4] = {1, q[1], q[1] * q[1] + q[2], q[1] * q[1] * q[1] + 2 * q[1] * q[2] + q[3]};
    long double g[4];
    g[0] = c[0];
    g[1] = c[1] + q[1] * g[0];
    g[2] = c[2] + q[1] * g[1] + q[2] * g[0];
    g[3] = c[3] + q[1] * g[2] + q[2] * g[1] + q[3] * g[0];
    std::vector<long double> rows(48, 0.0L);
    for (int32_t j = 0; j < 4; ++j)
    {
        for (int32_t k = 1; k <= 4; ++k)
        {
            long double x = 0, y = 0;
            for (int32_t m = 0; m <= j; ++m)
            {
                x += h[j - m] * c[k + m];
                y += h[j - m] * q[k + m];
            }
            rows[4 * (k - 1) + j] = x;
            rows[4 * (7 + k) + j] = y;
        }
        for (int32_t i = 0; i < 4; ++i)
            rows[4 * (4 + i) + j] = j >= i ? g[j - i] : 0.0L;
    }
    return rows;
}

// The pair's 48 weights in double, every product fused onto the sum before it: the feedback's
// response h = (1, q1, fma(q1, q1, q2), fma(q1 q2, 2, (q1 q1) q1) + q3), the impulse response
// g0 = c0, g_j = fma(q_j, g0, .. fma(q1, g_(j-1), c_j)); rows x[n-k], y[n-k] lane j the sum
// h_j c_k + h_(j-1) c_(k+1) + .. from its first product, each later one fused (terms past c4, q4
// absent); row x[n+i] lane j g_(j-i), or 0.
std::vector<double> FusedPairLayout(const YBiquadPairHolder& p)
{
    const double c[5] = {p.m_b0, p.m_b1, p.m_b2, p.m_b3, p.m_b4};
    const double q[5] = {0.0, p.m_fb1, p.m_fb2, p.m_fb3, p.m_fb4};
    const double h[4] = {1.0, q[1], std::fma(q[1], q[1], q[2]), std::fma(q[1] * q[2], 2.0, (q[1] * q[1]) * q[1]) + q[3]};
    const double g1 = std::fma(q[1], c[0], c[1]);
    const double g2 = std::fma(q[2], c[0], std::fma(q[1], g1, c[2]));
    const double g3 = std::fma(q[3], c[0], std::fma(q[2], g1, std::fma(q[1], g2, c[3])));
    const double g[4] = {c[0], g1, g2, g3};
    const auto sum = [&h](const double* w, int32_t k, int32_t j) {
        double v = h[j] * w[k];
        for (int32_t i = 1; i <= j && k + i <= 4; ++i)
            v = std::fma(h[j - i], w[k + i], v);
        return v;
    };
    std::vector<double> rows(48, 0.0);
    for (int32_t k = 1; k <= 4; ++k)
        for (int32_t j = 0; j < 4; ++j)
        {
            rows[4 * (k - 1) + j] = sum(c, k, j);
            rows[4 * (7 + k) + j] = sum(q, k, j);
        }
    for (int32_t i = 0; i < 4; ++i)
        for (int32_t j = i; j < 4; ++j)
            rows[4 * (4 + i) + j] = g[j - i];
    return rows;
}

// A pair's sample step on its eight state values x1 .. x4, y1 .. y4, held where `held`: in the
// AVX2 column the four lanes (c0 x + c4 x4, c1 x1 + q1 y1, c2 x2 + q2 y2, c3 x3 + q3 y3), the
// second product fused onto the first, summed (lane 0 + lane 2) + (lane 1 + lane 3); in the
// AVX-512 column the eight products rounded, summed ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 +
// p7)); then q4 y4 fused on.
double PairSample(const YBiquadPairHolder& p, double* s, double x, bool held)
{
    double sum;
    if (s_avx512)
    {
        const double p0 = p.m_b0 * x, p1 = p.m_b1 * s[0], p2 = p.m_b2 * s[1], p3 = p.m_b3 * s[2];
        const double p4 = p.m_b4 * s[3], p5 = p.m_fb1 * s[4], p6 = p.m_fb2 * s[5], p7 = p.m_fb3 * s[6];
        sum = ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7));
    }
    else
    {
        const double l0 = std::fma(p.m_b4, s[3], p.m_b0 * x);
        const double l1 = std::fma(p.m_fb1, s[4], p.m_b1 * s[0]);
        const double l2 = std::fma(p.m_fb2, s[5], p.m_b2 * s[1]);
        const double l3 = std::fma(p.m_fb3, s[6], p.m_b3 * s[2]);
        sum = (l0 + l2) + (l1 + l3);
    }
    double y = std::fma(p.m_fb4, s[7], sum);
    if (held ? !Held(y) : std::isnan(y))
    {
        std::fill(s, s + 8, 0.0);
        return 0.0;
    }
    const double next[8] = {x, s[0], s[1], s[2], y, s[4], s[5], s[6]};
    std::copy(next, next + 8, s);
    return y;
}

// A pair in place over n doubles through its layout r: groups of four by the block step, held (a
// group with a NaN lane and the last n mod 4 by the held sample step).
void PairRun(const YBiquadPairHolder& p, const double* r, double* s, double* buffer, int32_t n)
{
    int32_t done = 0;
    for (; done + 4 <= n; done += 4)
    {
        const double* x = buffer + done;
        double out[4];
        bool within = true;
        for (int32_t lane = 0; lane < 4; ++lane)
        {
            double acc = x[0] * r[16 + lane];
            for (int32_t k = 1; k < 4; ++k)
                acc = std::fma(x[k], r[4 * (4 + k) + lane], acc);
            for (int32_t k = 0; k < 4; ++k)
                acc = std::fma(s[k], r[4 * k + lane], acc);
            for (int32_t k = 0; k < 4; ++k)
                acc = std::fma(s[4 + k], r[4 * (8 + k) + lane], acc);
            out[lane] = acc;
            within = within && std::fabs(acc) <= kLimit;
        }
        if (within || !HasNaN(out))
        {
            for (double& v : out)
                v = HeldLane(v);
            const double next[8] = {x[3], x[2], x[1], x[0], out[3], out[2], out[1], out[0]};
            std::copy(out, out + 4, buffer + done);
            std::copy(next, next + 8, s);
        }
        else
            for (int32_t k = 0; k < 4; ++k)
                buffer[done + k] = PairSample(p, s, buffer[done + k], true);
    }
    for (; done < n; ++done)
        buffer[done] = PairSample(p, s, buffer[done], true);
}

// The layout the oracle runs a pair through: the fused weights in the AVX2 column; in the AVX-512
// column, whose text leaves the weights' order open, the table's (held within a few units of the
// weights' formulas by PairRunnersFollowTheirSteps).
std::vector<double> OracleLayout(const YBiquadPairHolder& p)
{
    if (!s_avx512)
        return FusedPairLayout(p);
    YBiquadPairHolder copy;
    copy.m_b0 = p.m_b0;
    copy.m_b1 = p.m_b1;
    copy.m_b2 = p.m_b2;
    copy.m_b3 = p.m_b3;
    copy.m_b4 = p.m_b4;
    copy.m_fb1 = p.m_fb1;
    copy.m_fb2 = p.m_fb2;
    copy.m_fb3 = p.m_fb3;
    copy.m_fb4 = p.m_fb4;
    YKernels::PrepareFourthOrderLayout(&copy);
    return std::vector<double>(copy.m_layout, copy.m_layout + 48);
}

// ---- Cascades --------------------------------------------------------------------------------

const YBiquadFilter& DesignOf(int32_t i)
{
    static const std::vector<YBiquadFilter> s_designs = [] {
        const int32_t types[] = {YBiquadFilter::kLowPass,   YBiquadFilter::kPeak,     YBiquadFilter::kHighShelf,
                                 YBiquadFilter::kHighPass6, YBiquadFilter::kNotch,    YBiquadFilter::kLowShelf,
                                 YBiquadFilter::kBandPass,  YBiquadFilter::kAllPass};
        std::vector<YBiquadFilter> designs(8);
        for (int32_t k = 0; k < 8; ++k)
            designs[k].Set(types[k], k % 2 == 0 ? 6.0 : -4.0, 300.0 + 1700.0 * k, 48000.0, 0.6 + 0.3 * k);
        // An unstable section, which the limit holds.
        designs[5] = YBiquadFilter{};
        designs[5].m_b0 = 0.9;
        designs[5].m_fb1 = 1.2;
        designs[5].m_fb2 = -0.1;
        designs[5].m_changed = 1;
        return designs;
    }();
    return s_designs[static_cast<size_t>(i % 8)];
}

struct Chain
{
    Chain(int32_t count, bool pairs) : m_sections(static_cast<size_t>(count)), m_states(static_cast<size_t>(count))
    {
        for (int32_t i = 0; i < count; ++i)
        {
            m_sections[i] = DesignOf(i);
            m_states[i] = YBiquadState{0.01 * i, -0.02, 0.03, 0.0};
        }
        if (pairs && count > 0)
            YBiquadFilter::AllowPairs(m_sections.data(), count);
        for (int32_t i = 0; i < count; ++i)
        {
            m_sectionPointers.push_back(&m_sections[i]);
            m_statePointers.push_back(&m_states[i]);
        }
    }
    int32_t Count() const { return static_cast<int32_t>(m_sections.size()); }

    std::vector<YBiquadFilter> m_sections;
    std::vector<YBiquadState> m_states;
    std::vector<YBiquadFilter*> m_sectionPointers;
    std::vector<YBiquadState*> m_statePointers;
};

YBiquadPairHolder* PairOf(Chain& c, int32_t i, bool paired)
{
    if (!paired || i % 2 != 0 || i + 1 >= c.Count())
        return nullptr;
    return c.m_sections[i].GetPairLayout(c.m_sections[i + 1], &c.m_states[i], &c.m_states[i + 1]);
}

void Gather(const YBiquadState& a, const YBiquadState& b, double* s)
{
    const double v[8] = {a.m_x1, a.m_x2, b.m_x1, b.m_x2, a.m_y1, a.m_y2, b.m_y1, b.m_y2};
    std::copy(v, v + 8, s);
}

void Scatter(const double* s, YBiquadState& a, YBiquadState& b)
{
    a = YBiquadState{s[4], s[0], s[5], s[1]};
    b = YBiquadState{s[6], s[2], s[7], s[3]};
}

void CascadeTail(Chain& c, bool paired, const float* src, float* dst, int32_t n)
{
    const int32_t count = c.Count();
    for (int32_t first = 0; first < count; first += 4)
    {
        const int32_t end = std::min(first + 4, count);
        const float* in = first == 0 ? src : dst;
        if (end - first == 1)
        {
            SectionRun(c.m_sections[first], c.m_states[first], in, dst, n, 8);
            continue;
        }
        YBiquadPairHolder* pairs[2] = {nullptr, nullptr};
        double states[2][8] = {};
        for (int32_t k = 0; k < 2; ++k)
        {
            const int32_t i = first + 2 * k;
            if (i + 1 < end)
                pairs[k] = PairOf(c, i, paired);
            if (pairs[k] != nullptr)
                Gather(c.m_states[i], c.m_states[i + 1], states[k]);
        }
        for (int32_t j = 0; j < n; ++j)
        {
            double v = in[j];
            for (int32_t i = first; i < end;)
            {
                const int32_t k = (i - first) / 2;
                if ((i - first) % 2 == 0 && pairs[k] != nullptr)
                {
                    v = PairSample(*pairs[k], states[k], v, false);
                    i += 2;
                }
                else
                {
                    v = SectionSample(c.m_sections[i], c.m_states[i], v);
                    i += 1;
                }
            }
            dst[j] = static_cast<float>(v);
        }
        for (int32_t k = 0; k < 2; ++k)
            if (pairs[k] != nullptr)
                Scatter(states[k], c.m_states[first + 2 * k], c.m_states[first + 2 * k + 1]);
    }
}

void Cascade(Chain& c, const float* src, float* dst, int32_t n)
{
    const int32_t count = c.Count();
    if (n <= 0)
        return;
    if (count <= 0)
    {
        if (src != dst)
            std::copy(src, src + n, dst);
        return;
    }
    const bool paired = c.m_sections[0].m_pairAllowed != 0;
    const int32_t blocks = n >= 8 ? n & ~3 : 0;
    for (int32_t done = 0; done < blocks; done += 256)
    {
        const int32_t m = std::min(256, blocks - done);
        std::vector<double> current(src + done, src + done + m);
        for (int32_t i = 0; i < count;)
        {
            if (YBiquadPairHolder* holder = PairOf(c, i, paired))
            {
                double s[8];
                Gather(c.m_states[i], c.m_states[i + 1], s);
                PairRun(*holder, OracleLayout(*holder).data(), s, current.data(), m);
                Scatter(s, c.m_states[i], c.m_states[i + 1]);
                i += 2;
            }
            else
            {
                std::vector<double> next(static_cast<size_t>(m));
                SectionRun(c.m_sections[i], c.m_states[i], current.data(), next.data(), m, 4);
                current.swap(next);
                i += 1;
            }
        }
        for (int32_t j = 0; j < m; ++j)
            dst[done + j] = static_cast<float>(current[j]);
    }
    if (blocks < n)
        CascadeTail(c, paired, src + blocks, dst + blocks, n - blocks);
}

// ---- The table of slots ----------------------------------------------------------------------

// Runs a case's kernel on one block: slot (through the table) or oracle.
struct Case
{
    const char* m_name;
    // Runs calls of n samples into out (in place: out holds the inputs); returns the state's values.
    std::function<std::vector<double>(bool table, const std::vector<float>& in, std::vector<float>& out,
                                      bool inPlace, int32_t offset, int32_t n)>
        m_run;
};

template <typename T>
void ExpectSame(const std::vector<T>& expected, const std::vector<T>& actual, const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        if (!(std::isnan(expected[i]) && std::isnan(actual[i])) &&
            std::memcmp(&expected[i], &actual[i], sizeof(T)) != 0)
        {
            ADD_FAILURE() << what << " at " << i << ": expected " << expected[i] << " got " << actual[i];
            return;
        }
}

std::vector<double> Values(const YBiquadState& s)
{
    return {s.m_y1, s.m_x1, s.m_y2, s.m_x2};
}

// Two calls of n samples each, from in (or in place on out) into out at the offset.
template <typename Call>
void TwoCalls(const std::vector<float>& in, std::vector<float>& out, bool inPlace, int32_t offset, int32_t n,
              Call call)
{
    for (int32_t k = 0; k < 2; ++k)
    {
        const int32_t at = offset + k * n;
        call((inPlace ? out.data() : in.data()) + at, out.data() + at);
    }
}

// The level the sweep runs at, for the failures' text.
std::string s_level;

// body at each level of a wide column this processor has: the AVX2 column (8), the AVX-512 column
// natively (9) and emulated; skipped without AVX2.
template <typename Body>
void ForEachWideColumn(Body body)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 level (8): this processor or the run's level cap lacks it";
    for (const int32_t cap : LevelCaps())
    {
        if (cap != 8 && !RunsAvx512Column(cap))
            continue;
        const LevelCapScope scope(cap);
        s_avx512 = RunsAvx512Column(cap);
        s_level = "level " + std::to_string(cap) + ": ";
        body();
        s_avx512 = false;
        if (::testing::Test::HasFailure())
            return;
    }
}

void RunTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        for (const bool inPlace : {false, true})
            for (const int32_t offset : Offsets())
                for (const int32_t n : OracleLengths())
                {
                    const std::string what = s_level + std::string(c.m_name) + " n=" + std::to_string(n) +
                                             " offset=" + std::to_string(offset) + (inPlace ? " in place" : "");
                    const size_t size = static_cast<size_t>(2 * n + offset + 3);
                    const auto in = Inputs<float>(size, 5u + static_cast<uint32_t>(n + offset));
                    std::vector<float> expected = inPlace ? in : std::vector<float>(size, -7.0f);
                    std::vector<float> actual = expected;
                    const auto oracleState = c.m_run(false, in, expected, inPlace, offset, n);
                    const auto tableState = c.m_run(true, in, actual, inPlace, offset, n);
                    ExpectSame(expected, actual, what);
                    ExpectSame(oracleState, tableState, what + " state");
                    if (::testing::Test::HasFailure())
                        return;
                }
}

} // namespace

// Slots 147 to 150 and 153: the section runners, the saturated section, the one-pole smoother and
// the section's layout.
TEST(Avx2FilterOracle, SectionRunnersFollowTheirSteps)
{
    ForEachWideColumn([&] {
        std::vector<Case> cases;
        for (int32_t d = 0; d < 8; ++d)
        {
            const YBiquadFilter section = DesignOf(d);
            const YBiquadState start{0.1, -0.2, 0.05, 0.3};
            cases.push_back({"148 float", [section, start](bool table, const std::vector<float>& in, std::vector<float>& out,
                                                          bool inPlace, int32_t offset, int32_t n) {
                                 YBiquadFilter f = section;
                                 YBiquadState st = start;
                                 TwoCalls(in, out, inPlace, offset, n, [&](const float* s, float* o) {
                                     if (table)
                                         YKernels::ProcessBiquadFloat(&f, &st, s, o, n);
                                     else
                                         SectionRun(f, st, s, o, n, 8);
                                 });
                                 return Values(st);
                             }});
            cases.push_back({"147 double", [section, start](bool table, const std::vector<float>& in,
                                                           std::vector<float>& out, bool inPlace, int32_t offset, int32_t n) {
                                 // Whole groups of four, as the cascades call it, from a block apart.
                                 const int32_t m = n & ~3;
                                 std::vector<double> src(in.begin(), in.end());
                                 std::vector<double> dst(src.size(), -7.0);
                                 YBiquadFilter f = section;
                                 YBiquadState st = start;
                                 for (int32_t k = 0; k < 2; ++k)
                                 {
                                     const int32_t at = offset + k * m;
                                     if (table)
                                         YKernels::ProcessBiquadDouble(&f, &st, src.data() + at, dst.data() + at, m);
                                     else
                                         SectionRun(f, st, src.data() + at, dst.data() + at, m, 4);
                                 }
                                 (void)inPlace;
                                 for (size_t i = 0; i < out.size(); ++i)
                                     out[i] = static_cast<float>(dst[i]);
                                 dst.push_back(st.m_y1);
                                 dst.push_back(st.m_x1);
                                 dst.push_back(st.m_y2);
                                 dst.push_back(st.m_x2);
                                 return dst;
                             }});
            cases.push_back({"149 saturated", [section, start, d](bool table, const std::vector<float>& in,
                                                                 std::vector<float>& out, bool inPlace, int32_t offset,
                                                                 int32_t n) {
                                 const double amount = 0.25 * (d % 5);
                                 YBiquadFilter f = section;
                                 YBiquadState st = start;
                                 TwoCalls(in, out, inPlace, offset, n, [&](const float* s, float* o) {
                                     if (table)
                                         YKernels::ProcessBiquadSaturated(&f, &st, s, o, n, amount);
                                     else
                                         SaturatedRun(f, st, s, o, n, amount);
                                 });
                                 return Values(st);
                             }});
        }
        for (const double a : {0.0, 0.5, 0.999, -0.3})
            cases.push_back({"150 one-pole", [a](bool table, const std::vector<float>& in, std::vector<float>& out,
                                                 bool inPlace, int32_t offset, int32_t n) {
                                 double y = 0.125;
                                 const double k = 1.0 - a;
                                 TwoCalls(in, out, inPlace, offset, n, [&](const float* s, float* o) {
                                     y = table ? YKernels::OnePoleLowpass(o, s, n, k, a, y) : OnePoleRun(o, s, n, k, a, y);
                                 });
                                 return std::vector<double>{y};
                             }});
        RunTable(cases);

        // Slot 153: the rows from p1 and p2, the changed flag cleared, the layout aligned in its area.
        for (int32_t d = 0; d < 8; ++d)
        {
            YBiquadFilter f = DesignOf(d);
            f.m_changed = 1;
            YKernels::PrepareBiquadLayout(&f);
            EXPECT_EQ(f.m_changed, 0);
            ASSERT_NE(f.m_layout, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(f.m_layout) % 32, 0u);
            EXPECT_GE(f.m_layout, f.m_layoutArea);
            ExpectSame(SectionLayout(f.m_fb1, f.m_fb2), std::vector<double>(f.m_layout, f.m_layout + 24),
                       "153 layout " + std::to_string(d));
        }
    });
}

// Slots 151, 152 and 154: a pair in place over doubles, the product of two sections and the pair's
// layout.
TEST(Avx2FilterOracle, PairRunnersFollowTheirSteps)
{
    ForEachWideColumn([&] {
        std::vector<Case> cases;
        for (int32_t d = 0; d < 8; ++d)
        {
            const YBiquadFilter a = DesignOf(d);
            const YBiquadFilter b = DesignOf(d + 3);
            // Slot 152 against the product's formulas; slot 154 to the bit of its fused steps and within
            // a few units of its terms.
            YBiquadPairHolder made;
            YKernels::MultiplyBiquads(&made, &a, &b);
            YBiquadPairHolder expected;
            Multiply(expected, a, b);
            const std::vector<double> want = {expected.m_b0,  expected.m_b1,  expected.m_b2,  expected.m_b3, expected.m_b4,
                                              expected.m_fb1, expected.m_fb2, expected.m_fb3, expected.m_fb4};
            const std::vector<double> got = {made.m_b0,  made.m_b1,  made.m_b2,  made.m_b3, made.m_b4,
                                             made.m_fb1, made.m_fb2, made.m_fb3, made.m_fb4};
            ExpectSame(want, got, "152 product " + std::to_string(d));
            EXPECT_EQ(made.m_changed, 1);
            YKernels::PrepareFourthOrderLayout(&made);
            EXPECT_EQ(made.m_changed, 0);
            ASSERT_NE(made.m_layout, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(made.m_layout) % 32, 0u);
            const std::vector<long double> rows = PairLayout(made);
            for (int32_t k = 0; k < 48; ++k)
                EXPECT_NEAR(static_cast<double>(rows[k]), made.m_layout[k], 1e-14 * (1.0 + std::fabs(static_cast<double>(rows[k]))))
                    << "154 layout " << d << " weight " << k;
            if (!s_avx512)
                ExpectSame(FusedPairLayout(made), std::vector<double>(made.m_layout, made.m_layout + 48),
                           s_level + "154 layout " + std::to_string(d));

            for (const bool withoutLayout : {false, true})
            cases.push_back({withoutLayout ? "151 pair without a layout" : "151 pair", [a, b, withoutLayout](bool table, const std::vector<float>& in, std::vector<float>& out,
                                               bool inPlace, int32_t offset, int32_t n) {
                                 YBiquadPairHolder h;
                                 YKernels::MultiplyBiquads(&h, &a, &b);
                                 double s[8] = {0.1, 0.2, -0.3, 0.4, 0.05, -0.1, 0.15, 0.02};
                                 // While another channel rebuilds a pair that has no layout yet, the pair
                                 // runs from its product by the sample step.
                                 if (withoutLayout)
                                     h.m_rebuilding = 1;
                                 std::vector<double> buffer(in.begin(), in.end());
                                 for (int32_t k = 0; k < 2; ++k)
                                 {
                                     double* at = buffer.data() + offset + k * n;
                                     if (table)
                                         YKernels::ProcessFourthOrder(&h, s, at, n);
                                     else if (withoutLayout)
                                         for (int32_t i = 0; i < n; ++i)
                                             at[i] = PairSample(h, s, at[i], true);
                                     else
                                         PairRun(h, OracleLayout(h).data(), s, at, n);
                                 }
                                 (void)inPlace;
                                 for (size_t i = 0; i < out.size(); ++i)
                                     out[i] = static_cast<float>(buffer[i]);
                                 buffer.insert(buffer.end(), s, s + 8);
                                 return buffer;
                             }});
        }
        RunTable(cases);
    });
}

// Slots 155 and 156: cascades of 0 to 9 sections, singly and paired, contiguous and through
// pointers.
TEST(Avx2FilterOracle, CascadesFollowTheirSteps)
{
    ForEachWideColumn([&] {
        std::vector<Case> cases;
        for (const bool indirect : {false, true})
            for (const bool pairs : {false, true})
                for (int32_t count = 0; count <= 9; ++count)
                    cases.push_back({indirect ? (pairs ? "156 paired" : "156") : (pairs ? "155 paired" : "155"),
                                     [=](bool table, const std::vector<float>& in, std::vector<float>& out, bool inPlace,
                                         int32_t offset, int32_t n) {
                                         Chain chain(count, pairs);
                                         TwoCalls(in, out, inPlace, offset, n, [&](const float* s, float* o) {
                                             if (!table)
                                                 Cascade(chain, s, o, n);
                                             else if (indirect)
                                                 YKernels::ProcessBiquadCascadeIndirect(chain.m_sectionPointers.data(),
                                                                                        chain.m_statePointers.data(), count,
                                                                                        s, o, n, 1);
                                             else
                                                 YKernels::ProcessBiquadCascade(chain.m_sections.data(),
                                                                                chain.m_states.data(), count, s, o, n, 1);
                                         });
                                         std::vector<double> values;
                                         for (const YBiquadState& st : chain.m_states)
                                             for (const double v : Values(st))
                                                 values.push_back(v);
                                         return values;
                                     }});
        RunTable(cases);
    });
}
