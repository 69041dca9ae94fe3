// SSE2 forms of the oscillator and generator-shape kernels. The phase and value maps run per
// lane through the shared stages; the table reads of each group of four are done in vectors.

#include "kernels/detail/YKernelForms.h"
#include "kernels/detail/YShapeStages.h"
#include "kernels/sse2/detail/YSse2Blocks.h"

#include <cmath>

using namespace YShapeStages;

namespace
{

// R(p) for four phases with the neighbours taken modulo 8192.
YSSE2_INLINE __m128 Read4(const float* table, __m128 p, bool cubic)
{
    // The table holds one cycle in 8192 entries. A phase of 1.25 gives 10240, which the mask below
    // turns into 2048, the same entry as for 0.25.
    __m128 s = _mm_mul_ps(p, _mm_set1_ps(8192.0f));
    // Limits the scaled phase to magnitudes below 2^30, well inside what the int32 conversion can
    // hold. NaN fails the compare too, so such lanes become 0 and read the table's first entry
    // with t = 0 instead of a meaningless index.
    const __m128 inRange = _mm_cmplt_ps(YSse2::Abs(s), _mm_set1_ps(1073741824.0f));
    s = _mm_and_ps(s, inRange);
    const __m128i whole = _mm_cvttps_epi32(s);
    const __m128 t = _mm_sub_ps(s, _mm_cvtepi32_ps(whole));
    alignas(16) int32_t index[4];
    // SSE2 has no gather instruction, so the indices go through memory and the table is read with
    // scalar loads.
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_and_si128(whole, _mm_set1_epi32(8191)));
    alignas(16) float y1[4];
    alignas(16) float y2[4];
    for (int32_t j = 0; j < 4; ++j)
    {
        y1[j] = table[index[j]];
        // The mask closes the cycle: entry 8191 interpolates towards entry 0.
        y2[j] = table[(index[j] + 1) & 8191];
    }
    const __m128 a = _mm_load_ps(y1);
    const __m128 b = _mm_load_ps(y2);
    // Linear reading needs two entries per lane; the outer two are fetched only for the cubic.
    if (!cubic)
        return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
    alignas(16) float y0[4];
    alignas(16) float y3[4];
    for (int32_t j = 0; j < 4; ++j)
    {
        y0[j] = table[(index[j] - 1) & 8191];
        y3[j] = table[(index[j] + 2) & 8191];
    }
    const __m128 c = _mm_load_ps(y0);
    const __m128 d = _mm_load_ps(y3);
    const __m128 half = _mm_set1_ps(0.5f);
    // Catmull-Rom coefficients for the segment from a to b, with c before and d after it. The
    // polynomial gives a at t = 0 and b at t = 1, so neighbouring segments meet without a jump.
    const __m128 c1 = _mm_mul_ps(_mm_sub_ps(b, c), half);
    const __m128 c2 = _mm_sub_ps(_mm_add_ps(_mm_sub_ps(c, _mm_mul_ps(_mm_set1_ps(2.5f), a)), _mm_mul_ps(_mm_set1_ps(2.0f), b)),
                                 _mm_mul_ps(half, d));
    const __m128 c3 = _mm_mul_ps(_mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(3.0f), _mm_sub_ps(a, b)), d), c), half);
    return _mm_add_ps(a, _mm_mul_ps(t, _mm_add_ps(c1, _mm_mul_ps(t, _mm_add_ps(c2, _mm_mul_ps(t, c3))))));
}

