#pragma once

#include "kernels/YKernels.h"

#include <bit>
#include <cmath>
#include <cstdint>

// What the oracle tests of the shape kernels share, whatever column they hold to their oracle.
namespace KernelTest
{

/// The generator shape kernel of a type (1 to 29) through the table.
using ShapeFn = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, int32_t);

inline ShapeFn ShapeSlot(int type)
{
    static const ShapeFn s_slots[] = {
#define SLOT(t) [](const float* const* a, float* b, const float* c, const float* d, int32_t e, int32_t f, int32_t g) { YKernels::ShapeType##t(a, b, c, d, e, f, g); }
        SLOT(1),  SLOT(2),  SLOT(3),  SLOT(4),  SLOT(5),  SLOT(6),  SLOT(7),  SLOT(8),  SLOT(9),  SLOT(10),
        SLOT(11), SLOT(12), SLOT(13), SLOT(14), SLOT(15), SLOT(16), SLOT(17), SLOT(18), SLOT(19), SLOT(20),
        SLOT(21), SLOT(22), SLOT(23), SLOT(24), SLOT(25), SLOT(26), SLOT(27), SLOT(28), SLOT(29)
#undef SLOT
    };
    return s_slots[type - 1];
}

/// The types whose lanes divide by the reciprocal estimate (its low bits show there).
inline bool Divides(int type)
{
    return type == 1 || type == 3 || type == 13 || type == 14 || type == 23;
}

/// The same bits, or both NaN.
inline bool SameValue(float expected, float actual)
{
    return std::bit_cast<uint32_t>(expected) == std::bit_cast<uint32_t>(actual) || (std::isnan(expected) && std::isnan(actual));
}

} // namespace KernelTest
