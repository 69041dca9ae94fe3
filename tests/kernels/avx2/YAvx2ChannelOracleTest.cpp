// The AVX2 column's channel and stereo kernels through the table at level 8, held to an oracle of
// their own steps: scalar code that takes each step as the forms' text gives it, std::fma where a
// product is fused into its sum. The balance coefficients of gain g and balance p (NaN as the
// centre) are g(1 - p), 0, g p, g for p >= 0 and g, -g p, 0, g(1 + p) below; each output is
// fma(x2, c12, x1 c11) (fma(x2, c12, fma(x1, c11, out)) when adding); the pan-law scale is
// fma(|p|, e - 1, 1); ramped parameters start at fma(k, step, start) in eight lanes, advance by
// 8 step a step and continue from fma(q, step, start) by one step a sample; the normalised width
// factor is one Newton step on the processor's reciprocal square-root estimate y of
// h = fma(0.5, w w, 0.5): t = h y, t = fma(t, y, -3), ((y -0.5) 0.5) t, with direct and cross
// entries fma(w, d, d) and fma(-w, d, d); two channels' power is fma(b, b, a a). Blocks with NaN,
// infinities, denormals, signed zeros and huge values, lengths 0 to 40, 67 and 1001, offsets 0 to
// 3, apart and in place; every block is compared whole, its guards included.

#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelMovingAverageOracle.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

constexpr int32_t kGuard = 16;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Five blocks (inputs 0 to 2, outputs 0 and 1) at an offset past a guard zone; input 0 spans
// `span` samples a sample for the strided gathers.
struct Blocks
{
    Blocks(int32_t offset, int32_t n, int32_t span, uint32_t seed)
    {
        for (int32_t k = 0; k < 5; ++k)
        {
            const size_t size = static_cast<size_t>(std::max(n, 1)) * (k == 0 ? span : 1) + 2 * kGuard + 8;
            m_block[k].assign(size, 0.0f);
            Fill(m_block[k].data(), size, seed + 7u * k, 1.5, true);
            // Huge values whose squares and sums overflow.
            for (size_t i = 11 + k; i < size; i += 29)
                m_block[k][i] = (i / 29) % 2 == 0 ? 3e38f : -2e19f;
            m_at[k] = kGuard + offset;
        }
    }
    float* In(int32_t k) { return m_block[k].data() + m_at[k]; }
    float* Out(int32_t k) { return m_block[3 + k].data() + m_at[3 + k]; }

    std::vector<float> m_block[5];
    int32_t m_at[5] = {};
};

bool SameBits(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// ---- The oracle's steps ----------------------------------------------------------------------

struct Coefficients
{
    float m_11;
    float m_12;
    float m_21;
    float m_22;
};

Coefficients BalanceOf(float g, float p)
{
    if (std::isnan(p))
        p = 0.0f;
    if (p >= 0.0f)
        return {g * (1.0f - p), 0.0f, g * p, g};
    return {g, -g * p, 0.0f, g * (1.0f + p)};
}

// A NaN pan is the centre: scale 1.
float PanLawScaleOf(float p, float e)
{
    return std::fma(std::isnan(p) ? 0.0f : std::fabs(p), e - 1.0f, 1.0f);
}

// The two outputs of sample i by the matrix c.
void Apply(const Coefficients& c, float* out1, float* out2, const float* in1, const float* in2, int32_t i, bool add,
           const float* gain)
{
    float x1 = in1[i];
    float x2 = in2[i];
    if (gain != nullptr)
    {
        x1 *= gain[i];
        x2 *= gain[i];
    }
    const float o1 = add ? std::fma(x2, c.m_12, std::fma(x1, c.m_11, out1[i])) : std::fma(x2, c.m_12, x1 * c.m_11);
    const float o2 = add ? std::fma(x2, c.m_22, std::fma(x1, c.m_21, out2[i])) : std::fma(x2, c.m_22, x1 * c.m_21);
    out1[i] = o1;
    out2[i] = o2;
}

// A parameter ramped over n samples, at sample i.
template <typename T>
T RampAt(T start, T step, int32_t i, int32_t n)
{
    const int32_t q = n - n % 8;
    T v;
    if (i < q)
    {
        v = std::fma(static_cast<T>(i % 8), step, start);
        for (int32_t j = 0; j < i / 8; ++j)
            v += 8 * step;
    }
    else
    {
        v = std::fma(static_cast<T>(q), step, start);
        for (int32_t j = q; j < i; ++j)
            v += step;
    }
    return v;
}

float WidthFactorOf(float w)
{
    const float h = std::fma(0.5f, w * w, 0.5f);
    const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(h)));
    const float t = std::fma(h * y, y, -3.0f);
    return ((y * -0.5f) * 0.5f) * t;
}

