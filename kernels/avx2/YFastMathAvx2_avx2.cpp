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
// vector steps do not cover. Whole passes take 8 G values with plain loads and stores. A quick pass
// (Quick) stores nothing and returns false when a lane needs the library, so that the loop of quick
// passes makes no call and keeps its constants in registers; the caller then goes on from that pass
// with the passes that call the library (Quick false, which always return true). Until a pass is
// stored its inputs are untouched, so in place the library still reads them.
struct ExpKernel
{
    template <int32_t G, bool Whole, bool Quick>
    [[gnu::always_inline]] static bool Pass(const float* src, float* dst, int32_t i, int32_t left)
    {
        __m256 x[G];
        __m256 y[G];
        for (int32_t g = 0; g < G; ++g)
            x[g] = LoadGroup(src, i + kLanes * g, GroupCount<G, Whole>(left, g));
        ExpInRange<G>(x, y);
        if constexpr (Quick)
        {
            // The lanes past a partial group are zeros, inside the range.
            __m256 inside = InsideExpRange(x[0]);
            for (int32_t g = 1; g < G; ++g)
                inside = _mm256_and_ps(inside, InsideExpRange(x[g]));
            if (_mm256_movemask_ps(inside) != 0xFF)
                return false;
        }
        for (int32_t g = 0; g < G; ++g)
        {
            const int32_t count = GroupCount<G, Whole>(left, g);
            StoreGroup(dst, i + kLanes * g, y[g], count);
            if constexpr (!Quick)
            {
                const int32_t outside = OutsideExpRange(x[g]);
                if (outside != 0 && count > 0)
                    LibraryLanes<expf>(x[g], outside, count, dst + i + kLanes * g);
            }
        }
        return true;
    }
};

struct ExpToFloatKernel
{
    template <int32_t G, bool Whole, bool Quick>
    [[gnu::always_inline]] static bool Pass(const double* src, float* dst, int32_t i, int32_t left)
    {
        __m256 r[G];
        __m256i k[G];
        __m256 y[G];
        int32_t outside[G];
        int32_t anyOutside = 0;
        for (int32_t g = 0; g < G; ++g)
        {
            __m256d a;
            __m256d b;
            LoadGroup(src, i + kLanes * g, GroupCount<G, Whole>(left, g), a, b);
            outside[g] = OutsideExpRange(a, b);
            anyOutside |= outside[g];
            ReduceDouble(a, b, r[g], k[g]);
        }
        // The lanes past a partial group are zeros, inside the range.
        if (Quick && anyOutside != 0)
            return false;
        ExpReduced<G>(r, k, y);
        for (int32_t g = 0; g < G; ++g)
        {
            const int32_t count = GroupCount<G, Whole>(left, g);
            StoreGroup(dst, i + kLanes * g, y[g], count);
            if (!Quick && outside[g] != 0 && count > 0)
                LibraryExpToFloatLanes(src + i + kLanes * g, outside[g], count, dst + i + kLanes * g);
        }
        return true;
    }
};

struct LnKernel
{
    template <int32_t G, bool Whole, bool Quick>
    [[gnu::always_inline]] static bool Pass(const float* src, float* dst, int32_t i, int32_t left)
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
        if constexpr (Quick)
        {
            // The lanes past a partial last group are zeros, which the library would answer: they
            // count as normal here.
            __m256i normal = NormalLanes(bits[G - 1]);
            if (!Whole)
                normal = _mm256_or_si256(normal, _mm256_xor_si256(GroupMask(GroupCount<G, Whole>(left, G - 1)),
                                                                  _mm256_set1_epi32(-1)));
            for (int32_t g = 0; g < G - 1; ++g)
                normal = _mm256_and_si256(normal, NormalLanes(bits[g]));
            if (_mm256_movemask_ps(_mm256_castsi256_ps(normal)) != 0xFF)
                return false;
        }
        LnNormal<G>(m, e, y);
        for (int32_t g = 0; g < G; ++g)
        {
            const int32_t count = GroupCount<G, Whole>(left, g);
            StoreGroup(dst, i + kLanes * g, y[g], count);
            if constexpr (!Quick)
            {
                // Zero, subnormals, negative values, infinities and NaN go the library's way.
                const int32_t special = NotNormal(bits[g]);
                if (special != 0 && count > 0)
                    LibraryLanes<logf>(_mm256_castsi256_ps(bits[g]), special, count, dst + i + kLanes * g);
            }
        }
        return true;
    }
};

// The rest of a block after its whole passes, in as few groups as it needs: short blocks are common
// (runs of releases). False when a quick pass left it to the library's passes.
template <class Kernel, bool Quick, class T>
[[gnu::always_inline]] inline bool Rest(const T* src, float* dst, int32_t i, int32_t n)
{
    switch ((n - i + kLanes - 1) / kLanes)
    {
    case 1:
        return Kernel::template Pass<1, false, Quick>(src, dst, i, n - i);
    case 2:
        return Kernel::template Pass<2, false, Quick>(src, dst, i, n - i);
    case 3:
        return Kernel::template Pass<3, false, Quick>(src, dst, i, n - i);
    case 4:
        return Kernel::template Pass<4, false, Quick>(src, dst, i, n - i);
    default:
        return true;
    }
}

// The block from value i on with the passes that call the library. Out of line: the quick loop
// stays free of calls.
template <class Kernel, class T>
[[gnu::noinline]] void LibraryRoad(const T* src, float* dst, int32_t i, int32_t n)
{
    for (; i + kStep <= n; i += kStep)
        Kernel::template Pass<kGroups, true, false>(src, dst, i, kStep);
    Rest<Kernel, false>(src, dst, i, n);
}

// A block: quick passes until one meets a lane for the library, then the library's passes from it.
template <class Kernel, class T>
[[gnu::always_inline]] inline void RunBlock(const T* src, float* dst, int32_t n)
{
    int32_t i = 0;
    for (; i + kStep <= n; i += kStep)
        if (!Kernel::template Pass<kGroups, true, true>(src, dst, i, kStep))
        {
            LibraryRoad<Kernel>(src, dst, i, n);
            return;
        }
    // Blocks of whole passes (the usual block lengths) have no rest.
    if (i < n && !Rest<Kernel, true>(src, dst, i, n))
        LibraryRoad<Kernel>(src, dst, i, n);
}

} // namespace

void YFastMathAvx2::ExpBlock(const float* src, float* dst, int32_t n) noexcept
{
    RunBlock<ExpKernel>(src, dst, n);
}

void YFastMathAvx2::ExpToFloatBlock(const double* src, float* dst, int32_t n) noexcept
{
    RunBlock<ExpToFloatKernel>(src, dst, n);
}

void YFastMathAvx2::LnBlock(const float* src, float* dst, int32_t n) noexcept
{
    RunBlock<LnKernel>(src, dst, n);
}
