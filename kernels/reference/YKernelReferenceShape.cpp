/*
 * Renders samples by reading a table at given or generated phases. Shape makes up to three
 * dependent reads for each sample, with the positions and the final mix chosen by a type number
 * through YShapeStages, while Plain makes a single read. The public functions fix the type or the
 * interpolation and forward to these helpers or to the renderers in YShapeStages. Tables arrive as
 * a pointer to a pointer, which is followed once per call.
 */
#include "kernels/YKernelReference.h"

#include "kernels/detail/YShapeStages.h"

using namespace YShapeStages;

namespace
{

void Shape(int32_t type, const float* const* tableRef, float* dst, const float* phase, const float* widths,
           int32_t shift, int32_t n, int32_t flag)
{
    if (n <= 0)
        return;
    const float* table = *tableRef;
    // The low byte alone decides: a flag of 0x100 counts as off.
    const bool cubic = (flag & 0xff) != 0;
    // Rounds n down to a multiple of 4. With n 10, samples 0 to 7 are read with wrap on and the
    // last two with it off, so the split depends on the block length.
    const int32_t grouped = n & ~3;
    for (int32_t i = 0; i < n; ++i)
    {
        const bool wrap = i < grouped;
        const float x = phase[i];
        const float w = WidthAt(widths, i, shift);
        // The reads form a chain: v1 helps place the second and v2 the third, so their order is
        // fixed. Stages a type lacks leave 0 for Final.
        const float v1 = Read(table, First(type, x, w), cubic, wrap);
        float v2 = 0.0f;
        float v3 = 0.0f;
        if (HasSecond(type))
            v2 = Read(table, Second(type, x, w, v1), cubic, wrap);
        if (HasThird(type))
            v3 = Read(table, Third(type, w, v2), cubic, wrap);
        dst[i] = Final(type, x, w, v1, v2, v3);
    }
}

void Plain(const float* const* tableRef, float* dst, const float* phase, int32_t n, bool cubic)
{
    // Read before the loop, so tableRef must be valid even when n is 0.
    const float* table = *tableRef;
    const int32_t grouped = n & ~3;
    for (int32_t i = 0; i < n; ++i)
        dst[i] = Read(table, phase[i], cubic, i < grouped);
}

} // namespace

namespace YKernelReference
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

double WavetableLinear(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return RenderWavetable(*table, dst, start, increment, n, false);
}

double WavetableCubic(const float* const* table, float* dst, double start, double increment, int32_t n)
{
    return RenderWavetable(*table, dst, start, increment, n, true);
}

// Defines one entry point per type, all with the same signature, so that t reaches Shape as a
// constant. Type 0 is written out above because it takes no widths, shift or flag.
#define Y_SHAPE_TYPE(t)                                                                                   \
    void ShapeType##t(const float* const* table, float* dst, const float* phase, const float* widths,     \
                      int32_t shift, int32_t n, int32_t flag)                                             \
    {                                                                                                     \
        Shape(t, table, dst, phase, widths, shift, n, flag);                                              \
    }
Y_SHAPE_TYPE(1) Y_SHAPE_TYPE(2) Y_SHAPE_TYPE(3) Y_SHAPE_TYPE(4) Y_SHAPE_TYPE(5) Y_SHAPE_TYPE(6)
Y_SHAPE_TYPE(7) Y_SHAPE_TYPE(8) Y_SHAPE_TYPE(9) Y_SHAPE_TYPE(10) Y_SHAPE_TYPE(11) Y_SHAPE_TYPE(12)
Y_SHAPE_TYPE(13) Y_SHAPE_TYPE(14) Y_SHAPE_TYPE(15) Y_SHAPE_TYPE(16) Y_SHAPE_TYPE(17) Y_SHAPE_TYPE(18)
Y_SHAPE_TYPE(19) Y_SHAPE_TYPE(20) Y_SHAPE_TYPE(21) Y_SHAPE_TYPE(22) Y_SHAPE_TYPE(23) Y_SHAPE_TYPE(24)
Y_SHAPE_TYPE(25) Y_SHAPE_TYPE(26) Y_SHAPE_TYPE(27) Y_SHAPE_TYPE(28) Y_SHAPE_TYPE(29)
#undef Y_SHAPE_TYPE

} // namespace YKernelReference