void OracleBalance(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float g, float p, bool add,
                   const float* gain)
{
    const Coefficients c = BalanceOf(g, p);
    for (int32_t i = 0; i < n; ++i)
        Apply(c, o1, o2, i1, i2, i, add, gain);
}

void OracleBalanceRamped(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float g, float gs, float p,
                         float ps, bool add, const float* gain)
{
    for (int32_t i = 0; i < n; ++i)
        Apply(BalanceOf(RampAt(g, gs, i, n), RampAt(p, ps, i, n)), o1, o2, i1, i2, i, add, gain);
}

void OracleBalancePanLaw(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float g, float p, float e,
                         bool add, const float* gain)
{
    const Coefficients b = BalanceOf(g, p);
    const float s = PanLawScaleOf(p, e);
    const Coefficients c = {b.m_11 * s, b.m_12 * s, b.m_21 * s, b.m_22 * s};
    for (int32_t i = 0; i < n; ++i)
        Apply(c, o1, o2, i1, i2, i, add, gain);
}

void OracleBalancePanLawRamped(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float g, float gs,
                               float p, float ps, float e, float es, bool add, const float* gain)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const float pi = RampAt(p, ps, i, n);
        const float s = PanLawScaleOf(pi, RampAt(e, es, i, n));
        float left = 0.0f;
        float right = 0.0f;
        Apply(BalanceOf(RampAt(g, gs, i, n), pi), &left - i, &right - i, i1, i2, i, false, gain);
        o1[i] = add ? std::fma(s, left, o1[i]) : s * left;
        o2[i] = add ? std::fma(s, right, o2[i]) : s * right;
    }
}

void OracleBalanceWidth(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float g, float p, float w,
                        bool add, const float* gain)
{
    const float d = WidthFactorOf(w);
    const float direct = std::fma(w, d, d);
    const float cross = std::fma(-w, d, d);
    const Coefficients b = BalanceOf(g, p);
    const Coefficients c = {std::fma(b.m_11, direct, b.m_12 * cross), std::fma(cross, b.m_11, b.m_12 * direct),
                            std::fma(b.m_21, direct, b.m_22 * cross), std::fma(b.m_21, cross, b.m_22 * direct)};
    for (int32_t i = 0; i < n; ++i)
        Apply(c, o1, o2, i1, i2, i, add, gain);
}

void OracleStereoWidth(float* o1, float* o2, const float* i1, const float* i2, int32_t n, float w, bool normalise)
{
    if (n <= 0)
        return;
    if (std::fabs(w - 1.0f) < 1e-10 || std::isnan(w))
    {
        if (o1 != i1)
            std::memmove(o1, i1, sizeof(float) * static_cast<size_t>(n));
        if (o2 != i2)
            std::memmove(o2, i2, sizeof(float) * static_cast<size_t>(n));
        return;
    }
    const float d = normalise ? WidthFactorOf(w) : 0.5f;
    const float direct = std::fma(w, d, d);
    const float cross = std::fma(-w, d, d);
    for (int32_t i = 0; i < n; ++i)
    {
        const float x1 = i1[i];
        const float x2 = i2[i];
        o1[i] = std::fma(x2, cross, x1 * direct);
        o2[i] = std::fma(direct, x2, x1 * cross);
    }
}

