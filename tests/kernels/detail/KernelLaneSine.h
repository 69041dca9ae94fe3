#pragma once

// The AVX-512 column's lane sine (YAvx512Math::ApproxSin) in scalar arithmetic, for the tests whose
// oracles do that column's own computation.

#include <bit>
#include <cmath>
#include <cstdint>

namespace KernelTest
{

/// The lane sine of the arguments of one step (lanes of them): a = |h|; j = trunc(a 4/pi) + 1 with
/// bit 0 cleared (a product beyond the 32-bit range, or NaN, gives -2^31); a - j pi/4 with pi/4 in
/// three parts, fused; the sine and the cosine polynomial. When some lane of the step has j < 0 and
/// a finite h, every lane with j < 0 takes sine 0 and cosine 1. The cosine where bit 1 of j is set,
/// else the sine; the sign bit flipped by bit 2 of j and by h's sign bit. `limit` is where the octant
/// a 4/pi stops being reduced: 2^31 in the AVX-512 column, 2^24 in the AVX2 one (above it the octant
/// no longer fits a float). With `cosine` set, the lane cosine of the same steps: the cosine where
/// bit 1 of j is clear, else the sine, the sign bit flipped by bit 2 of j + 2.
inline void LaneSines(const float* h, float* out, int32_t lanes, float limit = 2147483648.0f, bool cosine = false)
{
    bool guard = false;
    for (int32_t k = 0; k < lanes; ++k)
    {
        const float a = std::fabs(h[k]);
        const float p = a * 1.27323949f;
        if (!(p < limit) && std::isfinite(a))
            guard = true;
    }
    for (int32_t k = 0; k < lanes; ++k)
    {
        const float a = std::fabs(h[k]);
        const float p = a * 1.27323949f;
        const uint32_t q = p < limit ? static_cast<uint32_t>(static_cast<int32_t>(p)) : 0x80000000u;
        const uint32_t j = (q + 1u) & ~1u;
        const float fj = static_cast<float>(static_cast<int32_t>(j));
        float r = std::fma(fj, -0.78515625f, a);
        r = std::fma(fj, -2.41875648e-4f, r);
        r = std::fma(fj, -3.77489506e-8f, r);
        const float z = r * r;
        const float w = z * z;
        float s = std::fma(8.33216123e-3f, z, -0.166666552f);
        s = std::fma(w, -1.95152956e-4f, s);
        float sinePart = std::fma(s, z * r, r);
        float c = std::fma(z, -1.38873165e-3f, 4.16666456e-2f);
        c = std::fma(w, 2.44331568e-5f, c);
        float cosinePart = std::fma(c, w, std::fma(-z, 0.5f, 1.0f));
        if (guard && (j & 0x80000000u) != 0)
        {
            sinePart = 0.0f;
            cosinePart = 1.0f;
        }
        const bool second = (j & 2u) != 0;
        const float value = second != cosine ? cosinePart : sinePart;
        const uint32_t flip = (cosine ? (j + 2u) << 29 : std::bit_cast<uint32_t>(h[k]) ^ (j << 29)) & 0x80000000u;
        out[k] = std::bit_cast<float>(std::bit_cast<uint32_t>(value) ^ flip);
    }
}

/// The lane sine of one argument in a step of its own.
inline float LaneSine(float h)
{
    float out;
    LaneSines(&h, &out, 1);
    return out;
}

} // namespace KernelTest
