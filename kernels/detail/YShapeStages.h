#pragma once

// The per-sample phase and value maps of the generator shape types, shared by every form of the
// shape kernels; the forms differ in how they read the table. A shape is read in up to three
// passes: the first at First(type, x, w), a second at Second(...) from the first value, a third
// at Third(...) from the second; Final combines the values.
//
// Every function has internal linkage: the AVX2 forms take them lane by lane, and each file gets its
// own copy built for its instruction set, so an AVX2 file never emits a copy the baseline files
// could be linked to.

#include <cmath>
#include <cstdint>

namespace YShapeStages
{

constexpr float kTwoPi = 6.28318530717958647692f;

static inline float Clamp(float y, float lo, float hi)
{
    return y < lo ? lo : (y > hi ? hi : y);
}

/// The width of sample i for a width block and its index shift.
static inline float WidthAt(const float* widths, int32_t i, int32_t shift)
{
    return widths[i >> (shift & 31)];
}

/// Fades at both ends of the period.
static inline float EndFade(float x)
{
    return (x < 0.25f || x > 0.75f) ? 0.5f - 0.5f * std::cos(2.0f * kTwoPi * x) : 1.0f;
}

/// Raised cosine over the period.
static inline float RaisedCosine(float x)
{
    return 0.5f - 0.5f * std::cos(kTwoPi * x);
}

/// The exponent of the power bends, of the exponential bend and of the signed power (types 2 and
/// 15, 11, 22), which depends on the width only: a block with one width computes it once.
static inline float WidthExponent(int32_t type, float w)
{
    switch (type)
    {
    case 2:
    case 15:
        return w >= 0.5f ? std::exp2(6.0f * w - 3.0f) : std::exp2(3.0f - 6.0f * w);
    case 11:
        return std::exp(8.0f * w - 4.0f);
    case 22:
        return std::exp2(8.643856f * w - 4.321928f);
    default:
        return 0.0f;
    }
}

/// Whether the type's phase map or final value takes WidthExponent.
static constexpr bool HasWidthExponent(int32_t type)
{
    return type == 2 || type == 11 || type == 15 || type == 22;
}

static inline float PowerBend(float x, float w, float k)
{
    if (w >= 0.5f)
        return std::pow(x, k);
    const float p = 1.0f - std::pow(1.0f - x, k);
    return p > 0.0f ? p : 0.0f;
}

static inline float SplitPhase(float x, float w)
{
    const float s = 0.98f * w + 0.01f;
    return x <= s ? x / (2.0f * s) : 0.5f + (x - s) / (2.0f * (1.0f - s));
}

/// The phase of the first table read of type 1 .. 29; k is WidthExponent(type, w).
static inline float FirstWith(int32_t type, float x, float w, float k)
{
    switch (type)
    {
    case 1:
        return SplitPhase(x, w);
    case 2:
        return PowerBend(x, w, k);
    case 3:
    {
        const float s = 0.99f * w + 0.01f;
        return x <= s ? x / s : 0.0f;
    }
    case 4:
    case 5:
    case 6:
        return x * (15.0f * w + 1.0f);
    case 8:
    case 9:
    case 10:
        return x + 15.0f * w * (x * x);
    case 11:
    {
        if (x <= 0.5f)
            return 0.5f * std::pow(2.0f * x, k);
        const float p = 1.0f - 0.5f * std::pow(2.0f - 2.0f * x, k);
        return p < 1.0f ? p : 1.0f;
    }
    case 12:
        return x + w;
    case 13:
    {
        const float s = 0.98f * w + 0.01f;
        return x < s ? x / s : 1.0f + (x - 1.0f) / (1.0f - s);
    }
    case 14:
        return SplitPhase(std::fabs(2.0f * x - 1.0f), w);
    case 15:
    {
        const float a = std::fabs(2.0f * x - 1.0f);
        const float p = PowerBend(a, w, k);
        return p < 1.0f ? p : 1.0f;
    }
    case 16:
        return x < w ? x : (1.0f - x > 0.0f ? 1.0f - x : 0.0f);
    case 23:
    {
        const float q = 100.0f * (w * w) + 2.0f;
        return std::floor(x * q) / q;
    }
    default:
        return x;
    }
}

/// The phase of the first table read of type 1 .. 29.
static inline float First(int32_t type, float x, float w)
{
    return FirstWith(type, x, w, type == 22 || !HasWidthExponent(type) ? 0.0f : WidthExponent(type, w));
}

/// Whether the type reads the table a second (and third) time.
static constexpr bool HasSecond(int32_t type)
{
    return type == 17 || (type >= 24 && type <= 29);
}

static constexpr bool HasThird(int32_t type)
{
    return type == 27 || type == 29;
}

static inline float Second(int32_t type, float x, float w, float v1)
{
    switch (type)
    {
    case 17:
    case 25:
        return 1.0f - x > 0.0f ? 1.0f - x : 0.0f;
    case 24:
        return x + w;
    case 26:
    case 27:
        return Clamp(0.5f * v1 + 0.5f, 0.0f, 1.0f);
    case 28:
        return (Clamp(v1, -1.0f, 1.0f) + 1.0f) * (8.0f * (w * w) + 0.5f);
    case 29:
        return (Clamp(v1, -1.0f, 1.0f) + 1.0f) * (2.0f * (w * w) + 0.5f);
    default:
        return 0.0f;
    }
}

static inline float Third(int32_t type, float w, float v2)
{
    if (type == 27)
        return Clamp(0.5f * v2 + 0.5f, 0.0f, 1.0f);
    return (Clamp(v2, -1.0f, 1.0f) + 1.0f) * (2.0f * (w * w) + 0.5f);
}

static inline float FlipSign(float v)
{
    return -v;
}

/// The output from the values read; k is WidthExponent(type, w).
static inline float FinalWith(int32_t type, float x, float w, float v1, float v2, float v3, float k)
{
    switch (type)
    {
    case 5:
    case 9:
        return v1 * EndFade(x);
    case 6:
    case 10:
        return v1 * RaisedCosine(x);
    case 7:
        return v1 * std::sin(kTwoPi * x * (15.0f * w + 1.0f));
    case 17:
        return v1 + (v2 - v1) * w;
    case 18:
        return x <= w ? v1 : FlipSign(v1);
    case 19:
    {
        const float c = 2.0f * w - 1.0f;
        return v1 < c ? v1 : 1.0f + c - v1;
    }
    case 20:
    {
        const float c = 2.0f * w - 1.0f;
        return v1 > c ? v1 : c;
    }
    case 21:
        return std::fabs(v1) >= w ? v1 : 0.0f;
    case 22:
        return v1 >= 0.0f ? std::pow(v1, k) : -std::pow(-v1, k);
    case 24:
        return v1 * v2;
    case 25:
        return v1 + (v1 * v2 - v1) * w;
    case 26:
        return v1 + (v2 - v1) * w;
    case 27:
        return v1 + (v3 - v1) * w;
    case 28:
        return v2;
    case 29:
        return v3;
    default:
        return v1;
    }
}

/// The output from the values read.
static inline float Final(int32_t type, float x, float w, float v1, float v2, float v3)
{
    return FinalWith(type, x, w, v1, v2, v3, type == 22 ? WidthExponent(type, w) : 0.0f);
}

/// Index and fraction of a table read at phase p: s = 8192 p, n = trunc(s), t = s - n, n taken
/// modulo 8192. Where |s| reaches the limit (2^30 by default, 2^31 in the AVX2 reads, whose lanes
/// truncate up to there), or s is NaN, the read is at 0.
static inline void Locate(float p, int32_t& n, float& t, float limit = 1073741824.0f)
{
    float s = 8192.0f * p;
    if (!(std::fabs(s) < limit))
        s = 0.0f;
    const int32_t whole = static_cast<int32_t>(s);
    t = s - static_cast<float>(whole);
    n = whole & 8191;
}

/// The four-point cubic through y1 (t = 0) and y2 (t = 1).
static inline float Cubic(float y0, float y1, float y2, float y3, float t)
{
    const float c1 = (y2 - y0) * 0.5f;
    const float c2 = ((y0 - 2.5f * y1) + 2.0f * y2) - 0.5f * y3;
    const float c3 = ((3.0f * (y1 - y2) + y3) - y0) * 0.5f;
    return y1 + t * (c1 + t * (c2 + t * c3));
}

} // namespace YShapeStages