void OracleStereoWidthRamped(float* o1, float* o2, const float* i1, const float* i2, int32_t n, double w, double ws,
                             bool normalise)
{
    for (int32_t i = 0; i < n; ++i)
    {
        const double wi = RampAt(w, ws, i, n);
        float direct;
        float cross;
        if (normalise)
        {
            const double r = static_cast<float>(0.5 / std::sqrt(std::fma(0.5, wi * wi, 0.5)));
            direct = static_cast<float>(std::fma(wi, r, r));
            cross = static_cast<float>(std::fma(-wi, r, r));
        }
        else
        {
            direct = static_cast<float>(wi * 0.5 + 0.5);
            cross = static_cast<float>(0.5 - wi * 0.5);
        }
        const float x1 = i1[i];
        const float x2 = i2[i];
        o1[i] = std::fma(x1, direct, x2 * cross);
        o2[i] = std::fma(x1, cross, x2 * direct);
    }
}

// Channel 0 squared, a second channel fused on, any further one's rounded square added, then scaled.
void OracleSumOfSquares(float* dst, const float* const* ch, int32_t count, int32_t n, float k, bool scaled)
{
    for (int32_t i = 0; i < n; ++i)
    {
        float v;
        if (count == 2)
            v = std::fma(ch[1][i], ch[1][i], ch[0][i] * ch[0][i]);
        else
        {
            v = ch[0][i] * ch[0][i];
            for (int32_t c = 1; c < count; ++c)
                v += ch[c][i] * ch[c][i];
        }
        dst[i] = scaled ? v * k : v;
    }
}

void OracleSumOfSquaresFloored(float* dst, const float* a, const float* b, int32_t n, float k, float floor)
{
    for (int32_t i = 0; i < n; ++i)
    {
        float v = std::fma(b[i], b[i], a[i] * a[i]) * k;
        if (std::isnan(v))
            v = 0.0f;
        dst[i] = v > floor ? v : floor;
    }
}

void OracleGather(float* dst, const float* src, int32_t n, int32_t stride, bool add)
{
    for (int32_t i = 0; i < n; ++i)
        dst[i] = add ? dst[i] + src[static_cast<int64_t>(i) * stride] : src[static_cast<int64_t>(i) * stride];
}

// ---- The table of cases ----------------------------------------------------------------------

