#pragma once

// The AVX-512 form's sample step of a fourth-order pair, straight from its product: the eight
// products rounded, summed as ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7)), then F4 y4 fused on;
// held within +-100000 like a section where `held` (a NaN output: 0, and the pair starts again from
// silence).
//
// Only files built for AVX-512 include this, after kernels/avx2/detail/YBiquadBlocksAvx2.h.

namespace
{
namespace YBiquadBlocks
{

struct Avx512Pair
{
    [[gnu::always_inline]] static double Step(const YBiquadPairHolder& p, PairHistory& h, double x, bool held)
    {
        const double p0 = p.m_b0 * x, p1 = p.m_b1 * h.x[0], p2 = p.m_b2 * h.x[1], p3 = p.m_b3 * h.x[2];
        const double p4 = p.m_b4 * h.x[3], p5 = p.m_fb1 * h.y[0], p6 = p.m_fb2 * h.y[1], p7 = p.m_fb3 * h.y[2];
        const double s = ((p0 + p4) + (p2 + p6)) + ((p1 + p5) + (p3 + p7));
        double y = std::fma(p.m_fb4, h.y[3], s);
        if (!Keep(y, held)) [[unlikely]]
        {
            h = PairHistory{};
            return 0.0;
        }
        h = {{x, h.x[0], h.x[1], h.x[2]}, {y, h.y[0], h.y[1], h.y[2]}};
        return y;
    }
};

} // namespace YBiquadBlocks
} // namespace
