// AVX2 forms of the fast vector exponential and logarithm: the SSE2 forms' steps, constants and
// operation order on eight lanes, so that every lane gets the SSE2 form's bits. Nothing is fused:
// the build keeps floating-point contraction off here as everywhere.
//
// This file is built for AVX2. Its helpers have internal linkage and it calls the C library by its
// C names only, so no inline function shared with the baseline files is ever emitted from here, where
// the linker could pick the AVX2 copy for a processor without it.

#include "kernels/math/detail/YFastMathForms.h"
#include "kernels/avx2/detail/YFastMathStepsAvx2.h"

#include <immintrin.h>

namespace
{

// Independent groups of eight worked at once, so that the polynomial steps of one group, which wait
// on each other, overlap with those of the others; a whole pass takes kStep values.
constexpr int32_t kGroups = 4;
constexpr int32_t kStep = kLanes * kGroups;
// The blocks' tails name every group count from 1 to kGroups.
static_assert(kGroups == 4);

// Values of group g in a pass of G groups over `left` values: all eight in a whole pass; a block's
// rest takes as few groups as it needs (G = ceil(left / 8)), so only its last group is partial and
// the others load and store with plain instructions.
template <int32_t G, bool Whole>
inline int32_t GroupCount(int32_t left, int32_t g)
{
    if (Whole || g < G - 1)
        return kLanes;
    return left - kLanes * (G - 1);
}

// One pass over G groups, min(left, 8 G) values from src + i; the library answers for the lanes the
// vector steps do not cover. Whole passes take 8 G values with plain loads and stores.
template <int32_t G, bool Whole>
[[gnu::always_inline]] inline void ExpPass(const float* src, float* dst, int32_t i, int32_t left)
{
    __m256 x[G];
    __m256 y[G];
    for (int32_t g = 0; g < G; ++g)
        x[g] = LoadGroup(src, i + kLanes * g, GroupCount<G, Whole>(left, g));
    ExpInRange<G>(x, y);
    for (int32_t g = 0; g < G; ++g)
    {
        const int32_t count = GroupCount<G, Whole>(left, g);
        StoreGroup(dst, i + kLanes * g, y[g], count);
        const int32_t outside = OutsideExpRange(x[g]);
        if (outside != 0 && count > 0)
            LibraryExpLanes(x[g], outside, count, dst + i + kLanes * g);
    }
}

template <int32_t G, bool Whole>
[[gnu::always_inline]] inline void ExpToFloatPass(const double* src, float* dst, int32_t i, int32_t left)
{
    __m256 r[G];
    __m256i k[G];
    __m256 y[G];
    int32_t outside[G];
    for (int32_t g = 0; g < G; ++g)
    {
        __m256d a;
        __m256d b;
        LoadGroup(src, i + kLanes * g, GroupCount<G, Whole>(left, g), a, b);
        outside[g] = OutsideExpRange(a, b);
        ReduceDouble(a, b, r[g], k[g]);
    }
    ExpReduced<G>(r, k, y);
    for (int32_t g = 0; g < G; ++g)
    {
        const int32_t count = GroupCount<G, Whole>(left, g);
        StoreGroup(dst, i + kLanes * g, y[g], count);
        if (outside[g] != 0 && count > 0)
            LibraryExpToFloatLanes(src + i + kLanes * g, outside[g], count, dst + i + kLanes * g);
    }
}

template <int32_t G, bool Whole>
[[gnu::always_inline]] inline void LnPass(const float* src, float* dst, int32_t i, int32_t left)
{
    __m256i bits[G];
    __m256 m[G];
    __m256 e[G];
    __m256 y[G];
    for (int32_t g = 0; g < G; ++g)
    {
        bits[g] = _mm256_castps_si256(LoadGroup(src, i + kLanes * g, GroupCount<G, Whole>(left, g)));
        SplitForLn(bits[g], m[g], e[g]);
    }
    LnNormal<G>(m, e, y);
    for (int32_t g = 0; g < G; ++g)
    {
        const int32_t count = GroupCount<G, Whole>(left, g);
        StoreGroup(dst, i + kLanes * g, y[g], count);
        // Zero, subnormals, negative values, infinities and NaN go the library's way.
        const int32_t special = NotNormal(bits[g]);
        if (special != 0 && count > 0)
            LibraryLnLanes(_mm256_castsi256_ps(bits[g]), special, count, dst + i + kLanes * g);
    }
}

} // namespace

void YFastMathAvx2::ExpBlock(const float* src, float* dst, int32_t n) noexcept
{
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
        ExpPass<kGroups, true>(src, dst, i, kStep);
    // The rest in as few groups as it needs: short blocks are common (runs of releases).
    switch ((n - i + kLanes - 1) / kLanes)
    {
    case 1:
        ExpPass<1, false>(src, dst, i, n - i);
        break;
    case 2:
        ExpPass<2, false>(src, dst, i, n - i);
        break;
    case 3:
        ExpPass<3, false>(src, dst, i, n - i);
        break;
    case 4:
        ExpPass<4, false>(src, dst, i, n - i);
        break;
    default:
        break;
    }
}

void YFastMathAvx2::ExpToFloatBlock(const double* src, float* dst, int32_t n) noexcept
{
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
        ExpToFloatPass<kGroups, true>(src, dst, i, kStep);
    // The rest in as few groups as it needs: short blocks are common (runs of releases).
    switch ((n - i + kLanes - 1) / kLanes)
    {
    case 1:
        ExpToFloatPass<1, false>(src, dst, i, n - i);
        break;
    case 2:
        ExpToFloatPass<2, false>(src, dst, i, n - i);
        break;
    case 3:
        ExpToFloatPass<3, false>(src, dst, i, n - i);
        break;
    case 4:
        ExpToFloatPass<4, false>(src, dst, i, n - i);
        break;
    default:
        break;
    }
}

void YFastMathAvx2::LnBlock(const float* src, float* dst, int32_t n) noexcept
{
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
        LnPass<kGroups, true>(src, dst, i, kStep);
    // The rest in as few groups as it needs: short blocks are common (runs of releases).
    switch ((n - i + kLanes - 1) / kLanes)
    {
    case 1:
        LnPass<1, false>(src, dst, i, n - i);
        break;
    case 2:
        LnPass<2, false>(src, dst, i, n - i);
        break;
    case 3:
        LnPass<3, false>(src, dst, i, n - i);
        break;
    case 4:
        LnPass<4, false>(src, dst, i, n - i);
        break;
    default:
        break;
    }
}
