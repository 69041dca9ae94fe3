#pragma once

// The double lane logarithm, exponential, power and sine of the wide columns in scalar arithmetic,
// step by step (std::fma where a step fuses, a rounded product or sum elsewhere): the oracles of
// the tests that hold those lanes, and the curve kernels built on them, to their own computation.
// Every lane is computed on its own; the special-lane fix-ups change only their own lanes.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace KernelTest
{

/// ln x: the mantissa m in [0.5, 1) and the biased exponent E; f = m - 1, e = E - 1022 above
/// sqrt 0.5, else f = (m + m) - 1, e = E - 1023; P and Q in their fused orders (Q's f^4 weight from
/// m or m + m itself), w = (f^2 f P) / Q; e ln2hi - ((0.5 f^2 - f) + (e ln2lo - w)), the inner products
/// fused. Below the smallest normal double: a quiet NaN (negative), -inf (zeros and subnormals);
/// +inf and NaN come back as themselves, -inf gives the quiet NaN.
inline double LaneLogDouble(double x)
{
    const double smallest = 2.2250738585072014e-308;
    const double inf = std::numeric_limits<double>::infinity();
    if (std::isnan(x) || x == inf)
        return x;
    if (x == -inf)
        return std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(x) < smallest)
        return -inf;
    if (x < smallest)
        return std::numeric_limits<double>::quiet_NaN();
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const double m = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3fe0000000000000ull);
    const double E = static_cast<double>((bits >> 52) & 0x7ff);
    const bool high = m > 0.7071067811865476;
    const double mm = high ? m : m + m;
    const double f = mm - 1.0;
    const double e = E - (high ? 1022.0 : 1023.0);
    const double f2 = f * f;
    const double f4 = f2 * f2;
    const double P = std::fma(std::fma(4.705791198788817, f, 14.498922534161093), f2,
                              std::fma(std::fma(0.00010187566380458093, f, 0.497494994976747), f4,
                                       std::fma(17.936867850781983, f, 7.708387337558854)));
    const double Q = std::fma(std::fma(45.227914583753225, f, 82.98752669127767), f2,
                              std::fma(mm + 10.287358718916746, f4, std::fma(71.15447506185639, f, 23.125162012676533)));
    const double w = ((f2 * f) * P) / Q;
    const double inner = std::fma(0.5, f2, -f) + std::fma(e, 0.00021219444005469057, -w);
    return std::fma(e, 0.693359375, -inner);
}

/// e^x: n = x log2 e rounded to the nearest (ties to even); r = x - n ln 2 in two fused steps; the
/// Taylor polynomial of e^r - 1 of degree 13 with its brackets fused in the order written; 2^n from
/// the bits of n + 2^52 + 1023; fma(2^n, p, 2^n). |x| of 708.39 or more: +inf or 0 by the sign, a NaN
/// itself.
inline double LaneExpDouble(double x)
{
    if (std::isnan(x))
        return x;
    if (!(std::fabs(x) < 708.39))
        return std::signbit(x) ? 0.0 : std::numeric_limits<double>::infinity();
    const double n = std::nearbyint(x * 1.4426950408889634);
    const double r = std::fma(n, -1.4286068203094173e-06, std::fma(n, -0.693145751953125, x));
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    // fma(r, 1/(k+1)!, 1/k!), each 1/k! the double nearest to it.
    const auto term = [r](double odd, double even) { return std::fma(r, odd, even); };
    const double a = term(1.0 / 6.0, 1.0 / 2.0);
    const double b = std::fma(r2, term(1.0 / 5040.0, 1.0 / 720.0), term(1.0 / 120.0, 1.0 / 24.0));
    const double c = std::fma(r4, term(1.0 / 6227020800.0, 1.0 / 479001600.0),
                              std::fma(r2, term(1.0 / 39916800.0, 1.0 / 3628800.0), term(1.0 / 362880.0, 1.0 / 40320.0)));
    const double p = std::fma(r8, c, std::fma(r4, b, std::fma(r2, a, r)));
    const double scale = std::bit_cast<double>(std::bit_cast<uint64_t>(n + 4503599627371519.0) << 52);
    return std::fma(scale, p, scale);
}

/// x^y as e^(y ln x), the product rounded once.
inline double LanePowDouble(double x, double y)
{
    return LaneExpDouble(y * LaneLogDouble(x));
}

/// The sines of the lanes of one step: a = |x|; j = trunc(a 4/pi) as a signed 32-bit integer
/// (beyond its range, or NaN: -2^31), plus 1 with bit 0 cleared; a - j pi/4 with pi/4 in three parts,
/// fused; the sine and cosine polynomials in their fused orders. Lanes whose j is negative give sine
/// 0 and cosine 1 when x is finite and NaN otherwise (`wholeStep`: when some such lane of the step
/// has a finite x, all of them take 0 and 1); the cosine where bit 1 of j is set; the sign bit
/// flipped by x's sign and bit 2 of j.
inline void LaneSinesDouble(const double* x, double* out, int32_t lanes, bool wholeStep)
{
    const auto octant = [](double a) {
        const double product = a * 1.2732395447351628;
        const uint32_t q = product < 2147483648.0 ? static_cast<uint32_t>(static_cast<int32_t>(product)) : 0x80000000u;
        return (q + 1u) & ~1u;
    };
    bool anyFinite = false;
    for (int32_t k = 0; k < lanes; ++k)
        anyFinite = anyFinite || ((octant(std::fabs(x[k])) & 0x80000000u) != 0 && std::isfinite(x[k]));
    for (int32_t k = 0; k < lanes; ++k)
    {
        const double a = std::fabs(x[k]);
        const uint32_t j = octant(a);
        const double y = static_cast<double>(static_cast<int32_t>(j));
        const double r =
            std::fma(y, -3.061616997868383e-17, std::fma(y, -7.946627356147928e-09, std::fma(y, -0.7853981554508209, a)));
        const double z = r * r;
        const double z2 = z * z;
        const double z4 = z2 * z2;
        const double S = std::fma(std::fma(2.7557313621385722e-06, z, -0.0001984126982958954), z2,
                                  std::fma(std::fma(1.5896230157654656e-10, z, -2.5050747762857807e-08), z4,
                                           std::fma(0.008333333333322118, z, -0.1666666666666663)));
        const double C = std::fma(std::fma(-2.755731417929674e-07, z, 2.4801587288851704e-05), z2,
                                  std::fma(std::fma(-1.1358536521387682e-11, z, 2.087570084197473e-09), z4,
                                           std::fma(-0.0013888888888873056, z, 0.041666666666666595)));
        double s = std::fma(z * r, S, r);
        double c = std::fma(z2, C, -std::fma(0.5, z, -1.0));
        if ((j & 0x80000000u) != 0)
        {
            const bool finite = wholeStep ? anyFinite : a < std::numeric_limits<double>::infinity();
            s = finite ? 0.0 : std::numeric_limits<double>::quiet_NaN();
            c = finite ? 1.0 : std::numeric_limits<double>::quiet_NaN();
        }
        const double value = (j & 2u) != 0 ? c : s;
        const uint64_t flip = (std::bit_cast<uint64_t>(x[k]) ^ (static_cast<uint64_t>(j) << 61)) & 0x8000000000000000ull;
        out[k] = std::bit_cast<double>(std::bit_cast<uint64_t>(value) ^ flip);
    }
}

/// The sine of one lane on its own.
inline double LaneSinDouble(double x)
{
    double out;
    LaneSinesDouble(&x, &out, 1, false);
    return out;
}

} // namespace KernelTest