struct Case
{
    std::string m_name;
    int32_t m_span;
    std::function<void(Blocks&, int32_t)> m_table;
    std::function<void(Blocks&, int32_t)> m_oracle;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const auto add = [&](std::string name, int32_t span, std::function<void(Blocks&, int32_t)> table,
                         std::function<void(Blocks&, int32_t)> oracle) {
        cases.push_back({std::move(name), span, std::move(table), std::move(oracle)});
    };
    // Gathers: the shuffled strides, the single-element ones, odd ones and 0.
    for (const int32_t stride : {1, 2, 3, 4, 5, 8, 16, 32, 0})
        for (const bool accumulate : {false, true})
            add((accumulate ? "AccumulateStrided " : "GatherStrided ") + std::to_string(stride), std::max(stride, 1),
                [=](Blocks& b, int32_t n) {
                    if (accumulate)
                        YKernels::DecimateAdd(b.Out(0), b.In(0), n, stride);
                    else
                        YKernels::Decimate(b.Out(0), b.In(0), n, stride);
                },
                [=](Blocks& b, int32_t n) { OracleGather(b.Out(0), b.In(0), n, stride, accumulate); });
    // Power sums over one to three channels, apart and into a channel.
    for (const int32_t count : {1, 2, 3})
        for (const bool scaled : {false, true})
            for (const bool inPlace : {false, true})
                add("SumChannelSquares" + std::string(scaled ? "Scaled " : " ") + std::to_string(count) +
                        (inPlace ? " in place" : ""),
                    1,
                    [=](Blocks& b, int32_t n) {
                        const float* ch[3] = {b.In(0), b.In(1), b.In(2)};
                        float* dst = inPlace ? b.In(count - 1) : b.Out(0);
                        if (scaled)
                            YKernels::SumOfSquaresScaled(dst, ch, count, n, 0.37f);
                        else
                            YKernels::SumOfSquares(dst, ch, count, n);
                    },
                    [=](Blocks& b, int32_t n) {
                        const float* ch[3] = {b.In(0), b.In(1), b.In(2)};
                        OracleSumOfSquares(inPlace ? b.In(count - 1) : b.Out(0), ch, count, n, 0.37f, scaled);
                    });
    for (const bool inPlace : {false, true})
        add(std::string("SumOfSquaresFloored") + (inPlace ? " in place" : ""), 1,
            [=](Blocks& b, int32_t n) {
                YKernels::SumOfSquaresFloored(inPlace ? b.In(0) : b.Out(0), b.In(0), b.In(1), n, 0.5f, 1e-9f);
            },
            [=](Blocks& b, int32_t n) {
                OracleSumOfSquaresFloored(inPlace ? b.In(0) : b.Out(0), b.In(0), b.In(1), n, 0.5f, 1e-9f);
            });
    // Mid/side and back, and the swap.
    for (const bool inPlace : {false, true})
    {
        const std::string where = inPlace ? " in place" : "";
        add("StereoToMidSide" + where, 1,
            [=](Blocks& b, int32_t n) {
                YKernels::StereoToMidSide(inPlace ? b.In(0) : b.Out(0), inPlace ? b.In(1) : b.Out(1), b.In(0), b.In(1), n);
            },
            [=](Blocks& b, int32_t n) {
                float* mid = inPlace ? b.In(0) : b.Out(0);
                float* side = inPlace ? b.In(1) : b.Out(1);
                for (int32_t i = 0; i < n; ++i)
                {
                    const float l = b.In(0)[i];
                    const float r = b.In(1)[i];
                    mid[i] = (r + l) * 0.5f;
                    side[i] = (l - r) * 0.5f;
                }
            });
        add("MidSideToStereo" + where, 1,
            [=](Blocks& b, int32_t n) {
                YKernels::MidSideToStereo(inPlace ? b.In(0) : b.Out(0), inPlace ? b.In(1) : b.Out(1), b.In(0), b.In(1), n);
            },
            [=](Blocks& b, int32_t n) {
                float* left = inPlace ? b.In(0) : b.Out(0);
                float* right = inPlace ? b.In(1) : b.Out(1);
                for (int32_t i = 0; i < n; ++i)
                {
                    const float m = b.In(0)[i];
                    const float s = b.In(1)[i];
                    left[i] = s + m;
                    right[i] = m - s;
                }
            });
    }
    add("Swap", 1, [](Blocks& b, int32_t n) { YKernels::Swap(b.In(0), b.In(1), n); },
        [](Blocks& b, int32_t n) {
            for (int32_t i = 0; i < n; ++i)
                std::swap(b.In(0)[i], b.In(1)[i]);
        });
    // The balance family: both signs of the balance, its edges, NaN; gain blocks; adding; in place and
    // a mono source.
    struct Routing
    {
        const char* m_name;
        bool m_inPlace;
        bool m_mono;
        bool m_gain;
        bool m_add;
    };
    const Routing routings[] = {{"apart", false, false, false, false},
                                {"adding with gains", false, false, true, true},
                                {"in place with gains", true, false, true, false},
                                {"mono adding", false, true, false, true}};
    for (const Routing& r : routings)
    {
        const auto o1 = [r](Blocks& b) { return r.m_inPlace ? b.In(0) : b.Out(0); };
        const auto o2 = [r](Blocks& b) { return r.m_inPlace ? b.In(1) : b.Out(1); };
        const auto i2 = [r](Blocks& b) { return r.m_mono ? b.In(0) : b.In(1); };
        const auto gain = [r](Blocks& b) -> const float* { return r.m_gain ? b.In(2) : nullptr; };
        const uint8_t a = r.m_add ? 1 : 0;
        const std::string suffix = std::string(" ") + r.m_name;
        for (const float p : {0.3f, -0.6f, 0.0f, -0.0f, 1.0f, -1.0f, kNaN})
        {
            const std::string ps = " p=" + std::to_string(p);
            add("Balance" + ps + suffix, 1,
                [=](Blocks& b, int32_t n) { YKernels::Balance(o1(b), o2(b), b.In(0), i2(b), n, 0.8f, p, a, gain(b)); },
                [=](Blocks& b, int32_t n) { OracleBalance(o1(b), o2(b), b.In(0), i2(b), n, 0.8f, p, r.m_add, gain(b)); });
            add("BalancePanLaw" + ps + suffix, 1,
                [=](Blocks& b, int32_t n) {
                    YKernels::BalancePanLaw(o1(b), o2(b), b.In(0), i2(b), n, 1.3f, p, 0.7f, a, gain(b));
                },
                [=](Blocks& b, int32_t n) {
                    OracleBalancePanLaw(o1(b), o2(b), b.In(0), i2(b), n, 1.3f, p, 0.7f, r.m_add, gain(b));
                });
            for (const float w : {1.0f, 0.0f, 1.6f, 0.3f})
                add("WidthBalance w=" + std::to_string(w) + ps + suffix, 1,
                    [=](Blocks& b, int32_t n) {
                        YKernels::BalanceWidth(o1(b), o2(b), b.In(0), i2(b), n, 0.9f, p, w, a, gain(b));
                    },
                    [=](Blocks& b, int32_t n) {
                        OracleBalanceWidth(o1(b), o2(b), b.In(0), i2(b), n, 0.9f, p, w, r.m_add, gain(b));
                    });
        }
        // Ramps that cross the centre within the block, and steps too small to move the lanes.
        for (const auto& [p, ps] : {std::pair{-0.02f, 0.0007f}, std::pair{0.4f, -0.0003f}, std::pair{0.9f, 1e-9f}})
        {
            const std::string name = " p=" + std::to_string(p) + "+" + std::to_string(ps) + suffix;
            add("BalanceRamped" + name, 1,
                [=](Blocks& b, int32_t n) {
                    YKernels::BalanceRamped(o1(b), o2(b), b.In(0), i2(b), n, 0.8f, 0.0001f, p, ps, a, gain(b));
                },
                [=](Blocks& b, int32_t n) {
                    OracleBalanceRamped(o1(b), o2(b), b.In(0), i2(b), n, 0.8f, 0.0001f, p, ps, r.m_add, gain(b));
                });
            add("BalancePanLawRamped" + name, 1,
                [=](Blocks& b, int32_t n) {
                    YKernels::BalancePanLawRamped(o1(b), o2(b), b.In(0), i2(b), n, 1.1f, -0.0002f, p, ps, 0.5f, 0.0011f,
                                                  a, gain(b));
                },
                [=](Blocks& b, int32_t n) {
                    OracleBalancePanLawRamped(o1(b), o2(b), b.In(0), i2(b), n, 1.1f, -0.0002f, p, ps, 0.5f, 0.0011f,
                                              r.m_add, gain(b));
                });
        }
        if (r.m_gain || r.m_add)
            continue;
        for (const float w : {1.0f, 0.0f, 1.4f, 0.5f, 2.0f, 0.99999994f, kNaN, kInf})
            for (const bool normalise : {false, true})
                add("StereoWidth w=" + std::to_string(w) + (normalise ? " normalised " : " ") + suffix, 1,
                    [=](Blocks& b, int32_t n) {
                        YKernels::StereoWidth(o1(b), o2(b), b.In(0), i2(b), n, w, normalise ? 1 : 0);
                    },
                    [=](Blocks& b, int32_t n) { OracleStereoWidth(o1(b), o2(b), b.In(0), i2(b), n, w, normalise); });
        for (const auto& [w, ws] : {std::pair{0.5, 0.0013}, std::pair{1.0, 0.0}, std::pair{2.0, -0.0031}})
            for (const bool normalise : {false, true})
                add("StereoWidthRamped w=" + std::to_string(w) + "+" + std::to_string(ws) +
                        (normalise ? " normalised " : " ") + suffix,
                    1,
                    [=](Blocks& b, int32_t n) {
                        YKernels::StereoWidthRamped(o1(b), o2(b), b.In(0), i2(b), n, w, ws, normalise ? 1 : 0);
                    },
                    [=](Blocks& b, int32_t n) {
                        OracleStereoWidthRamped(o1(b), o2(b), b.In(0), i2(b), n, w, ws, normalise);
                    });
    }
    for (const int32_t window : {1, 2, 3, 4, 5, 8, 50})
        for (const bool clamp : {false, true})
            add("CenteredMovingAverage " + std::to_string(window) + (clamp ? " clamped" : ""), 1,
                [=](Blocks& b, int32_t n) { YKernels::CenteredMovingAverage(b.Out(0), b.In(0), n, window, clamp ? 1 : 0); },
                [=](Blocks& b, int32_t n) { OracleMovingAverage(b.Out(0), b.In(0), n, window, clamp); });
    return cases;
}

