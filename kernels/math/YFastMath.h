#pragma once

#include "kernels/YKernelSlot.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>

/// Exponential and logarithm for the per-sample loops of the level followers, faster than the C
/// library's and close to it: Exp is within 2 units in the last place of the library's double result,
/// LnBlock within 2 units of the library's float result. Both are pure functions of their
/// input (no state, no rounding-mode dependence beyond round-to-nearest), so a result does not
/// depend on the block length or position, nor on the instruction set the block forms run on.
/// Audio thread; never allocates, never waits.
class YFastMath
{
public:
    /// e^x in double. Beyond |x| >= 700 (and for NaN) the C library answers, so overflow, underflow to
    /// subnormals and NaN behave exactly as std::exp.
    static double Exp(double x) noexcept
    {
        if (!(std::fabs(x) < 700.0))
            return std::exp(x);
        // x = (128m + j) ln2/128 + r with |r| <= ln2/256: e^x = 2^m 2^(j/128) e^r.
        const double shifted = x * kInvStep + kShift;
        const int64_t k = static_cast<int32_t>(static_cast<uint32_t>(std::bit_cast<uint64_t>(shifted)));
        const double kd = shifted - kShift;
        const double r = (x - kd * kStepHigh) - kd * kStepLow;
        // e^r - 1 by its Taylor series to r^5 (the first dropped term is below 1e-18), summed in two
        // halves so that the terms do not wait on each other.
        const double r2 = r * r;
        const double q = (r + r2 * (0.5 + r * (1.0 / 6.0))) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
        const int64_t j = k & 127;
        const int64_t m = k >> 7;
        const double t = s_exp2Table[j];
        const double scale = std::bit_cast<double>(static_cast<uint64_t>(m + 1023) << 52);
        return (t + t * q) * scale;
    }

    /// Exp of two values at once, each bit for bit what Exp gives.
    static void ExpPair(double x0, double x1, double& y0, double& y1) noexcept
    {
        if (!(std::fabs(x0) < 700.0) || !(std::fabs(x1) < 700.0))
        {
            y0 = Exp(x0);
            y1 = Exp(x1);
            return;
        }
        // The steps of Exp, in the same order, on both lanes.
        const __m128d x = _mm_set_pd(x1, x0);
        const __m128d shift = _mm_set1_pd(kShift);
        const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kInvStep)), shift);
        const __m128i bits = _mm_castpd_si128(shifted);
        const int64_t k0 = static_cast<int32_t>(_mm_cvtsi128_si32(bits));
        const int64_t k1 = static_cast<int32_t>(_mm_cvtsi128_si32(_mm_srli_si128(bits, 8)));
        const __m128d kd = _mm_sub_pd(shifted, shift);
        const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kd, _mm_set1_pd(kStepHigh))),
                                     _mm_mul_pd(kd, _mm_set1_pd(kStepLow)));
        const __m128d r2 = _mm_mul_pd(r, r);
        const __m128d low = _mm_add_pd(r, _mm_mul_pd(r2, _mm_add_pd(_mm_set1_pd(0.5), _mm_mul_pd(r, _mm_set1_pd(1.0 / 6.0)))));
        const __m128d high = _mm_mul_pd(_mm_mul_pd(r2, r2),
                                        _mm_add_pd(_mm_set1_pd(1.0 / 24.0), _mm_mul_pd(r, _mm_set1_pd(1.0 / 120.0))));
        const __m128d q = _mm_add_pd(low, high);
        const __m128d t = _mm_set_pd(s_exp2Table[k1 & 127], s_exp2Table[k0 & 127]);
        const __m128d scale = _mm_castsi128_pd(_mm_set_epi64x(static_cast<int64_t>(static_cast<uint64_t>((k1 >> 7) + 1023) << 52),
                                                              static_cast<int64_t>(static_cast<uint64_t>((k0 >> 7) + 1023) << 52)));
        const __m128d y = _mm_mul_pd(_mm_add_pd(t, _mm_mul_pd(t, q)), scale);
        y0 = _mm_cvtsd_f64(y);
        y1 = _mm_cvtsd_f64(_mm_unpackhi_pd(y, y));
    }

    /// The signature of ExpBlock and LnBlock: float block in, float block out.
    using FloatBlockKernel = void(const float* src, float* dst, int32_t n);
    /// The signature of ExpToFloatBlock: double block in, float block out.
    using DoubleToFloatBlockKernel = void(const double* src, float* dst, int32_t n);

    // The block forms are entry points that dispatch as the kernel table's slots do: the first call
    // installs the form for the processor (the AVX2 one from instruction level 8, else SSE2), so a
    // call costs one indirect call. Every form gives the same bits, whichever one runs.

    /// dst[i] = e^src[i] in float for n values (src may be dst), within 2 units in the last place
    /// of the library's float result. Outside -87..88 (and for NaN) the library answers, so
    /// overflow, subnormal results and NaN behave exactly as std::exp.
    static YKernelSlot<kKernelOutsideTable, FloatBlockKernel> ExpBlock;

    /// dst[i] = e^src[i] rounded to float for n doubles, within 2 units in the last place of the
    /// library's double result rounded to float: the argument is reduced in double, the rest is
    /// taken in float. Outside -87..88 (and for NaN) the library answers. For envelopes that are
    /// kept in double but read out in float.
    static YKernelSlot<kKernelOutsideTable, DoubleToFloatBlockKernel> ExpToFloatBlock;

    /// dst[i] = ln(src[i]) in float for n values (src may be dst). Zero gives -infinity, negative
    /// values and NaN give NaN, +infinity stays +infinity; subnormals are taken exactly.
    static YKernelSlot<kKernelOutsideTable, FloatBlockKernel> LnBlock;

    /// The shift constant 1.5 x 2^52 rounds x 128/ln2 to the nearest integer in the low bits of the
    /// sum; ln2/128 is split so that kd x kStepHigh is exact (24 significant bits times at most 17).
    static constexpr double kShift = 6755399441055744.0;
    static constexpr double kInvStep = 184.6649652337873;      // 128 / ln 2
    static constexpr double kStepHigh = 0.005415212130174041;  // ln 2 / 128, upper 24 bits
    static constexpr double kStepLow = 2.1795053193544957e-10; // ln 2 / 128 - kStepHigh

    /// 2^(j/128) for j = 0..127, rounded to double.
    static const double s_exp2Table[128];
};