namespace YShapeStages
{

/// R(p): the table read at phase p, linear or cubic; with wrap the neighbours are taken modulo
/// 8192 (groups of four), without it they are read directly and may reach the guard points.
static inline float Read(const float* table, float p, bool cubic, bool wrap)
{
    int32_t n;
    float t;
    Locate(p, n, t);
    if (!cubic)
    {
        const float a = table[n];
        const float b = wrap ? table[(n + 1) & 8191] : table[n + 1];
        return a + (b - a) * t;
    }
    if (wrap)
        return Cubic(table[(n - 1) & 8191], table[n], table[(n + 1) & 8191], table[(n + 2) & 8191], t);
    return Cubic(table[n - 1], table[n], table[n + 1], table[n + 2], t);
}

/// The accumulator value of a phase: the fraction of p times 4294967295, truncated; a negative
/// fraction counts back from the top of the accumulator, as the accumulator's sums wrap. A phase
/// without a fraction (an infinity or NaN) gives 0, as every whole number does.
static inline uint32_t ToAccumulator(double p)
{
    const double fraction = p - std::trunc(p);
    if (!(fraction == fraction))
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(std::trunc(fraction * 4294967295.0))));
}

constexpr double kAccumulatorToPhase = 2.3283064370807974e-10;
constexpr float kFractionScale = 1.0f / 524288.0f;

/// Table read along a phase accumulator (see Read for wrap).
static inline float ReadAccumulator(const float* table, uint32_t a, bool cubic, bool wrap)
{
    const int32_t n = static_cast<int32_t>(a >> 19);
    const float t = static_cast<float>(a & 0x7ffffu) * kFractionScale;
    if (!cubic)
        return table[n] + (table[n + 1] - table[n]) * t;
    if (wrap)
        return Cubic(table[(n - 1) & 8191], table[n], table[(n + 1) & 8191], table[(n + 2) & 8191], t);
    return Cubic(table[n - 1], table[n], table[n + 1], table[n + 2], t);
}

/// Fills dst with table reads along a phase accumulator; returns the phase after the block.
/// Scalar in every form: the accumulator wraps in 32 bits, which vectors gain nothing on.
static inline double RenderWavetable(const float* table, float* dst, double start, double increment, int32_t n, bool cubic)
{
    uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    const int32_t grouped = n & ~3;
    for (int32_t i = 0; i < n; ++i, a += d)
        dst[i] = ReadAccumulator(table, a, cubic, i < grouped);
    return static_cast<double>(a) * kAccumulatorToPhase;
}

/// Fills dst with the accumulator's phases; returns the next phase at float precision.
static inline double RenderPhaseRamp(float* dst, double start, double increment, int32_t n)
{
    uint32_t a = ToAccumulator(start);
    const uint32_t d = ToAccumulator(increment);
    for (int32_t i = 0; i < n; ++i, a += d)
        dst[i] = static_cast<float>(static_cast<double>(a) * kAccumulatorToPhase);
    return static_cast<double>(static_cast<float>(a) * 2.3283064365386963e-10f);
}

} // namespace YShapeStages