// The normalised width factor of slot 72 stays within the error one Newton step leaves on the
// processor's estimate (relative error at most 1.5 2^-12): 1.5 e^2 and the steps' roundings, under
// 2^-21. Returns the largest relative error over a sweep of widths.
double WorstWidthFactorError()
{
    double worst = 0.0;
    for (float w = -4.0f; w <= 4.0f; w += 0.001953125f)
    {
        if (std::fabs(w - 1.0f) < 1e-10f)
            continue;
        float out1[1];
        float out2[1];
        const float left[1] = {1.0f};
        const float right[1] = {0.0f};
        // A left-only input gives the direct and cross entries, d (1 + w) and d (1 - w).
        YKernels::StereoWidth(out1, out2, left, right, 1, w, 1);
        const double exact = 0.5 / std::sqrt(0.5 * static_cast<double>(w) * w + 0.5);
        const double sum = static_cast<double>(out1[0]) + out2[0];
        worst = std::max(worst, std::fabs(sum / 2.0 - exact) / exact);
    }
    return worst;
}

TEST(Avx2ChannelOracle, EveryChannelAndStereoFormTakesItsOwnSteps)
{
    if (!RunsTheAvx2Column())
        GTEST_SKIP() << "the AVX2 column is not installed here";
    const LevelCapScope scope(8);
    EXPECT_LT(WorstWidthFactorError(), std::ldexp(1.0, -21));
    // Each case reports its first sample off the oracle, and the sweep goes on with the next case.
    for (const Case& c : Cases())
    {
        std::string first;
        for (int32_t offset = 0; offset <= 3 && first.empty(); ++offset)
            for (const int32_t n : ShortAndLongLengths())
            {
                Blocks table(offset, n, c.m_span, 5u + static_cast<uint32_t>(n));
                Blocks oracle = table;
                c.m_table(table, n);
                c.m_oracle(oracle, n);
                for (int32_t k = 0; k < 5 && first.empty(); ++k)
                    for (size_t i = 0; i < table.m_block[k].size() && first.empty(); ++i)
                        if (!SameBits(oracle.m_block[k][i], table.m_block[k][i]))
                            first = "n=" + std::to_string(n) + " offset=" + std::to_string(offset) + " block " +
                                    std::to_string(k) + " at " + std::to_string(static_cast<int64_t>(i) - table.m_at[k]) +
                                    ": oracle " + std::to_string(oracle.m_block[k][i]) + " table " +
                                    std::to_string(table.m_block[k][i]);
                if (!first.empty())
                    break;
            }
        EXPECT_TRUE(first.empty()) << c.m_name << " " << first;
    }
}

} // namespace