// Runs up to three chained table reads per sample: First maps the phase, Second may use the value
// just read, and Third uses the second value. Final then combines them, so the stages cannot be
// reordered.
void Shape(int32_t type, const float* const* tableRef, float* dst, const float* phase, const float* widths,
           int32_t shift, int32_t n, int32_t flag)
{
    // Returns before tableRef is dereferenced.
    if (n <= 0)
        return;
    const float* table = *tableRef;
    // Only the low byte of the flag counts: 0x100 still selects linear reading.
    const bool cubic = (flag & 0xff) != 0;
    const bool second = HasSecond(type);
    const bool third = HasThird(type);
    int32_t i = 0;
    alignas(16) float x[4];
    alignas(16) float w[4];
    alignas(16) float p[4];
    alignas(16) float v1[4];
    // Zeroed because Final receives v2 and v3 even for types without a second or third read.
    alignas(16) float v2[4] = {};
    alignas(16) float v3[4] = {};
    for (; i + 4 <= n; i += 4)
    {
        for (int32_t j = 0; j < 4; ++j)
        {
            x[j] = phase[i + j];
            w[j] = WidthAt(widths, i + j, shift);
            p[j] = First(type, x[j], w[j]);
        }
        _mm_store_ps(v1, Read4(table, _mm_load_ps(p), cubic));
        if (second)
        {
            // p is reused for the next stage's phases; the first ones are no longer needed once v1
            // is stored.
            for (int32_t j = 0; j < 4; ++j)
                p[j] = Second(type, x[j], w[j], v1[j]);
            _mm_store_ps(v2, Read4(table, _mm_load_ps(p), cubic));
        }
        if (third)
        {
            for (int32_t j = 0; j < 4; ++j)
                p[j] = Third(type, w[j], v2[j]);
            _mm_store_ps(v3, Read4(table, _mm_load_ps(p), cubic));
        }
        // Written after every lane has read its phase, so dst may be the phase block.
        for (int32_t j = 0; j < 4; ++j)
            dst[i + j] = Final(type, x[j], w[j], v1[j], v2[j], v3[j]);
    }
    // The remaining zero to three samples go through the scalar stages. With n = 10 the vector
    // loop covers 0 to 7 and this one 8 and 9.
    for (; i < n; ++i)
    {
        const float xi = phase[i];
        const float wi = WidthAt(widths, i, shift);
        const float a = Read(table, First(type, xi, wi), cubic, false);
        const float b = second ? Read(table, Second(type, xi, wi, a), cubic, false) : 0.0f;
        const float c = third ? Read(table, Third(type, wi, b), cubic, false) : 0.0f;
        dst[i] = Final(type, xi, wi, a, b, c);
    }
}

// The single-read form, without widths or a final stage. A group is loaded before it is stored, so
// dst may equal phase. tableRef is dereferenced even when n is 0 and must be valid then too.
void Plain(const float* const* tableRef, float* dst, const float* phase, int32_t n, bool cubic)
{
    const float* table = *tableRef;
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(dst + i, Read4(table, _mm_loadu_ps(phase + i), cubic));
    for (; i < n; ++i)
        dst[i] = Read(table, phase[i], cubic, false);
}

} // namespace

namespace YKernelsSse2
{

void ShapeType0(const float* const* table, float* dst, const float* phase, int32_t n)
{
    Plain(table, dst, phase, n, false);
}

void ShapeType0Flagged(const float* const* table, float* dst, const float* phase, int32_t n)
{
    Plain(table, dst, phase, n, true);
}

double PhaseRamp(float* dst, double start, double increment, int32_t n)
{
    return RenderPhaseRamp(dst, start, increment, n);
}

// Resolves the table reference once, on entry, and returns the shared renderer's result to the
// caller.
double WavetableLinear(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return RenderWavetable(*table, dst, start, increment, n, false);
}

double WavetableCubic(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return RenderWavetable(*table, dst, start, increment, n, true);
}

// Makes one function per type with the same signature, with the type number passed to Shape as a
// constant.
#define Y_SHAPE_TYPE(t)                                                                                   \
    void ShapeType##t(const float* const* table, float* dst, const float* phase, const float* widths,     \
                      int32_t shift, int32_t n, int32_t flag)                                             \
    {                                                                                                     \
        Shape(t, table, dst, phase, widths, shift, n, flag);                                              \
    }
// Type 0 is not in this list: its two functions above take no widths, shift or flag.
Y_SHAPE_TYPE(1) Y_SHAPE_TYPE(2) Y_SHAPE_TYPE(3) Y_SHAPE_TYPE(4) Y_SHAPE_TYPE(5) Y_SHAPE_TYPE(6)
Y_SHAPE_TYPE(7) Y_SHAPE_TYPE(8) Y_SHAPE_TYPE(9) Y_SHAPE_TYPE(10) Y_SHAPE_TYPE(11) Y_SHAPE_TYPE(12)
Y_SHAPE_TYPE(13) Y_SHAPE_TYPE(14) Y_SHAPE_TYPE(15) Y_SHAPE_TYPE(16) Y_SHAPE_TYPE(17) Y_SHAPE_TYPE(18)
Y_SHAPE_TYPE(19) Y_SHAPE_TYPE(20) Y_SHAPE_TYPE(21) Y_SHAPE_TYPE(22) Y_SHAPE_TYPE(23) Y_SHAPE_TYPE(24)
Y_SHAPE_TYPE(25) Y_SHAPE_TYPE(26) Y_SHAPE_TYPE(27) Y_SHAPE_TYPE(28) Y_SHAPE_TYPE(29)
#undef Y_SHAPE_TYPE

} // namespace YKernelsSse2
