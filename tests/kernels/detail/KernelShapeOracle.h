#pragma once

#include "kernels/YKernels.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// What the oracle tests of the shape kernels share, whatever column they hold to their oracle.
namespace KernelTest
{

/// A shape table (a sine with a fifth partial) with its guard points: storage[0] is T[-1],
/// storage[1] is T[0]; periodic or held at its ends.
struct ShapeTable
{
    explicit ShapeTable(bool periodic) : m_storage(8195)
    {
        float* t = m_storage.data() + 1;
        for (int i = 0; i < 8192; ++i)
            t[i] = static_cast<float>(std::sin(6.283185307179586 * i / 8192.0) + 0.3 * std::cos(31.41592653589793 * i / 8192.0));
        t[-1] = periodic ? t[8191] : t[0];
        t[8192] = periodic ? t[0] : t[8191];
        t[8193] = periodic ? t[1] : t[8191];
        m_pointer = t;
    }
    const float* const* Ref() const { return &m_pointer; }
    const float* T() const { return m_pointer; }
    std::vector<float> m_storage;
    const float* m_pointer;
};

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
